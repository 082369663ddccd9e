#pragma once

// Copies of parts of an event's text for the parser to index on their own, where the index
// of the whole text would be tens of megabytes held at once.

#include <cstddef>
#include <string>
#include <string_view>

#include "app/reader/json_values.h"

namespace chartview::reading {

// Where a window of the text that begins at `from` ends, about `window` bytes on: the end of
// the text if that comes first; otherwise never inside a character's UTF-8 bytes nor after
// a backslash, so that a text the window cuts in two is closed by a quote.
std::size_t windowEnd(std::string_view json, std::size_t from, std::size_t window);

// `opening`, `part` and `closing` copied into `buffer`, with spaces for the parser to read
// past the end, and indexed. The parser takes a text that begins with '[' or '{' only if it
// ends with the bracket that closes it: `closing` is that bracket after a part cut from a
// longer text, which may end inside a text, then closed by a quote.
bool indexWindow(od::parser& parser, std::string& buffer, std::string_view opening,
                 std::string_view part, std::string_view closing, od::document& document);

}  // namespace chartview::reading
