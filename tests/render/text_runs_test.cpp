// Neighbouring texts drawn alike go to Cairo together. Where they do not overlap, the
// picture must be the one that drawing them one at a time gives, and anything that breaks
// a run must keep the drawing order it always had. Texts packed closer than a device pixel
// to one drawn alike just before are left out; all others are drawn.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fonts/font_set.h"
#include "platform/display.h"
#include "render/cairo/cairo_handles.h"
#include "render/cairo/renderer.h"
#include "tests/support/pixels.h"

namespace chartview {
namespace {

using testing::pixelAt;
using testing::samePixels;

constexpr int kWidth = 360, kHeight = 240;
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr Color kRed{1, 0, 0, 1};

struct Label {
  std::string text;
  FontKind font = FontKind::Regular;
  double size = 14;
  Color fill = kBlack;
  float alpha = 1;
  double x = 0, y = 0;
};

std::unique_ptr<Text> makeText(const FontSet& fonts, const Label& l) {
  auto text = std::make_unique<Text>(fonts, l.text, l.font, l.size);
  text->setFill(l.fill);
  text->setAlpha(l.alpha);
  text->setAnchorX(0);
  text->setAnchorY(0);
  text->setX(l.x);
  text->setY(l.y);
  return text;
}

class TextRunsTest : public ::testing::Test {
 protected:
  // The whole stage drawn as one frame, under a scale of the content.
  SurfaceHandle together(const Group& stage, double scale) const {
    return picture(scale, [&](cairo_t* cr) { renderer.draw(cr, stage, 0); });
  }
  // Each top-level child drawn as a frame of its own, one over the other: no two texts
  // share a glyph call or anything Cairo kept from the one before.
  SurfaceHandle oneByOne(const Group& stage, double scale) const {
    return picture(scale, [&](cairo_t* cr) {
      for (std::size_t i = 0; i < stage.size(); ++i) renderer.drawRange(cr, stage, i, i + 1, 0);
    });
  }

  FontSet fonts;
  CairoRenderer renderer{fonts};

