// Here: a lead byte whose continuation bytes are missing or wrong is one U+FFFD, and
// decoding goes on at the byte after it; overlong forms and surrogates pass as decoded.

#include "fonts/utf8.h"

namespace chartview {

char32_t nextCodepoint(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  // The lead is read unchecked, so i must be below text.size().
  const unsigned char lead = byte(i);
  const int length = lead < 0x80         ? 1
                     : (lead >> 5) == 6  ? 2
                     : (lead >> 4) == 14 ? 3
                     : (lead >> 3) == 30 ? 4
                                         : 0;
  if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead's payload: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const unsigned char cont = byte(i + static_cast<std::size_t>(k));
    if ((cont & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cont & 0x3F);
  }
  i += static_cast<std::size_t>(length);
  return cp;
}

}  // namespace chartview
