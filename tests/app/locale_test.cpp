// Number text under a host's locale: GTK and Qt hosts set theirs at start-up, and a decimal
// comma must not reach the chart's labels, its log or its tree dump.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <locale>
#include <string>
#include <vector>

#include "platform/tree_dump.h"
#include "tests/support/recording_app.h"

namespace chartview {
namespace {

using testing::deviceEnvironment;
using testing::RecordingApp;

constexpr const char* kDecimalCommaLocale = "de_DE.UTF-8";

// Sets the C and the C++ global locale for the life of the object, as a host does.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : previousCpp_(std::locale()) {
    if (const char* current = std::setlocale(LC_ALL, nullptr)) previousC_ = current;
    set_ = std::setlocale(LC_ALL, name) != nullptr;
    if (set_) std::locale::global(std::locale(name));
  }
  ~ScopedLocale() {
    std::locale::global(previousCpp_);
    std::setlocale(LC_ALL, previousC_.c_str());
  }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  bool set() const { return set_; }

 private:
  std::string previousC_ = "C";
  std::locale previousCpp_;
  bool set_ = false;
};

// What a session shows a person and a host: its log, the selection text of a touched bar
// and the display tree.
struct SessionOutput {
  std::vector<std::string> log;
  std::vector<std::string> selections;
  std::string tree;
};

SessionOutput runSession() {
  Environment env = deviceEnvironment(1080.5, 600);
  RecordingApp app(env);
  SessionOutput out;
  app.app.barChart().addLabelTouchListener(
      [&out](const std::string& text) { out.selections.push_back(text); });
  app.app.start();
  // Fractional labels and values, so that every number text has a fraction part.
  app.send(R"({"otherKey":{"bars":[{"xLabel":2.5,"y":1.25},{"xLabel":"x","y":0.5},)"
           R"({"xLabel":3,"y":0.25},{"xLabel":3.75,"y":0.625}]}})");
  app.advance(200);
  app.platform().touch(TouchPhase::Began, {100, 300});
  app.platform().touch(TouchPhase::Ended, {100, 300});
  out.log = app.log;
  out.tree = dumpTree(app.platform().stage, app.platform().timers.now());
  return out;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(Locale, ADecimalCommaLocaleLeavesEveryNumberTextAsInTheCLocale) {
  const SessionOutput inC = runSession();
  ASSERT_TRUE(contains(inC.log, "content width, height: \t1080.5\t600"));
  ASSERT_EQ(inC.selections, std::vector<std::string>{"2.5d./1.25km."});
  ASSERT_NE(inC.tree.find(R"("text":"3.75")"), std::string::npos) << "a column label";
  ASSERT_NE(inC.tree.find(R"("stroke":[0.7,0.7,0.7,1])"), std::string::npos) << "a line's grey";

  const ScopedLocale locale(kDecimalCommaLocale);
  ASSERT_TRUE(locale.set()) << kDecimalCommaLocale
                            << " is not generated on this machine: run scripts/install-deps.sh";
  // The locale really writes a comma, so the session below would show one if it asked it.
  char formatted[16];
  std::snprintf(formatted, sizeof formatted, "%.14g", 12.5);
  ASSERT_STREQ(formatted, "12,5");

  const SessionOutput inGerman = runSession();
  EXPECT_EQ(inGerman.log, inC.log);
  EXPECT_EQ(inGerman.selections, inC.selections);
  EXPECT_EQ(inGerman.tree, inC.tree);
}

}  // namespace
}  // namespace chartview
