#pragma once

// SDL's input as the view takes it: the left mouse button (pointer 0) and each finger on a
// touch screen (by SDL's id for it) touch, in content coordinates; the keys that move a
// selection; the end of the session. SDL also makes mouse events of touches: those may not
// start a gesture of their own. Which finger owns a gesture the view decides.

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
};

}  // namespace chartview
