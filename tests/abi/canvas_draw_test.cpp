// chartview_view_draw as a host with a canvas of its own uses it: replayed into Cairo with the
// plain Cairo calls the header names, a frame is the frame chartview_view_render gives (text
// aside); a million bars reach the canvas as a few calls per pixel column; drawing changes
// nothing in the view, and a canvas cannot call into it.

#include <cairo.h>
#include <chartview/chartview.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "abi/host_fixture.h"
#include "bench/sleep_event.h"
#include "support/test_files.h"

namespace {

using namespace abi_test;

struct TextBox {
  double xMin, yMin, xMax, yMax;
};

// The host: every call replayed into an image surface with the plain Cairo calls. Texts are
// not drawn (the host's font is not the view's); where each lies is kept, with room for any
// font, so that the comparison can leave it out.
struct CairoReplay {
  cairo_surface_t* surface;
  cairo_t* cr;
  std::vector<TextBox> texts;
  int depth = 0, layersOpen = 0, layersSeen = 0;

  CairoReplay(int width, int height)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
        cr(cairo_create(surface)) {}
  ~CairoReplay() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  CairoReplay(const CairoReplay&) = delete;
  CairoReplay& operator=(const CairoReplay&) = delete;

  static CairoReplay& of(void* user) { return *static_cast<CairoReplay*>(user); }
  static void source(cairo_t* cr, const float c[4]) {
    cairo_set_source_rgba(cr, c[0], c[1], c[2], c[3]);
  }

  static void save(void* u) {
    cairo_save(of(u).cr);
    ++of(u).depth;
  }
  static void restore(void* u) {
    cairo_restore(of(u).cr);
    --of(u).depth;
  }
  static void clipRect(void* u, double x, double y, double w, double h) {
    cairo_rectangle(of(u).cr, x, y, w, h);
    cairo_clip(of(u).cr);
  }
  static void fillRect(void* u, double x, double y, double w, double h, const float rgba[4]) {
    cairo_t* cr = of(u).cr;
    cairo_rectangle(cr, x, y, w, h);
    source(cr, rgba);
    cairo_fill(cr);
  }
  static void fillRectGradient(void* u, double x, double y, double w, double h, const float top[4],
                               const float bottom[4]) {
    cairo_t* cr = of(u).cr;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(pattern, 0, top[0], top[1], top[2], top[3]);
    cairo_pattern_add_color_stop_rgba(pattern, 1, bottom[0], bottom[1], bottom[2], bottom[3]);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
  }
  static void strokeLine(void* u, double x1, double y1, double x2, double y2, double width,
                         const float rgba[4]) {
    cairo_t* cr = of(u).cr;
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    source(cr, rgba);
    cairo_stroke(cr);
  }
  static void strokePolyline(void* u, const double* xy, size_t points, double width,
                             const float rgba[4]) {
    cairo_t* cr = of(u).cr;
    for (size_t i = 0; i < points; ++i) {
      if (i == 0) {
        cairo_move_to(cr, xy[0], xy[1]);
      } else {
        cairo_line_to(cr, xy[2 * i], xy[2 * i + 1]);
      }
    }
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    source(cr, rgba);
    cairo_stroke(cr);
  }
  static void drawText(void* u, const char*, size_t length, double x, double y, double ax,
                       double ay, double size, int, const float[4]) {
    const double width = size * static_cast<double>(length), height = size * 1.5;
    const double left = x - ax * width, top = y - ay * height;
    of(u).texts.push_back({left - size, top - size, left + width + size, top + height + size});
  }
  static void drawImage(void* u, const unsigned char* rgba, int w, int h, size_t stride, double x,
                        double y, double width, double height) {
    cairo_t* cr = of(u).cr;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int imageStride = cairo_image_surface_get_stride(image);
    for (int row = 0; row < h; ++row) {
      for (int column = 0; column < w; ++column) {
        const unsigned char* p = rgba + row * stride + column * 4;
        const std::uint32_t word =
            std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        std::memcpy(data + row * imageStride + column * 4, &word, 4);
      }
    }
    cairo_surface_mark_dirty(image);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, width / w, height / h);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);
  }
  static void beginLayer(void* u, int, chartview_unsigned_long_long) {
    ++of(u).layersOpen;
    ++of(u).layersSeen;
  }
  static void endLayer(void* u, int) { --of(u).layersOpen; }

  static chartview_canvas canvas() {
    chartview_canvas c{};
    c.save = save;
    c.restore = restore;
    c.clip_rect = clipRect;
    c.fill_rect = fillRect;
    c.fill_rect_gradient = fillRectGradient;
    c.stroke_line = strokeLine;
    c.stroke_polyline = strokePolyline;
    c.draw_text = drawText;
    c.draw_image = drawImage;
    c.begin_layer = beginLayer;
    c.end_layer = endLayer;
    return c;
  }
};

