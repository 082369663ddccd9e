#pragma once

#include <optional>

#include "fonts/font_face.h"

namespace chartview {

// Asks the desktop's font configuration (fontconfig) for an installed face that has a
// glyph for `codepoint`, bold or regular as the text asks. Nothing when fontconfig has no
// configuration (a phone) or no installed face covers the character.
std::optional<FontSource> systemFaceCovering(char32_t codepoint, bool bold);

}  // namespace chartview
