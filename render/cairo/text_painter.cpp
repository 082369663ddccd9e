// Here: Cairo faces opened on the font set's own sources as texts first need them, the scaled
// fonts a frame has used, and each run of texts drawn one face to a Cairo call.

#include "render/cairo/text_painter.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <string>

#include "render/draw_checks.h"

namespace chartview {

using namespace drawing;

namespace {

// The painter opens its own FreeType faces on the font set's sources rather than borrow
// the font set's: Cairo's font caches may keep a face alive after the painter is gone and
// find it again by its FT_Face address, which a later font set could reuse. Cairo owns
// these faces and closes each, and the FreeType library with the last, when its caches let
// go.
struct SharedLibrary {
  FT_Library library = nullptr;
  ~SharedLibrary() {
    if (library) FT_Done_FreeType(library);
  }
};

struct OwnedFace {
  FT_Face face;
  std::shared_ptr<SharedLibrary> library;
  std::shared_ptr<const FontFile> file;  // the bytes stay as long as the face that reads them
};

const cairo_user_data_key_t kOwnedFaceKey{};

void closeFace(void* data) {
  const std::unique_ptr<OwnedFace> owned(static_cast<OwnedFace*>(data));
  FT_Done_Face(owned->face);
}

// The scaled fonts a frame's texts have used. Cairo drops its scaled font whenever the font
// size is set and finds it again in a shared, locked map at the next glyph call; labels that
// take turns between two fonts would pay that on every call. A scaled font holds for one
// face and size under one linear transform, on one target (whose font options it merged).
class ScaledFonts {
 public:
  ScaledFonts() = default;
  ScaledFonts(const ScaledFonts&) = delete;
  ScaledFonts& operator=(const ScaledFonts&) = delete;
  ~ScaledFonts() {
    for (const Entry& e : entries_) cairo_scaled_font_destroy(e.font);
  }

  // Makes the face at the size current, as cairo_set_font_face and cairo_set_font_size do.
  void select(cairo_t* cr, cairo_font_face_t* face, double size) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_surface_t* target = cairo_get_group_target(cr);
    for (const Entry& e : entries_) {
      if (e.face == face && e.size == size && e.target == target && e.xx == m.xx && e.yx == m.yx &&
          e.xy == m.xy && e.yy == m.yy) {
        cairo_set_scaled_font(cr, e.font);
        return;
      }
    }
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) return;
    entries_.push_back(
        {face, size, target, m.xx, m.yx, m.xy, m.yy, cairo_scaled_font_reference(font)});
  }

 private:
  struct Entry {
    cairo_font_face_t* face;
    double size;
    cairo_surface_t* target;
    double xx, yx, xy, yy;
    cairo_scaled_font_t* font;
  };
  std::vector<Entry> entries_;
};

void setColor(cairo_t* cr, const Color& c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, std::clamp(static_cast<double>(c.a), 0.0, 1.0) * alpha);
}

}  // namespace

class TextPainter::Frame {
 public:
  // The glyphs of the current run, by face: Cairo shows one face per call.
  std::vector<std::vector<cairo_glyph_t>> glyphsByFace;
  std::vector<std::uint32_t> facesUsed;  // in the order first met in the run
  ScaledFonts fonts;

  void add(std::uint32_t face, cairo_glyph_t glyph) {
    if (face >= glyphsByFace.size()) glyphsByFace.resize(face + 1);
    std::vector<cairo_glyph_t>& glyphs = glyphsByFace[face];
    if (glyphs.empty()) facesUsed.push_back(face);
    glyphs.push_back(glyph);
  }
  void clearRun() {
    for (const std::uint32_t f : facesUsed) glyphsByFace[f].clear();
    facesUsed.clear();
  }
};

// Cairo faces for the font set's faces, opened as texts first need them (a fallback face
// only when a text uses it), and again when the set's face of that number is replaced.
struct TextPainter::Faces {
  struct Opened {
    FontSource source;  // what the face was opened on
    bool tried = false;
    FontFaceHandle face;
  };
  std::shared_ptr<SharedLibrary> library = std::make_shared<SharedLibrary>();
  std::vector<Opened> opened;  // by the font set's face number

