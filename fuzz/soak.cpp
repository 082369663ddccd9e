// The rebuild soak: one view takes thousands of data events of random sizes and chart types,
// refused ones among them, with touches, zooms and now and then a rendered frame between
// them, and its resident memory must stay flat once it has warmed up.
//
//   chartview_soak [--rebuilds N] [--warm-up N] [--max-growth-mib M] [--seed S]
//
// Prints the resident size as it goes and a verdict; exits 1 when memory grew by more than
// the allowance after the warm-up, or when an event was not handled exactly once.

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "app/app.h"
#include "platform/number_text.h"
#include "render/cairo/output.h"
#include "render/cairo/renderer.h"

namespace chartview {
namespace {

struct Options {
  long rebuilds = 10000;
  long warmUp = 1000;
  double maxGrowthMib = 8;
  unsigned seed = 1;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view flag = argv[i];
    const char* value = argv[i + 1];
    if (flag == "--rebuilds") {
      o.rebuilds = std::atol(value);
    } else if (flag == "--warm-up") {
      o.warmUp = std::atol(value);
    } else if (flag == "--max-growth-mib") {
      o.maxGrowthMib = std::atof(value);
    } else if (flag == "--seed") {
      o.seed = static_cast<unsigned>(std::atol(value));
    } else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      std::exit(2);
    }
  }
  if ((argc - 1) % 2 != 0) {
    std::fprintf(stderr, "every option takes a value\n");
    std::exit(2);
  }
  o.warmUp = std::clamp(o.warmUp, 0L, o.rebuilds);
  return o;
}

double residentMib() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

// What the program holds on the heap right now, apart from what malloc keeps in reserve.
double heapInUseMib() {
  return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

class Feed {
 public:
  explicit Feed(unsigned seed) : random_(seed) {}

  // The fields of one data event: a chart of 0 to 3000 bars of one of the types, or of no
  // type, or a record that the view must refuse.
  std::string next() {
    const int kind = pick(0, 9);
    const std::size_t count = static_cast<std::size_t>(pick(0, 3000));
    switch (kind) {
      case 0:
      case 1:
      case 2:
        return record("\"usual\"", bars(count, false, 0));
      case 3:
      case 4:
        return record("\"sleep\"", bars(count, true, 0));
      case 5:
        return record("\"percent\"", bars(count, false, 0), R"(,"isColoredBackground":true)");
      case 6:
        return record("\"candlestick\"", bars(count, false, 0));
      case 7:
        return record("\"usual\"", bars(std::max<std::size_t>(count, 1), false, 1 + pick(0, 2)));
      case 8: {
        // Cut off anywhere: not JSON.
        std::string text = record("\"usual\"", bars(count, false, 0));
        return text.substr(0, static_cast<std::size_t>(pick(0, static_cast<int>(text.size()) - 1)));
      }
      default:
        return record("\"usual\"", bars(count, false, 0), R"(,"zoomCoeficient":1e308)");
    }
  }

  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  double between(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random_);
  }

 private:
  static std::string record(const char* type, const std::string& bars, const char* extra = "") {
    return std::string(R"({"otherKey":{"chartType":)") + type + R"(,"bars":)" + bars + extra + "}}";
  }

  // `fault` 0: sound bars; 1: one bar lacks its value; 2: one value is a text; 3: one colour
  // has two components.
  std::string bars(std::size_t count, bool sleep, int fault) {
    const std::size_t faulty =
        count ? static_cast<std::size_t>(pick(0, static_cast<int>(count) - 1)) : 0;
    const double scale = between(0, 1) < 0.1 ? 0 : between(1, 1e6);
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) {
      if (i) text += ',';
      text += R"({"xLabel":)";
      appendNumberText(text, sleep ? 1417794600000.0 + static_cast<double>(i) * 300000
                                   : static_cast<double>(i + 1));
      const bool bad = fault != 0 && i == faulty;
      if (!(bad && fault == 1)) {
        text += R"(,"y":)";
        if (bad && fault == 2) {
          text += "\"12\"";
        } else {
          appendNumberText(text, std::floor(between(0, scale) * 100) / 100);
        }
      }
      text += (bad && fault == 3) ? R"(,"color1":[0,255])" : R"(,"color1":[0,100,255])";
      text += '}';
    }
    return text + "]";
  }

  std::mt19937 random_;
};

