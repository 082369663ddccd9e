// What shaping costs a chart's labels: a label shaped anew, one the font set kept, and a
// view's first build, which shapes every label it shows; and what texts far longer than a
// chart can show cost.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/screen.h"
#include "bench/sleep_event.h"

namespace chartview {
namespace {

void BM_MeasureKeptLabel(benchmark::State& state) {
  const FontSet fonts;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fonts.measure("10:40pm", FontKind::Bold, 35));
  }
}
BENCHMARK(BM_MeasureKeptLabel);

// Distinct number texts, more of them than the font set keeps: each is shaped.
void BM_MeasureNewLabel(benchmark::State& state) {
  const FontSet fonts;
  std::vector<std::string> texts;
  for (int i = 0; i < 100000; ++i) texts.push_back(std::to_string(100000 + i * 7));
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fonts.measure(texts[next], FontKind::Regular, 35));
    next = (next + 1) % texts.size();
  }
}
BENCHMARK(BM_MeasureNewLabel);

// A new view, started, and the 144-bar sleep chart built in it.
void BM_FirstBuildOfSleepChart(benchmark::State& state) {
  const auto payload = makePayload(oneColourSleepEvent(144));
  const Environment env = bench::screenOf(640, 960);
  for (auto _ : state) {
    App app(env);
    app.start();
    app.platform().events.dispatch({kBarChartSetData, payload});
    app.platform().timers.advanceTo(200);
    benchmark::DoNotOptimize(app.platform().stage.size());
  }
}
BENCHMARK(BM_FirstBuildOfSleepChart)->Unit(benchmark::kMicrosecond);

// The process's resident memory now, and the most it has held.
double residentMiB() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * 4096 / (1 << 20);
}
double peakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

// Six events of 100 distinct 100 KB labels each, all measured by one font set: what the
// set still holds afterwards.
void BM_SixEventsOfLongLabels(benchmark::State& state) {
  for (auto _ : state) {
    const double before = residentMiB();
    {
      const FontSet fonts;
      for (int label = 0; label < 600; ++label) {
        std::string text(100 * 1000, 'a');
        text.replace(0, std::to_string(label).size(), std::to_string(label));
        benchmark::DoNotOptimize(fonts.measure(text, FontKind::Regular, 35));
      }
      state.counters["kept_MiB"] = residentMiB() - before;
    }
  }
}
BENCHMARK(BM_SixEventsOfLongLabels)->Unit(benchmark::kMillisecond)->Iterations(1);

// One label of 20 MB. The peak is the process's own: run this row alone for a figure of
// its own (--benchmark_filter).
void BM_TwentyMegabyteLabel(benchmark::State& state) {
  const std::string text(20 * 1000 * 1000, 'a');
  for (auto _ : state) {
    const double before = residentMiB();
    const FontSet fonts;
    benchmark::DoNotOptimize(fonts.measure(text, FontKind::Regular, 35));
    state.counters["peak_over_text_MiB"] = peakMiB() - before;
  }
}
BENCHMARK(BM_TwentyMegabyteLabel)->Unit(benchmark::kMillisecond)->Iterations(1);

// One base letter carrying 300,000 combining acute accents: 600 KB of marks.
void BM_CombiningMarks(benchmark::State& state) {
  std::string text = "a";
  for (int i = 0; i < 300000; ++i) text += "\xCC\x81";
  for (auto _ : state) {
    const FontSet fonts;
    benchmark::DoNotOptimize(fonts.measure(text, FontKind::Regular, 35));
  }
}
BENCHMARK(BM_CombiningMarks)->Unit(benchmark::kMillisecond)->Iterations(1);

// Six data events of a usual chart, each of 400 bars whose every fourth bar carries a
// distinct 100 KB label (10 MB an event), built one after the other in one view: what the
// view holds afterwards beyond what it held after the first.
void BM_SixEventsOfLongLabelsInAView(benchmark::State& state) {
  std::vector<std::string> events;
  for (int event = 0; event < 6; ++event) {
    std::string json = R"({"otherKey":{"chartType":"usual","bars":[)";
    for (int bar = 0; bar < 400; ++bar) {
      if (bar) json += ',';
      json += R"({"y":)" + std::to_string(bar % 9 + 1);
      if (bar % 4 == 3) {
        json += R"(,"xLabel":")" + std::to_string(event * 1000 + bar) +
                std::string(100 * 1000, 'w') + '"';
      }
      json += '}';
    }
    events.push_back(json + "]}}");
  }
  const Environment env = bench::screenOf(640, 960);
  for (auto _ : state) {
    App app(env);
    app.start();
    double afterFirst = 0;
    for (std::size_t e = 0; e < events.size(); ++e) {
      app.platform().events.dispatch({kBarChartSetData, makePayload(events[e])});
      app.platform().timers.advanceTo(200.0 * static_cast<double>(e + 1) + 1000);
      if (e == 0) afterFirst = residentMiB();
    }
    state.counters["held_after_six_MiB"] = residentMiB() - afterFirst;
    benchmark::DoNotOptimize(app.platform().stage.size());
  }
}
BENCHMARK(BM_SixEventsOfLongLabelsInAView)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace chartview
