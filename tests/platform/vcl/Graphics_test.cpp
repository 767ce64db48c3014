/*
 * Tests the bitmap, canvas, PNG and resource-stream wrappers. The checks cover scan lines, whose
 * byte layout, row padding and alpha must agree with what the canvas draws and reads back. They
 * also cover how oversized or extreme sizes and coordinates are handled, PNG round trips through a
 * memory stream, bad PNG input, and resources registered by name.
 */
#include "platform/vcl/Graphics.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "platform/win/resources.h"

namespace {

using Bytes = std::basic_string<std::uint8_t>;

// Copies the first count bytes of a row straight from the bitmap's memory.
Bytes scan_bytes(TBitmap& bitmap, int row, std::size_t count) {
  return Bytes(static_cast<const std::uint8_t*>(bitmap.ScanLine(row)), count);
}

TEST(BitmapScanLines, TwentyFourBitLinesAreBlueGreenRedAndShowInTheCanvas) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(3, 2);
  auto* top = static_cast<std::uint8_t*>(bitmap.ScanLine(0));
  // In 24-bit format each pixel is three bytes in the order blue, green, red, so Pixel(0,0) reads
  // RGB(30,20,10).
  top[0] = 10, top[1] = 20, top[2] = 30;  // blue, green, red
  auto* bottom = static_cast<std::uint8_t*>(bitmap.ScanLine(1));
  // Bytes 6..8 of row 1 belong to pixel x=2 (2 × 3 bytes).
  bottom[6] = 1, bottom[7] = 2, bottom[8] = 3;
  EXPECT_EQ(bitmap.Canvas()->Pixel(0, 0), RGB(30, 20, 10));
  EXPECT_EQ(bitmap.Canvas()->Pixel(2, 1), RGB(3, 2, 1));
  // Untouched pixels keep the new bitmap's white.
  EXPECT_EQ(bitmap.Canvas()->Pixel(1, 0), RGB(255, 255, 255));
}

TEST(BitmapScanLines, CanvasDrawingShowsInTheScanLines) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(2, 2);
  bitmap.Canvas()->Brush()->SetColor(static_cast<TColor>(RGB(200, 100, 50)));
  bitmap.Canvas()->FillRect(TRect(1, 1, 2, 2));
  // Row 1: pixel 0 was not filled and stays white (255,255,255). Pixel 1 holds 50,100,200, which
  // is RGB(200,100,50) stored blue first.
  EXPECT_EQ(scan_bytes(bitmap, 1, 6), (Bytes{255, 255, 255, 50, 100, 200}));
  // And back: a scan-line write after the drawing, then the drawing's view of it.
  static_cast<std::uint8_t*>(bitmap.ScanLine(0))[0] = 0;
  // Clearing only the blue byte of white leaves red 255 and green 255, which reads back as
  // RGB(255,255,0).
  EXPECT_EQ(bitmap.Canvas()->Pixel(0, 0), RGB(255, 255, 0));
  EXPECT_EQ(bitmap.Canvas()->Pixel(1, 1), RGB(200, 100, 50));
}

// A size no picture can have leaves the bitmap empty; drawing on it, copying it and
// growing it back work as on any bitmap.
TEST(BitmapScanLines, ASizeNoPictureCanHaveLeavesTheBitmapEmpty) {
  for (bool alpha : {false, true}) {
    SCOPED_TRACE(alpha);
    TBitmap bitmap;
    bitmap.SetAlpha(alpha);
    // This size is refused, and the bitmap is left at 0x0 rather than keeping a size it cannot
    // hold.
    bitmap.SetSize(120, 40000);
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
    EXPECT_TRUE(bitmap.Empty());
    bitmap.Canvas()->Brush()->SetColor(static_cast<TColor>(RGB(200, 100, 50)));
    bitmap.Canvas()->FillRect(TRect(0, 0, 120, 40000));
    bitmap.Canvas()->TextOut(0, 0, u"text");
    TBitmap target;
    target.SetSize(4, 4);
    target.Canvas()->Draw(0, 0, &bitmap);
    // Drawing the empty bitmap leaves the target's white untouched.
    EXPECT_EQ(target.Canvas()->Pixel(1, 1), RGB(255, 255, 255));
    TBitmap copy;
    copy.Assign(&bitmap);
    EXPECT_EQ(copy.Width(), 0);
    // Saving an empty bitmap reports failure with false rather than raising.
    EXPECT_FALSE(bitmap.SaveToPngFile("/nonexistent/never-written.png"));
    bitmap.SetSize(3, 2);
    EXPECT_EQ(bitmap.Width(), 3);
    // After growing again, an alpha bitmap starts black (0,0,0) and an opaque one starts white.
    EXPECT_EQ(bitmap.Canvas()->Pixel(2, 1), alpha ? RGB(0, 0, 0) : RGB(255, 255, 255));
  }
}

