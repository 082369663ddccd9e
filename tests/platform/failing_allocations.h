#pragma once

// A malloc that fails one allocation of a run on purpose, for the allocation sweep. The
// library that holds it replaces malloc, calloc and realloc for the whole process, so the C
// libraries below the view (HarfBuzz, FreeType, FriBidi, fontconfig, Cairo, pixman) fail as
// our own code does: a null pointer, and errno set to ENOMEM, as glibc's malloc fails.
//
// A program that links the library counts and fails only the allocations made on a thread
// while that thread is armed. A program it is preloaded into (LD_PRELOAD) counts every
// allocation on every thread from the start of main when CHARTVIEW_FAIL_ALLOCATION is set:
// to N, it fails the Nth (from 0); to -1, it fails none. When the program returns from main
// the count goes to the file CHARTVIEW_ALLOCATION_COUNT_FILE names, if any.

extern "C" {
// Whether this thread's allocations are counted, and failed when their number comes.
void chartview_failing_allocations_arm(bool armed);
bool chartview_failing_allocations_armed();
// The number of the allocation that fails (from 0; -1 for none).
void chartview_failing_allocations_fail_at(long allocation);
// Allocations counted so far.
long chartview_failing_allocations_counted();
}
