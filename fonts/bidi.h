#pragma once

// Right-to-left text in one-line labels: each character's embedding level and the order
// its runs are shown in. FriBidi is reached from this file alone.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace chartview {

// The embedding level of each character of a one-line text, by the Unicode bidirectional
// algorithm (FriBidi), the paragraph's direction taken from its first strong character.
// Even levels run left to right, odd ones right to left. A text without a right-to-left
// character is all level 0.
std::vector<std::uint8_t> bidiLevels(std::u32string_view text);

// The order in which runs of the given levels are shown from left to right (rule L2:
// every stretch at or above each odd level and higher is reversed, highest first).
std::vector<std::size_t> visualOrder(std::span<const std::uint8_t> runLevels);

}  // namespace chartview
