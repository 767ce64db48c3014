/*
 * Checks that a hint window shows its text on the given screen rectangle, painted on the info
 * background colour, and hides once its handle is released.
 */
#include "platform/vcl/HintWindow.h"

#include <gtest/gtest.h>

#include "platform/vcl/TestDriver.h"

namespace {

TEST(HintWindow, ShowsItsTextOnTheScreenRectangleUntilReleased) {
  vcl_test::reset();
  THintWindow hint(nullptr);
  EXPECT_FALSE(hint.Visible());
  // The rectangle is in screen coordinates and becomes the window's bounds, so client point 0 maps
  // to screen x=300.
  hint.ActivateHint(TRect(300, 200, 380, 218), u"Ściana 1");
  EXPECT_TRUE(hint.Visible());
  EXPECT_EQ(hint.BoundsRect(), TRect(300, 200, 380, 218));
  EXPECT_EQ(hint.ClientToScreen(TPoint(0, 0)).x, 300);
  EXPECT_EQ(hint.Caption(), UnicodeString(u"Ściana 1"));
  // The text in the window's colour, from two pixels in.
  EXPECT_EQ(vcl_test::pixel(&hint, 1, 1), ColorToRGB(clInfoBk));
  // Counts pixels in the text area that differ from the background, proving that text was actually
  // drawn.
  int ink = 0;
  for (int x = 2; x < 60; ++x)
    for (int y = 2; y < 16; ++y) ink += vcl_test::pixel(&hint, x, y) != ColorToRGB(clInfoBk) ? 1 : 0;
  EXPECT_GT(ink, 20);
  hint.ReleaseHandle();
  EXPECT_FALSE(hint.Visible());
  // Reset again so the shown hint does not carry into later tests.
  vcl_test::reset();
}

}  // namespace
