#pragma once

// Points and axis-aligned boxes in the plane, with the few operations that layout, hit
// tests and drawing share: finiteness, overlap, growth, intersection and cutting a segment
// to a box.

#include <optional>

#include "platform/point.h"

namespace chartview {

// An axis-aligned box; an empty box has xMin > xMax.
struct Box {
  double xMin = 1, yMin = 1, xMax = 0, yMax = 0;

  bool empty() const { return xMin > xMax || yMin > yMax; }
  double width() const { return empty() ? 0 : xMax - xMin; }
  double height() const { return empty() ? 0 : yMax - yMin; }
  bool contains(Point p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
  Box offset(double dx, double dy) const {
    return empty() ? *this : Box{xMin + dx, yMin + dy, xMax + dx, yMax + dy};
  }
  void unite(const Box& other);
  // The box spanned by a corner and a size; a negative size spans the other way.
  static Box spanning(double left, double top, double width, double height);
};

inline bool isFinite(const Box& b) {
  // Zero times a finite number is zero, times an infinity or NaN is NaN: one comparison for
  // all four.
  return b.xMin * 0.0 + b.yMin * 0.0 + b.xMax * 0.0 + b.yMax * 0.0 == 0.0;
}

// Edges that touch count as overlapping; an empty box overlaps nothing.
inline bool overlaps(const Box& a, const Box& b) {
  return !a.empty() && !b.empty() && a.xMin <= b.xMax && b.xMin <= a.xMax && a.yMin <= b.yMax &&
         b.yMin <= a.yMax;
}

// The box moved out by `by` on every side.
inline Box grown(const Box& b, double by) {
  return {b.xMin - by, b.yMin - by, b.xMax + by, b.yMax + by};
}

// What the two boxes share; empty where they do not overlap.
Box intersection(const Box& a, const Box& b);

struct Segment {
  Point from, to;
};

// The part of the segment inside the box, edges included, or none. An end inside the box
// comes back bit for bit as it was, so that a caller can tell a cut end from a kept one.
std::optional<Segment> clipSegment(const Segment& segment, const Box& box);

}  // namespace chartview
