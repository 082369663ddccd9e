// The scenes a session shows, what each script entry does on them, and the line each host-bound
// event becomes in the host-event file.

#include "cli/session.h"

#include <memory>
#include <stdexcept>

#include "demo/view1.h"
#include "demo/view2.h"
#include "platform/number_text.h"
#include "platform/tree_dump.h"
#include "render/cairo/output.h"

namespace chartview {

namespace {

bool isDemoScreen(const std::string& scene) {
  return scene == "view1" || scene == "view2";
}

}  // namespace

bool Session::knownScene(const std::string& scene) {
  return scene == "app" || scene == "linegraph" || isDemoScreen(scene);
}

namespace {

// The calls act on the component on screen, as the demo screens' buttons do.
ComponentCalls callsOnScreen(App& app, const std::string& scene) {
  if (scene == "linegraph" || scene == "view1") {
    return ComponentCalls::lineGraph(app.lineGraph(), scene == "linegraph");
  }
  return ComponentCalls::barChart(app.barChart(), scene == "app");
}

}  // namespace

Session::Session(const SessionOptions& options, std::ostream* log, OutputFile* hostOut)
    : options_(options),
      runtime_(options.env),
      app_(runtime_.app()),
      log_(log),
      hostOut_(hostOut),
      calls_(callsOnScreen(app_, options.scene)) {
  if (!knownScene(options.scene))
    throw std::invalid_argument("unknown scene '" + options.scene + "'");
  Platform& platform = app_.platform();
  if (log) platform.log.setSink([log](std::string_view line) { *log << line << '\n'; });
  platform.host.setSink([this](std::string_view event) { writeHostEvent(event); });
  platform.scenes.defineScene(
      "view1", [this] { return std::make_unique<View1>(app_.platform(), app_.lineGraph()); });
  platform.scenes.defineScene(
      "view2", [this] { return std::make_unique<View2>(app_.platform(), app_.barChart()); });
}

void Session::start() {
  if (options_.scene == "linegraph") {
    // A graph the component refuses (a content too small for it) is not drawn; the log says why.
    if (auto graph = app_.lineGraph().build(nullptr)) platform().stage.insert(std::move(graph));
  } else if (isDemoScreen(options_.scene)) {
    platform().scenes.gotoScene(options_.scene);
  } else {
    app_.start();
  }
}

void Session::check(const ScriptEntry& entry) const {
  if (entry.kind == ScriptEntry::Kind::Snapshot || entry.kind == ScriptEntry::Kind::Tree ||
      entry.kind == ScriptEntry::Kind::Accessibility) {
    if (const auto problem = outputNameProblem(entry.name)) throw ScriptError(entry.line, *problem);
  }
  if (entry.kind != ScriptEntry::Kind::Call) return;
  switch (calls_.check(entry.name, entry.args.size())) {
    case CallOutcome::Done:
    case CallOutcome::NoSuchBar:  // only a run tells these, and logs them
    case CallOutcome::NoSelection:
      return;
    case CallOutcome::UnknownOperation:
      throw ScriptError(entry.line, "no operation \"" + entry.name + "\" on this screen");
    case CallOutcome::BadArguments:
      throw ScriptError(entry.line, "\"" + entry.name + "\" does not take these \"args\"");
  }
}

void Session::checkOutputs() const {
  if (hostOutFailure_) throw OutputError(*hostOutFailure_);
  // A stream's error state stays set until it is cleared, so a check after several log lines still
  // notices that an earlier one failed.
  if (log_ && !*log_) throw OutputError("cannot write the console log to standard output");
}

void Session::perform(ScriptEntry& entry) {
  check(entry);
  Platform& platform = app_.platform();
  switch (entry.kind) {
    case ScriptEntry::Kind::Event:
      app_.dispatchRead({entry.name, entry.fields}, std::move(entry.parsed));
      break;
    case ScriptEntry::Kind::Touch:
      platform.touch(entry.phase, {entry.x, entry.y});
      break;
    case ScriptEntry::Kind::Snapshot: {
      OutputFile file = OutputFile::openUnder(options_.outDir, entry.name);
      writeImage(runtime_.renderer(), platform.stage, platform.timers.now(),
                 static_cast<int>(platform.env.contentWidth),
                 static_cast<int>(platform.env.contentHeight), file.stream(), file.name());
      file.close();
      break;
    }
    case ScriptEntry::Kind::Tree: {
      OutputFile file = OutputFile::openUnder(options_.outDir, entry.name);
      file.write(dumpTree(platform.stage, platform.timers.now()));
      file.write("\n");
      file.close();
      break;
    }
    case ScriptEntry::Kind::Accessibility: {
      OutputFile file = OutputFile::openUnder(options_.outDir, entry.name);
      file.write(accessibleScreen().documentJson());
      file.write("\n");
      file.close();
      break;
    }
    case ScriptEntry::Kind::Call:
      calls_.run(entry.name, entry.args);
      break;
  }
}

void Session::pressKey(SelectionKey key) {
  // These two scenes show the line graph, which has no bars to select.
  if (options_.scene == "linegraph" || options_.scene == "view1") return;
  BarChart& chart = app_.barChart();
  if (!chart.takesSelection()) return;
  // The choice depends on the key, the bar now selected and the number of elements the chart's
  // accessibility reports; the switch below only carries it out.
  const KeySelection action = keySelection(key, chart.selectedBar(), chart.accessibility().count());
  switch (action.kind) {
    case KeySelection::Kind::Select:
      chart.selectBar(action.index);
      break;
    case KeySelection::Kind::Clear:
      chart.clearSelection();
      break;
    case KeySelection::Kind::Nothing:
      break;
  }
}

AccessibleScreen Session::accessibleScreen() const {
  // The component on screen, as the calls find it.
  if (options_.scene == "linegraph" || options_.scene == "view1") {
    return AccessibleScreen::of(app_.lineGraph());
  }
  return AccessibleScreen::of(app_.barChart());
}

void Session::writeHostEvent(std::string_view event) {
  // A failed write ends the run once the app's step is done, not in the middle of it.
  if (!hostOut_ || hostOutFailure_) return;
  // {"at":MS, ...the event's own fields}
  std::string line = "{\"at\":";
  appendNumberText(line, app_.platform().timers.now());
  // The event must be the text of a JSON object, since its opening brace is dropped and replaced
  // by the one already written. At time 1500, {"a":1} becomes {"at":1500,"a":1}. An empty object,
  // {}, is two characters long and gets no comma, giving {"at":1500}.
  if (event.size() > 2) line += ',';
  line += event.substr(1);
  line += '\n';
  try {
    hostOut_->write(line);
    hostOut_->flush();
  } catch (const OutputError& e) {
    // Keeps the first failure: later events return at the top without writing, and checkOutputs()
    // throws this message.
    hostOutFailure_ = e.what();
  }
}

}  // namespace chartview
