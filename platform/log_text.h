#pragma once

// The escaping the console log puts on the host's text, in a header apart from the log so that a
// list laid out for it (pretty.h) escapes alike.

#include <string>
#include <string_view>

namespace chartview {

// Appends text that may come from the host to a console log line with its control characters
// (C0, DEL, and C1 written in UTF-8) escaped: a line feed as \n, the others as \uXXXX. One log
// call then stays one line of the log's own, whatever a label or a key holds: no forged line,
// no tab that splits a field, no escape sequence reaching a terminal.
void appendLogText(std::string& line, std::string_view text);

std::string logText(std::string_view text);

}  // namespace chartview