struct Difference {
  int largest = 0;     // the largest difference of a component, outside the texts
  long differing = 0;  // pixels outside the texts that differ at all
};

// The view's own render against the replay of its drawing calls, at the view's content size.
Difference drawnAgainstRendered(chartview_view* view, int width, int height) {
  CairoReplay replay(width, height);
  const chartview_canvas canvas = CairoReplay::canvas();
  EXPECT_EQ(chartview_view_draw(view, width, height, &canvas, &replay), CHARTVIEW_OK);
  EXPECT_EQ(replay.depth, 0) << "every save has its restore";
  EXPECT_EQ(replay.layersOpen, 0);
  EXPECT_EQ(replay.layersSeen, 2);
  cairo_surface_flush(replay.surface);

  std::vector<std::uint32_t> rendered(static_cast<std::size_t>(width) * height);
  EXPECT_EQ(chartview_view_render(view, rendered.data(), width, height,
                                  static_cast<std::size_t>(width) * 4, CHARTVIEW_PIXEL_BGRA8888),
            CHARTVIEW_OK);
  const unsigned char* replayed = cairo_image_surface_get_data(replay.surface);
  const int stride = cairo_image_surface_get_stride(replay.surface);
  // The pixels each text's box touches: x + 1 >= xMin and x <= xMax, likewise for y.
  std::vector<char> inText(static_cast<std::size_t>(width) * height, 0);
  for (const TextBox& b : replay.texts) {
    const int x0 = std::max(0, static_cast<int>(std::ceil(b.xMin - 1)));
    const int x1 = std::min(width - 1, static_cast<int>(std::floor(b.xMax)));
    const int y0 = std::max(0, static_cast<int>(std::ceil(b.yMin - 1)));
    const int y1 = std::min(height - 1, static_cast<int>(std::floor(b.yMax)));
    for (int y = y0; y <= y1; ++y) {
      std::fill_n(inText.begin() + static_cast<std::ptrdiff_t>(y) * width + x0,
                  std::max(0, x1 - x0 + 1), 1);
    }
  }
  Difference d;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (inText[static_cast<std::size_t>(y) * width + x]) continue;
      const auto* a = reinterpret_cast<const unsigned char*>(&rendered[y * width + x]);
      const unsigned char* b = replayed + y * stride + x * 4;
      int most = 0;
      for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(a[c] - b[c]));
      d.largest = std::max(d.largest, most);
      if (most > 0) ++d.differing;
    }
  }
  return d;
}

View sampleView(Host& host, const std::string& record) {
  chartview_view* raw = nullptr;
  EXPECT_EQ(chartview_view_create(1080, 1920, CHARTVIEW_ENVIRONMENT_DEVICE, 160, 1710000000, &raw),
            CHARTVIEW_OK);
  View view(raw);
  EXPECT_EQ(chartview_view_set_log_callback(raw, &Host::line, &host), CHARTVIEW_OK);
  EXPECT_EQ(chartview_view_set_time_zone(raw, "UTC"), CHARTVIEW_OK);
  EXPECT_EQ(chartview_view_start(raw), CHARTVIEW_OK);
  const std::string fields = R"({"otherKey":)" + record + "}";
  EXPECT_EQ(chartview_view_send_event(raw, "barChartSetData", fields.c_str()), CHARTVIEW_OK);
  return view;
}

TEST(CanvasDraw, TheSamplesReplayedIntoCairoAreTheirRenderOutsideTheTexts) {
  for (const char* name : {"usual-week", "sleep-night", "percent-zones"}) {
    SCOPED_TRACE(name);
    Host host;
    const std::string record = chartview::testing::readFile(std::string(CHARTVIEW_SOURCE_DIR) +
                                                            "/examples/data/" + name + ".json");
    const View view = sampleView(host, record);
    ASSERT_EQ(chartview_view_advance(view.get(), 400), CHARTVIEW_OK);
    // As the week's session: a finger on Saturday, so that the pointer line is drawn too.
    ASSERT_EQ(chartview_view_touch(view.get(), CHARTVIEW_TOUCH_BEGAN, 815, 1400), CHARTVIEW_OK);
    ASSERT_EQ(chartview_view_advance(view.get(), 50), CHARTVIEW_OK);
    ASSERT_EQ(chartview_view_touch(view.get(), CHARTVIEW_TOUCH_MOVED, 820, 1380), CHARTVIEW_OK);
    const Difference d = drawnAgainstRendered(view.get(), 1080, 1920);
    EXPECT_LE(d.largest, 2) << d.differing << " pixels differ";
  }
}

