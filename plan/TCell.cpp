// Cell descriptions and editor values of the plan chart.
#include "plan/TCell.h"

namespace QV {

// Two etNone values always compare unequal, even a value compared with itself. For text and
// multi-line editors only text is compared, and the other members are ignored.
bool TEditorValue::operator!=(const TEditorValue& other) const {
  if (type != other.type) return true;
  switch (type) {
    case etText:
    case etMultiLine: return text != other.text;
    case etNumber: return number != other.number;
    case etDateTime: return date.Val != other.date.Val;
    case etBool: return checked != other.checked;
    case etNone: break;
  }
  // Values without an editor never count as equal.
  return true;
}

// Top and bottom come from the row's position and the height shared by its row collection. Without
// a row, only the left and right edges are set.
TCell::TCell(TRow* row_, TColumn* column_) : column(column_), row(row_) {
  if (row != nullptr) {
    rect.top = row->getTop();
    rect.bottom = rect.top + row->rows->height;
  }
  set_columns_edges();
}

void TCell::Init(TColumn* column_, TColor background_) {
  column = column_;
  value.text = UnicodeString();
  textColor = 0;
  background = background_;
  textFormat = 0;
  fontStyle = 0;
  drawOptions = kDefaultCellOptions;
  set_columns_edges();
}

void TCell::set_columns_edges() {
  rect.left = column != nullptr ? column->left : 0;
  rect.right = column != nullptr ? column->left + column->Width() : 0;
}

}  // namespace QV
