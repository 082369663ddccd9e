// Here: a face chosen per character (marks stay with their base, controls show as spaces),
// each text laid out by the plain path or shaped by HarfBuzz, and the store of shaped texts
// bounded in bytes.

#include "fonts/font_set.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <new>
#include <string_view>

#include "fonts/bidi.h"
#include "fonts/embedded_fonts.h"
#include "fonts/plain_shaping.h"
#include "fonts/system_fonts.h"
#include "fonts/utf8.h"

namespace chartview {

namespace {

constexpr std::uint32_t kRegularFace = 0, kBoldFace = 1;

std::uint32_t primaryFace(FontKind font) {
  return font == FontKind::Bold ? kBoldFace : kRegularFace;
}

// Control characters have no glyph in any text face; a one-line label shows a tab or a
// line break as the gap between words.
char32_t drawable(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) ? U' ' : c;
}

bool isMark(char32_t c) {
  const hb_unicode_general_category_t category =
      hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
  return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK;
}

// Characters that belong to the one before them: combining marks, joiners and variation
// selectors. They stay in its face where it can draw them, so shaping can place a mark on
// its base and the joiners and selectors (which HarfBuzz hides) do not split a run.
bool attachesToPrevious(char32_t c) {
  if ((c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) || c == 0x200C ||
      c == 0x200D) {
    return true;
  }
  return isMark(c);
}

bool isFormatCharacter(char32_t c) {
  return hb_unicode_general_category(hb_unicode_funcs_get_default(), c) ==
         HB_UNICODE_GENERAL_CATEGORY_FORMAT;
}

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace

// Texts this long or longer give their scratch space back once shaped: it grows to the
// longest text seen, and one long label must not hold it for the view's life.
constexpr std::size_t kScratchKeptCharacters = 4096;

// Shaped texts kept by text and font: a chart measures each label as it builds it and the
// renderer asks again for every frame. Bounded in bytes, so that neither a million distinct
// labels nor a hundred long ones hold on to memory; when full it starts over. The text
// asked for last is always kept, whatever its size, for the reference shape() returns.
// Plain texts (plain_shaping.h) are laid out anew each time instead.
struct FontSet::Cache {
  // A map node's own cost beyond its key and glyphs: the node, its hash slot, the key's
  // and the glyph vector's headers.
  static constexpr std::size_t kEntryOverhead = 128;
  std::unordered_map<std::string, ShapedText, TextHash, std::equal_to<>> byFont[2];
  std::size_t bytes = 0;
  std::u32string chars;
  std::vector<std::uint32_t> faces;
  ShapedText plain;  // the plain text shaped last

