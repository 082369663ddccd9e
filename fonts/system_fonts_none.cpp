// SystemFonts in a build without fontconfig (CHARTVIEW_FONTCONFIG=OFF): there is no
// configuration to ask, as on a phone, so the host's fallback faces are the only ones.

#include "fonts/system_fonts.h"

namespace chartview {

SystemFonts::~SystemFonts() = default;

std::optional<FontSource> SystemFonts::faceCovering(char32_t, bool) {
  return std::nullopt;
}

}  // namespace chartview
