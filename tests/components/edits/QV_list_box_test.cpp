/*
 * Checks the list box in and out of virtual mode. A virtual list keeps a count but no strings, and
 * each item and column text comes from OnGetData, asked only for the rows being drawn. The
 * top-index change is reported before the new rows ask. LB_GETTEXTLEN and LB_GETTEXT fail without
 * a handler or outside virtual mode, and LB_GETTEXT copies no more than the length last told for
 * that item. A count set while loading reaches the window at Loaded.
 */
#include "components/edits/QV_list_box.h"

#include <string>
#include <vector>

#include "components/edits/QV_line_edit.h"
#include "edit_fixture.h"
#include "platform/win/codepage.h"

namespace {

// A list box before a line edit on a shown form.
class ListBoxTest : public EditFixture {
 protected:
  void SetUp() override {
    EditFixture::SetUp();
    list = add<QV_list_box>(10, 10, 150, 100);
    next = add<QV_line_edit>(10, 150);
    show();
  }
  // A virtual list of `count` items whose texts name their item and column.
  void make_virtual(int count) {
    list->set_virtual(true);
    list->set_count(count);
    // Each asked index is logged so tests can tell which rows were drawn, and the column is part
    // of the text, so item 999, column 2 reads "item 999/2".
    list->OnGetData = [this](QV_list_box*, int index, int column, AnsiString& text, TColor*) {
      asked.push_back(index);
      text = AnsiString(("item " + std::to_string(index) + "/" + std::to_string(column)).c_str());
    };
  }
  LRESULT text_length(int index) { return list->Perform(LB_GETTEXTLEN, static_cast<WPARAM>(index), 0); }

  QV_list_box* list = nullptr;
  QV_line_edit* next = nullptr;
  std::vector<int> asked;
};

TEST_F(ListBoxTest, AVirtualListHasACountAndNoStrings) {
  make_virtual(1000);
  EXPECT_EQ(list->get_count(), 1000);
  EXPECT_EQ(list->Perform(LB_GETCOUNT, 0, 0), 1000);
  EXPECT_EQ(list->Items()->Count(), 0);
  EXPECT_TRUE(list->WindowStyle() & LBS_NODATA);
  EXPECT_FALSE(list->WindowStyle() & LBS_HASSTRINGS);
  DeleteDC(vcl_test::render(list));
  // The shown rows, and only they, asked for their texts.
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), 0);
  // Row 0 asks first, and no far row such as 999 is asked while drawing.
  EXPECT_LT(asked.back(), 20);
  EXPECT_EQ(list->GetString(999, 2, nullptr), AnsiString("item 999/2"));
  list->OnGetData = nullptr;
  EXPECT_EQ(text_length(0), LB_ERR);
  char16_t buffer[16] = {u'x'};
  EXPECT_EQ(list->Perform(LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), LB_ERR);
  // A failed LB_GETTEXT leaves the buffer as it was.
  EXPECT_EQ(buffer[0], u'x');
}

