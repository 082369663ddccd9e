// Here: opening the window (refusing the drivers that show nothing), and each frame drawn by
// Cairo straight into a streaming texture of the window's pixel size, black beside the
// letterboxed content.

#include "render/sdl/sdl_window.h"

#include <SDL.h>
#include <cairo.h>

#include <stdexcept>

#include "render/sdl/sdl_input.h"

namespace chartview {

struct SdlWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0, textureHeight = 0;
  Uint64 openedAt = 0;
  SdlInput input;

  ~Impl() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

SdlWindow::SdlWindow(const std::string& title, double contentWidth, double contentHeight)
    : impl_(std::make_unique<Impl>()), contentWidth_(contentWidth), contentHeight_(contentHeight) {
  // Touches arrive as touches; the mouse events SDL would make of them are not wanted.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // A signal to end is the program's to handle: SDL would turn it into a quiet close.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw std::runtime_error(std::string("cannot start the window system: ") + SDL_GetError());
  }
  // Without a display SDL falls back to drivers that show nothing; only a user who asks for
  // one by name gets it.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
      !SDL_getenv("SDL_VIDEODRIVER")) {
    throw std::runtime_error("cannot open a window: no display (set DISPLAY or WAYLAND_DISPLAY)");
  }
  // Open at the content size, shrunk to fit a small screen.
  SDL_Rect usable{0, 0, 1280, 1024};
  SDL_GetDisplayUsableBounds(0, &usable);
  const Letterbox fit = fitLetterbox(contentWidth, contentHeight, usable.w * 0.9, usable.h * 0.9);
  const double scale = fit.scale < 1 ? fit.scale : 1;
  impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   static_cast<int>(contentWidth * scale),
                                   static_cast<int>(contentHeight * scale),
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl_->window)
    throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  impl_->renderer = SDL_CreateRenderer(impl_->window, -1, 0);
  if (!impl_->renderer) {
    throw std::runtime_error(std::string("cannot draw into the window: ") + SDL_GetError());
  }
  impl_->openedAt = SDL_GetTicks64();
}

SdlWindow::~SdlWindow() = default;

double SdlWindow::nowMs() const {
  return static_cast<double>(SDL_GetTicks64() - impl_->openedAt);
}

std::vector<WindowInput> SdlWindow::waitForInput(int timeoutMs) {
  std::vector<WindowInput> inputs;
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeoutMs > 0 ? timeoutMs : 1)) {
    translate(&event, inputs);
    while (SDL_PollEvent(&event)) translate(&event, inputs);
  }
  return inputs;
}

void SdlWindow::translate(const void* sdlEvent, std::vector<WindowInput>& out) {
  int windowW = 0, windowH = 0;
  SDL_GetWindowSize(impl_->window, &windowW, &windowH);
  impl_->input.translate(*static_cast<const SDL_Event*>(sdlEvent), windowW, windowH,
                         fitLetterbox(contentWidth_, contentHeight_, windowW, windowH), out);
}

void SdlWindow::present(const CairoRenderer& renderer, const Group& stage, double nowMs) {
  present([&](cairo_t* cr) {
    cairo_push_group(cr);
    renderer.draw(cr, stage, nowMs);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
  });
}

void SdlWindow::present(const std::function<void(cairo_t*)>& draw) {
  int outputW = 0, outputH = 0;
  SDL_GetRendererOutputSize(impl_->renderer, &outputW, &outputH);
  if (outputW <= 0 || outputH <= 0) return;
  if (!impl_->texture || outputW != impl_->textureWidth || outputH != impl_->textureHeight) {
    if (impl_->texture) SDL_DestroyTexture(impl_->texture);
    // ARGB8888 is the memory layout of Cairo's ARGB32 on every machine SDL runs on.
    impl_->texture = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, outputW, outputH);
    if (!impl_->texture) return;
    SDL_SetTextureBlendMode(impl_->texture, SDL_BLENDMODE_NONE);
    impl_->textureWidth = outputW;
    impl_->textureHeight = outputH;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(impl_->texture, nullptr, &pixels, &pitch) != 0) return;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, outputW, outputH, pitch);
  cairo_t* cr = cairo_create(surface);
  const Letterbox fit = fitLetterbox(contentWidth_, contentHeight_, outputW, outputH);
  // The bars at the sides are black; the content is drawn into its own box only.
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_rectangle(cr, fit.offsetX, fit.offsetY, contentWidth_ * fit.scale,
                  contentHeight_ * fit.scale);
  cairo_clip(cr);
  cairo_translate(cr, fit.offsetX, fit.offsetY);
  cairo_scale(cr, fit.scale, fit.scale);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  SDL_UnlockTexture(impl_->texture);
  SDL_RenderCopy(impl_->renderer, impl_->texture, nullptr, nullptr);
  SDL_RenderPresent(impl_->renderer);
}

}  // namespace chartview
