#include "app/host_records.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include "app/host_fields.h"
#include "support/recording_app.h"

namespace chartview {
namespace {

using testing::RecordingApp;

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
    EXPECT_EQ(bar.hasColor1, c.hasColor1);
  }
  const HostRecord nullFirst =
      reader.readBarChartSetData(makePayload(R"({"otherKey":{"bars":[{"y":null,"y":1}]}})"));
  EXPECT_EQ(nullFirst.rejection, "bars[0].y is missing");
}

TEST(HostRecords, AnEventWithoutOtherKeyCarriesNoRecord) {
  HostRecordReader reader;
  for (const char* fields : {"{}", R"({"otherKey":null})", R"({"something":1})"}) {
    const HostRecord r = reader.readBarChartSetData(makePayload(fields));
    EXPECT_TRUE(r.accepted) << fields;
    EXPECT_FALSE(r.record) << fields;
  }
}

std::string nested(int depth) {
  return R"({"otherKey":{"bars":[{"y":1,"deep":)" +
         std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']') + "}]}}";
}

TEST(HostRecords, BadPayloadsAreRejectedWithTheirPathAndTheChartStays) {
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
      {R"({"otherKey":{"bars":[{"y":1e999}]}})", "not valid JSON"},
      {nested(70), "nesting deeper than 64"},
      {R"({"otherKey":{"zoomCoeficient":1e308}})", "the bar"},
  };
  RecordingApp app;
  app.app.start();
  app.send(R"({"otherKey":{"bars":[{"xLabel":1,"y":5},{"xLabel":2,"y":9}]}})");
  app.advance(200);
  const Container* shown = app.app.barChart().container();
  ASSERT_NE(shown, nullptr);
  for (const auto& [payload, reason] : cases) {
    SCOPED_TRACE(payload);
    const std::size_t from = app.log.size();
    app.send(payload);
    app.advance(200);
    const auto lines = app.logSince(from);
    ASSERT_EQ(lines.size(), 2u);  // "LISTENER", then the one rejection line
    EXPECT_EQ(lines[1].rfind("rejected barChartSetData: " + reason, 0), 0u) << lines[1];
    EXPECT_EQ(app.app.barChart().container(), shown);
    EXPECT_EQ(app.app.barChart().bars().size(), 2u);
    EXPECT_EQ(app.app.barChart().state().bars->size(), 2u);
  }
}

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
  // The record and the bar take four levels of the 64.
  EXPECT_TRUE(reader.readBarChartSetData(makePayload(nested(60))).accepted);
}

std::shared_ptr<const HostFields> parsedAs(const std::shared_ptr<const std::string>& text) {
  simdjson::dom::parser parser;
  simdjson::dom::document document;
  EXPECT_EQ(parseHostFields(parser, *text, document), simdjson::SUCCESS);
  return std::make_shared<HostFields>(text, std::move(document));
}

TEST(HostRecords, ASendersParseOfTheSameTextIsReadAndLetGo) {
  HostRecordReader reader;
  const auto text = makePayload(R"({"at":0,"otherKey":{"bars":[{"y":1},{"y":2,"z":[3]}]}})");
  auto parsed = parsedAs(text);
  const std::weak_ptr<const HostFields> seen = parsed;
  const HostRecord r = reader.readBarChartSetData(text, std::move(parsed));
  ASSERT_TRUE(r.accepted) << r.rejection;
  EXPECT_TRUE(seen.expired());
  const BarList& bars = *r.record->bars;
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[1].y, 2);
  EXPECT_EQ(bars.source(bars[1]), R"({"y":2,"z":[3]})");

  // A parse of some other text, even an equal one, is not taken for this text's.
  const auto other = makePayload(*text);
  const HostRecord fromOther = reader.readBarChartSetData(
      makePayload(R"({"otherKey":{"bars":[{"y":5}]}})"), parsedAs(other));
  ASSERT_TRUE(fromOther.accepted) << fromOther.rejection;
  ASSERT_EQ(fromOther.record->bars->size(), 1u);
  EXPECT_EQ((*fromOther.record->bars)[0].y, 5);
}

TEST(HostRecords, ParseWithTheHostsDepthLimit) {
  simdjson::dom::parser parser;
  simdjson::dom::document document;
  EXPECT_EQ(parseHostFields(parser, *makePayload(nested(60)), document), simdjson::SUCCESS);
  EXPECT_EQ(parseHostFields(parser, *makePayload(nested(61)), document), simdjson::DEPTH_ERROR);
}

}  // namespace
}  // namespace chartview
