#include "components/edits/QV_number_edit.h"

#include <string>
#include <vector>

#include "base/TextId.h"
#include "components/Tdlg_message.h"
#include "edit_fixture.h"

namespace {

// A number edit before a line edit on a shown form; the number edit has the focus. The
// messages that the dialog showed are kept with their captions.
class NumberEditTest : public EditFixture {
 protected:
  void SetUp() override {
    EditFixture::SetUp();
    number = add<QV_number_edit>(10, 10);
    next = add<QV_line_edit>(10, 40);
    show();
  }
  void TearDown() override {
    FormatSettings.DecimalSeparator = u'.';
    SetLocalizationEvent(nullptr);
    EditFixture::TearDown();
  }
  // Every message box that opens is looked at and closed with OK.
  void watch_messages(int count) {
    for (int i = 0; i < count; ++i) {
      vcl_script::queue_modal([this](TCustomForm& form) {
        auto& dialog = dynamic_cast<Tdlg_message&>(form);
        messages.push_back(dialog.message_text());
        captions.push_back(dialog.Caption());
        vcl_test::click(dialog.buttons()[0]);
      });
    }
  }
  // Enters the number edit afresh with the text, as the user would find it.
  void enter_with(const UnicodeString& text) {
    vcl_test::focus(next);
    number->SetText(text);
    vcl_test::focus(number);
  }
  void leave() { key(VK_TAB); }

  QV_number_edit* number = nullptr;
  QV_line_edit* next = nullptr;
  std::vector<UnicodeString> messages;
  std::vector<UnicodeString> captions;
};

TEST_F(NumberEditTest, ANewEditShowsZeroRightAligned) {
  EXPECT_EQ(number->Text(), UnicodeString(u"0"));
  EXPECT_EQ(number->Alignment(), TAlignment::taRightJustify);
  EXPECT_EQ(number->CharRange(), UnicodeString(u"0123456789-"));
  EXPECT_FALSE(number->is_format_stored());
  number->set_format(u"0.00");
  EXPECT_TRUE(number->is_format_stored());
  EXPECT_EQ(number->Text(), UnicodeString(u"0.00"));
}

TEST_F(NumberEditTest, AWholeNumberEditCutsTheDecimals) {
  enter_with(u"12,75");
  EXPECT_EQ(number->Text(), UnicodeString(u"12"));
  leave();
  EXPECT_EQ(number->Value(), 12);
  EXPECT_EQ(number->Text(), UnicodeString(u"12"));
}

// With a pattern that groups thousands, their separator is no decimal mark: a grouped
// whole number keeps its groups.
TEST_F(NumberEditTest, AGroupedWholeNumberKeepsItsThousands) {
  number->set_format(u"#,##0");
  number->set_value(1234567);
  EXPECT_EQ(number->Text(), UnicodeString(u"1,234,567"));
  enter_with(number->Text());
  EXPECT_EQ(number->Text(), UnicodeString(u"1234567"));
  leave();
  EXPECT_EQ(number->Value(), 1234567);
  // With the Polish separators the comma is the decimal mark again.
  FormatSettings.DecimalSeparator = u',';
  FormatSettings.ThousandSeparator = u'\u00a0';
  enter_with(u"1\u00a0234,75");
  EXPECT_EQ(number->Text(), UnicodeString(u"1234"));
  FormatSettings.ThousandSeparator = u',';
}

TEST_F(NumberEditTest, TypedCharactersKeepToTheRangeAndOneSeparator) {
  number->set_char_range(u"0123456789-,");
  // On a system whose separator is a point the range holds the point.
  EXPECT_EQ(number->CharRange(), UnicodeString(u"0123456789-."));
  enter_with(u"");
  type(u"1,5,2x.");
  EXPECT_EQ(number->Text(), UnicodeString(u"1.52"));
  leave();
  EXPECT_DOUBLE_EQ(number->Value(), 1.52);
  // A comma separator, and the comma the user types.
  FormatSettings.DecimalSeparator = u',';
  number->set_char_range(u"0123456789-.");
  EXPECT_EQ(number->CharRange(), UnicodeString(u"0123456789-,"));
  enter_with(u"");
  type(u"3.25");
  EXPECT_EQ(number->Text(), UnicodeString(u"3,25"));
  leave();
  EXPECT_DOUBLE_EQ(number->Value(), 3.25);
  EXPECT_EQ(number->Text(), UnicodeString(u"3,25"));
}

TEST_F(NumberEditTest, ChangedPlacesSetModifiedButNotModifiedValue) {
  number->set_char_range(u"0123456789-.");
  number->set_value(2.5);
  vcl_test::focus(next);
  vcl_test::focus(number);
  type(u"2.50");
  leave();
  EXPECT_EQ(number->Text(), UnicodeString(u"2.5"));
  EXPECT_FALSE(number->ModifiedValue());
  EXPECT_TRUE(number->Modified());
  vcl_test::focus(number);
  type(u"3");
  leave();
  EXPECT_TRUE(number->ModifiedValue());
}

TEST_F(NumberEditTest, AnEmptyFieldIsZero) {
  enter_with(u"7");
  type(u"\b");
  EXPECT_EQ(number->Text(), UnicodeString());
  leave();
  EXPECT_EQ(number->Text(), UnicodeString(u"0"));
  EXPECT_EQ(focused(), next);
}

TEST_F(NumberEditTest, AValueOverTheMaximumIsRefusedWithTheMaximumInTheMessage) {
  number->setMax(100);
  number->set_value(40);
  vcl_test::focus(next);
  vcl_test::focus(number);
  type(u"101");
  watch_messages(1);
  leave();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], UnicodeString(u"Zbyt du\u017ca warto\u015b\u0107.\n\nMaksymalna warto\u015b\u0107 to 100.000000"));
  EXPECT_EQ(captions[0], UnicodeString(u"B\u0142\u0105d"));
  // The focus stays and the field falls back to the value of the entry.
  EXPECT_EQ(focused(), number);
  EXPECT_EQ(number->Text(), UnicodeString(u"40"));
  leave();
  EXPECT_EQ(focused(), next);
}

