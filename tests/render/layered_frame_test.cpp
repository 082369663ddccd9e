// Frames composed from the kept chart layer must be the frames a full draw gives, and the
// layer must be drawn again whenever the caller, the target or the clock says it changed.

#include "render/cairo/layered_frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "fonts/font_set.h"
#include "render/cairo/output.h"
#include "tests/support/pixels.h"

namespace chartview {
namespace {

using testing::samePixels;

constexpr int kWidth = 120, kHeight = 90;

// A chart under a pointer line: background, a container of bars and text, then the line.
struct Scene {
  explicit Scene(const FontSet& fonts) {
    stage.insert(std::make_unique<Rect>(kWidth, kHeight)).setFill(Paint::solid({1, 1, 1, 1}));
    static_cast<Rect&>(stage.at(0)).setX(kWidth / 2.0);
    static_cast<Rect&>(stage.at(0)).setY(kHeight / 2.0);
    auto& container = stage.insert(std::make_unique<Container>(kWidth, kHeight));
    container.setAnchorX(0);
    container.setAnchorY(0);
    for (int i = 0; i < 12; ++i) {
      auto& bar = container.insert(std::make_unique<Rect>(7.5, 10 + 5 * i));
      bar.setAnchorX(0);
      bar.setAnchorY(1);
      bar.setX(-55 + 9.3 * i);
      bar.setY(35);
      bar.setFill(Paint::gradient({1, 0, 0.3f, 1}, {0.2f, 0, 1, 1}));
    }
    container.insert(std::make_unique<Text>(fonts, "4am", FontKind::Regular, 11)).setY(40);
    movePointer(30);
  }
  void movePointer(double x) {
    if (pointer) stage.remove(*pointer);
    pointer = &stage.insert(std::make_unique<Line>(Point{x, 0}, Point{x, 80}));
    pointer->setStrokeWidth(5);
    pointer->setStrokeColor({1, 0, 0, 1});
  }
  Rect& bar(std::size_t i) { return static_cast<Rect&>(static_cast<Group&>(stage.at(1)).at(i)); }

  Group stage;
  Line* pointer = nullptr;
  static constexpr std::size_t kLayerEnd = 2;  // the background and the container
};

class LayeredFrameTest : public ::testing::Test {
 protected:
  // A frame drawn through `frame` into a fresh image, under `scale`.
  SurfaceHandle composed(std::uint64_t revision, double nowMs = 0, double scale = 1) {
    SurfaceHandle image(cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * scale), static_cast<int>(kHeight * scale)));
    const ContextHandle cr(cairo_create(image.get()));
    cairo_scale(cr.get(), scale, scale);
    frame.draw(cr.get(), scene.stage, nowMs, revision, Scene::kLayerEnd);
    cairo_surface_flush(image.get());
    return image;
  }
  SurfaceHandle full(double nowMs = 0, double scale = 1) {
    SurfaceHandle image(cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * scale), static_cast<int>(kHeight * scale)));
    const ContextHandle cr(cairo_create(image.get()));
    cairo_scale(cr.get(), scale, scale);
    renderer.draw(cr.get(), scene.stage, nowMs);
    cairo_surface_flush(image.get());
    return image;
  }

  FontSet fonts;
  CairoRenderer renderer{fonts};
  Scene scene{fonts};
  LayeredFrame frame{renderer};
};

TEST_F(LayeredFrameTest, PointerFramesFromTheKeptLayerMatchFullFrames) {
  EXPECT_TRUE(samePixels(composed(1).get(), full().get()));
  EXPECT_FALSE(frame.reusedLayer());
  for (const double x : {10.0, 57.3, 111.0}) {
    SCOPED_TRACE(x);
    scene.movePointer(x);
    EXPECT_TRUE(samePixels(composed(1).get(), full().get()));
    EXPECT_TRUE(frame.reusedLayer());
  }
}

TEST_F(LayeredFrameTest, TheLayerIsDrawnAgainForANewRevisionOrPixelGrid) {
  composed(1);
  scene.bar(4).setHeight(70);
  scene.bar(4).setFill(Paint::solid({0, 0.6f, 0, 1}));
  // Until the caller says so, the kept layer stands: it really is reused.
  EXPECT_FALSE(samePixels(composed(1).get(), full().get()));
  EXPECT_TRUE(samePixels(composed(2).get(), full().get()));
  EXPECT_FALSE(frame.reusedLayer());
  // A target at twice the density needs the layer at twice the density.
  EXPECT_TRUE(samePixels(composed(2, 0, 2).get(), full(0, 2).get()));
  EXPECT_FALSE(frame.reusedLayer());
  frame.forget();
  EXPECT_TRUE(samePixels(composed(2, 0, 2).get(), full(0, 2).get()));
  EXPECT_FALSE(frame.reusedLayer());
}

