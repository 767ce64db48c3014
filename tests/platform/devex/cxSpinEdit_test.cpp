/*
 * Tests a float spin edit on a shown form. It checks how typed or set text becomes a value and how
 * values are clamped to 0 up to 2147483647. It checks that leaving the edit writes the clamped
 * value back before OnExit runs, and that values are written with the user's decimal separator.
 * SetUp records the value at every OnChange in changes, so a test can check each step of typing.
 */
#include "platform/devex/cxSpinEdit.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/DateTime.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TestDriver.h"

namespace {

// A float spin edit from 0 up on a shown form, logging its value at every change, and
// a second edit to move the focus to.
class SpinEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl_test::reset();
    edit = new TcxSpinEdit(&form);
    edit->SetParent(&form);
    edit->ValueType = TcxSpinEditValueType::vtFloat;
    edit->MaxValue = 2147483647;
    // The handler reads Value() at the moment of each change, so changes holds the value after
    // every single step of the text.
    edit->OnChange = [this](TObject*) { changes.push_back(edit->Value()); };
    other = new TEdit(&form);
    other->SetParent(&form);
    other->SetTop(30);
    form.Show();
  }
  void TearDown() override {
    // FormatSettings is shared by all tests, so a test that switches the separator to a comma is
    // undone here.
    FormatSettings.DecimalSeparator = u'.';
    vcl_test::reset();
  }

  TForm form{nullptr};
  TcxSpinEdit* edit = nullptr;
  TEdit* other = nullptr;
  std::vector<double> changes;
};

TEST_F(SpinEditTest, TypingChangesTheValueAtEveryStep) {
  vcl_test::focus(edit);
  edit->SelectAll();
  vcl_test::type(&form, u"12.6");
  // Typing '1', '2', '.', '6' gives 1, then 12, then still 12 for "12.", then 12.6: one entry per
  // character.
  EXPECT_EQ(changes, (std::vector<double>{1, 12, 12, 12.6}));
  EXPECT_EQ(edit->Text(), u"12.6");
}

TEST_F(SpinEditTest, TextsThatAreNoNumberKeepTheLastValue) {
  struct Row {
    const char* name;
    const char16_t* text;
    double value;
  };
  // Text that is no number keeps the previous row's value, so the rows depend on their order.
  // After -4 clamps to the minimum 0 and 3000000000 clamps to the maximum, "1e3" keeps that
  // maximum.
  const Row rows[] = {
      {"a number", u"3.25", 3.25},
      {"letters", u"abc", 3.25},
      {"empty", u"", 3.25},
      {"below the minimum", u"-4", 0},
      {"above the maximum", u"3000000000", 2147483647},
      {"an exponent is no number here", u"1e3", 2147483647},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    edit->SetText(row.text);
    EXPECT_EQ(edit->Value(), row.value);
  }
}

TEST_F(SpinEditTest, LeavingWritesTheValueBackBeforeTheExitEvent) {
  UnicodeString atExit;
  edit->OnExit = [&](TObject*) { atExit = edit->Text(); };
  vcl_test::focus(edit);
  edit->SetText(u"-7");
  vcl_test::focus(other);
  // The text -7 lies below the minimum, so by the time OnExit runs the text already reads the
  // clamped 0.
  EXPECT_EQ(atExit, u"0");
  EXPECT_EQ(edit->Value(), 0.0);
}

TEST_F(SpinEditTest, ValuesAreWrittenWithTheUsersSeparatorAndFifteenDigits) {
  FormatSettings.DecimalSeparator = u',';
  // The product is not exactly 12.6, but written with fifteen significant digits it rounds to
  // 12.6, shown here with a comma.
  edit->SetValue(0.0000126 * 1000000);  // 12.599999999999998 in binary
  EXPECT_EQ(edit->Text(), u"12,6");
  edit->SetText(u"2,5");
  EXPECT_EQ(edit->Value(), 2.5);
  // After switching to integers, 7.6 rounds to 8 in both the text and the value.
  edit->ValueType = TcxSpinEditValueType::vtInt;
  edit->SetValue(7.6);
  EXPECT_EQ(edit->Text(), u"8");
  EXPECT_EQ(edit->Value(), 8.0);
}

}  // namespace