  static std::size_t costOf(const std::string& key, const ShapedText& shaped) {
    return kEntryOverhead + key.capacity() + shaped.glyphs.capacity() * sizeof(ShapedGlyph);
  }
  void clear() {
    for (auto& m : byFont) m.clear();
    bytes = 0;
  }
};

std::shared_ptr<const FontFile> builtInFont(FontKind font) {
  // The bytes live in the library; each font set gets its own handle on them.
  if (font == FontKind::Bold) {
    return std::make_shared<const FontFile>(embedded::boldFont(), "the built-in bold font");
  }
  return std::make_shared<const FontFile>(embedded::regularFont(), "the built-in regular font");
}

FontSet::FontSet() : cache_(std::make_unique<Cache>()) {
  if (FT_Init_FreeType(&library_) != 0) {
    library_ = nullptr;
    throw std::bad_alloc();  // FreeType starts up unless it has no memory
  }
  buffer_ = hb_buffer_create();
  if (!hb_buffer_allocation_successful(buffer_)) {
    FT_Done_FreeType(library_);
    throw std::bad_alloc();  // HarfBuzz's empty buffer, which takes no text
  }
  try {
    for (const FontKind kind : {FontKind::Regular, FontKind::Bold}) {
      FontSource source;
      source.file = builtInFont(kind);
      try {
        faces_.push_back(std::make_unique<FontFace>(library_, std::move(source)));
      } catch (const FontError&) {
        // The built-in bytes are a good font: FreeType refuses them only out of memory,
        // whatever error it names while probing.
        throw std::bad_alloc();
      }
    }
  } catch (...) {
    faces_.clear();
    hb_buffer_destroy(buffer_);
    FT_Done_FreeType(library_);
    throw;
  }
}

FontSet::~FontSet() {
  faces_.clear();
  hb_buffer_destroy(buffer_);
  FT_Done_FreeType(library_);
}

void FontSet::replace(const char* regularPath, const char* boldPath) {
  const auto open = [this](const char* path) -> std::unique_ptr<FontFace> {
    if (!path) return nullptr;
    FontSource source;
    source.file = FontFile::read(path);
    return std::make_unique<FontFace>(library_, std::move(source));
  };
  std::unique_ptr<FontFace> regular = open(regularPath);
  std::unique_ptr<FontFace> bold = open(boldPath);
  if (regular) faces_[kRegularFace] = std::move(regular);
  if (bold) faces_[kBoldFace] = std::move(bold);
  cache_->clear();
  systemChoice_.clear();
}

void FontSet::addFallback(const std::string& path) {
  FontSource source;
  source.file = FontFile::read(path);
  faces_.push_back(std::make_unique<FontFace>(library_, std::move(source)));
  fallbacks_.push_back(static_cast<std::uint32_t>(faces_.size() - 1));
  // Texts shaped before may have had characters the new face covers.
  cache_->clear();
  systemChoice_.clear();
}

void FontSet::useSystemFonts(bool use) {
  useSystemFonts_ = use;
  cache_->clear();
}

const std::shared_ptr<const FontFile>& FontSet::file(FontKind font) const {
  return faces_[primaryFace(font)]->source().file;
}

double FontSet::ascent(FontKind font) const {
  return faces_[primaryFace(font)]->ascent();
}

std::optional<std::uint32_t> FontSet::systemFaceFor(char32_t c, FontKind font) const {
  const std::uint64_t key = (static_cast<std::uint64_t>(c) << 1) | (font == FontKind::Bold);
  if (const auto known = systemChoice_.find(key); known != systemChoice_.end()) {
    return known->second;
  }
  std::optional<std::uint32_t> choice;
  // A face fontconfig gave for this kind of text before is asked first: a CJK label's
  // characters nearly all come from one face, and a fontconfig search costs about half a
  // millisecond.
  std::vector<std::uint32_t>& found = systemFound_[font == FontKind::Bold ? 1 : 0];
  for (const std::uint32_t f : found) {
    if (faces_[f]->covers(c)) {
      choice = f;
      break;
    }
  }
  const std::optional<FontSource> source =
      choice ? std::nullopt : systemFonts_->faceCovering(c, font == FontKind::Bold);
  if (source) {
    const auto name = std::make_pair(source->path, source->index);
    if (const auto open = systemFaces_.find(name); open != systemFaces_.end()) {
      choice = open->second;
    } else {
      try {
        faces_.push_back(std::make_unique<FontFace>(library_, *source));
        choice = static_cast<std::uint32_t>(faces_.size() - 1);
        systemFaces_.emplace(name, *choice);
      } catch (const FontError&) {
        // An installed file FreeType cannot use: as if fontconfig had found nothing.
      }
    }
    if (choice && !faces_[*choice]->covers(c)) choice.reset();
    if (choice && std::find(found.begin(), found.end(), *choice) == found.end()) {
      found.push_back(*choice);
    }
  }
  systemChoice_.emplace(key, choice);
  return choice;
}

std::uint32_t FontSet::faceFor(char32_t c, FontKind font,
                               std::optional<std::uint32_t> previous) const {
  if (previous && attachesToPrevious(c) && (isFormatCharacter(c) || faces_[*previous]->covers(c))) {
    return *previous;
  }
  const std::uint32_t primary = primaryFace(font);
  if (faces_[primary]->covers(c)) return primary;
  // Invisible format characters (bidi marks, joiners) need no glyph of their own.
  if (isFormatCharacter(c)) return previous.value_or(primary);
  for (const std::uint32_t f : fallbacks_) {
    if (faces_[f]->covers(c)) return f;
  }
  if (useSystemFonts_) {
    if (const std::optional<std::uint32_t> f = systemFaceFor(c, font)) return *f;
  }
  return primary;  // its missing-glyph box
}

ShapedText FontSet::shapeWithHarfBuzz(std::string_view text, FontKind font) const {
  std::u32string& chars = cache_->chars;
  std::vector<std::uint32_t>& faces = cache_->faces;
  chars.clear();
  faces.clear();
  std::optional<std::uint32_t> previous;
  std::size_t marksOnBase = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = drawable(nextCodepoint(text, i));
    const bool mark = isMark(c);
    marksOnBase = mark ? marksOnBase + 1 : 0;
    if (marksOnBase > kMaxMarksOnOneBase) continue;
    chars.push_back(c);
    previous = faceFor(c, font, previous);
    faces.push_back(*previous);
  }
  const std::vector<std::uint8_t> levels = bidiLevels(chars);
  ShapedText shaped = shapeText(chars, faces, levels, faces_, buffer_);
  if (chars.size() >= kScratchKeptCharacters) releaseScratch();
  return shaped;
}

