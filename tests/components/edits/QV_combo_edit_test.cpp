#include "components/edits/QV_combo_edit.h"

#include <functional>
#include <string>
#include <vector>

#include "base/QV_Colors.h"
#include "components/edits/QV_line_edit.h"
#include "edit_fixture.h"
#include "platform/win/codepage.h"
#include "tests/app/handler_memory.h"

namespace {

// A combo edit with its button and the items Alpha, Alpine and Beta before a line edit
// on a shown form; the combo edit has the focus.
class ComboEditTest : public EditFixture {
 protected:
  void SetUp() override {
    EditFixture::SetUp();
    form->SetBounds(100, 100, 400, 300);
    combo = add<QV_combo_edit>(10, 10, 200, 21);
    combo->SetWantReturns(false);
    combo->set_show_button(true);
    for (const char16_t* item : {u"Alpha", u"Alpine", u"Beta"}) combo->ListBox()->Items()->Add(item);
    combo->OnDropDown = [this](TObject*) { events.push_back("drop"); };
    combo->OnDropUp = [this](TObject*) { events.push_back("up"); };
    next = add<QV_line_edit>(10, 200);
    show();
  }
  // A point in the middle of a list row, in the list's client coordinates.
  TPoint row_point(int index) {
    const TRect r = combo->ListBox()->ItemRect(index);
    return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  QV_combo_edit* combo = nullptr;
  QV_line_edit* next = nullptr;
  std::vector<std::string> events;
};

TEST_F(ComboEditTest, WithoutTheButtonTheListNeverOpens) {
  combo->set_show_button(false);
  combo->setAutoDropDown(true);
  vcl_test::focus(next);
  vcl_test::focus(combo);
  combo->buttonOnClick(combo->Button());
  combo->setDroppedDown(true);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_FALSE(combo->DropDownWindow()->Visible());
  EXPECT_TRUE(events.empty());
}

TEST_F(ComboEditTest, TypingCompletesFromTheListAndBackspaceDoesNot) {
  key('A', ssShift);
  EXPECT_EQ(combo->Text(), UnicodeString(u"Alpha"));
  EXPECT_EQ(combo->SelStart(), 1);
  EXPECT_EQ(combo->SelLength(), 4);
  key(VK_BACK);
  EXPECT_EQ(combo->Text(), UnicodeString(u"A"));
  key('X');
  EXPECT_EQ(combo->Text(), UnicodeString(u"Ax"));
  // Items compare with case: "b" starts none of them.
  combo->SetText(u"");
  key('B');
  EXPECT_EQ(combo->Text(), UnicodeString(u"b"));
  combo->setAutoComplete(false);
  combo->SetText(u"");
  key('B', ssShift);
  EXPECT_EQ(combo->Text(), UnicodeString(u"B"));
}

TEST_F(ComboEditTest, OnlyTypingCompletesNotTheTextOfANewVisit) {
  key('X');
  vcl_test::focus(next);
  combo->SetText(u"Al");
  EXPECT_EQ(combo->Text(), UnicodeString(u"Al"));
  vcl_test::focus(combo);
  EXPECT_EQ(combo->Text(), UnicodeString(u"Al"));
}

TEST_F(ComboEditTest, TheButtonOpensFourteenItemsBelowOrAboveNearTheScreensEnd) {
  for (int i = 0; i < 17; ++i) combo->ListBox()->Items()->Add(UnicodeString(u"item ") + UnicodeString(i));
  vcl_test::click(combo->Button());
  ASSERT_TRUE(combo->DroppedDown());
  EXPECT_EQ(events, (std::vector<std::string>{"drop"}));
  QV_drop_down_window* window = combo->DropDownWindow();
  int rows = 3;
  for (int i = 0; i < 14; ++i) rows += static_cast<int>(combo->ListBox()->Perform(LB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0));
  EXPECT_EQ(window->Height(), rows);
  EXPECT_EQ(window->Width(), 251);
  const TPoint below = combo->ClientToScreen(TPoint(-1, combo->Height() - 1));
  EXPECT_EQ(window->Left(), below.x);
  EXPECT_EQ(window->Top(), below.y);
  EXPECT_TRUE(window->WindowParams().ExStyle & WS_EX_TOPMOST);
  // The button closes the open list again (its press is no cancel of its own list).
  vcl_test::click(combo->Button());
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(events, (std::vector<std::string>{"drop", "up"}));
  // Near the desktop's bottom the list opens above the edit.
  RECT desktop;
  GetDesktopRect(&desktop);
  form->SetTop(desktop.bottom - 120);
  vcl_test::click(combo->Button());
  EXPECT_EQ(window->Top(), combo->ClientToScreen(TPoint(-1, combo->Height() - 1)).y - rows - combo->Height() - 3);
}

TEST_F(ComboEditTest, TheMouseTracksAndPicksAnItem) {
  combo->setDroppedDown(true);
  QV_list_box* list = combo->ListBox();
  TPoint p = row_point(1);
  vcl_test::move(list, p.x, p.y);
  EXPECT_EQ(list->ItemIndex(), 1);
  p = row_point(2);
  vcl_test::click(list, p.x, p.y);
  EXPECT_EQ(combo->Text(), UnicodeString(u"Beta"));
  EXPECT_EQ(combo->SelLength(), 4);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(focused(), combo);
  EXPECT_EQ(events, (std::vector<std::string>{"drop", "up"}));
}

// Memory runs out at each of the first allocations in turn as the button opens the list
// and as a press picks an item of the open list: the process ends through the
// out-of-memory box. Before, std::bad_alloc left the handler.
TEST_F(ComboEditTest, MemoryRunningOutInItsHandlersEndsThroughTheOutOfMemoryBox) {
  QV_list_box* list = combo->ListBox();
  const TPoint p = row_point(2);
  const auto button = [this] { combo->Button()->OnClick(combo->Button()); };
  const struct Row {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> handler;
  } rows[] = {
      {"the button opens the list", [this] { combo->setDroppedDown(false); }, button},
      {"a press picks an item",
       [this] {
         combo->SetText(u"");
         combo->setDroppedDown(true);
       },
       [list, p] { list->OnMouseDown(list, TMouseButton::mbLeft, 0, p.x, p.y); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_GT(test::handlerEndsWhenMemoryRunsOut(row.prepare, row.handler, nullptr, 12), 0);
  }
}

TEST_F(ComboEditTest, KeysMoveTheOpenListAndEnterClosesIt) {
  combo->setDroppedDown(true);
  key(VK_DOWN);
  key(VK_DOWN);
  EXPECT_EQ(combo->Text(), UnicodeString(u"Alpine"));
  EXPECT_EQ(combo->SelLength(), 6);
  key(VK_RETURN);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(focused(), combo);
  EXPECT_EQ(combo->Text(), UnicodeString(u"Alpine"));
}

TEST_F(ComboEditTest, TheWheelMovesTheHiddenListNotTheText) {
  for (int i = 0; i < 30; ++i) combo->ListBox()->Items()->Add(UnicodeString(u"item ") + UnicodeString(i));
  combo->SetText(u"kept");
  combo->Perform(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<unsigned>(-120) << 16), 0);
  combo->Perform(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<unsigned>(-120) << 16), 0);
  EXPECT_EQ(combo->ListBox()->TopIndex(), 2);
  EXPECT_EQ(combo->Text(), UnicodeString(u"kept"));
  combo->Perform(WM_MOUSEWHEEL, static_cast<WPARAM>(120u << 16), 0);
  EXPECT_EQ(combo->ListBox()->TopIndex(), 1);
}

// The list sets the screen cursor to the arrow; closing gives back the one before.
TEST_F(ComboEditTest, TheScreenCursorComesBackWhenTheListCloses) {
  Screen->SetCursor(TCursor::crHSplit);
  combo->setDroppedDown(true);
  EXPECT_EQ(Screen->Cursor(), TCursor::crArrow);
  combo->setDroppedDown(false);
  EXPECT_EQ(Screen->Cursor(), TCursor::crHSplit);
}

// OnDropUp tells that an open list closed: leaving with the list closed tells nothing.
TEST_F(ComboEditTest, LeavingWithTheListClosedTellsNoClosing) {
  vcl_test::focus(next);
  EXPECT_TRUE(events.empty());
  vcl_test::focus(combo);
  combo->setDroppedDown(true);
  vcl_test::focus(next);
  EXPECT_EQ(events, (std::vector<std::string>{"drop", "up"}));
}

TEST_F(ComboEditTest, LeavingOrPressingElsewhereClosesTheList) {
  combo->setDroppedDown(true);
  key(VK_TAB);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(focused(), next);
  combo->setAutoDropDown(true);
  vcl_test::focus(combo);
  EXPECT_TRUE(combo->DroppedDown());
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetBounds(10, 250, 50, 13);
  vcl_test::click(label);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(focused(), combo);
  // Activating the drop-down window leaves the focus in the edit.
  combo->setDroppedDown(true);
  combo->DropDownWindow()->Perform(WM_ACTIVATE, WA_CLICKACTIVE, 0);
  vcl_test::pump();
  EXPECT_EQ(focused(), combo);
  EXPECT_TRUE(combo->DroppedDown());
  // Moving the edit closes the list.
  combo->SetLeft(20);
  EXPECT_FALSE(combo->DroppedDown());
}

TEST_F(ComboEditTest, RowsAreGradientsWithColumnsAndWrappedText) {
  QV_list_box* list = combo->ListBox();
  list->set_col_widths({50, 60});
  list->Items()->Clear();
  list->Items()->Add(u"Ściana działowa z płyt gipsowo-kartonowych na ruszcie stalowym");
  list->Items()->Add(u"Strop");
  combo->setDroppedDown(true);
  // The long text wraps: its row is higher than the short one's.
  EXPECT_GT(list->ItemRect(0).Height(), list->ItemRect(1).Height());
  list->SetItemIndex(1);
  HDC dc = vcl_test::render(list);
  const TRect chosen = list->ItemRect(1);
  EXPECT_EQ(GetPixel(dc, chosen.left + 1, chosen.top), ColorToRGB(OffsetColorPrct(clHighlight, -20)));
  const TRect other = list->ItemRect(0);
  EXPECT_EQ(GetPixel(dc, other.left + 1, other.top), ColorToRGB(OffsetColorPrct(list->Color(), -20)));
  DeleteDC(dc);
}

}  // namespace