TEST_F(ListBoxTest, WithoutVirtualModeTheStringsAreTheListAndTextRequestsFail) {
  list->Items()->Add(u"Ściana");
  list->Items()->Add(u"Strop");
  EXPECT_EQ(list->get_count(), 2);
  EXPECT_TRUE(list->WindowStyle() & LBS_HASSTRINGS);
  // Column 3 is passed, yet the item's whole string comes back in the system's ANSI code page.
  EXPECT_EQ(list->GetString(0, 3, nullptr).str(), win::wide_to_ansi(u"Ściana"));
  // The length request fails even though the item has a string.
  EXPECT_EQ(text_length(0), LB_ERR);
  // The strings are drawn all the same.
  list->SetItemIndex(1);
  EXPECT_EQ(vcl_test::pixel(list, 10, list->ItemRect(1).top + 1), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(ListBoxTest, TheTextRequestNeverWritesPastTheReportedLength) {
  make_virtual(3);
  std::string answer = win::wide_to_ansi(u"Łódź");  // four bytes of the system's code page
  list->OnGetData = [&](QV_list_box*, int, int, AnsiString& text, TColor*) { text = AnsiString(answer); };
  ASSERT_EQ(text_length(1), 4);
  char16_t buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  // The text grew after its length was told: what is copied stops at that length.
  answer += win::wide_to_ansi(u"ńska");
  // Answers 4 although the text now has 8 bytes: four characters and a terminator are written, so
  // buffer[5] keeps its '#'.
  EXPECT_EQ(list->Perform(LB_GETTEXT, 1, reinterpret_cast<LPARAM>(buffer)), 4);
  EXPECT_EQ(std::u16string(buffer, 5), std::u16string(u"Łódź\0", 5));
  EXPECT_EQ(buffer[5], u'#');
  // A request for an item whose length nobody asked writes nothing.
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  // Item 2 had no LB_GETTEXTLEN before, so nothing is copied.
  EXPECT_EQ(list->Perform(LB_GETTEXT, 2, reinterpret_cast<LPARAM>(buffer)), LB_ERR);
  EXPECT_EQ(buffer[0], u'#');
}

TEST_F(ListBoxTest, ScrollingTellsTheNewTopItemBeforeItsRowsAreDrawn) {
  make_virtual(100);
  std::vector<std::string> log;
  list->OnTopIndexChanged = [&](TObject*, int old_index, int new_index) {
    log.push_back("top " + std::to_string(old_index) + "->" + std::to_string(new_index));
  };
  DeleteDC(vcl_test::render(list));
  // The log and the asked indexes from the first drawing are cleared, so only what the scroll
  // causes remains.
  log.clear();
  asked.clear();
  list->OnGetData = [&](QV_list_box*, int index, int, AnsiString& text, TColor*) {
    log.push_back("text " + std::to_string(index));
    text = AnsiString("x");
  };
  list->SetTopIndex(1);
  DeleteDC(vcl_test::render(list));
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "top 0->1");
  EXPECT_EQ(log[1], "text 1");
}

TEST_F(ListBoxTest, ACountSetWhileReadingReachesTheWindowWhenItIsMade) {
  QV_list_box loading(nullptr);
  loading.SetLoading(true);
  loading.set_virtual(true);
  loading.set_count(5);
  EXPECT_EQ(loading.get_count(), 5);
  // While loading, the count is kept but not passed to the window, so the window reports 0 until
  // Loaded.
  EXPECT_EQ(loading.Perform(LB_GETCOUNT, 0, 0), 0);
  loading.SetLoading(false);
  loading.Loaded();
  EXPECT_EQ(loading.Perform(LB_GETCOUNT, 0, 0), 5);
}

TEST_F(ListBoxTest, TheColumnLayoutStartsWithOneColumnOfFifty) {
  EXPECT_EQ(list->ColCount(), 1);
  EXPECT_EQ(list->get_col_widths(0), 50);
  // Indexes outside the one column, above or below, give a width of 0.
  EXPECT_EQ(list->get_col_widths(1), 0);
  EXPECT_EQ(list->get_col_widths(-1), 0);
}

TEST_F(ListBoxTest, EnterMovesOnAndTheColoursFollowTheFocus) {
  list->set_color(QV_COLOR_ACTV_BKGR, clYellow);
  list->set_color(QV_COLOR_NORM_BKGR, clSilver);
  list->Items()->Add(u"a");
  list->Items()->Add(u"b");
  vcl_test::focus(next);
  vcl_test::focus(list);
  EXPECT_EQ(list->Color(), clYellow);
  key(VK_DOWN);
  // Down with no selection selects the first item.
  EXPECT_EQ(list->ItemIndex(), 0);
  key(VK_RETURN);
  EXPECT_EQ(focused(), next);
  EXPECT_EQ(list->Color(), clSilver);
}

}  // namespace
