/*
 * Tests for the message dialog behind MessageBoxQV. Each test queues a modal script that inspects
 * the Tdlg_message and then clicks, presses a key or uses the close box. The third argument takes
 * the standard MB_ button-set and icon flags. The fourth adds extra buttons separated by "|", the
 * fifth renames the set's buttons, and a bool pointer receives the don't-show-again state. Extra
 * button n returns −n, and the close box and Escape return the cancel button's result.
 */
#include "components/Tdlg_message.h"

#include "base/TextId.h"
#include "fixture.h"
#include "platform/win/message_box.h"

namespace {

using MessageDialogTest = ComponentTest;

// Queues a modal step that runs `act` on the dialog.
void on_dialog(std::function<void(Tdlg_message&)> act) {
  // The modal form is cast to the dialog; a reference dynamic_cast throws if a different form is
  // shown modally.
  vcl_script::queue_modal([act](TCustomForm& form) {
    auto& dialog = dynamic_cast<Tdlg_message&>(form);
    act(dialog);
  });
}

// Buttons are named Btn1, Btn2 and so on: the set's own buttons come first and the extras after
// them. A missing name gives null.
TButton* button(Tdlg_message& d, int n) { return dynamic_cast<TButton*>(d.FindComponent(u"Btn" + UnicodeString(n))); }

TEST_F(MessageDialogTest, ErrorStyleOneOkButtonAndCloseBoxGivesOne) {
  bool icon_visible = false;
  int buttons = 0;
  on_dialog([&](Tdlg_message& d) {
    icon_visible = d.pnl_icon->Visible();
    buttons = static_cast<int>(d.buttons().size());
    EXPECT_EQ(button(d, 1)->Caption(), UnicodeString(u"OK"));
    EXPECT_EQ(d.cancel_button(), button(d, 1));  // the only button cancels too
    vcl_test::close_box(&d);
  });
  // 16 is MB_ICONERROR with the OK set. The single OK button is also the cancel button, so the
  // close box returns IDOK, which is 1.
  EXPECT_EQ(MessageBoxQV(u"text", u"caption", 16), 1);
  EXPECT_TRUE(icon_visible);
  EXPECT_EQ(buttons, 1);
}

TEST_F(MessageDialogTest, RenamedYesNoAndEscape) {
  on_dialog([&](Tdlg_message& d) {
    EXPECT_EQ(button(d, 1)->Caption(), UnicodeString(u"Dalej"));
    EXPECT_EQ(button(d, 2)->Caption(), UnicodeString(u"Wróć"));
    vcl_test::click(button(d, 1));
  });
  // 4 is MB_YESNO. "Dalej|Wróć" renames Yes and No in that order, and the results stay IDYES and
  // IDNO.
  EXPECT_EQ(MessageBoxQV(u"text", u"caption", 4, u"", u"Dalej|Wróć"), IDYES);
  on_dialog([&](Tdlg_message& d) { vcl_test::key(&d, VK_ESCAPE); });
  EXPECT_EQ(MessageBoxQV(u"text", u"caption", 4, u"", u"Dalej|Wróć"), IDNO);
  // Enter clicks the default button, the first.
  on_dialog([&](Tdlg_message& d) { vcl_test::key(&d, VK_RETURN); });
  EXPECT_EQ(MessageBoxQV(u"text", u"caption", 4), IDYES);
}

TEST_F(MessageDialogTest, NoScriptAnswersCancel) {
  // With no script, the dialog answers with its cancel button: Cancel for MB_YESNOCANCEL and OK
  // for MB_OK.
  EXPECT_EQ(MessageBoxQV(u"text", u"caption", 3), IDCANCEL);
  EXPECT_EQ(MessageBoxQV(u"text", u"caption", 0), IDOK);  // OK is the cancel button of set 0
}

TEST_F(MessageDialogTest, FourExtrasMakeTwoRowsWithCentredLastRow) {
  std::vector<TRect> places;
  on_dialog([&](Tdlg_message& d) {
    for (TButton* b : d.buttons()) places.push_back(b->BoundsRect());
    vcl_test::click(button(d, 4));
  });
  // The five places belong to OK, A, B, C and D. Clicking Btn4, the third extra (C), returns −3.
  EXPECT_EQ(MessageBoxQV(u"text", u"caption", 0, u"A|B|C|D"), -3);
  ASSERT_EQ(places.size(), 5u);
  // Three buttons fit on the first row, so OK, A and B share a top, and C and D start a lower row.
  EXPECT_EQ(places[0].top, places[2].top);
  EXPECT_GT(places[3].top, places[0].top);
  // The last row of two starts at 8 + (3 - 2) x 108 / 2 = 62, before any right shift.
  EXPECT_EQ(places[3].left - places[0].left, 54);
  EXPECT_EQ(places[4].left - places[3].left, 108);
}

TEST_F(MessageDialogTest, CaptionPrefixes) {
  bool shield = false, is_default = false;
  on_dialog([&](Tdlg_message& d) {
    TButton* b = button(d, 2);
    EXPECT_EQ(b->Caption(), UnicodeString(u"Run"));
    shield = b->ElevationRequired();
    is_default = b->Default();
    EXPECT_EQ(d.cancel_button(), b);
    EXPECT_EQ(d.default_button(), b);
    vcl_test::close_box(&d);
  });
  // The prefix characters are stripped from the caption and make this extra button elevated,
  // default and cancel. The close box therefore returns its −1.
  EXPECT_EQ(MessageBoxQV(u"text", u"caption", 0, u"#$~Run"), -1);
  EXPECT_TRUE(shield);
  EXPECT_TRUE(is_default);
}

TEST_F(MessageDialogTest, LabelsPerLineKeepInnerEmptyLine) {
  std::vector<UnicodeString> lines;
  on_dialog([&](Tdlg_message& d) {
    for (TLabel* l : d.labels()) lines.push_back(l->Caption());
  });
  // Each line gets one label: "one", the inner empty line and "two". The trailing empty lines get
  // none.
  MessageBoxQV(u"one\n\ntwo\n\n", u"caption", 0);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], UnicodeString());
}

