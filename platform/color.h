#pragma once

// Colours and the paints that fill shapes with them: what the display tree stores and a canvas
// draws with, in a header apart from the display's so that a style or a layout can name a colour
// without it.

#include <cstdint>

namespace chartview {

// Components 0..1, as the drawing layer takes them.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  static constexpr Color grey(float level, float alpha = 1) { return {level, level, level, alpha}; }
  // The host's and the system's colours come as three components 0..255.
  static constexpr Color rgb255(double r, double g, double b) {
    return {static_cast<float>(r / 255), static_cast<float>(g / 255), static_cast<float>(b / 255),
            1};
  }
  friend bool operator==(const Color&, const Color&) = default;
};

inline bool isFinite(const Color& c) {
  // Zero times a finite number is zero, times an infinity or NaN is NaN: one comparison for
  // all four, without a branch for each (a million bars pass here in a frame).
  return c.r * 0.0f + c.g * 0.0f + c.b * 0.0f + c.a * 0.0f == 0.0f;
}

struct Paint {
  enum class Kind : std::uint8_t { None, Solid, Gradient };
  Kind kind = Kind::None;
  Color top;     // the solid colour, or the gradient's top colour
  Color bottom;  // the gradient's bottom colour

  static constexpr Paint solid(Color c) { return {Kind::Solid, c, c}; }
  static constexpr Paint gradient(Color top, Color bottom) { return {Kind::Gradient, top, bottom}; }
  friend bool operator==(const Paint&, const Paint&) = default;
};

}  // namespace chartview
