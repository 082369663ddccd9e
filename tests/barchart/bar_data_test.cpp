#include "barchart/bar_data.h"

#include <gtest/gtest.h>

#include <limits>

namespace chartview {
namespace {

TEST(BarColourBytes, OnlyWholeComponentsFrom0To255) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    BarColour colour;
    bool whole;
  } cases[] = {
      {{0, 0, 0}, true},      {{255, 255, 255}, true},  {{1, 128, 254}, true},
      {{-0.0f, 0, 0}, false}, {{0, 10.5f, 0}, false},   {{0, 0, 255.5f}, false},
      {{256, 0, 0}, false},   {{-1, 0, 0}, false},      {{0, nan, 0}, false},
      {{0, 0, 1e30f}, false}, {{0.0001f, 0, 0}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inWholeBytes(c.colour), c.whole)
        << c.colour[0] << " " << c.colour[1] << " " << c.colour[2];
  }
}

TEST(BarColourBytes, AListKnowsWhetherAllItsColoursAreOpaqueWholeBytes) {
  const auto listOf = [](std::vector<Bar> bars, std::vector<BarColour> colours) {
    return BarList(shareText(std::string(64, ' ')), std::string(), std::move(bars),
                   std::move(colours));
  };
  Bar plain;
  plain.color1 = 0;
  Bar twoColours = plain;
  twoColours.color2 = 1;
  Bar uncoloured;
  EXPECT_TRUE(listOf({plain, uncoloured}, {{1, 2, 3}}).opaqueInWholeBytes());
  EXPECT_FALSE(listOf({plain}, {{1, 2, 3.5f}}).opaqueInWholeBytes());
  // Two colours on a bar make a gradient.
  EXPECT_FALSE(listOf({twoColours}, {{1, 2, 3}, {4, 5, 6}}).opaqueInWholeBytes());

  BarList growing = listOf({plain}, {{1, 2, 3}});
  ASSERT_TRUE(growing.appendMade(Bar{}, "{}", {0.5f, 0, 0}));
  EXPECT_FALSE(growing.opaqueInWholeBytes());
  growing.takeLastMade();
  EXPECT_TRUE(growing.opaqueInWholeBytes());
  ASSERT_TRUE(growing.appendMade(Bar{}, "{}", {9, 9, 9}));
  EXPECT_TRUE(growing.opaqueInWholeBytes());
}

}  // namespace
}  // namespace chartview
