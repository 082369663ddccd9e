#include "app/reader/host_records.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include "app/reader/handed_reading.h"
#include "support/recording_app.h"

namespace chartview {
namespace {

using testing::RecordingApp;

// The bar mixes spacing, writes 12.50 and has a note beside the fields checked here. Its source
// must match byte for byte, so a text written anew from parsed values, with 12.5 or without the
// space, would fail.
TEST(HostRecords, BarsKeepTheirOwnTextExactly) {
  HostRecordReader reader;
  const std::string bar =
      R"({"time":"22:10", "xLabel":1417794600000,"y":12.50,"note":{"a":[1,2]}})";
  const HostRecord r =
      reader.readBarChartSetData(makePayload(R"({"otherKey":{"bars":[)" + bar + "]}}"));
  ASSERT_TRUE(r.accepted) << r.rejection;
  const BarList& bars = *r.record->bars;
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars.source(bars[0]), bar);
  // The label exceeds 32 bits but lies below 2^53, so a double holds it exactly and equality is a
  // fair test.
  EXPECT_EQ(bars[0].xLabel.number, 1417794600000.0);
  EXPECT_EQ(bars[0].y, 12.5);
  EXPECT_EQ(bars.text(bars[0].time), "22:10");
}

TEST(HostRecords, ABarsValuesAndTextComeFromTheSameList) {
  // The first list named bars counts, however its name is written.
  HostRecordReader reader;
  const HostRecord r = reader.readBarChartSetData(
      makePayload(R"({"otherKey":{"b\u0061rs":[{"y":1,"k":"B"}],"bars":[{"y":2,"k":"A"}]}})"));
  ASSERT_TRUE(r.accepted) << r.rejection;
  const BarList& bars = *r.record->bars;
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].y, 1);
  EXPECT_EQ(bars.source(bars[0]), R"({"y":1,"k":"B"})");
}

TEST(HostRecords, KeysAndTypesAsTheHostMeansThem) {
  HostRecordReader reader;
  const HostRecord r = reader.readBarChartSetData(makePayload(
      R"({"otherKey":{"chartType":1,"isColoredBackground":"true","xName":"h.","zoomCoeficient":2,)"
      R"("containerHeight":300,"isVeticalScroll":"anything","bars":[{"xLabel":"Mo\u00e9","y":1}]}})"));
  ASSERT_TRUE(r.accepted) << r.rejection;
  EXPECT_EQ(r.record->chartType, ChartType::None);  // a number names no type
  EXPECT_FALSE(r.record->isColoredBackground);      // only the boolean true
  EXPECT_EQ(r.record->xName, "h.");
  EXPECT_EQ(r.record->zoomCoeficient, 2);
  const BarList& bars = *r.record->bars;
  EXPECT_EQ(bars.text(bars[0].xLabel), "Mo\xc3\xa9");
}

TEST(HostRecords, ABarsFieldCountsByItsUnescapedNameAndOnlyOnce) {
  // As a lookup by key: the first field of a name counts, null or not.
  struct Case {
    const char* bar;
    double y;
    bool hasColor1;
  };
  const Case cases[] = {
      {R"({"y":1,"y":2})", 1, false},
      {R"({"\u0079":3,"color1":null,"color1":[1,2,3]})", 3, false},
      {R"({"c\u006flor1":[1,2,3],"y":4})", 4, true},
  };
  HostRecordReader reader;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    const HostRecord r = reader.readBarChartSetData(
        makePayload(std::string(R"({"otherKey":{"bars":[)") + c.bar + "]}}"));
    ASSERT_TRUE(r.accepted) << r.rejection;
    const Bar& bar = (*r.record->bars)[0];
    EXPECT_EQ(bar.y, c.y);
    EXPECT_EQ(bar.hasColor1(), c.hasColor1);
  }
  // The null is the first y and reads as absent; the 1 after it does not stand in for it.
  const HostRecord nullFirst =
      reader.readBarChartSetData(makePayload(R"({"otherKey":{"bars":[{"y":null,"y":1}]}})"));
  EXPECT_EQ(nullFirst.rejection, "bars[0].y is missing");
}

