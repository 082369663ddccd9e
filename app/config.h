#pragma once

// The content settings the platform reads before the app starts.

namespace chartview::config {

inline constexpr int kFramesPerSecond = 30;

}  // namespace chartview::config
