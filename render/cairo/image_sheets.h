#pragma once

// Image sheets by name, as sprites refer to them. The one sheet the app ships (the loading
// circle) is built into the library and decoded once, when it is first asked for: a session
// that has its chart before its first frame never draws it, and decoding it was an eighth of
// the instructions of a small chart's run.

#include <span>
#include <string_view>

#include "render/cairo/cairo_handles.h"

namespace chartview {

// Decodes PNG bytes into an ARGB32 image surface; throws std::runtime_error naming `what`
// when they are not a valid PNG.
SurfaceHandle decodePng(std::span<const unsigned char> bytes, std::string_view what);

class ImageSheets {
 public:
  // The sheet of that name ("LoadingCircle.png"), or nullptr when there is none. Like the
  // renderer that holds the set, it is used from one thread at a time.
  cairo_surface_t* find(std::string_view name) const;

 private:
  mutable SurfaceHandle loadingCircle_;  // decoded when first found
};

}  // namespace chartview
