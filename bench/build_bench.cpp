// A data event from the host's JSON to a built chart, and one full frame of it.

#include <benchmark/benchmark.h>
#include <malloc.h>

#if defined(CHARTVIEW_BENCH_ON_JEMALLOC)
#include <jemalloc/jemalloc.h>
#endif

#include <fstream>
#include <iterator>
#include <string>

#include "app/app.h"
#include "app/reader/host_records.h"
#include "bench/screen.h"
#include "bench/sleep_event.h"
#include "render/cairo/output.h"
#include "render/cairo/png_file.h"
#include "render/cairo/renderer.h"

namespace chartview {
namespace {

Environment environment() {
  return bench::screenOf(640, 960);
}

// Bytes the heap has handed out: jemalloc's count, where the benchmarks run on it as the
// programs do; else the C library's, the blocks it maps on their own (a million bars'
// arrays) included.
std::size_t heapInUse() {
#if defined(CHARTVIEW_BENCH_ON_JEMALLOC)
  std::uint64_t epoch = 1;
  std::size_t size = sizeof epoch;
  mallctl("epoch", &epoch, &size, &epoch, size);  // its statistics are refreshed on request
  std::size_t allocated = 0;
  size = sizeof allocated;
  return mallctl("stats.allocated", &allocated, &size, nullptr, 0) == 0 ? allocated : 0;
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// Peak resident memory so far, in bytes.
double peakResident() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kb = 0;
      status >> kb;
      return kb * 1024;
    }
  }
  return 0;
}

void handleEvent(App& app, const SharedText& payload) {
  app.platform().events.dispatch({kBarChartSetData, payload});
  app.platform().timers.advanceTo(app.platform().timers.now() + 200);
}

