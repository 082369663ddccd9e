#pragma once

// Where Cairo 1.16 mishandles an allocation it cannot make, and how our drawing keeps clear of
// it or turns it into an out-of-memory error.

#include <cerrno>
#include <new>

namespace chartview {

// Some failed allocations make a Cairo call draw nothing and leave the context in success:
// a clip that cannot be allocated counts as one that clips everything away. malloc's ENOMEM
// is the one trace such a failure leaves, so the drawing calls of a frame are made through
// this, which turns that trace into std::bad_alloc.
template <class Calls>
void throwIfAllocationFailed(Calls&& calls) {
  const int callersErrno = errno;
  errno = 0;
  calls();
  if (errno == ENOMEM) throw std::bad_alloc();
  errno = callersErrno;
}

// Cairo copies a context's clip on every cairo_save and cairo_push_group and writes through a
// null pointer when the copy cannot be allocated. It takes its clips from a store of freed
// ones before it asks malloc, so this fills that store, with clips made where a failed
// allocation is survived. Throws std::bad_alloc when they cannot be made.
void storeSpareCairoClips();

}  // namespace chartview
