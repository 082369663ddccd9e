#pragma once

// The bar chart's typed input: the bars and the chart parameter record, as the host bridge
// hands them over after validating the host's JSON. Nothing here reads JSON.

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event_text.h"

namespace chartview {

// A slice of one of a bar list's text buffers. Trivial, so that it can share its place with a
// number in a Scalar: brace-initialise it.
struct TextRef {
  std::uint32_t offset, length;
};

// A field that is a number or a text (a bar's `xLabel` and `time`): `number` holds only for
// a number, `text` only for a text. The two share their place; a chart may hold a million.
// Packed: aligned, the kind's byte would take eight, and a bar holds two of them.
struct [[gnu::packed]] Scalar {
  enum class Kind : std::uint8_t { Absent, Number, Text };

  static Scalar ofNumber(double value) {
    Scalar s;
    s.kind = Kind::Number;
    s.number = value;
    return s;
  }
  static Scalar ofText(TextRef ref) {
    Scalar s;
    s.kind = Kind::Text;
    s.text = ref;
    return s;
  }

  union [[gnu::packed]] {
    double number = 0;
    TextRef text;  // in the bar list's text pool
  };
  Kind kind = Kind::Absent;
};

// A colour as a bar record gives it, components 0..255.
using BarColour = std::array<float, 3>;

// Whether each component is a whole number 0..255 (and no -0): the colours a host mostly
// sends, which a chart draws without working them out. Asked for each bar a host sends.
inline bool inWholeBytes(const BarColour& colour) {
  bool whole = true;
  // No early way out: the branches would cost more than the three tests.
  for (const float c : colour) {
    const bool inRange = c >= 0.0f && c <= 255.0f;
    const float level = inRange ? c : 0.0f;
    whole &= inRange && static_cast<float>(static_cast<int>(level)) == level && !std::signbit(c);
  }
  return whole;
}

// A bar's colour as the place of it in its list's colours, or, for a colour of whole bytes
// (inWholeBytes), the colour itself: kColourInPlace and its bytes as 0xRRGGBB; or none.
// BarList::colour reads either. A host that colours each bar by its value then needs no
// table of a million colours, nor a look into one for each bar.
using ColourIndex = std::uint32_t;
inline constexpr ColourIndex kColourInPlace = 0x80000000;
inline constexpr ColourIndex kNoColour = 0xFFFFFFFF;
inline bool inPlace(ColourIndex index) {
  return (index & 0xFF000000) == kColourInPlace;
}
// The bytes of a colour held in place.
inline std::uint8_t redOf(ColourIndex index) {
  return static_cast<std::uint8_t>(index >> 16);
}
inline std::uint8_t greenOf(ColourIndex index) {
  return static_cast<std::uint8_t>(index >> 8);
}
inline std::uint8_t blueOf(ColourIndex index) {
  return static_cast<std::uint8_t>(index);
}

// One bar, held compactly: a chart may hold a million of them, and mostly a few colours.
struct Bar {
  double y = 0;
  Scalar xLabel;
  Scalar time;
  TextRef source{};  // the bar record's JSON text as the host sent it
  ColourIndex color1 = kNoColour;
  ColourIndex color2 = kNoColour;  // only beside color1

  bool hasColor1() const { return color1 != kNoColour; }
  bool hasColor2() const { return color2 != kNoColour; }
};
static_assert(sizeof(Bar) <= 48, "a million bars are held at once");

// The colours of a list of bars that are not held in place, each held once. Neighbouring
// bars mostly share theirs, so the last few colours kept are looked for before a new one is
// kept: those few are all that adding a colour depends on.
class BarColours {
 public:
  ColourIndex add(const BarColour& colour);
  std::size_t size() const { return colours_.size(); }
  void reserve(std::size_t count) { colours_.reserve(count); }
  // Whether the colours looked for here are those that `other` would look for after keeping
  // its first `count` (a table filled as this one is): from then on, adding the same colours
  // keeps here what `other` kept, in its order.
  bool endsAs(std::span<const BarColour> other, std::size_t count) const;
  // Keeps `colours` after those here, as they are: what adding them bar by bar keeps once
  // endsAs holds.
  void keepAsTheyAre(std::span<const BarColour> colours);
  std::vector<BarColour> take() {
    last_ = kNoColour;
    return std::move(colours_);
  }

