#pragma once

// A real window: presents what the Cairo renderer draws, scaled into the window
// letterBox-style, and turns the mouse and touch screens into touches in content
// coordinates, and passes on the keys that move a selection.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/letterbox.h"
#include "platform/touch.h"
#include "render/cairo/renderer.h"
#include "render/sdl/window_input.h"

namespace chartview {

class SdlWindow {
 public:
  // Throws std::runtime_error when no window can be opened (no display, say).
  SdlWindow(const std::string& title, double contentWidth, double contentHeight);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Waits at most `timeoutMs` for input, then collects everything pending.
  std::vector<WindowInput> waitForInput(int timeoutMs);
  void present(const CairoRenderer& renderer, const Group& stage, double nowMs);
  // Presents what `draw` draws in content coordinates into the window's pixels.
  void present(const std::function<void(cairo_t*)>& draw);
  // Milliseconds since the window opened.
  double nowMs() const;

 private:
  void translate(const void* sdlEvent, std::vector<WindowInput>& out);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  double contentWidth_, contentHeight_;
};

}  // namespace chartview
