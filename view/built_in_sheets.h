#pragma once

// The image sheets a library built without its renderer draws through a host's canvas: it
// has no image decoder, so their pixels are built in as they are (assets/LoadingCircle.rgba,
// the PNG decoded once at the source).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "render/canvas.h"

namespace chartview {

class BuiltInSheets {
 public:
  // The sheet of that name ("LoadingCircle.png"), or none; made ready when first asked for.
  std::optional<SheetPixels> find(std::string_view name) const;

 private:
  mutable std::vector<std::uint32_t> loadingCircle_;
  mutable int width_ = 0, height_ = 0;
};

}  // namespace chartview