 private:
  ColourIndex addAnew(const BarColour& colour);
  static constexpr std::size_t kLookedFor = 4;
  std::vector<BarColour> colours_;
  // The colour added last and what adding it gave, while adding it again gives the same.
  BarColour lastAdded_{};
  ColourIndex last_ = kNoColour;
};

// The bars of one chart with the texts they refer to, shared by every build that shows them.
// Once made they change only by appendMade and takeLastMade, on a list nothing else holds.
class BarList {
 public:
  BarList(SharedText payload, std::string textPool, std::vector<Bar> bars,
          std::vector<BarColour> colours);

  // The twelve bars shown until a record brings bars of its own.
  static std::shared_ptr<const BarList> builtIn();
  // The record of a bar that the chart made itself (a built-in or a streamed one), as the
  // host would have sent it: {"xLabel":POSITION,"y":VALUE,"color1":[R,G,B]}.
  static std::string madeBarRecord(std::size_t position, double value, const BarColour& color1);

  std::span<const Bar> bars() const { return bars_; }
  // What a reader of every record calls when done: the records' pages, where the system can
  // read them again, are given back until a record is next read (see EventText).
  void releasePayloadPages() const { payload_->releaseResidentPages(); }
  // The values' range as scaling takes it, measured once: a chart's build and its checks
  // would otherwise each pass over a million bars for it.
  struct Extent {
    double highest = 0;   // the highest value, or 0 when none is above it
    double lowest = 0;    // the lowest value, or 0 when none is below it
    bool allZero = true;  // every value is 0 (or there are none)
  };
  const Extent& extent() const { return extent_; }
  std::size_t size() const { return bars_.size(); }
  const Bar& operator[](std::size_t i) const { return bars_[i]; }

  // How many bars have no colour of their own: a build paints those at random.
  std::size_t uncoloured() const { return uncoloured_; }
  // Whether every bar with a colour has one colour alone, held in place.
  bool opaqueInWholeBytes() const { return opaqueInWholeBytes_; }

  // A bar the chart made (a streamed one) with its record `source`, after the others; for a
  // list that nothing else holds. False, and nothing changes, where the texts would outgrow
  // the offsets that the bars keep. takeLastMade takes the last one made back off, once.
  bool appendMade(Bar bar, std::string_view source, const BarColour& colour);
  void takeLastMade();

  std::string_view text(const Scalar& s) const { return slice(textPool_, s.text); }
  // A bar's colour, given that it has one.
  BarColour colour(ColourIndex index) const {
    if (inPlace(index)) {
      return {static_cast<float>(redOf(index)), static_cast<float>(greenOf(index)),
              static_cast<float>(blueOf(index))};
    }
    return colours_[index];
  }
  // The colours not held in place.
  std::span<const BarColour> colours() const { return colours_; }
  // The record's JSON text, whole, with every field the host put into it.
  std::string_view source(const Bar& bar) const {
    const std::string_view sent = payload_->text();
    // The records of the bars made here follow the host's text.
    if (bar.source.offset >= sent.size()) {
      return std::string_view(madeSources_)
          .substr(bar.source.offset - sent.size(), bar.source.length);
    }
    return slice(sent, bar.source);
  }

 private:
  static std::string_view slice(std::string_view buffer, TextRef ref) {
    return buffer.substr(ref.offset, ref.length);
  }
  SharedText payload_;
  std::string textPool_;
  std::vector<Bar> bars_;
  std::vector<BarColour> colours_;
  Extent extent_;
  std::size_t uncoloured_ = 0;
  bool opaqueInWholeBytes_ = true;
  std::string madeSources_;
  // The bars' records together, as a list holding only them would hold them: measured at the
  // first bar made, then kept. What the offsets must reach, so what bounds the bars made.
  std::optional<std::size_t> sourceBytes_;
  // What the last bar made changed, for taking it back.
  struct Made {
    Extent extentBefore;
    bool opaqueInWholeBytesBefore;
    bool colourKept;  // in colours_
    std::size_t sourcesBefore;
  };
  std::optional<Made> lastMade_;
};

enum class ChartType : std::uint8_t { Usual = 0, Sleep = 1, Percent = 2, None };

// The chart type that a `chartType` text names, exactly as written; no type otherwise.
ChartType chartTypeNamed(std::string_view name);

// The chart parameter record; every key is optional.
struct ChartParams {
  std::optional<std::array<double, 4>> visiblePadding;
  std::optional<double> labelTextsize;
  std::optional<double> historyLabelFontSize;
  std::shared_ptr<const BarList> bars;
  std::optional<double> zoomCoeficient;
  std::optional<std::string> xName, yName;
  ChartType chartType = ChartType::Usual;  // usual when the key is absent
  bool isColoredBackground = false;        // only the boolean true switches the zones on
};

}  // namespace chartview
