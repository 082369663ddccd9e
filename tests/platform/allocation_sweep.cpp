// Fails one allocation of a short session on the C interface, for each allocation in turn,
// and holds every run to this: the same outputs as a run where nothing fails, or a call that
// reports running out of memory after which the view still takes calls. A run whose calls all
// say OK but whose outputs differ lost something silently.
//
// malloc, calloc and realloc are replaced for the whole process, so the C libraries below
// the view (HarfBuzz, FreeType, FriBidi, fontconfig, Cairo, pixman) fail as our own code
// does. Each run is a child process, so that a crash is counted rather than ending the sweep,
// and each starts as cold as the first.
//
//   chartview_allocation_sweep [--every N]   fails every Nth allocation (default 1: all)
//   chartview_allocation_sweep --only N      one run in this process, for a debugger

#include <chartview/chartview.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
}

namespace {

// Allocations counted while the session's calls run; the one numbered `failAt` fails.
std::atomic<long> counted{0};
long failAt = -1;
thread_local bool armed = false;

// Where the failing allocation is, for a breakpoint: `break allocationFails` with --only.
[[gnu::noinline]] void allocationFails() {
  asm volatile("");
}

// Fails as glibc's malloc does: a null pointer, and errno set to ENOMEM.
bool failsNow() {
  if (!armed) return false;
  if (counted.fetch_add(1, std::memory_order_relaxed) != failAt) return false;
  allocationFails();
  errno = ENOMEM;
  return true;
}

}  // namespace

extern "C" {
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
}

namespace {

// What the session's callbacks saw, with the failing paused while they run: the sweep's own
// recording is not what is tested.
struct Outputs {
  std::string text;
  bool outOfMemoryLogged = false;
};

struct Pause {
  bool was = armed;
  Pause() { armed = false; }
  ~Pause() { armed = was; }
};

void onLog(const char* text, std::size_t length, void* user) {
  const Pause pause;
  auto& out = *static_cast<Outputs*>(user);
  const std::string line(text, length);
  if (line.find("out of memory") != std::string::npos) out.outOfMemoryLogged = true;
  out.text += "log " + line + "\n";
}

void onHostEvent(const char* json, std::size_t length, void* user) {
  const Pause pause;
  static_cast<Outputs*>(user)->text += "host " + std::string(json, length) + "\n";
}

void record(void* user, const char* what) {
  const Pause pause;
  static_cast<Outputs*>(user)->text += what;
}

chartview_canvas recordingCanvas() {
  chartview_canvas c{};
  c.save = [](void* u) { record(u, "save\n"); };
  c.restore = [](void* u) { record(u, "restore\n"); };
  c.clip_rect = [](void* u, double x, double y, double w, double h) {
    char s[128];
    std::snprintf(s, sizeof s, "clip %.3f %.3f %.3f %.3f\n", x, y, w, h);
    record(u, s);
  };
  c.fill_rect = [](void* u, double x, double y, double w, double h, const float rgba[4]) {
    char s[160];
    std::snprintf(s, sizeof s, "fill %.3f %.3f %.3f %.3f %.3f %.3f\n", x, y, w, h, rgba[0],
                  rgba[3]);
    record(u, s);
  };
  c.draw_text = [](void* u, const char* utf8, std::size_t length, double x, double y, double,
                   double, double size, int, const float*) {
    char s[96];
    std::snprintf(s, sizeof s, " %.3f %.3f %.3f\n", x, y, size);
    record(u, ("text " + std::string(utf8, length) + s).c_str());
  };
  return c;
}

std::uint64_t hashOf(const std::vector<unsigned char>& bytes) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

struct Run {
  std::string outputs;  // every call's result, then what the callbacks and the pixels showed
  bool reported = false;
  bool nextCallWorks = true;
  chartview_result nextCall = CHARTVIEW_OK;  // what the call after the session gave
};

// The session: create, start, a small chart, its reading and animation, a render, a touch, a
// draw. Every call is made whatever the one before gave.
Run session() {
  Run run;
  Outputs out;
  std::vector<unsigned char> pixels(200 * 150 * 4);
  const chartview_canvas canvas = recordingCanvas();
  std::string results;
  const auto call = [&](const char* name, auto&& body) {
    armed = true;
    const chartview_result result = body();
    armed = false;
    results += std::string(name) + " " + std::to_string(result) + "\n";
    if (result == CHARTVIEW_ERROR_OUT_OF_MEMORY) run.reported = true;
  };
  chartview_view* view = nullptr;
  call("create", [&] {
    return chartview_view_create(200, 150, CHARTVIEW_ENVIRONMENT_DEVICE, 160, 1.7e9, &view);
  });
  if (!view) {
    // The next call works: a view can be made once memory is back.
    run.nextCallWorks = chartview_view_create(200, 150, CHARTVIEW_ENVIRONMENT_DEVICE, 160, 1.7e9,
                                              &view) == CHARTVIEW_OK;
    chartview_view_destroy(view);
    run.outputs = results;
    return run;
  }
  chartview_view_set_log_callback(view, onLog, &out);
  chartview_view_set_host_event_callback(view, onHostEvent, &out);
  call("start", [&] { return chartview_view_start(view); });
  call("send", [&] {
    return chartview_view_send_event(
        view, "barChartSetData",
        R"({"otherKey":{"bars":[{"xLabel":"Mo","y":3},{"xLabel":"Tu","y":5},)"
        R"({"xLabel":"שלום","y":2}],"chartType":"usual","xName":"day","yName":"km"}})");
  });
  call("advance", [&] { return chartview_view_advance(view, 250); });
  call("advance", [&] { return chartview_view_advance(view, 1000); });
  call("render", [&] {
    return chartview_view_render(view, pixels.data(), 200, 150, 200 * 4, CHARTVIEW_PIXEL_RGBA8888);
  });
  results += "pixels " + std::to_string(hashOf(pixels)) + "\n";
  call("touch", [&] { return chartview_view_touch(view, CHARTVIEW_TOUCH_BEGAN, 60, 100); });
  call("touch", [&] { return chartview_view_touch(view, CHARTVIEW_TOUCH_ENDED, 60, 100); });
  call("advance", [&] { return chartview_view_advance(view, 300); });
  call("draw", [&] { return chartview_view_draw(view, 200, 150, &canvas, &out); });
  run.reported = run.reported || out.outOfMemoryLogged;
  // With memory back, the view draws again.
  run.nextCall =
      chartview_view_render(view, pixels.data(), 200, 150, 200 * 4, CHARTVIEW_PIXEL_RGBA8888);
  run.nextCallWorks = run.nextCall == CHARTVIEW_OK;
  chartview_view_destroy(view);
  run.outputs = results + out.text;
  return run;
}

enum Verdict { kIdentical = 0, kReported = 1, kSilent = 2, kBrokenAfter = 3 };

// The reference run, in a child so that it starts as cold as the others: its outputs and how
// many allocations it made.
bool reference(std::string& outputs, long& allocations) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const Run run = session();
    const std::string message = std::to_string(counted.load()) + "\n" + run.outputs;
    const char* at = message.data();
    std::size_t left = message.size();
    while (left > 0) {
      const ssize_t n = write(fds[1], at, left);
      if (n <= 0) _exit(2);
      at += n;
      left -= static_cast<std::size_t>(n);
    }
    _exit(run.reported ? 1 : 0);
  }
  close(fds[1]);
  std::string message;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, n);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  const std::size_t line = message.find('\n');
  allocations = std::strtol(message.c_str(), nullptr, 10);
  outputs = message.substr(line + 1);
  return allocations > 0;
}

}  // namespace

