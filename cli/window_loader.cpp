// The program's side of the window module: found beside the program file and loaded only when
// `chartview window` runs; a build without the window says so instead.

#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <system_error>

#include "cli/window_module.h"

namespace chartview {

#ifdef CHARTVIEW_NO_WINDOW

int runWindowModule(const std::vector<std::string>&) {
  std::cerr << "chartview window: this chartview was built without the window "
               "(CHARTVIEW_WINDOW=OFF)\n";
  return 1;
}

#else

namespace {

// The module's file name, from the build.
constexpr const char* kWindowModuleFile = CHARTVIEW_WINDOW_MODULE;

// The module sits beside the program file itself, wherever the program was started from.
std::filesystem::path modulePath() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return kWindowModuleFile;
  return program.parent_path() / kWindowModuleFile;
}

}  // namespace

int runWindowModule(const std::vector<std::string>& args) {
  const std::filesystem::path path = modulePath();
  // Kept loaded for the rest of the process: SDL registers handlers that outlive the call.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  using Entry = int (*)(int, const char* const*);
  Entry entry = nullptr;
  if (module) entry = reinterpret_cast<Entry>(dlsym(module, kWindowModuleEntry));
  if (!entry) {
    const char* reason = dlerror();
    std::cerr << "chartview window: cannot load the window module " << path.string() << ": "
              << (reason ? reason : "no entry point") << '\n';
    return 1;
  }
  std::vector<const char*> argv;
  argv.reserve(args.size());
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return entry(static_cast<int>(argv.size()), argv.data());
}

#endif

}  // namespace chartview
