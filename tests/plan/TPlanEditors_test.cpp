// Editing the plan chart's cells in place, driven as a user drives it: the editor that a
// second press or a typed key opens over the current cell, and how Enter, Tab, Escape,
// the calendar and the owner's answer close it. Column 1 (x = 30 ... 129) is edited;
// row r lies at y = 50 + 24 r.
#include <string>
#include <vector>

#include "components/edits/QV_date_picker.h"
#include "components/edits/QV_line_edit.h"
#include "components/edits/QV_number_edit.h"
#include "fixture.h"
#include "platform/vcl/DateTime.h"

namespace {

using namespace QV;

class PlanEditorsTest : public PlanInputTest {
 protected:
  void SetUp() override {
    PlanInputTest::SetUp();
    plan_->OnCellSetData = [this](TObject*, TCell& cell) {
      if (cell.column->ID() != 1) return;
      cell.value.text = text_;
      if (disabled_) cell.drawOptions |= cellOption(cdDisabled);
    };
    plan_->OnEditorExit = [this](TObject*, TRow* r, TColumn* c, const TEditorValue& value) {
      EXPECT_EQ(r, plan_->CurrentRow());
      EXPECT_EQ(c, column(1));
      values_.push_back(value);
      return answer_;
    };
    make_works();
  }
  // Makes the cell of row 2 in column 1 current with a first press, and opens its
  // editor with a second.
  TWinControl* open(TEditorType type) {
    column(1)->editorType = type;
    click(60, row_y(2));
    click(60, row_y(2));
    return plan_->CurrentEditor();
  }
  void click(int x, int y) {
    press(x, y);
    release(x, y);
  }
  TWinControl* focused() const { return form_->ActiveControl(); }

  UnicodeString text_ = u"Ściany";
  bool disabled_ = false;
  bool answer_ = true;
  std::vector<TEditorValue> values_;
};

TEST_F(PlanEditorsTest, TheEditorOpensOverTheCurrentCellWithItsText) {
  TWinControl* editor = open(etText);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor, plan_->TextEditor());
  EXPECT_EQ(editor->Parent(), plan_.get());
  EXPECT_TRUE(editor->Visible());
  EXPECT_FALSE(editor->TabStop());
  EXPECT_EQ(focused(), editor);
  // Inside the cell's grid lines: the column's left, the row's top, a pixel less each way.
  EXPECT_EQ(editor->BoundsRect(), TRect(30, 50 + 24 * 2, 30 + 99, 50 + 24 * 2 + 23));
  EXPECT_EQ(plan_->TextEditor()->Text(), text_);
  // Another row's cell: the same control moves there.
  click(60, row_y(3));
  click(60, row_y(3));
  EXPECT_EQ(plan_->CurrentEditor(), editor);
  EXPECT_EQ(editor->Top(), 50 + 24 * 3);
}

TEST_F(PlanEditorsTest, EachEditorTypeHasItsControl) {
  struct Case {
    TEditorType type;
    bool opens;
  };
  for (const Case& c : {Case{etText, true}, Case{etNumber, true}, Case{etDateTime, true}, Case{etMultiLine, false},
                        Case{etNone, false}}) {
    TWinControl* editor = open(c.type);
    EXPECT_EQ(editor != nullptr, c.opens) << c.type;
    if (editor != nullptr) {
      EXPECT_EQ(editor, c.type == etText     ? static_cast<TWinControl*>(plan_->TextEditor())
                        : c.type == etNumber ? static_cast<TWinControl*>(plan_->NumberEditor())
                                             : static_cast<TWinControl*>(plan_->DateEditor()));
      key(VK_ESCAPE);
    }
  }
  EXPECT_TRUE(values_.empty());
  // A disabled cell and a read-only plan open none, whatever the type.
  disabled_ = true;
  EXPECT_EQ(open(etText), nullptr);
  disabled_ = false;
  plan_->setReadOnly(true);
  EXPECT_EQ(open(etNumber), nullptr);
}