// Each bar's text, parsed on its own, is the element simdjson's DOM finds at its place in the
// list that the record reads; the texts follow one another, with no whitespace at either end.
TEST(HostRecords, EachBarsTextIsItsElementAsWritten) {
  const char* const cases[] = {
      " \n{ \"otherKey\" :\t{ \"bars\"\r\n: [ {\"y\" : 1 } ,\n {\"y\":2}\t] } }\n ",
      // Escaped keys name the same member as plain ones; the first of equal keys counts.
      R"({"otherKey":{"bars":[{"y":1}],"b\u0061rs":[{"y":2}]}})",
      R"({"\u006fther\u004Bey":{"bars":[{"y":3}]},"otherKey":{"bars":[{"y":4}]}})",
      // Brackets, quotes and backslashes inside strings, and nested containers.
      R"({"otherKey":{"bars":[{"y":1,"t":"]},{\"\\"},{"y":2,"t":"\\\\","a\"b,c]":)"
      R"({"n":{"m":[[],{},[[{"k":"}"}]]]}}},{"y":3,"\\":[]}]}})",
      R"({"otherKey":{"bars":[{"y":1,"t":"é\u00e9\ud83d\ude00 \/\b\f\n\r\t"}]}})",
      // Siblings before the list, some holding what looks like it.
      R"({"a":[{"bars":[1]}],"b":"{\"otherKey\":","otherKey":{"x":{"bars":[9]},)"
      R"("s":"\"bars\":[8]","n":-0.5E-7,"t":true,"bars":[{"y":7}]}})",
  };
  for (const char* json : cases) {
    SCOPED_TRACE(json);
    HostRecordReader reader;
    const HostRecord r = reader.readBarChartSetData(makePayload(json));
    ASSERT_TRUE(r.accepted) << r.rejection;
    ASSERT_NE(r.record->bars, nullptr);
    const BarList& bars = *r.record->bars;
    // A separate DOM parse of the same text serves as the reference for the record's list.
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    ASSERT_EQ(parser.parse(std::string_view(json)).get(root), simdjson::SUCCESS);
    simdjson::dom::array list;
    ASSERT_EQ(root["otherKey"]["bars"].get_array().get(list), simdjson::SUCCESS);
    // Must hold before the loop, which walks the DOM's list and indexes the bars by the same
    // count.
    ASSERT_EQ(bars.size(), list.size());
    std::size_t i = 0, previousEnd = 0;
    for (const simdjson::dom::element item : list) {
      const std::string_view text = bars.source(bars[i]);
      ASSERT_FALSE(text.empty());
      // Offsets must not run backwards: a bar starts at or after the end of the one before it.
      EXPECT_GE(bars[i].source.offset, previousEnd);
      EXPECT_NE(text.front(), ' ');
      EXPECT_NE(text.back(), '\n');
      EXPECT_NE(text.back(), ' ');
      // Needs a parser of its own: parsing again with the outer one would invalidate the document
      // that item still points into.
      simdjson::dom::parser alone;
      simdjson::dom::element parsed;
      ASSERT_EQ(alone.parse(text.data(), text.size()).get(parsed), simdjson::SUCCESS) << text;
      // Both sides are written out by simdjson, so spacing and the spelling of escapes drop out
      // and the content alone is compared.
      EXPECT_EQ(simdjson::to_string(parsed), simdjson::to_string(item));
      previousEnd = bars[i].source.offset + bars[i].source.length;
      ++i;
    }
  }
}

// No record is not an error: a missing otherKey and a null one are both accepted, with an empty
// record. Code that uses the result must therefore check the record as well as accepted.
TEST(HostRecords, AnEventWithoutOtherKeyCarriesNoRecord) {
  HostRecordReader reader;
  for (const char* fields : {"{}", R"({"otherKey":null})", R"({"something":1})"}) {
    const HostRecord r = reader.readBarChartSetData(makePayload(fields));
    EXPECT_TRUE(r.accepted) << fields;
    EXPECT_FALSE(r.record) << fields;
  }
}

// Puts depth nested lists into a field of one bar: nested(2) holds "deep":[[]]. The depth must not
// be negative, as the cast would turn it into a huge length.
std::string nested(int depth) {
  return R"({"otherKey":{"bars":[{"y":1,"deep":)" +
         std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']') + "}]}}";
}

