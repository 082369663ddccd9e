// A strip of rectangles must be indistinguishable from the same rectangles as objects of
// their own: the same pixels, merged or not, the same tree dump, boxes and touches.

#include "platform/rect_strip.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "fonts/font_set.h"
#include "platform/display.h"
#include "platform/touch.h"
#include "platform/tree_dump.h"
#include "render/cairo/output.h"
#include "render/cairo/renderer.h"
#include "tests/support/pixels.h"

namespace chartview {
namespace {

// Builds one list of rectangles into two stages, as separate Rect objects and as a single
// RectStrip, and requires both to give equal pixels, dumps and boxes. The list of cases feeds the
// drawing and measuring tests, covering wide, thin, gapped, negative and non-finite rectangles.
// Further tests change a strip in place to check its box and stored widths, and send touches
// through the stage to a listener on the bars' group.
constexpr int kWidth = 300, kHeight = 200;

struct Item {
  double x, width, height;
  Paint fill;
};

// The same rectangles on a stage twice over: as Rect children of the bars' group, or as one
// strip in it. Both are anchored at the bottom-left corner like the bar chart's.
struct Stages {
  // The groups own the trees, and the pointers below reach into them, so they are valid only as
  // long as this object lives.
  Group rects, strip;
  Group* rectBars = nullptr;
  Group* stripBars = nullptr;
  RectStrip* theStrip = nullptr;
};

std::unique_ptr<Stages> stagesOf(const std::vector<Item>& items) {
  auto s = std::make_unique<Stages>();
  const auto barsGroup = [](Group& stage) -> Group& {
    auto& container = stage.insert(std::make_unique<Container>(kWidth, kHeight));
    container.setAnchorX(0);
    container.setAnchorY(0);
    container.setX(3.25);  // off the pixel grid, as a scaled chart's may be
    auto& bars = container.insert(std::make_unique<Group>());
    // The container's children are placed from its centre, so -150 puts the bars' origin on its
    // left edge.
    bars.setX(-kWidth / 2.0);
    bars.setY(80);
    return bars;
  };
  s->rectBars = &barsGroup(s->rects);
  s->stripBars = &barsGroup(s->strip);
  s->theStrip = &s->stripBars->insert(std::make_unique<RectStrip>());
  s->theStrip->setAnchorX(0);
  s->theStrip->setAnchorY(1);
  // Both forms receive the items in the same order, so index i names the same rectangle in the
  // group and in the strip.
  for (const Item& item : items) {
    auto rect = std::make_unique<Rect>(item.width, item.height);
    rect->setAnchorX(0);
    rect->setAnchorY(1);
    rect->setX(item.x);
    rect->setFill(item.fill);
    s->rectBars->insert(std::move(rect));
    s->theStrip->append(item.x, item.width, item.height, item.fill);
  }
  return s;
}

const Paint kOrange = Paint::solid({1, 0.6f, 0.1f, 1});
const Paint kBlue = Paint::gradient({0.1f, 0.2f, 0.9f, 1}, {0.5f, 0.9f, 1, 0.7f});

// `count` bars over the width, each `fraction` of its slot wide, colours changing in blocks.
std::vector<Item> row(int count, double fraction) {
  std::vector<Item> items;
  const double slot = static_cast<double>(kWidth) / count;
  for (int i = 0; i < count; ++i) {
    // Blocks are 37 units wide whatever the count. With 12 bars the slot is 25, so bar 3 starts at
    // 75, falls in block 2 and gets height 20 + 58 = 78 in orange.
    const int block = static_cast<int>(i * slot / 37);
    items.push_back(
        {i * slot, slot * fraction, 20.0 + (block * 29) % 150, block % 3 ? kOrange : kBlue});
  }
  return items;
}

struct Case {
  const char* what;
  std::function<std::vector<Item>()> items;
};

const Case kCases[] = {
    {"wide bars", [] { return row(12, 0.8); }},
    {"thin bars", [] { return row(20'000, 1); }},
    {"thin bars with gaps", [] { return row(5'000, 0.5); }},
    {"thin bars around a wide one, a lone thin one and one that is not finite",
     [] {
       // Slots are 0.1 wide here. Bar 1000 therefore runs from 100 to 140, under many later bars,
       // and bar 1501 is left as the lone thin one between two that are 9 wide.
       std::vector<Item> items = row(3'000, 1);
       items[1000].width = 40;
       items[1500].width = 9;
       items[1502].width = 9;
       items[2000].height = std::numeric_limits<double>::quiet_NaN();
       items[2100].x = std::numeric_limits<double>::infinity();
       return items;
     }},
    {"hanging below the baseline",
     [] {
       std::vector<Item> items = row(4'000, 1);
       // Anchored at the bottom, a negative height extends down from the baseline: 78 becomes -26.
       for (std::size_t i = 0; i < items.size(); i += 3) items[i].height = -items[i].height / 3;
       return items;
     }},
};

TEST(RectStrip, DrawsTheSamePixelsAsItsRectanglesAlone) {
  FontSet fonts;
  const CairoRenderer merged{fonts};
  const CairoRenderer unmerged{fonts, RenderOptions{.mergeThinRects = false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto s = stagesOf(c.items());
    // Each renderer is compared only with itself, strip against rectangles. Merged and unmerged
    // pictures are not compared with each other.
    for (const CairoRenderer* renderer : {&merged, &unmerged}) {
      const SurfaceHandle expected = renderToImage(*renderer, s->rects, 0, kWidth, kHeight);
      const SurfaceHandle actual = renderToImage(*renderer, s->strip, 0, kWidth, kHeight);
      EXPECT_TRUE(testing::samePixels(expected.get(), actual.get()))
          << (renderer == &merged ? "merged" : "one by one");
    }
  }
}

TEST(RectStrip, IsDumpedMeasuredAndPlacedAsItsRectangles) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto s = stagesOf(c.items());
    EXPECT_EQ(dumpTree(s->strip, 0), dumpTree(s->rects, 0));
    const Box a = s->rectBars->localBox(), b = s->stripBars->localBox();
    EXPECT_TRUE(a.xMin == b.xMin && a.yMin == b.yMin && a.xMax == b.xMax && a.yMax == b.yMax);
    // Steps of 97 miss rectangles 2000 and 2100, which hold the non-finite values. A NaN edge
    // would fail these comparisons even when both sides had it.
    for (std::size_t i = 0; i < s->theStrip->size(); i += 97) {
      const Box r = contentBounds(s->rectBars->at(i)), t = contentBounds(*s->theStrip, i);
      EXPECT_TRUE(r.xMin == t.xMin && r.yMin == t.yMin && r.xMax == t.xMax && r.yMax == t.yMax)
          << i;
    }
  }
}

TEST(RectStrip, MovingItOrARectangleMovesItsBox) {
  const auto s = stagesOf(row(12, 0.5));
  RectStrip& strip = *s->theStrip;
  // Taking the box before the changes means that a box remembered from then would show up as wrong
  // below.
  const Box before = strip.localBox();
  strip.place(11, 400, 25, 300);
  // The arguments are index, x, width and height: 400 + 25 gives the right edge, and y grows
  // downwards, so a height of 300 reaches up to -300.
  EXPECT_EQ(strip.localBox().xMax, 425);
  EXPECT_EQ(strip.localBox().yMin, -300);
  strip.setX(-10);
  EXPECT_EQ(strip.localBox().xMin, before.xMin - 10);
  // at() includes the strip's own offset: 400 - 10.
  EXPECT_EQ(strip.at(11).x, 390);
}

TEST(RectStrip, KeepsEachWidthWhetherTheyAreAlikeOrNot) {
  // Alike widths are held once: each rectangle must still be as wide as it was made or
  // placed, as widths part and meet again.
  RectStrip strip;
  std::vector<double> widths;
  const auto expectWidths = [&](const char* after) {
    // An ASSERT leaves only this lambda, so the test itself goes on after a size mismatch. The
    // check keeps the loop from indexing past the strip's end.
    ASSERT_EQ(strip.size(), widths.size()) << after;
    for (std::size_t i = 0; i < widths.size(); ++i)
      EXPECT_EQ(strip.at(i).width, widths[i]) << after << ", " << i;
  };
  for (int i = 0; i < 4; ++i) {
    strip.append(i * 10, 5, 7, kOrange);
    widths.push_back(5);
  }
  expectWidths("alike");
  strip.append(40, 6, 7, kOrange);
  widths.push_back(6);
  strip.append(50, 5, 7, kBlue);
  widths.push_back(5);
  expectWidths("one apart");
  // Negative zero equals zero in the width comparison, so only the signbit check below can tell
  // whether the sign was kept.
  strip.place(0, 0, -0.0, 7);
  widths[0] = -0.0;
  expectWidths("placed");
  EXPECT_TRUE(std::signbit(strip.at(0).width));
  strip.placeAll(strip.size(), [](std::size_t i) { return RectStrip::Placement{i * 3.0, 2, 1}; });
  widths.assign(widths.size(), 2);
  expectWidths("all placed alike");
  // A count below the size places just the leading rectangles; the other four must keep width 2.
  strip.placeAll(2, [](std::size_t) { return RectStrip::Placement{0, 9, 1}; });
  widths[0] = widths[1] = 9;
  expectWidths("the first two placed");
  // Index 5 is the last of the six, so the widths look alike until the final placement.
  strip.placeAll(strip.size(), [](std::size_t i) {
    return RectStrip::Placement{0, i == 5 ? 4.0 : 3.0, 1};
  });
  widths.assign(widths.size(), 3);
  widths[5] = 4;
  expectWidths("the last placed apart");
  strip.append(99, 3, 1, kBlue);
  widths.push_back(3);
  expectWidths("one more");
}

// Every number of rectangle i, and the box, bit for bit.
void expectSameRectangles(const RectStrip& a, const RectStrip& b) {
  ASSERT_EQ(a.size(), b.size());
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  for (std::size_t i = 0; i < a.size(); ++i) {
    const RectShape p = a.at(i), q = b.at(i);
    ASSERT_TRUE(bits(p.x) == bits(q.x) && bits(p.width) == bits(q.width) &&
                bits(p.height) == bits(q.height) && p.fill == q.fill)
        << i;
  }
  const Box p = a.localBox(), q = b.localBox();
  EXPECT_TRUE(bits(p.xMin) == bits(q.xMin) && bits(p.yMin) == bits(q.yMin) &&
              bits(p.xMax) == bits(q.xMax) && bits(p.yMax) == bits(q.yMax))
      << p.xMin << " " << p.yMin << " " << p.xMax << " " << p.yMax << " against " << q.xMin << " "
      << q.yMin << " " << q.xMax << " " << q.yMax;
}

TEST(RectStrip, ARowPlacedAtOnceIsTheRowPlacedRectangleByRectangle) {
  // A row's places and box are worked out from its spacing, its box from its ends: each must
  // be what a strip of the same rectangles appended one by one holds and measures.
  const double inf = std::numeric_limits<double>::infinity();
  struct RowCase {
    const char* what;
    RowSpacing spacing;
    double width;
    float anchorX, anchorY;
  };
  const RowCase cases[] = {
      {"a chart's bars", {0.3 + 0.1, 1.7}, 0.3 * 1.7, 0, 1},
      {"wide bars, centred", {52, 1}, 50, 0.5f, 0.5f},
      {"running to the left", {-3, 1.25}, 2, 0, 1},
      {"no width", {2, 1}, 0, 0, 1},
      {"a step too long to hold", {1e307, 30}, 1, 0, 1},
      {"a width too wide to hold", {1, 1}, inf, 0, 1},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.what);
    constexpr std::size_t kBefore = 700, kAppended = 300;
    const auto heightOf = [](std::size_t i) {
      return i % 7 == 3 ? -1.5 * static_cast<double>(i % 11)
                        : 1e-3 + static_cast<double>(i * 37 % 90);
    };
    const auto fillOf = [](std::size_t i) { return i / 50 % 2 ? kOrange : kBlue; };
    RectStrip byHand, asRow;
    for (RectStrip* strip : {&byHand, &asRow}) {
      strip->setX(-4.75);
      strip->setY(120);
      strip->setAnchorX(c.anchorX);
      strip->setAnchorY(c.anchorY);
    }
    // The row starts out elsewhere, as a chart's bars do before an append moves them.
    for (std::size_t i = 0; i < kBefore; ++i) {
      byHand.append(c.spacing.left(i), c.width, heightOf(i), fillOf(i));
      asRow.append(i * 9.0, 8, heightOf(i), fillOf(i));
    }
    (void)asRow.localBox();  // a box measured before the row, to be kept only where it holds
    asRow.placeRow(c.spacing, c.width);
    expectSameRectangles(byHand, asRow);
    for (std::size_t i = kBefore; i < kBefore + kAppended; ++i) {
      byHand.append(c.spacing.left(i), c.width, heightOf(i), fillOf(i));
      asRow.append(c.spacing.left(i), c.width, heightOf(i), fillOf(i));
      if (i % 97 == 0) expectSameRectangles(byHand, asRow);
    }
    expectSameRectangles(byHand, asRow);
    // The strip's own place moves every box, and a rectangle appended elsewhere is measured
    // there: what was measured before it is not kept.
    for (RectStrip* strip : {&byHand, &asRow}) strip->setY(-30);
    byHand.append(c.spacing.left(byHand.size()), c.width, 900, kBlue);
    asRow.append(c.spacing.left(asRow.size()), c.width, 900, kBlue);
    for (RectStrip* strip : {&byHand, &asRow}) strip->setY(120);
    expectSameRectangles(byHand, asRow);
    for (RectStrip* strip : {&byHand, &asRow}) strip->setY(-30);
    expectSameRectangles(byHand, asRow);
    // A rectangle moved alone ends the row: the others stay where the row put them.
    for (RectStrip* strip : {&byHand, &asRow}) strip->place(5, 1.5, 3, -2000);
    expectSameRectangles(byHand, asRow);
    for (RectStrip* strip : {&byHand, &asRow}) strip->append(-77, 1, 2, kOrange);
    expectSameRectangles(byHand, asRow);
  }
}

TEST(RectStrip, ATouchCountsOnItsRectanglesNotBetweenThem) {
  const auto s = stagesOf(row(12, 0.5));  // 25 wide slots, bars on their left half
  int touched = 0;
  s->stripBars->setTouchListener([&](const TouchEvent&) {
    ++touched;
    return true;
  });
  TouchInput input;
  const Point bars = contentOrigin(*s->stripBars);
  // Bar 1 covers 25 to 37.5, so 30 hits it and 45 falls in the gap before bar 2 at 50. Five units
  // above the baseline is inside every bar, as the lowest is 20 high.
  input.dispatch(s->strip, TouchPhase::Began, {bars.x + 30, bars.y - 5});  // on bar 1
  EXPECT_EQ(touched, 1);
  input.dispatch(s->strip, TouchPhase::Began, {bars.x + 45, bars.y - 5});  // between 1 and 2
  EXPECT_EQ(touched, 1);
}

}  // namespace
}  // namespace chartview
