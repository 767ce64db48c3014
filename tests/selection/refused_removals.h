// Item files that the system will not remove, and library folders that it will not list,
// whoever runs the test (root removes files that permissions would keep): while a
// RefusedRemovals lives, the libraries' removal of a path that it refuses fails with EPERM,
// as an immutable file's does, and every other path is removed as ever.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <utility>

#include "base/Find_File.h"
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

// Library folders that the system will not list, whoever runs the test (root lists folders
// whose read permission is taken): while a RefusedListings lives, the libraries' opening
// of any folder to list it fails with the error number given, as a folder without read
// permission does (EACCES) or the system out of memory for it (ENOMEM): the file
// searches' opening of a folder (find_file_open_folder) fails.
class RefusedListings {
 public:
  explicit RefusedListings(int error) : previous_(find_file_open_folder) {
    error_() = error;
    find_file_open_folder = &open;
  }
  ~RefusedListings() { find_file_open_folder = previous_; }
  RefusedListings(const RefusedListings&) = delete;
  RefusedListings& operator=(const RefusedListings&) = delete;

 private:
  static int& error_() {
    static int error = 0;
    return error;
  }
  static DIR* open(const char*) {
    errno = error_();
    return nullptr;
  }

  DIR* (*previous_)(const char*);
};

}  // namespace test
