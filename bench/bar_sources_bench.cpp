// Locating every bar's JSON text in a large "barChartSetData" event: the byte scan of
// app/bar_sources.h, beside the same pass made with simdjson's on-demand API.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <string>
#include <vector>

#include "app/bar_sources.h"
#include "app/host_records.h"
#include "bench/sleep_event.h"

namespace chartview {
namespace {

// Throughput is based on the whole event's size, not just the bars' text, so the two benchmarks
// compare directly.
void report(benchmark::State& state, const std::string& event, int bars) {
  state.counters["bars"] = bars;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * event.size()));
}

// The event and the bar vector are made before the timed loop, so only the scan is measured. Each
// pass overwrites the sources left by the previous one.
void BM_FindBarSources(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const auto event = makePayload(oneColourSleepEvent(count));
  std::vector<Bar> bars(static_cast<std::size_t>(count));
  for (auto _ : state) {
    const auto found = findBarSources(*event, bars);
    if (found != bars.size()) state.SkipWithError("the scan missed bars");
    // These two calls keep the compiler from dropping the stored sources as unused.
    benchmark::DoNotOptimize(bars.data());
    benchmark::ClobberMemory();
  }
  report(state, *event, count);
}
BENCHMARK(BM_FindBarSources)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_OnDemandBarSources(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const auto event = makePayload(oneColourSleepEvent(count));
  std::vector<Bar> bars(static_cast<std::size_t>(count));
  // The second argument chooses whether each pass also pays for the parser's buffers being
  // allocated anew.
  const bool fresh = state.range(1) != 0;
  simdjson::ondemand::parser parser;
  for (auto _ : state) {
    // The reader lets go of a huge event's parser after each event, as it does here.
    if (fresh) parser = simdjson::ondemand::parser();
    simdjson::ondemand::document doc;
    simdjson::ondemand::array list;
    // The capacity is passed because simdjson reads in blocks beyond the text's end and needs
    // padding there. A non-zero error code counts as true, so a failed iterate skips the lookup.
    if (parser.iterate(event->data(), event->size(), event->capacity()).get(doc) ||
        doc["otherKey"]["bars"].get_array().get(list)) {
      state.SkipWithError("no list");
      break;
    }
    std::size_t i = 0;
    for (auto item : list) {
      simdjson::ondemand::object bar;
      std::string_view source;
      // The bounds test comes first, so a surplus item is refused before anything is written past
      // the vector. raw_json then yields the object's whole text, braces included.
      if (i == bars.size() || item.get_object().get(bar) || bar.raw_json().get(source)) {
        state.SkipWithError("unexpected bar");
        break;
      }
      // The view points into the event, so subtracting its start gives a byte offset. Offset and
      // length are held in 32 bits, which limits the event to under 4 GiB.
      bars[i++].source = {static_cast<std::uint32_t>(source.data() - event->data()),
                          static_cast<std::uint32_t>(source.size())};
    }
    benchmark::DoNotOptimize(bars.data());
    benchmark::ClobberMemory();
  }
  report(state, *event, count);
  state.SetLabel(std::string(simdjson::builtin_implementation()->name()) +
                 (fresh ? ", fresh parser" : ", parser reused"));
}
BENCHMARK(BM_OnDemandBarSources)
    ->Args({1000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chartview
