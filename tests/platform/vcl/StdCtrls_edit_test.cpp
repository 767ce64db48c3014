#include "platform/vcl/StdCtrls.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/Forms.h"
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
