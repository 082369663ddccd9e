#include "render/cairo/renderer.h"

#include <cairo-ft.h>
#include <ft2build.h>

#include "fonts/utf8.h"
#include "render/cairo/column_merge.h"
#include FT_FREETYPE_H

#include <algorithm>
#include <cassert>
#include <cmath>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

namespace chartview {

namespace {

template <class... T>
bool allFinite(T... values) {
  // Zero times a finite number is zero, times an infinity or NaN is NaN: one comparison for
  // them all, without a branch for each (a million bars pass here in a frame).
  return ((static_cast<double>(values) * 0.0) + ...) == 0.0;
}
bool finiteColor(const Color& c) {
  return allFinite(c.r, c.g, c.b, c.a);
}
bool finiteBox(const Box& b) {
  return allFinite(b.xMin, b.yMin, b.xMax, b.yMax);
}

double opacity(float alpha) {
  return std::min(1.0, static_cast<double>(alpha));
}

void setColor(cairo_t* cr, const Color& c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, std::clamp(static_cast<double>(c.a), 0.0, 1.0) * alpha);
}

void addStop(cairo_pattern_t* pattern, double offset, const Color& c, double alpha) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b,
                                    std::clamp(static_cast<double>(c.a), 0.0, 1.0) * alpha);
}

Box grown(const Box& b, double by) {
  return {b.xMin - by, b.yMin - by, b.xMax + by, b.yMax + by};
}

bool overlaps(const Box& a, const Box& b) {
  return !a.empty() && !b.empty() && a.xMin <= b.xMax && b.xMin <= a.xMax && a.yMin <= b.yMax &&
         b.yMin <= a.yMax;
}

Box intersection(const Box& a, const Box& b) {
  return {std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin), std::min(a.xMax, b.xMax),
          std::min(a.yMax, b.yMax)};
}

// What Cairo may show in user space: the device-pixel box of the current clip, so that
// shapes cut down to it still cover every pixel they touch.
Box clipExtents(cairo_t* cr) {
  Box b;
  cairo_clip_extents(cr, &b.xMin, &b.yMin, &b.xMax, &b.yMax);
  return b;
}

// The renderer opens its own FreeType faces on the FontSet's font bytes rather than borrow
// the FontSet's: Cairo's font caches may keep a face alive after the renderer is gone and
// find it again by its FT_Face address, which a later FontSet could reuse. Cairo owns these
// faces and closes each, and the FreeType library with the last, when its caches let go; the
// bytes stay as long as the face that reads them.
struct SharedLibrary {
  FT_Library library = nullptr;
  ~SharedLibrary() {
    if (library) FT_Done_FreeType(library);
  }
};

struct OwnedFace {
  FT_Face face;
  std::shared_ptr<SharedLibrary> library;
  std::shared_ptr<const FontFile> file;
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

// Whether two texts take the same font, size and source colour: one glyph call shows both.
bool drawnAlike(const Text& a, const Text& b) {
  return a.font() == b.font() && a.fontSize() == b.fontSize() && a.fill == b.fill &&
         opacity(a.alpha) == opacity(b.alpha);
}

}  // namespace

// What drawing texts keeps through a frame.
struct CairoRenderer::TextScratch {
  std::vector<cairo_glyph_t> glyphs;  // filled by each run of texts in turn
  ScaledFonts fonts;

  // Where the last text of each look in the current stretch of sibling texts was drawn, in
  // device space. A text that would start within a device pixel of the last one drawn that
  // looks the same is left out: texts packed denser than the pixels (a clock label every
  // few hundredths of a pixel at a million bars) overlap into a band no one can read, and
  // drawing each of them only redraws that band, a thousand times over. Texts a pixel or
  // more apart are all drawn, as are the ones that start such a stretch.
  struct Drawn {
    const Text* look;
    double x, y;
  };
  std::vector<Drawn> drawn;

