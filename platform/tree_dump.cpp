// One writer walks the tree once into one string. A strip of rectangles is written as its
// rectangles, so the dump does not tell a strip from rectangles one by one.

#include "platform/tree_dump.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/number_text.h"
#include "platform/rect_strip.h"

namespace chartview {

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char ch : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
    // character; as unsigned it is copied unchanged.
    const auto u = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (u < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
      out += buffer;
    } else {
      out += ch;
    }
  }
  out += '"';
}

namespace {

class TreeWriter {
 public:
  explicit TreeWriter(double nowMs) : nowMs_(nowMs) {}

  std::string stage(const Group& stage) {
    out_ += "{\"type\":\"stage\",\"children\":[";
    children(stage, stage.childOrigin());
    out_ += "]}";
    // The move is spelled out because returning a member would copy it.
    return std::move(out_);
  }

 private:
  void number(double v) {
    if (std::isfinite(v)) {
      appendNumberText(out_, v);
    } else {
      out_ += "null";  // never produced by the system; keeps the dump valid JSON regardless
    }
  }
  // %.7g as the C locale writes it, whatever locale the host has set.
  void colourComponent(float v) {
    char buffer[32];
    // Seven digits hide the float's widening to double: 0.2f prints as 0.2, not 0.200000003. They
    // fit the buffer with room to spare, so the error code is not looked at.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(v),
                                      std::chars_format::general, 7);
    out_.append(buffer, result.ptr);
  }
  void colour(const Color& c) {
    out_ += '[';
    colourComponent(c.r);
    out_ += ',';
    colourComponent(c.g);
    out_ += ',';
    colourComponent(c.b);
    out_ += ',';
    colourComponent(c.a);
    out_ += ']';
  }
  void string(std::string_view s) { appendJsonString(out_, s); }
  // Starts with a comma, so it cannot write an object's first member; those are written by hand.
  // The key is not escaped.
  void key(const char* k) {
    out_ += ",\"";
    out_ += k;
    out_ += "\":";
  }
  void fill(const Paint& p) {
    key("fill");
    if (p.kind == Paint::Kind::Gradient) {
      out_ += "{\"gradient\":[";
      colour(p.top);
      out_ += ',';
      colour(p.bottom);
      out_ += "]}";
    } else if (p.kind == Paint::Kind::Solid) {
      // A solid paint keeps its colour in `top`.
      out_ += "{\"color\":";
      colour(p.top);
      out_ += '}';
    } else {
      out_ += "null";
    }
  }

  void children(const Group& group, Point origin) {
    bool first = true;
    const auto separate = [&] {
      if (!first) out_ += ',';
      first = false;
    };
    for (const auto& child : group.children()) {
      if (child->kind() == ObjectKind::RectStrip) {
        const auto& strip = static_cast<const RectStrip&>(*child);
        // A strip has no node of its own: one of three rectangles adds three entries, and an empty
        // one adds nothing, not even a comma.
        for (std::size_t i = 0; i < strip.size(); ++i) {
          separate();
          rect(strip.at(i), origin, strip);
        }
        continue;
      }
      separate();
      node(*child, origin);
    }
  }

  // What every node starts with; `owner` gives the touch listener and the name.
  struct Head {
    // Callers fill this struct by position, so a change in the order of its fields must be made in
    // rect() and node() too.
    const char* type;
    // Relative to the parent, unlike `bounds`.
    double x, y;
    float anchorX, anchorY, alpha;
    double width, height;
    Box bounds;  // on the stage
  };
  void head(const Head& h, const DisplayObject& owner) {
    out_ += "{\"type\":";
    string(h.type);
    key("x");
    number(h.x);
    key("y");
    number(h.y);
    key("anchorX");
    number(h.anchorX);
    key("anchorY");
    number(h.anchorY);
    key("alpha");
    number(h.alpha);
    key("width");
    number(h.width);
    key("height");
    number(h.height);
    key("bounds");
    // Readers must expect null here as well as four numbers.
    if (h.bounds.empty()) {
      out_ += "null";
    } else {
      out_ += '[';
      number(h.bounds.xMin);
      out_ += ',';
      number(h.bounds.yMin);
      out_ += ',';
      number(h.bounds.xMax);
      out_ += ',';
      number(h.bounds.yMax);
      out_ += ']';
    }
    key("touch");
    out_ += owner.hasTouchListener() ? "true" : "false";
    // A numeric name stays a JSON number and a text name a string, so 7 and "7" remain distinct.
    // With neither, the key is left out.
    if (const auto* n = std::get_if<double>(&owner.name())) {
      key("name");
      number(*n);
    } else if (const auto* s = std::get_if<std::string>(&owner.name())) {
      key("name");
      string(*s);
    }
  }

