// The host canvas's calls: positions moved into the buffer's pixels, fades multiplied into
// the colours, an outline sent as four filled bands and an image as RGBA bytes.

#include "abi/host_canvas.h"

#include <algorithm>
#include <cmath>

#include "render/colour_bytes.h"

namespace chartview {

namespace {

struct HostColour {
  float rgba[4];
};

HostColour hostColour(double r, double g, double b, double a) {
  return {{static_cast<float>(unitInterval(r)), static_cast<float>(unitInterval(g)),
           static_cast<float>(unitInterval(b)), static_cast<float>(unitInterval(a))}};
}

HostColour hostColour(const Color& c, double opacity) {
  return hostColour(c.r, c.g, c.b, unitInterval(c.a) * opacity);
}

Color mix(const Color& from, const Color& to, double t) {
  const auto at = [t](double a, double b) { return static_cast<float>(a + (b - a) * t); };
  return {at(from.r, to.r), at(from.g, to.g), at(from.b, to.b),
          at(unitInterval(from.a), unitInterval(to.a))};
}

}  // namespace

HostCanvas::HostCanvas(const chartview_canvas& host, void* user, double scale, double offsetX,
                       double offsetY, int width, int height, FindSheet findSheet)
    : host_(host),
      user_(user),
      scale_(scale),
      state_{offsetX, offsetY, Box{0, 0, static_cast<double>(width), static_cast<double>(height)}},
      findSheet_(std::move(findSheet)) {}

void HostCanvas::beginLayer(int layer, std::uint64_t revision) {
  if (host_.begin_layer) host_.begin_layer(user_, layer, revision);
}

void HostCanvas::endLayer(int layer) {
  if (host_.end_layer) host_.end_layer(user_, layer);
}

Point HostCanvas::toDevice(Point p) const {
  return {p.x * scale_ + state_.offsetX, p.y * scale_ + state_.offsetY};
}

Box HostCanvas::toDevice(const Box& b) const {
  return {b.xMin * scale_ + state_.offsetX, b.yMin * scale_ + state_.offsetY,
          b.xMax * scale_ + state_.offsetX, b.yMax * scale_ + state_.offsetY};
}

void HostCanvas::save() {
  saved_.push_back(state_);
  if (host_.save) host_.save(user_);
}

void HostCanvas::restore() {
  if (saved_.empty()) return;
  state_ = saved_.back();
  saved_.pop_back();
  if (host_.restore) host_.restore(user_);
}

void HostCanvas::translate(double x, double y) {
  state_.offsetX += x * scale_;
  state_.offsetY += y * scale_;
}

void HostCanvas::clipRect(const Box& box) {
  const Box d = toDevice(box);
  state_.clip = intersection(state_.clip, d);
  if (host_.clip_rect) host_.clip_rect(user_, d.xMin, d.yMin, d.width(), d.height());
}

std::optional<DeviceMapping> HostCanvas::deviceMapping() const {
  // As a raster target works it out: the clip rounded out to the pixels it touches.
  const Box& c = state_.clip;
  const Box pixels =
      c.empty() ? Box{0, 0, 0, 0}
                : Box{std::floor(c.xMin), std::floor(c.yMin), std::ceil(c.xMax), std::ceil(c.yMax)};
  return DeviceMapping{scale_, scale_, state_.offsetX, state_.offsetY, pixels};
}

std::optional<bool> HostCanvas::clipOnWholePixels() const {
  // The host is told to blend as Cairo's image target does, and its clip is this box.
  const Box& c = state_.clip;
  return c.xMin == std::floor(c.xMin) && c.yMin == std::floor(c.yMin) &&
         c.xMax == std::floor(c.xMax) && c.yMax == std::floor(c.yMax);
}

Box HostCanvas::visibleBox() const {
  const Box pixels = deviceMapping()->clip;
  return {(pixels.xMin - state_.offsetX) / scale_, (pixels.yMin - state_.offsetY) / scale_,
          (pixels.xMax - state_.offsetX) / scale_, (pixels.yMax - state_.offsetY) / scale_};
}

void HostCanvas::beginFade(double opacity) {
  fades_.push_back(faded() * opacity);
}

void HostCanvas::endFade() {
  if (!fades_.empty()) fades_.pop_back();
}

void HostCanvas::fillDevice(const Box& box, const Rgba& colour) {
  if (!host_.fill_rect) return;
  const HostColour c = hostColour(colour.red, colour.green, colour.blue, colour.alpha * faded());
  host_.fill_rect(user_, box.xMin, box.yMin, box.width(), box.height(), c.rgba);
}

void HostCanvas::fillBoxes(std::span<const Box> boxes, const Fill& fill) {
  const Paint& paint = *fill.paint;
  const double opacity = fill.opacity * faded();
  for (const Box& b : boxes) {
    const Box d = toDevice(b);
    if (paint.kind == Paint::Kind::Solid) {
      if (!host_.fill_rect) continue;
      const HostColour c = hostColour(paint.top, opacity);
      host_.fill_rect(user_, d.xMin, d.yMin, d.width(), d.height(), c.rgba);
      continue;
    }
    if (!host_.fill_rect_gradient) continue;
    // The gradient runs over the whole rectangle; the part filled takes its colours at its
    // own edges.
    const Box& g = fill.gradientBox;
    const auto at = [&](double y) { return gradientFraction(y, g.yMin, g.yMax); };
    const HostColour top = hostColour(mix(paint.top, paint.bottom, at(b.yMin)), opacity);
    const HostColour bottom = hostColour(mix(paint.top, paint.bottom, at(b.yMax)), opacity);
    host_.fill_rect_gradient(user_, d.xMin, d.yMin, d.width(), d.height(), top.rgba, bottom.rgba);
  }
}

void HostCanvas::fillDeviceBoxes(std::span<const Box> boxes, const Rgba& colour) {
  for (const Box& b : boxes) fillDevice(b, colour);
}

void HostCanvas::sendImage(const std::uint32_t* pixels, int width, int height, std::size_t stride,
                           double opacity, const Box& where) {
  if (!host_.draw_image || width < 1 || height < 1) return;
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  bytes_.resize(w * h * 4);
  unsigned char* out = bytes_.data();
  const bool whole = opacity >= 1;
  const auto byte = [&](std::uint32_t word, int shift) {
    const auto v = static_cast<unsigned char>(word >> shift);
    return whole ? v : static_cast<unsigned char>(std::lround(v * opacity));
  };
  for (std::size_t row = 0; row < h; ++row) {
    const std::uint32_t* in = pixels + row * stride;
    for (std::size_t column = 0; column < w; ++column, out += 4) {
      const std::uint32_t p = in[column];
      out[0] = byte(p, 16);
      out[1] = byte(p, 8);
      out[2] = byte(p, 0);
      out[3] = byte(p, 24);
    }
  }
  host_.draw_image(user_, bytes_.data(), width, height, w * 4, where.xMin, where.yMin,
                   where.width(), where.height());
}

void HostCanvas::drawDeviceImage(const DeviceImage& image) {
  sendImage(image.pixels, image.width, image.height, image.stride, faded(),
            Box{image.left, image.top, image.left + image.width, image.top + image.height});
}

void HostCanvas::strokeBox(const Box& box, double width, const Color& colour, double opacity) {
  // A mitred outline of a rectangle is the ring between the rectangle grown and shrunk by
  // half the width: four bands, or the grown box where nothing is left inside.
  const Box d = toDevice(box);
  const double half = width * scale_ / 2;
  const Color c = colour;
  const Rgba rgba{unitInterval(c.r), unitInterval(c.g), unitInterval(c.b),
                  unitInterval(c.a) * opacity};
  const Box outer = grown(d, half);
  if (2 * half >= d.width() || 2 * half >= d.height()) {
    fillDevice(outer, rgba);
    return;
  }
  const Box inner = grown(d, -half);
  fillDevice({outer.xMin, outer.yMin, outer.xMax, inner.yMin}, rgba);
  fillDevice({outer.xMin, inner.yMax, outer.xMax, outer.yMax}, rgba);
  fillDevice({outer.xMin, inner.yMin, inner.xMin, inner.yMax}, rgba);
  fillDevice({inner.xMax, inner.yMin, outer.xMax, inner.yMax}, rgba);
}

void HostCanvas::strokePolyline(std::span<const Point> points,
                                std::span<const PolylinePiece> pieces, double width,
                                const Color& colour, double opacity) {
  const HostColour c = hostColour(colour, opacity * faded());
  const double deviceWidth = width * scale_;
  for (const PolylinePiece& piece : pieces) {
    if (piece.count == 2 && host_.stroke_line) {
      const Point a = toDevice(points[piece.first]), b = toDevice(points[piece.first + 1]);
      host_.stroke_line(user_, a.x, a.y, b.x, b.y, deviceWidth, c.rgba);
      continue;
    }
    if (!host_.stroke_polyline) continue;
    xy_.clear();
    for (std::size_t i = piece.first; i < piece.first + piece.count; ++i) {
      const Point p = toDevice(points[i]);
      xy_.push_back(p.x);
      xy_.push_back(p.y);
    }
    host_.stroke_polyline(user_, xy_.data(), piece.count, deviceWidth, c.rgba);
  }
}

void HostCanvas::drawTexts(std::span<const PlacedText> texts) {
  if (!host_.draw_text) return;
  for (const PlacedText& placed : texts) {
    const Text& text = *placed.text;
    const Point at = toDevice(Point{text.x, text.y});
    const HostColour c = hostColour(text.fill, std::min(1.0, double{text.alpha}) * faded());
    host_.draw_text(user_, text.text().data(), text.text().size(), at.x, at.y, text.anchorX,
                    text.anchorY, text.fontSize() * scale_, text.font() == FontKind::Bold ? 1 : 0,
                    c.rgba);
  }
}

void HostCanvas::drawSpriteFrame(std::string_view sheetName, int frame, double frameWidth,
                                 double frameHeight, const Box& box, double opacity) {
  const std::optional<SheetPixels> sheet = findSheet_ ? findSheet_(sheetName) : std::nullopt;
  if (!sheet) return;
  // Frames are cut at whole pixels of the sheet.
  const double left = (frame - 1) * frameWidth;
  if (frame < 1 || left + frameWidth > sheet->width || frameHeight > sheet->height ||
      frameWidth != std::floor(frameWidth) || frameHeight != std::floor(frameHeight)) {
    return;
  }
  sendImage(sheet->pixels + static_cast<std::size_t>(left), static_cast<int>(frameWidth),
            static_cast<int>(frameHeight), sheet->stride, opacity * faded(), toDevice(box));
}

}  // namespace chartview