TEST_F(PlanEditorsTest, EnterAndTabAcceptEscapeCancels) {
  TWinControl* editor = open(etText);
  vcl_test::key(form_.get(), 'A', ssCtrl);
  vcl_test::type(form_.get(), u"Dach");
  key(VK_RETURN);
  ASSERT_EQ(values_.size(), 1u);
  EXPECT_EQ(values_[0].type, etText);
  EXPECT_EQ(values_[0].text, UnicodeString(u"Dach"));
  EXPECT_FALSE(editor->Visible());
  EXPECT_EQ(plan_->CurrentEditor(), nullptr);
  EXPECT_EQ(focused(), plan_.get());
  // Tab accepts too, and leaves the focus in the plan.
  open(etText);
  key(VK_END);
  vcl_test::type(form_.get(), u" i dach");
  key(VK_TAB);
  ASSERT_EQ(values_.size(), 2u);
  EXPECT_EQ(values_[1].text, UnicodeString(u"Ściany i dach"));
  EXPECT_EQ(focused(), plan_.get());
  // Escape drops what was typed.
  open(etText);
  vcl_test::type(form_.get(), u"x");
  key(VK_ESCAPE);
  EXPECT_EQ(values_.size(), 2u);
  EXPECT_FALSE(editor->Visible());
  EXPECT_EQ(focused(), plan_.get());
}

TEST_F(PlanEditorsTest, AnUnchangedValueIsNotReported) {
  text_ = u"42";
  for (const TEditorType type : {etText, etNumber}) {
    open(type);
    key(VK_RETURN);
    EXPECT_EQ(plan_->CurrentEditor(), nullptr);
  }
  text_ = u"2024-03-15";
  open(etDateTime);
  key(VK_RETURN);
  EXPECT_TRUE(values_.empty());
  // Typed over with the same text, still the same.
  text_ = u"Ściany";
  open(etText);
  vcl_test::key(form_.get(), 'A', ssCtrl);
  vcl_test::type(form_.get(), u"Ściany");
  key(VK_RETURN);
  EXPECT_TRUE(values_.empty());
}

TEST_F(PlanEditorsTest, TheNumberEditorTakesDigitsAndFallsBackToTheCellsNumber) {
  text_ = u"15";
  open(etNumber);
  QV_number_edit* edit = plan_->NumberEditor();
  EXPECT_EQ(edit->Alignment(), TAlignment::taRightJustify);
  vcl_test::key(form_.get(), 'A', ssCtrl);
  vcl_test::type(form_.get(), u"-2x7.");
  EXPECT_EQ(edit->Text(), UnicodeString(u"27"));
  key(VK_RETURN);
  ASSERT_EQ(values_.size(), 1u);
  EXPECT_EQ(values_[0].type, etNumber);
  EXPECT_EQ(values_[0].number, 27);
  // An emptied field is the number the cell had: nothing changed.
  open(etNumber);
  vcl_test::key(form_.get(), 'A', ssCtrl);
  key(VK_BACK);
  EXPECT_EQ(edit->Text(), UnicodeString());
  key(VK_RETURN);
  EXPECT_EQ(values_.size(), 1u);
  // A cell text that is no number opens as 0.
  text_ = u"n/a";
  open(etNumber);
  vcl_test::key(form_.get(), 'A', ssCtrl);
  vcl_test::type(form_.get(), u"0");
  key(VK_RETURN);
  EXPECT_EQ(values_.size(), 1u);
}

TEST_F(PlanEditorsTest, ClosingTheCalendarAcceptsTheDayAlone) {
  text_ = u"2024-03-15 10:30";
  open(etDateTime);
  QV_date_picker* picker = plan_->DateEditor();
  EXPECT_EQ(picker->Date().Val, EncodeDate(2024, 3, 15).Val);
  picker->SetDroppedDown(true);
  picker->SetDateTime(TDateTime(EncodeDate(2024, 3, 20).Val + 0.75));
  picker->SetDroppedDown(false);
  ASSERT_EQ(values_.size(), 1u);
  EXPECT_EQ(values_[0].type, etDateTime);
  EXPECT_EQ(values_[0].date.Val, EncodeDate(2024, 3, 20).Val);
  EXPECT_EQ(plan_->CurrentEditor(), nullptr);
  // A text that is no date opens on today.
  text_ = u"soon";
  open(etDateTime);
  EXPECT_EQ(picker->Date().Val, Date().Val);
  key(VK_ESCAPE);
  EXPECT_EQ(values_.size(), 1u);
}

