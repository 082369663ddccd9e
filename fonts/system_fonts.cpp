/*
 * Finds an installed face that can draw a given character, through fontconfig. The first query
 * loads a configuration and merges the character sets of the listed faces into one union. Each
 * query tests that union first, so a character outside it costs one lookup. For a character inside
 * it, a pattern is built, fontconfig sorts its faces against the pattern, and the first usable one
 * is returned as a path and index.
 */
#include "fonts/system_fonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace chartview {

namespace {

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct CharSetDeleter {
  void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

struct ObjectSetDeleter {
  void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};

}  // namespace

SystemFonts::~SystemFonts() {
  if (anyFace_) FcCharSetDestroy(anyFace_);
  if (config_) FcConfigDestroy(config_);
}

// The flag is set before anything can fail, so a failed load is not repeated: later queries meet a
// null pointer or an empty union and return nothing.
void SystemFonts::load() {
  loaded_ = true;
  config_ = FcInitLoadConfigAndFonts();
  if (!config_) return;
  const std::unique_ptr<FcPattern, PatternDeleter> all(FcPatternCreate());
  const std::unique_ptr<FcObjectSet, ObjectSetDeleter> charsets(
      FcObjectSetBuild(FC_CHARSET, static_cast<char*>(nullptr)));
  anyFace_ = FcCharSetCreate();
  if (!all || !charsets || !anyFace_) return;
  const std::unique_ptr<FcFontSet, FontSetDeleter> fonts(
      FcFontList(config_, all.get(), charsets.get()));
  if (!fonts) return;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcCharSet* chars = nullptr;
    // The character set still belongs to the pattern, so it is merged but not destroyed here.
    if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch) {
      FcCharSetMerge(anyFace_, chars, nullptr);
    }
  }
}

std::optional<FontSource> SystemFonts::faceCovering(char32_t codepoint, bool bold) {
  if (!loaded_) load();
  if (!config_ || !anyFace_ || !FcCharSetHasChar(anyFace_, codepoint)) return std::nullopt;
  const std::unique_ptr<FcCharSet, CharSetDeleter> wanted(FcCharSetCreate());
  const std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
  if (!wanted || !pattern || !FcCharSetAddChar(wanted.get(), codepoint)) return std::nullopt;
  FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  // Both substitutions must precede the sort, which expects a pattern completed by the
  // configuration's rules and the defaults.
  FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  // The best match may still lack the character (fontconfig weighs the family first), so
  // the sorted list is walked to the first face that has it.
  const std::unique_ptr<FcFontSet, FontSetDeleter> sorted(
      FcFontSort(config_, pattern.get(), FcFalse, nullptr, &result));
  if (!sorted) return std::nullopt;
  for (int i = 0; i < sorted->nfont; ++i) {
    FcPattern* font = sorted->fonts[i];
    FcCharSet* chars = nullptr;
    FcChar8* file = nullptr;
    FcBool scalable = FcFalse;
    // An entry that does not say whether it is scalable is kept; only an explicit false rules it
    // out.
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch ||
        !FcCharSetHasChar(chars, codepoint) ||
        FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
        (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable)) {
      continue;
    }
    // Stays 0, the first face of the file, when the entry has no index.
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FontSource source;
    source.path = reinterpret_cast<const char*>(file);
    source.index = index;
    return source;
  }
  return std::nullopt;
}

}  // namespace chartview
