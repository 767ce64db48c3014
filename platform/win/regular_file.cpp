// Opening what is read: without blocking, checked on the descriptor, made blocking again.
#include "platform/win/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/assertions.h"

namespace win {

namespace {

// The system's reason for errno, as words that follow a colon ("permission denied").
std::string system_reason(int error) {
  std::string reason = std::strerror(error);
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return reason;
}

// Sets why and errno for a failure; answers -1.
int set_failure(std::string* why, std::string reason, int error) {
  if (why != nullptr) *why = std::move(reason);
  errno = error;
  return -1;
}

// The refusal of a file that is there but no regular file: errno EISDIR for a folder,
// EINVAL for the other kinds.
int refuse(std::string* why, mode_t mode) { return set_failure(why, not_a_file(mode), S_ISDIR(mode) ? EISDIR : EINVAL); }

// The failure of an open with this errno: a refusal when the path is there but no regular
// file (a socket, which cannot be opened; a pipe without a reader, opened for writing),
// else the system's reason.
int fail_to_open(const std::string& path, std::string* why, int error) {
  if (error == ENOENT) return set_failure(why, "no such file", error);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return refuse(why, st.st_mode);
  return set_failure(why, system_reason(error), error);
}

// The failure of a system call, from errno.
int fail_with_errno(std::string* why) {
  const int error = errno;
  return set_failure(why, system_reason(error), error);
}

// Closes the descriptor of a failed open, errno kept; answers -1.
int close_failed(int fd) {
  const int error = errno;
  ::close(fd);
  errno = error;
  return -1;
}

}  // namespace

std::string not_a_file(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "a folder, not a file";
  if (S_ISFIFO(mode)) return "a pipe (FIFO), not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
  if (S_ISSOCK(mode)) return "a socket, not a file";
  return "not a regular file";
}

int open_regular_file(const std::string& path, int flags, std::string* why, mode_t new_file_mode) {
  // Opening a pipe blocks until its other end is opened, and opening a terminal may make
  // it the process's own: neither happens to a file opened so.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, new_file_mode);
  if (fd < 0) return fail_to_open(path, why, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    fail_with_errno(why);
    return close_failed(fd);
  }
  if (!S_ISREG(st.st_mode)) {
    refuse(why, st.st_mode);
    return close_failed(fd);
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    fail_with_errno(why);
    return close_failed(fd);
  }
  return fd;
}

std::FILE* fopen_regular_file(const std::string& path, std::string* why) {
  const int fd = open_regular_file(path, O_RDONLY, why);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    fail_with_errno(why);
    close_failed(fd);
  }
  return file;
}

bool read_regular_file(const std::string& path, std::string& bytes, std::uint64_t max_size, std::string* why) {
  const int fd = open_regular_file(path, O_RDONLY, why);
  if (fd < 0) return false;
  struct Close {
    int fd;
    ~Close() { ::close(fd); }
  } close{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    fail_with_errno(why);
    return false;
  }
  return detail::read_capped(fd, static_cast<std::uint64_t>(st.st_size), bytes, max_size, why);
}

std::size_t grown_capacity(std::size_t capacity, std::size_t needed, std::size_t most) {
  COLL_ASSERT(needed <= most);
  if (needed <= capacity) return capacity;
  const std::size_t doubled = capacity <= most / 2 ? 2 * capacity : most;
  return std::min(std::max(doubled, needed), most);
}

namespace detail {

bool read_capped(int fd, std::uint64_t reported, std::string& bytes, std::uint64_t max_size, std::string* why) {
  const auto too_large = [&] {
    set_failure(why, "larger than " + std::to_string(max_size) + " bytes", EFBIG);
    return false;
  };
  if (reported > max_size) return too_large();
  // The size read first is a hint: a file that grows meanwhile, or one that reports less
  // than it yields, is read to its end, up to the cap.
  std::string read;
  read.reserve(static_cast<std::size_t>(reported));
  const std::size_t most = static_cast<std::size_t>(std::min<std::uint64_t>(max_size, read.max_size()));
  char buffer[65536];
  // Whole buffers are asked for (some files of /proc refuse reads of other sizes): the
  // first byte past the cap, at most one buffer past it, tells the file is too large, and
  // is never kept.
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      fail_with_errno(why);
      return false;
    }
    if (n == 0) break;
    if (static_cast<std::uint64_t>(n) > max_size - read.size()) return too_large();
    const std::size_t needed = read.size() + static_cast<std::size_t>(n);
    if (needed > read.capacity()) {
      // A string grows itself (reserve too) to twice its room, past the cap: the bytes
      // move into a string made at the capacity that keeps to it.
      std::string grown;
      grown.reserve(grown_capacity(read.capacity(), needed, most));
      grown.append(read);
      read.swap(grown);
    }
    read.append(buffer, static_cast<std::size_t>(n));
  }
  bytes = std::move(read);
  return true;
}

}  // namespace detail

std::string why_unreadable(const std::string& path) {
  std::string why;
  const int fd = open_regular_file(path, O_RDONLY, &why);
  if (fd >= 0) ::close(fd);
  return why;
}

}  // namespace win