TEST_F(MessageDialogTest, WidthLimits) {
  int width = 0, label_height = 0, line_height = 0;
  on_dialog([&](Tdlg_message& d) {
    width = d.ClientWidth();
    label_height = d.labels()[0]->Height();
    line_height = d.labels()[0]->Canvas()->TextHeight(u"W");
  });
  // Two 300-character words cap the client width at 520 and wrap the label past one line.
  MessageBoxQV(UnicodeString(std::u16string(300, u'x')) + u" " + std::u16string(300, u'y'), u"caption", 0);
  EXPECT_EQ(width, 520);
  EXPECT_GT(label_height, 13);  // wrapped
  static_cast<void>(line_height);

  // On an 800-pixel-wide screen the limit becomes half the screen, 400.
  win::set_sys_metric(SM_CXSCREEN, 800);
  on_dialog([&](Tdlg_message& d) { width = d.ClientWidth(); });
  MessageBoxQV(std::u16string(300, u'x'), u"caption", 0);
  EXPECT_EQ(width, 400);  // half the desktop
}

TEST_F(MessageDialogTest, DontShowAgainBox) {
  int width = 0;
  UnicodeString check_caption;
  on_dialog([&](Tdlg_message& d) {
    width = d.ClientWidth();
    check_caption = d.check_dont_show->Caption();
    EXPECT_TRUE(d.check_dont_show->Visible());
    vcl_test::click(d.check_dont_show);
    vcl_test::click(button(d, 1));
  });
  bool dont_show = false;
  // The check box is clicked before OK, so dont_show comes back true. Even with the short text,
  // the dialog showing the box is at least 400 wide.
  EXPECT_EQ(MessageBoxQV(u"short", u"caption", 0, u"", u"", &dont_show), IDOK);
  EXPECT_TRUE(dont_show);
  EXPECT_GE(width, 400);
  EXPECT_EQ(check_caption, UnicodeString(GetLocalizationText(TXT_CHECK_DONT_SHOW_AGAIN)));
}

TEST_F(MessageDialogTest, UnknownButtonSetsShowOkAndEmptyTextHasNoLabel) {
  // Sets 2 and 5 have no buttons of their own: they are shown as set 0 (mended).
  for (unsigned set : {2u, 5u, 9u}) {
    SCOPED_TRACE(set);
    std::size_t count = 0;
    on_dialog([&](Tdlg_message& d) {
      count = d.buttons().size();
      vcl_test::close_box(&d);
    });
    // Each of these sets shows the single OK button of set 0, and the close box returns IDOK.
    EXPECT_EQ(MessageBoxQV(u"text", u"caption", set), IDOK);
    EXPECT_EQ(count, 1u);
  }
  // A text without a non-empty line: no label, the dialog still lays out (mended).
  std::size_t labels = 1;
  int main_height = 0;
  on_dialog([&](Tdlg_message& d) {
    labels = d.labels().size();
    main_height = d.pnl_main->Height();
  });
  // With flag 16 and a text made only of line breaks, no label is made and the main panel is 56
  // high.
  EXPECT_EQ(MessageBoxQV(u"\n\n", u"caption", 16), IDOK);
  EXPECT_EQ(labels, 0u);
  EXPECT_EQ(main_height, 56);
}

TEST_F(MessageDialogTest, DefaultButtonHasFocusAndDialogIsAnnounced) {
  bool focused = false;
  win::clear_win_events();
  on_dialog([&](Tdlg_message& d) { focused = button(d, 2)->Focused(); });
  // "$Extra" makes the extra Btn2 the default, and it holds the focus when the dialog is shown.
  MessageBoxQV(u"text", u"caption", 0, u"$Extra");
  EXPECT_TRUE(focused);
  // Selection, then focus, for the dialog itself.
  ASSERT_GE(win::win_events().size(), 2u);
  EXPECT_EQ(win::win_events()[0].event, static_cast<DWORD>(EVENT_OBJECT_SELECTION));
  EXPECT_EQ(win::win_events()[1].event, static_cast<DWORD>(EVENT_OBJECT_FOCUS));
  EXPECT_EQ(win::win_events()[1].child, 0);
}

}  // namespace
