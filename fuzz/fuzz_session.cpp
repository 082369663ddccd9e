// The bytes are decoded into a sequence of what a frontend does to a running session: data
// events built from a few kinds of record and then mutated, touches of every phase at any
// point (NaN, infinities and huge values included), timer advances, zoom and append calls,
// and changes of scene (the bar chart app, the line graph, the two demo screens, each in a
// session of its own, and the scene manager's moves between demo screens). After every step the
// display tree must hold finite numbers only; now and then, and at the end, the screen is
// rendered and Cairo must end the frame with its status at success.

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/app.h"
#include "cli/session.h"
#include "fuzz/fuzz_checks.h"
#include "platform/number_text.h"
#include "platform/tree_dump.h"

namespace chartview::fuzz {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Numbers where arithmetic on a chart tends to break: zero and its sign, the ends of the
// double range, subnormals, the chart types' own thresholds, and 2^53.
constexpr std::array kEdgeNumbers = {0.0,
                                     -0.0,
                                     1.0,
                                     -1.0,
                                     0.5,
                                     9.99,
                                     10.0,
                                     10.5,
                                     11.0,
                                     99.5,
                                     100.0,
                                     1000.0,
                                     1e10,
                                     -1e10,
                                     1e15,
                                     9007199254740992.0,
                                     1e300,
                                     -1e300,
                                     1.7976931348623157e308,
                                     -1.7976931348623157e308,
                                     2.2250738585072014e-308,
                                     4.9406564584124654e-324,
                                     1417794600000.0};

constexpr std::array kTypeTexts = {"\"usual\"", "\"sleep\"", "\"percent\"", "\"Sleep\"",
                                   "\"\"",      "1",         "null",        "true"};

// What a byte-level mutation may splice in: JSON's structure and the record's own keys.
constexpr std::array kFragments = {",",
                                   "]",
                                   "}",
                                   "[",
                                   "{",
                                   "\"",
                                   ":",
                                   "null",
                                   "1e308",
                                   "-1e308",
                                   "1e999",
                                   "0",
                                   "-0",
                                   "\\u0000",
                                   "\"y\":",
                                   "{\"y\":1}",
                                   "\"bars\":",
                                   "\"otherKey\":",
                                   "\"chartType\":",
                                   "\"color1\":[255,0,0]",
                                   "\"zoomCoeficient\":"};

// CHARTVIEW_FUZZ_TRACE=1 prints each step, to read what an input that failed did.
const bool kTrace = std::getenv("CHARTVIEW_FUZZ_TRACE") != nullptr;

void trace(const std::string& step) {
  if (kTrace) std::fprintf(stderr, "step: %s\n", step.c_str());
}

double edgeOrInRange(FuzzedDataProvider& in, double lo, double hi) {
  if (in.ConsumeBool()) return in.PickValueInArray(kEdgeNumbers);
  return in.ConsumeFloatingPointInRange(lo, hi);
}

// A number as JSON can carry it: finite, written as number text (14 significant digits).
std::string jsonNumber(double v) {
  return std::isfinite(v) ? numberText(v) : "0";
}

std::string barsText(FuzzedDataProvider& in, std::size_t count, bool sleepTimes) {
  enum class Values { Zero, Alternating, Mixed, Same };
  const Values pattern =
      in.PickValueInArray({Values::Zero, Values::Alternating, Values::Mixed, Values::Same});
  const double base = edgeOrInRange(in, -1000, 1000);
  const bool colours = in.ConsumeBool();
  std::string text = "[";
  for (std::size_t i = 0; i < count; ++i) {
    if (i) text += ',';
    double y = base;
    switch (pattern) {
      case Values::Zero:
        y = 0;
        break;
      case Values::Alternating:
        y = i % 2 ? base : 0;
        break;
      case Values::Mixed:
        y = i < 8 ? edgeOrInRange(in, -1000, 1000) : base * static_cast<double>(i % 7);
        break;
      case Values::Same:
        break;
    }
    text += "{\"xLabel\":";
    text += sleepTimes ? jsonNumber(1417794600000.0 + static_cast<double>(i) * 300000)
                       : jsonNumber(static_cast<double>(i + 1));
    text += ",\"y\":" + jsonNumber(y);
    if (colours) text += R"(,"color1":[255,255,0],"color2":[0,0,255])";
    text += '}';
  }
  return text + "]";
}

// A record of one of the chart types (or none, or a malformed one), then mutated.
std::string dataEventText(FuzzedDataProvider& in) {
  const char* type = in.PickValueInArray(kTypeTexts);
  const bool sleep = std::string_view(type) == "\"sleep\"";
  // Mostly small charts, now and then one of thousands of bars.
  const std::size_t count = in.ConsumeProbability<float>() < 0.05f
                                ? in.ConsumeIntegralInRange<std::size_t>(0, 3000)
                                : in.ConsumeIntegralInRange<std::size_t>(0, 160);
  std::string record = "{";
  const auto key = [&](const char* name, const std::string& value) {
    if (record.size() > 1) record += ',';
    record += std::string("\"") + name + "\":" + value;
  };
  if (in.ConsumeBool()) key("chartType", type);
  if (in.ConsumeBool()) key("bars", barsText(in, count, sleep));
  if (in.ConsumeBool()) key("isColoredBackground", in.ConsumeBool() ? "true" : "1");
  if (in.ConsumeBool()) key("zoomCoeficient", jsonNumber(edgeOrInRange(in, -4, 8)));
  if (in.ConsumeBool()) key("historyLabelFontSize", jsonNumber(edgeOrInRange(in, -10, 80)));
  if (in.ConsumeBool()) key("labelTextsize", jsonNumber(edgeOrInRange(in, -10, 80)));
  if (in.ConsumeBool()) {
    std::string padding = "[";
    for (int i = 0; i < 4; ++i)
      padding += (i ? "," : "") + jsonNumber(edgeOrInRange(in, -100, 200));
    key("visiblePadding", padding + "]");
  }
  if (in.ConsumeBool()) key("xName", "\"" + std::string(in.ConsumeBool() ? "h." : "") + "\"");
  record += '}';
  std::string text = in.ConsumeBool() ? "{\"otherKey\":" + record + "}" : record;

  const int mutations = in.ConsumeIntegralInRange(0, 3);
  for (int m = 0; m < mutations && !text.empty(); ++m) {
    const std::size_t at = in.ConsumeIntegralInRange<std::size_t>(0, text.size() - 1);
    switch (in.ConsumeIntegralInRange(0, 2)) {
      case 0:
        text[at] = static_cast<char>(in.ConsumeIntegral<std::uint8_t>());
        break;
      case 1:
        text.insert(at, in.PickValueInArray(kFragments));
        break;
      case 2:
        text.erase(at, in.ConsumeIntegralInRange<std::size_t>(1, 8));
        break;
    }
  }
  return text;
}

double touchCoordinate(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return in.PickValueInArray({kNaN, kInf, -kInf, 1e308, -1e308, -0.0, 1e9, -1e9});
    case 1:
      return in.PickValueInArray(kEdgeNumbers);
    default:
      return in.ConsumeFloatingPointInRange(-20.0, 120.0);
  }
}

