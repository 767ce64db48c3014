// Regular files that report no size but yield data, as those of /proc do: a reader that
// trusts the size reads none of them, one that reads to the end reads without bound. The
// readers keep their caps while reading; a test hands them these (or a link to one).
#pragma once

#include <unistd.h>

namespace test {

// Reports size 0 and yields 8 bytes for every page of the address space (some 256 GiB).
inline constexpr const char* kEndlessUnsizedFile = "/proc/self/pagemap";
// Reports size 0 and yields a few kilobytes (the lines of the process's memory map).
inline constexpr const char* kSmallUnsizedFile = "/proc/self/maps";

// Whether this system has both files to read (a test skips itself without them).
inline bool has_unsized_files() {
  return ::access(kEndlessUnsizedFile, R_OK) == 0 && ::access(kSmallUnsizedFile, R_OK) == 0;
}

}  // namespace test
