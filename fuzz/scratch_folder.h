// Files of a folder of the process's own, for the readers that read a file of a fixed
// name or write beside the file they read.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "fuzz/fuzz_input.h"

namespace fuzz {

// A folder of the process's own, made at its first use and removed as the process ends:
// in memory (/dev/shm) where the system has it, so that the files that a reader writes
// and flushes there cost no disk.
inline const std::string& scratch_folder() {
  struct Folder {
    Folder() {
      const std::filesystem::path base =
          std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
      std::string pattern = (base / "collisions-fuzz-XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
      path = pattern;
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    std::string path;
  };
  static const Folder folder;
  return folder.path;
}

// Writes the bytes as the whole file at path, made when missing.
inline void write_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("open " + path);
  try {
    write_all(fd, data, size);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

}  // namespace fuzz
