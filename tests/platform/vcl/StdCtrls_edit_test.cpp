#include "platform/vcl/StdCtrls.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/control_messages.h"
#include "platform/vcl/TestDriver.h"

namespace {

// An edit on a shown form, with a log of its change events: the text at each one.
class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl_test::reset();
    edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->OnChange = [this](TObject* sender) {
      EXPECT_EQ(sender, edit);
      changes.push_back(edit->Text().str());
    };
  }
  void TearDown() override { vcl_test::reset(); }

  void type(const std::u16string& text) {
    for (char16_t c : text) edit->Perform(WM_CHAR, c, 0);
  }

  TForm form{nullptr};
  TEdit* edit = nullptr;
  std::vector<std::u16string> changes;
};

TEST_F(EditTest, SettingTheTextFiresOnChangeOnceAndClearsModified) {
  edit->SetModified(true);
  edit->SetText(u"abc");
  EXPECT_EQ(changes, (std::vector<std::u16string>{u"abc"}));
  EXPECT_FALSE(edit->Modified());
  EXPECT_EQ(edit->SelStart(), 0);
  edit->SetText(u"abc");  // no change, no event
  EXPECT_EQ(changes.size(), 1u);
  edit->Clear();
  EXPECT_EQ(changes.back(), u"");
}

TEST_F(EditTest, TypingEditsAtTheCaret) {
  struct Case {
    const char* name;
    std::u16string text;
    int sel_start;
    int sel_length;
    std::u16string typed;
    std::u16string expected;
    int caret;
  };
  const Case cases[] = {
      {"append", u"ab", 2, 0, u"cd", u"abcd", 4},
      {"insert", u"ad", 1, 0, u"bc", u"abcd", 3},
      {"replace the selection", u"axxd", 1, 2, u"bc", u"abcd", 3},
      {"backspace", u"abc", 2, 0, u"\b", u"ac", 1},
      {"backspace at the start", u"abc", 0, 0, u"\b", u"abc", 0},
      {"backspace deletes the selection", u"abcd", 1, 2, u"\b", u"ad", 1},
      {"other control characters type nothing", u"ab", 1, 0, u"\x01\t", u"ab", 1},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    edit->SetText(row.text);
    edit->SetSelStart(row.sel_start);
    edit->SetSelLength(row.sel_length);
    type(row.typed);
    EXPECT_EQ(edit->Text().str(), row.expected);
    EXPECT_EQ(edit->SelStart(), row.caret);
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(edit->Modified(), row.expected != row.text);
  }
}

TEST_F(EditTest, EachTypedCharacterIsAChange) {
  type(u"ab");
  EXPECT_EQ(changes, (std::vector<std::u16string>{u"a", u"ab"}));
}

