// The bus's registry, one list of listeners per name; the order and what a listener added during a
// call hears are Listeners' (listeners.h).

#include "platform/events.h"

namespace chartview {

void EventBus::addListener(const std::string& name, Listener listener) {
  listeners_[name].add(std::move(listener));
}

void EventBus::dispatch(const RuntimeEvent& event) {
  // The map's nodes stay where they are when a listener registers for another name.
  const auto it = listeners_.find(event.name);
  if (it != listeners_.end()) it->second.call(event);
}

}  // namespace chartview