  bool packedOnto(cairo_t* cr, const Text& text, const Box& box) {
    double x = box.xMin, y = box.yMin;
    cairo_user_to_device(cr, &x, &y);
    for (Drawn& d : drawn) {
      if (!drawnAlike(*d.look, text)) continue;
      if (std::fabs(x - d.x) < 1 && std::fabs(y - d.y) < 1) return true;
      d = {&text, x, y};
      return false;
    }
    drawn.push_back({&text, x, y});
    return false;
  }
};

struct CairoRenderer::Faces {
  std::shared_ptr<SharedLibrary> library;
  FontFaceHandle regular, bold;
  // The font set's files the faces were opened on: when the set's faces are replaced, the
  // next frame opens the new ones.
  std::shared_ptr<const FontFile> regularFile, boldFile;

  cairo_font_face_t* face(FontKind kind) const {
    return (kind == FontKind::Bold ? bold : regular).get();
  }

  // Both faces as the font set has them, opened before either is kept.
  void follow(const FontSet& fonts) {
    const std::shared_ptr<const FontFile>& regularNow = fonts.file(FontKind::Regular);
    const std::shared_ptr<const FontFile>& boldNow = fonts.file(FontKind::Bold);
    if (regularNow == regularFile && boldNow == boldFile) return;
    FontFaceHandle newRegular = regularNow == regularFile ? nullptr : open(regularNow);
    FontFaceHandle newBold = boldNow == boldFile ? nullptr : open(boldNow);
    if (newRegular) regular = std::move(newRegular);
    if (newBold) bold = std::move(newBold);
    regularFile = regularNow;
    boldFile = boldNow;
  }

  FontFaceHandle open(const std::shared_ptr<const FontFile>& file) const {
    const std::span<const unsigned char> bytes = file->bytes();
    FT_Face ft = nullptr;
    const FT_Error error = FT_New_Memory_Face(library->library, bytes.data(),
                                              static_cast<FT_Long>(bytes.size()), 0, &ft);
    // The font set opened the same bytes already: only memory can run out here.
    if (error == FT_Err_Out_Of_Memory) throw std::bad_alloc();
    if (error != 0) throw std::runtime_error("FreeType cannot open " + file->name());
    FontFaceHandle face(cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_NO_HINTING));
    auto owned = std::make_unique<OwnedFace>(OwnedFace{ft, library, file});
    if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_font_face_set_user_data(face.get(), &kOwnedFaceKey, owned.get(), closeFace) !=
            CAIRO_STATUS_SUCCESS) {
      face.reset();
      FT_Done_Face(ft);
      throw std::bad_alloc();  // what Cairo fails a new face for
    }
    owned.release();
    return face;
  }
};

struct CairoRenderer::Frame {
  Box visible;  // in the current user space; objects wholly outside it are not drawn
  double nowMs;
  LayerDependence* dependence;
  TextScratch* text;
};

