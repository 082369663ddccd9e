// The window's loop on the real clock: script entries as they fall due, input as it arrives, a
// frame only when the stage changed or the window was exposed, and sleep in between.

#include "cli/window_command.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <optional>

#include "app/config.h"
#include "cli/session_command.h"
#include "render/sdl/sdl_window.h"
#include "view/view_runtime.h"

namespace chartview {

namespace {

constexpr double kFrameMs = 1000.0 / config::kFramesPerSecond;

SelectionKey selectionKeyOf(WindowInput::Key key) {
  switch (key) {
    case WindowInput::Key::Left:
      return SelectionKey::Previous;
    case WindowInput::Key::Right:
      return SelectionKey::Next;
    case WindowInput::Key::Home:
      return SelectionKey::First;
    case WindowInput::Key::End:
      return SelectionKey::Last;
    case WindowInput::Key::Backspace:
      break;
  }
  return SelectionKey::Clear;
}

// While a script's line is still on its way, the loop looks for it this often.
constexpr double kScriptPollMs = 20;
constexpr int kMostEntriesAPass = 1000;

// The signal that asked the program to end, or 0. A handler may only set a flag; the loop
// sees it within one wait.
volatile std::sig_atomic_t endingSignal = 0;

extern "C" void askToEnd(int signal) {
  endingSignal = signal;
}

// Ends the window on SIGTERM, SIGINT and SIGHUP as a close would, but with the exit code a
// shell expects of a program a signal ended: 128 + the signal's number.
class EndingSignals {
 public:
  EndingSignals() {
    endingSignal = 0;
    struct sigaction action {};
    action.sa_handler = askToEnd;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &saved_[i]);
  }
  ~EndingSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &saved_[i], nullptr);
  }
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  std::optional<int> exitCode() const {
    if (endingSignal == 0) return std::nullopt;
    return 128 + endingSignal;
  }

 private:
  static constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};
  std::array<struct sigaction, 3> saved_{};
};

}  // namespace

int windowCommand(const std::vector<std::string>& args, const StandardStreams& streams) {
  return runSessionCommand(
      "window", args, streams,
      [](Session& session, const RunOptions& options, ScriptFeed& feed) -> std::optional<int> {
        const EndingSignals signals;
        Platform& platform = session.platform();
        SdlWindow window("chartview", platform.env.contentWidth, platform.env.contentHeight);
        session.start();
        // Frames after a touch on the chart take the chart from the kept layer and draw only the
        // pointer line anew. The stage tells what changed: a frame is drawn only then, or when
        // the window needs its pixels again.
        ViewRuntime& runtime = session.runtime();

        // The script is read as it arrives: the next entry waits here until it is due.
        std::optional<ScriptEntry> next;
        bool exposed = true;
        double lastFrame = -kFrameMs;
        for (;;) {
          if (const auto code = signals.exitCode()) return code;
          const double now = window.nowMs();
          if (options.until && now >= *options.until) return std::nullopt;
          // A script that keeps a stream of due entries coming still leaves room for frames
          // and input.
          for (int performed = 0; performed < kMostEntriesAPass; ++performed) {
            if (!next) next = feed.nextIfArrived();
            if (!next || next->at > now) break;
            platform.advanceTo(next->at);
            session.perform(*next);
            next.reset();
          }
          platform.advanceTo(now);
          session.checkOutputs();
          const bool pending = exposed || runtime.frameDue();
          if (pending && now - lastFrame >= kFrameMs) {
            window.present([&](cairo_t* cr) { runtime.drawFrame(cr); });
            std::cout.flush();
            session.checkOutputs();
            exposed = false;
            lastFrame = now;
          }
          // Sleep until the next frame that is owed, timer, animation frame or script entry,
          // whichever comes first.
          double wake = now + 250;
          if (exposed || runtime.frameDue()) wake = std::min(wake, lastFrame + kFrameMs);
          if (const auto due = platform.nextDeadline()) wake = std::min(wake, *due);
          if (next) {
            wake = std::min(wake, std::max(next->at, now + 1));
          } else if (!feed.finished()) {
            wake = std::min(wake, now + kScriptPollMs);
          }
          const int timeout = static_cast<int>(std::max(1.0, std::ceil(wake - now)));
          for (const WindowInput& input : window.waitForInput(timeout)) {
            switch (input.kind) {
              case WindowInput::Kind::Quit:
                return std::nullopt;
              case WindowInput::Kind::Touch:
                platform.advanceTo(window.nowMs());
                platform.touch(input.pointer, input.phase, input.at);
                break;
              case WindowInput::Kind::Exposed:
                exposed = true;
                break;
              case WindowInput::Kind::Key:
                platform.advanceTo(window.nowMs());
                session.pressKey(selectionKeyOf(input.key));
                break;
            }
          }
        }
      });
}

}  // namespace chartview
