// The fonts under the text: set up at a host's start, and a font file that does not load
// for want of memory is memory running out, never a face that stands in for good.
#include "platform/win/gdi.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Memory runs out in a child process of a death test only where the sanitizers' own
// allocators do not answer it first (a limit of the address space defeats them).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kOwnAllocator = false;
#else
constexpr bool kOwnAllocator = true;
#endif
#else
constexpr bool kOwnAllocator = true;
#endif

// The address space taken up to the limit, but for some room on the heap, so that the
// font library's mapping of a font file fails while small blocks are still had; given
// back whole by give_back. Nothing here allocates.
struct Reserved {
  void* blocks[256];
  std::size_t sizes[256];
  int count = 0;
};

void take_the_address_space(Reserved& reserved) {
  void* room = std::malloc(256 * 1024);
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = std::uint64_t{1} << 40;
  setrlimit(RLIMIT_AS, &limit);
  for (std::size_t size = std::size_t{1} << 36; size >= 4096 && reserved.count < 256;) {
    void* block = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) {
      size /= 2;
      continue;
    }
    reserved.blocks[reserved.count] = block;
    reserved.sizes[reserved.count++] = size;
  }
  std::free(room);
}

void give_back(Reserved& reserved) {
  for (int i = 0; i < reserved.count; ++i) munmap(reserved.blocks[i], reserved.sizes[i]);
  reserved.count = 0;
}

int width_of(HDC dc, bool bold) {
  LOGFONTW font;
  font.lfHeight = -40;
  font.lfWeight = bold ? 700 : 400;
  font.lfItalic = 1;
  HGDIOBJ previous = SelectObject(dc, CreateFontIndirectW(&font));
  SIZE size{};
  GetTextExtentPoint32W(dc, u"Wall against pipe", 17, &size);
  DeleteObject(SelectObject(dc, previous));
  return size.cx;
}

// The child's part: the bold oblique face is loaded first while the address space is
// full, which must throw std::bad_alloc; given the memory back, it loads, and its text is
// as wide as its own glyphs make it, not as the drawing library's sans face (regular,
// upright) would. Exits with 0 when all of that holds.
[[noreturn]] void load_a_face_as_memory_runs_out() {
  if (!win::set_up_fonts()) std::_Exit(3);
  HDC dc = CreateImageDC(8, 8);
  Reserved reserved;
  take_the_address_space(reserved);
  bool ran_out = false;
  try {
    width_of(dc, true);
  } catch (const std::bad_alloc&) {
    ran_out = true;
  }
  give_back(reserved);
  if (!ran_out) std::_Exit(4);
  const int bold = width_of(dc, true);
  const int regular = width_of(dc, false);
  std::_Exit(bold > regular && regular > 0 ? 0 : 5);
}

TEST(GdiFonts, AreSetUpOnThisMachine) { EXPECT_TRUE(win::set_up_fonts()); }

TEST(GdiFonts, AFontFileThatDoesNotLoadForWantOfMemoryIsLoadedAtItsNextUse) {
  if (!kOwnAllocator) GTEST_SKIP() << "the sanitizers' allocators answer a failed allocation themselves";
  EXPECT_EXIT(load_a_face_as_memory_runs_out(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