CairoRenderer::CairoRenderer(const FontSet& fonts, RenderOptions options)
    : fonts_(fonts), options_(options), faces_(std::make_unique<Faces>()) {
  faces_->library = std::make_shared<SharedLibrary>();
  if (FT_Init_FreeType(&faces_->library->library) != 0) {
    faces_->library->library = nullptr;
    throw std::bad_alloc();  // FreeType starts up unless it has no memory
  }
  faces_->follow(fonts_);

  // Unhinted metrics keep the drawn advances equal to the measured ones.
  fontOptions_.reset(cairo_font_options_create());
  cairo_font_options_set_hint_metrics(fontOptions_.get(), CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(fontOptions_.get(), CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(fontOptions_.get(), CAIRO_ANTIALIAS_GRAY);
}

CairoRenderer::~CairoRenderer() = default;

void CairoRenderer::draw(cairo_t* cr, const Group& stage, double nowMs) const {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_restore(cr);
  drawRange(cr, stage, 0, stage.size(), nowMs);
}

LayerDependence CairoRenderer::drawRange(cairo_t* cr, const Group& stage, std::size_t first,
                                         std::size_t last, double nowMs) const {
  faces_->follow(fonts_);
  LayerDependence dependence;
  TextScratch text;
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_font_options(cr, fontOptions_.get());
  drawStage(cr, stage, first, last, Frame{clipExtents(cr), nowMs, &dependence, &text});
  cairo_restore(cr);
  assert(cairo_status(cr) == CAIRO_STATUS_SUCCESS && "a frame left Cairo in an error state");
  return dependence;
}

void CairoRenderer::drawStage(cairo_t* cr, const Group& stage, std::size_t first, std::size_t last,
                              const Frame& frame) const {
  last = std::min(last, stage.size());
  if (first >= last) return;
  if (!allFinite(stage.x, stage.y, stage.anchorX, stage.anchorY, stage.alpha)) return;
  if (!(stage.alpha > 0)) return;
  drawGroup(cr, stage, stage.children().subspan(first, last - first), frame);
}

void CairoRenderer::drawObject(cairo_t* cr, const DisplayObject& object, const Frame& frame) const {
  if (!allFinite(object.x, object.y, object.anchorX, object.anchorY, object.alpha)) return;
  if (!(object.alpha > 0)) return;
  switch (object.kind()) {
    case ObjectKind::Group:
    case ObjectKind::Container: {
      const auto& group = static_cast<const Group&>(object);
      drawGroup(cr, group, group.children(), frame);
      break;
    }
    case ObjectKind::Rect:
      drawRect(cr, static_cast<const Rect&>(object).shape(), frame);
      break;
    case ObjectKind::RectStrip:
      drawStrip(cr, static_cast<const RectStrip&>(object), frame);
      break;
    case ObjectKind::Line:
      drawLine(cr, static_cast<const Line&>(object), frame);
      break;
    case ObjectKind::Text:
      drawText(cr, static_cast<const Text&>(object), frame);
      break;
    case ObjectKind::Sprite:
      drawSprite(cr, static_cast<const Sprite&>(object), frame);
      break;
  }
}

void CairoRenderer::drawGroup(cairo_t* cr, const Group& group, Children children,
                              const Frame& frame) const {
  if (children.empty()) return;
  const Point origin = group.childOrigin();
  if (!allFinite(origin.x, origin.y)) return;
  cairo_save(cr);
  Box visible = frame.visible;
  if (group.kind() == ObjectKind::Container) {
    const Box box = group.localBox();
    if (!finiteBox(box) || box.width() <= 0 || box.height() <= 0 || !overlaps(box, visible)) {
      cairo_restore(cr);
      return;
    }
    cairo_rectangle(cr, box.xMin, box.yMin, box.width(), box.height());
    cairo_clip(cr);
    visible = clipExtents(cr);
  }
  const double alpha = opacity(group.alpha);
  const bool layered = alpha < 1;
  if (layered) cairo_push_group(cr);
  cairo_translate(cr, origin.x, origin.y);
  const Frame inner{visible.offset(-origin.x, -origin.y), frame.nowMs, frame.dependence,
                    frame.text};
  drawChildren(cr, children, inner);
  if (layered) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
  }
  cairo_restore(cr);
}

namespace {

// A rectangle that the column merge can take: one drawRect would draw, or skip for its
// alpha, with finite values throughout.
bool mergeable(const RectShape& rect, const ColumnMerge& merge) {
  return allFinite(rect.x, rect.y, rect.anchorX, rect.anchorY, rect.alpha, rect.width, rect.height,
                   rect.strokeWidth) &&
         merge.thin(rect);
}

const Rect* mergeCandidate(const DisplayObject& object, const ColumnMerge& merge) {
  if (object.kind() != ObjectKind::Rect) return nullptr;
  const auto& rect = static_cast<const Rect&>(object);
  return mergeable(rect.shape(), merge) ? &rect : nullptr;
}

// A long run of children, each apart on the heap, would otherwise wait for memory one
// object after the other.
void prefetchAhead(std::span<const std::unique_ptr<DisplayObject>> children, std::size_t i) {
  constexpr std::size_t kAhead = 16;
  if (i + kAhead < children.size()) {
    const auto* ahead = reinterpret_cast<const char*>(children[i + kAhead].get());
    __builtin_prefetch(ahead);
    __builtin_prefetch(ahead + 64);
    __builtin_prefetch(ahead + 128);
  }
}

}  // namespace

void CairoRenderer::drawChildren(cairo_t* cr, Children children, const Frame& frame) const {
  // The merge needs the device mapping, worked out only once a group holds two rectangles.
  std::optional<ColumnMerge> merge;
  bool mergeTried = !options_.mergeThinRects;
  const std::size_t count = children.size();
  bool inTexts = false;  // within a stretch of sibling texts
  for (std::size_t i = 0; i < count;) {
    const DisplayObject& child = *children[i];
    if (child.kind() == ObjectKind::Text) {
      if (!inTexts) frame.text->drawn.clear();
      inTexts = true;
      i = drawTextRun(cr, children, i, frame);
      continue;
    }
    inTexts = false;
    if (!mergeTried && i + 1 < count && child.kind() == ObjectKind::Rect &&
        children[i + 1]->kind() == ObjectKind::Rect) {
      merge = ColumnMerge::under(cr);
      mergeTried = true;
    }
    // A single thin rectangle is drawn as it is; from two on they are merged.
    if (!merge || i + 1 == count || !mergeCandidate(child, *merge) ||
        !mergeCandidate(*children[i + 1], *merge)) {
      drawObject(cr, child, frame);
      ++i;
      continue;
    }
    // One pass over the run, with the rectangles ahead on their way from memory.
    for (; i < count; ++i) {
      prefetchAhead(children, i);
      const Rect* rect = mergeCandidate(*children[i], *merge);
      if (!rect) break;
      if (rect->alpha > 0) merge->add(rect->shape(), opacity(rect->alpha));
    }
    merge->draw(cr);
  }
}

// As drawChildren does for sibling rectangles: a run of two or more thin ones is merged,
// the others are drawn one by one.
void CairoRenderer::drawStrip(cairo_t* cr, const RectStrip& strip, const Frame& frame) const {
  const std::size_t count = strip.size();
  std::optional<ColumnMerge> merge;
  if (options_.mergeThinRects && count > 1) merge = ColumnMerge::under(cr);
  // drawObject found the strip's own numbers finite: a rectangle's own are what is left.
  const auto candidate = [&](std::size_t i) {
    if (!merge) return false;
    const RectShape r = strip.at(i);
    return allFinite(r.x, r.width, r.height) && merge->thin(r);
  };
  for (std::size_t i = 0; i < count;) {
    if (i + 1 == count || !candidate(i) || !candidate(i + 1)) {
      drawRect(cr, strip.at(i), frame);
      ++i;
      continue;
    }
    i = merge->addThinRun(strip, i, opacity(strip.alpha));
    merge->draw(cr);
  }
}

void CairoRenderer::drawRect(cairo_t* cr, const RectShape& rect, const Frame& frame) const {
  if (!allFinite(rect.width, rect.height, rect.strokeWidth)) return;
  const Box box = rect.box();
  if (!finiteBox(box)) return;
  const double halfStroke = rect.strokeWidth > 0 ? rect.strokeWidth / 2.0 : 0.0;
  if (!overlaps(grown(box, halfStroke + 1), frame.visible)) return;
  const double alpha = opacity(rect.alpha);
  const Paint& fill = *rect.fill;

  if (fill.kind != Paint::Kind::None && box.width() > 0 && box.height() > 0 &&
      finiteColor(fill.top) && finiteColor(fill.bottom)) {
    // Only the part that can show goes to Cairo: a bar may reach far beyond its container.
    const Box shown = intersection(box, frame.visible);
    cairo_rectangle(cr, shown.xMin, shown.yMin, shown.width(), shown.height());
    if (fill.kind == Paint::Kind::Solid) {
      setColor(cr, fill.top, alpha);
      cairo_fill(cr);
    } else {
      // Top and bottom are the edges on screen, whichever way a negative height spans.
      // Pixman takes a gradient's whole transformation with an offset that must fit an int,
      // so the pattern is placed from the shown corner: a container set ten billion units
      // off (and its bars as far back) would otherwise leave Cairo out of memory.
      const PatternHandle gradient(
          cairo_pattern_create_linear(0, box.yMin - shown.yMin, 0, box.yMax - shown.yMin));
      cairo_matrix_t fromUser;
      cairo_matrix_init_translate(&fromUser, -shown.xMin, -shown.yMin);
      cairo_pattern_set_matrix(gradient.get(), &fromUser);
      addStop(gradient.get(), 0, fill.top, alpha);
      addStop(gradient.get(), 1, fill.bottom, alpha);
      cairo_set_source(cr, gradient.get());
      cairo_fill(cr);
    }
  }

  if (rect.strokeWidth > 0 && finiteColor(rect.strokeColor)) {
    cairo_rectangle(cr, box.xMin, box.yMin, box.width(), box.height());
    cairo_set_line_width(cr, rect.strokeWidth);
    setColor(cr, rect.strokeColor, alpha);
    cairo_stroke(cr);
  }
}

namespace {

struct Segment {
  Point from, to;
};

// The part of the segment inside the box (Liang-Barsky), or none.
std::optional<Segment> clipSegment(Segment s, const Box& box) {
  const double dx = s.to.x - s.from.x, dy = s.to.y - s.from.y;
  double t0 = 0, t1 = 1;
  const auto edge = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
    return true;
  };
  if (!edge(-dx, s.from.x - box.xMin) || !edge(dx, box.xMax - s.from.x) ||
      !edge(-dy, s.from.y - box.yMin) || !edge(dy, box.yMax - s.from.y)) {
    return std::nullopt;
  }
  const Point from = t0 > 0 ? Point{s.from.x + t0 * dx, s.from.y + t0 * dy} : s.from;
  const Point to = t1 < 1 ? Point{s.from.x + t1 * dx, s.from.y + t1 * dy} : s.to;
  return Segment{from, to};
}

}  // namespace

