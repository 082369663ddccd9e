// Script lines as the runner reads them: as they arrive, in pieces, and the huge data event
// that keeps its line's buffer instead of a copy of itself.

#include "cli/script.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/reader/handed_reading.h"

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
          EXPECT_TRUE(entries[i].fields->text() == event);
          EXPECT_EQ(entries[i].at, 500);
          // The parse goes along with the very text the app reads, with the room its parser
          // needs after it: the app would otherwise copy the text and parse it again.
          const std::shared_ptr<const HandedReading>& parsed = entries[i].parsed;
          ASSERT_NE(parsed, nullptr);
          EXPECT_EQ(parsed->text, entries[i].fields);
          EXPECT_GE(entries[i].fields->readablePast(), simdjson::SIMDJSON_PADDING);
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

TEST(Script, LinesAreTakenWholeHoweverTheirBytesArrive) {
  // What a pipe may hand over: pieces cut anywhere, and pauses with nothing new.
  const std::vector<std::string> pieces = {R"({"at":0,"tou)",
                                           "",
                                           R"(ch":"began","x":1,"y":2})"
                                           "\n\n \t\n",
                                           "",
                                           R"({"at":5,"call":"zoomIn"})",
                                           "\n"
                                           R"({"at":6,"tree":"t.json"})"};
  std::size_t next = 0;
  bool ended = false;
  ScriptLineReader reader([&](char* buffer, std::size_t size) -> std::size_t {
    if (next == pieces.size()) {
      ended = true;
      return 0;
    }
    const std::string& piece = pieces[next++];
    if (piece.empty()) return ScriptLineReader::kNothingYet;
    EXPECT_LE(piece.size(), size);
    std::copy(piece.begin(), piece.end(), buffer);
    return piece.size();
  });
  std::vector<ScriptLine> lines;
  while (!reader.finished()) {
    if (std::optional<ScriptLine> line = reader.next()) lines.push_back(std::move(*line));
  }
  EXPECT_TRUE(ended);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text->text(), R"({"at":0,"touch":"began","x":1,"y":2})");
  EXPECT_EQ(lines[1].text->text(), R"({"at":5,"call":"zoomIn"})");
  EXPECT_EQ(lines[1].number, 4);  // after an empty line and one of blanks
  EXPECT_EQ(lines[2].text->text(), R"({"at":6,"tree":"t.json"})");
  EXPECT_EQ(lines[2].number, 5);
  for (const ScriptLine& line : lines) {
    EXPECT_GE(line.text->readablePast(), simdjson::SIMDJSON_PADDING);
  }
}

// A source that reads `text` from `offset` on, as far as each read asks.
ScriptLineReader::Source readsOf(const std::string& text, std::size_t& offset) {
  return [&text, &offset](char* buffer, std::size_t size) {
    const std::size_t n = std::min(size, text.size() - offset);
    std::copy_n(text.data() + offset, n, buffer);
    offset += n;
    return n;
  };
}

TEST(Script, LongLinesComeWholeWhateverTheSourceSaysIsLeft) {
  // Two lines longer than a read, then a short one; the source's count of what is left may
  // be right, too small (a file still growing), too large (one that shrank) or unknown.
  const std::string first(300'000, 'a'), second(200'000, 'b'), third = "c";
  const std::string text = first + "\n" + second + "\n" + third + "\n";
  struct Case {
    const char* what;
    std::function<std::optional<std::size_t>(std::size_t left)> says;
  };
  const Case cases[] = {
      {"right", [](std::size_t left) { return std::optional(left); }},
      {"too small", [](std::size_t left) { return std::optional(left / 3); }},
      {"too large", [](std::size_t left) { return std::optional(left * 4 + 1'000'000); }},
      {"unknown", [](std::size_t) { return std::optional<std::size_t>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t offset = 0;
    ScriptLineReader reader(readsOf(text, offset), [&] { return c.says(text.size() - offset); });
    std::vector<ScriptLine> lines;
    while (std::optional<ScriptLine> line = reader.next()) lines.push_back(std::move(*line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].text->text() == first);
    EXPECT_TRUE(lines[1].text->text() == second);
    EXPECT_EQ(lines[2].text->text(), third);
    for (const ScriptLine& line : lines) {
      const std::size_t needed = line.text->size() + simdjson::SIMDJSON_PADDING;
      EXPECT_GE(line.text->readablePast(), simdjson::SIMDJSON_PADDING);
      // Room for the rest of the file is not kept by a line that ended sooner.
      EXPECT_LE(line.text->size() + line.text->readablePast(),
                std::max<std::size_t>(2 * needed, needed + 65536));
    }
  }
}

TEST(Script, ALongLineIsAskedForInPlaceOnceAndComesWholeEitherWay) {
  // A long line, then a short one, then a long last line without a line break, which no
  // source can hand over in place; asked again at every read, a file's would be searched
  // through again each time.
  const std::string first(300'000, 'a'), second = "b", third(200'000, 'c');
  const std::string text = first + "\n" + second + "\n" + third;
  for (const bool takes : {false, true}) {
    SCOPED_TRACE(takes ? "taken in place" : "declined");
    std::size_t offset = 0, asked = 0;
    ScriptLineReader reader(
        readsOf(text, offset), nullptr,
        [&](std::size_t lineStart) -> std::optional<ScriptLineReader::LineInPlace> {
          ++asked;
          const std::size_t lineBreak = text.find('\n', lineStart);
          if (!takes || lineBreak == std::string::npos) return std::nullopt;
          offset = lineBreak + 1;
          const std::string_view line(text.data() + lineStart, lineBreak - lineStart);
          return ScriptLineReader::LineInPlace{
              std::make_shared<const EventText>(line, text.size() - lineBreak, nullptr),
              line.size() + 1};
        });
    std::vector<ScriptLine> lines;
    while (std::optional<ScriptLine> line = reader.next()) lines.push_back(std::move(*line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].text->text() == first);
    EXPECT_EQ(lines[1].text->text(), second);
    EXPECT_EQ(lines[1].number, 2);
    EXPECT_TRUE(lines[2].text->text() == third);
    EXPECT_EQ(asked, 2u);
  }
}

}  // namespace
}  // namespace chartview
