#pragma once

// One pass over an event's JSON text: every value is visited, so that any text that is not
// JSON is found, and the record's fields are read where they stand. A field that refuses the
// record notes why and the pass goes on, so that malformed text after it is still found.
//
// The walk is written over three files: event_walk.cpp (the values and the event's members),
// record_fields.cpp (the record's fields and a bar's, each a table of keys) and
// list_in_windows.cpp (a list of bars read a window of the text at a time).

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/reader/host_records.h"
#include "app/reader/json_values.h"

namespace chartview::reading {

// The record's fields that can refuse it, in the order their reasons take precedence.
enum Checked : std::size_t {
  kPadding,
  kLabelSize,
  kHistoryFontSize,
  kBars,
  kZoom,
  kXName,
  kYName,
  kCheckedCount
};

// How a walk takes the record's list of bars.
enum class BarsMode {
  InPlace,    // where it stands, in the text walked
  Locate,     // not at all: the walk notes where it opens (listOffset)
  ReadApart,  // read apart from the walk, in windows or parts, before it: the text walked
              // holds an empty list in its place
};

// A bar takes seven bytes at the least, {"y":0}, and a comma: no text holds more bars than
// its length over this.
inline constexpr std::size_t kLeastBarBytes = 8;

class EventWalk {
 public:
  EventWalk(const SharedText& text, EventReading& out, bool listMembers,
            BarsMode mode = BarsMode::InPlace)
      : text_(text), out_(out), listMembers_(listMembers), barsMode_(mode) {}

  // The walk reads `document`, whose text is `json`: the event's own, or a copy of part of it
  // that begins at `textOffset` of the event's text (see readPartOfBars).
  void readFrom(od::document& document, std::string_view json, std::size_t textOffset) {
    document_ = &document;
    json_ = json;
    jsonOffset_ = textOffset;
  }

  // Throws NotJson where the text is not JSON.
  void readRoot();

  // The list of bars counted before it is read. Counting meets a fault of the list's own
  // shape (a missing comma) before one inside a value ahead of it, the fault a refusal has
  // always named; a text that is read without fault does not need it, and counting took a
  // tenth of a small event's reading.
  void countBarsFirst() { countBarsFirst_ = true; }

  // The first `count` elements of the list of bars passed over unread: a reading that found a
  // fault of the text in element `count`, every one before it read without one, is read
  // again only to name the fault as the whole text does, and its bars are not wanted. Such a
  // walk never concludes with a record (passedOverBars).
  void passOverBars(std::size_t count) { barsToPassOver_ = count; }
  bool passedOverBars() const { return passedOverBars_; }

  // The element of the list of bars in which the walk met a fault of the text, every element
  // before it read without one; none where it met none there, or where a window's end may be
  // what it met. In a part read apart, counted from the part's first element.
  std::optional<std::size_t> textFaultInBar() const { return textFaultInBar_; }
  // The elements of the list read so far, those of a part once it is read.
  std::size_t elementsRead() const { return elementsRead_; }
  // Whether, after that fault, the walk read on to the list's end and met no other: the list
  // is then seen whole, its shape without fault, and a reading that names the fault need not
  // count it first. A part that is the list's last reads on where little of the text is left.
  bool listReadPastTheFault() const { return listReadPastTheFault_; }
  // Of the first window read without fault, its structural characters a byte, to judge the
  // whole text's by.
  double structuralsPerByte() const { return structuralsPerByte_; }

  // Why the bridge refuses the record, when the text is JSON.
  std::optional<std::string> rejection() const;
  // The record read, its bars in a list of their own, when it is accepted.
  std::optional<ChartParams> takeRecord();
  // The walk's outcome into the reading it was made for.
  void conclude();

  // A walk whose bars are read apart met what only a reading of the whole text can tell:
  // the list is not a list, or the text walked does not hold the empty list in its place.
  bool unsure() const { return unsure_; }
  // Where the list opens in the text walked, for a walk that locates it.
  std::optional<std::size_t> listOffset() const { return listOffset_; }

  // Of the list of bars, the elements from the one after `open` (the list's '[', or a comma
  // between elements) to `stop` (just after a comma, where the next part begins; the end of
  // the text for the last part).
  struct Part {
    std::size_t open;
    std::size_t stop = std::string_view::npos;
    // Of parts read side by side, the number of this one, and the lowest number of a part
    // that met a fault of the text: the parts after that one stop, as the whole text is to
    // be read then.
    std::size_t number = 0;
    const std::atomic<std::size_t>* firstFaultyPart = nullptr;
  };
  // Reads a part of the list of bars of `json` (the event's text from `textOffset` on) a
  // window at a time, each window a copy of about `windowBytes` of the text indexed by
  // `parser` on its own. Returns `part.stop` where the part ends at the comma before it, or
  // the offset of the list's ']' for a part that runs to the end of the list; none where the
  // windows cannot be sure to read as the whole text does, which is also the case for any
  // text that is not JSON. (list_in_windows.cpp says how.)
  std::optional<std::size_t> readPartOfBars(od::parser& parser, std::string& buffer,
                                            std::string_view json, std::size_t textOffset,
                                            const Part& part, std::size_t windowBytes);

  std::size_t barCount() const { return bars_.size(); }
  // Makes room for `count` bars; false if there is not so much memory, and the list grows
  // instead.
  bool roomForBars(std::size_t count);
  // The colours kept so far, and room for `count` of them, as roomForBars makes it: the
  // parts' tables joined are at most their sizes together, and a table that doubled as it
  // grew would hold a copy and half as much again besides.
  std::size_t colourCount() const { return colours_.size(); }
  bool roomForColours(std::size_t count);
  // The part read after this walk's, by `part`, taken after this walk's own: its faults, or
  // its bars. Its texts move into this walk's pool, and its colours are added as this walk
  // would have added them, bar after bar, so that the list is the one a single walk makes.
  void appendPart(EventWalk& part);

