// The plan chart's geometry: days and rows to pixels and back, the column, row and cell
// under a point, the zoom that fits the day range, resizing and scroll messages.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "plan/TPlan.h"

namespace QV {

namespace {

// Saturates a 64-bit value to the int range, so a position far outside the view becomes INT32_MIN
// or INT32_MAX rather than wrapping around.
int clamp_to_int(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

// The frame takes kFrameWidth on each side, and a control narrower than both frames gives 0 rather
// than a negative width.
int TPlan::ClientWidth() const { return std::max(Width() - 2 * kFrameWidth, 0); }

int TPlan::ClientHeight() const { return std::max(Height() - 2 * kFrameWidth, 0); }

// The origin moves inward by one frame on both axes, which matches the sizes from ClientWidth and
// ClientHeight.
TPoint TPlan::ClientOrigin() const {
  const TPoint p = TCustomControl::ClientOrigin();
  return TPoint(p.x + kFrameWidth, p.y + kFrameWidth);
}

// Both frames are added back, so that ClientWidth() and ClientHeight() afterwards return the width
// and height passed in.
void TPlan::SetClientSize(int width, int height) {
  SetBounds(Left(), Top(), width + 2 * kFrameWidth, height + 2 * kFrameWidth);
}

// Example: grid 200, margin 20, first 10, width 15, step 1 and day 12 give 200 + 20 + 2 * 15 =
// 250. The division truncates toward zero. With clamp set, the result stays within one margin
// outside the time part, so lines drawn for distant days end just past the edge.
int TPlan::DayToPixel(std::int64_t day, bool clamp) const {
  const int grid = columns_->width();
  // In 64 bits: days far outside the view give positions beyond 32 bits.
  const std::int64_t x = grid + days_.margin + (day - days_.first) * days_.width / days_.step;
  if (!clamp) return clamp_to_int(x);
  return clamp_to_int(std::clamp<std::int64_t>(x, grid - days_.margin, ClientWidth() + days_.margin));
}

// This is the inverse of DayToPixel. It uses floor, so pixels left of the first unit map to days
// before first instead of rounding toward it. With the numbers above, px 249 gives floor(29 / 15)
// = 1, which is day 11.
int TPlan::PixelToDay(int px) const {
  const double units = static_cast<double>(days_.step) * (px - columns_->width() - days_.margin) / days_.width;
  return clamp_to_int(days_.first + static_cast<std::int64_t>(std::floor(units)));
}

// Example: first 5, height 20, header 40 and row 8 give 100, while row 2 gives -20 and is clamped
// to 30, which is 10 pixels above the rows.
int TPlan::RowToPixel(int row) const {
  const int header = columns_->Height();
  const std::int64_t top = (static_cast<std::int64_t>(row) - rows_.first) * rows_.height + header;
  return clamp_to_int(std::clamp<std::int64_t>(top, header - 10, ClientHeight() + 10));
}

// Floor makes a point above the header map to a row before first, for example py 39 with header 40
// gives first - 1.
int TPlan::PixelToRow(int py) const {
  return rows_.first + static_cast<int>(std::floor(static_cast<double>(py - columns_->Height()) / rows_.height));
}

// A point above the row area gives an index below first, and therefore null.
TRow* TPlan::GetRow(int py) const {
  const int index = PixelToRow(py);
  return index >= rows_.first ? rows_[index] : nullptr;
}

// Both ends of a column's span count, so a border pixel shared by two columns belongs to the one
// that comes earlier in the list.
TColumn* TPlan::GetCol(int px) const {
  if (px > columns_->width()) return nullptr;
  for (int i = 0; i < columns_->Count(); ++i) {
    TColumn* column = columns_->getItem(i);
    if (column->Visible() && column->left <= px && px <= column->left + column->Width()) return column;
  }
  return nullptr;
}

// The top is computed as in RowToPixel, but without clamping. Rows outside first to last and a
// missing column give false and leave rect unchanged.
bool TPlan::CellRect(int column, int row, TRect& rect) const {
  if (row < rows_.first || row > rows_.last) return false;
  const TColumn* c = columns_->getItem(column);
  if (c == nullptr) return false;
  const int top = (row - rows_.first) * rows_.height + columns_->Height();
  rect = TRect(c->left, top, c->left + c->Width(), top + rows_.height);
  return true;
}

// A negative first starts at 0. The callback runs before the check, so the first row whose top
// lies below the client area is passed too, and then the loop stops.
void TPlan::IterateVisibleRows(const std::function<void(TRow*)>& callback) {
  for (int i = std::max(rows_.first, 0); i < rows_.Count(); ++i) {
    TRow* row = rows_[i];
    callback(row);
    if (row->getTop() > ClientHeight()) break;
  }
}

// The finest view type that gives a unit more than 4 px is chosen. Example with 700 px available:
// a range of 100 gives 7, so days are used (capped at 50). A range of 200 gives 3, then 24 for
// weeks. A range of 1000 gives 4, so months are used at 19 px. A range of 0 returns early and
// avoids the division.
void TPlan::Zoom() {
  const int range = days_.end - days_.begin;
  if (range == 0) return;
  const int avail = ClientWidth() - columns_->width();
  TViewType type = vtDays;
  int width = avail / range;
  if (width > 4) {
    width = std::min(width, 50);
  } else if (width = avail * 7 / range; width > 4) {
    type = vtWeeks;
  } else {
    type = vtMonths;
    width = std::max(avail * 28 / range, 3);
  }
  // The margin follows the width without the limits that setWidth gives it.
  days_.width = days_.margin = width;
  days_.viewType = type;
  // The step follows the new view type before Update recomputes the visible days.
  days_.step = DaysPerUnit(type);
  days_.Update();
}

void TPlan::Resize() {
  // The buffer only grows, so shrinking the control keeps the larger bitmap. The ranges are
  // updated before the base class handles the resize.
  buffer_.SetSize(std::max(buffer_.Width(), ClientWidth()), std::max(buffer_.Height(), ClientHeight()));
  rows_.Update();
  days_.Update();
  TCustomControl::Resize();
}

}  // namespace QV
