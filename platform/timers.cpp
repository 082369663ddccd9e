// A timer is moved on to its next due time, or taken out, before its task runs, so that the task
// finds the timers as they will stand, itself included.

#include "platform/timers.h"

#include <algorithm>

namespace chartview {

TimerId Timers::start(double delayMs, int repeat, std::function<void()> task) {
  const TimerId id = nextId_++;
  const double delay = std::max(0.0, delayMs);
  const int remaining = repeat > 0 ? repeat : 0;
  due_.emplace(Key{now_ + delay, id}, Timer{delay, remaining, std::move(task)});
  dueOf_[id] = now_ + delay;
  return id;
}

void Timers::cancel(TimerId id) {
  const auto it = dueOf_.find(id);
  if (it == dueOf_.end()) return;
  due_.erase(Key{it->second, id});
  dueOf_.erase(it);
}

std::optional<double> Timers::nextDue() const {
  if (due_.empty()) return std::nullopt;
  return due_.begin()->first.first;
}

std::size_t Timers::advanceTo(double timeMs) {
  std::size_t ran = 0;
  while (!due_.empty() && due_.begin()->first.first <= timeMs) {
    auto node = due_.extract(due_.begin());
    const auto [dueAt, id] = node.key();
    Timer& timer = node.mapped();
    now_ = std::max(now_, dueAt);
    const bool last = timer.remaining == 1;
    if (last) {
      dueOf_.erase(id);
    } else {
      if (timer.remaining > 1) --timer.remaining;
      // A repeating timer keeps its cadence from its due time, not from when it ran. A zero
      // delay still moves it on by a tick so that a clock step always ends.
      const double next = dueAt + std::max(timer.delayMs, 1.0);
      node.key() = Key{next, id};
      dueOf_[id] = next;
    }
    // Run from a copy: the task may cancel or restart timers, itself included. A last run
    // takes the task itself, so that what it holds goes when it is done.
    auto task = last ? std::move(timer.task) : timer.task;
    if (!last) due_.insert(std::move(node));
    task();
    ++ran;
  }
  now_ = std::max(now_, timeMs);
  return ran;
}

}  // namespace chartview
