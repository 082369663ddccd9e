#pragma once

// Image sheets by name, as sprites refer to them. The sheets the app ships are built into
// the library and decoded once, when the set is made.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "render/cairo/cairo_handles.h"

namespace chartview {

// Decodes PNG bytes into an ARGB32 image surface; throws std::runtime_error naming `what`
// when they are not a valid PNG.
SurfaceHandle decodePng(std::span<const unsigned char> bytes, std::string_view what);

class ImageSheets {
 public:
  // Decodes the built-in sheets ("LoadingCircle.png").
  ImageSheets();

  // The sheet of that name, or nullptr when there is none.
  cairo_surface_t* find(std::string_view name) const;

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, SurfaceHandle, NameHash, std::equal_to<>> sheets_;
};

}  // namespace chartview
