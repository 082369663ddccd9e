#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace chartview {

// Lays out a list of records for the console: one record a line, as its JSON text.
template <class ItemText>
std::string prettyList(std::size_t count, ItemText&& itemText) {
  if (count == 0) return "[]";
  std::string out = "[\n";
  for (std::size_t i = 0; i < count; ++i) {
    out += "  ";
    out += std::string_view(itemText(i));
    out += i + 1 < count ? ",\n" : "\n";
  }
  out += ']';
  return out;
}

}  // namespace chartview
