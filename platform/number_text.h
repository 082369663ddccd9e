#pragma once

// How numbers become text wherever the view shows or writes one: labels, log lines, the screen
// reader's texts and the tree dump.

#include <string>

namespace chartview {

// The one number-to-text form of the system: at most 14 significant digits, shortest form
// (%.14g), so whole values print without a decimal point (780, 1417794600000).
std::string numberText(double value);
void appendNumberText(std::string& out, double value);

}  // namespace chartview