int run(const Options& options) {
  Environment env;
  env.contentWidth = env.viewableContentWidth = 1080;
  env.contentHeight = env.viewableContentHeight = 600;
  env.epochSeconds = 1700000000;
  App app(env);
  Platform& platform = app.platform();
  long builds = 0, rejections = 0, hostEvents = 0;
  platform.log.setSink([&](std::string_view line) {
    if (line.starts_with("rejected barChartSetData: ")) ++rejections;
    if (line == "first call to chart" || line == "next call to chart") ++builds;
  });
  platform.host.setSink([&](std::string_view) { ++hostEvents; });
  app.start();
  const CairoRenderer renderer(app.fonts());
  Feed feed(options.seed);

  const auto started = std::chrono::steady_clock::now();
  double warm = 0, highest = 0, last = 0;
  double warmHeap = 0, highestHeap = 0;
  std::printf("%10s  %12s  %12s\n", "rebuilds", "resident MiB", "heap MiB");
  for (long i = 1; i <= options.rebuilds; ++i) {
    platform.events.dispatch({kBarChartSetData, makePayload(feed.next())});
    platform.timers.advanceTo(platform.timers.now() + 200);

    // A gesture over the chart: down, a few moves, up.
    const int moves = feed.pick(0, 4);
    if (moves > 0) {
      platform.touch(TouchPhase::Began, {feed.between(0, 1080), feed.between(0, 600)});
      for (int m = 0; m < moves; ++m) {
        platform.touch(TouchPhase::Moved, {feed.between(0, 1080), feed.between(0, 600)});
      }
      platform.touch(feed.pick(0, 3) ? TouchPhase::Ended : TouchPhase::Canceled,
                     {feed.between(0, 1080), feed.between(0, 600)});
    }
    if (feed.pick(0, 19) == 0) {
      feed.pick(0, 1) ? app.barChart().zoomIn() : app.barChart().zoomOut();
    }
    if (i % 100 == 0) {
      renderToImage(renderer, platform.stage, platform.timers.now(),
                    static_cast<int>(env.contentWidth), static_cast<int>(env.contentHeight));
    }

    // The warm-up's highest mark already holds the largest chart and frame; a leak shows
    // as a rise above it.
    last = residentMib();
    const double heap = heapInUseMib();
    if (i <= options.warmUp) {
      warm = std::max(warm, last);
      warmHeap = std::max(warmHeap, heap);
    } else {
      highest = std::max(highest, last);
      highestHeap = std::max(highestHeap, heap);
    }
    if (i % 1000 == 0 || i == options.warmUp) {
      std::printf("%10ld  %12.1f  %12.1f\n", i, last, heap);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::printf("%ld rebuild events in %.1f s: %ld built, %ld refused, %ld host events\n",
              options.rebuilds, seconds, builds, rejections, hostEvents);
  int status = 0;
  if (builds + rejections != options.rebuilds) {
    std::printf("FAIL: %ld events were not handled exactly once\n",
                options.rebuilds - builds - rejections);
    status = 1;
  }
  if (options.warmUp < options.rebuilds) {
    const double growth = highest - warm;
    std::printf(
        "resident: highest in the warm-up (%ld): %.1f MiB; highest after: %.1f MiB; at the end: "
        "%.1f MiB; growth %.1f MiB (allowed %.1f)\n",
        options.warmUp, warm, highest, last, growth, options.maxGrowthMib);
    std::printf("heap in use: highest in the warm-up %.1f MiB; highest after: %.1f MiB\n", warmHeap,
                highestHeap);
    if (growth > options.maxGrowthMib) {
      std::printf("FAIL: resident memory grew after the warm-up\n");
      status = 1;
    }
    if (highestHeap - warmHeap > options.maxGrowthMib) {
      std::printf("FAIL: the heap grew after the warm-up\n");
      status = 1;
    }
  }
  if (status == 0) std::printf("soak passed\n");
  return status;
}

}  // namespace
}  // namespace chartview

int main(int argc, char** argv) {
  return chartview::run(chartview::parse(argc, argv));
}