TEST(CanvasDraw, TheSelfTestSessionsFramesReplayedIntoCairoAreTheirRender) {
  Host host;
  chartview_view* raw = nullptr;
  ASSERT_EQ(
      chartview_view_create(1080, 1920, CHARTVIEW_ENVIRONMENT_SIMULATOR, 160, 1710000000, &raw),
      CHARTVIEW_OK);
  const View view(raw);
  ASSERT_EQ(chartview_view_start(raw), CHARTVIEW_OK);
  double now = 0;
  // The demo's frames: the loading circle, then the charts the self-test feed sends; and a
  // letterboxed buffer of another shape.
  for (const double at : {100.0, 300.0, 5300.0, 8300.0}) {
    SCOPED_TRACE(at);
    ASSERT_EQ(chartview_view_advance(raw, at - now), CHARTVIEW_OK);
    now = at;
    const Difference d = drawnAgainstRendered(raw, 1080, 1920);
    EXPECT_LE(d.largest, 2) << d.differing << " pixels differ";
    const Difference scaled = drawnAgainstRendered(raw, 700, 900);
    EXPECT_LE(scaled.largest, 2) << scaled.differing << " pixels differ";
  }
}

// Counts the calls, and checks each rectangle's colour is finite and within 0..1.
struct CountingCanvas {
  long calls = 0, images = 0, strokes = 0;
  bool finite = true;

  static CountingCanvas& of(void* u) { return *static_cast<CountingCanvas*>(u); }
  static void check(void* u, const float c[4]) {
    for (int i = 0; i < 4; ++i) {
      if (!(c[i] >= 0 && c[i] <= 1)) of(u).finite = false;
    }
  }
  static chartview_canvas canvas() {
    chartview_canvas c{};
    c.save = [](void* u) { ++of(u).calls; };
    c.restore = [](void* u) { ++of(u).calls; };
    c.clip_rect = [](void* u, double, double, double, double) { ++of(u).calls; };
    c.fill_rect = [](void* u, double x, double y, double w, double h, const float rgba[4]) {
      ++of(u).calls;
      if (!std::isfinite(x + y + w + h)) of(u).finite = false;
      check(u, rgba);
    };
    c.fill_rect_gradient = [](void* u, double, double, double, double, const float top[4],
                              const float bottom[4]) {
      ++of(u).calls;
      check(u, top);
      check(u, bottom);
    };
    c.stroke_line = [](void* u, double, double, double, double, double, const float rgba[4]) {
      ++of(u).calls;
      ++of(u).strokes;
      check(u, rgba);
    };
    c.stroke_polyline = [](void* u, const double*, size_t, double, const float rgba[4]) {
      ++of(u).calls;
      ++of(u).strokes;
      check(u, rgba);
    };
    c.draw_text = [](void* u, const char*, size_t, double, double, double, double, double, int,
                     const float rgba[4]) {
      ++of(u).calls;
      check(u, rgba);
    };
    c.draw_image = [](void* u, const unsigned char*, int, int, size_t, double, double, double,
                      double) {
      ++of(u).calls;
      ++of(u).images;
    };
    return c;
  }
};

TEST(CanvasDraw, AMillionBarsReachTheCanvasAsAFewCallsAPixelColumn) {
  Host host;
  const View view = startedView(host, 1080, 1920);
  ASSERT_EQ(chartview_view_send_event(view.get(), "barChartSetData",
                                      chartview::sleepStagesEvent(1000000).c_str()),
            CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_advance(view.get(), 300), CHARTVIEW_OK);
  CountingCanvas counted;
  const chartview_canvas canvas = CountingCanvas::canvas();
  ASSERT_EQ(chartview_view_draw(view.get(), 1080, 1920, &canvas, &counted), CHARTVIEW_OK);
  EXPECT_TRUE(counted.finite);
  EXPECT_GE(counted.images, 1) << "the merged columns come as an image";
  EXPECT_LE(counted.calls, 16 * 1080);
}