TEST_F(EditTest, KeysMoveTheCaretAndDelete) {
  edit->SetText(u"abcd");
  edit->SetSelStart(1);
  edit->Perform(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(edit->Text().str(), u"acd");
  edit->Perform(WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(edit->SelStart(), 2);
  edit->Perform(WM_KEYDOWN, VK_LEFT, 0);
  edit->Perform(WM_KEYDOWN, VK_LEFT, 0);
  edit->Perform(WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(edit->SelStart(), 0);
  edit->SetSelStart(3);
  edit->Perform(WM_KEYDOWN, VK_DELETE, 0);  // at the end: nothing
  EXPECT_EQ(edit->Text().str(), u"acd");
}

TEST_F(EditTest, LimitsApplyToTyping) {
  edit->SetMaxLength(3);
  type(u"abcd");
  EXPECT_EQ(edit->Text().str(), u"abc");
  edit->SetText(u"longer than three");  // the program is not limited
  EXPECT_EQ(edit->Text().str(), u"longer than three");

  edit->SetMaxLength(0);
  edit->SetText(u"");
  edit->SetCharCase(TEditCharCase::ecUpperCase);
  type(u"a\u0105");
  EXPECT_EQ(edit->Text().str(), u"A\u0104");

  edit->SetReadOnly(true);
  type(u"b\b");
  edit->Perform(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(edit->Text().str(), u"A\u0104");
}

TEST_F(EditTest, KeyPressMayDropOrChangeTheKey) {
  edit->OnKeyPress = [](TObject*, char16_t& key) {
    if (key == u'x') key = 0;
    if (key == u'1') key = u'I';
  };
  type(u"ax1");
  EXPECT_EQ(edit->Text().str(), u"aI");
}

TEST_F(EditTest, SelectionTextAndAutoSelect) {
  edit->SetText(u"hello world");
  edit->SetSelStart(6);
  edit->SetSelLength(50);  // clamped to the text
  EXPECT_EQ(edit->SelText().str(), u"world");
  edit->SetSelText(u"there");
  EXPECT_EQ(edit->Text().str(), u"hello there");
  EXPECT_EQ(edit->SelStart(), 11);
  edit->SetSelStart(0);
  form.Show();  // the edit takes the focus and selects its text
  EXPECT_EQ(edit->SelStart(), 0);
  EXPECT_EQ(edit->SelLength(), 11);
}

TEST_F(EditTest, ShiftWithTheCaretKeysSelectsFromTheAnchor) {
  form.Show();
  edit->SetText(u"abcdef");
  edit->SetSelStart(2);
  struct Step {
    WORD key;
    TShiftState shift;
    int start, length;
  };
  const Step steps[] = {
      {VK_RIGHT, ssShift, 2, 1}, {VK_RIGHT, ssShift, 2, 2}, {VK_HOME, ssShift, 0, 2},
      {VK_END, ssShift, 2, 4},   {VK_LEFT, 0, 2, 0},         {VK_END, 0, 6, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    vcl_test::key(&form, step.key, step.shift);
    EXPECT_EQ(edit->SelStart(), step.start);
    EXPECT_EQ(edit->SelLength(), step.length);
  }
}

TEST_F(EditTest, ClipboardShortcutsAndMessages) {
  form.Show();
  Clipboard()->Clear();
  edit->SetText(u"jaźń");
  edit->SelectAll();
  vcl_test::key(&form, VK_INSERT, ssCtrl);
  EXPECT_EQ(Clipboard()->AsText(), UnicodeString(u"jaźń"));
  vcl_test::key(&form, VK_DELETE, ssShift);
  EXPECT_EQ(edit->Text(), UnicodeString());
  vcl_test::key(&form, VK_INSERT, ssShift);
  vcl_test::key(&form, 'V', ssCtrl);
  EXPECT_EQ(edit->Text(), UnicodeString(u"jaźńjaźń"));
  // Pasting into a single line stops at the first line break; MaxLength cuts it.
  Clipboard()->SetAsText(u"one\r\ntwo");
  edit->Clear();
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->Text(), UnicodeString(u"one"));
  edit->SetMaxLength(5);
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->Text(), UnicodeString(u"oneon"));
  EXPECT_TRUE(edit->Modified());
  edit->SetReadOnly(true);
  edit->SelectAll();
  edit->CutToClipboard();
  EXPECT_EQ(edit->Text(), UnicodeString(u"oneon"));
  EXPECT_EQ(Clipboard()->AsText(), UnicodeString(u"oneon"));
}

// A character beyond the basic plane is typed as its two surrogates: the limit takes it
// whole or not at all, and a second surrogate without its first is no character.
TEST_F(EditTest, TheLimitNeverKeepsHalfOfACharacter) {
  const std::u16string smile = u"\U0001F600";
  struct Row {
    const char* name;
    std::u16string before;
    int selected;  // from the end of the text before
    std::u16string typed;
    std::u16string after;
  };
  const Row rows[] = {
      {"room for one unit", u"abcd", 0, smile, u"abcd"},
      {"room for both", u"abc", 0, smile, u"abc" + smile},
      {"the selection makes room", u"abcde", 2, smile, u"abc" + smile},
      {"the selection makes room for one", u"abcde", 1, smile, u"abcde"},
      {"a second surrogate alone", u"ab", 0, u"\xDE00", u"ab"},
      {"a second surrogate after a whole character", u"a" + smile, 0, u"\xDE00", u"a" + smile},
      {"one more after a whole character", u"a" + smile, 0, u"b", u"a" + smile + u"b"},
  };
  edit->SetMaxLength(5);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    edit->SetText(UnicodeString(row.before));
    edit->SetSelStart(static_cast<int>(row.before.size()) - row.selected);
    edit->SetSelLength(row.selected);
    type(row.typed);
    EXPECT_EQ(edit->Text().str(), row.after);
  }
}

// An edit whose caret and anchor a test reads.
class CaretEdit : public TEdit {
 public:
  using TEdit::TEdit;
  using TCustomEdit::Selection;
};

// A text with its selection marked: '|' the caret, '^' the anchor when something is
// selected. Neither is a character of the texts below.
struct MarkedText {
  std::u16string text;
  int anchor = 0;
  int caret = 0;
};

MarkedText unmarked(const std::u16string& marked) {
  MarkedText out;
  int anchor = -1;
  for (char16_t c : marked) {
    const int place = static_cast<int>(out.text.size());
    if (c == u'|') out.caret = place;
    else if (c == u'^') anchor = place;
    else out.text += c;
  }
  out.anchor = anchor < 0 ? out.caret : anchor;
  return out;
}

std::u16string marked(const std::u16string& text, int anchor, int caret) {
  std::u16string out;
  for (int k = 0; k <= static_cast<int>(text.size()); ++k) {
    if (k == caret) out += u'|';
    else if (k == anchor) out += u'^';
    if (k < static_cast<int>(text.size())) out += text[static_cast<std::size_t>(k)];
  }
  return out;
}

// The keys that move the caret or remove text take a character beyond the basic plane
// (two code units, a surrogate pair) as one, as the system's edit does; a lone surrogate
// is a character of its own. A place inside a pair can only be set by the program: a
// removal that reaches into a pair takes the whole pair, a caret key steps out of it.
TEST_F(EditTest, TheCaretKeysBackspaceAndDeleteTakeWholeCharacters) {
  const std::u16string e = u"\U0001F600", f = u"\U0001F431";  // two emoji
  const std::u16string hi = u"\xD83D", lo = u"\xDE00";          // the halves of e
  struct Row {
    const char* name;
    std::u16string before;
    WORD key;
    TShiftState shift;
    std::u16string after;
  };
  const Row rows[] = {
      {"Backspace after an emoji at the end", u"x" + e + u"|", VK_BACK, 0, u"x|"},
      {"Backspace after an emoji at the start", e + u"|x", VK_BACK, 0, u"|x"},
      {"Backspace after an emoji in the middle", u"a" + e + u"|b", VK_BACK, 0, u"a|b"},
      {"Backspace after two emoji", e + f + u"|", VK_BACK, 0, e + u"|"},
      {"Backspace after a lone first half", u"a" + hi + u"|b", VK_BACK, 0, u"a|b"},
      {"Backspace after a lone second half", u"a" + lo + u"|b", VK_BACK, 0, u"a|b"},
      {"Backspace after a pair behind a lone first half", hi + e + u"|", VK_BACK, 0, hi + u"|"},
      {"Backspace inside a pair", u"a" + hi + u"|" + lo + u"b", VK_BACK, 0, u"a|b"},
      {"Backspace on a selection that parts a pair", u"a^" + hi + u"|" + lo + u"b", VK_BACK, 0, u"a|b"},
      {"Delete before an emoji at the start", u"|" + e + u"x", VK_DELETE, 0, u"|x"},
      {"Delete before an emoji in the middle", u"a|" + e + u"b", VK_DELETE, 0, u"a|b"},
      {"Delete before an emoji at the end", u"x|" + e, VK_DELETE, 0, u"x|"},
      {"Delete before two emoji", u"|" + e + f, VK_DELETE, 0, u"|" + f},
      {"Delete before a lone first half", u"a|" + hi + e, VK_DELETE, 0, u"a|" + e},
      {"Delete before a lone second half", u"a|" + lo + u"b", VK_DELETE, 0, u"a|b"},
      {"Delete inside a pair", u"a" + hi + u"|" + lo + u"b", VK_DELETE, 0, u"a|b"},
      {"Shift+Delete cuts a selection that parts a pair whole", u"a^" + hi + u"|" + lo + u"b", VK_DELETE, ssShift,
       u"a|b"},
      {"Left after an emoji at the end", u"x" + e + u"|", VK_LEFT, 0, u"x|" + e},
      {"Left after an emoji at the start", e + u"|x", VK_LEFT, 0, u"|" + e + u"x"},
      {"Left between two emoji", e + f + u"|", VK_LEFT, 0, e + u"|" + f},
      {"Left after a lone first half", u"a" + hi + u"|", VK_LEFT, 0, u"a|" + hi},
      {"Left after a lone second half", u"a" + lo + u"|", VK_LEFT, 0, u"a|" + lo},
      {"Left inside a pair", u"a" + hi + u"|" + lo, VK_LEFT, 0, u"a|" + e},
      {"Ctrl+Left", e + f + u"|", VK_LEFT, ssCtrl, e + u"|" + f},
      {"Right before an emoji at the start", u"|" + e + u"x", VK_RIGHT, 0, e + u"|x"},
      {"Right before an emoji at the end", u"x|" + e, VK_RIGHT, 0, u"x" + e + u"|"},
      {"Right before two emoji", u"|" + e + f, VK_RIGHT, 0, e + u"|" + f},
      {"Right before a lone first half", u"|" + hi + e, VK_RIGHT, 0, hi + u"|" + e},
      {"Right inside a pair", hi + u"|" + lo + u"b", VK_RIGHT, 0, e + u"|b"},
      {"Ctrl+Right", u"|" + e + f, VK_RIGHT, ssCtrl, e + u"|" + f},
      {"Shift+Left selects an emoji", u"x" + e + u"|", VK_LEFT, ssShift, u"x|" + e + u"^"},
      {"Shift+Left gives back an emoji", u"^" + e + f + u"|", VK_LEFT, ssShift, u"^" + e + u"|" + f},
      {"Shift+Right selects an emoji", u"|" + e + u"x", VK_RIGHT, ssShift, u"^" + e + u"|x"},
      {"Shift+Right gives back an emoji", u"|" + e + f + u"^", VK_RIGHT, ssShift, e + u"|" + f + u"^"},
      {"a letter over a selection that parts a pair", u"a^" + hi + u"|" + lo + u"b", 'Z', 0, u"az|b"},
      {"a letter at a caret inside a pair", u"a" + hi + u"|" + lo + u"b", 'Z', 0, u"az|" + e + u"b"},
  };
  auto* field = new CaretEdit(&form);
  field->SetParent(&form);
  form.Show();
  vcl_test::focus(field);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const MarkedText before = unmarked(row.before);
    field->SetText(UnicodeString(before.text));
    field->Perform(EM_SETSEL, static_cast<WPARAM>(before.anchor), before.caret);
    vcl_test::key(&form, row.key, row.shift);
    EXPECT_EQ(marked(field->Text().str(), field->Selection().Anchor(), field->Selection().Caret()), row.after);
  }
  // An emoji typed before a lone second half: its first half seems to part a pair with
  // the lone one until its own second half follows it.
  field->SetText(UnicodeString(u"a" + lo));
  field->Perform(EM_SETSEL, 1, 1);
  vcl_test::type(&form, UnicodeString(e));
  EXPECT_EQ(marked(field->Text().str(), field->Selection().Anchor(), field->Selection().Caret()), u"a" + e + u"|" + lo);
}

// A click in a masked edit, whose password characters stand one for each code unit,
// never places the caret between the two halves of a pair.
TEST_F(EditTest, AClickInAMaskedEditLandsBetweenCharacters) {
  form.Show();
  edit->SetPasswordChar(u'*');
  edit->SetText(UnicodeString(u"\U0001F600\U0001F600\U0001F600\U0001F600"));
  std::vector<int> odd;
  for (int x = 0; x < edit->Width(); ++x) {
    vcl_test::click(edit, x, 10);
    if (edit->SelStart() % 2 != 0) odd.push_back(x);
  }
  EXPECT_TRUE(odd.empty()) << odd.size() << " places inside a pair, the first at x " << odd.front();
}

TEST_F(EditTest, TheContextMenuIsTheSystemEditMenuWithoutAMenuOfItsOwn) {
  form.Show();
  edit->SetText(u"text");
  edit->SetSelStart(1);
  edit->SetSelLength(2);
  std::vector<bool> enabled;
  vcl_script::queue_popup([&](TPopupMenu& menu) {
    for (int i = 0; i < menu.Items()->Count(); ++i) enabled.push_back(menu.Items()->Items(i)->Enabled);
    menu.Items()->Items(3)->Click();  // Delete
  });
  Clipboard()->Clear();
  vcl_test::click(edit, 5, 5, TMouseButton::mbRight);
  // Cut, Copy, Paste (nothing to paste), Delete, Select All.
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, false, true, true}));
  EXPECT_EQ(edit->Text(), UnicodeString(u"tt"));
}

