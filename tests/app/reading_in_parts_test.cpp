// A long list of bars is read in parts, each on a thread of its own, cut where a record seems
// to end. Wherever the cuts fall (inside a text that looks like the end of a record, after the
// list, before a comma that ends it), the reading is the one of the whole text: the same bars,
// texts and colours, held alike. A part that finds a bar refusing the record names it where it
// stands in the whole list; one that finds text that is not JSON has the whole text read
// again, so that the fault is told in the same words.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/reader/host_records.h"
#include "app/reader/long_list.h"
#include "testing/reading_text.h"

namespace chartview {
namespace {

std::string event(const std::string& record) {
  return R"({"at":0,"event":"barChartSetData","otherKey":)" + record + "}";
}

std::string listOf(int count, const std::function<std::string(int)>& element,
                   const std::string& comma = ",") {
  std::string list = "[";
  for (int i = 0; i < count; ++i) list += (i ? comma : "") + element(i);
  return list + "]";
}

// Six colours in turn: more than the colour table looks back on, so that it holds some twice.
std::string colourOf(int i) {
  static const char* const kColours[] = {"[1,2,3]",    "[4,5,6]",    "[7,8,9]",
                                         "[10,11,12]", "[13,14,15]", "[16,17,18]"};
  return kColours[(i / 3) % 6];
}

std::string plainBar(int i) {
  return R"({"y":)" + std::to_string(i % 7) + R"(,"xLabel":)" + std::to_string(1000 + i) +
         R"(,"color1":)" + colourOf(i) + "}";
}

std::string barOfEveryKind(int i) {
  std::string bar = R"({"y":)" + std::string(i % 4 == 0 ? "-0" : i % 4 == 1 ? "2.5e3" : "7");
  bar += R"(,"xLabel":)" + (i % 2 ? "\"d" + std::to_string(i) + " \\u00e9\"" : std::to_string(i));
  if (i % 3 == 0) bar += R"(,"time":"22:)" + std::to_string(10 + i % 50) + "\"";
  bar += R"(,"color1":)" + colourOf(i);
  if (i % 5 == 0) bar += R"(,"color2":)" + colourOf(i + 9);
  return bar + "}";
}

// A colour of its own for every bar, as a host that colours by value sends them.
std::string barOfItsOwnColour(int i) {
  return R"({"y":)" + std::to_string(i) + R"(,"color1":[)" + std::to_string(i % 256) + "," +
         std::to_string(i / 256) + ",9]}";
}

// Runs of new colours between colours the table last kept a few bars before.
std::string barOfNewAndRecentColours(int i) {
  if (i % 7 < 3) return plainBar(i);
  return R"({"y":1,"color1":[)" + std::to_string(i) + ",0,0]" +
         (i % 11 == 0 ? R"(,"color2":)" + colourOf(i) : std::string()) + "}";
}

struct Case {
  const char* what;
  std::string text;
  std::optional<bool> inParts;  // whether parts are read and kept; none where cuts may fall
                                // so that they are never kept
};

std::vector<Case> cases() {
  const std::string plain = listOf(200, plainBar);
  const auto withBar = [](int at, const std::string& bar) {
    return [=](int i) { return i == at ? bar : plainBar(i); };
  };
  return {
      {"bars of every kind",
       event(R"({"chartType":"sleep","bars":)" + listOf(200, barOfEveryKind) + "}"), true},
      {"a colour for every bar",
       event(R"({"chartType":"sleep","bars":)" + listOf(300, barOfItsOwnColour) + "}"), true},
      {"new colours between recent ones",
       event(R"({"bars":)" + listOf(300, barOfNewAndRecentColours) + "}"), true},
      {"spaces between the records",
       event(R"({"bars":)" + listOf(200, plainBar, " ,\n ") + R"(,"xName":"km"})"), true},
      {"texts that look like the end of a record",
       event(R"({"bars":)" +
             listOf(200,
                    [](int i) {
                      return R"({"y":1,"note":"},{","k":"} , {)" + std::to_string(i) + R"("})";
                    }) +
             "}"),
       std::nullopt},
      {"records after a list that ends in the second part",
       event(R"({"bars":)" + listOf(160, plainBar) + R"(,"more":)" + listOf(240, plainBar) + "}"),
       std::nullopt},
      {"records after the list",
       event(R"({"bars":)" + listOf(20, plainBar) + R"(,"more":)" + listOf(400, plainBar) + "}"),
       std::nullopt},
      {"a refused bar in a later part",
       event(R"({"bars":)" + listOf(200, withBar(150, R"({"y":"no"})")) + "}"), true},
      {"a bad colour in a later part",
       event(R"({"bars":)" + listOf(200, withBar(170, R"({"y":1,"color1":[1,2]})")) + "}"), true},
      {"a bar nested too deep in a later part",
       event(R"({"bars":)" +
             listOf(200, withBar(160, R"({"y":1,"d":)" + std::string(70, '[') +
                                          std::string(70, ']') + "}")) +
             "}"),
       true},
      {"refused bars in two parts, the first named",
       event(
           R"({"bars":)" +
           listOf(200, [](int i) { return i == 40 || i == 180 ? R"({"y":null})" : plainBar(i); }) +
           "}"),
       true},
      {"a refused bar, then not JSON in a later part",
       event(R"({"bars":)" +
             listOf(200,
                    [](int i) {
                      return i == 20 ? R"({"y":null})" : i == 170 ? R"({"y":tru})" : plainBar(i);
                    }) +
             "}"),
       false},
      {"not JSON in a later part",
       event(R"({"bars":)" + listOf(200, withBar(150, R"({"y":01})")) + "}"), false},
      {"not JSON in the first part, then the list's shape broken in a later one",
       event(R"({"bars":)" +
             listOf(200,
                    [](int i) {
                      return i == 20    ? std::string(R"({"y":tru})")
                             : i == 170 ? plainBar(i) + " " + plainBar(i)
                                        : plainBar(i);
                    }) +
             "}"),
       false},
      {"not JSON in the last bar",
       event(R"({"bars":)" + listOf(200, withBar(199, R"({"y":1,"color1":[1,2,nul]})")) + "}"),
       false},
      {"a comma before the list's end",
       event(R"({"bars":)" + plain.substr(0, plain.size() - 1) + ",]}"), false},
  };
}

TEST(ReadingInParts, EveryCutReadsAsTheWholeTextDoes) {
  for (const Case& c : cases()) {
    const auto payload = makePayload(c.text);
    HostRecordReader whole(c.text.size() + 1);
    const std::string expected = readingText(whole.read(payload, false));
    for (const unsigned readers : {2u, 3u, 4u}) {
      for (const std::size_t partBytes : {std::size_t{1}, std::size_t{700}, c.text.size() / 5}) {
        for (const std::size_t window : {std::size_t{9}, std::size_t{300}, std::size_t{4096}}) {
          HostRecordReader reader(window, partBytes, readers);
          const std::string where = std::string(c.what) + ", " + std::to_string(readers) +
                                    " readers, parts of " + std::to_string(partBytes) +
                                    " bytes, windows of " + std::to_string(window);
          ASSERT_EQ(readingText(reader.read(payload, false)), expected) << where;
          if (c.inParts) {
            EXPECT_EQ(reader.lastReadInParts() > 1, *c.inParts) << where;
          }
        }
      }
    }
  }
}

TEST(ReadingInParts, PartsAreAsManyAsTheReadersAndNoShorterThanAsked) {
  const std::string list = listOf(400, plainBar);
  const std::string text = event(R"({"bars":)" + list + "}");
  const auto payload = makePayload(text);
  struct Expected {
    unsigned readers;
    std::size_t partBytes;
    std::size_t parts;
  };
  for (const Expected e : {Expected{1, 1, 1}, Expected{4, 1, 4}, Expected{3, 1, 3},
                           Expected{4, list.size() / 2, 2}, Expected{4, list.size() + 10, 1}}) {
    HostRecordReader reader(256, e.partBytes, e.readers);
    const EventReading reading = reader.read(payload, false);
    ASSERT_TRUE(reading.record.accepted);
    EXPECT_EQ(reader.lastReadInParts(), e.parts) << e.readers << " readers, " << e.partBytes;
    // Each part but the first on a thread of its own; the first on the calling thread.
    EXPECT_EQ(reader.lastReadThreads(), e.parts - 1) << e.readers << " readers, " << e.partBytes;
  }
}

TEST(ReadingInParts, TheRoomGuessedForTheBarsIsNeverMoreThanTheTextHolds) {
  // Judged by the beginning of the list: short bars, then long ones; a text that looks like
  // the ends of records a few bytes apart; plain bars alike all along, counted near enough.
  const std::string longBar = R"({"y":1,"k":")" + std::string(2000, 'x') + R"("})";
  std::string fakeEnds;
  while (fakeEnds.size() < (std::size_t{1} << 18)) fakeEnds += "},{";
  struct Guess {
    const char* what;
    std::string list;
    std::size_t bars;  // 0 where the guess need not be near
  };
  const Guess guesses[] = {
      {"short bars, then long ones",
       listOf(60000, [&](int i) { return i < 40000 ? std::string(R"({"y":1})") : longBar; }), 0},
      {"a text that looks like the ends of records",
       listOf(200, [&](int i) { return i ? longBar : R"({"y":1,"k":")" + fakeEnds + R"("})"; }), 0},
      {"plain bars", listOf(20000, plainBar), 20000},
  };
  for (const Guess& g : guesses) {
    const std::size_t guess = reading::estimatedBarCount(g.list, 1);
    EXPECT_LE(guess, g.list.size() / 8 + 1) << g.what;
    if (g.bars) {
      EXPECT_NEAR(static_cast<double>(guess), static_cast<double>(g.bars), g.bars * 0.05) << g.what;
    }
  }
}

TEST(ReadingInParts, OneReaderReadsTextAfterTextAlike) {
  // Each part's parser and buffer are kept from one event to the next, as few or as many as
  // the event needs.
  HostRecordReader reader(64, 1, 4);
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases()) {
      const auto payload = makePayload(c.text);
      HostRecordReader whole(c.text.size() + 1);
      EXPECT_EQ(readingText(reader.read(payload, true)), readingText(whole.read(payload, true)))
          << c.what;
    }
  }
}

}  // namespace
}  // namespace chartview