class SessionDriver {
 public:
  explicit SessionDriver(FuzzedDataProvider& in) : in_(in) { startScene("app", false); }

  void step() {
    switch (in_.ConsumeIntegralInRange(0, 11)) {
      case 0:
      case 1:
      case 2:
        dataEvent();
        break;
      case 3:
      case 4:
      case 5:
        touch();
        break;
      case 6:
      case 7:
        advance();
        break;
      case 8:
        call(in_.ConsumeBool() ? "zoomIn" : "zoomOut");
        break;
      case 9:
        appendData();
        break;
      case 10:
        changeScene();
        break;
      case 11:
        render("render step");
        break;
    }
    checkTree(session_->platform(), "after a step");
  }

  void finish() {
    advance();
    render("end of the sequence");
    // The dump walks the same numbers on its own path.
    dumpTree(session_->platform().stage, session_->platform().timers.now());
  }

 private:
  void startScene(const char* scene, bool simulator, bool taller = false) {
    session_.reset();
    SessionOptions options;
    options.env = smallScreen(simulator);
    if (taller) {
      options.env.contentWidth = options.env.viewableContentWidth = 96;
      options.env.contentHeight = options.env.viewableContentHeight = 160;
    }
    options.scene = scene;
    trace(std::string("scene ") + scene + (simulator ? " in the simulator" : "") + " on " +
          numberText(options.env.contentWidth) + "x" + numberText(options.env.contentHeight));
    session_ = std::make_unique<Session>(options, &log_, nullptr);
    session_->start();
  }

