#pragma once

// The keys that move the bar chart's selection without a finger: the previous and next bar,
// the first and last, and none.

#include <cstddef>
#include <optional>

namespace chartview {

enum class SelectionKey { Previous, Next, First, Last, Clear };

struct KeySelection {
  enum class Kind { Nothing, Select, Clear };
  Kind kind = Kind::Nothing;
  std::size_t index = 0;  // the bar to select
};

// What a key does with `count` bars and the bar now selected. From no selection, the next
// bar is the first and the previous the last; at either end the selection stays where it is.
KeySelection keySelection(SelectionKey key, std::optional<std::size_t> selected, std::size_t count);

}  // namespace chartview
