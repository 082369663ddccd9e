// Called first thing in main: a file opened before it could take the place of a closed standard
// stream.

#include "cli/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace chartview {

StandardStreams reserveStandardStreams() {
  StandardStreams streams;
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == STDIN_FILENO) streams.inputClosed = true;
    // The lowest free descriptor is this one.
    const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // A descriptor that landed on another number fills no gap, so it is given back.
    if (null >= 0 && null != fd) ::close(null);
  }
  return streams;
}

}  // namespace chartview
