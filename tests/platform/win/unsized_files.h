// Regular files that report no size but yield data, as those of /proc do: a reader that
// trusts the size reads none of them, one that reads to the end reads without bound. The
// readers keep their caps while reading; a test hands them these (or a link to one).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>

namespace test {

// Reports size 0 and yields 8 bytes for every page of the address space: some 256 GiB in
// a 64-bit process, 8 MiB in a 32-bit one that the kernel runs (under qemu-i386, the
// emulator's own page map, as in a 64-bit process).
inline constexpr const char* kEndlessUnsizedFile = "/proc/self/pagemap";
// Reports size 0 and yields a few kilobytes (the lines of the process's memory map).
inline constexpr const char* kSmallUnsizedFile = "/proc/self/maps";

// Whether this system has both files to read (a test skips itself without them).
inline bool has_unsized_files() {
  return ::access(kEndlessUnsizedFile, R_OK) == 0 && ::access(kSmallUnsizedFile, R_OK) == 0;
}

// Whether kEndlessUnsizedFile yields more than the given bytes in this process (read to
// tell, up to one buffer past them): a test of a cap above 8 MiB needs it to, which a
// 32-bit process that the kernel runs does not give.
inline bool endless_file_yields_more_than(std::uint64_t bytes) {
  const int fd = ::open(kEndlessUnsizedFile, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  static char buffer[65536];
  std::uint64_t read = 0;
  for (ssize_t n; read <= bytes && (n = ::read(fd, buffer, sizeof buffer)) > 0;) read += static_cast<std::uint64_t>(n);
  ::close(fd);
  return read > bytes;
}

}  // namespace test
