#include "barchart/bar_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <utility>
#include <vector>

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

TEST(BarColourBytes, ColoursOfWholeBytesAreHeldInTheBarAndTheOthersInTheTable) {
  BarColours colours;
  const BarColour whole{255, 170, 60}, between{10.5f, 0, 0}, negativeZero{-0.0f, 0, 0};
  const ColourIndex held = colours.add(whole);
  EXPECT_TRUE(inPlace(held));
  EXPECT_EQ(colours.size(), 0u);
  const ColourIndex kept = colours.add(between);
  const ColourIndex keptToo = colours.add(negativeZero);
  EXPECT_FALSE(inPlace(kept));
  EXPECT_NE(kept, keptToo);
  EXPECT_EQ(colours.add(between), kept);
  EXPECT_EQ(colours.size(), 2u);

  Bar a, b, c;
  a.color1 = held;
  b.color1 = kept;
  c.color1 = keptToo;
  const BarList list(shareText(std::string(64, ' ')), std::string(), {a, b, c}, colours.take());
  // Bit for bit: -0 stays what the host wrote.
  for (const auto& [index, want] :
       {std::pair{held, whole}, std::pair{kept, between}, std::pair{keptToo, negativeZero}}) {
    const BarColour got = list.colour(index);
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << index;
  }
}

TEST(BarColourBytes, AListKnowsWhetherEachBarHasOneColourHeldInPlace) {
  const auto listOf = [](std::vector<Bar> bars, std::vector<BarColour> colours) {
    return BarList(shareText(std::string(64, ' ')), std::string(), std::move(bars),
                   std::move(colours));
  };
  BarColours colours;
  Bar held;
  held.color1 = colours.add({1, 2, 3});
  Bar gradient = held;
  gradient.color2 = colours.add({4, 5, 6});
  Bar kept;
  kept.color1 = colours.add({1, 2, 3.5f});
  const Bar uncoloured{};
  EXPECT_TRUE(listOf({held, uncoloured}, {}).opaqueInWholeBytes());
  EXPECT_FALSE(listOf({held, kept}, {{1, 2, 3.5f}}).opaqueInWholeBytes());
  EXPECT_FALSE(listOf({gradient}, {}).opaqueInWholeBytes());

  BarList growing = listOf({held}, {});
  ASSERT_TRUE(growing.appendMade(Bar{}, "{}", {0.5f, 0, 0}));
  EXPECT_FALSE(growing.opaqueInWholeBytes());
  EXPECT_EQ(growing.colours().size(), 1u);
  growing.takeLastMade();
  EXPECT_TRUE(growing.opaqueInWholeBytes());
  EXPECT_EQ(growing.colours().size(), 0u);
  ASSERT_TRUE(growing.appendMade(Bar{}, "{}", {9, 9, 9}));
  EXPECT_TRUE(growing.opaqueInWholeBytes());
  EXPECT_EQ(growing.colours().size(), 0u);
  const BarColour last = growing.colour(growing[1].color1);
  EXPECT_EQ(last, (BarColour{9, 9, 9}));
}

}  // namespace
}  // namespace chartview
