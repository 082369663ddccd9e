// The record's fields and a bar's, each read by a table of keys: of the members of one name
// the first counts, a null one counts as not given, and a key no row names is visited only.

#include <algorithm>
#include <iterator>
#include <limits>

#include "app/reader/event_walk.h"

namespace chartview::reading {

namespace {

// FreeType draws a glyph at most 65535 pixels to the em; leaving room for a screen up to 16
// times denser than the content, no label larger than this can be drawn at all.
constexpr double kLargestFontSize = 4096;

constexpr std::size_t kRecordDepth = 2;  // the event, the record
constexpr std::size_t kBarDepth = 3;     // the event, the record, the list

TextRef poolText(std::string& pool, std::string_view text) {
  const TextRef ref{static_cast<std::uint32_t>(pool.size()),
                    static_cast<std::uint32_t>(text.size())};
  pool += text;
  return ref;
}

// Calls the row of `table` whose key is `key`, the first time that key is met; visits the
// value otherwise.
template <class Row, std::size_t N, class Call, class Otherwise>
void firstOfName(const Row (&table)[N], std::array<bool, N>& seen, std::string_view key,
                 Call&& call, Otherwise&& otherwise) {
  // Unrolled, each comparison is with a key of known length: no call to compare bytes.
#pragma GCC unroll 16
  for (std::size_t i = 0; i < N; ++i) {
    if (table[i].key != key) continue;
    if (seen[i]) break;
    seen[i] = true;
    call(table[i]);
    return;
  }
  otherwise();
}

}  // namespace

struct EventWalk::RecordField {
  std::string_view key;
  void (EventWalk::*read)(od::value&);
};

const EventWalk::RecordField EventWalk::kRecordFields[] = {
    {"bars", &EventWalk::readBarsField},
    {"visiblePadding", &EventWalk::readPadding},
    {"labelTextsize", &EventWalk::readLabelSize},
    {"historyLabelFontSize", &EventWalk::readHistoryFontSize},
    {"zoomCoeficient", &EventWalk::readZoom},
    {"xName", &EventWalk::readXName},
    {"yName", &EventWalk::readYName},
    {"chartType", &EventWalk::readChartType},
    {"isColoredBackground", &EventWalk::readColoredBackground},
};

bool EventWalk::readNumbers(od::value value, std::size_t depth, std::span<double> out) {
  od::json_type type{};
  check(value.type().get(type));
  if (type != od::json_type::array) {
    visit(value, depth);
    return false;
  }
  od::array list;
  enter(depth + 1);
  check(value.get_array().get(list));
  std::size_t index = 0;
  bool numbers = true;
  try {
    for (auto item : list) {
      check(item.error());
      od::value& element = item.value_unsafe();
      if (double number = 0; numberIfAny(element, number)) {
        if (index < out.size()) out[index] = number;
      } else {
        visit(element, depth + 1);
        numbers = false;
      }
      ++index;
    }
  } catch (NotJson& e) {
    e.path.push_back(indexPart(index));
    throw;
  }
  return numbers && index == out.size();
}

void EventWalk::readRecord(od::object& record) {
  std::array<bool, std::size(kRecordFields)> seen{};
  forEachMember(record, [&](std::string_view key, od::value& value) {
    firstOfName(
        kRecordFields, seen, key, [&](const RecordField& row) { (this->*row.read)(value); },
        [&] { visit(value, kRecordDepth); });
  });
}

void EventWalk::readBarsField(od::value& value) {
  if (!isNull(value)) readBars(value);
}

void EventWalk::readPadding(od::value& value) {
  if (isNull(value)) return;
  std::array<double, 4> padding{};
  // Any magnitude is taken: the chart's build refuses a layout it cannot keep finite.
  if (!readNumbers(value, kRecordDepth, padding)) {
    note(kPadding, "visiblePadding is not four numbers");
  } else {
    record_->visiblePadding = padding;
  }
}

void EventWalk::readLabelSize(od::value& value) {
  record_->labelTextsize = optionalNumber(value, kLabelSize, "labelTextsize");
}

void EventWalk::readHistoryFontSize(od::value& value) {
  const auto size = optionalNumber(value, kHistoryFontSize, "historyLabelFontSize");
  if (size && !(*size >= 0 && *size <= kLargestFontSize)) {
    note(kHistoryFontSize, "historyLabelFontSize is not a font size from 0 to " +
                               std::to_string(static_cast<int>(kLargestFontSize)));
  }
  record_->historyLabelFontSize = size;
}

void EventWalk::readZoom(od::value& value) {
  record_->zoomCoeficient = optionalNumber(value, kZoom, "zoomCoeficient");
}

void EventWalk::readXName(od::value& value) {
  record_->xName = optionalText(value, kXName, "xName");
}

void EventWalk::readYName(od::value& value) {
  record_->yName = optionalText(value, kYName, "yName");
}

void EventWalk::readChartType(od::value& value) {
  if (isNull(value)) return;
  // A number names no type, as an unknown text does.
  od::json_type type{};
  check(value.type().get(type));
  if (type == od::json_type::string) {
    std::string_view name;
    check(value.get_string().get(name));
    record_->chartType = chartTypeNamed(name);
  } else {
    record_->chartType = ChartType::None;
    visit(value, kRecordDepth);
  }
}

void EventWalk::readColoredBackground(od::value& value) {
  if (isNull(value)) return;
  od::json_type type{};
  check(value.type().get(type));
  if (type == od::json_type::boolean) {
    check(value.get_bool().get(record_->isColoredBackground));
  } else {
    record_->isColoredBackground = false;
    visit(value, kRecordDepth);
  }
}

bool EventWalk::givenAs(od::value& value, od::json_type wanted, Checked field,
                        std::string_view problem) {
  od::json_type type{};
  check(value.type().get(type));
  if (type == od::json_type::null) {
    isNull(value);
    return false;
  }
  if (type != wanted) {
    note(field, std::string(problem));
    visit(value, kRecordDepth);
    return false;
  }
  return true;
}

std::optional<double> EventWalk::optionalNumber(od::value& value, Checked field, const char* name) {
  if (!givenAs(value, od::json_type::number, field, std::string(name) + " is not a finite number"))
    return std::nullopt;
  return numberOf(value);
}

std::optional<std::string> EventWalk::optionalText(od::value& value, Checked field,
                                                   const char* name) {
  if (!givenAs(value, od::json_type::string, field, std::string(name) + " is not a text"))
    return std::nullopt;
  std::string_view text;
  check(value.get_string().get(text));
  return std::string(text);
}

void EventWalk::readBars(od::value& value) {
  od::json_type type{};
  check(value.type().get(type));
  if (type != od::json_type::array) {
    // Read apart, the list was taken for one: only the whole text can say what it is.
    if (barsMode_ != BarsMode::InPlace) unsure_ = true;
    note(kBars, "bars is not a list");
    visit(value, kRecordDepth);
    return;
  }
  const auto offset = static_cast<std::size_t>(value.raw_json_token().data() - json_.data());
  if (barsMode_ == BarsMode::Locate) {
    // Found: the rest of the list, cut short where the walk's text is, is not read.
    listOffset_ = offset;
    return;
  }
  od::array list;
  enter(kBarDepth);
  check(value.get_array().get(list));
  barsRead_ = true;
  if (barsMode_ == BarsMode::ReadApart) {
    // Read already; here the list is the empty one that stands for it.
    if (offset != apartListOffset_) unsure_ = true;
    for (auto item : list) {
      (void)item;
      unsure_ = true;
      break;
    }
    return;
  }
  // Counting first walks the parser's index, not the text, and spares the list the copies
  // and the doubled memory of growing a million bars; without it, the first bar's length
  // tells near enough.
  if (countBarsFirst_) {
    std::size_t count = 0;
    check(list.count_elements().get(count));
    bars_.reserve(count);
  }
  std::size_t index = 0;
  try {
    for (auto item : list) {
      check(item.error());
      if (index < barsToPassOver_) {
        // Left unread, the element is passed over as the list moves on.
        passedOverBars_ = true;
        ++index;
        continue;
      }
      od::value& element = item.value_unsafe();
      const char* next = readElement(element, index);
      if (index == 0 && !countBarsFirst_) {
        const auto read = static_cast<std::size_t>(next - json_.data());
        reserveLikeTheBarsRead(read - offset, json_.size() - read);
      }
      ++index;
    }
  } catch (NotJson& e) {
    textFaultInBar_ = index;
    e.path.push_back(indexPart(index));
    throw;
  }
}

// One element of the list of bars: a bar taken, or, once the list is refused, a value
// checked. Returns where the token after it begins; in a window, none when the element may
// go on past the window's end.
const char* EventWalk::readElement(od::value& element, std::size_t index) {
  const bool refused = !problems_[kBars].empty();
  const std::string_view token = element.raw_json_token();
  Bar bar;
  BarColourPair colours;
  bool taken = false;
  if (refused) {
    visit(element, kBarDepth);
  } else {
    taken = readBar(element, index, bar, colours);
  }
  const char* end = nullptr;
  const auto error = document_->current_location().get(end);
  if (cut_ && (error || end >= cut_)) return nullptr;
  check(error);
  if (refused) return end;
  if (taken) {
    if (colours.count > 0) bar.color1 = colours_.add(colours.colours[0]);
    if (colours.count > 1) bar.color2 = colours_.add(colours.colours[1]);
    // The bar's text ends where the token after it begins, but for the spaces between.
    const char* last = end;
    while (last > token.data() && isSpace(last[-1])) --last;
    bar.source = {textPlace(token.data()), static_cast<std::uint32_t>(last - token.data())};
    bars_.push_back(bar);
  } else {
    bars_ = {};
    pool_ = {};
  }
  return end;
}

std::uint32_t EventWalk::textPlace(const char* at) const {
  return static_cast<std::uint32_t>(jsonOffset_ + static_cast<std::size_t>(at - json_.data()));
}

// A list read in windows, or read without counting it first: the bars read so far (the
// first window's, or the first bar), over the text they took, tell how many the rest of the
// text holds, near enough. Room is made for them at once, so that a million bars are not
// copied as they grow. Too little room only means that the list grows; too much is given
// back at the end.
void EventWalk::reserveLikeTheBarsRead(std::size_t bytesRead, std::size_t bytesLeft) {
  if (bars_.empty() || bytesRead == 0) return;
  const double perByte = static_cast<double>(bars_.size()) / static_cast<double>(bytesRead);
  const double most = static_cast<double>(bytesLeft) / kLeastBarBytes + 1;
  const double more = std::min(most, static_cast<double>(bytesLeft) * perByte * 1.02 + 16);
  try {
    bars_.reserve(bars_.size() + static_cast<std::size_t>(more));
  } catch (const std::bad_alloc&) {
    // Then it grows as it goes.
  }
}

// A number or a text; anything else counts as absent, as a missing key does.
Scalar EventWalk::scalar(od::value& value) {
  if (double number = 0; numberIfAny(value, number)) return Scalar::ofNumber(number);
  od::json_type type{};
  check(value.type().get(type));
  if (type == od::json_type::string) {
    std::string_view text;
    check(value.get_string().get(text));
    return Scalar::ofText(poolText(pool_, text));
  }
  visit(value, kBarDepth + 1);
  return {};
}

// What one bar's members give, as its fields are read.
struct EventWalk::BarFields {
  Bar& bar;
  enum class Y { Absent, Number, NotNumber } y = Y::Absent;
  Colour color1 = Colour::Absent, color2 = Colour::Absent;
  BarColour colour1{}, colour2{};
};

void EventWalk::readBarField(BarField field, BarFields& fields, od::value& value) {
  switch (field) {
    case BarField::Y:
      if (numberIfAny(value, fields.bar.y)) {
        fields.y = BarFields::Y::Number;
      } else if (!isNull(value)) {
        fields.y = BarFields::Y::NotNumber;
        visit(value, kBarDepth + 1);
      }
      break;
    case BarField::XLabel:
      fields.bar.xLabel = scalar(value);
      break;
    case BarField::Time:
      fields.bar.time = scalar(value);
      break;
    case BarField::Color1:
      fields.color1 = colour(value, fields.colour1);
      break;
    case BarField::Color2:
      fields.color2 = colour(value, fields.colour2);
      break;
  }
}

EventWalk::Colour EventWalk::colour(od::value& value, BarColour& out) {
  if (isNull(value)) return Colour::Absent;
  std::array<double, 3> c{};
  if (!readNumbers(value, kBarDepth + 1, c)) return Colour::Bad;
  // Components are passed on untested; only what a float cannot hold is brought into range.
  constexpr double kMax = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < 3; ++i) out[i] = static_cast<float>(std::clamp(c[i], -kMax, kMax));
  return Colour::Good;
}

