/*
 * Checks how content of a fixed size is fitted into a window and how window points are mapped back
 * onto the content. The mapping test takes its Letterbox from fitLetterbox, so an error in the fit
 * shows up in both tests.
 */
#include "platform/letterbox.h"

#include <gtest/gtest.h>

namespace chartview {
namespace {

struct FitCase {
  double contentWidth, contentHeight, windowWidth, windowHeight;
  Letterbox fit;
};

TEST(Letterbox, OneScaleForBothAxesAndTheContentCentred) {
  // The scale is the smaller of the two size ratios. For 640 x 960 in 320 x 960 that is 0.5, the
  // content becomes 480 high, and (960 - 480) / 2 = 240 stays free above it.
  const FitCase cases[] = {
      {640, 960, 640, 960, {1, 0, 0}},
      {640, 960, 1280, 960, {1, 320, 0}},   // wider: bars left and right
      {640, 960, 320, 960, {0.5, 0, 240}},  // narrower: bars above and below
      {1080, 1920, 1000, 1777, {1777.0 / 1920, (1000 - 1080 * (1777.0 / 1920)) / 2, 0}},
      {640, 960, 0, 960, {1, 0, 0}},  // nothing to fit into: the identity
      {0, 960, 640, 960, {1, 0, 0}},
      {640, 960, -5, 960, {1, 0, 0}},
  };
  for (const FitCase& c : cases) {
    const Letterbox fit =
        fitLetterbox(c.contentWidth, c.contentHeight, c.windowWidth, c.windowHeight);
    EXPECT_DOUBLE_EQ(fit.scale, c.fit.scale) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_DOUBLE_EQ(fit.offsetX, c.fit.offsetX) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_DOUBLE_EQ(fit.offsetY, c.fit.offsetY) << c.windowWidth << "x" << c.windowHeight;
  }
}

TEST(Letterbox, WindowPointsMapOntoTheContentAndTheBarsLieOutsideIt) {
  struct MapCase {
    const char* what;
    double windowWidth, windowHeight;
    Point window, content;
  };
  // 640 x 960 content in a 1280 x 960 window spans window x 320..960; in 320 x 960 it is
  // shrunk to half, window y 240..720.
  const MapCase cases[] = {
      {"the centre", 1280, 960, {640, 480}, {320, 480}},
      {"the top left corner", 1280, 960, {320, 0}, {0, 0}},
      {"on the left bar", 1280, 960, {100, 480}, {-220, 480}},
      {"on the right bar", 1280, 960, {1100, 480}, {780, 480}},
      {"the centre, shrunk", 320, 960, {160, 480}, {320, 480}},
      {"the bottom right corner, shrunk", 320, 960, {320, 720}, {640, 960}},
      {"above, on the top bar", 320, 960, {0, 0}, {0, -480}},
  };
  for (const MapCase& c : cases) {
    // The mapping subtracts the offset and divides by the scale: window y 0 with offset 240 and
    // scale 0.5 gives -480. Nothing is clamped, so a point on a bar comes out negative or beyond
    // the content's size.
    const Point p =
        windowToContent(fitLetterbox(640, 960, c.windowWidth, c.windowHeight), c.window);
    EXPECT_DOUBLE_EQ(p.x, c.content.x) << c.what;
    EXPECT_DOUBLE_EQ(p.y, c.content.y) << c.what;
  }
}

}  // namespace
}  // namespace chartview
