// The estimate that measures text where no font library is built in.

#include "fonts/text_estimate.h"

#include <gtest/gtest.h>

#include <string>

#if CHARTVIEW_HAS_RENDERER
#include "fonts/font_set.h"
#endif

namespace chartview {
namespace {

TEST(TextEstimate, EachKindOfCharacterHasItsRule) {
  const TextEstimate estimate;
  const double digit = estimate.measure("0", FontKind::Regular, 1).width;
  const double mean = estimate.measure("\xC3\xA9", FontKind::Regular, 1).width;  // é
  struct Case {
    const char* text;
    FontKind font;
    double width;  // at size 10
  };
  const Case cases[] = {
      {"", FontKind::Regular, 0},
      {"1234567890", FontKind::Regular, 100 * digit},
      {"a\tb", FontKind::Regular, 10 * estimate.measure("a b", FontKind::Regular, 1).width},
      {"e\xCC\x81", FontKind::Regular, 10 * estimate.measure("e", FontKind::Regular, 1).width},
      {"\xE6\x97\xA5\xE6\x9C\xAC", FontKind::Regular, 20},  // two CJK characters: an em each
      {"\xF0\x9F\x98\x80", FontKind::Bold, 10},             // an emoji
      {"\xD7\xA9\xD7\x9C", FontKind::Regular, 20 * mean},   // Hebrew
      {"\xFF", FontKind::Regular, 10 * mean},               // a malformed byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TextSize size = estimate.measure(c.text, c.font, 10);
    EXPECT_NEAR(size.width, c.width, 1e-9);
    EXPECT_DOUBLE_EQ(size.height, 11.71875);
  }
  EXPECT_GT(mean, estimate.measure("i", FontKind::Regular, 1).width);
  EXPECT_LT(mean, estimate.measure("M", FontKind::Regular, 1).width);
  EXPECT_NE(estimate.measure("Mon", FontKind::Bold, 1).width,
            estimate.measure("Mon", FontKind::Regular, 1).width);
}

#if CHARTVIEW_HAS_RENDERER
bool builtInFontIsTheDefault() {
  const std::string regular = CHARTVIEW_BUILT_IN_REGULAR_FONT;
  const std::string bold = CHARTVIEW_BUILT_IN_BOLD_FONT;
  return regular.ends_with("/Roboto-Regular.ttf") && bold.ends_with("/Roboto-Bold.ttf");
}

TEST(TextEstimate, AsciiAdvancesAndTheLineHeightAreTheBuiltInFonts) {
  if (!builtInFontIsTheDefault()) GTEST_SKIP() << "another font is built in";
  const FontSet fonts;
  const TextEstimate estimate;
  for (const FontKind font : {FontKind::Regular, FontKind::Bold}) {
    for (char c = 0x20; c < 0x7F; ++c) {
      const std::string text(1, c);
      SCOPED_TRACE(text);
      const TextSize shaped = fonts.measure(text, font, 16);
      const TextSize estimated = estimate.measure(text, font, 16);
      EXPECT_NEAR(estimated.width, shaped.width, 1e-9);
      EXPECT_DOUBLE_EQ(estimated.height, shaped.height);
    }
    // Kerning aside, a label is its characters' advances.
    for (const char* label : {"12:30", "780", "Mon 12", "km."}) {
      const double shaped = fonts.measure(label, font, 16).width;
      EXPECT_NEAR(estimate.measure(label, font, 16).width, shaped, shaped * 0.03) << label;
    }
  }
}
#endif

}  // namespace
}  // namespace chartview
