// The name is walked a part at a time from an open folder (openat, O_NOFOLLOW), so a link put in a
// part's place between a check and the open cannot be followed: the open is the only check.

#include "cli/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace chartview {

namespace {

// The name's parts, without empty and "." ones.
std::vector<std::string> partsOf(std::string_view name) {
  // "a//./b/" gives "a" and "b". A ".." is kept, for outputNameProblem to reject.
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

// Owns one descriptor and closes it on scope exit, so the throws in openUnder leak nothing. A
// negative value means none is held.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

[[noreturn]] void refuse(const std::string& name, const std::string& why) {
  throw OutputError("cannot write " + name + ": " + why);
}

// Why opening `part` in `dir` failed with `error`.
std::string reasonOf(int error, int dir, const char* part) {
  struct stat status {};
  // Opening a link with O_NOFOLLOW can fail with ELOOP, or with ENOTDIR when O_DIRECTORY is set
  // too, so the entry itself is examined to tell a link from a plain file.
  if ((error == ELOOP || error == ENOTDIR) &&
      ::fstatat(dir, part, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode)) {
    return std::string("a symbolic link stands at ") + part + ", which an output does not follow";
  }
  if (error == ENOTDIR) return std::string(part) + " is not a folder";
  return std::strerror(error);
}

}  // namespace

std::optional<std::string> outputNameProblem(std::string_view name) {
  // The system calls take C strings, which would end at the NUL and open another name than the one
  // checked.
  if (name.find('\0') != std::string_view::npos) return "output file names may not hold a NUL";
  // The empty test comes first because front() needs at least one character.
  if (partsOf(name).empty() || name.front() == '/') {
    return "output files are named relative to --out-dir";
  }
  for (const std::string& part : partsOf(name)) {
    if (part == "..") return "output file names may not contain '..'";
  }
  return std::nullopt;
}

OutputFile OutputFile::openUnder(const std::string& folder, const std::string& name) {
  if (const auto problem = outputNameProblem(name)) refuse(name, *problem);
  const std::string shown = (std::filesystem::path(folder) / name).string();
  std::error_code ignored;
  // The error is dropped because the open that follows fails, with its own reason, if the folder
  // is not there.
  std::filesystem::create_directories(folder, ignored);
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0)
    refuse(shown, "cannot open the folder " + folder + ": " + std::strerror(errno));
  const std::vector<std::string> parts = partsOf(name);
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const char* part = parts[i].c_str();
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int next = ::openat(dir.get(), part, kFlags);
    if (next < 0 && errno == ENOENT) {
      // EEXIST means something else made the entry since the first open. The second open then
      // decides whether it is a real folder.
      if (::mkdirat(dir.get(), part, 0777) != 0 && errno != EEXIST) {
        refuse(shown, reasonOf(errno, dir.get(), part));
      }
      next = ::openat(dir.get(), part, kFlags);
    }
    if (next < 0) refuse(shown, reasonOf(errno, dir.get(), part));
    // The parent is closed only now, since the child had to be opened relative to it.
    dir.reset(next);
  }
  // Not blocking on a pipe that no one reads; the writes that follow do block.
  Descriptor file(::openat(dir.get(), parts.back().c_str(),
                           O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                           0666));
  if (file.get() < 0) refuse(shown, reasonOf(errno, dir.get(), parts.back().c_str()));
  const int flags = ::fcntl(file.get(), F_GETFL);
  if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    refuse(shown, std::strerror(errno));
  }
  std::FILE* stream = fdopen(file.get(), "wb");
  if (!stream) refuse(shown, std::strerror(errno));
  // The stream now owns the descriptor. Without the release it would be closed twice.
  file.release();
  return OutputFile(stream, shown);
}

OutputFile OutputFile::open(const std::string& path) {
  std::FILE* stream = std::fopen(path.c_str(), "wb");
  if (!stream) refuse(path, std::strerror(errno));
  return OutputFile(stream, path);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), name_(std::move(other.name_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    if (file_) std::fclose(file_);
    file_ = std::exchange(other.file_, nullptr);
    name_ = std::move(other.name_);
  }
  return *this;
}

// Closes without a check, as a destructor must not throw. Call close() first to learn whether the
// last buffered bytes were written.
OutputFile::~OutputFile() {
  if (file_) std::fclose(file_);
}

// Closes the stream before throwing, so later calls find the file closed.
void OutputFile::fail(int error) {
  if (file_) std::fclose(std::exchange(file_, nullptr));
  refuse(name_, error ? std::strerror(error) : "the write failed");
}

void OutputFile::write(std::string_view text) {
  if (!file_) refuse(name_, "the file is closed");
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail(errno);
}

void OutputFile::flush() {
  if (!file_) refuse(name_, "the file is closed");
  if (std::fflush(file_) != 0) fail(errno);
}

void OutputFile::close() {
  if (!file_) refuse(name_, "the file is closed");
  // Cleared first, so that the destructor does not close the stream again when this throws.
  std::FILE* file = std::exchange(file_, nullptr);
  errno = 0;
  // The stream's error mark outlasts the write that set it, so earlier failures count here too,
  // including those of code writing through stream().
  const bool failedBefore = std::ferror(file) != 0;
  const int flushed = std::fflush(file);
  // Saved because fclose may change errno, and the flush's reason is preferred.
  const int flushError = errno;
  const int closed = std::fclose(file);
  if (failedBefore || flushed != 0 || closed != 0) {
    refuse(name_, flushError ? std::strerror(flushError)
                  : errno    ? std::strerror(errno)
                             : "the write failed");
  }
}

}  // namespace chartview
