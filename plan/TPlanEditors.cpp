// Editing the plan chart's cells in place, and the hint that shows a cell's full text
// when it does not fit. The cell's content always comes from OnCellSetData; an accepted
// change is only reported through OnEditorExit.
#include "plan/TPlan.h"

#include <cmath>

#include "components/edits/QV_date_picker.h"
#include "components/edits/QV_line_edit.h"
#include "components/edits/QV_number_edit.h"
#include "platform/vcl/DateTime.h"

namespace QV {

namespace {

// Room the hint leaves around the text, and what it takes off at the bottom.
constexpr int kHintPadding = 8;
constexpr int kHintBottomInset = 4;

}  // namespace

void TPlan::ShowEditor(TRow* row, TColumn* column, wchar_t key) {
  // Any open editor is closed first, dropping its value, so only one editor is ever open and the
  // cell value stored below can be replaced.
  HideEditor(false);
  if (row == nullptr || column == nullptr || column->editorType == etNone || read_only_) return;
  TCell cell(row, column);
  if (OnCellSetData) OnCellSetData(this, cell);
  if (cell.drawOptions & cellOption(cdDisabled)) return;
  // The cell's value at opening; HideEditor compares the editor's value with it and reports
  // nothing when they are equal.
  editor_value_ = TEditorValue(column->editorType);
  const UnicodeString& text = cell.value.text;
  switch (column->editorType) {
    case etText:
      editor_value_.text = text;
      editor_control(etText)->SetText(text);
      break;
    case etNumber:
      // Text that is not a whole number opens the editor with the number 0.
      editor_value_.number = text.ToIntDef(0);
      editor_control(etNumber)->SetText(text);
      break;
    case etDateTime: {
      // The day alone: the picker shows no time, so an untouched date stays the same.
      TDateTime date = Date();
      // Text with a time part is cut to its day by floor; text that does not parse leaves today's
      // date.
      if (TDateTime read; TryStrToDateTime(text, read)) date = TDateTime(std::floor(read.Val));
      editor_value_.date = date;
      // Called only so that the date picker exists before its date is set.
      editor_control(etDateTime);
      date_editor_->SetDate(date);
      break;
    }
    case etBool:
      // A check box toggles without an editor control.
      editor_value_.checked = !cell.value.checked;
      if (OnEditorExit && (key == 0 || key == VK_RETURN || key == VK_SPACE))
        OnEditorExit(this, current_row_, current_column_, editor_value_);
      return;
    case etMultiLine:
    case etNone: return;
  }
  // Over the current cell, inside its grid lines.
  TWinControl* editor = editor_control(column->editorType);
  // The key handlers are set again on each opening, so Tab, Enter and Escape always reach
  // HideEditor.
  editor->OnKeyDown = [this](TObject* sender, WORD& k, TShiftState shift) { editorKeyDown(sender, k, shift); };
  editor->OnKeyPress = [this](TObject* sender, char16_t& k) { editorKeyPress(sender, k); };
  editor->SetParent(this);
  editor->SetTabStop(false);
  // Without a current cell, the editor keeps the bounds it had last time.
  if (current_column_ != nullptr && current_row_ != nullptr)
    editor->SetBounds(current_column_->left, row_top(current_row_->index), current_column_->Width() - 1,
                      rows_.height - 1);
  editor_ = editor;
  editor->Show();
  if (editor->CanFocus()) editor->SetFocus();
}

TWinControl* TPlan::editor_control(TEditorType type) {
  switch (type) {
    case etText:
      if (text_editor_ == nullptr) text_editor_ = new QV_line_edit(this);
      return text_editor_;
    case etNumber:
      if (number_editor_ == nullptr) {
        number_editor_ = new QV_number_edit(this);
        number_editor_->set_char_range(u"0123456789");  // whole numbers: digits only
        number_editor_->SetAlignment(TAlignment::taRightJustify);
      }
      return number_editor_;
    case etDateTime:
      if (date_editor_ == nullptr) {
        date_editor_ = new QV_date_picker(this);
        date_editor_->OnCloseUp = [this](TObject* sender) { dateCloseUp(sender); };
      }
      return date_editor_;
    case etNone:
    case etMultiLine:
    case etBool: break;
  }
  return nullptr;
}

// Each branch reads only when the open editor is the control of that type. Otherwise the value
// stays the type's default.
TEditorValue TPlan::editor_control_value(TEditorType type) const {
  TEditorValue value(type);
  switch (type) {
    case etDateTime:
      if (editor_ == date_editor_) value.date = TDateTime(std::floor(date_editor_->Date().Val));
      break;
    case etNumber:
      // Empty or non-numeric text falls back to the number the editor opened with.
      if (editor_ == number_editor_) value.number = number_editor_->Text().ToIntDef(editor_value_.number);
      break;
    case etText:
      if (editor_ == text_editor_) value.text = text_editor_->Text();
      break;
    case etNone:
    case etMultiLine:
    case etBool: break;
  }
  return value;
}

void TPlan::HideEditor(bool accept) {
  // Nothing is done when no editor is shown or when a close is already under way.
  if (editor_ == nullptr || !editor_->Visible() || hiding_editor_) return;
  // The owner's event and the focus change below may close the editor again (the date
  // editor's calendar closes as it loses the focus): those closes do nothing.
  hiding_editor_ = true;
  const TEditorType type = current_column_ != nullptr ? current_column_->editorType : etNone;
  if (accept && OnEditorExit && current_column_ != nullptr) {
    const TEditorValue value = editor_control_value(type);
    // Example: a text editor opened on "abc" and left at "abc" counts as unchanged, so it closes
    // without calling OnEditorExit.
    const bool unchanged = type == editor_value_.type && type != etNone && !(value != editor_value_);
    // A refusal clears the guard so that a later close can run, and leaves editor_ set and
    // visible.
    if (!unchanged && !OnEditorExit(this, current_row_, current_column_, value)) {
      hiding_editor_ = false;
      return;
    }
  }
  // editor_ is cleared before the focus moves, so CurrentEditor is already null while the focus
  // changes.
  TWinControl* editor = editor_;
  editor_ = nullptr;
  if (CanFocus()) SetFocus();
  editor->Hide();
  hiding_editor_ = false;
}

void TPlan::editorKeyDown(TObject*, WORD& key, TShiftState) {
  if (key == VK_TAB || key == VK_RETURN) {
    // The key is zeroed so that the edit control does not handle it as well.
    key = 0;
    HideEditor(true);
  } else if (key == VK_ESCAPE) {
    key = 0;
    HideEditor(false);
  }
}

void TPlan::editorKeyPress(TObject*, char16_t& key) {
  if (key == VK_RETURN) key = 0;
}

void TPlan::dateCloseUp(TObject*) { HideEditor(true); }

void TPlan::ActivateHint(TColumn* column, TRow* row) {
  // The hint already shows this cell's text, so nothing is measured again.
  if (hint_shown_ && hint_column_ == column && hint_row_ == row) return;
  TCell cell(row, column);
  if (OnCellSetData) OnCellSetData(this, cell);
  // A cell that draws no text gets no hint.
  if ((cell.drawOptions & cellOption(cdText)) == 0) {
    ReleaseHint();
    return;
  }
  TRect rect = cell.rect;
  if (column != nullptr && column->DrawTree() && row != nullptr)
    rect.left += GetNodeOffset(row->node, root_ != nullptr ? root_->level : 0, true);
  TCanvas* canvas = buffer_.Canvas();
  // The text is measured on the buffer's canvas in the cell's font style. The old style is put
  // back afterwards, and select_font selects the font again for the text drawer.
  canvas->Font()->Assign(Font());
  const TFontStyles style = canvas->Font()->Style();
  canvas->Font()->SetStyle(cell.fontStyle);
  const int width = canvas->TextWidth(cell.value.text);
  // Example: a rectangle 60 wide and text 58 wide gives 60 < 66, so a hint shows from left-1 to
  // left+66.
  if (rect.Width() < width + kHintPadding) {
    const TPoint top_left = ClientToScreen(TPoint(rect.left - 1, rect.top - 1));
    const TPoint bottom_right =
        ClientToScreen(TPoint(rect.left + width + kHintPadding, rect.bottom - kHintBottomInset));
    hint_->Font()->Assign(canvas->Font());
    hint_->ActivateHint(TRect(top_left.x, top_left.y, bottom_right.x, bottom_right.y), cell.value.text);
    hint_row_ = row;
    hint_column_ = column;
    hint_shown_ = true;
  } else {
    ReleaseHint();
  }
  canvas->Font()->SetStyle(style);
  select_font();
}

void TPlan::ReleaseHint() {
  hint_row_ = nullptr;
  hint_column_ = nullptr;
  hint_shown_ = false;
  // The hint window may not exist yet; only then is its handle left alone.
  if (hint_ != nullptr) hint_->ReleaseHandle();
}

}  // namespace QV