TEST(HostRecords, BadPayloadsAreRejectedWithTheirPathAndTheChartStays) {
  // Each payload is paired with the beginning of its reason, not always the whole. The last case
  // shows why a finite number can still fail: 1e308 passes as zoomCoeficient, and the reason then
  // speaks of the bars it leads to. The out-of-range cases with note and at show that numbers are
  // checked throughout the event, not just in the fields the chart uses.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"otherKey":{"bars":[{"y":1},)", "not valid JSON"},
      {"[1,2]", "the event is not a record"},
      {R"({"otherKey":5})", "otherKey is not a record"},
      {R"({"otherKey":{"bars":{"y":1}}})", "bars is not a list"},
      {R"({"otherKey":{"bars":[{"y":1},{"y":2},{"y":3},{"xLabel":4}]}})", "bars[3].y is missing"},
      {R"({"otherKey":{"bars":[{"y":"12"}]}})", "bars[0].y is not a finite number"},
      {R"({"otherKey":{"bars":[{"y":1},7]}})", "bars[1] is not a record"},
      {R"({"otherKey":{"bars":[{"y":1,"color1":[1,2]}]}})", "bars[0].color1 is not three numbers"},
      {R"({"otherKey":{"bars":[{"y":1,"color1":[1,2,3],"color2":[1,"2",3]}]}})",
       "bars[0].color2 is not three numbers"},
      {R"({"otherKey":{"visiblePadding":[1,2,3]}})", "visiblePadding is not four numbers"},
      {R"({"otherKey":{"zoomCoeficient":"big"}})", "zoomCoeficient is not a finite number"},
      {R"({"otherKey":{"xName":3}})", "xName is not a text"},
      // Valid numbers that no double holds, named by their path.
      {R"({"otherKey":{"bars":[{"y":1e999}]}})", "bars[0].y is a number out of range"},
      {R"({"otherKey":{"bars":[{"y":1,"note":[0,{"k":-1e400}]}]}})",
       "bars[0].note[1].k is a number out of range"},
      {R"({"otherKey":{"zoomCoeficient":1E+400}})", "zoomCoeficient is a number out of range"},
      {R"({"at":2e400,"otherKey":{}})", "at is a number out of range"},
      {R"({"otherKey":{"bars":[{"y":01}]}})", "not valid JSON"},
      // A lone atom with more after it: simdjson alone would take the first.
      {"falseX", "not valid JSON"},
      {"nullx", "not valid JSON"},
      {nested(70), "nesting deeper than 64"},
      {R"({"otherKey":{"zoomCoeficient":1e308}})", "the bar"},
  };
  RecordingApp app;
  app.app.start();
  // The chart to be kept has two bars. The cases all go to this same app, so anything a rejected
  // record left behind would still be there for the next one.
  app.send(R"({"otherKey":{"bars":[{"xLabel":1,"y":5},{"xLabel":2,"y":9}]}})");
  app.advance(200);
  // Kept to compare by address: a chart rebuilt in a new container would fail even if it looked
  // the same.
  const Container* shown = app.app.barChart().container();
  ASSERT_NE(shown, nullptr);
  for (const auto& [payload, reason] : cases) {
    SCOPED_TRACE(payload);
    const auto lines = app.logOfHandling(payload);
    ASSERT_EQ(lines.size(), 2u);  // "LISTENER", then the one rejection line
    // rfind with position 0 matches at the start of the line or not at all, so this tests a prefix
    // and lets further detail follow the reason.
    EXPECT_EQ(lines[1].rfind("rejected barChartSetData: " + reason, 0), 0u) << lines[1];
    EXPECT_EQ(app.app.barChart().container(), shown);
    EXPECT_EQ(app.app.barChart().bars().size(), 2u);
    // The state's list is checked beside the chart's own bars, since a later event without a
    // record rebuilds from the state.
    EXPECT_EQ(app.app.barChart().state().bars->size(), 2u);
  }
}

