// Script lines as the runner reads them, with the huge data event that takes the script's
// buffer instead of a copy of itself.

#include "cli/script.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <string>
#include <vector>

#include "app/host_fields.h"

namespace chartview {
namespace {

// A data event of about three megabytes: more than the runner copies out of a script.
std::string hugeEventLine(double at) {
  std::string bars;
  for (int i = 0; i < 150'000; ++i) bars.append(i ? "," : "").append(R"({"y":7})");
  return std::string(R"({"at":)")
      .append(std::to_string(static_cast<int>(at)))
      .append(R"(,"event":"barChartSetData","otherKey":{"bars":[)")
      .append(bars)
      .append("]}}");
}

TEST(Script, AHugeEventLineKeepsItsTextWhereverItStands) {
  const std::string before = R"({"at":0,"snapshot":"a.png"})";
  const std::string after = R"({"at":900,"call":"zoomIn"})";
  const std::string last = R"({"at":950,"tree":"t.json"})";
  const std::string event = hugeEventLine(500);
  struct Case {
    const char* where;
    std::string text;
    std::vector<ScriptEntry::Kind> kinds;
  };
  using K = ScriptEntry::Kind;
  const Case cases[] = {
      {"first", event + "\n" + after + "\n" + last + "\n", {K::Event, K::Call, K::Tree}},
      {"between",
       before + "\n\n" + event + "\n" + after + "\n" + last,
       {K::Snapshot, K::Event, K::Call, K::Tree}},
      {"last, no newline", before + "\n" + event, {K::Snapshot, K::Event}},
      {"alone", event + "\n", {K::Event}},
  };
  for (const Case& c : cases)
    for (const bool spareRoom : {true, false}) {
      SCOPED_TRACE(std::string(c.where) + (spareRoom ? "" : ", no room after the text"));
      std::string text = c.text;
      if (spareRoom) {
        text.reserve(text.size() + 64);
      } else {
        text.shrink_to_fit();  // as a script read from a pipe may be held
      }
      const std::vector<ScriptEntry> entries = parseScript(std::move(text));
      ASSERT_EQ(entries.size(), c.kinds.size());
      for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].kind, c.kinds[i]) << i;
        if (entries[i].kind == K::Event) {
          ASSERT_NE(entries[i].fields, nullptr);
          EXPECT_TRUE(*entries[i].fields == event);
          EXPECT_EQ(entries[i].at, 500);
          // The parse goes along with the very text the app reads, with the room its parser
          // needs after it: the app would otherwise copy the text and parse it again.
          const auto parsed = std::dynamic_pointer_cast<const HostFields>(entries[i].parsed);
          ASSERT_NE(parsed, nullptr);
          EXPECT_EQ(parsed->text, entries[i].fields);
          EXPECT_GE(entries[i].fields->capacity(),
                    entries[i].fields->size() + simdjson::SIMDJSON_PADDING);
        }
      }
      const ScriptEntry& final = entries.back();
      if (final.kind == K::Tree) {
        EXPECT_EQ(final.name, "t.json");
        EXPECT_EQ(entries[entries.size() - 2].name, "zoomIn");
      }
    }
}

TEST(Script, LinesAfterAHugeEventAreNumberedFromTheWholeScript) {
  const std::string text = R"({"at":0,"snapshot":"a.png"})"
                           "\n" +
                           hugeEventLine(10) + "\n\n" +
                           R"({"at":5,"tree":"t.json"})"
                           "\n";
  try {
    parseScript(text);
    FAIL() << "a decreasing \"at\" must be refused";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.line, 4);
  }
}

TEST(Script, ANumberOutOfRangeStopsTheRunNamingItsLineAndPath) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"at":1e400,"call":"zoomIn"})", "line 2: at is a number out of range"},
      {R"({"at":0,"event":"barChartSetData","otherKey":{"bars":[{"y":-1e999}]}})",
       "line 2: otherKey.bars[0].y is a number out of range"},
      {R"({"at":0,"call":"appendData","args":[1,2e308]})",
       "line 2: args[1] is a number out of range"},
  };
  for (const auto& [line, message] : cases) {
    SCOPED_TRACE(line);
    try {
      parseScript(R"({"at":0,"snapshot":"a.png"})"
                  "\n" +
                  line + "\n");
      ADD_FAILURE() << "taken";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line, 2);
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

TEST(Script, AByteOrderMarkBeforeALineIsSkipped) {
  const auto entries = parseScript(
      "\xEF\xBB\xBF{\"at\":0,\"snapshot\":\"a.png\"}\n"
      "\xEF\xBB\xBF{\"at\":5,\"call\":\"zoomIn\"}\n");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "a.png");
  EXPECT_EQ(entries[1].at, 5);
}

}  // namespace
}  // namespace chartview