 private:
  struct BarFields;
  struct RecordField;
  static const RecordField kRecordFields[];
  // A bar's fields by key. Seen whole by the compiler, the table's lookups of a million bars'
  // keys are as quick as comparisons written out.
  enum class BarField { Y, XLabel, Time, Color1, Color2 };
  struct BarFieldRow {
    std::string_view key;
    BarField field;
  };
  static constexpr BarFieldRow kBarFields[] = {
      {"y", BarField::Y},           {"xLabel", BarField::XLabel}, {"time", BarField::Time},
      {"color1", BarField::Color1}, {"color2", BarField::Color2},
  };

  // What one window of a part gave: whether the part ended at the comma before its stop,
  // where the list ends if it ends there, and whether its last element may go on past it.
  struct WindowRead {
    bool partEnded = false;
    bool cutShort = false;
    bool faulted = false;  // cut short by a fault the walk met, not by the window's end
    std::optional<std::size_t> close;
  };
  WindowRead readWindow(od::array& list, const std::string& buffer, std::size_t windowFrom,
                        std::size_t& index, std::size_t& from, std::size_t stop);
  // After a fault of the text in the element `index`, which begins at `from`: whether to read
  // on from the element after it, `from` and `index` moved there (listReadPastTheFault).
  // Reading costs some nine times what counting does, so only little of the text is.
  bool readsOnPastTheFault(std::string_view json, const Part& part, std::size_t windowBytes,
                           std::size_t& from, std::size_t& index);

  void enter(std::size_t depth);
  void note(Checked field, std::string problem);
  // A bar's fault: "bars[index]" and `rest`, which names what is wrong with it.
  void noteBar(std::size_t index, std::string rest);
  void forgetBarFault();
  bool hasFault() const;

  // Any value, checked and let go of. `depth` is that of the container holding it.
  void visit(od::value value, std::size_t depth);
  void visitList(od::array& list, std::size_t depth);
  // The numbers of a list of exactly `out.size()` of them into `out`; false if it is not
  // that, every element visited all the same.
  bool readNumbers(od::value value, std::size_t depth, std::span<double> out);
  static bool isNull(od::value& value) {
    od::json_type type{};
    check(value.type().get(type));
    if (type != od::json_type::null) return false;
    bool null = false;
    check(value.is_null().get(null));
    if (!null) check(simdjson::N_ATOM_ERROR);
    return true;
  }

  void readEvent(od::object& event);
  EventMember memberOf(std::string_view key, od::value& value);
  void readOtherKey(od::value& value);

  // record_fields.cpp
  void readRecord(od::object& record);
  void readBarsField(od::value& value);
  void readPadding(od::value& value);
  void readLabelSize(od::value& value);
  void readHistoryFontSize(od::value& value);
  void readZoom(od::value& value);
  void readXName(od::value& value);
  void readYName(od::value& value);
  void readChartType(od::value& value);
  void readColoredBackground(od::value& value);
  // Whether `value` is of type `wanted`: null counts as not given, and any other type notes
  // `problem` for `field`, the value visited.
  bool givenAs(od::value& value, od::json_type wanted, Checked field, std::string_view problem);
  std::optional<double> optionalNumber(od::value& value, Checked field, const char* name);
  std::optional<std::string> optionalText(od::value& value, Checked field, const char* name);
  void readBars(od::value& value);
  const char* readElement(od::value& element, std::size_t index);
  // A bar's colours, added to the table only once the bar is known whole: a bar that a
  // window cuts is read again, and its colours added twice would change the table.
  struct BarColourPair {
    std::size_t count = 0;
    std::array<BarColour, 2> colours{};
  };
  bool readBar(od::value& element, std::size_t index, Bar& bar, BarColourPair& colours);
  void readBarField(BarField field, BarFields& fields, od::value& value);
  Scalar scalar(od::value& value);
  enum class Colour { Absent, Good, Bad };
  Colour colour(od::value& value, BarColour& out);
  std::uint32_t textPlace(const char* at) const;
  void reserveLikeTheBarsRead(std::size_t bytesRead, std::size_t bytesLeft);

  const SharedText& text_;
  od::document* document_ = nullptr;
  std::string_view json_;
  std::size_t jsonOffset_ = 0;
  // In a window: where the event's text stops being copied whole (after that, the spaces and
  // perhaps a quote that close the copy for the parser).
  const char* cut_ = nullptr;
  std::size_t apartListOffset_ = 0;
  EventReading& out_;
  const bool listMembers_;
  const BarsMode barsMode_;

  bool countBarsFirst_ = false;
  std::size_t barsToPassOver_ = 0;
  bool passedOverBars_ = false;
  std::optional<std::size_t> textFaultInBar_;
  std::size_t elementsRead_ = 0;
  bool listReadPastTheFault_ = false;
  double structuralsPerByte_ = 0;
  bool tooDeep_ = false;
  bool unsure_ = false;
  std::optional<std::size_t> listOffset_;
  std::string otherKeyProblem_;
  std::array<std::string, kCheckedCount> problems_;
  // The bar that refuses the record, when one does, for a part read apart to be placed.
  std::optional<std::size_t> barFaultIndex_;
  std::string barFaultRest_;
  std::optional<ChartParams> record_;
  bool barsRead_ = false;
  std::string pool_;
  std::vector<Bar> bars_;
  BarColours colours_;
};

// What a reading that stopped at `e` says of the text `json` (from its first value on).
void describeNotJson(const NotJson& e, std::string_view json, EventReading& out);

}  // namespace chartview::reading
