// The escaping works on bytes: a text that is not UTF-8 goes into the log as it came, but for its
// control bytes.

#include "platform/log_text.h"

#include <algorithm>

namespace chartview {

namespace {

bool isControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

// U+0080 to U+009F, which some terminals obey as controls, is C2 80 to C2 9F in UTF-8.
bool startsC1(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
         static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
         static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

void appendEscape(std::string& line, unsigned code) {
  static constexpr char kHex[] = "0123456789abcdef";
  line += "\\u00";
  line += kHex[code >> 4];
  line += kHex[code & 0xF];
}

}  // namespace

void appendLogText(std::string& line, std::string_view text) {
  // Log lines are mostly plain: one scan, and one append when nothing needs escaping.
  const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return isControl(u) || u == 0xC2;
  });
  if (plain) {
    line += text;
    return;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      line += "\\n";
    } else if (isControl(c)) {
      appendEscape(line, c);
    } else if (startsC1(text, i)) {
      appendEscape(line, static_cast<unsigned char>(text[++i]));
    } else {
      line += static_cast<char>(c);
    }
  }
}

std::string logText(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  appendLogText(line, text);
  return line;
}

}  // namespace chartview
