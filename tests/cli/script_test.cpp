// Script lines as the runner reads them, with the huge data event that takes the script's
// buffer instead of a copy of itself.

#include "cli/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chartview {
namespace {

// A data event of about three megabytes: more than the runner copies out of a script.
std::string hugeEventLine(double at) {
  std::string bars;
  for (int i = 0; i < 150'000; ++i) bars += (i ? "," : "") + std::string(R"({"y":)") + "7}";
  return R"({"at":)" + std::to_string(static_cast<int>(at)) +
         R"(,"event":"barChartSetData","otherKey":{"bars":[)" + bars + "]}}";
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const std::vector<ScriptEntry> entries = parseScript(c.text);
    ASSERT_EQ(entries.size(), c.kinds.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].kind, c.kinds[i]) << i;
      if (entries[i].kind == K::Event) {
        ASSERT_NE(entries[i].fields, nullptr);
        EXPECT_TRUE(*entries[i].fields == event);
        EXPECT_EQ(entries[i].at, 500);
        EXPECT_NE(entries[i].parsed, nullptr);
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

}  // namespace
}  // namespace chartview