TEST(CanvasDraw, AMillionUsualOrPercentBarsReachTheCanvasAsAFewCallsAPixelColumn) {
  for (const char* type : {"usual", "percent"}) {
    Host host;
    const View view = startedView(host, 1080, 1920);
    ASSERT_EQ(chartview_view_send_event(view.get(), "barChartSetData",
                                        chartview::numberedBarsEvent(type, 1000000).c_str()),
              CHARTVIEW_OK);
    ASSERT_EQ(chartview_view_advance(view.get(), 300), CHARTVIEW_OK);
    SCOPED_TRACE(type);
    CountingCanvas counted;
    const chartview_canvas canvas = CountingCanvas::canvas();
    ASSERT_EQ(chartview_view_draw(view.get(), 1080, 1920, &canvas, &counted), CHARTVIEW_OK);
    EXPECT_TRUE(counted.finite);
    EXPECT_LE(counted.calls, 16 * 1080) << counted.strokes << " strokes";
    const Difference d = drawnAgainstRendered(view.get(), 1080, 1920);
    EXPECT_LE(d.largest, 2) << d.differing << " pixels differ";
  }
}

TEST(CanvasDraw, DrawingChangesNothingAndCountsAsARender) {
  Host host;
  const View view = startedView(host);
  ASSERT_EQ(chartview_view_send_event(
                view.get(), "barChartSetData",
                R"({"otherKey":{"bars":[{"xLabel":"a","y":3},{"xLabel":"b","y":8}]}})"),
            CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_advance(view.get(), 300), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_select_bar(view.get(), 1), CHARTVIEW_OK);
  std::vector<std::uint32_t> before(300 * 200), after(300 * 200);
  ASSERT_EQ(chartview_view_render(view.get(), before.data(), 300, 200, 1200, 1), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_select_bar(view.get(), 0), CHARTVIEW_OK);
  int needs = 0;
  ASSERT_EQ(chartview_view_needs_render(view.get(), &needs), CHARTVIEW_OK);
  ASSERT_EQ(needs, 1);

  CountingCanvas counted;
  const chartview_canvas canvas = CountingCanvas::canvas();
  ASSERT_EQ(chartview_view_draw(view.get(), 300, 200, &canvas, &counted), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_needs_render(view.get(), &needs), CHARTVIEW_OK);
  EXPECT_EQ(needs, 0) << "a draw counts as the host's render";
  chartview_long_long selected = -1;
  ASSERT_EQ(chartview_view_selected_bar(view.get(), &selected), CHARTVIEW_OK);
  EXPECT_EQ(selected, 0);
  ASSERT_EQ(chartview_view_select_bar(view.get(), 1), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_render(view.get(), after.data(), 300, 200, 1200, 1), CHARTVIEW_OK);
  EXPECT_EQ(before, after);
}

TEST(CanvasDraw, ACanvasCannotCallIntoTheViewItDraws) {
  Host host;
  const View view = startedView(host);
  struct Inside {
    chartview_view* view;
    std::vector<chartview_result> results;
  } inside{view.get(), {}};
  chartview_canvas canvas{};
  canvas.fill_rect = [](void* u, double, double, double, double, const float*) {
    auto& in = *static_cast<Inside*>(u);
    in.results.push_back(chartview_view_send_event(in.view, "barChartSetData", "{}"));
    in.results.push_back(chartview_view_touch(in.view, CHARTVIEW_TOUCH_BEGAN, 1, 1));
    in.results.push_back(chartview_view_call(in.view, "zoomIn", nullptr));
    in.results.push_back(chartview_view_advance(in.view, 1));
  };
  ASSERT_EQ(chartview_view_draw(view.get(), 300, 200, &canvas, &inside), CHARTVIEW_OK);
  ASSERT_FALSE(inside.results.empty()) << "the start-up screen's background is a fill";
  for (const chartview_result r : inside.results) EXPECT_EQ(r, CHARTVIEW_ERROR_INVALID_STATE);
  EXPECT_TRUE(std::none_of(host.log.begin(), host.log.end(), [](const std::string& l) {
    return l.rfind("LISTENER", 0) == 0;
  })) << "nothing sent from the canvas arrived";
}

TEST(CanvasDraw, ArgumentsOutsideTheContractGiveErrorCodes) {
  Host host;
  const View view = startedView(host);
  const chartview_canvas canvas{};
  EXPECT_EQ(chartview_view_draw(nullptr, 10, 10, &canvas, nullptr), CHARTVIEW_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(chartview_view_draw(view.get(), 10, 10, nullptr, nullptr),
            CHARTVIEW_ERROR_NULL_ARGUMENT);
  for (const auto& [w, h] : {std::pair{0, 10}, {10, 0}, {32768, 10}, {10, -1}}) {
    EXPECT_EQ(chartview_view_draw(view.get(), w, h, &canvas, nullptr),
              CHARTVIEW_ERROR_INVALID_ARGUMENT);
  }
  // A canvas of no callbacks at all draws nothing, and that is no error.
  EXPECT_EQ(chartview_view_draw(view.get(), 10, 10, &canvas, nullptr), CHARTVIEW_OK);
}

}  // namespace
