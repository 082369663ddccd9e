#pragma once

// The host bridge's reader: turns the JSON text of a "barChartSetData" event into a typed
// chart parameter record, validating it once, here, where it enters. Nothing below it reads
// JSON.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "barchart/bar_data.h"

namespace chartview {

struct HandedReading;

struct HostRecord {
  bool accepted = false;
  std::optional<ChartParams> record;  // none when the event carries no `otherKey`
  std::string rejection;              // why it was refused, naming the offending path
};

// A member of the event beside its record, for a frontend that reads its own keys from the
// same text (the session runner's "at", "touch", ...).
struct EventMember {
  enum class Kind { Null, Boolean, Number, Text, List, Record };
  std::string key;  // unescaped
  Kind kind = Kind::Null;
  bool flag = false;
  double number = 0;
  std::string text;
  std::vector<double> numbers;  // a list's elements, if every one is a number
  bool onlyNumbers = true;
};

// What one pass over an event's text found.
struct EventReading {
  // Empty when the text is JSON whose numbers a double holds; otherwise why not, as the
  // bridge logs it (paths inside the record start below `otherKey`) and with the path from
  // the text's root.
  std::string invalid, invalidFromRoot;
  bool isRecord = false;             // the text is a JSON object
  HostRecord record;                 // what the bridge makes of it, when it is JSON
  std::vector<EventMember> members;  // the top-level members but `otherKey`, when asked for
};

namespace reading {
struct Parsers;
}

class HostRecordReader {
 public:
  // The containers an event may nest, the event itself counted.
  static constexpr std::size_t kMaxDepth = 64;

  // Events longer than this are read a window of about this size at a time (see
  // reader/long_list.h); tests make it small to cut their events at every place.
  static constexpr std::size_t kWindowBytes = std::size_t{1} << 18;

  // A list of bars longer than two parts of this size is read in parts, each on a thread of
  // its own but the first, which the calling thread reads: by as many readers as the machine
  // has cores, at most this many, or as given.
  static constexpr std::size_t kPartBytes = std::size_t{4} << 20;
  static constexpr unsigned kMostReaders = 4;

  // `readers`: how many threads may read a list of bars, the calling one included, at most
  // kMostReaders; 0 for the library's choice.
  explicit HostRecordReader(std::size_t windowBytes = kWindowBytes,
                            std::size_t partBytes = kPartBytes, unsigned readers = 0);
  ~HostRecordReader();
  HostRecordReader(const HostRecordReader&) = delete;
  HostRecordReader& operator=(const HostRecordReader&) = delete;

  // As the constructor's `readers`, for the events read from now on.
  void setReaders(unsigned readers);

  // `fields` is the event's record ({"otherKey": {...}, ...}), or none for an event without
  // fields. The bars keep referring to the text, so it is shared, not copied. `handed`, the
  // sender's reading of that same text if it made one, is taken instead of reading again.
  HostRecord readBarChartSetData(SharedText fields,
                                 std::shared_ptr<const HandedReading> handed = nullptr);

  // Reads the whole text once, every value of it, building the record from `otherKey` on the
  // way. The bars refer to `text` itself, but where it is read whole and has no room for the
  // parser's padding past its end (EventText::readablePast), they refer to a copy that has.
  // A long text is read with its list apart (reader/long_list.h); where that cannot be sure
  // to read as the whole text does, or finds that the text is not JSON, the whole text is
  // read once more, and says why: one reading, whichever way found the fault.
  EventReading read(const SharedText& text, bool listMembers);

  // Whether the last text read was read in windows, for tests and benchmarks.
  bool lastReadInWindows() const { return lastReadInWindows_; }
  // Into how many parts its list of bars was cut, 1 for one read whole.
  std::size_t lastReadInParts() const { return lastReadInParts_; }
  // How many threads the last read started.
  std::size_t lastReadThreads() const { return lastReadThreads_; }

 private:
  // `barsToPassOver`: see EventWalk::passOverBars. `textFaultInBar`, if given, is set to
  // EventWalk::textFaultInBar where the text is found not to be JSON.
  EventReading readWhole(const SharedText& text, bool listMembers, bool countBarsFirst,
                         std::size_t barsToPassOver = 0,
                         std::optional<std::size_t>* textFaultInBar = nullptr);
  // Lets the parsers' buffers go after a large event.
  void shrinkAfter(const SharedText& text);

  std::unique_ptr<reading::Parsers> parsers_;  // reused from event to event
  std::size_t windowBytes_;
  std::size_t partBytes_;
  unsigned readers_;
  bool lastReadInWindows_ = false;
  std::size_t lastReadInParts_ = 1;
  std::size_t lastReadThreads_ = 0;
};

// A copy of `text` with the room that the JSON parser reads past the end.
SharedText makePayload(std::string_view text);

}  // namespace chartview
