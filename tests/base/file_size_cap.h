// Writes that fail as on a full disk: while a FileSizeCap lives, every write of the
// process past the given size of a file fails (EFBIG) instead of growing it. It binds the
// administrator too, where a folder that may not be written binds only other users.
#pragma once

#include <sys/resource.h>

#include <csignal>

class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    // The signal that such a write raises would end the process; ignored, the write fails.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit cap = old_;
    cap.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &cap);
  }
  ~FileSizeCap() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeCap(const FileSizeCap&) = delete;
  FileSizeCap& operator=(const FileSizeCap&) = delete;

 private:
  rlimit old_{};
  void (*old_handler_)(int) = SIG_DFL;
};
