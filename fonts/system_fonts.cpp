// Here: fontconfig's configuration loaded when first asked (and again after it ran out of
// memory), and the walk down fontconfig's sorted matches to the first face that has the
// character.

#include "fonts/system_fonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <new>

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

// Out of memory, fontconfig hands back nothing or says false; taken as "no such font" it
// would leave texts in boxes for the life of the view, so the load is undone and tried again.
void SystemFonts::load() {
  config_ = FcInitLoadConfigAndFonts();
  loaded_ = true;
  if (!config_) return;  // no configuration: the machine's fonts go unused
  const auto outOfMemory = [this] {
    if (anyFace_) FcCharSetDestroy(anyFace_);
    anyFace_ = nullptr;
    FcConfigDestroy(config_);
    config_ = nullptr;
    loaded_ = false;
    throw std::bad_alloc();
  };
  const std::unique_ptr<FcPattern, PatternDeleter> all(FcPatternCreate());
  const std::unique_ptr<FcObjectSet, ObjectSetDeleter> charsets(
      FcObjectSetBuild(FC_CHARSET, static_cast<char*>(nullptr)));
  anyFace_ = FcCharSetCreate();
  if (!all || !charsets || !anyFace_) outOfMemory();
  const std::unique_ptr<FcFontSet, FontSetDeleter> fonts(
      FcFontList(config_, all.get(), charsets.get()));
  if (!fonts) outOfMemory();
  for (int i = 0; i < fonts->nfont; ++i) {
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch &&
        !FcCharSetMerge(anyFace_, chars, nullptr)) {
      outOfMemory();
    }
  }
}

std::optional<FontSource> SystemFonts::faceCovering(char32_t codepoint, bool bold) {
  if (!loaded_) load();
  if (!config_ || !anyFace_ || !FcCharSetHasChar(anyFace_, codepoint)) return std::nullopt;
  const std::unique_ptr<FcCharSet, CharSetDeleter> wanted(FcCharSetCreate());
  const std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
  // Each of these fails only out of memory.
  if (!wanted || !pattern || !FcCharSetAddChar(wanted.get(), codepoint) ||
      !FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get()) ||
      !FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR) ||
      !FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue) ||
      !FcConfigSubstitute(config_, pattern.get(), FcMatchPattern)) {
    throw std::bad_alloc();
  }
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  // The best match may still lack the character (fontconfig weighs the family first), so
  // the sorted list is walked to the first face that has it.
  const std::unique_ptr<FcFontSet, FontSetDeleter> sorted(
      FcFontSort(config_, pattern.get(), FcFalse, nullptr, &result));
  if (!sorted && result == FcResultOutOfMemory) throw std::bad_alloc();
  if (!sorted) return std::nullopt;
  for (int i = 0; i < sorted->nfont; ++i) {
    FcPattern* font = sorted->fonts[i];
    FcCharSet* chars = nullptr;
    FcChar8* file = nullptr;
    FcBool scalable = FcFalse;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch ||
        !FcCharSetHasChar(chars, codepoint) ||
        FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
        (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable)) {
      continue;
    }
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
