#pragma once

// A canvas that draws with Cairo onto a context's target: pixels of an image surface, or the
// shapes of an SVG file.

#include <cairo.h>

#include <vector>

#include "render/cairo/image_sheets.h"
#include "render/cairo/text_painter.h"
#include "render/canvas.h"

namespace chartview {

class CairoCanvas final : public Canvas {
 public:
  // Draws into `cr` as it stands; `text` and `sheets` draw the texts and sprites, with what
  // `textFrame` keeps of them through the frame. All must outlive the canvas.
  CairoCanvas(cairo_t* cr, const TextPainter& text, TextPainter::Frame& textFrame,
              const ImageSheets& sheets)
      : cr_(cr), text_(text), textFrame_(textFrame), sheets_(sheets) {}

  void save() override;
  void restore() override;
  void translate(double x, double y) override;
  void clipRect(const Box& box) override;
  Box visibleBox() const override;
  std::optional<DeviceMapping> deviceMapping() const override;
  bool holdsPixels() const override;
  std::optional<bool> clipOnWholePixels() const override;
  void beginFade(double opacity) override;
  void endFade() override;
  void fillBoxes(std::span<const Box> boxes, const Fill& fill) override;
  void fillDeviceBoxes(std::span<const Box> boxes, const Rgba& colour) override;
  void drawDeviceImage(const DeviceImage& image) override;
  void strokeBox(const Box& box, double width, const Color& colour, double opacity) override;
  void strokePolyline(std::span<const Point> points, std::span<const PolylinePiece> pieces,
                      double width, const Color& colour, double opacity) override;
  void drawTexts(std::span<const PlacedText> texts) override;
  void drawSpriteFrame(std::string_view sheet, int frame, double frameWidth, double frameHeight,
                       const Box& box, double opacity) override;

 private:
  void addBoxes(std::span<const Box> boxes);
  Box fillsDeviceBox(std::span<const Box> boxes);
  bool fillThroughCoverage(std::span<const Box> boxes, cairo_pattern_t* source);

  cairo_t* cr_;
  const TextPainter& text_;
  TextPainter::Frame& textFrame_;
  const ImageSheets& sheets_;
  std::vector<double> fades_;  // the opacity of each layer begun and not yet ended
};

}  // namespace chartview
