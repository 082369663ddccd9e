// The pixels a host gets in RGBA byte order are those it gets in BGRA with red and blue
// exchanged, frame after frame: while the chart layer is kept, when it changes, with the
// pointer line drawn over it, at sizes and strides that differ from take to take.

#include <chartview/chartview.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "abi/host_fixture.h"

namespace {

using namespace abi_test;

constexpr const char* kChart =
    R"({"otherKey":{"chartType":"usual","bars":[{"xLabel":1,"y":3},)"
    R"({"xLabel":"two","y":8,"tag":"x"},{"xLabel":3,"y":5,"color1":[0,100,255]}]}})";
constexpr const char* kOtherChart =
    R"({"otherKey":{"chartType":"usual","bars":[{"xLabel":"a","y":1,"color1":[250,20,60]},)"
    R"({"xLabel":"b","y":9},{"xLabel":"c","y":4},{"xLabel":"d","y":6}]}})";
constexpr unsigned char kGap = 0xEE;  // what the host left after each row

struct Buffer {
  int width, height;
  std::size_t stride;
  std::vector<std::uint32_t> words;  // 4-byte aligned
  Buffer(int w, int h, int padPixels)
      : width(w),
        height(h),
        stride(std::size_t(w + padPixels) * 4),
        words(stride / 4 * std::size_t(h)) {
    std::memset(words.data(), kGap, words.size() * 4);
  }
  const unsigned char* row(int y) const {
    return reinterpret_cast<const unsigned char*>(words.data()) + std::size_t(y) * stride;
  }
};

Buffer take(chartview_view* view, int width, int height, int padPixels, int format) {
  Buffer buffer(width, height, padPixels);
  EXPECT_EQ(chartview_view_render(view, buffer.words.data(), width, height, buffer.stride, format),
            CHARTVIEW_OK);
  return buffer;
}

// The first difference from `bgra` read as `format`, with the gaps after the rows kept.
std::string firstDifference(const Buffer& bgra, const Buffer& got, int format) {
  for (int y = 0; y < got.height; ++y) {
    const unsigned char* want = bgra.row(y);
    const unsigned char* have = got.row(y);
    for (int x = 0; x < got.width; ++x) {
      const unsigned char* w = want + x * 4;
      const unsigned char expected[4] = {format == CHARTVIEW_PIXEL_RGBA8888 ? w[2] : w[0], w[1],
                                         format == CHARTVIEW_PIXEL_RGBA8888 ? w[0] : w[2], w[3]};
      if (std::memcmp(have + x * 4, expected, 4) != 0) {
        return "pixel " + std::to_string(x) + "," + std::to_string(y);
      }
    }
    for (std::size_t gap = std::size_t(got.width) * 4; gap < got.stride; ++gap) {
      if (have[gap] != kGap)
        return "gap byte " + std::to_string(gap) + " of row " + std::to_string(y);
    }
  }
  return "";
}

TEST(PixelHandoff, RgbaIsBgraWithRedAndBlueExchangedOverASession) {
  struct Step {
    const char* what;
    std::function<void(chartview_view*)> act;
    int width, height, padPixels;
    int format;               // the second view's; the first always takes BGRA
    bool newPicture = false;  // at the last step's size: held to differ, or the step tests nothing
  };
  const auto nothing = [](chartview_view*) {};
  const Step steps[] = {
      {"first frame", nothing, 300, 200, 0, CHARTVIEW_PIXEL_RGBA8888},
      {"the same frame again, the layer kept", nothing, 300, 200, 0, CHARTVIEW_PIXEL_RGBA8888},
      {"a stride wider than the row", nothing, 300, 200, 5, CHARTVIEW_PIXEL_RGBA8888},
      {"finger down: the pointer line over the kept layer",
       [](chartview_view* v) {
         ASSERT_EQ(chartview_view_touch(v, CHARTVIEW_TOUCH_BEGAN, 150, 120), CHARTVIEW_OK);
         ASSERT_EQ(chartview_view_advance(v, 16), CHARTVIEW_OK);
       },
       300, 200, 0, CHARTVIEW_PIXEL_RGBA8888, true},
      {"the finger moved, in BGRA between",
       [](chartview_view* v) {
         ASSERT_EQ(chartview_view_touch(v, CHARTVIEW_TOUCH_MOVED, 60, 100), CHARTVIEW_OK);
         ASSERT_EQ(chartview_view_advance(v, 16), CHARTVIEW_OK);
       },
       300, 200, 0, CHARTVIEW_PIXEL_BGRA8888, true},
      {"the finger moved back, RGBA again",
       [](chartview_view* v) {
         ASSERT_EQ(chartview_view_touch(v, CHARTVIEW_TOUCH_MOVED, 250, 90), CHARTVIEW_OK);
         ASSERT_EQ(chartview_view_advance(v, 16), CHARTVIEW_OK);
       },
       300, 200, 0, CHARTVIEW_PIXEL_RGBA8888, true},
      {"an odd size, letterboxed, with the finger down", nothing, 301, 199, 3,
       CHARTVIEW_PIXEL_RGBA8888},
      {"one pixel wide", nothing, 1, 7, 1, CHARTVIEW_PIXEL_RGBA8888},
      {"finger up",
       [](chartview_view* v) {
         ASSERT_EQ(chartview_view_touch(v, CHARTVIEW_TOUCH_ENDED, 250, 90), CHARTVIEW_OK);
         ASSERT_EQ(chartview_view_advance(v, 16), CHARTVIEW_OK);
       },
       300, 200, 0, CHARTVIEW_PIXEL_RGBA8888},
      {"a new chart between takes",
       [](chartview_view* v) {
         ASSERT_EQ(chartview_view_send_event(v, "barChartSetData", kOtherChart), CHARTVIEW_OK);
         ASSERT_EQ(chartview_view_advance(v, 250), CHARTVIEW_OK);
       },
       300, 200, 2, CHARTVIEW_PIXEL_RGBA8888, true},
      {"and taken twice", nothing, 300, 200, 2, CHARTVIEW_PIXEL_RGBA8888},
  };

  Host bgraHost, otherHost;
  const View bgraView = startedView(bgraHost), otherView = startedView(otherHost);
  for (chartview_view* v : {bgraView.get(), otherView.get()}) {
    ASSERT_EQ(chartview_view_send_event(v, "barChartSetData", kChart), CHARTVIEW_OK);
    ASSERT_EQ(chartview_view_advance(v, 250), CHARTVIEW_OK);
  }
  std::vector<std::uint32_t> previous;
  for (const Step& step : steps) {
    step.act(bgraView.get());
    step.act(otherView.get());
    const Buffer bgra =
        take(bgraView.get(), step.width, step.height, step.padPixels, CHARTVIEW_PIXEL_BGRA8888);
    const Buffer got = take(otherView.get(), step.width, step.height, step.padPixels, step.format);
    EXPECT_EQ(firstDifference(bgra, got, step.format), "") << step.what;
    if (step.newPicture) {
      EXPECT_NE(bgra.words, previous) << step.what;
    }
    previous = bgra.words;
  }
}

}  // namespace
