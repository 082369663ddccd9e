// Each app shows clock times in its own zone, so two views in one process can show two zones,
// on two threads at once, without the process's TZ.

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/night_chart.h"
#include "tests/support/recording_app.h"

namespace chartview {
namespace {

using testing::deviceEnvironment;
using testing::RecordingApp;

using testing::nightChartFields;

// Walks the tree depth first, in child order, so the texts come out in a fixed order that can be
// compared as a list. The casts are unchecked, so kind() has to be tested before each; other kinds
// of object are passed over.
void collectTexts(const DisplayObject& object, std::vector<std::string>& texts) {
  if (object.kind() == ObjectKind::Text) {
    texts.push_back(static_cast<const Text&>(object).text());
  } else if (object.kind() == ObjectKind::Group || object.kind() == ObjectKind::Container) {
    for (const auto& child : static_cast<const Group&>(object).children()) {
      collectTexts(*child, texts);
    }
  }
}

std::vector<std::string> textsOn(RecordingApp& app) {
  std::vector<std::string> texts;
  collectTexts(app.platform().stage, texts);
  return texts;
}

TEST(TimeZone, TwoViewsOnTwoThreadsShowTheirOwnZonesClock) {
  struct View {
    const char* zone;
    std::vector<std::string> labels;  // the time labels of every build
  };
  // With New York on standard time the two clocks are 10 h 30 min apart, so 10:50am and 9:20pm are
  // one instant. The middle labels are not such a pair: 4pm there is 2:30am in Kolkata, whose
  // label is 3am.
  View views[] = {
      {"America/New_York", {"10:50am", "4pm", "6pm"}},
      {"Asia/Kolkata", {"9:20pm", "3am", "3:50am"}},
  };
  constexpr int kBuilds = 30;
  // Sized before the threads start, and each thread appends only to its own element, so no lock is
  // needed; the main thread reads after the joins.
  std::vector<std::vector<std::string>> seen(std::size(views));
  std::latch bothReady(std::size(views));
  std::vector<std::thread> threads;
  for (std::size_t v = 0; v < std::size(views); ++v) {
    threads.emplace_back([&, v] {
      Environment env = deviceEnvironment();
      env.timeZone = TimeZone::named(views[v].zone).value();
      RecordingApp app(env);
      app.app.start();
      // Neither view builds until both have started, so that the two runs of builds overlap
      // instead of following one another.
      bothReady.arrive_and_wait();
      for (int build = 0; build < kBuilds; ++build) {
        app.send(nightChartFields());
        app.advance(200);
        std::vector<std::string> texts = textsOn(app);
        seen[v].insert(seen[v].end(), texts.begin(), texts.end());
      }
    });
  }
  for (std::thread& t : threads) t.join();

  for (std::size_t v = 0; v < std::size(views); ++v) {
    SCOPED_TRACE(views[v].zone);
    std::vector<std::string> expected;
    for (int build = 0; build < kBuilds; ++build) {
      expected.insert(expected.end(), views[v].labels.begin(), views[v].labels.end());
    }
    // Ninety texts a view, in order: a single label in the other zone's time, or one missed build,
    // fails.
    EXPECT_EQ(seen[v], expected);
  }
}

TEST(TimeZone, NamesThatAreNotZonesAreRefused) {
  // Some of these, such as "../zoneinfo/UTC" and the doubled slash, would lead to a real file if
  // joined to a zoneinfo folder, yet must be refused as names.
  for (const char* name : {"Nowhere/Atlantis", "", "/etc/localtime", "../zoneinfo/UTC",
                           "America//New_York", "file:UTC", "Europe/Berlin\n"}) {
    EXPECT_FALSE(TimeZone::named(name)) << name;
  }
  for (const char* name : {"UTC", "Europe/Berlin", "America/Argentina/Buenos_Aires", "Etc/GMT+5"}) {
    EXPECT_TRUE(TimeZone::named(name)) << name;
  }
}

// What lets a chart keep the labels it drew: two zones show every moment alike only when that
// is certain without asking the host.
TEST(TimeZone, TwoZonesShowMomentsAlikeOnlyWhenTheirRulesAreTheSame) {
  const auto named = [](const char* name) { return *TimeZone::named(name); };
  const TimeZone host = TimeZone::fromOffsets([](double) { return 0.0; }, nullptr);
  struct Pair {
    const char* what;
    TimeZone a, b;
    bool alike;
  };
  const Pair pairs[] = {
      {"UTC twice", TimeZone(), named("UTC"), true},
      {"one zone read twice", named("America/New_York"), named("America/New_York"), true},
      {"two zones", named("America/New_York"), named("Europe/Berlin"), false},
      {"a rule of the same text", named("ABC-5:30"), named("ABC-5:30"), true},
      {"rules of two texts", named("ABC-5:30"), named("ABC-4:30"), false},
      {"a rule and a zone", named("ABC-5:30"), named("Asia/Kolkata"), false},
      {"the host's offsets and themselves", host, host, false},
      {"the host's offsets and UTC", host, TimeZone(), false},
  };
  for (const Pair& p : pairs) {
    EXPECT_EQ(p.a.showsMomentsAlike(p.b), p.alike) << p.what;
    EXPECT_EQ(p.b.showsMomentsAlike(p.a), p.alike) << p.what;
  }
}

}  // namespace
}  // namespace chartview
