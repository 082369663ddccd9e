// Fails one allocation of a short session, for each allocation in turn, and holds every run
// to this: the same outputs as a run where nothing fails, or a reported out-of-memory error
// (after which the view still takes calls). A run that says it succeeded but whose outputs
// differ lost something silently. Each run is a process of its own, so that a crash is
// counted rather than ending the sweep, and each starts as cold as the first.
//
// Two sessions are swept. By default, one on the C interface in this program: create, start,
// a small chart, its reading and animation, a render, a touch, a draw. With --runner, a
// `chartview run` of SCRIPT, the failing allocator preloaded into it: each run must write the
// unfailed run's files and standard output, or exit 1 with a message naming the failure.
//
//   chartview_allocation_sweep [--every N]        fails every Nth allocation (default 1: all)
//   chartview_allocation_sweep --only N           one run in this process, for a debugger
//   chartview_allocation_sweep --runner CHARTVIEW SCRIPT [--every N] [--jobs J]

#include <chartview/chartview.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "failing_allocations.h"

namespace {

namespace fs = std::filesystem;

// What the session's callbacks saw, with the failing paused while they run: the sweep's own
// recording is not what is tested.
struct Outputs {
  std::string text;
  bool outOfMemoryLogged = false;
};

struct Pause {
  bool was = chartview_failing_allocations_armed();
  Pause() { chartview_failing_allocations_arm(false); }
  ~Pause() { chartview_failing_allocations_arm(was); }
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
    chartview_failing_allocations_arm(true);
    const chartview_result result = body();
    chartview_failing_allocations_arm(false);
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

enum Verdict { kIdentical = 0, kReported = 1, kSilent = 2, kBrokenAfter = 3, kMisnamed = 4 };

// The runs' outcomes, counted; each run that fails the sweep is named on a line of its own.
struct Tally {
  long runs = 0, identical = 0, reported = 0, silent = 0, brokenAfter = 0, misnamed = 0,
       crashed = 0;

  // `verdict` is a Verdict, or anything else for a crash; `status` is how the run ended.
  void add(long allocation, int verdict, int status, const std::string& detail = {}) {
    ++runs;
    switch (verdict) {
      case kIdentical:
        ++identical;
        break;
      case kReported:
        ++reported;
        break;
      case kSilent:
        ++silent;
        std::printf("silent: allocation %ld %s\n", allocation, detail.c_str());
        break;
      case kBrokenAfter:
        ++brokenAfter;
        std::printf("the next call failed: allocation %ld\n", allocation);
        break;
      case kMisnamed:
        ++misnamed;
        std::printf("failed naming another fault: allocation %ld: %s\n", allocation,
                    detail.c_str());
        break;
      default:
        ++crashed;
        std::printf("crashed: allocation %ld (%s %d)\n", allocation,
                    WIFSIGNALED(status) ? "signal" : "exit",
                    WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
    }
    std::fflush(stdout);
  }

  int finish(long allocations) const {
    std::printf(
        "allocations %ld, runs %ld: identical %ld, reported %ld, silent %ld, next call failed "
        "%ld, failed naming another fault %ld, crashed %ld\n",
        allocations, runs, identical, reported, silent, brokenAfter, misnamed, crashed);
    return silent + brokenAfter + misnamed + crashed == 0 ? 0 : 1;
  }
};

int waitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// The reference run, in a child so that it starts as cold as the others: its outputs and how
// many allocations it made.
bool reference(std::string& outputs, long& allocations) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const Run run = session();
    const std::string message =
        std::to_string(chartview_failing_allocations_counted()) + "\n" + run.outputs;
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
  const int status = waitFor(child);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  const std::size_t line = message.find('\n');
  allocations = std::strtol(message.c_str(), nullptr, 10);
  outputs = message.substr(line + 1);
  return allocations > 0;
}

int sweepInterface(long every) {
  std::string expected;
  long allocations = 0;
  if (!reference(expected, allocations)) {
    std::fprintf(stderr, "the session does not run without failures\n");
    return 1;
  }
  Tally tally;
  for (long n = 0; n < allocations; n += every) {
    const pid_t child = fork();
    if (child < 0) {
      std::perror("fork");
      return 1;
    }
    if (child == 0) {
      chartview_failing_allocations_fail_at(n);
      const Run run = session();
      if (!run.nextCallWorks) _exit(kBrokenAfter);
      if (run.reported) _exit(kReported);
      _exit(run.outputs == expected ? kIdentical : kSilent);
    }
    const int status = waitFor(child);
    tally.add(n, WIFEXITED(status) ? WEXITSTATUS(status) : -1, status);
  }
  return tally.finish(allocations);
}

// The runner's sweep: each run a `chartview run` of the script into a folder of its own, with
// this program's failing allocator preloaded.
struct RunnerSweep {
  std::string chartview, script;
  fs::path folder;  // a run's files go to folder/N, the unfailed run's to folder/reference