// Enter with the calendar down accepts once: the calendar that closes as the picker loses
// the focus to the plan does not report the date again.
TEST_F(PlanEditorsTest, EnterWithTheCalendarDownReportsOnce) {
  text_ = u"2024-03-15";
  open(etDateTime);
  QV_date_picker* picker = plan_->DateEditor();
  picker->SetDroppedDown(true);
  picker->SetDate(EncodeDate(2024, 4, 1));
  key(VK_RETURN);
  ASSERT_EQ(values_.size(), 1u);
  EXPECT_EQ(values_[0].date.Val, EncodeDate(2024, 4, 1).Val);
  EXPECT_FALSE(picker->DroppedDown());
  EXPECT_EQ(plan_->CurrentEditor(), nullptr);
}

TEST_F(PlanEditorsTest, AnOwnerThatRefusesKeepsTheEditorWithTheUsersValue) {
  answer_ = false;
  TWinControl* editor = open(etText);
  key(VK_END);
  vcl_test::type(form_.get(), u"!");
  key(VK_RETURN);
  EXPECT_EQ(values_.size(), 1u);
  EXPECT_EQ(plan_->CurrentEditor(), editor);
  EXPECT_TRUE(editor->Visible());
  EXPECT_EQ(plan_->TextEditor()->Text(), text_ + u"!");
  // A press elsewhere accepts too, and is refused as well.
  click(60, row_y(4));
  EXPECT_EQ(values_.size(), 2u);
  EXPECT_TRUE(editor->Visible());
  answer_ = true;
  vcl_test::focus(editor);
  key(VK_RETURN);
  EXPECT_EQ(values_.size(), 3u);
  EXPECT_EQ(plan_->CurrentEditor(), nullptr);
}

TEST_F(PlanEditorsTest, ATypedKeyOpensTheEditorAndLandsInIt) {
  column(1)->editorType = etText;
  click(60, row_y(2));
  ASSERT_EQ(focused(), plan_.get());
  // The full stop key lies above 127: its character is not lost.
  key(VK_OEM_PERIOD);
  ASSERT_EQ(plan_->CurrentEditor(), plan_->TextEditor());
  EXPECT_EQ(plan_->TextEditor()->Text(), UnicodeString(u"."));
  vcl_test::type(form_.get(), u"5");
  key(VK_RETURN);
  ASSERT_EQ(values_.size(), 1u);
  EXPECT_EQ(values_[0].text, UnicodeString(u".5"));
  // A digit into the number editor, a letter with Shift into the text editor.
  column(1)->editorType = etNumber;
  key('7');
  EXPECT_EQ(plan_->NumberEditor()->Text(), UnicodeString(u"7"));
  key(VK_ESCAPE);
  column(1)->editorType = etText;
  key('W', ssShift);
  EXPECT_EQ(plan_->TextEditor()->Text(), UnicodeString(u"W"));
  key(VK_ESCAPE);
  // Enter opens the editor on the cell's text and types nothing.
  key(VK_RETURN);
  EXPECT_EQ(plan_->TextEditor()->Text(), text_);
  EXPECT_EQ(values_.size(), 1u);
}

TEST_F(PlanEditorsTest, ScrollingTheRowsAccepts) {
  open(etText);
  key(VK_END);
  vcl_test::type(form_.get(), u"!");
  vcl_test::wheel(plan_.get(), 300, row_y(1), -120);
  ASSERT_EQ(values_.size(), 1u);
  EXPECT_EQ(values_[0].text, text_ + u"!");
  EXPECT_EQ(plan_->CurrentEditor(), nullptr);
}

// The edited column goes while its editor is open: the editor closes, and nothing is
// reported for a column that is no more.
TEST_F(PlanEditorsTest, AnEditorWhoseColumnWentClosesWithoutAReport) {
  TWinControl* editor = open(etText);
  vcl_test::type(form_.get(), u"x");
  plan_->Columns()->Delete(1);
  ASSERT_EQ(plan_->CurrentColumn(), nullptr);
  key(VK_RETURN);
  EXPECT_TRUE(values_.empty());
  EXPECT_FALSE(editor->Visible());
  EXPECT_EQ(plan_->CurrentEditor(), nullptr);
}

// The plan goes with its calendar down: nothing reports to the freed plan.
TEST_F(PlanEditorsTest, APlanFreedWithItsCalendarDownReportsNothing) {
  open(etDateTime);
  plan_->DateEditor()->SetDroppedDown(true);
  plan_->DateEditor()->SetDate(EncodeDate(2030, 1, 1));
  plan_.reset();
  EXPECT_TRUE(values_.empty());
}

}  // namespace