void BM_ParseAndBuildSleepChart(benchmark::State& state) {
  const int bars = static_cast<int>(state.range(0));
  const auto payload = makePayload(oneColourSleepEvent(bars));
  App app(environment());
  std::ofstream sink;
  if (state.range(1)) {
    sink.open("/tmp/chartview-bench-log.txt");
    app.platform().log.setSink([&](std::string_view line) { sink << line << '\n'; });
  }
  app.start();
  // A chart without bars first, so that what the waiting screen held is let go of before the
  // heap is counted: the difference is what the bars cost. (jemalloc counts what its thread
  // caches hold as in use, which hides a chart of a few hundred bars.)
  handleEvent(app, makePayload(R"({"otherKey":{"chartType":"sleep","bars":[]}})"));
  const double peakBefore = peakResident();
  const std::size_t heapBefore = heapInUse();
  for (auto _ : state) handleEvent(app, payload);
  // The last chart built is still shown. (Counted outside the loop: jemalloc's count is
  // gathered from its arenas, at a cost that would be timed with the build.)
  const std::size_t heapBuilt = heapInUse();
  state.counters["bars"] = bars;
  state.counters["heap_B_per_bar"] =
      static_cast<double>(heapBuilt > heapBefore ? heapBuilt - heapBefore : 0) / bars;
  state.counters["peak_rise_B_per_bar"] = (peakResident() - peakBefore) / bars;
  state.counters["s_per_bar"] = benchmark::Counter(
      bars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(state.range(1) ? "log to file" : "log to nowhere");
}
BENCHMARK(BM_ParseAndBuildSleepChart)
    ->Args({144, 0})
    ->Args({144, 1})
    ->Args({1000, 0})
    ->Args({10'000, 0})
    ->Args({100'000, 0})
    ->Unit(benchmark::kMicrosecond);
// Each rebuild holds the old chart until the new one takes its place, so the peak of the
// first build alone is the one to read.
BENCHMARK(BM_ParseAndBuildSleepChart)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Args({10'000'000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// The host's JSON read into bars alone, by one reader or by up to four, each reading a part
// of a list longer than two parts (HostRecordReader::kPartBytes) on a thread of its own.
void BM_ReadSleepEvent(benchmark::State& state) {
  const int bars = static_cast<int>(state.range(0));
  const auto payload = makePayload(oneColourSleepEvent(bars));
  HostRecordReader reader(HostRecordReader::kWindowBytes, HostRecordReader::kPartBytes,
                          static_cast<unsigned>(state.range(1)));
  // The peak so far set back to what is resident now (Linux's clear_refs), so that what
  // made the event does not hide what reading it costs.
  std::ofstream("/proc/self/clear_refs") << "5";
  const double peakBefore = peakResident();
  for (auto _ : state) {
    const EventReading reading = reader.read(payload, false);
    if (!reading.record.accepted) state.SkipWithError("the event is refused");
  }
  state.counters["parts"] = static_cast<double>(reader.lastReadInParts());
  state.counters["peak_rise_MB"] = (peakResident() - peakBefore) / 1e6;
  state.counters["s_per_bar"] = benchmark::Counter(
      bars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadSleepEvent)
    ->ArgsProduct({{1000, 10'000, 100'000}, {1, 4}})
    ->ArgNames({"bars", "readers"})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadSleepEvent)
    ->ArgsProduct({{1'000'000, 10'000'000}, {1, 4}})
    ->ArgNames({"bars", "readers"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// A million bars read and refused for one bad bar near the start or near the end of the
// list, beside the same event accepted: a refusal must not cost much more than what it
// refuses. The fault is of the record (a bar without "y", a colour of two numbers, nesting
// deeper than a record may), which the reading names as it goes, or of the text: a quote
// missing, which the parser's first look at the text finds, or a misspelt literal or a
// malformed number, which only a walk to it finds. Readers 0: the text read whole, as a
// short one is.
struct BarFault {
  const char* name;
  void (*apply)(std::string& text, std::size_t bar);
};

constexpr BarFault kBarFaults[] = {
    {"accepted", [](std::string&, std::size_t) {}},
    {"a bar without y",
     [](std::string& text, std::size_t bar) {
       text.replace(text.find(R"("y")", bar), 3, R"("z")");
     }},
    {"a quote missing",
     [](std::string& text, std::size_t bar) { text.erase(text.find(R"("y")", bar), 1); }},
    {"a misspelt true",
     [](std::string& text, std::size_t bar) {
       text.replace(text.find(R"("y":)", bar) + 4, 1, "tru");
     }},
    {"a malformed number",
     [](std::string& text, std::size_t bar) {
       text.replace(text.find(R"("y":)", bar) + 4, 1, "1.");
     }},
    {"nesting too deep",
     [](std::string& text, std::size_t bar) {
       const std::size_t depth = HostRecordReader::kMaxDepth;
       text.insert(text.find(R"("y":)", bar),
                   R"("deep":)" + std::string(depth, '[') + std::string(depth, ']') + ",");
     }},
    {"a colour of two numbers",
     [](std::string& text, std::size_t bar) {
       text.replace(text.find(R"("color1":[255,255,0])", bar), 20, R"("color1":[255,255])");
     }},
};

void BM_RefuseSleepEvent(benchmark::State& state) {
  const int bars = static_cast<int>(state.range(0));
  const BarFault& fault = kBarFaults[state.range(2)];
  const bool nearTheEnd = state.range(3) != 0;
  std::string text = oneColourSleepEvent(bars);
  const std::size_t bar = text.find(R"({"xLabel")", nearTheEnd ? text.size() - 200 : 1000);
  fault.apply(text, bar);
  const auto payload = makePayload(text);
  HostRecordReader reader(state.range(1) ? HostRecordReader::kWindowBytes : text.size() + 1,
                          HostRecordReader::kPartBytes, static_cast<unsigned>(state.range(1)));
  for (auto _ : state) {
    const EventReading reading = reader.read(payload, false);
    if (reading.record.accepted != (state.range(2) == 0)) state.SkipWithError("read otherwise");
  }
  state.SetLabel(std::string(fault.name) + (state.range(2) == 0 ? ""
                                            : nearTheEnd        ? ", near the end"
                                                                : ", near the start"));
}
BENCHMARK(BM_RefuseSleepEvent)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (const int readers : {0, 1, 4}) {
        b->Args({1'000'000, readers, 0, 0});
        for (int fault = 1; fault < static_cast<int>(std::size(kBarFaults)); ++fault) {
          for (const int nearTheEnd : {0, 1}) b->Args({1'000'000, readers, fault, nearTheEnd});
        }
      }
    })
    ->ArgNames({"bars", "readers", "fault", "end"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The whole way from the host's JSON to the PNG bytes of a phone-sized frame, for charts of a
// thousand to ten million bars: the time a bar costs should not grow with their number.
void eventToPng(benchmark::State& state, const std::string& event) {
  const auto payload = makePayload(event);
  App app(bench::screenOf(1080, 1920));
  app.start();
  const CairoRenderer renderer(app.fonts());
  std::size_t bytes = 0;
  for (auto _ : state) {
    handleEvent(app, payload);
    const SurfaceHandle image = renderToImage(renderer, app.platform().stage, 1000, 1080, 1920);
    bytes = encodePng(image.get()).size();
  }
  state.counters["bars"] = static_cast<double>(state.range(0));
  state.counters["png_bytes"] = static_cast<double>(bytes);
  state.counters["s_per_bar"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SleepChartEventToPng(benchmark::State& state) {
  eventToPng(state, oneColourSleepEvent(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SleepChartEventToPng)
    ->Arg(1000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SleepChartEventToPng)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// The same for a host that gives each bar a colour of its own.
void BM_ColourPerBarSleepChartEventToPng(benchmark::State& state) {
  eventToPng(state, colourPerBarSleepEvent(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ColourPerBarSleepChartEventToPng)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

void BM_FullFrameOfSleepChart(benchmark::State& state) {
  App app(environment());
  app.start();
  handleEvent(app, makePayload(oneColourSleepEvent(144)));
  CairoRenderer renderer(app.fonts());
  for (auto _ : state) {
    SurfaceHandle image = renderToImage(renderer, app.platform().stage, 1000, 640, 960);
    benchmark::DoNotOptimize(image.get());
  }
}
BENCHMARK(BM_FullFrameOfSleepChart)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chartview
