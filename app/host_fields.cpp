/*
 * Parses a text into the caller's document, first reallocating the parser if its depth limit
 * differs from kMaxDepth or its capacity is too small.
 */
#include "app/host_fields.h"

#include <algorithm>

namespace chartview {

simdjson::error_code parseHostFields(simdjson::dom::parser& parser, std::string_view text,
                                     simdjson::dom::document& document) {
  if (parser.max_depth() != HostRecordReader::kMaxDepth || parser.capacity() < text.size()) {
    if (const auto error = parser.allocate(std::max<std::size_t>(text.size(), 4096),
                                           HostRecordReader::kMaxDepth)) {
      return error;
    }
  }
  simdjson::dom::element root;
  // With false, simdjson parses without copying, so the caller's text needs SIMDJSON_PADDING
  // readable bytes after it.
  return parser
      .parse_into_document(document, reinterpret_cast<const std::uint8_t*>(text.data()),
                           text.size(), false)
      .get(root);
}

}  // namespace chartview
