#pragma once

// Lists of records laid out for the console log, as the bar chart logs the bars it was given.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/log_text.h"

namespace chartview {

// Lays out a list of records for the console: one record a line, as its JSON text. The text
// is the host's, whose line feeds between tokens would split a record over lines: escaped.
template <class ItemText>
std::string prettyList(std::size_t count, ItemText&& itemText) {
  if (count == 0) return "[]";
  // Sized up front: a list of a million records is tens of megabytes, and growing it by
  // doubling would copy it over and over and hold up to three times its size at once.
  std::size_t size = 3;
  for (std::size_t i = 0; i < count; ++i) size += std::string_view(itemText(i)).size() + 4;
  std::string out;
  out.reserve(size);
  out += "[\n";
  for (std::size_t i = 0; i < count; ++i) {
    out += "  ";
    appendLogText(out, std::string_view(itemText(i)));
    out += i + 1 < count ? ",\n" : "\n";
  }
  out += ']';
  return out;
}

}  // namespace chartview