  // A rectangle, alone or one of a strip's.
  void rect(const RectShape& r, Point origin, const DisplayObject& owner) {
    head({"rect", r.x, r.y, r.anchorX, r.anchorY, r.alpha, r.width, r.height,
          r.box().offset(origin.x, origin.y)},
         owner);
    fill(r.fill);
    if (r.strokeWidth > 0) {
      key("stroke");
      colour(r.strokeColor);
      key("strokeWidth");
      number(r.strokeWidth);
    }
    out_ += '}';
  }

  // `origin`: where the parent's origin lies on the stage.
  void node(const DisplayObject& o, Point origin) {
    // A rectangle's size comes from its shape, not from its local box as for the kinds below.
    if (o.kind() == ObjectKind::Rect) {
      rect(static_cast<const Rect&>(o).shape(), origin, o);
      return;
    }
    const Box local = o.localBox();
    head({objectKindName(o.kind()), o.x, o.y, o.anchorX, o.anchorY, o.alpha, local.width(),
          local.height(), local.offset(origin.x, origin.y)},
         o);
    // A new kind needs a case here, or it is dumped with its head alone.
    switch (o.kind()) {
      case ObjectKind::Group:
      case ObjectKind::Container: {
        const auto& g = static_cast<const Group&>(o);
        const Point inner = g.childOrigin();
        key("children");
        out_ += '[';
        // Origins add up on the way down: a parent origin of (100, 50) and a child origin of (10,
        // 5) give (110, 55).
        children(g, {origin.x + inner.x, origin.y + inner.y});
        out_ += ']';
        break;
      }
      case ObjectKind::Rect:
      case ObjectKind::RectStrip:  // dumped as their rectangles, above
        break;
      case ObjectKind::Line: {
        const auto& l = static_cast<const Line&>(o);
        key("stroke");
        colour(l.strokeColor);
        key("strokeWidth");
        number(l.strokeWidth);
        key("points");
        out_ += '[';
        bool first = true;
        // Coordinates go into one flat list: (0, 0) and (5, 3) become four numbers, not two pairs.
        for (const Point p : l.points()) {
          if (!first) out_ += ',';
          first = false;
          number(p.x);
          out_ += ',';
          number(p.y);
        }
        out_ += ']';
        break;
      }
      case ObjectKind::Text: {
        const auto& t = static_cast<const Text&>(o);
        key("fill");
        out_ += "{\"color\":";
        colour(t.fill);
        out_ += '}';
        key("text");
        string(t.text());
        key("font");
        string(t.font() == FontKind::Bold ? "bold" : "regular");
        key("fontSize");
        number(t.fontSize());
        break;
      }
      case ObjectKind::Sprite: {
        const auto& s = static_cast<const Sprite&>(o);
        key("sheet");
        string(s.sheet());
        key("sequence");
        string(s.sequence().name);
        key("playing");
        out_ += s.playing() ? "true" : "false";
        key("frame");
        // The one value in the dump that depends on the time passed in.
        number(s.frameAt(nowMs_));
        break;
      }
    }
    out_ += '}';
  }

  double nowMs_;
  std::string out_;
};

}  // namespace

std::string dumpTree(const Group& stage, double nowMs) {
  return TreeWriter(nowMs).stage(stage);
}

}  // namespace chartview