const ShapedText& FontSet::shape(std::string_view text, FontKind font) const {
  auto& kept = cache_->byFont[font == FontKind::Bold ? 1 : 0];
  // Texts that agree up to the cut are drawn alike, so the part up to it is the key.
  // (A text of no more bytes than that has no more characters either.)
  std::size_t shown = text.size() <= kMaxShapedCharacters ? text.size() : 0;
  for (std::size_t decoded = 0; shown < text.size() && decoded < kMaxShapedCharacters; ++decoded) {
    nextCodepoint(text, shown);
  }
  const std::string_view key = text.substr(0, shown);
  if (const auto it = kept.find(key); it != kept.end()) return it->second;
  // A number is laid out again more cheaply than it would be found among a chart's
  // thousands of labels, so none is kept: the map stays small and never starts over for them.
  ShapedText& plain = cache_->plain;
  if (plain.glyphs.capacity() >= kScratchKeptCharacters) plain.glyphs = {};
  const std::uint32_t primary = primaryFace(font);
  if (faces_[primary]->plainShaping().shape(key, primary, plain)) return plain;

  ShapedText shaped = shapeWithHarfBuzz(key, font);

  std::string ownKey(key);
  const std::size_t cost = Cache::costOf(ownKey, shaped);
  if (cache_->bytes + cost > kShapedTextBudget) cache_->clear();
  const ShapedText& stored = kept.emplace(std::move(ownKey), std::move(shaped)).first->second;
  cache_->bytes += cost;
  return stored;
}

void FontSet::releaseScratch() const {
  cache_->chars = {};
  cache_->faces = {};
  // HarfBuzz keeps a buffer's room for the longest text it held; a new one starts small.
  // Without memory for it the old one serves on.
  hb_buffer_t* fresh = hb_buffer_create();
  if (hb_buffer_allocation_successful(fresh)) {
    hb_buffer_destroy(buffer_);
    buffer_ = fresh;
  } else {
    hb_buffer_destroy(fresh);
  }
}

std::size_t FontSet::keptBytes() const {
  return cache_->bytes;
}

TextSize FontSet::measure(std::string_view text, FontKind font, double size) const {
  const FontFace& primary = *faces_[primaryFace(font)];
  return {shape(text, font).width * size, (primary.ascent() + primary.descent()) * size};
}

}  // namespace chartview
