#pragma once

// What the window hands the session: a touch, a key, the end, or a reason to draw again.

#include "platform/box.h"
#include "platform/touch.h"

namespace chartview {

struct WindowInput {
  enum class Kind { Touch, Quit, Exposed, Key };
  Kind kind = Kind::Exposed;
  TouchPhase phase = TouchPhase::Began;
  Point at;  // content coordinates
  // The finger, for Kind::Touch: SDL's id of a finger on a touch screen, 0 for the mouse.
  TouchInput::PointerId pointer = 0;
  enum class Key { Left, Right, Home, End, Backspace };
  Key key = Key::Left;  // the key pressed, for Kind::Key
};

}  // namespace chartview