TEST_F(LayeredFrameTest, APlayingSpriteInTheLayerKeepsItFresh) {
  auto& container = static_cast<Group&>(scene.stage.at(1));
  auto& sprite = container.insert(
      std::make_unique<Sprite>("LoadingCircle.png", 102, 102, FrameSequence{"l", 1, 8, 400, 0}));
  sprite.play(0);
  composed(1, 0);
  // 60 ms on the sprite shows its second frame, though nothing else changed.
  EXPECT_TRUE(samePixels(composed(1, 60).get(), full(60).get()));
  EXPECT_FALSE(frame.reusedLayer());
  sprite.pause(60);
  composed(1, 60);
  composed(1, 500);
  EXPECT_TRUE(frame.reusedLayer());
}

// The first pixel of `bytes` (a frame asked for as RGBA) that is not `argb`'s with red and
// blue exchanged, or "" when there is none.
std::string firstRgbaDifference(cairo_surface_t* bytes, cairo_surface_t* argb) {
  for (int y = 0; y < testing::heightOf(argb); ++y) {
    for (int x = 0; x < testing::widthOf(argb); ++x) {
      const testing::Pixel want = testing::pixelAt(argb, x, y);
      const unsigned char* got =
          cairo_image_surface_get_data(bytes) + y * cairo_image_surface_get_stride(bytes) + x * 4;
      if (got[0] != want.r || got[1] != want.g || got[2] != want.b || got[3] != want.a) {
        return std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  return "";
}

TEST_F(LayeredFrameTest, RgbaFramesAreFullFramesWithRedAndBlueExchangedHoweverComposed) {
  struct Take {
    const char* what;
    std::function<void()> change;
    std::uint64_t revision;
    double scale;
    bool clipped, shifted;  // a clip short of the target, or a device offset on it
  };
  const auto nothing = [] {};
  const Take takes[] = {
      {"first frame", nothing, 1, 1, false, false},
      {"the kept layer", nothing, 1, 1, false, false},
      {"pointer moved", [&] { scene.movePointer(57.3); }, 1, 1, false, false},
      {"pointer on the left edge", [&] { scene.movePointer(0); }, 1, 1, false, false},
      {"pointer on the right edge", [&] { scene.movePointer(kWidth); }, 1, 1, false, false},
      {"a bar changed", [&] { scene.bar(3).setHeight(66); }, 2, 1, false, false},
      {"twice the density", nothing, 2, 2, false, false},
      {"clipped", nothing, 2, 1, true, false},
      {"a device offset", nothing, 2, 1, false, true},
      {"the stage faded", [&] { scene.stage.setAlpha(0.5f); }, 2, 1, false, false},
  };
  const auto target = [](const Take& take, const std::function<void(cairo_t*)>& draw) {
    SurfaceHandle image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                                   static_cast<int>(kWidth * take.scale),
                                                   static_cast<int>(kHeight * take.scale)));
    if (take.shifted) cairo_surface_set_device_offset(image.get(), -3, 2);
    const ContextHandle cr(cairo_create(image.get()));
    if (take.clipped) {
      cairo_rectangle(cr.get(), 5, 0, kWidth - 20, kHeight);
      cairo_clip(cr.get());
    }
    cairo_scale(cr.get(), take.scale, take.scale);
    draw(cr.get());
    cairo_surface_flush(image.get());
    return image;
  };
  for (const Take& take : takes) {
    take.change();
    const SurfaceHandle rgba = target(take, [&](cairo_t* cr) {
      frame.drawAsBytes(cr, scene.stage, 0, take.revision, Scene::kLayerEnd, PixelBytes::Rgba);
    });
    const SurfaceHandle argb =
        target(take, [&](cairo_t* cr) { renderer.draw(cr, scene.stage, 0); });
    EXPECT_EQ(firstRgbaDifference(rgba.get(), argb.get()), "") << take.what;
  }
}

TEST_F(LayeredFrameTest, VectorTargetsAreDrawnWhole) {
  const SurfaceHandle recording(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
  const ContextHandle cr(cairo_create(recording.get()));
  frame.draw(cr.get(), scene.stage, 0, 1, Scene::kLayerEnd);
  frame.draw(cr.get(), scene.stage, 0, 1, Scene::kLayerEnd);
  EXPECT_FALSE(frame.reusedLayer());
  EXPECT_EQ(cairo_status(cr.get()), CAIRO_STATUS_SUCCESS);
}

}  // namespace
}  // namespace chartview
