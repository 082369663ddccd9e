// Passing over the blocks of a large group that lie away from the screen or the finger must
// change nothing: the same pixels as visiting every child, and the same listeners offered
// the same touches in the same order with the same outcome.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fonts/font_set.h"
#include "platform/display.h"
#include "platform/touch.h"
#include "render/cairo/output.h"
#include "render/cairo/renderer.h"
#include "tests/linegraph/graph_fixture.h"
#include "tests/support/pixels.h"

namespace chartview {
namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class FixedMeasurer : public TextMeasurer {
 public:
  TextSize measure(std::string_view text, FontKind, double size) const override {
    return {0.6 * size * static_cast<double>(text.size()), size};
  }
};

// A large group of leaves spread far beyond the screen, mostly in x order but not wholly,
// with the odd ones the walk and the touch treat apart: thin and abutting rectangles side
// by side, outlines, texts of several sizes side by side, lines, faded and hidden objects,
// numbers that are not finite, and a nested group.
struct LeafStage {
  Group stage;
  Group* leaves = nullptr;
};

std::unique_ptr<LeafStage> leafStageOf(unsigned seed, const TextMeasurer& measurer) {
  auto s = std::make_unique<LeafStage>();
  s->leaves = &s->stage.insert(std::make_unique<Group>());
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  const auto pick = [&](double low, double high) { return low + (high - low) * unit(random); };
  double x = -4000;
  for (int i = 0; i < 3000; ++i) {
    x += pick(-3, 6);
    const double y = pick(-20, kHeight + 20);
    const double kind = unit(random);
    std::unique_ptr<DisplayObject> made;
    if (kind < 0.4) {
      auto rect =
          std::make_unique<Rect>(unit(random) < 0.5 ? pick(0.05, 0.9) : pick(1, 30), pick(-40, 40));
      rect->setFill(Paint::solid(Color::rgb255(random() % 256, random() % 256, 200)));
      if (unit(random) < 0.2) {
        rect->setStrokeWidth(static_cast<float>(pick(0.5, 9)));
        rect->setStrokeColor(Color::rgb255(10, 10, random() % 256));
      }
      made = std::move(rect);
    } else if (kind < 0.8) {
      auto text = std::make_unique<Text>(measurer, std::to_string(i),
                                         unit(random) < 0.5 ? FontKind::Regular : FontKind::Bold,
                                         unit(random) < 0.8 ? 12 : pick(20, 60));
      text->setAnchorX(static_cast<float>(unit(random)));
      text->setFill(Color::grey(static_cast<float>(unit(random) < 0.7 ? 0 : 0.5)));
      made = std::move(text);
    } else if (kind < 0.9) {
      auto line = std::make_unique<Line>(Point{x, y}, Point{x + pick(-80, 80), pick(0, kHeight)});
      line->setStrokeWidth(static_cast<float>(pick(0.5, 12)));
      line->setStrokeColor(Color::rgb255(0, 120, 40));
      made = std::move(line);
    } else if (kind < 0.93) {
      auto inner = std::make_unique<Group>();
      // Held low down, away from where its neighbours lie.
      auto rect = std::make_unique<Rect>(8, 8);
      rect->setY(kHeight + 100);
      rect->setFill(Paint::solid(Color::rgb255(200, 0, 0)));
      inner->insert(std::move(rect));
      made = std::move(inner);
    } else {
      auto rect = std::make_unique<Rect>(6, 6);
      rect->setFill(Paint::solid(Color::rgb255(0, 0, 0)));
      made = std::move(rect);
    }
    made->setX(x);
    made->setY(y);
    const double odd = unit(random);
    if (odd < 0.01) made->setX(kNaN);
    if (odd > 0.01 && odd < 0.02) made->setX(unit(random) < 0.5 ? kInf : -kInf);
    if (odd > 0.02 && odd < 0.04) made->setAlpha(0);
    if (odd > 0.04 && odd < 0.08) made->setAlpha(0.5f);
    s->leaves->insert(std::move(made));
  }
  return s;
}

TEST(HiddenBlocks, DrawTheSamePixelsAsEveryChildVisited) {
  FontSet fonts;
  FixedMeasurer measurer;
  const CairoRenderer skipping{fonts};
  const CairoRenderer visiting{fonts, RenderOptions{.skipHiddenBlocks = false}};
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const auto s = leafStageOf(seed, measurer);
    // From the start of the leaves to past their end, by steps that end blocks anywhere.
    for (double offset = 4200; offset > -14000; offset -= 1237) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", offset " + std::to_string(offset));
      s->leaves->setX(offset);
      const SurfaceHandle expected = renderToImage(visiting, s->stage, 0, kWidth, kHeight);
      const SurfaceHandle actual = renderToImage(skipping, s->stage, 0, kWidth, kHeight);
      ASSERT_TRUE(testing::samePixels(expected.get(), actual.get()));
    }
  }
}

