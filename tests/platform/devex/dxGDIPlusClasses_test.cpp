/*
 * Checks that a bitmap assigned to a PNG image keeps its size and is saved with the PNG signature.
 * It also checks that the saved image loads back with its pixels: the left two columns red, the
 * rest still white.
 */
#include "platform/devex/dxGDIPlusClasses.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DxPngImage, ABitmapAssignedIsSavedAsPng) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(4, 3);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  // FillRect excludes the right and bottom edges, so only columns 0 and 1 of all three rows turn
  // red.
  bitmap.Canvas()->FillRect(TRect(0, 0, 2, 3));

  TdxPNGImage image;
  image.Assign(&bitmap);
  EXPECT_EQ(image.Width(), 4);
  EXPECT_EQ(image.Height(), 3);
  TMemoryStream stream;
  image.SaveToStream(&stream);
  const std::string bytes(stream.Bytes().begin(), stream.Bytes().end());
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");

  // The stream must be rewound, or the load would start after the bytes just saved.
  stream.SetPosition(0);
  TdxPNGImage again;
  again.LoadFromStream(&stream);
  EXPECT_EQ(again.bitmap()->Canvas()->Pixel(1, 2), RGB(255, 0, 0));
  EXPECT_EQ(again.bitmap()->Canvas()->Pixel(3, 0), RGB(255, 255, 255));
}

}  // namespace
