// One cell of the plan chart's grid part as the owner describes it: its typed value and
// text, colours, text format, font style and drawing options, filled by the owner
// before the cell is drawn, edited or hinted.
#pragma once

#include <cstdint>

#include "plan/TColumns.h"
#include "plan/TRows.h"
#include "platform/vcl/DateTime.h"

namespace QV {

// A cell's value of the column's editor type.
struct TEditorValue {
  explicit TEditorValue(TEditorType type_ = etNone) : type(type_) {}

  // Whether the values differ: always for different types and for etNone; otherwise the
  // member of the type (the text for text and multi-line editors).
  bool operator!=(const TEditorValue& other) const;

  TEditorType type;
  UnicodeString text;
  int number = 0;
  TDateTime date;
  bool checked = false;
};

// Bits of a cell's drawing options.
enum TCellDrawOption : unsigned {
  cdText = 0,
  cdBackground = 1,
  cdOwnerBackground = 2,
  cdBorders = 3,
  cdHeader = 5,
  cdFocused = 6,
  cdSelected = 7,
  cdDisabled = 8,
};
using TCellDrawOptions = std::uint16_t;
constexpr TCellDrawOptions cellOption(TCellDrawOption option) { return static_cast<TCellDrawOptions>(1u << option); }
constexpr TCellDrawOptions kDefaultCellOptions = cellOption(cdText) | cellOption(cdBackground) | cellOption(cdBorders);

struct TCell {
  // The cell of the row in the column: the defaults and its rectangle.
  TCell(TRow* row_, TColumn* column_);
  // Prepares the cell for another column of the same row: the column, empty text, the
  // default colours (with this background), format, font style and options, and the
  // rectangle's left and right. The value's type, number, date and check stay.
  void Init(TColumn* column_, TColor background_);

  TEditorValue value;
  TColumn* column;
  TRow* row;
  // Left and right from the column (0 without one), top and bottom from the row.
  TRect rect;
  TColor textColor = 0;
  TColor background = 0xFFFFFF;
  unsigned textFormat = 0;
  TFontStyles fontStyle = 0;
  TCellDrawOptions drawOptions = kDefaultCellOptions;

 private:
  void set_columns_edges();
};

}  // namespace QV
