#include "failing_allocations.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

// Every allocation goes to glibc's heap, whatever heap the program links (the runner links
// jemalloc, which replaces C++'s operator new too): so every way to allocate is replaced
// here, and what one allocates, another frees.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void* __libc_valloc(std::size_t);
void* __libc_pvalloc(std::size_t);
void __libc_free(void*);
}

namespace {

std::atomic<long> counted{0};
std::atomic<long> failAt{-1};
// Initial-exec: malloc must not call into the loader for its thread-local state, which would
// allocate. The library is always loaded with the program, never opened later.
[[gnu::tls_model("initial-exec")]] thread_local bool armedHere = false;
std::atomic<bool> armedEverywhere{false};

// Where the failing allocation is, for a breakpoint: `break allocationFails`.
[[gnu::noinline]] void allocationFails() {
  asm volatile("");
}

bool failsNow() {
  if (!armedHere && !armedEverywhere.load(std::memory_order_relaxed)) return false;
  if (counted.fetch_add(1, std::memory_order_relaxed) != failAt.load(std::memory_order_relaxed)) {
    return false;
  }
  allocationFails();
  errno = ENOMEM;
  return true;
}

using Main = int (*)(int, char**, char**);
Main programsMain = nullptr;

// The count is written with the system's calls alone: stdio would allocate.
void writeCount(const char* path) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  char digits[32];
  const int length = std::snprintf(digits, sizeof digits, "%ld\n", counted.load());
  if (length > 0 && write(fd, digits, static_cast<std::size_t>(length)) < 0) {
    // The sweep finds no count and says so.
  }
  close(fd);
}

int countedMain(int argc, char** argv, char** envp) {
  if (const char* n = std::getenv("CHARTVIEW_FAIL_ALLOCATION")) {
    failAt = std::strtol(n, nullptr, 10);
    armedEverywhere = true;
  }
  const int status = programsMain(argc, argv, envp);
  armedEverywhere = false;
  if (const char* path = std::getenv("CHARTVIEW_ALLOCATION_COUNT_FILE")) writeCount(path);
  return status;
}

}  // namespace

extern "C" {

void chartview_failing_allocations_arm(bool armed) {
  armedHere = armed;
}
bool chartview_failing_allocations_armed() {
  return armedHere;
}
void chartview_failing_allocations_fail_at(long allocation) {
  failAt = allocation;
}
long chartview_failing_allocations_counted() {
  return counted.load();
}

void* malloc(std::size_t size) {
  return failsNow() ? nullptr : __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  return failsNow() ? nullptr : __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  return failsNow() ? nullptr : __libc_realloc(p, size);
}
void free(void* p) {
  __libc_free(p);
}
void* reallocarray(void* p, std::size_t count, std::size_t size) {
  std::size_t bytes = 0;
  if (__builtin_mul_overflow(count, size, &bytes)) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(p, bytes);
}
void* memalign(std::size_t alignment, std::size_t size) {
  return failsNow() ? nullptr : __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  return memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(std::size_t size) {
  return failsNow() ? nullptr : __libc_valloc(size);
}
void* pvalloc(std::size_t size) {
  return failsNow() ? nullptr : __libc_pvalloc(size);
}
std::size_t malloc_usable_size(void* p) {
  using UsableSize = std::size_t (*)(void*);
  static const auto glibcs = reinterpret_cast<UsableSize>(
      dlsym(dlopen("libc.so.6", RTLD_NOLOAD | RTLD_LAZY), "malloc_usable_size"));
  return glibcs(p);
}

// Counting starts with main, after every library's start-up, which is not what is swept.
int __libc_start_main(Main main, int argc, char** argv, void (*init)(), void (*fini)(),
                      void (*rtldFini)(), void* stackEnd) {
  using Start = int (*)(Main, int, char**, void (*)(), void (*)(), void (*)(), void*);
  const auto start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
  programsMain = main;
  return start(countedMain, argc, argv, init, fini, rtldFini, stackEnd);
}
}

namespace {

void* allocateOrThrow(std::size_t size, std::size_t alignment) {
  if (size == 0) size = 1;
  for (;;) {
    if (void* p = alignment ? memalign(alignment, size) : malloc(size)) return p;
    const std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* allocateOrNull(std::size_t size, std::size_t alignment) noexcept {
  try {
    return allocateOrThrow(size, alignment);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

#define CHARTVIEW_EXPORTED [[gnu::visibility("default")]]
CHARTVIEW_EXPORTED void* operator new(std::size_t size) {
  return allocateOrThrow(size, 0);
}
CHARTVIEW_EXPORTED void* operator new[](std::size_t size) {
  return allocateOrThrow(size, 0);
}
CHARTVIEW_EXPORTED void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, 0);
}
CHARTVIEW_EXPORTED void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, 0);
}
CHARTVIEW_EXPORTED void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
CHARTVIEW_EXPORTED void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
CHARTVIEW_EXPORTED void* operator new(std::size_t size, std::align_val_t alignment,
                                      const std::nothrow_t&) noexcept {
  return allocateOrNull(size, static_cast<std::size_t>(alignment));
}
CHARTVIEW_EXPORTED void* operator new[](std::size_t size, std::align_val_t alignment,
                                        const std::nothrow_t&) noexcept {
  return allocateOrNull(size, static_cast<std::size_t>(alignment));
}
CHARTVIEW_EXPORTED void operator delete(void* p) noexcept {
  free(p);
}
CHARTVIEW_EXPORTED void operator delete[](void* p) noexcept {
  free(p);
}
CHARTVIEW_EXPORTED void operator delete(void* p, std::size_t) noexcept {
  free(p);
}
CHARTVIEW_EXPORTED void operator delete[](void* p, std::size_t) noexcept {
  free(p);
}
CHARTVIEW_EXPORTED void operator delete(void* p, const std::nothrow_t&) noexcept {
  free(p);
}
CHARTVIEW_EXPORTED void operator delete[](void* p, const std::nothrow_t&) noexcept {
  free(p);
}
CHARTVIEW_EXPORTED void operator delete(void* p, std::align_val_t) noexcept {
  free(p);
}
CHARTVIEW_EXPORTED void operator delete[](void* p, std::align_val_t) noexcept {
  free(p);
}
CHARTVIEW_EXPORTED void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  free(p);
}
CHARTVIEW_EXPORTED void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  free(p);
}
CHARTVIEW_EXPORTED void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  free(p);
}
CHARTVIEW_EXPORTED void operator delete[](void* p, std::align_val_t,
                                          const std::nothrow_t&) noexcept {
  free(p);
}
