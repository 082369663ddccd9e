#pragma once

// An app whose console log and host-bound events are recorded, for tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/reader/host_records.h"

namespace chartview::testing {

inline Environment deviceEnvironment(double width = 1080, double height = 600) {
  Environment env;
  env.contentWidth = env.viewableContentWidth = width;
  env.contentHeight = env.viewableContentHeight = height;
  env.epochSeconds = 1700000000;
  return env;
}

struct RecordingApp {
  explicit RecordingApp(Environment env = deviceEnvironment()) : app(env) {
    app.platform().log.setSink([this](std::string_view line) { log.emplace_back(line); });
    app.platform().host.setSink([this](std::string_view event) { host.emplace_back(event); });
  }

  Platform& platform() { return app.platform(); }
  void send(const std::string& fields) {
    platform().events.dispatch({kBarChartSetData, makePayload(fields)});
  }
  void sendWithoutFields() { platform().events.dispatch({kBarChartSetData, nullptr}); }
  void advance(double ms) { platform().timers.advanceTo(platform().timers.now() + ms); }
  // Lines logged since `from`.
  std::vector<std::string> logSince(std::size_t from) const {
    return {log.begin() + static_cast<std::ptrdiff_t>(from), log.end()};
  }
  // Sends the fields and lets the 200 ms pass before the app handles them: the lines that
  // logged.
  std::vector<std::string> logOfHandling(const std::string& fields) {
    const std::size_t from = log.size();
    send(fields);
    advance(200);
    return logSince(from);
  }

  App app;
  std::vector<std::string> log;
  std::vector<std::string> host;
};

// Builds the bar chart straight from a host record, as the host bridge reads it, without the
// 200 ms the event's handling waits.
inline void buildFromHost(RecordingApp& f, const std::string& otherKey) {
  HostRecordReader reader;
  const HostRecord read =
      reader.readBarChartSetData(makePayload("{\"otherKey\":" + otherKey + "}"));
  ASSERT_TRUE(read.accepted) << read.rejection;
  f.platform().stage.insert(f.app.barChart().getBarChart(&*read.record));
}

// A bar list from JSON text of bar records, through the host bridge.
inline std::string barsJson(const std::vector<double>& values) {
  std::string json = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) json += ',';
    json += "{\"xLabel\":" + std::to_string(i + 1) + ",\"y\":" + numberText(values[i]) +
            ",\"color1\":[0,0,255]}";
  }
  return json + "]";
}

}  // namespace chartview::testing
