#pragma once

// Whether a component still lives, for the handlers it leaves with the display and the
// platform: a screen's view keeps a chart's container, and the stage and the touch input
// outlive the app's components by a moment. A guarded handler does nothing once its
// component is gone.

#include <memory>
#include <type_traits>
#include <utility>

namespace chartview {

class Liveness {
 public:
  Liveness() = default;
  // Belongs to one component: a copy would outlive it.
  Liveness(const Liveness&) = delete;
  Liveness& operator=(const Liveness&) = delete;

  // `handler`, run only while the owner lives. Once it is gone the call gives a value-
  // initialised result: nothing, or false for a touch listener (the touch goes on).
  template <class Handler>
  auto guard(Handler handler) const {
    return
        [alive = std::weak_ptr<const char>(alive_), handler = std::move(handler)](auto&&... args) {
          using Result = std::invoke_result_t<const Handler&, decltype(args)...>;
          if (alive.expired()) return Result();
          return handler(std::forward<decltype(args)>(args)...);
        };
  }

 private:
  std::shared_ptr<const char> alive_ = std::make_shared<const char>(0);
};

}  // namespace chartview
