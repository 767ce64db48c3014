/*
 * Tests loading a bitmap from a PNG resource and drawing one image-list entry with
 * fast_draw_image. ResourceTest registers PNG bytes under a module, name and type through
 * win::register_resource and unregisters them in TearDown. FastDrawTest builds a list holding one
 * two-pixel image with partial alpha and a white 4 x 2 target. The tests then read back pixels,
 * sizes and the list's blending flag.
 */
#include "framework/image_utils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/win/resources.h"

namespace {

// A 3 x 2 picture with transparency: opaque red, half-transparent green, transparent;
// then blue, white, black, all opaque. Pixels premultiplied, blue-green-red-alpha.
void paint_sample(TBitmap& bitmap) {
  // Alpha and the 32-bit format are set before the size, so each scan line is 3 pixels × 4 bytes =
  // 12 bytes.
  bitmap.SetAlpha(true);
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(3, 2);
  const std::uint8_t rows[2][12] = {{0, 0, 255, 255, 0, 100, 0, 100, 0, 0, 0, 0},
                                    {255, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255}};
  for (int y = 0; y < 2; ++y) std::copy_n(rows[y], 12, static_cast<std::uint8_t*>(bitmap.ScanLine(y)));
}

std::string png_of(TBitmap& bitmap) {
  // Encodes the bitmap as PNG bytes through a memory stream, ready to register as a resource.
  TPngImage png;
  png.Assign(&bitmap);
  TMemoryStream stream;
  png.SaveToStream(&stream);
  return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

// Registers resources of the main module and drops them again.
class ResourceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Every name and type pair the tests register is removed, so no resource carries over to the
    // next test.
    win::unregister_resource(nullptr, u"ARROW", RT_RCDATA);
    win::unregister_resource(nullptr, u"BROKEN", RT_RCDATA);
    win::unregister_resource(nullptr, u"ARROW", u"PNG");
  }
};

TEST_F(ResourceTest, APngResourceBecomesTheBitmap) {
  TBitmap sample;
  paint_sample(sample);
  win::register_resource(nullptr, u"ARROW", RT_RCDATA, png_of(sample));

  TBitmap bitmap;
  // The bitmap starts at 10 × 10 to show that loading replaces its size.
  bitmap.SetSize(10, 10);
  // Resource names do not depend on case.
  assign_bitmap_from_resource(&bitmap, u"arrow", RT_RCDATA);
  EXPECT_EQ(bitmap.Width(), 3);
  EXPECT_EQ(bitmap.Height(), 2);
  EXPECT_TRUE(bitmap.Alpha());
  bitmap.SetPixelFormat(pf32bit);
  const auto* top = static_cast<const std::uint8_t*>(bitmap.ScanLine(0));
  // The premultiplied bytes survive the PNG round trip unchanged.
  EXPECT_EQ(std::basic_string<std::uint8_t>(top, 12),
            (std::basic_string<std::uint8_t>{0, 0, 255, 255, 0, 100, 0, 100, 0, 0, 0, 0}));
  // The first pixel of the second row is blue; the canvas reports it in RGB order, while the scan
  // line stores blue first.
  EXPECT_EQ(bitmap.Canvas()->Pixel(0, 1), RGB(0, 0, 255));
}

TEST_F(ResourceTest, TheTypeMustMatchToo) {
  TBitmap sample;
  paint_sample(sample);
  win::register_resource(nullptr, u"ARROW", u"PNG", png_of(sample));
  TBitmap bitmap;
  // The name matches, but a resource registered as "PNG" is not found as RT_RCDATA. The type, like
  // the name, ignores case ("png").
  EXPECT_THROW(assign_bitmap_from_resource(&bitmap, u"ARROW", RT_RCDATA), EResNotFound);
  assign_bitmap_from_resource(&bitmap, u"ARROW", u"png");
  EXPECT_EQ(bitmap.Width(), 3);
}

TEST_F(ResourceTest, AMissingResourceRaisesAndLeavesTheBitmap) {
  TBitmap bitmap;
  bitmap.SetSize(4, 5);
  try {
    assign_bitmap_from_resource(&bitmap, u"NOWHERE", RT_RCDATA);
    FAIL() << "no exception";
  } catch (const EResNotFound& error) {
    // The error message names the resource that was not found.
    EXPECT_NE(error.Message.str().find(u"NOWHERE"), std::u16string::npos);
  }
  // A failed load leaves the bitmap at its earlier 4 × 5.
  EXPECT_EQ(bitmap.Width(), 4);
  EXPECT_EQ(bitmap.Height(), 5);
}

