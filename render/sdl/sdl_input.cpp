// Here: one SDL event at a time turned into the view's inputs. Escape ends the session as
// closing the window does, and the mouse touches only while its left button is held.

#include "render/sdl/sdl_input.h"

namespace chartview {

void SdlInput::translate(const SDL_Event& e, int windowWidth, int windowHeight,
                         const Letterbox& fit, std::vector<WindowInput>& out) {
  const auto touch = [&](TouchPhase phase, double x, double y, TouchInput::PointerId pointer) {
    WindowInput input{WindowInput::Kind::Touch, phase, windowToContent(fit, {x, y})};
    input.pointer = pointer;
    out.push_back(input);
  };
  constexpr TouchInput::PointerId kMouse = 0;
  switch (e.type) {
    case SDL_QUIT:
      out.push_back({WindowInput::Kind::Quit, {}, {}});
      break;
    case SDL_KEYDOWN: {
      if (e.key.keysym.sym == SDLK_ESCAPE) {
        out.push_back({WindowInput::Kind::Quit, {}, {}});
        break;
      }
      // The keys that move a selection; others mean nothing to the view.
      static constexpr struct {
        SDL_Keycode sym;
        WindowInput::Key key;
      } kKeys[] = {{SDLK_LEFT, WindowInput::Key::Left},
                   {SDLK_RIGHT, WindowInput::Key::Right},
                   {SDLK_HOME, WindowInput::Key::Home},
                   {SDLK_END, WindowInput::Key::End},
                   {SDLK_BACKSPACE, WindowInput::Key::Backspace}};
      for (const auto& k : kKeys) {
        if (k.sym != e.key.keysym.sym) continue;
        WindowInput input;
        input.kind = WindowInput::Kind::Key;
        input.key = k.key;
        out.push_back(input);
      }
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        out.push_back({WindowInput::Kind::Exposed, {}, {}});
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouseDown_ = true;
      touch(TouchPhase::Began, e.button.x, e.button.y, kMouse);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      touch(TouchPhase::Moved, e.motion.x, e.motion.y, kMouse);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (!mouseDown_) break;
      mouseDown_ = false;
      touch(TouchPhase::Ended, e.button.x, e.button.y, kMouse);
      break;
    case SDL_FINGERDOWN:
      touch(TouchPhase::Began, e.tfinger.x * windowWidth, e.tfinger.y * windowHeight,
            e.tfinger.fingerId);
      break;
    case SDL_FINGERMOTION:
      touch(TouchPhase::Moved, e.tfinger.x * windowWidth, e.tfinger.y * windowHeight,
            e.tfinger.fingerId);
      break;
    case SDL_FINGERUP:
      touch(TouchPhase::Ended, e.tfinger.x * windowWidth, e.tfinger.y * windowHeight,
            e.tfinger.fingerId);
      break;
    default:
      break;
  }
}

}  // namespace chartview