// The fields of a bar that the chart reads, in one pass over the record: a million bars must
// not pay for a search per key. False, with the reason noted, if it refuses the record.
bool EventWalk::readBar(od::value& element, std::size_t index, Bar& bar, BarColourPair& colours) {
  od::json_type type{};
  check(element.type().get(type));
  if (type != od::json_type::object) {
    noteBar(index, " is not a record");
    visit(element, kBarDepth);
    return false;
  }
  od::object object;
  enter(kBarDepth + 1);
  check(element.get_object().get(object));
  BarFields fields{bar};
  std::array<bool, std::size(kBarFields)> seen{};
  forEachMember(object, [&](std::string_view key, od::value& value) {
    firstOfName(
        kBarFields, seen, key,
        [&](const BarFieldRow& row) { readBarField(row.field, fields, value); },
        [&] { visit(value, kBarDepth + 1); });
  });
  if (fields.y == BarFields::Y::Absent) {
    noteBar(index, ".y is missing");
  } else if (fields.y == BarFields::Y::NotNumber) {
    noteBar(index, ".y is not a finite number");
  } else if (fields.color1 == Colour::Bad) {
    noteBar(index, ".color1 is not three numbers");
  } else if (fields.color1 == Colour::Good && fields.color2 == Colour::Bad) {
    // color2 counts only beside color1, as the fill rule uses it.
    noteBar(index, ".color2 is not three numbers");
  }
  if (!problems_[kBars].empty()) return false;
  if (fields.color1 == Colour::Good) {
    colours.colours = {fields.colour1, fields.colour2};
    colours.count = fields.color2 == Colour::Good ? 2 : 1;
  }
  return true;
}

}  // namespace chartview::reading
