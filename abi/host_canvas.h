#pragma once

// The canvas a host hands chartview_view_draw: the walk's calls become the host's callbacks,
// in the buffer's pixels, with what the host cannot take (group opacity, shapes filled as one,
// images in the machine's word order) worked out here.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "chartview/chartview.h"
#include "render/canvas.h"

namespace chartview {

class HostCanvas final : public Canvas {
 public:
  using FindSheet = std::function<std::optional<SheetPixels>(std::string_view name)>;
  // User space starts as content coordinates placed on the buffer by `scale` and the
  // offsets; the clip starts as the buffer of width x height. `host` must outlive the canvas.
  HostCanvas(const chartview_canvas& host, void* user, double scale, double offsetX, double offsetY,
             int width, int height, FindSheet findSheet);

  void save() override;
  void restore() override;
  void translate(double x, double y) override;
  void clipRect(const Box& box) override;
  Box visibleBox() const override;
  std::optional<DeviceMapping> deviceMapping() const override;
  bool holdsPixels() const override { return true; }
  bool fillsBoxesAsOneShape() const override { return false; }
  std::optional<bool> clipOnWholePixels() const override;
  bool drawsTextsWithItsOwnFonts() const override { return true; }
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
  void beginLayer(int layer, std::uint64_t revision) override;
  void endLayer(int layer) override;

 private:
  struct State {
    double offsetX, offsetY;  // user to device, with the scale below
    Box clip;                 // device pixels, exact
  };
  Point toDevice(Point p) const;
  Box toDevice(const Box& b) const;
  void fillDevice(const Box& box, const Rgba& colour);
  // Copies premultiplied words into the host's byte order, each component times `opacity`.
  void sendImage(const std::uint32_t* pixels, int width, int height, std::size_t stride,
                 double opacity, const Box& where);
  double faded() const { return fades_.empty() ? 1.0 : fades_.back(); }

  const chartview_canvas& host_;
  void* user_;
  double scale_;
  State state_;
  std::vector<State> saved_;
  std::vector<double> fades_;  // the product of the opacities of the fades begun
  FindSheet findSheet_;
  std::vector<unsigned char> bytes_;  // an image's pixels for the host, reused
  std::vector<double> xy_;            // a polyline's points for the host, reused
};

}  // namespace chartview
