#pragma once

// An app's clock and the timers on it. The frontend moves the clock, so that it, not the app,
// decides how time passes.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace chartview {

using TimerId = std::uint64_t;

// One-shot and repeating timers in milliseconds on a clock that the frontend drives: a
// headless run jumps from one due timer to the next, a window follows real time.
class Timers {
 public:
  // `repeat`: 1 runs once, 0 or -1 forever, n > 1 n times.
  TimerId start(double delayMs, int repeat, std::function<void()> task);
  void cancel(TimerId id);

  double now() const { return now_; }
  std::optional<double> nextDue() const;
  // Moves the clock to `timeMs`, running every timer due at or before it in due order
  // (timers due together run in the order they were started). Returns how many ran.
  std::size_t advanceTo(double timeMs);

 private:
  struct Timer {
    double delayMs;
    int remaining;  // runs left; 0 means without end
    std::function<void()> task;
  };
  using Key = std::pair<double, TimerId>;  // due time, then start order
  std::map<Key, Timer> due_;
  std::map<TimerId, double> dueOf_;
  TimerId nextId_ = 1;
  double now_ = 0;
};

}  // namespace chartview
