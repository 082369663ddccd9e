// The two palettes a style's theme names.

#include "barchart/chart_style.h"

namespace chartview {

namespace {

Color withAlpha(Color c, float alpha) {
  c.a = alpha;
  return c;
}

}  // namespace

ChartPalette lightPalette() {
  // The zones are seen through at 0.6 over the white background.
  constexpr float kZoneAlpha = 0.6f;
  return {{1, 1, 1, 1},
          {0, 0, 0, 1},
          Color::grey(0.7f),
          Color::grey(0.7f),
          {1, 0, 0, 1},
          {withAlpha(Color::rgb255(255, 158, 158), kZoneAlpha),
           withAlpha(Color::rgb255(218, 255, 220), kZoneAlpha),
           withAlpha(Color::rgb255(255, 245, 180), kZoneAlpha),
           withAlpha(Color::rgb255(205, 238, 243), kZoneAlpha)}};
}

ChartPalette darkPalette() {
  // Deeper zone colours, thinner over the dark background, keep the bars above them clear.
  constexpr float kZoneAlpha = 0.45f;
  return {Color::rgb255(20, 20, 20),
          Color::rgb255(235, 235, 235),
          Color::rgb255(110, 110, 110),
          Color::rgb255(150, 150, 150),
          {1, 0, 0, 1},  // the same red: it stands 4.6:1 against the background
          {withAlpha(Color::rgb255(190, 60, 60), kZoneAlpha),
           withAlpha(Color::rgb255(50, 150, 80), kZoneAlpha),
           withAlpha(Color::rgb255(180, 160, 40), kZoneAlpha),
           withAlpha(Color::rgb255(40, 140, 160), kZoneAlpha)}};
}

}  // namespace chartview
