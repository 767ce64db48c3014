/*
 * Checks how an image list draws one three-pixel image with partial opacity onto a white bitmap.
 * By default it is blended, with blending off a mask decides, and an index outside the list draws
 * nothing. The fixture builds the image and the target afresh for each test. Every test draws at
 * the target's top-left and reads the pixels back.
 */
#include "platform/devex/cxGraphics.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// One 3 x 1 image: red at 255, 200 and 60 of 255 opacity (premultiplied).
class ImageListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list_.SetSize(3, 1);
    TBitmap image;
    image.SetAlpha(true);
    image.SetPixelFormat(pf32bit);
    image.SetSize(3, 1);
    // Each pixel is four bytes in blue, green, red, alpha order, so the red byte equals the
    // opacity, as premultiplied data requires.
    const std::uint8_t pixels[12] = {0, 0, 255, 255, 0, 0, 200, 200, 0, 0, 60, 60};
    std::copy_n(pixels, 12, static_cast<std::uint8_t*>(image.ScanLine(0)));
    list_.Add(&image, nullptr);
    target_.SetSize(3, 1);
  }

  TcxImageList list_{nullptr};
  TBitmap target_;
};

TEST_F(ImageListTest, ImagesBlendByDefault) {
  EXPECT_TRUE(list_.AlphaBlending());
  list_.Draw(target_.Canvas(), 0, 0, 0, true);
  EXPECT_EQ(target_.Canvas()->Pixel(0, 0), RGB(255, 0, 0));
  // Blending over white lets 255 - 200 = 55 of the white show through, so green and blue become 55
  // and red becomes 200 + 55 = 255.
  EXPECT_EQ(target_.Canvas()->Pixel(1, 0), RGB(255, 55, 55));
  EXPECT_EQ(target_.Canvas()->Pixel(2, 0), RGB(255, 195, 195));
}

TEST_F(ImageListTest, WithoutBlendingAMaskDecides) {
  list_.SetAlphaBlending(false);
  list_.Draw(target_.Canvas(), 0, 0, 0, true);
  EXPECT_EQ(target_.Canvas()->Pixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(target_.Canvas()->Pixel(1, 0), RGB(255, 0, 0));
  // Without blending, the pixel at 200 opacity is drawn as full red, while the one at 60 is left
  // out and the white target shows.
  EXPECT_EQ(target_.Canvas()->Pixel(2, 0), RGB(255, 255, 255));
}

TEST_F(ImageListTest, AnIndexOutsideTheListDrawsNothingEitherWay) {
  for (bool blending : {true, false}) {
    SCOPED_TRACE(blending);
    list_.SetAlphaBlending(blending);
    // Index 1 is one past the only image and -1 is below the first, so neither draw may touch the
    // target.
    list_.Draw(target_.Canvas(), 0, 0, 1, true);
    list_.Draw(target_.Canvas(), 0, 0, -1, true);
    EXPECT_EQ(target_.Canvas()->Pixel(0, 0), RGB(255, 255, 255));
  }
}

}  // namespace
