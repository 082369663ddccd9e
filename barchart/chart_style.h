#pragma once

// How a host wants its charts to look: the colours the layout gives its display objects,
// the clock its time labels read, and whether the labels keep the fixed layout or are laid
// out so that none collides with another or with the screen's edge. The default is the
// chart as it has always been drawn.

#include <array>

#include "platform/color.h"

namespace chartview {

struct ChartPalette {
  Color background;
  Color text;  // value, column and main clock labels
  Color grid;  // value grid lines and column lines
  Color axis;  // the baseline, the column axis and a sleep chart's frame
  Color pointer;
  std::array<Color, 4> zones;  // red, green, yellow and cyan, from the top down

  // The clock labels between the main ones: the text halfway to the background, which on the
  // light palette is the grey those labels have always had.
  Color secondaryText() const {
    const auto halfway = [](float from, float to) { return from + (to - from) * 0.5f; };
    return {halfway(text.r, background.r), halfway(text.g, background.g),
            halfway(text.b, background.b), text.a};
  }
};

// Black on white, as the chart has always been drawn.
ChartPalette lightPalette();
// Light greys on a near-black background, chosen so that labels stand at least 4.5:1 and
// lines at least 3:1 against it.
ChartPalette darkPalette();

enum class ClockFormat { TwelveHour, TwentyFourHour };

// Spec: every label where the fixed layout puts it. Fit: the paddings grow and the labels
// thin out (or, where no layout could hold them, shrink) until no two texts overlap and none
// crosses the content's edge.
enum class LabelPlacement { Spec, Fit };

struct ChartStyle {
  ChartPalette palette = lightPalette();
  ClockFormat clock = ClockFormat::TwelveHour;
  LabelPlacement labels = LabelPlacement::Spec;
};

}  // namespace chartview
