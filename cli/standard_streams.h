#pragma once

// Descriptors 0, 1 and 2 as the program found them.

namespace chartview {

struct StandardStreams {
  bool inputClosed = false;
};

// Opens the null device on each of descriptors 0, 1 and 2 that is closed, so that no file
// the program opens later takes the place of a standard stream (the console log would go
// into it), and says which were closed.
StandardStreams reserveStandardStreams();

}  // namespace chartview
