// The drawing stand-in as memory runs out: a picture's PNG that cannot be made for want
// of memory is std::bad_alloc, never an empty picture that hides why.
#include "platform/win/gdi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "tests/address_space.h"

namespace {

// The child's part: the PNG of an image of pixels, made while the address space is full
// but for 16 KiB of heap (the PNG library and its compressor need more), must throw
// std::bad_alloc; given the memory back, it is made. Exits with 0 when all of that holds.
[[noreturn]] void write_a_png_as_memory_runs_out() {
  HDC dc = CreateImageDC(64, 48);
  bool ran_out = false;
  {
    test::TakenAddressSpace taken(16 * 1024);
    try {
      dc_png_bytes(dc);
    } catch (const std::bad_alloc&) {
      ran_out = true;
    }
  }
  if (!ran_out) std::_Exit(4);
  std::_Exit(dc_png_bytes(dc).empty() ? 5 : 0);
}

TEST(GdiMemory, APngThatMemoryKeepsFromBeingMadeIsBadAlloc) {
  if (!test::kAddressSpaceCanRunOut) GTEST_SKIP() << "memory cannot run out for real in this build";
  EXPECT_EXIT(write_a_png_as_memory_runs_out(), ::testing::ExitedWithCode(0), "");
  // An image of no pixels has no PNG, as ever.
  EXPECT_EQ(dc_png_bytes(nullptr), "");
}

}  // namespace