int main(int argc, char** argv) {
  long every = 1;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--every") == 0) every = std::max(1L, std::atol(argv[i + 1]));
  }
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--only") == 0) {
      failAt = std::atol(argv[i + 1]);
      const Run run = session();
      std::fputs(run.outputs.c_str(), stdout);
      std::printf("the next call: %d\n", run.nextCall);
      return run.reported ? kReported : kIdentical;
    }
  }
  std::string expected;
  long allocations = 0;
  if (!reference(expected, allocations)) {
    std::fprintf(stderr, "the session does not run without failures\n");
    return 1;
  }
  long runs = 0, identical = 0, reported = 0, silent = 0, brokenAfter = 0, crashed = 0;
  for (long n = 0; n < allocations; n += every) {
    const pid_t child = fork();
    if (child < 0) {
      std::perror("fork");
      return 1;
    }
    if (child == 0) {
      failAt = n;
      const Run run = session();
      if (!run.nextCallWorks) _exit(kBrokenAfter);
      if (run.reported) _exit(kReported);
      _exit(run.outputs == expected ? kIdentical : kSilent);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ++runs;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    switch (code) {
      case kIdentical:
        ++identical;
        break;
      case kReported:
        ++reported;
        break;
      case kSilent:
        ++silent;
        std::printf("silent: allocation %ld\n", n);
        break;
      case kBrokenAfter:
        ++brokenAfter;
        std::printf("the next call failed: allocation %ld\n", n);
        break;
      default:
        ++crashed;
        std::printf("crashed: allocation %ld (%s %d)\n", n, WIFSIGNALED(status) ? "signal" : "exit",
                    WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
    }
  }
  std::printf(
      "allocations %ld, runs %ld: identical %ld, reported %ld, silent %ld, next call failed "
      "%ld, crashed %ld\n",
      allocations, runs, identical, reported, silent, brokenAfter, crashed);
  return silent + brokenAfter + crashed == 0 ? 0 : 1;
}
