#pragma once

// The app's events: named ones on the event bus, heard inside the app, and host-bound ones, which
// leave it through the host channel.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/event_text.h"
#include "platform/listeners.h"

namespace chartview {

// An app-wide named event. Its fields travel as the JSON text of a record, parsed where the
// event is handled.
struct RuntimeEvent {
  std::string name;
  SharedText fields;  // a JSON object, or none
};

// Delivers each event to its listeners within the dispatching call, in registration order;
// a listener registered during a dispatch hears from the next event on.
class EventBus {
 public:
  using Listener = Listeners<const RuntimeEvent&>::Listener;
  void addListener(const std::string& name, Listener listener);
  void dispatch(const RuntimeEvent& event);

 private:
  std::map<std::string, Listeners<const RuntimeEvent&>, std::less<>> listeners_;
};

// Carries host-bound events out to the embedding host view. Each event is the JSON text of
// a record with the app's field (`message` or `data`).
class HostChannel {
 public:
  using Sink = std::function<void(std::string_view eventJson)>;
  void setSink(Sink sink) { sink_ = std::move(sink); }
  void send(std::string_view eventJson) const {
    if (sink_) sink_(eventJson);
  }

 private:
  Sink sink_;
};

}  // namespace chartview
