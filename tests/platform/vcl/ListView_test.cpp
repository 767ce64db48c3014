/*
 * Tests a list view filling a 200-square form with two columns, one 25 wide and one auto-sized,
 * and three items, of which only the third has a state image. It covers row geometry under the
 * header, hit tests that tell the state icon from the label, selection by mouse and arrow keys,
 * and colouring an item's text in custom draw.
 */
#include "platform/vcl/ListView.h"

#include <gtest/gtest.h>

#include "platform/vcl/TestDriver.h"

namespace {

class ListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl_test::reset();
    form.SetClientSize(200, 200);
    view = new TListView(&form);
    view->SetParent(&form);
    view->SetBounds(0, 0, 200, 200);
    images.SetSize(16, 16);
    TBitmap picture;
    picture.SetSize(16, 16);
    // One blank 16x16 bitmap becomes state image 0, which the third item uses.
    images.Add(&picture, nullptr);
    view->StateImages = &images;
    view->AddColumn()->Width = 25;
    view->AddColumn()->AutoSize = true;
    for (const char16_t* caption : {u"first", u"second", u"third"}) view->AddItem()->Caption = caption;
    view->Item(2)->StateIndex = 0;
    form.Show();
  }
  void TearDown() override { vcl_test::reset(); }

  TForm form{nullptr};
  TImageList images{nullptr};
  TListView* view = nullptr;
};

TEST_F(ListViewTest, RowsLieUnderTheHeaderAndTheLastColumnTakesTheRest) {
  EXPECT_GE(view->RowHeight(), 18);  // the state image and a pixel above and below
  EXPECT_EQ(view->ItemRect(1).top, view->HeaderHeight() + view->RowHeight());
  // The auto-sized column takes the rest of the 200-pixel width after column 0: 200 - 25 = 175.
  EXPECT_EQ(view->ColumnWidth(1), 175);
  EXPECT_EQ(view->GetItemAt(50, view->ItemRect(2).top + 1), view->Item(2));
  // y 2 falls in the header, above every row, so no item is found there.
  EXPECT_EQ(view->GetItemAt(50, 2), nullptr);
  EXPECT_EQ(view->Item(2)->Index(), 2);
}

TEST_F(ListViewTest, HitTestsTellTheStateImageFromTheLabel) {
  const TRect icon = view->StateIconRect(2);
  EXPECT_EQ(view->GetHitTestInfoAt(icon.left + 2, icon.top + 2), htOnItem | htOnStateIcon);
  EXPECT_EQ(view->GetHitTestInfoAt(100, icon.top + 2), htOnItem | htOnLabel);
  // Row 0 has no state image.
  const TRect none = view->StateIconRect(0);
  EXPECT_EQ(view->GetHitTestInfoAt(none.left + 2, none.top + 2), htOnItem | htOnLabel);
  // y 2 is in the header and reports htAbove; y 190 is below the three rows.
  EXPECT_EQ(view->GetHitTestInfoAt(10, 2), htAbove);
  EXPECT_EQ(view->GetHitTestInfoAt(10, 190), htBelow | htNowhere);
}

TEST_F(ListViewTest, TheMouseAndTheArrowKeysSelect) {
  int told = 0;
  view->OnSelectItem = [&](TObject*) { ++told; };
  vcl_test::click(view, 100, view->ItemRect(1).top + 2);
  EXPECT_EQ(view->Selected(), view->Item(1));
  vcl_test::key(&form, VK_DOWN);
  EXPECT_EQ(view->ItemIndex(), 2);
  vcl_test::key(&form, VK_DOWN);
  EXPECT_EQ(view->ItemIndex(), 2);
  // An index past the three items clears the selection to -1; that is the third notice, after the
  // click and the first Down, since Down at the last item fired none.
  view->SetItemIndex(7);
  EXPECT_EQ(view->ItemIndex(), -1);
  EXPECT_EQ(told, 3);
}

TEST_F(ListViewTest, CustomDrawMayColourAnItemsText) {
  // Clears the selection so that row 0 is drawn unselected in both renders.
  view->SetItemIndex(-1);
  const int row = view->ItemRect(0).top;
  // Pixels of the first row's text that are clearly red.
  auto red_pixels = [&] {
    HDC dc = vcl_test::render(view);
    int n = 0;
    for (int x = 30; x < 120; ++x) {
      for (int y = row; y < row + view->RowHeight(); ++y) {
        const COLORREF c = GetPixel(dc, x, y);
        // A pixel counts as red when red is above 150 and green and blue are both below 100.
        n += GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100;
      }
    }
    DeleteDC(dc);
    return n;
  };
  EXPECT_EQ(red_pixels(), 0);
  // 0x0000FF in a COLORREF, laid out as 0x00BBGGRR, is pure red; the handler sets the canvas font
  // colour for the item's text.
  view->OnCustomDrawItem = [](TObject*, TListItem*, TCanvas* canvas, bool&) { canvas->Font()->SetColor(0x0000FF); };
  EXPECT_GT(red_pixels(), 10);
}

}  // namespace