// Text that is not JSON is named by the fault it holds, at its path where it lies in a value,
// not by the first thing the parser tripped over.
TEST(HostRecords, TextThatIsNotJsonIsNamedByItsOwnFault) {
  const std::string notAValue =
      " (a value that is not a number, a text, a list, a record, true, false or null)";
  const std::pair<std::string, std::string> cases[] = {
      {"falseX", "not valid JSON" + notAValue},
      {"truex", "not valid JSON" + notAValue},
      {"{}x", "not valid JSON (more text after the end of the record)"},
      {"[1]x", "not valid JSON (more text after the end of the list)"},
      // A fault in a key lies in its record, not in the member before it.
      {R"({"otherKey":{"xName":"x","\uDFAA":0}})",
       "not valid JSON at otherKey (Problem while parsing a string)"},
      {R"({"otherKey":{"bars":[{"xLabel":1,"y":1}]}} x)",
       "not valid JSON (more text after the end of the record)"},
      {R"({"otherKey":{"bars":[{"xLabel":1,"y":tru}]}})",
       "not valid JSON at bars[0].y" + notAValue},
      {R"({"otherKey":{"bars":[{"xLabel":1,"y":-}]}})", "not valid JSON at bars[0].y" + notAValue},
      {R"({"otherKey":nul})", "not valid JSON at otherKey" + notAValue},
      {R"({"otherKey":{"zoomCoeficient":falsey}})", "not valid JSON at zoomCoeficient" + notAValue},
      {R"({"otherKey":{"bars":[{"y":1}]},"x":falsey})", "not valid JSON at x" + notAValue},
      {R"({"otherKey":{"bars":[{"y":01}]}})",
       "not valid JSON at bars[0].y (Problem while parsing a number)"},
      {R"({"otherKey":{"bars":[{"xLabel":"a\q","y":1}]}})",
       "not valid JSON at bars[0].xLabel (Problem while parsing a string)"},
      // simdjson's words where they are right.
      {"[1,2", "not valid JSON (JSON document ended early in the middle of an object or array.)"},
      {R"({"otherKey":{"bars":[{"y":1}]}}})",
       "not valid JSON (Unexpected trailing content in the JSON input.)"},
      {R"("abc)", "not valid JSON (A string is opened, but never closed.)"},
      {R"({"a":1,})",
       "not valid JSON (The JSON document has an improper structure: missing or superfluous "
       "commas, braces, missing keys, etc.)"},
  };
  HostRecordReader reader;
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    const EventReading reading = reader.read(makePayload(text), false);
    EXPECT_EQ(reading.invalid, reason);
    EXPECT_EQ(reading.record.rejection, reason);
  }
}

// After the rejection the app must still be waiting, and a good event must still end the wait. The
// log is counted over both events, so together they may report the first call just once.
TEST(HostRecords, ARejectedFirstEventKeepsTheWaitingScreen) {
  RecordingApp app;
  app.app.start();
  app.send("not json");
  app.advance(200);
  EXPECT_TRUE(app.app.waitingForData());
  EXPECT_EQ(app.platform().stage.size(), 2u);  // background and the turning indicator
  app.send(R"({"otherKey":{"bars":[{"y":1}]}})");
  app.advance(200);
  EXPECT_FALSE(app.app.waitingForData());
  EXPECT_EQ(std::count(app.log.begin(), app.log.end(), "first call to chart"), 1);
}

TEST(HostRecords, NestingUpToTheLimitIsAccepted) {
  HostRecordReader reader;
  // The event, its record, the list and the bar take four of the 64 containers.
  EXPECT_TRUE(reader.readBarChartSetData(makePayload(nested(60))).accepted);
  // 61 lists and the four containers around them make 65, one past the limit.
  EXPECT_EQ(reader.readBarChartSetData(makePayload(nested(61))).rejection,
            "nesting deeper than 64");
}