  void dataEvent() {
    ScriptEntry entry;
    entry.kind = ScriptEntry::Kind::Event;
    entry.name = kBarChartSetData;
    if (in_.ConsumeProbability<float>() > 0.05f) entry.fields = makePayload(dataEventText(in_));
    trace("event " +
          (entry.fields ? std::string(entry.fields->text()) : std::string("without fields")));
    session_->perform(entry);
  }

  void touch() {
    ScriptEntry entry;
    entry.kind = ScriptEntry::Kind::Touch;
    entry.phase = in_.PickValueInArray(
        {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Canceled});
    entry.x = touchCoordinate(in_);
    entry.y = touchCoordinate(in_);
    trace("touch " + std::string(touchPhaseName(entry.phase)) + " " + numberText(entry.x) + " " +
          numberText(entry.y));
    session_->perform(entry);
  }

  void advance() {
    Timers& timers = session_->platform().timers;
    const double by =
        in_.ConsumeBool()
            ? in_.PickValueInArray({0.0, 1.0, 50.0, 199.0, 200.0, 400.0, 5000.0, 8000.0})
            : static_cast<double>(in_.ConsumeIntegralInRange(0, 20000));
    trace("advance " + numberText(by));
    timers.advanceTo(timers.now() + by);
  }

  void call(const char* name, std::vector<double> args = {}) {
    ScriptEntry entry;
    entry.kind = ScriptEntry::Kind::Call;
    entry.name = name;
    entry.args = std::move(args);
    try {
      session_->check(entry);
    } catch (const ScriptError&) {
      return;  // not an operation of this screen
    }
    std::string line = std::string("call ") + name;
    for (const double a : entry.args) line += " " + numberText(a);
    trace(line);
    session_->perform(entry);
  }

  void appendData() {
    std::vector<double> args;
    const int count = in_.PickValueInArray({2, 2, 2, 0, 1, 3});
    for (int i = 0; i < count; ++i) {
      args.push_back(in_.ConsumeBool() ? touchCoordinate(in_) : edgeOrInRange(in_, -500, 500));
    }
    call("appendData", std::move(args));
  }

  // Either the scene manager goes to a demo screen within the session, or a new session
  // starts on another scene.
  void changeScene() {
    if (in_.ConsumeBool()) {
      const char* screen = in_.ConsumeBool() ? "view1" : "view2";
      trace(std::string("gotoScene ") + screen);
      session_->platform().scenes.gotoScene(screen);
      return;
    }
    // A new session is costly; a few per input explore enough.
    if (++sceneChanges_ > 3) return;
    const char* scene = in_.PickValueInArray({"app", "linegraph", "view1", "view2"});
    const bool simulator = in_.ConsumeBool();
    // On a screen of 100 units or less the line graph refuses to build; both sizes are
    // explored.
    const bool taller = in_.ConsumeBool();
    startScene(scene, simulator, taller);
  }

  void render(const char* where) {
    trace(std::string("render (") + where + ")");
    const CairoRenderer& renderer = session_->renderer();
    checkScreen(ScreenUnderTest{session_->platform(), renderer}, where);
  }

  FuzzedDataProvider& in_;
  std::ostream log_{nullptr};  // the console log is not looked at; writing it is exercised
  std::unique_ptr<Session> session_;
  int sceneChanges_ = 0;
};

}  // namespace
}  // namespace chartview::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  chartview::fuzz::SessionDriver driver(in);
  for (int steps = 0; steps < 48 && in.remaining_bytes() > 0; ++steps) driver.step();
  driver.finish();
  return 0;
}
