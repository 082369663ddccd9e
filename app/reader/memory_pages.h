#pragma once

// Fresh memory is given its pages one fault at a time as it is first written. Where many
// megabytes are about to be written from one thread, other threads can take the faults for
// it beforehand; memory read for the last time can be given back before it is freed.

#include <cstddef>
#include <span>

namespace chartview {

// Asks the system to give the whole pages inside `memory` their pages now, ready for
// writing, as writing to each would; their contents stay as they are. Only a hint: where the
// system cannot be asked (before Linux 5.14, or elsewhere), nothing happens.
void preparePagesForWriting(std::span<std::byte> memory);

// Gives the whole pages inside `memory` back to the system at once, as if never written:
// they read as zeros from then on. For memory about to be let go of whose allocator would
// keep its pages a while. Where the system cannot be asked, nothing happens.
void givePagesBack(std::span<std::byte> memory);

}  // namespace chartview
