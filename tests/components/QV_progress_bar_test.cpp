/*
 * Tests for QV_progress_bar's animation. With an image list, each paint shows the next image and
 * the frame counter wraps at the list's count; without one, a spinning line cycles through four
 * frames. Both counters are static, read through image_frame and line_frame, so every bar shares
 * them, and a bar with a shorter list starts the shared counter over. fill_list gives each image
 * its own grey, so a single pixel tells which frame was drawn.
 */
#include "components/QV_progress_bar.h"

#include "fixture.h"

namespace {

using ProgressBarTest = ComponentTest;

// Eight images, image i filled with the grey i x 16.
void fill_list(TImageList* list, int count) {
  // Image i is filled with RGB(i×16, i×16, i×16); for example, image 3 is (48,48,48).
  for (int i = 0; i < count; ++i) {
    TBitmap b;
    b.SetSize(list->Width(), list->Height());
    HBRUSH brush = CreateSolidBrush(RGB(i * 16, i * 16, i * 16));
    RECT r{0, 0, list->Width(), list->Height()};
    FillRect(b.Canvas()->Handle(), &r, brush);
    DeleteObject(brush);
    list->Add(&b, nullptr);
  }
}

TEST_F(ProgressBarTest, ImageFramesWrapAtTheCount) {
  TForm form(nullptr);
  auto* list = new TImageList(&form);
  fill_list(list, 8);
  auto* bar = new QV_progress_bar(&form);
  bar->SetParent(&form);
  bar->SetBounds(0, 0, 32, 32);
  bar->setImageList(list);
  // vcl_test::pixel paints the bar before reading, so each pass moves the frame on. The ninth
  // paint, paint 8, shows 8 % 8 = frame 0 again.
  for (int paint = 0; paint < 9; ++paint) {
    SCOPED_TRACE(paint);
    const int frame = paint % 8;
    EXPECT_EQ(vcl_test::pixel(bar, 16, 16), static_cast<COLORREF>(RGB(frame * 16, frame * 16, frame * 16)));
  }
}

TEST_F(ProgressBarTest, SharedCounterWrapsForAShorterList) {
  TForm form(nullptr);
  auto* long_list = new TImageList(&form);
  fill_list(long_list, 8);
  auto* short_list = new TImageList(&form);
  fill_list(short_list, 3);
  auto* a = new QV_progress_bar(&form);
  a->SetParent(&form);
  a->setImageList(long_list);
  auto* b = new QV_progress_bar(&form);
  b->SetParent(&form);
  b->setImageList(short_list);
  // Six paints of bar a leave the shared counter at 6, past the three images in b's list.
  for (int i = 0; i < 6; ++i) vcl_test::pixel(a, 1, 1);
  EXPECT_EQ(QV_progress_bar::image_frame(), 6);
  // The counter is past the short list: it starts that list over (mended).
  EXPECT_EQ(vcl_test::pixel(b, 16, 16), 0u);
  EXPECT_EQ(QV_progress_bar::image_frame(), 1);
}

TEST_F(ProgressBarTest, SpinningLineWithoutList) {
  QV_progress_bar bar(nullptr);
  // The line frame before each render is paint % 4, so five renders go 0, 1, 2, 3, 0 and end at 5
  // % 4 = 1.
  for (int paint = 0; paint < 5; ++paint) {
    EXPECT_EQ(QV_progress_bar::line_frame(), paint % 4);
    HDC dc = vcl_test::render(&bar);
    DeleteDC(dc);
  }
  EXPECT_EQ(QV_progress_bar::line_frame(), 1);
}

TEST_F(ProgressBarTest, RemovedListFallsBackToLine) {
  TForm form(nullptr);
  auto* list = new TImageList(&form);
  fill_list(list, 2);
  auto* bar = new QV_progress_bar(&form);
  bar->setImageList(list);
  // Deleting the list must clear the bar's pointer. A render after that still calls OnPaint
  // exactly once.
  delete list;
  EXPECT_EQ(bar->ImageList(), nullptr);
  int painted = 0;
  bar->OnPaint = [&](TObject*, TCanvas*) { ++painted; };
  HDC dc = vcl_test::render(bar);
  DeleteDC(dc);
  EXPECT_EQ(painted, 1);
}

}  // namespace