TEST(HostRecords, WhatADoubleHoldsAndAByteOrderMarkAreTaken) {
  HostRecordReader reader;
  // An integer beyond 64 bits is still a number a double holds, as 1e29 is.
  const HostRecord big = reader.readBarChartSetData(
      makePayload(R"({"otherKey":{"bars":[{"y":1,"xLabel":123456789012345678901234567890}]}})"));
  ASSERT_TRUE(big.accepted) << big.rejection;
  // The literal and the payload have the same digits and round to the same nearest double, so
  // exact equality holds.
  EXPECT_EQ((*big.record->bars)[0].xLabel.number, 123456789012345678901234567890.0);
  // 1e-400 lies below the smallest positive double, about 4.9e-324, and is taken as zero, while
  // 1e999 is refused as out of range.
  const HostRecord tiny =
      reader.readBarChartSetData(makePayload(R"({"otherKey":{"bars":[{"y":1e-400}]}})"));
  ASSERT_TRUE(tiny.accepted) << tiny.rejection;
  EXPECT_EQ((*tiny.record->bars)[0].y, 0);

  // Zeros to a huge power, and values below the smallest double, are zeros; simdjson leaves
  // them aside as it does numbers beyond the largest.
  for (const char* zero : {"0e4000000000000000000000", "-0.000e308000000000000000000000",
                           "1e-4000000000000000000000", "0.0E+999999999999999999999"}) {
    // These exponents do not fit in 64 bits themselves. The field t after the number shows that
    // reading goes on past it.
    const HostRecord r = reader.readBarChartSetData(
        makePayload(std::string(R"({"otherKey":{"bars":[{"y":)") + zero + R"(,"t":1}]}})"));
    ASSERT_TRUE(r.accepted) << zero << ": " << r.rejection;
    // Negative zero compares equal to 0, so the sign of the second case is not tested here.
    EXPECT_EQ((*r.record->bars)[0].y, 0) << zero;
    // The value becomes 0, yet the bar's text keeps the number as it was written.
    EXPECT_EQ(r.record->bars->source((*r.record->bars)[0]),
              std::string(R"({"y":)") + zero + R"(,"t":1})");
    // Alone, such a zero is valid JSON of the wrong kind; with more text after it, it is not JSON.
    // The two must give different reasons.
    EXPECT_EQ(reader.readBarChartSetData(makePayload(zero)).rejection, "the event is not a record");
    EXPECT_EQ(reader.readBarChartSetData(makePayload(std::string(zero) + " x"))
                  .rejection.rfind("not valid JSON", 0),
              0u);
  }
  // The same huge exponent with a digit other than zero before it is beyond any double, so it is
  // refused under its path.
  EXPECT_EQ(reader
                .readBarChartSetData(
                    makePayload(R"({"otherKey":{"bars":[{"y":1e4000000000000000000000}]}})"))
                .rejection,
            "bars[0].y is a number out of range");
  // With no field to name, the path is the event itself, and the range is reported rather than the
  // missing record.
  EXPECT_EQ(reader.readBarChartSetData(makePayload("-1e4000000000000000000000")).rejection,
            "the event is a number out of range");

  const std::string bar = R"({"y":3})";
  const HostRecord marked =
      reader.readBarChartSetData(makePayload("\xEF\xBB\xBF"
                                             R"({"otherKey":{"bars":[)" +
                                             bar + "]}}"));
  ASSERT_TRUE(marked.accepted) << marked.rejection;
  // The mark takes three bytes before the record. Were offsets counted without it but applied to
  // the text with it, this would come out shifted by three.
  EXPECT_EQ(marked.record->bars->source((*marked.record->bars)[0]), bar);
  // Only at the start: elsewhere it is a character that JSON does not allow there.
  EXPECT_EQ(reader.readBarChartSetData(makePayload("{\"otherKey\":\xEF\xBB\xBF{}}"))
                .rejection.rfind("not valid JSON", 0),
            0u);
}

std::shared_ptr<const HandedReading> readAs(const SharedText& text) {
  HostRecordReader sender;
  return std::make_shared<HandedReading>(text, sender.read(text, false).record);
}

TEST(HostRecords, ASendersReadingOfTheSameTextIsTakenAndLetGo) {
  HostRecordReader reader;
  const auto text = makePayload(R"({"at":0,"otherKey":{"bars":[{"y":1},{"y":2,"z":[3]}]}})");
  auto parsed = readAs(text);
  const std::weak_ptr<const HandedReading> seen = parsed;
  const HostRecord r = reader.readBarChartSetData(text, std::move(parsed));
  ASSERT_TRUE(r.accepted) << r.rejection;
  EXPECT_TRUE(seen.expired());
  const BarList& bars = *r.record->bars;
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[1].y, 2);
  EXPECT_EQ(bars.source(bars[1]), R"({"y":2,"z":[3]})");

  // A reading of some other text, even an equal one, is not taken for this text's.
  const auto other = makePayload(text->text());
  const HostRecord fromOther =
      reader.readBarChartSetData(makePayload(R"({"otherKey":{"bars":[{"y":5}]}})"), readAs(other));
  ASSERT_TRUE(fromOther.accepted) << fromOther.rejection;
  ASSERT_EQ(fromOther.record->bars->size(), 1u);
  EXPECT_EQ((*fromOther.record->bars)[0].y, 5);
}

}  // namespace
}  // namespace chartview
