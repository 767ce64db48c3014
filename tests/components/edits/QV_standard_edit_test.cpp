#include "components/edits/QV_standard_edit.h"

#include <string>
#include <vector>

#include "components/TSizeForm.h"
#include "components/edits/QV_line_edit.h"
#include "edit_fixture.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Menus.h"

namespace {

// Two line edits and a button on a shown form; the first edit has the focus.
class StandardEditTest : public EditFixture {
 protected:
  void SetUp() override {
    EditFixture::SetUp();
    first = add<QV_line_edit>(10, 10);
    second = add<QV_line_edit>(10, 40);
    button = add<TButton>(10, 70, 75, 25);
    show();
  }
  void set(QV_standard_edit* edit, const UnicodeString& text, int start, int length) {
    edit->SetText(text);
    edit->SetSelStart(start);
    edit->SetSelLength(length);
  }

  QV_line_edit* first = nullptr;
  QV_line_edit* second = nullptr;
  TButton* button = nullptr;
};

TEST_F(StandardEditTest, ColoursFollowTheFocus) {
  first->set_color(QV_COLOR_NORM_FRGR, clNavy);
  first->set_color(QV_COLOR_NORM_BKGR, clSilver);
  first->set_color(QV_COLOR_ACTV_FRGR, clMaroon);
  first->set_color(QV_COLOR_ACTV_BKGR, clYellow);
  ASSERT_EQ(focused(), first);
  EXPECT_EQ(first->Color(), clYellow);
  EXPECT_EQ(first->Font()->Color(), clMaroon);
  key(VK_TAB);
  EXPECT_EQ(first->Color(), clSilver);
  EXPECT_EQ(first->Font()->Color(), clNavy);
  // The face shows the colour in the picture too.
  EXPECT_EQ(vcl_test::pixel(first, first->Width() - 4, first->Height() / 2), ColorToRGB(clSilver));
}

TEST_F(StandardEditTest, WithParentColourOnlyTheTextColourChanges) {
  form->SetColor(clLime);
  second->SetParentColor(true);
  second->set_color(QV_COLOR_ACTV_BKGR, clYellow);
  second->set_color(QV_COLOR_NORM_FRGR, clNavy);
  vcl_test::focus(second);
  EXPECT_EQ(second->Color(), clLime);
  EXPECT_EQ(second->Font()->Color(), clNavy);
}

TEST_F(StandardEditTest, CharRangeDropsWhatItDoesNotHold) {
  first->set_char_range(u"0123456789");
  struct Case {
    const char* name;
    char16_t key;
    const char16_t* expected;
  };
  const Case cases[] = {
      {"a digit is typed", u'7', u"127"},
      {"a letter is dropped", u'x', u"12"},
      {"a space is dropped: it is printable", u' ', u"12"},
      {"a letter of code 128 or above is dropped", u'\u0105', u"12"},
      {"Backspace still deletes", u'\b', u"1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set(first, u"12", 2, 0);
    type(UnicodeString(c.key));
    EXPECT_EQ(first->Text(), UnicodeString(c.expected));
  }
  first->set_char_range(u"\u017c\u00f3\u0142w");
  set(first, u"", 0, 0);
  type(u"\u017c\u00f3\u0142wx");
  EXPECT_EQ(first->Text(), UnicodeString(u"\u017c\u00f3\u0142w"));
}

TEST_F(StandardEditTest, CharRangeLetsEveryKeyBelow128ThatIsNotPrintableThrough) {
  first->set_char_range(u"0123456789");
  std::vector<char16_t> reached;
  // The platform's key handling sees what the range let through; the edit itself then
  // does nothing with it.
  first->OnKeyPress = [&](TObject*, char16_t& key) {
    reached.push_back(key);
    key = 0;
  };
  std::vector<char16_t> not_printable;
  for (char16_t key = 1; key < 32; ++key) not_printable.push_back(key);
  not_printable.push_back(127);  // DEL, which Ctrl+Backspace types
  for (const char16_t key : not_printable) type(UnicodeString(key));
  // The printable ones at both ends of the range are checked: dropped.
  type(u" ~");
  EXPECT_EQ(reached, not_printable);
}

TEST_F(StandardEditTest, OverwriteModeTypesOverTheCaretOrTheSelection) {
  first->set_insert_mode(false);
  struct Case {
    const char* name;
    int start, length;
    const char16_t* expected;
    int caret;
  };
  const Case cases[] = {
      {"the character at the caret", 1, 0, u"aXcdef", 2},
      {"the whole selection", 1, 3, u"aXef", 2},
      {"at the end the key is inserted", 6, 0, u"abcdefX", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set(first, u"abcdef", c.start, c.length);
    type(u"X");
    EXPECT_EQ(first->Text(), UnicodeString(c.expected));
    EXPECT_EQ(first->SelStart(), c.caret);
    EXPECT_EQ(first->SelLength(), 0);
  }
  // Backspace is no character to type over.
  set(first, u"abc", 2, 0);
  type(u"\b");
  EXPECT_EQ(first->Text(), UnicodeString(u"ac"));
}

// Overwrite mode leaves a read-only edit alone, as insert mode does.
TEST_F(StandardEditTest, OverwriteModeDoesNotWriteIntoAReadOnlyEdit) {
  first->set_insert_mode(false);
  first->SetReadOnly(true);
  set(first, u"abc", 0, 0);
  type(u"X");
  EXPECT_EQ(first->Text(), UnicodeString(u"abc"));
}

TEST_F(StandardEditTest, EscapeInTheBaseEditKeepsTheTextAndSetsAborted) {
  auto* base = add<QV_standard_edit>(10, 100);
  vcl_test::focus(base);
  type(u"typed");
  key(VK_ESCAPE);
  // The base keeps no contents to bring back.
  EXPECT_EQ(base->Text(), UnicodeString(u"typed"));
  EXPECT_EQ(base->SelLength(), 5);
  EXPECT_TRUE(base->Aborted());
}

TEST_F(StandardEditTest, AnExitVetoKeepsTheFocusAndTheContentsOfTheFirstEntry) {
  first->SetText(u"a");
  vcl_test::focus(second);
  vcl_test::focus(first);
  type(u"b");
  bool allow = false;
  int asked = 0;
  first->OnExit = [&](TObject* sender, bool& allowed) {
    EXPECT_EQ(sender, first);
    ++asked;
    allowed = allow;
  };
  key(VK_TAB);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(focused(), first);
  vcl_test::click(second);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(focused(), first);
  // No new save happened at the refused exits: Escape goes back to the first entry.
  key(VK_ESCAPE);
  EXPECT_EQ(first->Text(), UnicodeString(u"a"));
  allow = true;
  key(VK_TAB);
  EXPECT_EQ(focused(), second);
}

TEST_F(StandardEditTest, EnterMovesToTheNextControlAndWraps) {
  key(VK_RETURN);
  EXPECT_EQ(focused(), second);
  key(VK_RETURN);
  EXPECT_EQ(focused(), button);
  vcl_test::focus(second);
  button->Hide();
  key(VK_RETURN);
  EXPECT_EQ(focused(), first);
  // With no other control that can take the focus, the edit keeps it.
  second->SetEnabled(false);
  key(VK_RETURN);
  EXPECT_EQ(focused(), first);
}

TEST_F(StandardEditTest, EnterOnAFormWithADefaultButtonClicksTheButton) {
  int clicks = 0;
  button->SetDefault(true);
  button->OnClick = [&](TObject*) { ++clicks; };
  key(VK_RETURN);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(focused(), first);
}

TEST_F(StandardEditTest, F4ClicksTheButtonOnlyWhenItShows) {
  int clicks = 0;
  first->Button()->OnClick = [&](TObject*) { ++clicks; };
  key(VK_F4);
  EXPECT_EQ(clicks, 0);
  first->set_show_button(true);
  key(VK_F4);
  EXPECT_EQ(clicks, 1);
  vcl_test::click(first->Button());
  EXPECT_EQ(clicks, 2);
}

TEST_F(StandardEditTest, TheButtonSitsAtTheRightEdgeAndKeepsTheTextOffIt) {
  first->set_show_button(true);
  const TRect b = first->Button()->BoundsRect();
  // Inside the 3-D border, as high as the client area.
  EXPECT_EQ(b, TRect(first->Width() - 2 - 18, 2, first->Width() - 2, first->Height() - 2));
  EXPECT_EQ(first->RightMargin(), 18);
  EXPECT_LE(first->FormatRect().right, b.left);
  // Without the 3-D look: one pixel from the top, over the frame at the right.
  second->SetCtl3D(false);
  second->set_show_button(true);
  EXPECT_EQ(second->Button()->BoundsRect(), TRect(second->Width() - 17, 1, second->Width() + 1, second->Height() - 1));
}

TEST_F(StandardEditTest, InsertWithoutAMessageHookChangesNothing) {
  first->SetText(u"ab");
  key(VK_INSERT);
  EXPECT_TRUE(first->InsertMode());
  first->SetSelStart(0);
  type(u"x");
  EXPECT_EQ(first->Text(), UnicodeString(u"xab"));
}

TEST_F(StandardEditTest, TheMessageHookAppliesTheSwitchedModeToTheForm) {
  std::vector<LPARAM> asked;
  Application->OnMessage = [&](MSG& message, bool& handled) {
    if (message.message != WM_QV_INSERT_MODE_SWITCH) return;
    asked.push_back(message.lParam);
    set_insert_mode(form, message.lParam != 0);
    handled = true;
  };
  key(VK_INSERT);
  EXPECT_EQ(asked, (std::vector<LPARAM>{0}));
  EXPECT_FALSE(first->InsertMode());
  EXPECT_FALSE(second->InsertMode());
  set(second, u"abc", 0, 0);
  vcl_test::focus(second);
  second->SetSelStart(0);
  type(u"X");
  EXPECT_EQ(second->Text(), UnicodeString(u"Xbc"));
  // The edit never flips its own mode: the hook answers the negated mode.
  key(VK_INSERT);
  EXPECT_EQ(asked, (std::vector<LPARAM>{0, 1}));
  EXPECT_TRUE(first->InsertMode());
  // Insert with Ctrl is not the switch.
  key(VK_INSERT, ssCtrl);
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(StandardEditTest, CtrlAAndTheClipboardCarryPolishText) {
  type(u"za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105");
  EXPECT_EQ(first->Text(), UnicodeString(u"za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105"));
  key('A', ssCtrl);
  EXPECT_EQ(first->SelLength(), first->Text().Length());
  key('C', ssCtrl);
  EXPECT_EQ(Clipboard()->AsText(), first->Text());
  vcl_test::focus(second);
  key('V', ssCtrl);
  key('V', ssCtrl);
  EXPECT_EQ(second->Text(), first->Text() + first->Text());
  key(VK_HOME, ssShift);
  key('X', ssCtrl);
  EXPECT_EQ(second->Text(), UnicodeString());
}

TEST_F(StandardEditTest, DefaultPopupShowsTheSystemMenuInsteadOfTheControlsMenu) {
  auto* menu = new TPopupMenu(form);
  auto* item = new TMenuItem(menu);
  menu->Items()->Add(item);
  first->SetPopupMenu(menu);
  vcl_test::click(first, 20, 10, TMouseButton::mbRight);
  ASSERT_EQ(vcl_script::popup_log().size(), 1u);
  EXPECT_EQ(vcl_script::popup_log()[0].menu, menu);
  first->setDefaultPopup(true);
  first->SetText(u"some text");
  first->SelectAll();
  // The system's edit menu: its Copy puts the selection on the clipboard.
  vcl_script::queue_popup([](TPopupMenu& m) { m.Items()->Items(1)->Click(); });
  vcl_test::click(first, 20, 10, TMouseButton::mbRight);
  ASSERT_EQ(vcl_script::popup_log().size(), 2u);
  EXPECT_EQ(vcl_script::popup_log()[1].item_count, 5);
  EXPECT_EQ(Clipboard()->AsText(), UnicodeString(u"some text"));
}

TEST_F(StandardEditTest, TheFlatLookDrawsTheBorderInTheColourOfTheFocus) {
  first->SetCtl3D(false);
  first->set_color(QV_COLOR_NORM_BORDER, clRed);
  first->set_color(QV_COLOR_ACTV_BORDER, clBlue);
  EXPECT_EQ(vcl_test::pixel(first, 0, 10), ColorToRGB(clBlue));
  vcl_test::focus(second);
  EXPECT_EQ(vcl_test::pixel(first, 0, 10), ColorToRGB(clRed));
  EXPECT_EQ(vcl_test::pixel(first, first->Width() - 1, 10), ColorToRGB(clRed));
  // The 3-D look has no frame of the house colours.
  second->set_color(QV_COLOR_ACTV_BORDER, clBlue);
  EXPECT_NE(vcl_test::pixel(second, 0, 10), ColorToRGB(clBlue));
}

TEST_F(StandardEditTest, WhileAFormIsSizedOnlyTheMarginsAreFilled) {
  first->SetText(u"");
  first->SetColor(clYellow);
  is_window_sizing = true;
  HDC dc = CreateImageDC(first->Width(), first->Height());
  first->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  const TRect text = first->FormatRect();
  // The margin left of the text is filled, the text area is left as it was.
  EXPECT_EQ(GetPixel(dc, text.left - 1, 10), ColorToRGB(clYellow));
  EXPECT_EQ(GetPixel(dc, text.left + 5, 10), RGB(255, 255, 255));
  DeleteDC(dc);
  is_window_sizing = false;
}

TEST_F(StandardEditTest, SetFocusOfAnEditThatCannotTakeItDoesNothing) {
  second->Hide();
  second->SetFocus();
  EXPECT_EQ(focused(), first);
  QV_line_edit loose(nullptr);
  loose.SetFocus();  // no form: nothing, and no complaint
}

}  // namespace
