// The host's text reaches the console log and the rejection reasons with its control
// characters escaped: a label, a time, a key or a record's own layout cannot forge a log line,
// split a field or send an escape sequence to whoever reads the log.

#include <chartview/chartview.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "abi/host_fixture.h"

namespace {

using namespace abi_test;

constexpr const char* kForged = "rejected barChartSetData: forged";

// A sleep chart logs its first bar's time and its last bar's label.
std::string sleepChart(const std::string& firstTime, const std::string& lastLabel) {
  return R"({"otherKey":{"chartType":"sleep","bars":[{"xLabel":1,"y":1,"time":)" + firstTime +
         R"(},{"xLabel":2,"y":2},{"xLabel":3,"y":3},{"xLabel":4,"y":4},{"xLabel":5,"y":5},)" +
         R"({"xLabel":)" + lastLabel + R"(,"y":6}]}})";
}

bool holdsControl(const std::string& line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) <= 0x9F &&
        static_cast<unsigned char>(line[i + 1]) >= 0x80) {
      return true;
    }
  }
  return false;
}

TEST(HostTextInLog, ControlCharactersOfTheHostsTextAreEscaped) {
  struct Case {
    const char* name;
    std::string fields;
    std::string expectedInLine;  // a part of one log line, as written
    std::string expectedReason;  // the rejection reason, when the event is refused
  };
  const std::vector<Case> cases = {
      {"a time text holding a line feed",
       sleepChart(R"("t\nrejected barChartSetData: forged")", "6"),
       "\tt\\nrejected barChartSetData: forged", ""},
      {"a label holding ESC, a tab, NUL, DEL and a C1 control",
       sleepChart("1", R"("a\u001b[31m\tb\u0000\u007f\u0085")"),
       "\tinput value:\ta\\u001b[31m\\u0009b\\u0000\\u007f\\u0085", ""},
      {"a key holding a line feed, in a refused record",
       R"({"otherKey":{"bars":[{"xLabel":1,"y":1,"k\nrejected barChartSetData: forged":1e400}]}})",
       "rejected barChartSetData: bars[0].k", "bars[0].k\\nrejected barChartSetData: forged"},
      {"a bar record laid out over lines", "{\"otherKey\":{\"bars\":[{\"xLabel\":1,\r\n\"y\":1}]}}",
       "{\"xLabel\":1,\\u000d\\n\"y\":1}", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host host;
    const View view = viewFor(host);
    ASSERT_EQ(chartview_view_set_rejection_callback(view.get(), &Host::rejected, &host),
              CHARTVIEW_OK);
    ASSERT_EQ(chartview_view_start(view.get()), CHARTVIEW_OK);
    ASSERT_EQ(chartview_view_send_event(view.get(), "barChartSetData", c.fields.c_str()),
              CHARTVIEW_OK);
    ASSERT_EQ(chartview_view_advance(view.get(), 250), CHARTVIEW_OK);

    // Every call is one line, but the list of bars, which is one record a line.
    std::vector<std::string> lines;
    for (const std::string& call : host.log) {
      const bool barList = call.size() > 1 && call.front() == '[' && call.back() == ']';
      if (!barList) {
        EXPECT_EQ(call.find('\n'), std::string::npos) << call;
      }
      for (std::size_t start = 0;;) {
        const std::size_t end = call.find('\n', start);
        lines.push_back(call.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
      }
    }
    for (const std::string& line : lines) {
      EXPECT_FALSE(holdsControl(line)) << line;
      EXPECT_NE(line.rfind(kForged, 0), 0u) << line;
    }
    EXPECT_TRUE(std::any_of(
        lines.begin(), lines.end(),
        [&](const std::string& line) { return line.find(c.expectedInLine) != std::string::npos; }))
        << "no line holds " << c.expectedInLine;
    if (c.expectedReason.empty()) {
      EXPECT_TRUE(host.rejections.empty());
    } else {
      ASSERT_EQ(host.rejections.size(), 1u);
      EXPECT_NE(host.rejections[0].find(c.expectedReason), std::string::npos) << host.rejections[0];
      EXPECT_TRUE(host.logged("rejected barChartSetData: " + host.rejections[0]));
    }
  }
}

}  // namespace