 private:
  static SurfaceHandle picture(double scale, const std::function<void(cairo_t*)>& draw) {
    const auto side = [&](int size) { return static_cast<int>(std::ceil(size * scale)); };
    SurfaceHandle image(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side(kWidth), side(kHeight)));
    const ContextHandle cr(cairo_create(image.get()));
    cairo_scale(cr.get(), scale, scale);
    draw(cr.get());
    EXPECT_EQ(cairo_status(cr.get()), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(image.get());
    return image;
  }
};

bool inkWithin(cairo_surface_t* image, const Box& box, double scale) {
  const int width = testing::widthOf(image), height = testing::heightOf(image);
  for (int y = std::max(0, static_cast<int>(box.yMin * scale));
       y < std::min(height, static_cast<int>(std::ceil(box.yMax * scale))); ++y) {
    for (int x = std::max(0, static_cast<int>(box.xMin * scale));
         x < std::min(width, static_cast<int>(std::ceil(box.xMax * scale))); ++x) {
      if (pixelAt(image, x, y).a > 0) return true;
    }
  }
  return false;
}

TEST_F(TextRunsTest, TextsApartLookAsWhenDrawnOneByOne) {
  // Labels on a grid, far enough apart that no two inks touch. Some sit in a clipping
  // container that cuts one of them, some in a faded group (Cairo draws those on a surface
  // of their own), the rest on the stage; some cannot be drawn and must give nothing.
  struct Case {
    const char* name;
    bool alternate;  // bold black and regular grey by turns, as a sleep chart's clock labels
    double scale;
  };
  const std::vector<std::string> words = {"10:24pm",
                                          "Hg",
                                          "caf\xc3\xa9 \xc2\xb5",
                                          "\xe2\x82\xac 12",
                                          "bad \xff byte",
                                          "\xe2\x86\x92",
                                          "0",
                                          "AV",
                                          "wide words",
                                          "12am",
                                          "x"};
  for (const Case c :
       {Case{"one style", false, 1}, Case{"one style, scaled", false, 2.5},
        Case{"two styles in turn", true, 1}, Case{"two styles in turn, scaled", true, 1.75}}) {
    SCOPED_TRACE(c.name);
    std::vector<Label> labels;
    for (std::size_t i = 0; i < words.size(); ++i) {
      Label l{words[i]};
      const bool odd = c.alternate && i % 2 == 1;
      l.font = odd ? FontKind::Regular : FontKind::Bold;
      l.fill = odd ? kGrey : kBlack;
      l.x = 10 + static_cast<double>(i % 3) * 115;
      l.y = 8 + static_cast<double>(i / 3) * 26;
      labels.push_back(l);
    }
    // Build the tree twice: every label beside the others, or each with parents of its own.
    const auto build = [&](bool apart) {
      auto stage = std::make_unique<Group>();
      Group* shared[3] = {};
      const auto parent = [&](int which) -> Group& {
        if (shared[which] && !apart) return *shared[which];
        Group* made = nullptr;
        if (which == 0) {
          auto& clip = stage->insert(std::make_unique<Container>(300, 45.5));
          clip.setAnchorX(0);
          clip.setAnchorY(0);
          clip.setX(0);
          clip.setY(0);
          made = &clip;
        } else if (which == 1) {
          auto& faded = stage->insert(std::make_unique<Group>());
          faded.setAlpha(0.6f);
          made = &faded;
        } else {
          made = stage.get();
        }
        return *(shared[which] = made);
      };
      for (std::size_t i = 0; i < labels.size(); ++i) {
        const int which = i < 4 ? 0 : i < 7 ? 1 : 2;
        Group& into = parent(which);
        auto text = makeText(fonts, labels[i]);
        // The container places its children around its centre.
        if (which == 0) {
          text->setX(text->x - 150);
          text->setY(text->y - 45.5 / 2);
        }
        into.insert(std::move(text));
        // Neither of these may draw anything, nor break what the others draw.
        if (i == 5)
          into.insert(makeText(
              fonts, Label{"far", labels[i].font, labels[i].size, labels[i].fill, 1, 5000, 5000}));
        if (i == 8) {
          Label broken = labels[i];
          broken.x = std::nan("");
          into.insert(makeText(fonts, broken));
        }
      }
      return stage;
    };
    const auto runs = build(false), apart = build(true);
    ASSERT_LT(runs->size(), apart->size());

    const SurfaceHandle expected = oneByOne(*apart, c.scale);
    for (const Label& l : labels) {
      const Text probe(fonts, l.text, l.font, l.size);
      const Box box{l.x, l.y, l.x + probe.width(), l.y + probe.height()};
      EXPECT_TRUE(inkWithin(expected.get(), box, c.scale)) << "no ink for " << l.text;
    }
    EXPECT_TRUE(samePixels(together(*runs, c.scale).get(), expected.get()));
  }
}

TEST_F(TextRunsTest, ASiblingDrawnDifferentlyKeepsItsPlaceBetweenTexts) {
  // Three objects over one another: two texts alike with something between them that
  // differs in one thing. Drawn in order, each shows in its own style and the last text is
  // on top; a run that took the middle text in would draw it in the style of the first.
  const Label base{"WMW", FontKind::Bold, 40, kBlack, 1, 20, 20};
  struct Case {
    const char* name;
    std::function<std::unique_ptr<DisplayObject>()> middle;
    // What a wrong run would show: the middle object on top, or in the first text's style.
    bool onTopWhenWrong;
  };
  const auto text = [&](const std::function<void(Label&)>& change) {
    return [this, base, change] {
      Label l = base;
      l.x += 7;
      change(l);
      return std::unique_ptr<DisplayObject>(makeText(fonts, l));
    };
  };
  const std::vector<Case> cases = {
      {"rect",
       [] {
         auto r = std::make_unique<Rect>(60, 30);
         r->setFill(Paint::solid(kRed));
         r->setX(60);
         r->setY(40);
         return std::unique_ptr<DisplayObject>(std::move(r));
       },
       true},
      {"colour", text([](Label& l) { l.fill = kRed; }), true},
      {"font", text([](Label& l) { l.font = FontKind::Regular; }), false},
      {"size", text([](Label& l) { l.size = 44; }), false},
      {"alpha", text([](Label& l) { l.alpha = 0.5f; }), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Label last = base;
    last.x += 3;
    last.y += 4;
    Group stage;
    stage.insert(makeText(fonts, base));
    stage.insert(c.middle());
    stage.insert(makeText(fonts, last));

    // The fixture tells the right picture from the wrong one.
    Group wrong;
    wrong.insert(makeText(fonts, base));
    if (c.onTopWhenWrong) {
      wrong.insert(makeText(fonts, last));
      wrong.insert(c.middle());
    } else {
      wrong.insert(text([](Label&) {})());
      wrong.insert(makeText(fonts, last));
    }
    const SurfaceHandle expected = oneByOne(stage, 1);
    ASSERT_FALSE(samePixels(expected.get(), oneByOne(wrong, 1).get()));

    EXPECT_TRUE(samePixels(together(stage, 1).get(), expected.get()));
  }
}

TEST_F(TextRunsTest, OnlyTextsPackedWithinADevicePixelOfOneAlikeAreLeftOut) {
  // Sibling texts given by their x (all at the same y), drawn at a scale; `shown` are the
  // ones the picture must have. Overlapping texts alike share a glyph call, whose picture
  // differs a little from one call each, so the expected picture is drawn the same way.
  struct Case {
    const char* name;
    double scale;
    std::vector<Label> texts;
    std::vector<std::size_t> shown;
  };
  const auto at = [](double x, Color fill = kBlack) {
    return Label{"10:24pm", FontKind::Bold, 14, fill, 1, x, 20};
  };
  const std::vector<Case> cases = {
      {"half a pixel on", 1, {at(20), at(20.5)}, {0}},
      {"a pixel on", 1, {at(20), at(21)}, {0, 1}},
      {"half a pixel on, in another colour", 1, {at(20), at(20.5, kGrey)}, {0, 1}},
      {"half a unit on, two pixels to the unit", 2, {at(20), at(20.5)}, {0, 1}},
      {"from the last one drawn", 1, {at(20), at(20.4), at(20.8), at(21.1)}, {0, 3}},
      {"looks taking turns", 1, {at(20), at(20.3, kGrey), at(20.6), at(20.9, kGrey)}, {0, 1}},
  };
  const auto group = [&](const std::vector<Label>& labels) {
    auto g = std::make_unique<Group>();
    for (const Label& l : labels) g->insert(makeText(fonts, l));
    return g;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Label> shown;
    for (const std::size_t i : c.shown) shown.push_back(c.texts[i]);
    const SurfaceHandle picture = together(*group(c.texts), c.scale);
    EXPECT_TRUE(samePixels(picture.get(), together(*group(shown), c.scale).get()));
    // The fixture tells the pictures apart: each text shown counts, and so would the others.
    for (std::size_t left = 0; left < shown.size(); ++left) {
      std::vector<Label> fewer = shown;
      fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(left));
      EXPECT_FALSE(samePixels(picture.get(), together(*group(fewer), c.scale).get()));
    }
    if (shown.size() < c.texts.size()) {
      EXPECT_FALSE(samePixels(picture.get(), oneByOne(*group(c.texts), c.scale).get()));
    }
  }

  // Anything between two texts starts them afresh, a group's texts included: the picture
  // has all three texts.
  const Label first = at(20), second = at(20.5);
  Group stage;
  stage.insert(makeText(fonts, first));
  stage.insert(std::make_unique<Group>()).insert(makeText(fonts, second));
  stage.insert(makeText(fonts, second));
  EXPECT_TRUE(samePixels(together(stage, 1).get(), oneByOne(stage, 1).get()));
}

}  // namespace
}  // namespace chartview
