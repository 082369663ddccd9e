#pragma once

// The fields of a host event parsed the way the host bridge parses them: valid JSON nested
// at most HostRecordReader::kMaxDepth deep. A frontend that must check its input anyway parses it
// this way and hands the result along with the text, so that a large event is parsed once.

#include <simdjson.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/host_records.h"
#include "platform/events.h"

namespace chartview {

// Parses `text` into `document`. The text must stay readable for SIMDJSON_PADDING bytes past
// its end. The parser is set up for the host's depth limit (and grows) as needed.
simdjson::error_code parseHostFields(simdjson::dom::parser& parser, std::string_view text,
                                     simdjson::dom::document& document);

struct HostFields final : ParsedFields {
  HostFields(std::shared_ptr<const std::string> parsedText, simdjson::dom::document parse)
      : text(std::move(parsedText)), document(std::move(parse)) {}

  std::shared_ptr<const std::string> text;  // what was parsed
  simdjson::dom::document document;
};

}  // namespace chartview
