// Here: the rule from the key, the bar now selected and the count alone; the window's session
// applies what it gives to the bar chart.

#include "app/keyboard_selection.h"

namespace chartview {

KeySelection keySelection(SelectionKey key, std::optional<std::size_t> selected,
                          std::size_t count) {
  const auto select = [](std::size_t index) {
    return KeySelection{KeySelection::Kind::Select, index};
  };
  // Comes before the empty check, so Clear is answered even with no bars.
  if (key == SelectionKey::Clear) return {KeySelection::Kind::Clear, 0};
  // Keeps `count - 1` below from wrapping round at zero.
  if (count == 0) return {};
  // A selection past the bars (the chart shrank under it) counts as none.
  if (selected && *selected >= count) selected.reset();
  switch (key) {
    case SelectionKey::First:
      return select(0);
    case SelectionKey::Last:
      return select(count - 1);
    case SelectionKey::Next:
      if (!selected) return select(0);
      // With 5 bars, 3 moves to 4, and 4 yields Nothing.
      if (*selected + 1 < count) return select(*selected + 1);
      return {};
    case SelectionKey::Previous:
      if (!selected) return select(count - 1);
      if (*selected > 0) return select(*selected - 1);
      return {};
    case SelectionKey::Clear:
      break;
  }
  return {};
}

}  // namespace chartview
