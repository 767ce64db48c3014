// The fonts under the text: set up at a host's start, and a font file that does not load
// for want of memory is memory running out, never a face that stands in for good.
#include "platform/win/gdi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "tests/address_space.h"

namespace {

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
  bool ran_out = false;
  {
    test::TakenAddressSpace taken;
    try {
      width_of(dc, true);
    } catch (const std::bad_alloc&) {
      ran_out = true;
    }
  }
  if (!ran_out) std::_Exit(4);
  const int bold = width_of(dc, true);
  const int regular = width_of(dc, false);
  std::_Exit(bold > regular && regular > 0 ? 0 : 5);
}

TEST(GdiFonts, AreSetUpOnThisMachine) { EXPECT_TRUE(win::set_up_fonts()); }

TEST(GdiFonts, AFontFileThatDoesNotLoadForWantOfMemoryIsLoadedAtItsNextUse) {
  if (!test::kAddressSpaceCanRunOut) GTEST_SKIP() << "memory cannot run out for real in this build";
  EXPECT_EXIT(load_a_face_as_memory_runs_out(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