void CairoRenderer::drawLine(cairo_t* cr, const Line& line, const Frame& frame) const {
  const auto points = line.points();
  if (points.size() < 2 || !allFinite(line.strokeWidth) || !(line.strokeWidth > 0) ||
      !finiteColor(line.strokeColor)) {
    return;
  }
  for (const Point p : points) {
    if (!allFinite(p.x, p.y)) return;
  }
  // A miter reaches at most five widths beyond its corner (Cairo's miter limit is 10).
  const double margin = 5.0 * line.strokeWidth + 1;
  if (!overlaps(grown(line.localBox(), margin), frame.visible)) return;
  // Each segment is cut to the visible box grown by that margin: what lies beyond it cannot
  // show, and a point far out (a line graph zoomed or extended a long way) would leave the
  // range of Cairo's fixed-point coordinates and be drawn wrong.
  const Box reach = grown(frame.visible, margin);
  bool open = false;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const std::optional<Segment> piece = clipSegment({points[i - 1], points[i]}, reach);
    if (!piece) {
      open = false;
      continue;
    }
    const bool joined =
        open && piece->from.x == points[i - 1].x && piece->from.y == points[i - 1].y;
    if (!joined) cairo_move_to(cr, piece->from.x, piece->from.y);
    cairo_line_to(cr, piece->to.x, piece->to.y);
    // The next segment joins this one only where this one was not cut at its end.
    open = piece->to.x == points[i].x && piece->to.y == points[i].y;
  }
  cairo_set_line_width(cr, line.strokeWidth);
  setColor(cr, line.strokeColor, opacity(line.alpha));
  cairo_stroke(cr);
}

