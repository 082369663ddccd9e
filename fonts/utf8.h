#pragma once

// UTF-8 decoding for the texts the fonts measure and draw, which may hold any bytes a host
// sends.

#include <cstddef>
#include <string_view>

namespace chartview {

// Decodes the UTF-8 sequence at `i` and moves `i` past it. Malformed bytes come out as
// U+FFFD, one byte at a time. Measuring and drawing both decode with it, so every glyph
// lands where the measured box expects it.
char32_t nextCodepoint(std::string_view text, std::size_t& i);

}  // namespace chartview
