// Safe replacement of a file: follow its links, check its kind, write a temporary beside
// it with its permissions, flush, rename into place.
#include "platform/win/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/win/regular_file.h"

namespace win {

namespace {

// 40: the most symbolic links the system itself follows in one path.
constexpr int kMaxLinks = 40;
// 100: names taken by left-over temporaries that one replacement passes over before it
// gives up; more than a folder holds unless something makes them on purpose.
constexpr int kMaxNameTries = 100;

// What a file that is there but no regular file is, in words that follow its name;
// empty for a regular file.
std::string is_not_a_file(const struct stat& st) {
  const std::string kind = not_a_file(st.st_mode);
  return kind.empty() ? kind : "is " + kind;
}

// The text of the symbolic link at path; false when it cannot be read.
bool link_text(const std::string& path, std::string& text) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) < buffer.size()) {
      text.assign(buffer.data(), static_cast<std::size_t>(n));
      return !text.empty();
    }
    buffer.resize(buffer.size() * 2);
  }
}

// Follows the symbolic links from path to the path they finally name, which need not
// exist (a link to a file not made yet); false, with why, for a link that cannot be read
// or links that run in a loop.
bool follow_links(std::string path, std::string& final_path, std::string& why) {
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      final_path = path;
      return true;
    }
    std::string link;
    if (!link_text(path, link)) {
      why = "has a symbolic link that cannot be read";
      return false;
    }
    // A relative link is taken from the folder of the link itself.
    const std::size_t slash = path.rfind('/');
    path = link.front() == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
  }
  why = "has symbolic links that run in a loop";
  return false;
}

// A name for a new temporary file in the folder of the path, unique within the process:
// a short name of its own (".~PID-N.tmp", at most 24 bytes), never the file's name with
// something added, so that a file whose name is as long as its folder allows can be
// replaced too.
std::string temporary_beside(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  return folder + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".tmp";
}

std::string system_error(const char* what, int error) { return std::string(what) + " (" + std::strerror(error) + ")"; }

}  // namespace

FileReplacement::FileReplacement(const std::string& target, mode_t new_file_mode) {
  if (target.empty()) {
    error_ = "has no name";
    return;
  }
  if (!follow_links(target, final_, error_)) return;
  struct stat st {};
  const bool exists = ::lstat(final_.c_str(), &st) == 0;
  if (exists) {
    error_ = is_not_a_file(st);
    if (!error_.empty()) return;
  }
  // A name that another file holds (the temporary of a killed process that had the same
  // id) is passed over for the next one.
  std::string temporary;
  for (int tries = 0; fd_ < 0 && tries < kMaxNameTries; ++tries) {
    temporary = temporary_beside(final_);
    fd_ = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : new_file_mode);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    error_ = system_error("cannot be created in its folder", errno);
    return;
  }
  // Moved, not copied: nothing may fail between the temporary made and the object that
  // removes it again (memory running out here would leave it behind).
  temporary_ = std::move(temporary);
  if (exists) {
    // The owner and group where the process may give them (a user's own group, or any as
    // the administrator); then the replaced file's permissions, which a change of owner
    // could have cut.
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) (void)!::fchown(fd_, st.st_uid, st.st_gid);
    if (::fchmod(fd_, st.st_mode & 07777) != 0) fail(system_error("cannot keep its permissions", errno));
  }
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool FileReplacement::fail(const std::string& why) {
  if (error_.empty()) error_ = why;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  return false;
}

bool write_all(int fd, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool FileReplacement::write(std::string_view bytes) {
  if (!ok()) return false;
  if (!write_all(fd_, bytes)) return fail(system_error("cannot be written", errno));
  return true;
}

bool FileReplacement::commit() {
  if (!ok()) return false;
  // The descriptor names the temporary's data however it was written (through write()
  // or by a library that opened the path itself and truncated it).
  if (::fsync(fd_) != 0) return fail(system_error("cannot be written", errno));
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) return fail(system_error("cannot be written", errno));
  // What took the target's place since the start is not renamed over either.
  struct stat st {};
  if (::lstat(final_.c_str(), &st) == 0) {
    if (const std::string kind = is_not_a_file(st); !kind.empty()) return fail(kind);
  }
  if (::rename(temporary_.c_str(), final_.c_str()) != 0) return fail(system_error("cannot be replaced", errno));
  temporary_.clear();
  return true;
}

bool replace_file(const std::string& target, std::string_view bytes, std::string* why, mode_t new_file_mode) {
  FileReplacement replacement(target, new_file_mode);
  const bool done = replacement.write(bytes) && replacement.commit();
  if (!done && why != nullptr) *why = replacement.error();
  return done;
}

}  // namespace win
