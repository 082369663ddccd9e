#pragma once

// Walks a display tree and names the first number in it that is not finite: no input, from
// the host or the finger, may ever put NaN or infinity into a display object. The tests and
// the fuzzers hold every tree they make to it. It checks with std::isfinite, apart from the
// drawing's own checks, so that a fault in those does not hide itself.

#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "platform/display.h"
#include "platform/rect_strip.h"

namespace chartview {

namespace finite_tree_detail {

// Checks one object and what it holds; the path to a bad number is spelled out only once
// one is found, so that a tree of many bars costs little to walk.
class Walker {
 public:
  std::optional<std::string> visit(const DisplayObject& object) {
    bad_.reset();
    own(object);
    if (bad_) return std::string(objectKindName(object.kind())) + "." + *bad_;
    if (object.kind() == ObjectKind::Group || object.kind() == ObjectKind::Container) {
      const auto& group = static_cast<const Group&>(object);
      std::size_t i = 0;
      for (const auto& child : group.children()) {
        if (auto below = visit(*child)) {
          return std::string(objectKindName(object.kind())) + "[" + std::to_string(i) + "]/" +
                 *below;
        }
        ++i;
      }
    }
    return std::nullopt;
  }

 private:
  void own(const DisplayObject& object) {
    number("x", object.x);
    number("y", object.y);
    number("anchorX", object.anchorX);
    number("anchorY", object.anchorY);
    number("alpha", object.alpha);
    if (const double* name = std::get_if<double>(&object.name())) number("name", *name);
    switch (object.kind()) {
      case ObjectKind::Group:
        break;
      case ObjectKind::Container: {
        const auto& c = static_cast<const Container&>(object);
        number("width", c.width);
        number("height", c.height);
        break;
      }
      case ObjectKind::Rect: {
        const auto& r = static_cast<const Rect&>(object);
        number("width", r.width);
        number("height", r.height);
        number("strokeWidth", r.strokeWidth);
        if (r.fill->kind != Paint::Kind::None) {
          color("fill.top", r.fill->top);
          color("fill.bottom", r.fill->bottom);
        }
        color("strokeColor", r.strokeColor);
        break;
      }
      case ObjectKind::RectStrip: {
        const auto& strip = static_cast<const RectStrip&>(object);
        for (std::size_t i = 0; i < strip.size() && !bad_; ++i) {
          const RectShape r = strip.at(i);
          number("x", r.x);
          number("width", r.width);
          number("height", r.height);
          if (r.fill.kind != Paint::Kind::None) {
            color("fill.top", r.fill.top);
            color("fill.bottom", r.fill.bottom);
          }
          // Built front to back: prepending to the name trips GCC 12's -Wrestrict at -O3.
          if (bad_) bad_ = std::string("[").append(std::to_string(i)).append("].").append(*bad_);
        }
        break;
      }
      case ObjectKind::Line: {
        const auto& l = static_cast<const Line&>(object);
        number("strokeWidth", l.strokeWidth);
        color("strokeColor", l.strokeColor);
        for (const Point p : l.points()) {
          number("point.x", p.x);
          number("point.y", p.y);
        }
        break;
      }
      case ObjectKind::Text: {
        const auto& t = static_cast<const Text&>(object);
        number("fontSize", t.fontSize());
        number("width", t.width());
        number("height", t.height());
        color("fill", t.fill);
        break;
      }
      case ObjectKind::Sprite: {
        const auto& s = static_cast<const Sprite&>(object);
        number("frameWidth", s.frameWidth());
        number("frameHeight", s.frameHeight());
        break;
      }
    }
    // The boxes that layout, hit tests and the tree dump work with, made from the numbers
    // above: finite numbers each can still span more than a double holds, or move past it
    // once placed in a group. A group's box is its children's extent.
    box("box", object.localBox());
    if (object.kind() == ObjectKind::Group || object.kind() == ObjectKind::Container) {
      const auto& group = static_cast<const Group&>(object);
      box("childrenBox", group.childrenBox());
      number("width", group.childrenBox().width());
      number("height", group.childrenBox().height());
    }
    box("bounds", contentBounds(object));
  }
  void box(const char* what, const Box& b) {
    if (bad_ || b.empty()) return;
    if (std::isfinite(b.width()) && std::isfinite(b.height()) && isFinite(b)) return;
    const std::string name(what);
    number((name + ".xMin").c_str(), b.xMin);
    number((name + ".yMin").c_str(), b.yMin);
    number((name + ".xMax").c_str(), b.xMax);
    number((name + ".yMax").c_str(), b.yMax);
    number((name + ".width").c_str(), b.width());
    number((name + ".height").c_str(), b.height());
  }
  void number(const char* what, double value) {
    if (!bad_ && !std::isfinite(value)) bad_ = std::string(what) + " is " + std::to_string(value);
  }
  void color(const char* what, const Color& c) {
    if (bad_ ||
        (std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a))) {
      return;
    }
    bad_ = std::string(what) + " is not a finite colour";
  }
  std::optional<std::string> bad_;
};

}  // namespace finite_tree_detail

// The path and value of the first number in the tree that is NaN or infinite, or none.
inline std::optional<std::string> firstNonFinite(const Group& stage) {
  return finite_tree_detail::Walker().visit(stage);
}

}  // namespace chartview
