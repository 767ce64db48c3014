// Files that are there but are no regular file, as the readers meet them: a pipe (FIFO), a
// link to one, a socket and a folder, made by a test in its own folder (no device: a test
// makes none). A pipe is guarded: a reader that waits on it is let go after a deadline,
// so that a reader that waits fails its test instead of hanging the suite.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace test {

enum class NonRegularFile { pipe, link_to_pipe, socket, folder };

struct NonRegularFileCase {
  const char* name;
  NonRegularFile kind;
  const char* why;  // what the readers say of it
};

inline constexpr NonRegularFileCase kNonRegularFiles[] = {
    {"pipe", NonRegularFile::pipe, "a pipe (FIFO), not a file"},
    {"link to a pipe", NonRegularFile::link_to_pipe, "a pipe (FIFO), not a file"},
    {"socket", NonRegularFile::socket, "a socket, not a file"},
    {"folder", NonRegularFile::folder, "a folder, not a file"},
};

// Makes the non-regular file at path, whose folder exists; a link's pipe is path + ".fifo".
inline void make_non_regular_file(NonRegularFile kind, const std::string& path) {
  switch (kind) {
    case NonRegularFile::pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path; break;
    case NonRegularFile::link_to_pipe:
      ASSERT_EQ(::mkfifo((path + ".fifo").c_str(), 0644), 0) << path;
      std::filesystem::create_symlink(std::filesystem::path(path + ".fifo").filename(), path);
      break;
    case NonRegularFile::socket: {
      const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
      ASSERT_GE(s, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      ASSERT_LT(path.size(), sizeof address.sun_path) << path;
      std::copy(path.begin(), path.end(), address.sun_path);
      const int bound = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
      ::close(s);  // the socket's file stays
      ASSERT_EQ(bound, 0) << path;
      break;
    }
    case NonRegularFile::folder: std::filesystem::create_directories(path); break;
  }
}

// Removes what make_non_regular_file made at path.
inline void remove_non_regular_file(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
  std::filesystem::remove(path + ".fifo", ignored);
}

// While it lives, lets go any reader that still waits on the pipe at path after the
// deadline: a child process opens the pipe's other end for a moment, which ends the
// reader's wait, and its close ends the reader's read. A reader that never opens the pipe
// to wait (one that refuses it at once) is never met. A process, not a thread: the tests
// that use it start no thread.
class PipeGuard {
 public:
  explicit PipeGuard(const std::string& path) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "no pipe for the guard of " << path;
      return;
    }
    const char* name = path.c_str();
    child_ = ::fork();
    if (child_ == 0) {
      // Only calls that are safe after a fork of a process that may have threads.
      ::close(ends[0]);
      // 2 s: far more than a reader that refuses a pipe takes, even under the sanitizers.
      const timespec deadline{2, 0};
      ::nanosleep(&deadline, nullptr);
      const timespec pause{0, 10'000'000};
      for (;;) {
        // A pipe opens for writing without waiting only while a reader has it open.
        const int fd = ::open(name, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          ::close(fd);
          (void)!::write(ends[1], "x", 1);
        }
        ::nanosleep(&pause, nullptr);
      }
    }
    ::close(ends[1]);
    if (child_ < 0) {
      ::close(ends[0]);
      ADD_FAILURE() << "no guard for " << path;
      return;
    }
    report_ = ends[0];
  }
  ~PipeGuard() { stop(); }
  PipeGuard(const PipeGuard&) = delete;
  PipeGuard& operator=(const PipeGuard&) = delete;

  // Whether a reader waited on the pipe and had to be let go; the guard ends.
  bool released() {
    stop();
    return released_;
  }

 private:
  void stop() {
    if (child_ <= 0) return;
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
    child_ = -1;
    // The child is gone with its end: the read ends at once, with what it wrote.
    char byte = 0;
    released_ = ::read(report_, &byte, 1) == 1;
    ::close(report_);
  }

  pid_t child_ = -1;
  int report_ = -1;
  bool released_ = false;
};

// Makes each non-regular file in turn at path and calls check(row) while it is there, a pipe
// guarded (a reader that waited on it fails the row); removes it after each row.
template <class Check>
void for_each_non_regular_file(const std::string& path, Check check) {
  for (const NonRegularFileCase& row : kNonRegularFiles) {
    SCOPED_TRACE(row.name);
    make_non_regular_file(row.kind, path);
    if (::testing::Test::HasFatalFailure()) return;
    if (row.kind == NonRegularFile::pipe || row.kind == NonRegularFile::link_to_pipe) {
      PipeGuard guard(path);
      check(row);
      EXPECT_FALSE(guard.released()) << path << ": the reader waited on the pipe";
    } else {
      check(row);
    }
    remove_non_regular_file(path);
  }
}

}  // namespace test
