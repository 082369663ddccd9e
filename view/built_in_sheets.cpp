// The built-in sheet read from its embedded bytes into the ARGB words canvases take, on
// first use only.

#include "view/built_in_sheets.h"

#include <charconv>
#include <span>

#include "view/embedded_sheets.h"

namespace chartview {

namespace {

// "WIDTH HEIGHT\n" and the pixels, four bytes each (r, g, b, a, premultiplied).
bool readSheet(std::span<const unsigned char> bytes, std::vector<std::uint32_t>& pixels, int& width,
               int& height) {
  const char* text = reinterpret_cast<const char*>(bytes.data());
  const char* end = text + bytes.size();
  auto [afterWidth, e1] = std::from_chars(text, end, width);
  if (e1 != std::errc() || afterWidth == end || *afterWidth != ' ') return false;
  auto [afterHeight, e2] = std::from_chars(afterWidth + 1, end, height);
  if (e2 != std::errc() || afterHeight == end || *afterHeight != '\n') return false;
  const auto* p = reinterpret_cast<const unsigned char*>(afterHeight + 1);
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (width < 1 || height < 1 || static_cast<std::size_t>(end - (afterHeight + 1)) != count * 4) {
    return false;
  }
  pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i, p += 4) {
    pixels[i] =
        std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  }
  return true;
}

}  // namespace

std::optional<SheetPixels> BuiltInSheets::find(std::string_view name) const {
  if (name != "LoadingCircle.png") return std::nullopt;
  if (loadingCircle_.empty() &&
      !readSheet(embedded::loadingCircleRgba(), loadingCircle_, width_, height_)) {
    return std::nullopt;
  }
  return SheetPixels{loadingCircle_.data(), width_, height_, static_cast<std::size_t>(width_)};
}

}  // namespace chartview
