// A long event's list of bars is read a window at a time. Whatever the window's size, and so
// wherever its end cuts the text (inside a text, a number, an escape, a character's UTF-8
// bytes, between an element and its comma), the reading is the one of the whole text: the
// same bars with the same texts, the same refusal, the same fault in the same words.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/reader/host_records.h"
#include "testing/reading_text.h"

namespace chartview {
namespace {

struct Case {
  const char* what;
  std::string text;
  bool windowed;  // with every window shorter than the text, or never
};

std::string event(const std::string& record, const std::string& after = "") {
  return R"({"at":0,"event":"barChartSetData","otherKey":)" + record + after + "}";
}

std::vector<Case> cases() {
  const std::string bars =
      R"([{"xLabel":"Mon \"é\" \\","y":1.5,"color1":[1,2,3]} , {"y":-0,"time":"22:10",)"
      R"("xLabel":1417794600000,"note":{"a":[1,{"b":null}]}},)"
      "\n"
      R"({"y":2e3,"color1":[4,5,6],"color2":[7,8,9],"k":"😀 \u00e9\ud83d\ude00"},{"y":3,"y":4}])";
  return {
      {"bars of every kind", event(R"({"chartType":"sleep","bars":)" + bars + "}"), true},
      {"fields after the bars",
       event(R"({"bars":)" + bars + R"(,"xName":"km","zoomCoeficient":2})"), true},
      {"members after the record", event(R"({"bars":)" + bars + R"(})", R"(,"x":[1,2],"y":"z")"),
       true},
      {"an empty list", event(R"({"xName":"a","bars":[ ],"yName":"b"})"), true},
      {"a refused bar", event(R"({"bars":[{"y":1},{"y":1},{"y":"2"},{"y":3},{"x":1}]})"), true},
      {"an element that is no record",
       event(R"({"bars":[{"y":1},[1,2],{"y":"no"},12345,{"y":1}]})"), true},
      {"a bad colour", event(R"({"bars":[{"y":1},{"y":1,"color1":[1,2]},{"y":1}]})"), true},
      {"the first of two lists", event(R"({"bars":[{"y":1},{"y":2}],"bars":[{"y":3}]})"), true},
      {"a null list, then one", event(R"({"bars":null,"bars":[{"y":1},{"y":2},{"y":3},{"y":4}]})"),
       false},
      {"a list whose name is escaped",
       event(R"({"b\u0061rs":[{"y":1},{"y":2},{"y":3}],"bars":[{"y":5}]})"), true},
      {"two records", event(R"({"bars":[{"y":1},{"y":2}]},"otherKey":{"bars":[{"y":9}]})"), true},
      {"bars not a list", event(R"({"bars":{"y":1},"xName":"a very long name of a record"})"),
       false},
      {"a bar nested too deep",
       event(R"({"bars":[{"y":1},{"y":1,"d":)" + std::string(70, '[') + std::string(70, ']') +
             "}]}"),
       true},
      // Not JSON: the whole text's reading finds it and says so.
      {"a comma before the list's end", event(R"({"bars":[{"y":1},{"y":2},]})"), false},
      {"two commas", event(R"({"bars":[{"y":1},,{"y":2}]})"), false},
      {"no comma", event(R"({"bars":[{"y":1} {"y":2}]})"), false},
      {"a misspelt literal in the last bar", event(R"({"bars":[{"y":1},{"y":2},{"y":fals}]})"),
       false},
      {"a malformed number, then a misspelt literal",
       event(R"({"bars":[{"y":1},{"y":2},{"y":1.},{"y":tru},{"y":3}]})"), false},
      {"a misspelt literal, then no comma", event(R"({"bars":[{"y":1},{"y":tru} {"y":2}]})"),
       false},
      {"a malformed number, then the list's shape broken",
       event(R"({"bars":[{"y":1},{"y":1.},{"y":2},{"y":3} {"y":4},{"y":5}]})"), false},
      {"a list never closed", event(R"({"bars":[{"y":1},{"y":2})"), false},
      {"a text that ends after a comma",
       R"({"at":0,"event":"barChartSetData","otherKey":{"bars":[{"y":1},{"y":2},)", false},
      {"text after the event", event(R"({"bars":[{"y":1},{"y":2}]})") + " x", false},
      {"a number out of range", event(R"({"bars":[{"y":1},{"y":1e400}]})"), false},
      {"a broken character", event("{\"bars\":[{\"y\":1},{\"y\":1,\"k\":\"\xC3\"}]}"), false},
      {"a control character", event("{\"bars\":[{\"y\":1},{\"y\":1,\"k\":\"a\x01\"}]}"), false},
      {"a bad escape", event(R"({"bars":[{"y":1},{"y":1,"k":"\q"}]})"), false},
      {"nesting deeper than JSON is read",
       event(R"({"bars":[{"y":1},{"y":1,"d":)" + std::string(1100, '[') + std::string(1100, ']') +
             "}]}"),
       false},
      {"a byte-order mark", "\xEF\xBB\xBF" + event(R"({"bars":[{"y":1},{"y":2}]})"), true},
      // The colour table looks back on four colours: one more, added for a bar that a window
      // cuts and that is read again, would have the next bar's colour held twice.
      {"more colours than the table looks back on",
       event(R"({"bars":[{"y":1,"color1":[1,2,3]},{"y":1,"color1":[3,3,3],"color2":[7,8,9]},)"
             R"({"y":1,"color1":[7,8,9],"color2":[2,2,2]},{"y":1,"color1":[1,2,3],)"
             R"("color2":[1,1,1]},{"y":1,"color1":[1,2,3]},{"y":1,"color1":[3,3,3]}]})"),
       true},
  };
}

TEST(WindowedReading, EveryWindowReadsAsTheWholeTextDoes) {
  for (const bool listMembers : {false, true}) {
    for (const Case& c : cases()) {
      const auto payload = makePayload(c.text);
      HostRecordReader whole(c.text.size() + 1);
      const std::string expected = readingText(whole.read(payload, listMembers));
      ASSERT_FALSE(whole.lastReadInWindows());
      // Past the byte-order mark, the event's text; each window is tried on the shorter
      // texts, and a sample of them on the deeply nested one (its faults unwind a thousand
      // levels).
      const std::size_t length = c.text.size() - (c.text.starts_with("\xEF\xBB\xBF") ? 3 : 0);
      for (std::size_t window = 1; window < length; window += length < 1000 ? 1 : 41) {
        HostRecordReader reader(window);
        const std::string got = readingText(reader.read(payload, listMembers));
        ASSERT_EQ(got, expected) << c.what << ", window of " << window;
        EXPECT_EQ(reader.lastReadInWindows(), c.windowed) << c.what << ", window of " << window;
      }
    }
  }
}

TEST(WindowedReading, OneReaderReadsTextAfterTextAlike) {
  // The windows' parser and buffers are kept from one event to the next.
  HostRecordReader reader(16);
  HostRecordReader whole(1 << 20);
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases()) {
      const auto payload = makePayload(c.text);
      EXPECT_EQ(readingText(reader.read(payload, false)), readingText(whole.read(payload, false)))
          << c.what;
    }
  }
}

TEST(WindowedReading, AListLongerThanMuchOfTheWindowsGetsRoomOnceAndNoMore) {
  std::string list;
  for (int i = 0; i < 5000; ++i)
    list += std::string(i ? "," : "") + R"({"y":)" + std::to_string(i) + "}";
  const auto payload = makePayload(event(R"({"bars":[)" + list + "]}"));
  HostRecordReader reader(1024);
  const EventReading reading = reader.read(payload, false);
  ASSERT_TRUE(reader.lastReadInWindows());
  ASSERT_TRUE(reading.record.accepted);
  const BarList& bars = *reading.record.record->bars;
  ASSERT_EQ(bars.size(), 5000u);
  EXPECT_EQ(bars[4999].y, 4999);
  EXPECT_EQ(bars.source(bars[4999]), R"({"y":4999})");
}

}  // namespace
}  // namespace chartview