// Outlined rectangles and thick lines in a row, moved a few pixels at a time past the left
// edge: each block's last child in turn lies just off the screen with its ink reaching in.
TEST(HiddenBlocks, DrawTheInkThatReachesInFromABlockOffTheScreen) {
  FontSet fonts;
  const CairoRenderer skipping{fonts};
  const CairoRenderer visiting{fonts, RenderOptions{.skipHiddenBlocks = false}};
  Group stage;
  Group& row = stage.insert(std::make_unique<Group>());
  for (int i = 0; i < 1024; ++i) {
    const double x = 20.0 * i;
    if (i % 2 == 0) {
      auto rect = std::make_unique<Rect>(4, 30);
      rect->setX(x);
      rect->setY(100);
      rect->setStrokeWidth(8);
      rect->setStrokeColor(Color::rgb255(0, 0, 200));
      row.insert(std::move(rect));
    } else {
      auto line = std::make_unique<Line>(Point{x, 150}, Point{x, 200});
      line->setStrokeWidth(6);
      line->setStrokeColor(Color::rgb255(0, 150, 0));
      row.insert(std::move(line));
    }
  }
  for (double offset = 0; offset > -2 * 64 * 20; offset -= 3) {
    SCOPED_TRACE("offset " + std::to_string(offset));
    row.setX(offset);
    const SurfaceHandle expected = renderToImage(visiting, stage, 0, kWidth, kHeight);
    const SurfaceHandle actual = renderToImage(skipping, stage, 0, kWidth, kHeight);
    ASSERT_TRUE(testing::samePixels(expected.get(), actual.get()));
  }
}

TEST(HiddenBlocks, DrawTheSameLineGraphAsEveryChildVisited) {
  FontSet fonts;
  const CairoRenderer skipping{fonts};
  const CairoRenderer visiting{fonts, RenderOptions{.skipHiddenBlocks = false}};
  for (unsigned seed = 1; seed <= 3; ++seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    testing::GraphFixture f;
    std::vector<double> points;
    double x = 0;
    for (int i = 0; i < 900; ++i) {
      // Mostly rightward, now and then back over the points before.
      x += unit(random) < 0.9 ? 5 + 20 * unit(random) : -300 * unit(random);
      points.push_back(x);
      points.push_back(600 * unit(random) - 300);
    }
    LineParams params;
    params.points = std::move(points);
    ASSERT_NE(f.build(params), nullptr);
    const auto check = [&](const std::string& step) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + step);
      const SurfaceHandle expected = renderToImage(visiting, f.platform.stage, 0, 640, 960);
      const SurfaceHandle actual = renderToImage(skipping, f.platform.stage, 0, 640, 960);
      ASSERT_TRUE(testing::samePixels(expected.get(), actual.get()));
    };
    check("built");
    for (int step = 0; step < 6; ++step) {
      step % 3 == 2 ? f.graph.zoomOut() : f.graph.zoomIn();
      check("zoom " + std::to_string(step));
      f.drag({500, 400}, {500 - 700 * unit(random), 400 + 200 * unit(random) - 100});
      check("drag " + std::to_string(step));
    }
  }
}

// Every leaf listens, records itself and hands the touch on or takes it as the seed says;
// the group listens too.
TEST(HiddenBlocks, OfferTouchesToTheSameListenersInTheSameOrder) {
  FixedMeasurer measurer;
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const auto s = leafStageOf(seed, measurer);
    std::vector<std::string> heard;
    std::mt19937 random(seed);
    const auto listen = [&](DisplayObject& object, std::string name) {
      const bool takes = random() % 4 == 0;
      object.setTouchListener([&heard, name, takes](const TouchEvent& e) {
        heard.push_back(name + " " + std::string(touchPhaseName(e.phase)) + " " +
                        std::to_string(e.x) + "," + std::to_string(e.y));
        return takes;
      });
    };
    for (std::size_t i = 0; i < s->leaves->size(); ++i) {
      if (i % 7 != 3) listen(s->leaves->at(i), std::to_string(i));
    }
    listen(*s->leaves, "leaves");
    s->leaves->setX(3000);
    std::uniform_real_distribution<double> unit(0, 1);
    TouchInput input;
    int leafHits = 0;  // touches that reached a leaf, not only the group
    for (int touch = 0; touch < 300; ++touch) {
      const Point at{unit(random) * 3000 - 1500, unit(random) * (kHeight + 200) - 40};
      std::vector<std::string> byBlock, byChild;
      for (const bool skip : {true, false}) {
        heard.clear();
        input.skipUntouchedBlocks = skip;
        input.dispatch(s->stage, TouchPhase::Began, at);
        input.dispatch(s->stage, TouchPhase::Ended, at);
        (skip ? byBlock : byChild) = heard;
      }
      ASSERT_EQ(byBlock, byChild) << "at " << at.x << "," << at.y;
      if (!byChild.empty() && byChild.front().rfind("leaves ", 0) != 0) ++leafHits;
    }
    EXPECT_GT(leafHits, 20) << "too few touches land on a leaf to tell anything";
  }
}

}  // namespace
}  // namespace chartview
