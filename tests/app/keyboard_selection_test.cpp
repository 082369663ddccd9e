/*
 * Checks, as one table, what keySelection makes of a key, the bar selected now and the number of
 * bars: select by index, clear, or nothing. Without a selection Next enters at the first bar and
 * Previous at the last; a step past either end does nothing instead of wrapping round.
 */
#include "app/keyboard_selection.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace chartview {
namespace {

TEST(KeySelection, EachKeyFromEachPlace) {
  using K = SelectionKey;
  using Kind = KeySelection::Kind;
  struct Case {
    K key;
    std::optional<std::size_t> selected;
    std::size_t count;
    Kind kind;
    std::size_t index;
  };
  const std::vector<Case> cases = {
      {K::Next, std::nullopt, 5, Kind::Select, 0},
      {K::Previous, std::nullopt, 5, Kind::Select, 4},
      {K::Next, 2, 5, Kind::Select, 3},
      {K::Previous, 2, 5, Kind::Select, 1},
      {K::Next, 4, 5, Kind::Nothing, 0},
      {K::Previous, 0, 5, Kind::Nothing, 0},
      {K::First, 3, 5, Kind::Select, 0},
      {K::Last, 0, 5, Kind::Select, 4},
      {K::Clear, 3, 5, Kind::Clear, 0},
      {K::Clear, std::nullopt, 0, Kind::Clear, 0},
      {K::Next, std::nullopt, 0, Kind::Nothing, 0},
      {K::Last, std::nullopt, 0, Kind::Nothing, 0},
      {K::Next, 9, 5, Kind::Select, 0},  // a selection past the bars counts as none
  };
  for (const Case& c : cases) {
    const KeySelection got = keySelection(c.key, c.selected, c.count);
    EXPECT_EQ(got.kind, c.kind) << static_cast<int>(c.key) << " " << c.selected.value_or(99);
    // The index is compared only for Select; the zeros in the other rows are fillers.
    if (c.kind == Kind::Select) {
      EXPECT_EQ(got.index, c.index);
    }
  }
}

}  // namespace
}  // namespace chartview