TEST(BitmapScanLines, LinesArePaddedToWholeWords) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(3, 2);
  const auto* first = static_cast<const std::uint8_t*>(bitmap.ScanLine(0));
  const auto* second = static_cast<const std::uint8_t*>(bitmap.ScanLine(1));
  // 3 pixels × 3 bytes = 9 bytes, rounded up to the next multiple of 4, gives 12 bytes per row.
  // The positive difference also shows that row 1 comes after row 0 in memory.
  EXPECT_EQ(second - first, 12);
}

TEST(BitmapScanLines, ThirtyTwoBitLinesCarryTheTransparency) {
  TBitmap bitmap;
  bitmap.SetAlpha(true);
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(2, 1);
  // Bytes are blue, green, red, alpha. Over white, red 128 + 255×(255−128)/255 = 255, and green
  // and blue 0 + 127 = 127. This matches colours premultiplied by alpha. The second pixel has
  // alpha 0 and leaves the target white.
  const std::uint8_t pixels[8] = {0, 0, 128, 128, 0, 0, 0, 0};  // half red, transparent
  std::copy_n(pixels, 8, static_cast<std::uint8_t*>(bitmap.ScanLine(0)));
  TBitmap target;
  target.SetSize(2, 1);
  target.Canvas()->Draw(0, 0, &bitmap);
  EXPECT_EQ(target.Canvas()->Pixel(0, 0), RGB(255, 127, 127));
  EXPECT_EQ(target.Canvas()->Pixel(1, 0), RGB(255, 255, 255));
}

TEST(BitmapScanLines, ACopyKeepsPixelsFormatAndTransparency) {
  TBitmap bitmap;
  bitmap.SetAlpha(true);
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(2, 1);
  const std::uint8_t pixels[8] = {0, 0, 100, 100, 7, 8, 9, 255};
  std::copy_n(pixels, 8, static_cast<std::uint8_t*>(bitmap.ScanLine(0)));
  TBitmap copy;
  copy.Assign(&bitmap);
  EXPECT_TRUE(copy.Alpha());
  EXPECT_EQ(copy.PixelFormat(), pf32bit);
  // The copy carries the raw bytes over unchanged, alpha included.
  EXPECT_EQ(scan_bytes(copy, 0, 8), Bytes(pixels, 8));
}

