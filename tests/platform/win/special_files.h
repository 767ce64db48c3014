// Files that are there but are no regular file, as the readers meet them: a pipe (FIFO), a
// link to one, a socket and a folder, made by a test in its own folder (no device: a test
// makes none). A pipe is guarded: a reader that waits on it is let go after a deadline,
// so that a reader that waits fails its test instead of hanging the suite.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace test {

enum class SpecialFile { pipe, link_to_pipe, socket, folder };

struct SpecialFileCase {
  const char* name;
  SpecialFile kind;
  const char* why;  // what the readers say of it
};

inline constexpr SpecialFileCase kSpecialFiles[] = {
    {"pipe", SpecialFile::pipe, "a pipe (FIFO), not a file"},
    {"link to a pipe", SpecialFile::link_to_pipe, "a pipe (FIFO), not a file"},
    {"socket", SpecialFile::socket, "a socket, not a file"},
    {"folder", SpecialFile::folder, "a folder, not a file"},
};

// Makes the special file at path, whose folder exists; a link's pipe is path + ".fifo".
inline void make_special_file(SpecialFile kind, const std::string& path) {
  switch (kind) {
    case SpecialFile::pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path; break;
    case SpecialFile::link_to_pipe:
      ASSERT_EQ(::mkfifo((path + ".fifo").c_str(), 0644), 0) << path;
      std::filesystem::create_symlink(std::filesystem::path(path + ".fifo").filename(), path);
      break;
    case SpecialFile::socket: {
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
    case SpecialFile::folder: std::filesystem::create_directories(path); break;
  }
}

// Removes what make_special_file made at path.
inline void remove_special_file(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
  std::filesystem::remove(path + ".fifo", ignored);
}

// While it lives, lets go any reader that still waits on the pipe at path after the
// deadline: it opens the pipe's other end for a moment, which ends the reader's wait, and
// its close ends the reader's read. A reader that never opens the pipe to wait (one that
// refuses it at once) is never met.
class PipeGuard {
 public:
  explicit PipeGuard(std::string path) : path_(std::move(path)), thread_([this] { run(); }) {}
  ~PipeGuard() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    stopped_.notify_one();
    thread_.join();
  }
  PipeGuard(const PipeGuard&) = delete;
  PipeGuard& operator=(const PipeGuard&) = delete;

  // Whether a reader waited on the pipe and had to be let go.
  bool released() const { return released_; }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    // 2 s: far more than a reader that refuses a pipe takes, even under the sanitizers.
    if (stopped_.wait_for(lock, std::chrono::seconds(2), [this] { return stop_; })) return;
    while (!stop_) {
      // A pipe opens for writing without waiting only while a reader has it open.
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        released_ = true;
        ::close(fd);
      }
      stopped_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stop_; });
    }
  }

  std::string path_;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stop_ = false;
  std::atomic<bool> released_{false};
  std::thread thread_;  // last: it starts once everything above is made
};

// Makes each special file in turn at path and calls check(row) while it is there, a pipe
// guarded (a reader that waited on it fails the row); removes it after each row.
template <class Check>
void for_each_special_file(const std::string& path, Check check) {
  for (const SpecialFileCase& row : kSpecialFiles) {
    SCOPED_TRACE(row.name);
    make_special_file(row.kind, path);
    if (::testing::Test::HasFatalFailure()) return;
    if (row.kind == SpecialFile::pipe || row.kind == SpecialFile::link_to_pipe) {
      PipeGuard guard(path);
      check(row);
      EXPECT_FALSE(guard.released()) << path << ": the reader waited on the pipe";
    } else {
      check(row);
    }
    remove_special_file(path);
  }
}

}  // namespace test
