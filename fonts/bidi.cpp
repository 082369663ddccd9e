// Here: a text without a character from the Hebrew block up is answered without FriBidi,
// and runs are reordered by their levels alone.

#include "fonts/bidi.h"

#include <fribidi.h>

#include <algorithm>
#include <new>
#include <numeric>

namespace chartview {

namespace {

// Below the Hebrew block every character is left-to-right or neutral, so such a text
// (nearly every label) has nothing to reorder.
bool mayRunRightToLeft(std::u32string_view text) {
  return std::any_of(text.begin(), text.end(), [](char32_t c) { return c >= 0x0590; });
}

}  // namespace

std::vector<std::uint8_t> bidiLevels(std::u32string_view text) {
  std::vector<std::uint8_t> levels(text.size(), 0);
  if (!mayRunRightToLeft(text)) return levels;
  const auto length = static_cast<FriBidiStrIndex>(text.size());
  std::vector<FriBidiChar> chars(text.begin(), text.end());
  std::vector<FriBidiCharType> types(text.size());
  std::vector<FriBidiBracketType> brackets(text.size());
  std::vector<FriBidiLevel> resolved(text.size());
  fribidi_get_bidi_types(chars.data(), length, types.data());
  fribidi_get_bracket_types(chars.data(), length, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                          resolved.data()) == 0) {
    throw std::bad_alloc();  // FriBidi fails only out of memory
  }
  std::transform(resolved.begin(), resolved.end(), levels.begin(),
                 [](FriBidiLevel l) { return static_cast<std::uint8_t>(l); });
  return levels;
}

std::vector<std::size_t> visualOrder(std::span<const std::uint8_t> runLevels) {
  std::vector<std::size_t> order(runLevels.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (runLevels.empty()) return order;
  const std::uint8_t highest = *std::max_element(runLevels.begin(), runLevels.end());
  // Stays 255 when no level is odd, so the loop below never runs and the order is unchanged.
  std::uint8_t lowestOdd = 255;
  for (const std::uint8_t l : runLevels) {
    if (l % 2 == 1) lowestOdd = std::min(lowestOdd, l);
  }
  // Levels {1, 2, 2} go from 0 1 2 to 0 2 1 at level 2, then to 1 2 0 at level 1.
  for (int level = highest; level >= lowestOdd; --level) {
    for (std::size_t i = 0; i < order.size();) {
      if (runLevels[order[i]] < level) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < order.size() && runLevels[order[end]] >= level) ++end;
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                   order.begin() + static_cast<std::ptrdiff_t>(end));
      i = end;
    }
  }
  return order;
}

}  // namespace chartview
