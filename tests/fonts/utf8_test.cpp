/*
 * Decodes whole strings through nextCodepoint and compares the code points, with U+FFFD expected
 * for malformed bytes.
 */
#include "fonts/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chartview {
namespace {

std::vector<char32_t> decode(std::string_view text) {
  std::vector<char32_t> out;
  // No increment here: nextCodepoint moves i itself, and must do so even on bad bytes for the loop
  // to end.
  for (std::size_t i = 0; i < text.size();) out.push_back(nextCodepoint(text, i));
  return out;
}

TEST(Utf8, DecodesAndReplacesMalformedBytesOneAtATime) {
  const std::pair<std::string, std::vector<char32_t>> cases[] = {
      {"3:50pm", {'3', ':', '5', '0', 'p', 'm'}},
      {"Mo\xc3\xa9", {'M', 'o', 0xE9}},
      {"\xe2\x82\xac", {0x20AC}},
      {"\xf0\x9f\x93\x88", {0x1F4C8}},
      {"\xc3", {0xFFFD}},                       // cut short at the end
      {"\xe2\x28\xa1", {0xFFFD, '(', 0xFFFD}},  // a broken continuation
      {"\xff"
       "a",
       {0xFFFD, 'a'}},
  };
  // In the broken case E2 alone is replaced, so 28 still decodes as '('.
  for (const auto& [text, codepoints] : cases) EXPECT_EQ(decode(text), codepoints) << text;
}

}  // namespace
}  // namespace chartview
