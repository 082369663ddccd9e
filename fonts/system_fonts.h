#pragma once

// Installed faces asked for the characters a view's own faces lack. A build without
// fontconfig links system_fonts_none.cpp instead, which finds none.

#include <optional>

#include "fonts/font_face.h"

typedef struct _FcConfig FcConfig;
typedef struct _FcCharSet FcCharSet;

namespace chartview {

// The desktop's font configuration (fontconfig), asked for installed faces that have a glyph
// for a character. Each font set has its own, read when first needed and let go with it.
class SystemFonts {
 public:
  SystemFonts() = default;
  ~SystemFonts();
  SystemFonts(const SystemFonts&) = delete;
  SystemFonts& operator=(const SystemFonts&) = delete;

  // A face that covers `codepoint`, bold or regular as the text asks. Nothing when there is
  // no configuration (a phone) or no installed face covers the character.
  std::optional<FontSource> faceCovering(char32_t codepoint, bool bold);

 private:
  void load();

  FcConfig* config_ = nullptr;
  // Every character some installed face has: a character outside it (unassigned, private
  // use, a script nothing covers) is answered without a search.
  FcCharSet* anyFace_ = nullptr;
  bool loaded_ = false;
};

}  // namespace chartview
