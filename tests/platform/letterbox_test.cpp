#include "platform/letterbox.h"

#include <gtest/gtest.h>

namespace chartview {
namespace {

struct FitCase {
  double contentWidth, contentHeight, windowWidth, windowHeight;
  Letterbox fit;
};

TEST(Letterbox, OneScaleForBothAxesAndTheContentCentred) {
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
  // 640 x 960 content in a 1280 x 960 window: the content spans window x 320..960.
  const Letterbox wide = fitLetterbox(640, 960, 1280, 960);
  const Point centre = windowToContent(wide, {640, 480});
  EXPECT_DOUBLE_EQ(centre.x, 320);
  EXPECT_DOUBLE_EQ(centre.y, 480);
  const Point leftEdge = windowToContent(wide, {320, 0});
  EXPECT_DOUBLE_EQ(leftEdge.x, 0);
  EXPECT_DOUBLE_EQ(leftEdge.y, 0);
  EXPECT_LT(windowToContent(wide, {100, 480}).x, 0);     // on the left bar
  EXPECT_GT(windowToContent(wide, {1100, 480}).x, 640);  // on the right bar

  // Shrunk to half, with bars above and below: window (160, 480) is the content's centre.
  const Letterbox narrow = fitLetterbox(640, 960, 320, 960);
  const Point middle = windowToContent(narrow, {160, 480});
  EXPECT_DOUBLE_EQ(middle.x, 320);
  EXPECT_DOUBLE_EQ(middle.y, 480);
  const Point corner = windowToContent(narrow, {320, 720});
  EXPECT_DOUBLE_EQ(corner.x, 640);
  EXPECT_DOUBLE_EQ(corner.y, 960);
}

}  // namespace
}  // namespace chartview