  static bool same(const FontSource& a, const FontSource& b) {
    return a.file == b.file && a.path == b.path && a.index == b.index;
  }

  // Null when the file can no longer be opened (a file the desktop's configuration named,
  // removed since the font set read it): its glyphs are then left out rather than the frame
  // given up.
  cairo_font_face_t* face(const FontSet& fonts, std::uint32_t number) {
    if (number >= opened.size()) opened.resize(number + 1);
    Opened& o = opened[number];
    const FontSource& now = fonts.face(number).source();
    if (!o.tried || !same(o.source, now)) {
      o.tried = true;
      o.source = now;
      o.face = open(now);
    }
    return o.face.get();
  }

  FontFaceHandle open(const FontSource& source) const {
    FT_Face ft = nullptr;
    const FT_Error error = openFace(library->library, source, &ft);
    if (error == FT_Err_Out_Of_Memory) throw std::bad_alloc();
    if (error != 0) return nullptr;
    FontFaceHandle face(cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_NO_HINTING));
    auto owned = std::make_unique<OwnedFace>(OwnedFace{ft, library, source.file});
    if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_font_face_set_user_data(face.get(), &kOwnedFaceKey, owned.get(), closeFace) !=
            CAIRO_STATUS_SUCCESS) {
      FT_Done_Face(ft);
      return nullptr;
    }
    owned.release();
    return face;
  }
};

TextPainter::TextPainter(const FontSet& fonts) : fonts_(fonts), faces_(std::make_unique<Faces>()) {
  if (FT_Init_FreeType(&faces_->library->library) != 0) {
    faces_->library->library = nullptr;
    throw std::bad_alloc();  // FreeType starts up unless it has no memory
  }
  // FreeType skips a module it has no memory to add and still starts: without the renderer
  // of grey glyphs every text fails to draw.
  if (!FT_Get_Module(faces_->library->library, "smooth")) throw std::bad_alloc();
  // The two system faces are opened now, so that a file gone missing shows at once.
  for (const std::uint32_t system : {0u, 1u}) {
    // The font set opened the same bytes already: only memory can run out here.
    if (!faces_->face(fonts_, system)) throw std::bad_alloc();
  }
}

TextPainter::~TextPainter() = default;

TextPainter::FrameHandle TextPainter::startFrame() const {
  return FrameHandle(new Frame);
}

void TextPainter::FrameRelease::operator()(Frame* frame) const {
  delete frame;
}

void TextPainter::drawRun(cairo_t* cr, std::span<const PlacedText> texts, Frame& frame) const {
  if (texts.empty()) return;
  frame.clearRun();
  for (const PlacedText& placed : texts) addGlyphs(placed, frame);
  showGlyphs(cr, *texts.front().text, frame);
}

void TextPainter::addGlyphs(const PlacedText& placed, Frame& frame) const {
  // The same shaping as measured the text, so the glyphs end where the measured box does.
  const Text& text = *placed.text;
  const double size = text.fontSize();
  const FontKind font = text.font();
  const double baseline = placed.box.yMin + fonts_.ascent(font) * size;
  for (const ShapedGlyph& g : fonts_.shape(text.text(), font).glyphs) {
    frame.add(g.face, {g.index, placed.box.xMin + g.x * size, baseline + g.y * size});
  }
}

void TextPainter::showGlyphs(cairo_t* cr, const Text& style, Frame& frame) const {
  // Some text of the run was drawable, so the style's size and colour are finite.
  if (frame.facesUsed.empty()) return;
  setColor(cr, style.fill, opacity(style.alpha));
  for (const std::uint32_t f : frame.facesUsed) {
    const std::vector<cairo_glyph_t>& glyphs = frame.glyphsByFace[f];
    cairo_font_face_t* face = faces_->face(fonts_, f);
    if (!face) continue;
    frame.fonts.select(cr, face, style.fontSize());
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
  }
  frame.clearRun();
}

}  // namespace chartview