TEST_F(EditTest, MarginsShapeTheFormattingRectangle) {
  RECT r{};
  edit->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(TRect(r), TRect(3, 2, edit->Width() - 3, edit->Height() - 2));
  edit->Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, (20 << 16) | 4);
  EXPECT_EQ(edit->FormatRect(), TRect(6, 2, edit->Width() - 22, edit->Height() - 2));
  edit->SetCtl3D(false);
  EXPECT_EQ(edit->FormatRect().left, 5);
  edit->SetBorderSingle(false);
  EXPECT_EQ(edit->FormatRect().left, 4);
}

TEST_F(EditTest, AClickPlacesTheCaretAndShowsItWithTheFocus) {
  form.Show();
  edit->SetText(u"iiiiiiiiii");
  vcl_test::click(edit, edit->Width() - 4, 10);
  EXPECT_EQ(edit->SelStart(), 10);
  EXPECT_EQ(edit->SelLength(), 0);
  vcl_test::click(edit, 3, 10);
  EXPECT_EQ(edit->SelStart(), 0);
  // A right-aligned text ends at the right margin.
  edit->SetText(u"x");
  edit->SetAlignment(TAlignment::taRightJustify);
  vcl_test::click(edit, edit->Width() - 5, 10);
  EXPECT_EQ(edit->SelStart(), 1);
}

