// The C interface as a native host uses it: argument checks, independent views, re-entry, and
// pixels that match what the headless runner draws for the same session.

#include <cairo.h>
#include <chartview/chartview.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "abi/host_fixture.h"
#include "support/run_binary.h"

namespace {

using namespace abi_test;
namespace fs = std::filesystem;

// The text must open with a brace directly followed by the first member, because runnerSnapshot
// drops that brace and continues another object with the rest. The second bar has a text label and
// an extra "tag" so that the tests can see both come back in its event.
constexpr const char* kChart =
    R"({"otherKey":{"chartType":"usual","bars":[{"xLabel":1,"y":3},)"
    R"({"xLabel":"two","y":8,"tag":"x"},{"xLabel":3,"y":5,"color1":[0,100,255]}]}})";
// On content of 300 x 200 the second bar spans x 116.7 to 181.3 and rises from y 150 to 39.
constexpr double kOnSecondBarX = 150, kOnSecondBarY = 120;
constexpr const char* kArabicFace = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
// The exact text the host gets when the second bar of kChart is selected, by touch or by call. The
// comparison is of whole strings, so the order of the members counts too.
constexpr const char* kSecondBarEvent = R"({"data":{"xLabel":"two","y":8,"tag":"x"}})";

// A render target with no padding between rows: the stride is the width times 4. The words start
// as zero, so a pixel that no render has written reads as transparent black.
struct Pixels {
  int width, height;
  std::size_t stride;
  std::vector<std::uint32_t> words;  // 4-byte aligned storage
  Pixels(int w, int h)
      : width(w), height(h), stride(std::size_t(w) * 4), words(std::size_t(w) * h) {}
  unsigned char* data() { return reinterpret_cast<unsigned char*>(words.data()); }
  // Gives the four bytes of one pixel in the order of the format it was rendered in. Nothing is
  // checked, so x and y must lie inside the picture. At width 300, at(2, 1) is byte 1200 + 8 =
  // 1208.
  const unsigned char* at(int x, int y) const {
    return reinterpret_cast<const unsigned char*>(words.data()) + std::size_t(y) * stride +
           std::size_t(x) * 4;
  }
};

// Draws the view as it stands into a fresh buffer. The check is an EXPECT because an ASSERT can't
// be used in a function that returns a value; after a failed render the caller still gets the
// buffer.
Pixels render(chartview_view* view, int width, int height, int format) {
  Pixels pixels(width, height);
  EXPECT_EQ(chartview_view_render(view, pixels.data(), width, height, pixels.stride, format),
            CHARTVIEW_OK);
  return pixels;
}

// Runs a table of calls that must be refused against one started view, then uses the same view
// normally to show that the refusals left it as it was.
TEST(Capi, ArgumentsOutsideTheContractGiveErrorCodes) {
  // The host is declared before the view that reports to it, so it is destroyed after it. The
  // other tests keep the same order.
  Host received;
  const View owned = startedView(received);
  chartview_view* view = owned.get();
  chartview_view* none = nullptr;
  // An address that is not null and not a view, so the first refused create has to write null for
  // the check in `create` to pass. It is not dereferenced.
  chartview_view* out = reinterpret_cast<chartview_view*>(&received);
  // 64 words of zero: any write by a refused render shows, and the valid render at the end, 8 rows
  // of 32 bytes, fills the 256 bytes exactly.
  std::uint32_t buffer[64] = {};
  void* pixels = buffer;
  // One byte past a 4-byte boundary. The row that uses it asks for 2 x 2 pixels with a stride of
  // 8, which fits in the buffer, so the alignment is the one thing left to refuse.
  void* misaligned = reinterpret_cast<unsigned char*>(buffer) + 1;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Besides returning the code for the table to compare, this checks after each create that `out`
  // is null, so a refused create can't leave the caller a pointer to use or destroy.
  const auto create = [&](double w, double h, int env, double dpi, double epoch) {
    const chartview_result r = chartview_view_create(w, h, env, dpi, epoch, &out);
    EXPECT_EQ(out, nullptr) << "a failed create leaves no view";
    return r;
  };

  // The call is kept as a function, so it runs in the loop below and not while the table is built.
  // It captures the locals by reference, and they outlive the table.
  struct Case {
    const char* what;
    std::function<chartview_result()> call;
    chartview_result expected;
  };
  // Each row spoils one argument and keeps the rest plausible, so the code points at that
  // argument. A width of 3 needs 12 bytes, so a stride of 14 is long enough but not a multiple of
  // 4; a width of 40000 comes with its full stride of 160000, leaving the width as the fault.
  // "start again" and the font added after start are in order as arguments and fail for the state
  // of the view, which startedView has already started.
  const Case cases[] = {
      {"create without out", [&] { return chartview_view_create(10, 10, 0, 160, 0, nullptr); },
       CHARTVIEW_ERROR_NULL_ARGUMENT},
      {"create zero width", [&] { return create(0, 10, 0, 160, 0); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"create negative height", [&] { return create(10, -1, 0, 160, 0); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"create NaN width", [&] { return create(nan, 10, 0, 160, 0); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"create huge height", [&] { return create(10, 1e6, 0, 160, 0); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"create unknown environment", [&] { return create(10, 10, 2, 160, 0); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"create zero dpi", [&] { return create(10, 10, 0, 0, 0); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"create infinite epoch", [&] { return create(10, 10, 0, 160, inf); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"create half-unit width", [&] { return create(0.5, 10, 0, 160, 0); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"create height just below 1", [&] { return create(10, 0.999, 0, 160, 0); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"create negative dpi", [&] { return create(10, 10, 0, -160, 0); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"create epoch beyond 64-bit seconds", [&] { return create(10, 10, 0, 160, 9.3e18); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"create epoch beyond 1e15 s", [&] { return create(10, 10, 0, 160, -1.5e15); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"destroy null", [&] { return chartview_view_destroy(none); }, CHARTVIEW_ERROR_NULL_ARGUMENT},
      {"start null", [&] { return chartview_view_start(none); }, CHARTVIEW_ERROR_NULL_ARGUMENT},
      {"host callback null view",
       [&] { return chartview_view_set_host_event_callback(none, &Host::event, nullptr); },
       CHARTVIEW_ERROR_NULL_ARGUMENT},
      {"log callback null view",
       [&] { return chartview_view_set_log_callback(none, &Host::line, nullptr); },
       CHARTVIEW_ERROR_NULL_ARGUMENT},
      {"send null view", [&] { return chartview_view_send_event(none, "barChartSetData", "{}"); },
       CHARTVIEW_ERROR_NULL_ARGUMENT},
      {"send null name", [&] { return chartview_view_send_event(view, nullptr, "{}"); },
       CHARTVIEW_ERROR_NULL_ARGUMENT},
      {"send null JSON",
       [&] { return chartview_view_send_event(view, "barChartSetData", nullptr); },
       CHARTVIEW_ERROR_NULL_ARGUMENT},
      {"touch null view", [&] { return chartview_view_touch(none, CHARTVIEW_TOUCH_BEGAN, 1, 1); },
       CHARTVIEW_ERROR_NULL_ARGUMENT},
      {"touch phase -1", [&] { return chartview_view_touch(view, -1, 1, 1); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"touch phase 4", [&] { return chartview_view_touch(view, 4, 1, 1); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"touch NaN x", [&] { return chartview_view_touch(view, CHARTVIEW_TOUCH_MOVED, nan, 1); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"touch infinite y",
       [&] { return chartview_view_touch(view, CHARTVIEW_TOUCH_BEGAN, 1, -inf); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"advance null view", [&] { return chartview_view_advance(none, 1); },
       CHARTVIEW_ERROR_NULL_ARGUMENT},
      {"advance backwards", [&] { return chartview_view_advance(view, -1); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"advance NaN", [&] { return chartview_view_advance(view, nan); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"advance forever", [&] { return chartview_view_advance(view, inf); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"advance past 2^53 ms", [&] { return chartview_view_advance(view, 1e16); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"render null view", [&] { return chartview_view_render(none, pixels, 4, 4, 16, 0); },
       CHARTVIEW_ERROR_NULL_ARGUMENT},
      {"render null buffer", [&] { return chartview_view_render(view, nullptr, 4, 4, 16, 0); },
       CHARTVIEW_ERROR_NULL_ARGUMENT},
      {"render zero width", [&] { return chartview_view_render(view, pixels, 0, 4, 16, 0); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"render negative height", [&] { return chartview_view_render(view, pixels, 4, -4, 16, 0); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"render width beyond Cairo",
       [&] { return chartview_view_render(view, pixels, 40000, 1, 160000, 0); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"render short stride", [&] { return chartview_view_render(view, pixels, 4, 4, 15, 0); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"render odd stride", [&] { return chartview_view_render(view, pixels, 3, 4, 14, 0); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"render misaligned", [&] { return chartview_view_render(view, misaligned, 2, 2, 8, 0); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"render unknown format", [&] { return chartview_view_render(view, pixels, 4, 4, 16, 2); },
       CHARTVIEW_ERROR_INVALID_ARGUMENT},
      {"start again", [&] { return chartview_view_start(view); }, CHARTVIEW_ERROR_INVALID_STATE},
      {"fallback font null view",
       [&] { return chartview_view_add_fallback_font(none, CHARTVIEW_SOURCE_DIR "/README.md"); },
       CHARTVIEW_ERROR_NULL_ARGUMENT},
      {"fallback font null path", [&] { return chartview_view_add_fallback_font(view, nullptr); },
       CHARTVIEW_ERROR_NULL_ARGUMENT},
      {"fallback font after start",
       [&] { return chartview_view_add_fallback_font(view, kArabicFace); },
       CHARTVIEW_ERROR_INVALID_STATE},
  };
  // The rows run in order on the same view. EXPECT lets the loop go on after a mismatch, and the
  // name of the row tells which one failed.
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
  for (std::uint32_t word : buffer) ASSERT_EQ(word, 0u) << "a refused render wrote pixels";

  // Nothing above reached the app: it is still waiting, and takes a chart as usual.
  EXPECT_EQ(received.events, std::vector<std::string>{R"({"message":"chart-initialized"})"});
  // An event that reaches the app leaves a "LISTENER" line in the log, so its absence shows that
  // the refused sends stopped at the argument checks.
  EXPECT_FALSE(received.logged("LISTENER"));
  EXPECT_EQ(chartview_view_send_event(view, "barChartSetData", kChart), CHARTVIEW_OK);
  // Sending only queues the event; the chart is built when the clock moves on. The tests here
  // advance 250 ms after a send before they touch or draw the chart.
  EXPECT_EQ(chartview_view_advance(view, 250), CHARTVIEW_OK);
  EXPECT_TRUE(received.logged("first call to chart"));
  EXPECT_EQ(chartview_view_render(view, pixels, 8, 8, 32, CHARTVIEW_PIXEL_BGRA8888), CHARTVIEW_OK);
}

// The host's fallback face comes before any the desktop would find: two views that add two
// different Arabic faces draw the same labels differently, each as its own face does. A file
// that is no font is refused.
TEST(Capi, TheHostsFallbackFaceDrawsWhatTheSystemFontLacks) {
  // Four Arabic letters of two UTF-8 bytes each, written as escapes so that the source stays
  // ASCII.
  const std::string label = "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85";  // salaam
  std::string chart = R"({"otherKey":{"chartType":"usual","bars":[)";
  // Eight equal bars, with a comma before all but the first. Both views get the same text, so the
  // face is the only input that differs between the two pictures.
  for (int i = 0; i < 8; ++i)
    chart += std::string(i ? "," : "") + R"({"xLabel":")" + label + R"(","y":5})";
  chart += "]}}";
  std::vector<Pixels> pictures;
  for (const char* face : {kArabicFace, "/usr/share/fonts/truetype/kacst/KacstBook.ttf"}) {
    Host received;
    // The view is made by hand here because startedView would return it already started, and a
    // fallback font is refused after the start.
    chartview_view* created = nullptr;
    ASSERT_EQ(chartview_view_create(300, 200, CHARTVIEW_ENVIRONMENT_DEVICE, 160, 0, &created),
              CHARTVIEW_OK);
    const View view(created);
    // One file exists but is no font, the other doesn't exist. Both are tried before the real
    // face, which must still be accepted after these refusals.
    for (const char* notAFont : {CHARTVIEW_SOURCE_DIR "/README.md", "/nonexistent/face.ttf"}) {
      EXPECT_EQ(chartview_view_add_fallback_font(view.get(), notAFont),
                CHARTVIEW_ERROR_INVALID_ARGUMENT)
          << notAFont;
    }
    // This has to come before chartview_view_start, which closes the time for adding fonts.
    EXPECT_EQ(chartview_view_add_fallback_font(view.get(), face), CHARTVIEW_OK) << face;
    ASSERT_EQ(chartview_view_start(view.get()), CHARTVIEW_OK);
    EXPECT_EQ(chartview_view_send_event(view.get(), "barChartSetData", chart.c_str()),
              CHARTVIEW_OK);
    EXPECT_EQ(chartview_view_advance(view.get(), 250), CHARTVIEW_OK);
    pictures.push_back(render(view.get(), 300, 200, CHARTVIEW_PIXEL_RGBA8888));
  }
  // If the added face were ignored, both views would draw the labels with the same system font and
  // the pictures would be equal.
  EXPECT_NE(pictures[0].words, pictures[1].words);
}

// The clock is a double in milliseconds, and 2^53 is the last point up to which it can hold every
// whole number. The first step goes to 2^53 - 2, the second exactly to the limit.
TEST(Capi, TheClockStopsAtTwoToTheFiftyThirdMsAndRefusesToGoOn) {
  Host received;
  const View view = startedView(received);
  EXPECT_EQ(chartview_view_advance(view.get(), 9007199254740990.0), CHARTVIEW_OK);
  EXPECT_EQ(chartview_view_advance(view.get(), 2), CHARTVIEW_OK);  // exactly 2^53
  // 2^53 + 1 rounds back to 2^53: a step the clock would not take.
  EXPECT_EQ(chartview_view_advance(view.get(), 1), CHARTVIEW_ERROR_INVALID_ARGUMENT);
  // A step of zero asks for no movement, so it is still taken at the limit, and the refusal before
  // it has not made the view unusable.
  EXPECT_EQ(chartview_view_advance(view.get(), 0), CHARTVIEW_OK);
}

TEST(Capi, ResultTextsNameEveryCode) {
  const int codes[] = {CHARTVIEW_OK,
                       CHARTVIEW_ERROR_NULL_ARGUMENT,
                       CHARTVIEW_ERROR_INVALID_ARGUMENT,
                       CHARTVIEW_ERROR_INVALID_STATE,
                       CHARTVIEW_ERROR_OUT_OF_MEMORY,
                       CHARTVIEW_ERROR_INTERNAL,
                       CHARTVIEW_ERROR_UNSUPPORTED};
  std::vector<std::string> texts;
  for (int code : codes) texts.emplace_back(chartview_result_text(code));
  std::vector<std::string> distinct(texts);
  std::sort(distinct.begin(), distinct.end());
  EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end()) << "two codes, one text";
  EXPECT_EQ(std::string(chartview_result_text(-7)), "unknown result code");
}

// The send checks its pointers, not the text, so a cut-off JSON text is accepted with
// CHARTVIEW_OK. The app parses it when the clock advances, and the refusal shows in the log, not
// in a result code.
TEST(Capi, TextThatIsNotJsonIsTheAppsToRefuse) {
  Host received;
  const View view = startedView(received);
  EXPECT_EQ(chartview_view_send_event(view.get(), "barChartSetData", R"({"otherKey":{"bars":[)"),
            CHARTVIEW_OK);
  EXPECT_EQ(chartview_view_advance(view.get(), 250), CHARTVIEW_OK);
  EXPECT_TRUE(received.logged("rejected barChartSetData"));
  EXPECT_FALSE(received.logged("first call to chart"));
}

TEST(Capi, CallbacksCannotReenterTheirViewButMayUseAnother) {
  Host received, other;
  const View view = startedView(received);
  const View second = startedView(other);
  // Results are gathered inside the callback and compared after the outer call has returned. There
  // are exactly five, so they also show that one event was delivered: the selection made by the
  // touch.
  std::vector<chartview_result> inside;
  // This runs in the middle of the touch call, while the view is busy. The first four calls go to
  // that same view and must be refused; the last goes to another view and must succeed.
  received.onEvent = [&](const std::string&) {
    inside.push_back(chartview_view_advance(view.get(), 1));
    inside.push_back(chartview_view_set_log_callback(view.get(), nullptr, nullptr));
    // If this were carried out, the touch call would return into a view that is gone, and `view`
    // would still hold the pointer.
    inside.push_back(chartview_view_destroy(view.get()));
    inside.push_back(chartview_view_resize(view.get(), 100, 100));
    inside.push_back(chartview_view_send_event(second.get(), "barChartSetData", kChart));
  };
  ASSERT_EQ(chartview_view_send_event(view.get(), "barChartSetData", kChart), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_advance(view.get(), 250), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_touch(view.get(), CHARTVIEW_TOUCH_BEGAN, kOnSecondBarX, kOnSecondBarY),
            CHARTVIEW_OK);
  EXPECT_EQ(inside,
            (std::vector<chartview_result>{
                CHARTVIEW_ERROR_INVALID_STATE, CHARTVIEW_ERROR_INVALID_STATE,
                CHARTVIEW_ERROR_INVALID_STATE, CHARTVIEW_ERROR_INVALID_STATE, CHARTVIEW_OK}));
  // Once the call has returned the view takes calls again, and its log was left on.
  received.onEvent = nullptr;
  EXPECT_EQ(chartview_view_touch(view.get(), CHARTVIEW_TOUCH_ENDED, kOnSecondBarX, kOnSecondBarY),
            CHARTVIEW_OK);
  EXPECT_EQ(received.events.back(), R"({"message":"touch-up"})");
  EXPECT_TRUE(received.logged("8")) << "the selected value reaches the log";
  // The second view's clock is not advanced in this test, so this line comes from the send made
  // inside the callback, not from building a chart.
  EXPECT_TRUE(other.logged("LISTENER"));
}

// Interleaves two views with different charts and checks that events, clock and log of one do not
// show up in the other.
TEST(Capi, TwoViewsShareNothing) {
  Host a, b;
  const View first = startedView(a);
  const View second = startedView(b);
  constexpr const char* kOtherChart =
      R"({"otherKey":{"chartType":"usual","bars":[{"xLabel":"b1","y":1},{"xLabel":"b2","y":2},)"
      R"({"xLabel":"b3","y":3}]}})";
  ASSERT_EQ(chartview_view_send_event(first.get(), "barChartSetData", kChart), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_advance(first.get(), 250), CHARTVIEW_OK);
  // The second view's clock has not moved: its event is still pending when the first builds.
  ASSERT_EQ(chartview_view_send_event(second.get(), "barChartSetData", kOtherChart), CHARTVIEW_OK);
  EXPECT_FALSE(b.logged("first call to chart"));
  ASSERT_EQ(chartview_view_advance(second.get(), 250), CHARTVIEW_OK);

  // Both charts have three bars, so the same point falls on the second bar in each, and the events
  // tell by their data which chart answered.
  for (chartview_view* view : {first.get(), second.get()}) {
    ASSERT_EQ(chartview_view_touch(view, CHARTVIEW_TOUCH_BEGAN, kOnSecondBarX, kOnSecondBarY),
              CHARTVIEW_OK);
    ASSERT_EQ(chartview_view_touch(view, CHARTVIEW_TOUCH_ENDED, kOnSecondBarX, kOnSecondBarY),
              CHARTVIEW_OK);
  }
  const std::vector<std::string> touchUp{R"({"message":"touch-up"})"};
  EXPECT_EQ(a.events, (std::vector<std::string>{R"({"message":"chart-initialized"})",
                                                kSecondBarEvent, touchUp[0]}));
  EXPECT_EQ(b.events, (std::vector<std::string>{R"({"message":"chart-initialized"})",
                                                R"({"data":{"xLabel":"b2","y":2}})", touchUp[0]}));
  // Each log holds its own build and its own selected value only.
  const auto count = [](const Host& r, const std::string& line) {
    // Compares whole lines, so the selected value "8" is not counted where the digit merely occurs
    // inside a longer line.
    return std::count(r.log.begin(), r.log.end(), line);
  };
  EXPECT_EQ(count(a, "first call to chart"), 1);
  EXPECT_EQ(count(b, "first call to chart"), 1);
  EXPECT_EQ(count(a, "8"), 1);
  EXPECT_EQ(count(a, "2"), 0);
  EXPECT_EQ(count(b, "2"), 1);
  EXPECT_EQ(count(b, "8"), 0);
}

// The runner's snapshot of the same session, read back as Cairo ARGB32 words.
struct Snapshot {
  int width = 0, height = 0;
  std::vector<std::uint32_t> words;
};

Snapshot runnerSnapshot(const fs::path& dir) {
  const fs::path script = dir / "session.jsonl";
  std::ofstream(script) << R"({"at":0,"event":"barChartSetData",)" << (kChart + 1) << "\n"
                        << R"({"at":250,"touch":"began","x":)" << kOnSecondBarX << R"(,"y":)"
                        << kOnSecondBarY << "}\n"
                        << R"({"at":250,"snapshot":"frame.png"})"
                        << "\n";
  const std::string command = chartview::testing::chartviewCommand() +
                              " run --size 300x200 --epoch 0 --script " + script.string() +
                              " --out-dir " + dir.string() + " >/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  Snapshot snapshot;
  cairo_surface_t* png = cairo_image_surface_create_from_png((dir / "frame.png").c_str());
  const cairo_format_t format = cairo_image_surface_get_format(png);
  // Cairo writes an image without alpha when every pixel is opaque, and reads it back as
  // RGB24, whose top byte means nothing.
  const std::uint32_t opaque = format == CAIRO_FORMAT_RGB24 ? 0xFF000000u : 0;
  if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS &&
      (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24)) {
    snapshot.width = cairo_image_surface_get_width(png);
    snapshot.height = cairo_image_surface_get_height(png);
    const int stride = cairo_image_surface_get_stride(png);
    const unsigned char* data = cairo_image_surface_get_data(png);
    for (int y = 0; y < snapshot.height; ++y) {
      for (int x = 0; x < snapshot.width; ++x) {
        std::uint32_t word;
        std::memcpy(&word, data + std::size_t(y) * std::size_t(stride) + std::size_t(x) * 4, 4);
        snapshot.words.push_back(word | opaque);
      }
    }
  }
  cairo_surface_destroy(png);
  return snapshot;
}

// Pixels whose byte order differs from the runner's, as "x,y: got rgba, want rgba".
std::vector<std::string> mismatches(const Snapshot& want, const Pixels& got, int format) {
  // Compares over the size of `want`, so `got` must be at least as large. The list is empty when
  // all pixels agree, and also when `want` has no pixels.
  std::vector<std::string> out;
  for (int y = 0; y < want.height; ++y) {
    for (int x = 0; x < want.width; ++x) {
      const std::uint32_t w = want.words[std::size_t(y) * std::size_t(want.width) + std::size_t(x)];
      // Shifting takes the channels from the value of the word, so this holds whatever the byte
      // order of the machine. The rendered side is read byte by byte, because its formats are
      // defined by their order in memory.
      const unsigned char a = (w >> 24) & 0xFF, r = (w >> 16) & 0xFF, g = (w >> 8) & 0xFF,
                          b = w & 0xFF;
      const unsigned char* p = got.at(x, y);
      const bool rgba = format == CHARTVIEW_PIXEL_RGBA8888;
      // The formats differ in where red and blue lie. An opaque pixel of red 0, green 100, blue
      // 255 is the bytes 0, 100, 255, 255 in RGBA and 255, 100, 0, 255 in BGRA.
      const unsigned char gr = rgba ? p[0] : p[2], gg = p[1], gb = rgba ? p[2] : p[0], ga = p[3];
      if (gr != r || gg != g || gb != b || ga != a) {
        // An entry holds the position alone, such as "150,39".
        out.push_back(std::to_string(x) + "," + std::to_string(y));
      }
    }
  }
  return out;
}

TEST(Capi, RenderMatchesTheRunnerPixelForPixel) {
  // The process id keeps test processes that run at the same time out of each other's directory;
  // the removal below clears what an earlier process with the same id may have left.
  const fs::path dir =
      fs::temp_directory_path() / ("chartview-capi-render-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const Snapshot want = runnerSnapshot(dir);
  // The pixels are in memory by now, so the directory goes before the ASSERTs, which would leave
  // the function early on failure.
  fs::remove_all(dir);
  // Without these two checks a failed runner would give an empty snapshot, and comparing nothing
  // would find no mismatch.
  ASSERT_EQ(want.width, 300);
  ASSERT_EQ(want.height, 200);
  // The chart's white background leaves no pixel translucent, so the PNG round trip loses
  // nothing and the comparison is exact.

  Host received;
  const View view = startedView(received);
  ASSERT_EQ(chartview_view_send_event(view.get(), "barChartSetData", kChart), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_advance(view.get(), 250), CHARTVIEW_OK);
  // A frame before the touch keeps the chart layer; the frames after it compose that layer
  // with the pointer line, and must still give the runner's pixels.
  render(view.get(), 300, 200, CHARTVIEW_PIXEL_BGRA8888);
  ASSERT_EQ(chartview_view_touch(view.get(), CHARTVIEW_TOUCH_BEGAN, kOnSecondBarX, kOnSecondBarY),
            CHARTVIEW_OK);
  for (int format : {CHARTVIEW_PIXEL_BGRA8888, CHARTVIEW_PIXEL_RGBA8888}) {
    const std::vector<std::string> bad =
        mismatches(want, render(view.get(), 300, 200, format), format);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(bad.empty()) << "format " << format << ": " << bad.size()
                             << " pixels differ, first " << bad.front();
  }
}

// Content of 300 x 200 in a buffer of 300 x 300 keeps scale 1, and the 100 spare rows are split
// evenly, so content row 0 lands in buffer row 50.
TEST(Capi, RenderFitsTheContentIntoTheBufferCentred) {
  Host received;
  const View view = startedView(received);
  ASSERT_EQ(chartview_view_send_event(view.get(), "barChartSetData", kChart), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_advance(view.get(), 250), CHARTVIEW_OK);
  const Pixels exact = render(view.get(), 300, 200, CHARTVIEW_PIXEL_RGBA8888);
  // A taller buffer than the content: 50 transparent rows above and below, the content between.
  const Pixels tall = render(view.get(), 300, 300, CHARTVIEW_PIXEL_RGBA8888);
  // Both count pixels that are right: transparent ones in the spare rows, and ones in the middle
  // equal to `exact` 50 rows higher up. The totals must be 30000 and 60000, so a single wrong
  // pixel fails.
  int transparent = 0, moved = 0;
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 300; ++x) {
      if (y < 50 || y >= 250) {
        transparent += tall.at(x, y)[3] == 0;
      } else {
        moved += std::memcmp(tall.at(x, y), exact.at(x, y - 50), 4) == 0;
      }
    }
  }
  EXPECT_EQ(transparent, 300 * 100);
  EXPECT_EQ(moved, 300 * 200);
  // Twice the content size: the first bar's left edge moves from x to 2x.
  const Pixels twice = render(view.get(), 600, 400, CHARTVIEW_PIXEL_RGBA8888);
  // Finds the first pixel in a row that is not opaque white, or gives -1 if there is none. A
  // transparent pixel counts as not white.
  const auto firstNonWhite = [](const Pixels& p, int y) {
    const unsigned char white[4] = {255, 255, 255, 255};
    for (int x = 0; x < p.width; ++x) {
      if (std::memcmp(p.at(x, y), white, 4) != 0) return x;
    }
    return -1;
  };
  const int edge = firstNonWhite(exact, 140);
  // Rules out both -1, for a row without a bar, and 0, for a row whose first pixel is already not
  // white.
  ASSERT_GT(edge, 0);
  // Content row 140 covers rows 280 and 281 at twice the size. The 2 pixels of tolerance allow for
  // smoothed edges. With an edge of at least 1, a result of -1 is at least 3 away and fails.
  EXPECT_NEAR(firstNonWhite(twice, 281), 2 * edge, 2);
}

// What a screen reader's bridge reads: one JSON text per call, through the callback.
struct Texts {
  std::vector<std::string> texts;
  // A static member can be passed as a plain C function pointer, and `user` leads back to the
  // object. The text is copied by its length, so it outlasts the call and needs no terminator.
  static void add(const char* text, size_t length, void* user) {
    static_cast<Texts*>(user)->texts.emplace_back(text, length);
  }
};

TEST(CapiAccessibility, TheModelOfTheChartShownAndTheNodeUnderAPoint) {
  Host received;
  const View view = startedView(received);
  // Starts at a value the call would not give, so the 0 expected before any data proves that the
  // count was written.
  size_t count = 99;
  ASSERT_EQ(chartview_view_accessible_count(view.get(), &count), CHARTVIEW_OK);
  EXPECT_EQ(count, 0u);  // before any data
  ASSERT_EQ(chartview_view_send_event(view.get(), "barChartSetData", kChart), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_advance(view.get(), 250), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_accessible_count(view.get(), &count), CHARTVIEW_OK);
  EXPECT_EQ(count, 3u);

  Texts texts;
  ASSERT_EQ(chartview_view_accessible_summary(view.get(), &Texts::add, &texts), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_accessible_node(view.get(), 1, &Texts::add, &texts), CHARTVIEW_OK);
  // Indexes start at 0, so 3 is one past the last bar. The list still holds two texts afterwards,
  // which shows that the callback is not run for a refused call.
  EXPECT_EQ(chartview_view_accessible_node(view.get(), 3, &Texts::add, &texts),
            CHARTVIEW_ERROR_INVALID_ARGUMENT);
  ASSERT_EQ(texts.texts.size(), 2u);
  EXPECT_NE(texts.texts[0].find(R"("chartType":"usual","count":3,"valueRange":[3,8])"),
            std::string::npos)
      << texts.texts[0];
  // rfind with position 0 matches at the start only, so this is a prefix test. It stops after
  // "116." to leave the decimals of the bar's left edge open.
  EXPECT_EQ(texts.texts[1].rfind(R"({"index":1,"role":"bar","bounds":[116.)", 0), 0u)
      << texts.texts[1];
  // The label counts from 1 while the index counts from 0, so index 1 is read out as "2 of 3".
  EXPECT_NE(texts.texts[1].find(R"("label":"two d., 8 km., 2 of 3","value":8,"selected":false})"),
            std::string::npos)
      << texts.texts[1];

  size_t index = 99;
  ASSERT_EQ(chartview_view_accessible_at(view.get(), kOnSecondBarX, kOnSecondBarY, &index),
            CHARTVIEW_OK);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(chartview_view_accessible_at(view.get(), kOnSecondBarX, 20, &index),
            CHARTVIEW_ERROR_INVALID_ARGUMENT);  // above the bar
  EXPECT_EQ(chartview_view_accessible_at(view.get(), NAN, kOnSecondBarY, &index),
            CHARTVIEW_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(chartview_view_accessible_at(view.get(), 1, 1, nullptr), CHARTVIEW_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(chartview_view_accessible_summary(view.get(), nullptr, nullptr),
            CHARTVIEW_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(chartview_view_accessible_count(nullptr, &count), CHARTVIEW_ERROR_NULL_ARGUMENT);
}

TEST(CapiAccessibility, TheSelectionAsTheHostSetsAndReadsIt) {
  Host received;
  const View view = startedView(received);
  long long selected = 7;
  EXPECT_EQ(chartview_view_select_bar(view.get(), 0), CHARTVIEW_ERROR_INVALID_STATE);  // no chart
  ASSERT_EQ(chartview_view_send_event(view.get(), "barChartSetData", kChart), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_advance(view.get(), 250), CHARTVIEW_OK);
  // Drops "chart-initialized", so the list compared below holds the events of the selection calls
  // alone.
  received.events.clear();

  ASSERT_EQ(chartview_view_select_bar(view.get(), 1), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_selected_bar(view.get(), &selected), CHARTVIEW_OK);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(chartview_view_select_bar(view.get(), 3), CHARTVIEW_ERROR_INVALID_ARGUMENT);
  // The operation table takes the same selection.
  ASSERT_EQ(chartview_view_call(view.get(), "selectBar", "[1]"), CHARTVIEW_OK);
  // A null text of arguments is reported as an invalid argument here, not as a null one.
  EXPECT_EQ(chartview_view_call(view.get(), "selectBar", nullptr),
            CHARTVIEW_ERROR_INVALID_ARGUMENT);
  ASSERT_EQ(chartview_view_clear_selection(view.get()), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_selected_bar(view.get(), &selected), CHARTVIEW_OK);
  EXPECT_EQ(selected, -1);
  // Selecting the bar that is already selected sends its event again, hence the two equal entries.
  // The refused calls in between add none, and clearing ends the selection as lifting the finger
  // does.
  EXPECT_EQ(received.events, (std::vector<std::string>{kSecondBarEvent, kSecondBarEvent,
                                                       R"({"message":"touch-up"})"}));
  EXPECT_EQ(chartview_view_selected_bar(view.get(), nullptr), CHARTVIEW_ERROR_NULL_ARGUMENT);

  // Inside one of the view's callbacks the selection is not the callback's to change.
  std::vector<chartview_result> inside;
  // Selecting bar 2 sends one event, so this runs once and leaves two results, in the order of the
  // calls.
  received.onEvent = [&](const std::string&) {
    inside.push_back(chartview_view_select_bar(view.get(), 0));
    inside.push_back(chartview_view_clear_selection(view.get()));
  };
  ASSERT_EQ(chartview_view_select_bar(view.get(), 2), CHARTVIEW_OK);
  // The sleep chart below sends another event to this host, which would otherwise run the callback
  // again.
  received.onEvent = nullptr;
  EXPECT_EQ(inside, (std::vector<chartview_result>{CHARTVIEW_ERROR_INVALID_STATE,
                                                   CHARTVIEW_ERROR_INVALID_STATE}));

  // A sleep chart takes no selection; building it ends the one shown with "touch-up".
  received.events.clear();
  ASSERT_EQ(chartview_view_send_event(view.get(), "barChartSetData",
                                      R"({"otherKey":{"chartType":"sleep","bars":[{"xLabel":)"
                                      R"(1700000000000,"y":1}]}})"),
            CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_advance(view.get(), 250), CHARTVIEW_OK);
  // Bar 2 is still selected from the step above, and that is the selection which ends here.
  EXPECT_EQ(received.events, std::vector<std::string>{R"({"message":"touch-up"})"});
  EXPECT_EQ(chartview_view_select_bar(view.get(), 0), CHARTVIEW_ERROR_INVALID_STATE);
  // Clearing is refused as well on a chart that takes no selection, instead of passing as a call
  // with nothing to do.
  EXPECT_EQ(chartview_view_clear_selection(view.get()), CHARTVIEW_ERROR_INVALID_STATE);
  EXPECT_EQ(chartview_view_select_bar(nullptr, 0), CHARTVIEW_ERROR_NULL_ARGUMENT);
}

// chartview_view_call's selection rows and the selection functions, on each state a view can
// be in: no chart, a chart that takes a selection, one that takes none.
TEST(CapiAccessibility, TheSelectionCallsGiveWhatTheSelectionFunctionsGive) {
  const char* const charts[] = {
      nullptr, kChart,
      R"({"otherKey":{"chartType":"sleep","bars":[{"xLabel":1700000000000,"y":1}]}})"};
  struct Index {
    const char* args;
    std::size_t index;  // the same bar for chartview_view_select_bar, where there is one
  };
  const Index indices[] = {{"[0]", 0}, {"[2]", 2}, {"[3]", 3}, {"[99]", 99}};
  for (const char* chart : charts) {
    SCOPED_TRACE(chart ? chart : "no chart");
    Host received;
    const View view = startedView(received);
    if (chart) {
      ASSERT_EQ(chartview_view_send_event(view.get(), "barChartSetData", chart), CHARTVIEW_OK);
      ASSERT_EQ(chartview_view_advance(view.get(), 250), CHARTVIEW_OK);
    }
    for (const Index& i : indices) {
      SCOPED_TRACE(i.args);
      EXPECT_EQ(chartview_view_call(view.get(), "selectBar", i.args),
                chartview_view_select_bar(view.get(), i.index));
      EXPECT_EQ(chartview_view_call(view.get(), "clearSelection", nullptr),
                chartview_view_clear_selection(view.get()));
    }
    // No bar has a fraction or a negative number for its index.
    const chartview_result noBar =
        chart == charts[1] ? CHARTVIEW_ERROR_INVALID_ARGUMENT : CHARTVIEW_ERROR_INVALID_STATE;
    EXPECT_EQ(chartview_view_call(view.get(), "selectBar", "[1.5]"), noBar);
    EXPECT_EQ(chartview_view_call(view.get(), "selectBar", "[-1]"), noBar);
  }
}

}  // namespace
