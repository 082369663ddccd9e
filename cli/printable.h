#pragma once

// What the program echoes on standard error (a command, an option, a script's fault, an exception's
// message) made safe for a terminal. The console log escapes in its own form (platform/log_text.h).

#include <string>
#include <string_view>

namespace chartview {

// The text with its control characters (C0, DEL and C1) written as \n, \r, \t or \xNN, so
// that what a script or an option holds, echoed to a terminal, can neither move the cursor
// nor forge a line.
std::string printable(std::string_view text);

}  // namespace chartview
