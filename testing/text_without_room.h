#pragma once

// An event's text in memory of exactly its size, as a mapped file's last line may lie: the
// reader may read nothing past it, which the address sanitizer sees.

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/event_text.h"

namespace chartview {

inline SharedText textWithoutRoom(std::string_view text) {
  auto bytes = std::shared_ptr<char[]>(new char[std::max<std::size_t>(text.size(), 1)]);
  std::copy(text.begin(), text.end(), bytes.get());
  return std::make_shared<const EventText>(std::string_view(bytes.get(), text.size()), 0, bytes);
}

}  // namespace chartview
