// Item files that the system will not remove, whoever runs the test (root removes files
// that permissions would keep): while a RefusedRemovals lives, the libraries' removal of a
// path that it refuses fails with EPERM, as an immutable file's does, and every other path
// is removed as ever.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <utility>

#include "selection/library.h"

namespace test {

class RefusedRemovals {
 public:
  // refused: whether the removal of the path (as the system's calls take it) fails.
  explicit RefusedRemovals(std::function<bool(const std::string& path)> refused)
      : previous_(library::detail::unlinkFile) {
    refused_() = std::move(refused);
    library::detail::unlinkFile = &unlink;
  }
  ~RefusedRemovals() {
    library::detail::unlinkFile = previous_;
    refused_() = nullptr;
  }
  RefusedRemovals(const RefusedRemovals&) = delete;
  RefusedRemovals& operator=(const RefusedRemovals&) = delete;

 private:
  static std::function<bool(const std::string&)>& refused_() {
    static std::function<bool(const std::string&)> refused;
    return refused;
  }
  static int unlink(const char* path) {
    if (refused_()(path)) {
      errno = EPERM;
      return -1;
    }
    return ::unlink(path);
  }

  int (*previous_)(const char*);
};

}  // namespace test
