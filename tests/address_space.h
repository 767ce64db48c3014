// Memory that runs out for real, for a test's child process (a death test): the process's
// address space is taken up to its end, but for some room on the heap, so that a large
// block (a font file mapped, a big number) cannot be had while small ones still can; the
// C library's malloc then fails as it does when the address space is exhausted. Given
// back whole when the object goes. Nothing here allocates.
#pragma once

#include <sys/mman.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace test {

// Whether a test can make memory run out so: not under the sanitizers, whose allocators
// answer a failed allocation themselves and whose runtime does not run under a limit of
// the address space, nor under the emulator of the 32-bit build, whose own memory is the
// process's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(COLLISIONS_TESTS_EMULATED)
inline constexpr bool kAddressSpaceCanRunOut = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kAddressSpaceCanRunOut = false;
#else
inline constexpr bool kAddressSpaceCanRunOut = true;
#endif
#else
inline constexpr bool kAddressSpaceCanRunOut = true;
#endif

class TakenAddressSpace {
 public:
  // Takes the address space, leaving `heap_room` bytes free on the heap. A 64-bit
  // process's space is first limited to 1 TiB, which its mappings can fill at once.
  explicit TakenAddressSpace(std::size_t heap_room = 256 * 1024) {
    void* room = std::malloc(heap_room);
    if constexpr (sizeof(void*) == 8) {
      rlimit limit{};
      getrlimit(RLIMIT_AS, &limit);
      limit.rlim_cur = std::uint64_t{1} << 40;
      setrlimit(RLIMIT_AS, &limit);
    }
    for (std::size_t size = std::size_t{1} << (sizeof(void*) == 8 ? 36 : 30); size >= 4096 && count_ < kMost;) {
      void* block = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
      if (block == MAP_FAILED) {
        size /= 2;
        continue;
      }
      blocks_[count_] = block;
      sizes_[count_++] = size;
    }
    std::free(room);
  }
  ~TakenAddressSpace() { give_back(); }
  TakenAddressSpace(const TakenAddressSpace&) = delete;
  TakenAddressSpace& operator=(const TakenAddressSpace&) = delete;

  void give_back() {
    for (int i = 0; i < count_; ++i) munmap(blocks_[i], sizes_[i]);
    count_ = 0;
  }

 private:
  static constexpr int kMost = 256;
  void* blocks_[kMost];
  std::size_t sizes_[kMost];
  int count_ = 0;
};

}  // namespace test