TEST_F(ResourceTest, AResourceOfAnotherModuleIsNotTheProgramsOwn) {
  TBitmap sample;
  paint_sample(sample);
  static int marker = 0;
  // The address of a static serves as a second module handle; the resource exists only there, so
  // the lookup in the main module (nullptr) fails.
  auto* other = reinterpret_cast<HMODULE>(&marker);
  win::register_resource(other, u"ARROW", RT_RCDATA, png_of(sample));
  TBitmap bitmap;
  EXPECT_THROW(assign_bitmap_from_resource(&bitmap, u"ARROW", RT_RCDATA), EResNotFound);
  win::unregister_resource(other, u"ARROW", RT_RCDATA);
}

TEST_F(ResourceTest, BytesThatAreNoPngRaiseAndLeaveTheBitmap) {
  // The bytes begin with the PNG signature but do not decode, which raises EInvalidGraphic instead
  // of EResNotFound.
  win::register_resource(nullptr, u"BROKEN", RT_RCDATA, "\x89PNG but not really");
  TBitmap bitmap;
  bitmap.SetSize(4, 5);
  EXPECT_THROW(assign_bitmap_from_resource(&bitmap, u"BROKEN", RT_RCDATA), EInvalidGraphic);
  EXPECT_EQ(bitmap.Width(), 4);
}

// A list of one 2 x 1 image: red at 200/255 opacity, then green at 60/255.
class FastDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list_.SetSize(2, 1);
    TBitmap image;
    image.SetAlpha(true);
    image.SetPixelFormat(pf32bit);
    image.SetSize(2, 1);
    // Two blue-green-red-alpha premultiplied pixels: red at alpha 200 and green at alpha 60.
    const std::uint8_t pixels[8] = {0, 0, 200, 200, 0, 60, 0, 60};
    std::copy_n(pixels, 8, static_cast<std::uint8_t*>(image.ScanLine(0)));
    // Add returns the new image's index, 0.
    ASSERT_EQ(list_.Add(&image, nullptr), 0);
    target_.SetSize(4, 2);
    target_.Canvas()->Brush()->SetColor(clWhite);
    target_.Canvas()->FillRect(TRect(0, 0, 4, 2));
  }

  TcxImageList list_{nullptr};
  TBitmap target_;
};

TEST_F(FastDrawTest, ImagesAreDrawnThroughAMaskAndTheBlendingComesBack) {
  ASSERT_TRUE(list_.AlphaBlending());
  fast_draw_image(&list_, target_.Canvas(), 1, 1, 0, true);
  // Mostly opaque: drawn in full; mostly transparent: left out.
  EXPECT_EQ(target_.Canvas()->Pixel(1, 1), RGB(255, 0, 0));
  // The green pixel at alpha 60 is left out, so the white background remains.
  EXPECT_EQ(target_.Canvas()->Pixel(2, 1), RGB(255, 255, 255));
  EXPECT_TRUE(list_.AlphaBlending());

  // The list's own drawing blends again.
  list_.Draw(target_.Canvas(), 1, 0, 0, true);
  // Blended over white, red at 200/255 gives R = 200 + 55 = 255 and G = B = 0 + 255 × 55/255 = 55.
  EXPECT_EQ(target_.Canvas()->Pixel(1, 0), RGB(255, 55, 55));
}

TEST_F(FastDrawTest, AListThatDoesNotBlendStaysSo) {
  list_.SetAlphaBlending(false);
  // The last argument false draws the image disabled.
  fast_draw_image(&list_, target_.Canvas(), 0, 0, 0, false);
  EXPECT_FALSE(list_.AlphaBlending());
  // Disabled: greyed, still without blending.
  const COLORREF grey = target_.Canvas()->Pixel(0, 0);
  EXPECT_EQ(GetRValue(grey), GetGValue(grey));
  EXPECT_EQ(GetGValue(grey), GetBValue(grey));
  EXPECT_NE(grey, RGB(255, 255, 255));
}

TEST_F(FastDrawTest, AnIndexOutsideTheListDrawsNothing) {
  // Index 3 is past the one-image list; the target stays white and blending stays on.
  fast_draw_image(&list_, target_.Canvas(), 0, 0, 3, true);
  EXPECT_EQ(target_.Canvas()->Pixel(0, 0), RGB(255, 255, 255));
  EXPECT_TRUE(list_.AlphaBlending());
}

}  // namespace
