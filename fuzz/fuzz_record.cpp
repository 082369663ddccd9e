// The bytes are the JSON text of a "barChartSetData" event's fields, sent the way a host
// sends them: on the event bus, built 200 ms later. The same text goes to a view that still
// waits for its first chart and to one that shows a chart, and after each:
//   - a refused text leaves exactly one rejection line and the screen as it was;
//   - an accepted one builds, and the tree it builds holds finite numbers only;
//   - the screen renders into a small image with Cairo's status at success.
// Before that, the reader's one pass agrees with simdjson's DOM parse: the text is JSON for
// both or for neither, and where the reader takes a list of bars, each bar's own text is the
// element the DOM parse finds at its place; and reading the text in windows of a few sizes
// gives what reading it whole gives, to the last byte of every bar and every refusal.

#include <simdjson.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/reader/host_records.h"
#include "fuzz/fuzz_checks.h"
#include "platform/tree_dump.h"
#include "testing/reading_text.h"
#include "testing/text_without_room.h"

namespace chartview::fuzz {
namespace {

constexpr const char* kShownChart =
    R"({"otherKey":{"chartType":"usual","bars":[{"xLabel":1,"y":5},{"xLabel":2,"y":12.5,)"
    R"("color1":[0,0,255],"color2":[255,0,0]},{"xLabel":"3","y":0}]}})";

struct Outcome {
  std::size_t rejections = 0;
  std::size_t builds = 0;
  std::string firstRejection;
};

Outcome sendAndBuild(App& app, std::vector<std::string>& log, std::string_view text) {
  const std::size_t from = log.size();
  app.platform().events.dispatch({kBarChartSetData, makePayload(text)});
  Timers& timers = app.platform().timers;
  timers.advanceTo(timers.now() + 200);
  Outcome outcome;
  constexpr std::string_view kRejected = "rejected barChartSetData: ";
  for (std::size_t i = from; i < log.size(); ++i) {
    const std::string_view line = log[i];
    if (line.starts_with(kRejected)) {
      if (outcome.rejections++ == 0) outcome.firstRejection = line;
    }
    if (line == "first call to chart" || line == "next call to chart") ++outcome.builds;
  }
  return outcome;
}

void checkOne(App& app, const ScreenUnderTest& screen, std::vector<std::string>& log,
              std::string_view text, const char* where) {
  // Dumped for the moment the build runs: the loading indicator turns meanwhile.
  const double buildTime = app.platform().timers.now() + 200;
  const std::string before = dumpTree(app.platform().stage, buildTime);
  const Outcome outcome = sendAndBuild(app, log, text);
  if (outcome.rejections + outcome.builds != 1) {
    failure(where, "the event gave " + std::to_string(outcome.rejections) + " rejections and " +
                       std::to_string(outcome.builds) + " builds");
  }
  if (outcome.rejections == 1 && dumpTree(app.platform().stage, buildTime) != before) {
    failure(where, "a refused event changed the screen (" + outcome.firstRejection + ")");
  }
  checkScreen(screen, where);
}

bool isSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

void checkOnePass(std::string_view text) {
  constexpr const char* kWhere = "one pass";
  namespace dom = simdjson::dom;
  HostRecordReader reader;
  const auto payload = makePayload(text);
  const EventReading reading = reader.read(payload, false);
  // The reader takes a byte-order mark before the text, which the DOM parse does not.
  std::string_view json = text;
  if (json.starts_with("\xEF\xBB\xBF")) json.remove_prefix(3);
  dom::parser parser;
  dom::element root;
  const auto error = parser.parse(json.data(), json.size()).get(root);
  if (error) {
    // The DOM parse refuses integers beyond 64 bits, which the reader takes as the doubles
    // nearest to them; where it stops at a number, either way is right.
    const bool atANumber = error == simdjson::NUMBER_ERROR;
    if (reading.invalid.empty() && !atANumber) {
      failure(kWhere, std::string("taken as JSON where the DOM parse finds ") +
                          simdjson::error_message(error));
    }
    return;
  }
  // The reader stops a little short of the DOM parse's 1024 levels.
  const bool tooDeep =
      reading.invalid.find(simdjson::error_message(simdjson::DEPTH_ERROR)) != std::string::npos;
  if (!reading.invalid.empty() && !tooDeep) failure(kWhere, "refused as " + reading.invalid);
  if (!reading.record.accepted || !reading.record.record || !reading.record.record->bars) return;
  const BarList& bars = *reading.record.record->bars;
  dom::array list;
  if (root["otherKey"]["bars"].get_array().get(list) != simdjson::SUCCESS) {
    failure(kWhere, std::to_string(bars.size()) + " bars where the DOM parse has no list");
    return;
  }
  if (bars.size() != list.size()) {
    failure(kWhere, std::to_string(bars.size()) + " bars, not " + std::to_string(list.size()));
    return;
  }
  dom::parser alone;
  std::size_t index = 0, previousEnd = 0;
  for (const dom::element item : list) {
    const TextRef ref = bars[index].source;
    const bool inside = ref.offset <= payload->size() && ref.length <= payload->size() - ref.offset;
    const std::string_view span = inside ? bars.source(bars[index]) : "";
    dom::element parsed;
    if (ref.offset < previousEnd || span.empty() || isSpace(span.front()) || isSpace(span.back()) ||
        alone.parse(span.data(), span.size()).get(parsed) ||
        simdjson::to_string(parsed) != simdjson::to_string(item)) {
      failure(kWhere, "bars[" + std::to_string(index) + "] is found as \"" + std::string(span) +
                          "\", not " + simdjson::to_string(item));
    }
    previousEnd = ref.offset + ref.length;
    ++index;
  }
}

void checkWindows(std::string_view text) {
  const auto payload = makePayload(text);
  const auto bare = textWithoutRoom(text);
  HostRecordReader whole(text.size() + 1);
  for (const bool listMembers : {false, true}) {
    const std::string expected = readingText(whole.read(payload, listMembers));
    if (readingText(whole.read(bare, listMembers)) != expected) {
      failure("no room", "a text with no room past it reads otherwise");
    }
    for (const std::size_t window : {std::size_t{1}, std::size_t{7}, text.size() / 3 + 1}) {
      HostRecordReader reader(window);
      // Parts as short as they come, cut wherever a record seems to end.
      HostRecordReader inParts(window, 1, 3);
      for (const SharedText& read : {payload, bare}) {
        const std::string got = readingText(reader.read(read, listMembers));
        if (got != expected) {
          failure("windows", "a window of " + std::to_string(window) + " reads\n" + got +
                                 "\nwhere the whole text reads\n" + expected);
        }
        const std::string gotInParts = readingText(inParts.read(read, listMembers));
        if (gotInParts != expected) {
          failure("parts", "parts with a window of " + std::to_string(window) + " read\n" +
                               gotInParts + "\nwhere the whole text reads\n" + expected);
        }
      }
    }
  }
}

}  // namespace
}  // namespace chartview::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace chartview;
  using namespace chartview::fuzz;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkOnePass(text);
  checkWindows(text);

  std::vector<std::string> log;
  App app(smallScreen());
  app.platform().log.setSink([&log](std::string_view line) { log.emplace_back(line); });
  app.start();
  const CairoRenderer renderer(app.fonts());
  const ScreenUnderTest screen{app.platform(), renderer};

  checkOne(app, screen, log, text, "first event");
  if (app.waitingForData()) sendAndBuild(app, log, kShownChart);
  checkOne(app, screen, log, text, "rebuild");
  return 0;
}
