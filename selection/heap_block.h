// What a block of the heap takes, so that the memory an object holds is told from the
// sizes of its blocks, even before they are made. Used by the regex unit and the wildcard
// matcher (heldBytes).
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

namespace utils {

// The bytes of the heap that a block of this size takes, by its usable size, at most: the C
// library's allocator rounds a block up to 16 bytes with a header (24 bytes at least), and
// maps one of 128 KiB or more (its threshold at first; it rises as such blocks are freed)
// as whole pages of 4 KiB, a header of 16 bytes within them.
constexpr std::size_t heapBlockBytes(std::size_t size) {
  constexpr std::size_t kSmallest = 24, kHeader = 16, kMapped = std::size_t{128} << 10, kPage = 4096;
  return std::max(size + (size >= kMapped ? kPage : 0) + kHeader, kSmallest);
}

// The bytes of the heap that a string's characters take, with the zero after them: none
// while they fit within the string itself (16 bytes in the standard library's strings).
template <class Char>
std::size_t stringBlockBytes(const std::basic_string<Char>& text) {
  constexpr std::size_t kWithin = 16;
  const std::size_t room = text.capacity() * sizeof(Char);
  return room < kWithin ? 0 : heapBlockBytes(room + sizeof(Char));
}

}  // namespace utils
