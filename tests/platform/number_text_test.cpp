/*
 * Checks that numbers are written with at most fourteen significant digits and no trailing zeros,
 * and that 1e21 comes out in exponent form.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

namespace chartview {
namespace {

TEST(NumberText, ShortestFormWithFourteenDigits) {
  const std::pair<double, const char*> cases[] = {
      {780, "780"},   {1417794600000, "1417794600000"},
      {12.5, "12.5"}, {1.0 / 3, "0.33333333333333"},
      {-660, "-660"}, {525.0 / 780, "0.67307692307692"},
      {0, "0"},       {1e21, "1e+21"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(numberText(value), text) << value;
}

}  // namespace
}  // namespace chartview
