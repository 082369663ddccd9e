// The bars' colours (one kept for a run of alike neighbours, those in whole bytes held in the
// index itself), the list's extent measured as it is made, streamed bars added and taken
// back, and the twelve built-in bars.

#include "barchart/bar_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/number_text.h"

namespace chartview {

ChartType chartTypeNamed(std::string_view name) {
  if (name == "usual") return ChartType::Usual;
  if (name == "sleep") return ChartType::Sleep;
  if (name == "percent") return ChartType::Percent;
  return ChartType::None;
}

namespace {
// Alike to the bit, so that a component of -0 stays what the host wrote.
bool sameColour(const BarColour& a, const BarColour& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

namespace {
std::optional<ColourIndex> heldInPlace(const BarColour& colour) {
  if (!inWholeBytes(colour)) return std::nullopt;
  return kColourInPlace | static_cast<ColourIndex>(colour[0]) << 16 |
         static_cast<ColourIndex>(colour[1]) << 8 | static_cast<ColourIndex>(colour[2]);
}
}  // namespace

ColourIndex BarColours::add(const BarColour& colour) {
  // Neighbours mostly share their colour: the same again changes nothing.
  if (last_ != kNoColour && sameColour(lastAdded_, colour)) return last_;
  lastAdded_ = colour;
  return last_ = addAnew(colour);
}

ColourIndex BarColours::addAnew(const BarColour& colour) {
  if (const auto held = heldInPlace(colour)) return *held;
  // A colour is kept only when it is not among the last few kept, so those few differ from
  // one another and at most one of them matches.
  const std::size_t size = colours_.size();
  for (std::size_t back = 1; back <= std::min(size, kLookedFor); ++back) {
    if (sameColour(colours_[size - back], colour)) return static_cast<ColourIndex>(size - back);
  }
  colours_.push_back(colour);
  return static_cast<ColourIndex>(size);
}

bool BarColours::endsAs(std::span<const BarColour> other, std::size_t count) const {
  if (count < kLookedFor || colours_.size() < kLookedFor || count > other.size()) return false;
  for (std::size_t back = 1; back <= kLookedFor; ++back) {
    if (!sameColour(colours_[colours_.size() - back], other[count - back])) return false;
  }
  return true;
}

void BarColours::keepAsTheyAre(std::span<const BarColour> colours) {
  // Other colours are looked for from now on.
  last_ = kNoColour;
  colours_.insert(colours_.end(), colours.begin(), colours.end());
}

BarList::BarList(SharedText payload, std::string textPool, std::vector<Bar> bars,
                 std::vector<BarColour> colours)
    : payload_(std::move(payload)),
      textPool_(std::move(textPool)),
      bars_(std::move(bars)),
      colours_(std::move(colours)) {
  for (const Bar& bar : bars_) {
    if (bar.y > extent_.highest) extent_.highest = bar.y;
    if (bar.y < extent_.lowest) extent_.lowest = bar.y;
    if (bar.y != 0) extent_.allZero = false;
    if (!bar.hasColor1()) ++uncoloured_;
    if (bar.hasColor2() || (bar.hasColor1() && !inPlace(bar.color1))) {
      opaqueInWholeBytes_ = false;
    }
  }
  // The bars are read out of their records: from now on only a record now and then is.
  releasePayloadPages();
}

bool BarList::appendMade(Bar bar, std::string_view source, const BarColour& colour) {
  constexpr std::size_t kOffsets = std::numeric_limits<std::uint32_t>::max();
  if (!sourceBytes_) {
    std::size_t bytes = 0;
    for (const Bar& b : bars_) bytes += b.source.length;
    sourceBytes_ = bytes;
  }
  const std::size_t sent = payload_->text().size();
  if (*sourceBytes_ + source.size() > kOffsets) return false;
  if (sent + madeSources_.size() + source.size() > kOffsets) return false;
  const std::optional<ColourIndex> held = heldInPlace(colour);
  lastMade_ = Made{extent_, opaqueInWholeBytes_, !held, madeSources_.size()};
  opaqueInWholeBytes_ = opaqueInWholeBytes_ && held;
  bar.source = {static_cast<std::uint32_t>(sent + madeSources_.size()),
                static_cast<std::uint32_t>(source.size())};
  bar.color1 = held ? *held : static_cast<ColourIndex>(colours_.size());
  madeSources_ += source;
  if (!held) colours_.push_back(colour);
  bars_.push_back(bar);
  *sourceBytes_ += source.size();
  if (bar.y > extent_.highest) extent_.highest = bar.y;
  if (bar.y < extent_.lowest) extent_.lowest = bar.y;
  if (bar.y != 0) extent_.allZero = false;
  return true;
}

void BarList::takeLastMade() {
  if (!lastMade_) return;
  *sourceBytes_ -= bars_.back().source.length;
  bars_.pop_back();
  if (lastMade_->colourKept) colours_.pop_back();
  madeSources_.resize(lastMade_->sourcesBefore);
  extent_ = lastMade_->extentBefore;
  opaqueInWholeBytes_ = lastMade_->opaqueInWholeBytesBefore;
  lastMade_.reset();
}

std::shared_ptr<const BarList> BarList::builtIn() {
  struct Preset {
    double y;
    BarColour color;
  };
  static constexpr Preset kPresets[] = {
      {200, {255, 255, 0}}, {100, {0, 100, 255}}, {780, {0, 255, 0}}, {500, {255, 255, 0}}};
  std::string payload;
  std::vector<Bar> bars;
  BarColours colours;
  for (std::size_t position = 1; position <= 12; ++position) {
    const Preset& preset = kPresets[(position - 1) % 4];
    const std::string source = madeBarRecord(position, preset.y, preset.color);
    Bar bar;
    bar.y = preset.y;
    bar.xLabel = Scalar::ofNumber(static_cast<double>(position));
    // Presets one and four share a colour, so twelve bars need only three entries.
    bar.color1 = colours.add(preset.color);
    // The offset is the payload's size before this record is appended.
    bar.source = {static_cast<std::uint32_t>(payload.size()),
                  static_cast<std::uint32_t>(source.size())};
    payload += source;
    bars.push_back(bar);
  }
  return std::make_shared<const BarList>(shareText(std::move(payload)), std::string(),
                                         std::move(bars), colours.take());
}

std::string BarList::madeBarRecord(std::size_t position, double value, const BarColour& color1) {
  std::string record = "{\"xLabel\":";
  appendNumberText(record, static_cast<double>(position));
  record += ",\"y\":";
  appendNumberText(record, value);
  record += ",\"color1\":[";
  for (std::size_t i = 0; i < color1.size(); ++i) {
    if (i) record += ',';
    appendNumberText(record, color1[i]);
  }
  return record + "]}";
}

}  // namespace chartview
