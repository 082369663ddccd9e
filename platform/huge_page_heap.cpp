// Linked into the command-line programs only: hosts that embed the view keep their own heap.
//
// A session of a million bars reads, parses and builds some hundreds of megabytes, each page
// of them touched for the first time once. On Linux the kernel's work of handing out those
// pages four kilobytes at a time is then about half of the whole run; jemalloc, told so,
// asks for transparent huge pages (two megabytes) for its memory, and that work all but
// goes. Where the kernel offers no huge pages, the setting changes nothing.

// jemalloc reads this when it starts; it stays the same for the whole process.
extern "C" const char* const malloc_conf = "thp:always";
