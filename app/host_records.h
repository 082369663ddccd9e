#pragma once

// The host bridge's reader: turns the JSON text of a "barChartSetData" event into a typed
// chart parameter record, validating it once, here, where it enters. Nothing below it reads
// JSON.

#include <memory>
#include <optional>
#include <string>

#include "barchart/bar_data.h"

namespace chartview {

struct HostFields;

struct HostRecord {
  bool accepted = false;
  std::optional<ChartParams> record;  // none when the event carries no `otherKey`
  std::string rejection;              // why it was refused, naming the offending path
};

class HostRecordReader {
 public:
  static constexpr std::size_t kMaxDepth = 64;

  HostRecordReader();
  ~HostRecordReader();
  HostRecordReader(const HostRecordReader&) = delete;
  HostRecordReader& operator=(const HostRecordReader&) = delete;

  // `fields` is the event's record ({"otherKey": {...}, ...}), or none for an event without
  // fields. The bars keep referring to the text, so it is shared, not copied. `parsed`, the
  // sender's parse of that same text if it made one, is read instead of parsing again and
  // let go of before the bars' texts are located.
  HostRecord readBarChartSetData(std::shared_ptr<const std::string> fields,
                                 std::shared_ptr<const HostFields> parsed = nullptr);

 private:
  struct Parsers;
  std::unique_ptr<Parsers> parsers_;  // reused from event to event: their buffers grow once
};

// A copy of `text` with the spare capacity that the JSON parser reads past the end.
std::shared_ptr<const std::string> makePayload(std::string_view text);

}  // namespace chartview