// A click in a text of a million characters finds its place at once (the text is
// measured once, not once a place).
TEST_F(EditTest, AClickInAMillionCharacterTextFindsItsPlace) {
  form.Show();
  edit->SetText(UnicodeString(std::u16string(1000000, u'i')));
  vcl_test::click(edit, edit->Width() - 4, 10);
  const int far = edit->SelStart();
  EXPECT_GT(far, 1);
  EXPECT_LT(far, 1000);
  vcl_test::click(edit, 3, 10);
  EXPECT_EQ(edit->SelStart(), 0);
}

// A derived edit hooks the change handling and sees the text-changed notice.
class CountingEdit : public TEdit {
 public:
  using TEdit::TEdit;
  int changes = 0;
  int notices = 0;

 protected:
  void Change() override {
    ++changes;
    TEdit::Change();
  }
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == CM_TEXTCHANGED) ++notices;
    return TEdit::WndProc(message, wparam, lparam);
  }
};

TEST(CustomEdit, DerivedEditsSeeTheNoticeAndTheChange) {
  CountingEdit edit(nullptr);
  int fired = 0;
  edit.OnChange = [&](TObject*) { ++fired; };
  edit.SetText(u"a");
  edit.Perform(WM_CHAR, u'b', 0);
  EXPECT_EQ(edit.notices, 2);
  EXPECT_EQ(edit.changes, 2);
  EXPECT_EQ(fired, 2);
}

}  // namespace
