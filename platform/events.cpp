#include "platform/events.h"

namespace chartview {

void EventBus::addListener(const std::string& name, Listener listener) {
  listeners_[name].push_back(std::move(listener));
}

void EventBus::dispatch(const RuntimeEvent& event) {
  const auto it = listeners_.find(event.name);
  if (it == listeners_.end()) return;
  // Index, not iterators: a listener may register further listeners.
  for (std::size_t i = 0; i < it->second.size(); ++i) {
    const Listener listener = it->second[i];
    listener(event);
  }
}

}  // namespace chartview
