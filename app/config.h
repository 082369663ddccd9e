#pragma once

// The content settings the platform reads before the app starts.

namespace chartview::config {

inline constexpr const char* kScaleMode = "letterBox";  // whole content visible, aspect kept
inline constexpr int kFramesPerSecond = 30;
inline constexpr bool kAntialias = true;

}  // namespace chartview::config
