#pragma once

// A list of listeners, called in the order they were added. A listener may add another while
// they are being called, which may move the list: each is called from a copy, and a call
// reaches only those that were there when it began, so that one added during it hears from
// the next call on.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace chartview {

template <class... Args>
class Listeners {
 public:
  using Listener = std::function<void(Args...)>;

  void add(Listener listener) { list_.push_back(std::move(listener)); }
  bool empty() const { return list_.empty(); }
  std::size_t size() const { return list_.size(); }

  void call(Args... args) const {
    const std::size_t count = list_.size();
    for (std::size_t i = 0; i < count; ++i) {
      const Listener listener = list_[i];
      if (listener) listener(args...);
    }
  }

 private:
  std::vector<Listener> list_;
};

}  // namespace chartview