std::size_t CairoRenderer::drawTextRun(cairo_t* cr, Children children, std::size_t first,
                                       const Frame& frame) const {
  // Consecutive siblings keep their order among themselves and against everything else
  // when drawn as one, so a run takes texts up to the first that is drawn differently.
  const auto& lead = static_cast<const Text&>(*children[first]);
  std::vector<cairo_glyph_t>& glyphs = frame.text->glyphs;
  glyphs.clear();
  std::size_t end = first;
  for (; end < children.size(); ++end) {
    prefetchAhead(children, end);
    const DisplayObject& object = *children[end];
    if (object.kind() != ObjectKind::Text) break;
    const auto& text = static_cast<const Text&>(object);
    if (end > first && !drawnAlike(lead, text)) break;
    addGlyphs(cr, text, frame, glyphs);
  }
  showGlyphs(cr, lead, frame);
  return end;
}

void CairoRenderer::drawText(cairo_t* cr, const Text& text, const Frame& frame) const {
  std::vector<cairo_glyph_t>& glyphs = frame.text->glyphs;
  glyphs.clear();
  frame.text->drawn.clear();  // a text alone is always drawn
  addGlyphs(cr, text, frame, glyphs);
  showGlyphs(cr, text, frame);
}

void CairoRenderer::addGlyphs(cairo_t* cr, const Text& text, const Frame& frame,
                              std::vector<cairo_glyph_t>& glyphs) const {
  if (!allFinite(text.x, text.y, text.anchorX, text.anchorY, text.alpha)) return;
  if (!(text.alpha > 0)) return;
  const std::string_view chars = text.text();
  const double size = text.fontSize();
  if (chars.empty() || !allFinite(size) || !(size > 0) || !finiteColor(text.fill)) return;
  const Box box = text.localBox();
  if (!finiteBox(box)) return;
  // Glyph ink may overhang the advances a little; a font size of margin covers it.
  if (!overlaps(grown(box, size), frame.visible)) return;
  if (frame.text->packedOnto(cr, text, box)) return;

  const FontKind font = text.font();
  // Each pen step is one character's measured width, as measure() works it out, so that
  // the glyphs end where the measured box does.
  const double scale = size / fonts_.unitsPerEm(font);
  const double baseline = box.yMin + fonts_.ascent(font) * size;
  double pen = box.xMin;
  for (std::size_t i = 0; i < chars.size();) {
    const auto byte = static_cast<unsigned char>(chars[i]);
    char32_t cp = byte;
    if (byte < 0x80) {
      ++i;
    } else {
      cp = nextCodepoint(chars, i);
    }
    // The font set's faces are the same files as the renderer's: the same glyph indices.
    const FontGlyph glyph = fonts_.glyph(cp, font);
    glyphs.push_back({glyph.index, pen, baseline});
    pen += glyph.advanceUnits * scale;
  }
}

