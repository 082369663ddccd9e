#include "cli/session.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "demo/view1.h"
#include "demo/view2.h"
#include "platform/number_text.h"
#include "platform/tree_dump.h"
#include "render/cairo/output.h"

namespace chartview {

namespace {

namespace fs = std::filesystem;

// Output files named by a script stay inside the output folder.
fs::path outputPath(const std::string& outDir, const std::string& name, int line) {
  const fs::path relative(name);
  if (name.empty() || relative.is_absolute()) {
    throw ScriptError(line, "output files are named relative to --out-dir");
  }
  for (const auto& part : relative) {
    if (part == "..") throw ScriptError(line, "output file names may not contain '..'");
  }
  const fs::path path = fs::path(outDir) / relative;
  fs::create_directories(path.parent_path());
  return path;
}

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
    return ComponentCalls::lineGraph(app.curvalo(), scene == "linegraph");
  }
  return ComponentCalls::barChart(app.barChart(), scene == "app");
}

}  // namespace

Session::Session(const SessionOptions& options, std::ostream* log, std::ostream* hostOut)
    : options_(options),
      app_(options.env),
      renderer_(app_.fonts()),
      hostOut_(hostOut),
      calls_(callsOnScreen(app_, options.scene)) {
  if (!knownScene(options.scene))
    throw std::invalid_argument("unknown scene '" + options.scene + "'");
  Platform& platform = app_.platform();
  if (log) platform.log.setSink([log](std::string_view line) { *log << line << '\n'; });
  platform.host.setSink([this](std::string_view event) { writeHostEvent(event); });
  platform.scenes.defineScene(
      "view1", [this] { return std::make_unique<View1>(app_.platform(), app_.curvalo()); });
  platform.scenes.defineScene(
      "view2", [this] { return std::make_unique<View2>(app_.platform(), app_.barChart()); });
}

void Session::start() {
  if (options_.scene == "linegraph") {
    // A graph the component refuses (a content too small for it) is not drawn; the log says why.
    if (auto graph = app_.curvalo().getCurvalo(nullptr)) platform().stage.insert(std::move(graph));
  } else if (isDemoScreen(options_.scene)) {
    platform().scenes.gotoScene(options_.scene);
  } else {
    app_.start();
  }
}

void Session::check(const ScriptEntry& entry) const {
  if (entry.kind != ScriptEntry::Kind::Call) return;
  switch (calls_.check(entry.name, entry.args.size())) {
    case CallOutcome::Done:
      return;
    case CallOutcome::UnknownOperation:
      throw ScriptError(entry.line, "no operation \"" + entry.name + "\" on this screen");
    case CallOutcome::BadArguments:
      throw ScriptError(entry.line, "\"" + entry.name + "\" does not take these \"args\"");
  }
}

void Session::perform(ScriptEntry& entry) {
  Platform& platform = app_.platform();
  switch (entry.kind) {
    case ScriptEntry::Kind::Event:
      platform.events.dispatch({entry.name, entry.fields, std::move(entry.parsed)});
      break;
    case ScriptEntry::Kind::Touch:
      platform.touch(entry.phase, {entry.x, entry.y});
      break;
    case ScriptEntry::Kind::Snapshot: {
      const fs::path path = outputPath(options_.outDir, entry.name, entry.line);
      writeImage(renderer_, platform.stage, platform.timers.now(),
                 static_cast<int>(platform.env.contentWidth),
                 static_cast<int>(platform.env.contentHeight), path.string());
      break;
    }
    case ScriptEntry::Kind::Tree: {
      const fs::path path = outputPath(options_.outDir, entry.name, entry.line);
      std::ofstream out(path, std::ios::binary);
      out << dumpTree(platform.stage, platform.timers.now()) << '\n';
      if (!out) throw std::runtime_error("cannot write " + path.string());
      break;
    }
    case ScriptEntry::Kind::Call:
      calls_.run(entry.name, entry.args);
      break;
  }
}

void Session::writeHostEvent(std::string_view event) {
  if (!hostOut_) return;
  // {"at":MS, ...the event's own fields}
  std::string line = "{\"at\":";
  appendNumberText(line, app_.platform().timers.now());
  if (event.size() > 2) line += ',';
  line += event.substr(1);
  *hostOut_ << line << '\n';
  hostOut_->flush();
}

}  // namespace chartview