// The canvas hands its shapes to the drawing with their coordinates as they are: a
// rectangle spanning the 32-bit range has no 32-bit width, and a copy into it copies what
// the two pictures share.
TEST(Canvas, ACopyIntoARectangleOfTheWholeRangeCopiesTheSharedPart) {
  TBitmap source, target;
  source.SetSize(8, 8);
  target.SetSize(8, 8);
  source.Canvas()->Brush()->SetColor(static_cast<TColor>(RGB(200, 100, 50)));
  source.Canvas()->FillRect(TRect(0, 0, 8, 8));
  // INT32_MAX − (−5) does not fit in a 32-bit width. The copy must still fill the 8x8 area the two
  // bitmaps share.
  const TRect everywhere(-5, -5, INT32_MAX, INT32_MAX);
  target.Canvas()->CopyRect(everywhere, source.Canvas(), everywhere);
  EXPECT_EQ(target.Canvas()->Pixel(0, 0), RGB(200, 100, 50));
  EXPECT_EQ(target.Canvas()->Pixel(7, 7), RGB(200, 100, 50));
  // Shapes of the whole range draw their visible part.
  TBitmap shapes;
  shapes.SetSize(8, 8);
  TCanvas* canvas = shapes.Canvas();
  canvas->Brush()->SetColor(static_cast<TColor>(RGB(0, 0, 255)));
  // A rectangle spanning the whole range fills its visible inside with the brush colour.
  canvas->Rectangle(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  EXPECT_EQ(canvas->Pixel(4, 4), RGB(0, 0, 255));
  canvas->MoveTo(INT32_MIN, 2);
  // The default pen draws in black, and the line across the whole range covers both visible ends
  // of row 2.
  canvas->LineTo(INT32_MAX, 2);
  EXPECT_EQ(canvas->Pixel(0, 2), RGB(0, 0, 0));
  EXPECT_EQ(canvas->Pixel(7, 2), RGB(0, 0, 0));
}

TEST(PngImage, TheImageReadsBackFromItsStream) {
  TBitmap bitmap;
  bitmap.SetAlpha(true);
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(2, 2);
  // Row 0 holds opaque red and a fully transparent pixel. Row 1 holds opaque blue and a
  // half-transparent green whose value is premultiplied. The bytes must come back exactly after
  // the PNG round trip.
  const std::uint8_t rows[2][8] = {{0, 0, 255, 255, 0, 0, 0, 0}, {255, 0, 0, 255, 0, 128, 0, 128}};
  for (int y = 0; y < 2; ++y) std::copy_n(rows[y], 8, static_cast<std::uint8_t*>(bitmap.ScanLine(y)));
  TPngImage png;
  png.Assign(&bitmap);
  TMemoryStream stream;
  png.SaveToStream(&stream);

  // Loading reads from the current position, so the stream is rewound after the save.
  stream.SetPosition(0);
  TPngImage again;
  again.LoadFromStream(&stream);
  ASSERT_EQ(again.Width(), 2);
  ASSERT_EQ(again.Height(), 2);
  EXPECT_TRUE(again.bitmap()->Alpha());
  // The format is set to 32 bits so each scan line has 4 bytes per pixel, like the source rows.
  again.bitmap()->SetPixelFormat(pf32bit);
  for (int y = 0; y < 2; ++y) EXPECT_EQ(scan_bytes(*again.bitmap(), y, 8), Bytes(rows[y], 8)) << y;

  // A bitmap takes over a PNG image.
  TBitmap copy;
  copy.Assign(&again);
  EXPECT_EQ(copy.Width(), 2);
  // Row 1, pixel 0 holds the bytes 255,0,0,255: blue 255 and opaque, read as RGB(0,0,255).
  EXPECT_EQ(copy.Canvas()->Pixel(0, 1), RGB(0, 0, 255));
}

TEST(PngImage, BytesThatAreNoPngRaiseAndKeepTheImage) {
  TPngImage png;
  png.bitmap()->SetSize(3, 3);
  TMemoryStream stream;
  const std::string junk = "no picture here";
  stream.WriteBuffer(junk.data(), static_cast<int>(junk.size()));
  stream.SetPosition(0);
  // Bytes that are not a PNG raise EInvalidGraphic, and the image keeps its 3x3 bitmap.
  EXPECT_THROW(png.LoadFromStream(&stream), EInvalidGraphic);
  EXPECT_EQ(png.Width(), 3);
  TMemoryStream empty;
  EXPECT_THROW(png.LoadFromStream(&empty), EInvalidGraphic);
}

TEST(ResourceStream, AResourceIsReadFromItsStart) {
  win::register_resource(nullptr, u"NOTE", RT_RCDATA, "abc");
  // The resource was registered as "NOTE" and is found as "note", so name lookup ignores case.
  TResourceStream stream(nullptr, u"note", RT_RCDATA);
  EXPECT_EQ(stream.Position(), 0);
  EXPECT_EQ(stream.Size(), 3);
  char text[3];
  stream.ReadBuffer(text, 3);
  EXPECT_EQ(std::string(text, 3), "abc");
  win::unregister_resource(nullptr, u"NOTE", RT_RCDATA);
  // After the resource is unregistered, opening it raises EResNotFound instead of returning an
  // empty stream.
  EXPECT_THROW(TResourceStream(nullptr, u"NOTE", RT_RCDATA), EResNotFound);
}

}  // namespace
