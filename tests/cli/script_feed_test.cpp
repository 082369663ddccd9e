// A script file's long lines are read where they lie in the file: each must come whole and
// exact wherever it stands, and the lines after it must follow on as if it had been read.

#include "cli/script_feed.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/reader/handed_reading.h"
#include "support/test_files.h"

namespace chartview {
namespace {

// A data event of `bars` bars, `width` bytes long at the least (spaces fill it out).
std::string eventLine(int at, int bars, std::size_t width = 0) {
  std::string line =
      R"({"at":)" + std::to_string(at) + R"(,"event":"barChartSetData","otherKey":{"bars":[)";
  for (int i = 0; i < bars; ++i) {
    line.append(i ? "," : "").append(R"({"y":)").append(std::to_string(i % 9 + 1)).append("}");
  }
  line += "]}";
  if (line.size() + 1 < width) line.append(width - line.size() - 1, ' ');
  return line + "}";
}

const std::string kSnapshot = R"({"at":0,"snapshot":"a.png"})";
const std::string kZoom = R"({"at":0,"call":"zoomIn"})";

struct Line {
  std::string text;
  std::int64_t number;
  std::size_t readablePast = 0;  // an event's
};

// Every entry of the file, checked as it is read: an event's record is its line exactly, and
// its bars are the line's.
std::vector<Line> readEntries(const std::filesystem::path& file) {
  ScriptFeed feed(file.string(), false);
  std::vector<Line> read;
  while (std::optional<ScriptEntry> entry = feed.next()) {
    if (entry->kind == ScriptEntry::Kind::Event) {
      const std::string_view text = entry->fields->text();
      const HostRecord& record = entry->parsed->record;
      EXPECT_TRUE(record.accepted) << record.rejection;
      if (record.accepted && record.record && record.record->bars) {
        const BarList& bars = *record.record->bars;
        EXPECT_GT(bars.size(), 0u);
        if (bars.size() > 0) {
          const std::size_t last = bars.size() - 1;
          EXPECT_EQ(bars.source(bars[last]), "{\"y\":" + std::to_string(last % 9 + 1) + "}");
        }
      }
      read.push_back({std::string(text), entry->line, entry->fields->readablePast()});
    } else {
      read.push_back({entry->name, entry->line});
    }
  }
  EXPECT_TRUE(feed.finished());
  return read;
}

TEST(ScriptFeed, LongLinesOfAFileComeWholeWhereverTheyStand) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // Read in windows (more than 256 KiB), and read whole (less).
  const std::string windowed = eventLine(0, 150'000);
  const std::string whole = eventLine(0, 20'000);
  // A line that begins on a page of its own: the lines before it fill the first page.
  const std::string filler = eventLine(0, 1, page - 1);
  // A last line that ends just short of its page's end, leaving less room past it than the
  // parser reads ahead: the file ends ten bytes before a page does.
  const std::string tight = eventLine(0, 20'000, 48 * page - (kSnapshot.size() + 1) - 1 - 10);
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // each written with a line break after it
    std::string tail;                // written after them as it is
  };
  const Case cases[] = {
      {"first", {windowed, kSnapshot, kZoom}, ""},
      {"after short lines", {kSnapshot, kSnapshot, whole, kZoom}, ""},
      {"on a page of its own", {filler, windowed, kZoom}, ""},
      {"two at once", {whole, windowed, kZoom}, ""},
      {"the last, with little room after it", {kSnapshot, tight}, ""},
      {"the last, without a line break", {kSnapshot}, windowed},
      {"followed by a carriage return", {kSnapshot, whole + "\r", kZoom}, ""},
      {"a long line of blanks", {kSnapshot, std::string(300'000, ' '), whole}, ""},
  };
  const auto dir = testing::freshTestFolder("script-feed");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = dir / "script.jsonl";
    std::vector<std::string> expected;
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      for (const std::string& line : c.lines) {
        out << line << '\n';
        expected.push_back(line);
      }
      out << c.tail;
      if (!c.tail.empty()) expected.push_back(c.tail);
    }
    const std::vector<Line> read = readEntries(file);
    std::vector<std::string> wanted;
    std::vector<std::int64_t> numbers;
    // A long line that ends in a line break is read in place: past it, what follows it in
    // the file may be read, and the zeros to its last page's end, but nothing more.
    std::vector<std::optional<std::size_t>> inPlacePast;
    std::size_t fileSize = c.tail.size(), end = 0;
    for (const std::string& line : c.lines) fileSize += line.size() + 1;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      end += expected[i].size();
      const bool broken = i < c.lines.size();
      if (expected[i].find_first_not_of(' ') != std::string::npos) {
        const bool event = expected[i].find("barChartSetData") != std::string::npos;
        wanted.push_back(event ? expected[i] : expected[i] == kZoom ? "zoomIn" : "a.png");
        numbers.push_back(static_cast<std::int64_t>(i + 1));
        inPlacePast.push_back(std::nullopt);
        if (event && broken && expected[i].size() >= 65536)
          inPlacePast.back() = fileSize - end + (page - fileSize % page) % page;
      }
      if (broken) ++end;
    }
    ASSERT_EQ(read.size(), wanted.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
      EXPECT_TRUE(read[i].text == wanted[i])
          << "entry " << i << " of " << read[i].text.size() << " bytes, not " << wanted[i].size();
      EXPECT_EQ(read[i].number, numbers[i]) << "entry " << i;
      if (inPlacePast[i]) {
        EXPECT_EQ(read[i].readablePast, *inPlacePast[i]) << "entry " << i;
      }
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace chartview
