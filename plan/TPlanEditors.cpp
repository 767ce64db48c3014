// Editing the plan chart's cells in place, and the hint that shows a cell's full text
// when it does not fit. The cell's content always comes from OnCellSetData; an accepted
// change is only reported through OnEditorExit.
#include "plan/TPlan.h"

namespace QV {

namespace {

// Room the hint leaves around the text, and what it takes off at the bottom.
constexpr int kHintPadding = 8;
constexpr int kHintBottomInset = 4;

}  // namespace

void TPlan::ShowEditor(TRow* row, TColumn* column, wchar_t key) {
  HideEditor(false);
  if (row == nullptr || column == nullptr || column->editorType == etNone || read_only_) return;
  TCell cell(row, column);
  if (OnCellSetData) OnCellSetData(this, cell);
  if (cell.drawOptions & cellOption(cdDisabled)) return;
  editor_value_ = TEditorValue(column->editorType);
  switch (column->editorType) {
    case etBool:
      // A check box toggles without an editor control.
      editor_value_.checked = !cell.value.checked;
      if (OnEditorExit && (key == 0 || key == VK_RETURN || key == VK_SPACE))
        OnEditorExit(this, current_row_, current_column_, editor_value_);
      return;
    case etText:
    case etNumber:
    case etDateTime:
      // The text, number and date editors open here once the house edits exist.
      return;
    case etMultiLine:
    case etNone: return;
  }
}

void TPlan::HideEditor(bool) {
  // Only an editor control closes, and the editors that are controls (text, number and
  // date) come with the house edits; a check box opens none.
  if (editor_ == nullptr || !editor_->Visible()) return;
}

void TPlan::ActivateHint(TColumn* column, TRow* row) {
  if (hint_shown_ && hint_column_ == column && hint_row_ == row) return;
  TCell cell(row, column);
  if (OnCellSetData) OnCellSetData(this, cell);
  if ((cell.drawOptions & cellOption(cdText)) == 0) {
    ReleaseHint();
    return;
  }
  TRect rect = cell.rect;
  if (column != nullptr && column->DrawTree() && row != nullptr)
    rect.left += GetNodeOffset(row->node, root_ != nullptr ? root_->level : 0, true);
  TCanvas* canvas = buffer_.Canvas();
  canvas->Font()->Assign(Font());
  const TFontStyles style = canvas->Font()->Style();
  canvas->Font()->SetStyle(cell.fontStyle);
  const int width = canvas->TextWidth(cell.value.text);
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
  if (hint_ != nullptr) hint_->ReleaseHandle();
}

}  // namespace QV
