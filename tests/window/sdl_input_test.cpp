// The window's input, from SDL's events as SDL makes them: the left mouse button (pointer 0)
// and each finger (by SDL's id) touch, mapped through the letterbox onto the content; the
// mouse events SDL makes of touches are passed over, and the view passes over a second
// finger.

#include "render/sdl/sdl_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace chartview {
namespace {

// 640 x 960 content in a 1280 x 960 window: bars of 320 at each side.
constexpr int kWindowW = 1280, kWindowH = 960;
const Letterbox kFit = fitLetterbox(640, 960, kWindowW, kWindowH);

SDL_Event button(Uint32 type, Uint32 which, Uint8 which_button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = which_button;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event motion(Uint32 which, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;  // 0..1 across the window
  e.tfinger.y = y;
  return e;
}

struct Touch {
  TouchPhase phase;
  double x, y;
  TouchInput::PointerId pointer = 0;
};

std::vector<Touch> touchesOf(const std::vector<SDL_Event>& events) {
  SdlInput input;
  std::vector<WindowInput> out;
  for (const SDL_Event& e : events) input.translate(e, kWindowW, kWindowH, kFit, out);
  std::vector<Touch> touches;
  for (const WindowInput& in : out) {
    EXPECT_EQ(in.kind, WindowInput::Kind::Touch);
    touches.push_back({in.phase, in.at.x, in.at.y, in.pointer});
  }
  return touches;
}

void expectTouches(const std::vector<Touch>& got, const std::vector<Touch>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].phase, want[i].phase) << i;
    EXPECT_DOUBLE_EQ(got[i].x, want[i].x) << i;
    EXPECT_DOUBLE_EQ(got[i].y, want[i].y) << i;
    EXPECT_EQ(got[i].pointer, want[i].pointer) << i;
  }
}

TEST(SdlInput, TheLeftButtonIsTheFingerInContentCoordinates) {
  const Uint32 mouse = 0;
  expectTouches(touchesOf({
                    motion(mouse, 400, 100),  // no button held: nothing
                    button(SDL_MOUSEBUTTONDOWN, mouse, SDL_BUTTON_RIGHT, 400, 100),
                    button(SDL_MOUSEBUTTONDOWN, mouse, SDL_BUTTON_LEFT, 420, 200),
                    motion(mouse, 500, 300),
                    button(SDL_MOUSEBUTTONUP, mouse, SDL_BUTTON_RIGHT, 500, 300),
                    button(SDL_MOUSEBUTTONUP, mouse, SDL_BUTTON_LEFT, 100, 300),  // on a bar
                    motion(mouse, 600, 300),
                    button(SDL_MOUSEBUTTONUP, mouse, SDL_BUTTON_LEFT, 600, 300),
                }),
                {{TouchPhase::Began, 100, 200},
                 {TouchPhase::Moved, 180, 300},
                 {TouchPhase::Ended, -220, 300}});
}

TEST(SdlInput, MouseEventsMadeOfTouchesArePassedOver) {
  // SDL makes a mouse press, move and release of each touch; the finger's own events carry
  // the touch, so the copies must not start a second gesture beside it.
  expectTouches(touchesOf({
                    finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f),
                    button(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 640, 480),
                    finger(SDL_FINGERMOTION, 7, 0.375f, 0.25f),
                    motion(SDL_TOUCH_MOUSEID, 480, 240),
                    finger(SDL_FINGERUP, 7, 0.375f, 0.25f),
                    button(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 480, 240),
                }),
                {{TouchPhase::Began, 320, 480, 7},
                 {TouchPhase::Moved, 160, 240, 7},
                 {TouchPhase::Ended, 160, 240, 7}});
}

TEST(SdlInput, ASecondFingerIsPassedOverUntilTheFirstLifts) {
  const std::vector<SDL_Event> events = {
      finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f),     finger(SDL_FINGERDOWN, 2, 0.75f, 0.5f),
      finger(SDL_FINGERMOTION, 2, 0.75f, 0.25f), finger(SDL_FINGERUP, 2, 0.75f, 0.25f),
      finger(SDL_FINGERMOTION, 1, 0.5f, 0.25f),  finger(SDL_FINGERUP, 1, 0.5f, 0.25f),
      finger(SDL_FINGERMOTION, 2, 0.5f, 0.5f),  // none down: nothing
      finger(SDL_FINGERDOWN, 2, 0.25f, 0.5f),   // now it is the finger
      finger(SDL_FINGERUP, 2, 0.25f, 0.5f),
  };
  // The window hands on every finger with its id...
  const std::vector<Touch> handed = touchesOf(events);
  ASSERT_EQ(handed.size(), events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(handed[i].pointer, events[i].tfinger.fingerId) << i;
  }
  // ...and the view takes the first finger's gesture, then the next one's.
  Group stage;
  auto area = std::make_unique<Rect>(640, 960);
  area->setAnchorX(0);
  area->setAnchorY(0);
  std::vector<Touch> taken;
  stage.insert(std::move(area)).setTouchListener([&](const TouchEvent& e) {
    taken.push_back({e.phase, e.x, e.y});
    return false;
  });
  TouchInput view;
  for (const Touch& t : handed) view.dispatch(stage, t.pointer, t.phase, {t.x, t.y});
  expectTouches(taken, {{TouchPhase::Began, 320, 480},
                        {TouchPhase::Moved, 320, 240},
                        {TouchPhase::Ended, 320, 240},
                        {TouchPhase::Began, 0, 480},
                        {TouchPhase::Ended, 0, 480}});
}

TEST(SdlInput, KeysAndTheEnd) {
  SdlInput input;
  std::vector<WindowInput> out;
  const auto key = [](SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    return e;
  };
  for (const SDL_Keycode sym :
       {SDLK_LEFT, SDLK_RIGHT, SDLK_HOME, SDLK_END, SDLK_BACKSPACE, SDLK_a, SDLK_ESCAPE}) {
    input.translate(key(sym), kWindowW, kWindowH, kFit, out);
  }
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  input.translate(quit, kWindowW, kWindowH, kFit, out);
  using K = WindowInput::Key;
  const std::vector<K> keys{K::Left, K::Right, K::Home, K::End, K::Backspace};
  ASSERT_EQ(out.size(), keys.size() + 2);  // "a" means nothing; Escape and the close end it
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(out[i].kind, WindowInput::Kind::Key) << i;
    EXPECT_EQ(out[i].key, keys[i]) << i;
  }
  EXPECT_EQ(out[keys.size()].kind, WindowInput::Kind::Quit);
  EXPECT_EQ(out[keys.size() + 1].kind, WindowInput::Kind::Quit);
}

}  // namespace
}  // namespace chartview