void CairoRenderer::showGlyphs(cairo_t* cr, const Text& style, const Frame& frame) const {
  const std::vector<cairo_glyph_t>& glyphs = frame.text->glyphs;
  // Some text of the run was drawable, so the style's size and colour are finite.
  if (glyphs.empty()) return;
  frame.text->fonts.select(cr, faces_->face(style.font()), style.fontSize());
  setColor(cr, style.fill, opacity(style.alpha));
  cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
}

void CairoRenderer::drawSprite(cairo_t* cr, const Sprite& sprite, const Frame& frame) const {
  cairo_surface_t* sheet = sheets_.find(sprite.sheet());
  const double width = sprite.frameWidth(), height = sprite.frameHeight();
  if (!sheet || !allFinite(width, height, frame.nowMs) || !(width > 0) || !(height > 0)) return;
  const Box box = sprite.localBox();
  if (!finiteBox(box) || !overlaps(box, frame.visible)) return;
  if (sprite.playing()) frame.dependence->time = true;
  const int index = sprite.frameAt(frame.nowMs);
  const double left = (index - 1) * width;
  if (index < 1 || left + width > cairo_image_surface_get_width(sheet) ||
      height > cairo_image_surface_get_height(sheet)) {
    return;
  }
  // Cut the frame out of the sheet, so that smoothing at its edges never picks up pixels of
  // the neighbouring frames.
  const SurfaceHandle piece(cairo_surface_create_for_rectangle(sheet, left, 0, width, height));
  if (cairo_surface_status(piece.get()) != CAIRO_STATUS_SUCCESS) return;
  cairo_save(cr);
  cairo_rectangle(cr, box.xMin, box.yMin, box.width(), box.height());
  cairo_clip(cr);
  cairo_set_source_surface(cr, piece.get(), box.xMin, box.yMin);
  cairo_paint_with_alpha(cr, opacity(sprite.alpha));
  cairo_restore(cr);
}

}  // namespace chartview