  pid_t start(const fs::path& out, long failAt, bool count) const {
    fs::create_directories(out);
    const pid_t child = fork();
    if (child != 0) return child;
    const auto redirect = [](const fs::path& file, int fd) {
      const int opened = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (opened < 0 || dup2(opened, fd) < 0) _exit(126);
      close(opened);
    };
    redirect(out / "stdout", STDOUT_FILENO);
    redirect(out / "stderr", STDERR_FILENO);
    setenv("LD_PRELOAD", CHARTVIEW_FAILING_ALLOCATIONS_LIBRARY, 1);
    setenv("CHARTVIEW_FAIL_ALLOCATION", std::to_string(failAt).c_str(), 1);
    if (count) setenv("CHARTVIEW_ALLOCATION_COUNT_FILE", (out / "count").c_str(), 1);
    setenv("TZ", "UTC", 1);
    const std::string outDir = out.string(), hostOut = (out / "host-events.jsonl").string();
    execl(chartview.c_str(), chartview.c_str(), "run", "--script", script.c_str(), "--size",
          "240x320", "--epoch", "1710000000", "--out-dir", outDir.c_str(), "--host-out",
          hostOut.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }

  static std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // What the run wrote, file by file, but for its standard error, which only a failed run
  // writes to, and the count.
  static std::map<std::string, std::string> outputs(const fs::path& out) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
      const std::string name = entry.path().filename().string();
      if (name != "stderr" && name != "count") files[name] = contents(entry.path());
    }
    return files;
  }

  // The verdict on a run that ended with `status`, as an exit code Tally reads, and what
  // names it.
  int verdict(int status, const fs::path& out, const std::map<std::string, std::string>& expected,
              std::string& detail) const {
    if (!WIFEXITED(status)) return -1;
    if (WEXITSTATUS(status) == 0) {
      const std::map<std::string, std::string> files = outputs(out);
      if (files == expected) return kIdentical;
      for (const auto& [name, bytes] : expected) {
        const auto found = files.find(name);
        if (found == files.end() || found->second != bytes) detail += name + " ";
      }
      return kSilent;
    }
    // Exit 1: the session failed; exit 2: a script line could not be read or parsed, which
    // the runner takes as the line's fault when memory runs out on it.
    if (WEXITSTATUS(status) != 1 && WEXITSTATUS(status) != 2) return -1;
    detail = contents(out / "stderr");
    while (!detail.empty() && detail.back() == '\n') detail.pop_back();
    const bool namesIt = detail.find("memory") != std::string::npos ||
                         detail.find(std::strerror(ENOMEM)) != std::string::npos;
    return namesIt ? kReported : kMisnamed;
  }

  int sweep(long every, int jobs) const {
    const fs::path referenceOut = folder / "reference";
    if (!WIFEXITED(waitFor(start(referenceOut, -1, true)))) {
      std::fprintf(stderr, "the runner's session does not run without failures\n");
      return 1;
    }
    const long allocations = std::strtol(contents(referenceOut / "count").c_str(), nullptr, 10);
    const std::map<std::string, std::string> expected = outputs(referenceOut);
    if (allocations <= 0 || expected.size() < 2) {
      std::fprintf(stderr, "the runner's session does not run without failures: %s\n",
                   contents(referenceOut / "stderr").c_str());
      return 1;
    }
    Tally tally;
    std::map<pid_t, long> running;
    const auto collect = [&] {
      int status = 0;
      pid_t child;
      while ((child = wait(&status)) < 0 && errno == EINTR) {
      }
      const long n = running.at(child);
      running.erase(child);
      const fs::path out = folder / std::to_string(n);
      std::string detail;
      tally.add(n, verdict(status, out, expected, detail), status, detail);
      fs::remove_all(out);
    };
    for (long n = 0; n < allocations; n += every) {
      if (static_cast<int>(running.size()) >= jobs) collect();
      running[start(folder / std::to_string(n), n, false)] = n;
    }
    while (!running.empty()) collect();
    return tally.finish(allocations);
  }
};

}  // namespace

int main(int argc, char** argv) {
  long every = 1;
  int jobs = 1;
  const char* runner = nullptr;
  const char* script = nullptr;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--every") == 0) every = std::max(1L, std::atol(argv[i + 1]));
    if (std::strcmp(argv[i], "--jobs") == 0) jobs = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--runner") == 0 && i + 2 < argc) {
      runner = argv[i + 1];
      script = argv[i + 2];
    }
  }
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--only") == 0) {
      chartview_failing_allocations_fail_at(std::atol(argv[i + 1]));
      const Run run = session();
      std::fputs(run.outputs.c_str(), stdout);
      std::printf("the next call: %d\n", run.nextCall);
      return run.reported ? kReported : kIdentical;
    }
  }
  if (!runner) return sweepInterface(every);
  char folder[] = "/tmp/chartview-allocation-sweep-XXXXXX";
  if (!mkdtemp(folder)) {
    std::perror("mkdtemp");
    return 1;
  }
  const int result = RunnerSweep{runner, script, folder}.sweep(every, jobs);
  fs::remove_all(folder);
  return result;
}
