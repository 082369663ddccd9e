// The tree dump, read back as JSON: every key docs/runner.md documents, on the kinds of node that
// carry it, with the values the tree holds.

#include "platform/tree_dump.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rect_strip.h"

namespace chartview {
namespace {

namespace dom = simdjson::dom;

// Makes a character 10 wide whatever the font size, so "top" at size 35 must be dumped with a
// width of 30.
struct FixedMeasurer : TextMeasurer {
  TextSize measure(std::string_view text, FontKind, double size) const override {
    return {10.0 * static_cast<double>(text.size()), size};
  }
};

// Turns a JSON list into a vector that EXPECT_EQ can compare. Whole numbers are read as doubles
// too, so it does not matter whether the dump writes 1 or 1.0. An element of another type throws,
// which fails the test.
std::vector<double> numbers(dom::element list) {
  std::vector<double> out;
  for (dom::element e : list.get_array()) out.push_back(e.get_double());
  return out;
}

// Looks the keys up without stopping at the first one missing, so one run names all that are
// absent, along with the node's whole text.
void expectKeys(dom::object node, const std::vector<std::string_view>& keys) {
  for (const std::string_view key : keys) {
    EXPECT_EQ(node[key].error(), simdjson::SUCCESS) << key << " in " << simdjson::to_string(node);
  }
}

// Every node has these, whatever its kind.
void expectHead(dom::object node, std::string_view type) {
  EXPECT_EQ(std::string_view(node["type"]), type);
  for (const char* key : {"x", "y", "anchorX", "anchorY", "alpha", "width", "height"}) {
    EXPECT_TRUE(node[key].is_number()) << key << " of a " << type;
  }
  // Null is let through here because this check is about the key and its type; the test below
  // compares exact bounds for the container.
  EXPECT_TRUE(node["bounds"].is_array() || node["bounds"].is_null()) << type;
  EXPECT_TRUE(node["touch"].is_bool()) << type;
}

// Builds one tree with the different kinds of node, dumps it and walks the parsed result. Children
// are dumped in the order they were inserted, so the indexes used below follow the insert calls,
// and an object added in between shifts those behind it.
TEST(TreeDump, EveryDocumentedKeyOnTheKindsThatCarryIt) {
  const FixedMeasurer measurer;
  Stage stage;
  Group& group = stage.insert(std::make_unique<Group>());
  group.setX(5);
  group.setY(7);
  Container& box = group.insert(std::make_unique<Container>(200, 100));
  // Anchors of 0 put the container's top left corner on the group's origin at (5, 7), which makes
  // its bounds 5, 7 to 205, 107.
  box.setAnchorX(0);
  box.setAnchorY(0);

  auto solid = std::make_unique<Rect>(20, 10);
  solid->setFill(Paint::solid({1, 0, 0, 1}));
  solid->setStrokeWidth(2);
  solid->setStrokeColor({0, 0, 1, 0.5f});
  solid->setTouchListener([](const TouchEvent&) { return true; });
  // A name can be a number or a string. This one and "shade" below check that each keeps its type
  // in the JSON.
  solid->setName(3.5);
  box.insert(std::move(solid));
  auto shaded = std::make_unique<Rect>(20, 10);
  shaded->setFill(Paint::gradient({1, 1, 1, 1}, {0, 0, 0, 1}));
  shaded->setName(std::string("shade"));
  box.insert(std::move(shaded));
  auto strip = std::make_unique<RectStrip>();
  strip->append(0, 4, 30, Paint::solid({0, 1, 0, 1}));
  box.insert(std::move(strip));
  auto line = std::make_unique<Line>(Point{0, 0}, Point{10, 20});
  line->setStrokeColor({0.5f, 0.5f, 0.5f, 1});
  line->setStrokeWidth(3);
  box.insert(std::move(line));
  auto text = std::make_unique<Text>(measurer, "top", FontKind::Bold, 35);
  text->setFill({0, 0, 0, 1});
  box.insert(std::move(text));
  stage.insert(std::make_unique<Sprite>("LoadingCircle.png", 102, 102,
                                        FrameSequence{"loading", 1, 8, 400, 0}));

  // The parser owns the memory behind the elements read below, so it has to outlive them, and
  // parsing a second text with it would invalidate them.
  dom::parser parser;
  const std::string json = dumpTree(stage, 0);
  dom::element root;
  // Nothing below can be read if the parse failed, so the test ends here and shows the text.
  ASSERT_EQ(parser.parse(json).get(root), simdjson::SUCCESS) << json;
  EXPECT_EQ(std::string_view(root["type"]), "stage");
  dom::array top = root["children"];
  ASSERT_EQ(top.size(), 2u);

  dom::object g = top.at(0);
  expectHead(g, "group");
  EXPECT_EQ(double(g["x"]), 5);
  EXPECT_EQ(double(g["y"]), 7);
  dom::object c = dom::array(g["children"]).at(0);
  expectHead(c, "container");
  EXPECT_EQ(double(c["width"]), 200);
  EXPECT_EQ(numbers(c["bounds"]), (std::vector<double>{5, 7, 205, 107}));
  dom::array inside = c["children"];
  ASSERT_EQ(inside.size(), 5u);  // the strip's one rectangle is a rect of its own

  dom::object r = inside.at(0);
  expectHead(r, "rect");
  expectKeys(r, {"fill", "stroke", "strokeWidth", "name"});
  EXPECT_EQ(numbers(r["fill"]["color"]), (std::vector<double>{1, 0, 0, 1}));
  // Exact comparison works because 0, 0.5 and 1 are the same value as float and as double. A
  // colour part such as 0.1f would not equal the double 0.1.
  EXPECT_EQ(numbers(r["stroke"]), (std::vector<double>{0, 0, 1, 0.5}));
  EXPECT_EQ(double(r["strokeWidth"]), 2);
  EXPECT_EQ(double(r["name"]), 3.5);
  // True because a listener was set on this rect; the shaded one has none and must say false.
  EXPECT_TRUE(bool(r["touch"]));

  dom::object shade = inside.at(1);
  expectHead(shade, "rect");
  dom::array gradient = shade["fill"]["gradient"];
  ASSERT_EQ(gradient.size(), 2u);
  EXPECT_EQ(numbers(gradient.at(0)), (std::vector<double>{1, 1, 1, 1}));
  EXPECT_EQ(numbers(gradient.at(1)), (std::vector<double>{0, 0, 0, 1}));
  EXPECT_EQ(std::string_view(shade["name"]), "shade");
  EXPECT_FALSE(bool(shade["touch"]));

  expectHead(inside.at(2), "rect");
  EXPECT_EQ(numbers(inside.at(2)["fill"]["color"]), (std::vector<double>{0, 1, 0, 1}));

  dom::object l = inside.at(3);
  expectHead(l, "line");
  EXPECT_EQ(numbers(l["stroke"]), (std::vector<double>{0.5, 0.5, 0.5, 1}));
  EXPECT_EQ(double(l["strokeWidth"]), 3);
  // The points are written as one flat list of x, y pairs: (0, 0), then (10, 20).
  EXPECT_EQ(numbers(l["points"]), (std::vector<double>{0, 0, 10, 20}));

  dom::object t = inside.at(4);
  expectHead(t, "text");
  EXPECT_EQ(numbers(t["fill"]["color"]), (std::vector<double>{0, 0, 0, 1}));
  EXPECT_EQ(std::string_view(t["text"]), "top");
  EXPECT_EQ(std::string_view(t["font"]), "bold");
  EXPECT_EQ(double(t["fontSize"]), 35);
  EXPECT_EQ(double(t["width"]), 30);

  dom::object sprite = top.at(1);
  expectHead(sprite, "sprite");
  EXPECT_EQ(std::string_view(sprite["sheet"]), "LoadingCircle.png");
  EXPECT_EQ(std::string_view(sprite["sequence"]), "loading");
  // The sprite was never started, so it is dumped as not playing and on frame 1.
  EXPECT_FALSE(bool(sprite["playing"]));
  EXPECT_EQ(double(sprite["frame"]), 1);
}

}  // namespace
}  // namespace chartview
