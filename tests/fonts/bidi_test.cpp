// Bidirectional order: the levels FriBidi resolves for a one-line text, and the visual order
// of runs by those levels.

#include "fonts/bidi.h"

#include <gtest/gtest.h>

#include <vector>

namespace chartview {
namespace {

TEST(Bidi, LevelsFollowTheFirstStrongCharacter) {
  struct Case {
    std::u32string text;
    std::vector<std::uint8_t> levels;
  };
  const Case cases[] = {
      {U"ab 12", {0, 0, 0, 0, 0}},
      // A right-to-left word inside left-to-right text, digits after it at level 2.
      {U"a \u05e9\u05dc 1", {0, 0, 1, 1, 1, 2}},
      // Right to left from the first letter: the Latin word inside is raised to 2.
      {U"\u05e9 ab", {1, 1, 2, 2}},
      {U"\u0633\u0644\u0627\u0645", {1, 1, 1, 1}},
      {U"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bidiLevels(c.text), c.levels) << c.text.size();
  }
}

TEST(Bidi, RunsAreReversedFromTheHighestLevelDown) {
  struct Case {
    std::vector<std::uint8_t> levels;
    std::vector<std::size_t> order;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 1, 2}},
      {{1, 1, 1}, {2, 1, 0}},
      {{0, 1, 1, 0}, {0, 2, 1, 3}},
      {{0, 1, 2, 1, 0}, {0, 3, 2, 1, 4}},
      {{1, 2, 2, 1}, {3, 1, 2, 0}},
      {{0, 2, 2, 0}, {0, 1, 2, 3}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(visualOrder(c.levels), c.order) << ::testing::PrintToString(c.levels);
  }
}

}  // namespace
}  // namespace chartview
