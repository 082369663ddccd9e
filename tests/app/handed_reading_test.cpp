// The reading that a sender made of an event's fields (the runner reads each script line
// whole) goes with the event to the data listener, which takes it instead of reading the
// text again; a reading of another text is not taken, and none outlasts its use.

#include "app/reader/handed_reading.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/recording_app.h"

namespace chartview {
namespace {

using testing::RecordingApp;

SharedText fieldsOf(std::size_t bars) {
  std::string list;
  for (std::size_t i = 0; i < bars; ++i) list += std::string(i ? "," : "") + R"({"y":1})";
  return makePayload(R"({"otherKey":{"bars":[)" + list + "]}}");
}

// A reading of `read`, handed along as if it were a reading of `text`.
std::shared_ptr<const HandedReading> readingOf(const SharedText& text, const SharedText& read) {
  HostRecordReader reader;
  return std::make_shared<const HandedReading>(text, reader.read(read, false).record);
}

TEST(HandedReading, TheListenerTakesTheSendersReadingOfTheVeryText) {
  RecordingApp app;
  app.app.start();
  const auto text = fieldsOf(2);
  // Had the listener read the text, the chart would have two bars.
  std::shared_ptr<const HandedReading> reading = readingOf(text, fieldsOf(5));
  const std::weak_ptr<const HandedReading> held = reading;
  app.app.dispatchRead({kBarChartSetData, text}, std::move(reading));
  EXPECT_FALSE(held.expired());  // kept until the build reads it
  app.advance(250);
  EXPECT_EQ(app.app.barChart().bars().size(), 5u);
  EXPECT_TRUE(held.expired());
}

TEST(HandedReading, AReadingOfAnotherTextIsNotTakenNorKept) {
  RecordingApp app;
  app.app.start();
  const auto text = fieldsOf(2);
  std::shared_ptr<const HandedReading> reading = readingOf(fieldsOf(5), fieldsOf(5));
  const std::weak_ptr<const HandedReading> held = reading;
  app.app.dispatchRead({kBarChartSetData, text}, std::move(reading));
  EXPECT_TRUE(held.expired());
  app.advance(250);
  EXPECT_EQ(app.app.barChart().bars().size(), 2u);

  // Handed with an event no one reads, it is let go of, and a later event is read afresh.
  const auto later = fieldsOf(3);
  reading = readingOf(later, fieldsOf(5));
  const std::weak_ptr<const HandedReading> unused = reading;
  app.app.dispatchRead({"someOtherEvent", later}, std::move(reading));
  EXPECT_TRUE(unused.expired());
  app.platform().events.dispatch({kBarChartSetData, later});
  app.advance(250);
  EXPECT_EQ(app.app.barChart().bars().size(), 3u);
}

}  // namespace
}  // namespace chartview
