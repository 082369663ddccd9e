// The one number form, written by std::to_chars.

#include "platform/number_text.h"

#include <charconv>

namespace chartview {

void appendNumberText(std::string& out, double value) {
  // std::to_chars writes what printf's %.14g writes in the C locale, whatever locale the
  // host has set: a host that runs under a decimal comma still gets "12.5".
  char buffer[32];
  // %.14g never needs more than 21 characters ("-1.2345678901234e-308").
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 14);
  out.append(buffer, result.ptr);
}

std::string numberText(double value) {
  std::string text;
  appendNumberText(text, value);
  return text;
}

}  // namespace chartview
