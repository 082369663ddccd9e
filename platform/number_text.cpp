#include "platform/number_text.h"

#include <cstdio>

namespace chartview {

void appendNumberText(std::string& out, double value) {
  char buffer[32];
  // %.14g never needs more than 21 characters ("-1.2345678901234e-308").
  const int length = std::snprintf(buffer, sizeof buffer, "%.14g", value);
  out.append(buffer, static_cast<std::size_t>(length));
}

std::string numberText(double value) {
  std::string text;
  appendNumberText(text, value);
  return text;
}

}  // namespace chartview
