#pragma once

// SDL's input as the view takes it: the left mouse button, or one finger on a touch screen,
// is the finger, in content coordinates; the keys that move a selection; the end of the
// session. SDL also makes mouse events of touches, and a second finger may come down while
// the first is held: neither may start a gesture of its own.

#include <SDL.h>

#include <vector>

#include "platform/letterbox.h"
#include "render/sdl/window_input.h"

namespace chartview {

class SdlInput {
 public:
  // Adds to `out` what the event means to the view, if anything. The window is
  // `windowWidth` x `windowHeight` in the units of SDL's mouse coordinates, and shows the
  // content as `fit` places it there.
  void translate(const SDL_Event& event, int windowWidth, int windowHeight, const Letterbox& fit,
                 std::vector<WindowInput>& out);

 private:
  bool mouseDown_ = false;
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;  // the finger that is the pointer, while one is down
};

}  // namespace chartview
