#include "cli/run_command.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>

#include "app/app.h"
#include "cli/options.h"
#include "cli/script.h"
#include "platform/number_text.h"
#include "platform/tree_dump.h"
#include "render/cairo/output.h"
#include "render/cairo/renderer.h"

namespace chartview {

namespace {

namespace fs = std::filesystem;

std::string readAll(std::istream& in) {
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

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

class Session {
 public:
  Session(const RunOptions& options, std::ostream& hostOut)
      : options_(options), app_(environment(options)), renderer_(app_.fonts()), hostOut_(hostOut) {
    Platform& platform = app_.platform();
    platform.log.setSink([](std::string_view line) {
      std::cout.write(line.data(), static_cast<std::streamsize>(line.size()));
      std::cout.put('\n');
    });
    platform.host.setSink([this](std::string_view event) { writeHostEvent(event); });
    calls_["zoomIn"] = [this](const ScriptEntry&) { app_.barChart().zoomIn(); };
    calls_["zoomOut"] = [this](const ScriptEntry&) { app_.barChart().zoomOut(); };
  }

  void start() { app_.start(); }

  void check(const ScriptEntry& entry) const {
    if (entry.kind == ScriptEntry::Kind::Call && !calls_.contains(entry.name)) {
      throw ScriptError(entry.line, "no operation \"" + entry.name + "\" on this screen");
    }
  }

  void advanceTo(double ms) { app_.platform().timers.advanceTo(ms); }

  void perform(const ScriptEntry& entry) {
    Platform& platform = app_.platform();
    switch (entry.kind) {
      case ScriptEntry::Kind::Event:
        platform.events.dispatch({entry.name, entry.fields});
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
        calls_.at(entry.name)(entry);
        break;
    }
  }

 private:
  static Environment environment(const RunOptions& options) {
    Environment env;
    env.contentWidth = env.viewableContentWidth = options.width;
    env.contentHeight = env.viewableContentHeight = options.height;
    env.simulator = options.simulator;
    env.horizontalDpi = options.dpi;
    env.epochSeconds = options.epoch ? *options.epoch : static_cast<double>(std::time(nullptr));
    return env;
  }

  void writeHostEvent(std::string_view event) {
    // {"at":MS, ...the event's own fields}
    std::string line = "{\"at\":";
    appendNumberText(line, app_.platform().timers.now());
    if (event.size() > 2) line += ',';
    line += event.substr(1);
    hostOut_ << line << '\n';
  }

  const RunOptions& options_;
  App app_;
  CairoRenderer renderer_;
  std::ostream& hostOut_;
  std::map<std::string, std::function<void(const ScriptEntry&)>, std::less<>> calls_;
};

}  // namespace

int runCommand(const std::vector<std::string>& args) {
  RunOptions options;
  std::vector<ScriptEntry> entries;
  try {
    options = parseRunOptions(args);
    if (options.scene != "app") throw UsageError("unknown scene '" + options.scene + "'");
    if (options.script) {
      std::string text;
      if (*options.script == "-") {
        text = readAll(std::cin);
      } else {
        std::ifstream in(*options.script, std::ios::binary);
        if (!in) throw UsageError("cannot read script " + *options.script);
        text = readAll(in);
      }
      entries = parseScript(text);
    }
  } catch (const UsageError& e) {
    std::cerr << "chartview run: " << e.what() << '\n' << kRunUsage;
    return 2;
  } catch (const ScriptError& e) {
    std::cerr << "chartview run: script " << e.what() << '\n';
    return 2;
  }

  std::ofstream hostFile;
  std::ostringstream discarded;
  if (options.hostOut) {
    hostFile.open(*options.hostOut, std::ios::binary);
    if (!hostFile) {
      std::cerr << "chartview run: cannot write " << *options.hostOut << '\n';
      return 2;
    }
  }
  std::ostream& hostOut = options.hostOut ? static_cast<std::ostream&>(hostFile) : discarded;

  try {
    Session session(options, hostOut);
    for (const ScriptEntry& entry : entries) session.check(entry);
    session.start();
    for (const ScriptEntry& entry : entries) {
      session.advanceTo(entry.at);
      session.perform(entry);
    }
    const double lastAt = entries.empty() ? 0 : entries.back().at;
    session.advanceTo(options.until ? *options.until : options.simulator ? 10000 : lastAt + 1000);
  } catch (const ScriptError& e) {
    std::cout.flush();
    std::cerr << "chartview run: script " << e.what() << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "chartview run: " << e.what() << '\n';
    return 1;
  }
  std::cout.flush();
  return 0;
}

}  // namespace chartview