TEST_F(NumberEditTest, AValueOverABoundByATinyFractionBecomesTheBound) {
  number->set_char_range(u"0123456789-.");
  number->setMax(100);
  enter_with(u"");
  number->SetText(u"100.000000000005");
  leave();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(number->Text(), UnicodeString(u"100"));
  EXPECT_EQ(focused(), next);
}

TEST_F(NumberEditTest, BothBoundsApplyAsSoonAsEitherIsSet) {
  number->setMin(5);
  struct Case {
    const char16_t* typed;
    const char16_t* message_start;
  };
  // With Max 0 every value above 0 is too high, the others too low.
  const Case cases[] = {
      {u"7", u"Zbyt du\u017ca"}, {u"3", u"Zbyt du\u017ca"}, {u"0", u"Zbyt ma\u0142a"}, {u"-1", u"Zbyt ma\u0142a"}};
  // Every exit is refused, so the focus stays in the number edit from case to case.
  for (const Case& c : cases) {
    SCOPED_TRACE(to_utf8(UnicodeString(c.typed)));
    messages.clear();
    number->SetText(u"");
    type(c.typed);
    watch_messages(1);
    leave();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Pos(c.message_start), 1) << to_utf8(messages[0]);
    EXPECT_EQ(focused(), number);
    vcl_script::reset();
  }
}

TEST_F(NumberEditTest, TheOwnersCheckMayRefuseWithoutAMessage) {
  enter_with(u"5");
  bool refuse = true;
  number->OnPerformCheck = [&](TObject*, bool& do_check, bool& result) {
    do_check = false;
    result = !refuse;
  };
  type(u"9");
  leave();
  EXPECT_EQ(focused(), number);
  EXPECT_EQ(vcl_script::modal_log().size(), 0u);
  EXPECT_EQ(number->Text(), UnicodeString(u"5"));
  refuse = false;
  key('A', ssCtrl);
  type(u"9");
  leave();
  EXPECT_EQ(focused(), next);
  EXPECT_EQ(number->Value(), 9);
}

TEST_F(NumberEditTest, OnFormatMayChangeTheText) {
  number->OnFormat = [](TObject*, double value, UnicodeString& text) {
    if (value == 0) text = u"";
  };
  number->set_value(0);
  EXPECT_EQ(number->Text(), UnicodeString());
  number->set_value(3);
  EXPECT_EQ(number->Text(), UnicodeString(u"3"));
}

// A translation keeps to its one number place, else the built-in text speaks.
const char16_t* translated(const char* key) {
  const std::string k = key;
  if (k == "editor.too_high_value") return u"Too high: %lf %s %n";
  if (k == "editor.too_low_value") return u"Too low (100%%): %lf";
  return u"Error";
}

TEST_F(NumberEditTest, AHostTextIsNeverUsedAsAFormatBeyondItsNumberPlace) {
  SetLocalizationEvent(&translated);
  number->setMax(10);
  number->setMin(-10);
  enter_with(u"0");
  type(u"11");
  watch_messages(1);
  leave();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], UnicodeString(u"Zbyt du\u017ca warto\u015b\u0107.\n\nMaksymalna warto\u015b\u0107 to 10.000000"));
  EXPECT_EQ(captions[0], UnicodeString(u"Error"));
  messages.clear();
  number->SetText(u"-11");
  watch_messages(1);
  leave();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], UnicodeString(u"Too low (100%): -10.000000"));
}

TEST_F(NumberEditTest, EscapeLeavesWithoutTheRangeCheck) {
  number->setMax(10);
  enter_with(u"4");
  type(u"99");
  key(VK_ESCAPE);
  EXPECT_EQ(number->Text(), UnicodeString(u"4"));
  leave();
  EXPECT_EQ(focused(), next);
  EXPECT_EQ(vcl_script::modal_log().size(), 0u);
}

}  // namespace
