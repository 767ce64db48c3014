// How the plan chart answers the user: the current cell, row and work and how they
// change, the mouse (selecting, opening editors and popups, expanding tree nodes,
// dragging works and links, sizing and moving columns, panning the days, the day hint),
// the keys, the wheel and the auto-scroll timer of drags. Every change to the data is
// only reported through the owner's events.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/window_utils.h"
#include "framework/system_utils.h"
#include "plan/TPlan.h"

namespace QV {

namespace {

// Messages and answers of the window system that only the plan handles.
constexpr UINT kGetDialogCodeMessage = 0x0087;
// These flags are combined in WndProc as the answer to kGetDialogCodeMessage.
constexpr LRESULT kWantArrows = 0x0001;
constexpr LRESULT kWantTab = 0x0002;
constexpr LRESULT kWantChars = 0x0080;
constexpr UINT kHorzScrollMessage = 0x0114;
constexpr UINT kVertScrollMessage = 0x0115;
// The End and Home keys.
constexpr WORD kEndKey = 0x23;
constexpr WORD kHomeKey = 0x24;
// One notch of the mouse wheel.
constexpr int kWheelDelta = 120;
// Pixels around a column border that grab it, and the mouse travel that starts moving a
// column.
constexpr int kBorderGrab = 7;
// A press on a column header starts moving the column once the mouse has travelled more than this
// many pixels horizontally.
constexpr int kColumnMoveStart = 8;
// The band along the edges of the time part where a link drag scrolls, and the timer's
// shortest interval and first one.
constexpr int kAutoScrollBand = 70;
// createTimer uses the mouse's distance into the band as the interval, but never less than
// kShortestTick. A new timer always starts with kFirstTick.
constexpr int kShortestTick = 10;
constexpr int kFirstTick = 100;

// Left and top are inside, right and bottom are outside.
bool holds(const TRect& rect, int x, int y) {
  return rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom;
}

}  // namespace

// ---- Selection ----

bool TPlan::SelectCell(TRow* row, TColumn* column) {
  // The rebuild count is read before the owner's event. If the event rebuilds the rows, row is
  // stale, so the selection is not changed.
  const unsigned rebuilds = rebuilds_;
  if (OnSelectCell && !OnSelectCell(this, row, column)) return false;
  // An owner that rebuilt in its event freed the row it was asked about.
  if (rebuilds != rebuilds_) return false;
  if (current_row_ != nullptr) current_row_->Invalidate();
  set_current_row(row);
  current_column_ = column;
  if (row == nullptr) return true;
  // A row inside the visible rows is only repainted. Otherwise the rows are scrolled. Example:
  // first 10, last 30 and row 35 give 35 + 1 - 20 = 16, which puts row 35 at the bottom.
  if (rows_.first <= row->index && row->index < rows_.last) {
    row->Invalidate();
    return true;
  }
  // Scrolled so that the row shows at the top (from above) or at the bottom.
  rows_.ScrollTo(row->index < rows_.first ? row->index : row->index + 1 - (rows_.last - rows_.first));
  return true;
}

// The veto and rebuild check work as in SelectCell. The old work is repainted only if it and its
// row are visible.
bool TPlan::SelectWork(TWork* work) {
  const unsigned rebuilds = rebuilds_;
  if (OnSelectWork && !OnSelectWork(this, work)) return false;
  if (rebuilds != rebuilds_) return false;
  if (current_work_ != nullptr && current_work_->row != nullptr && current_work_->row->getVisible() &&
      current_work_->getVisible())
    InvalidateGantt();
  current_work_ = work;
  if (work != nullptr) {
    // A work that ends before the view scrolls to end - 1. A work that begins after it scrolls
    // forward by the overshoot plus one day, for example first 0, last 30 and begin 40 give
    // ScrollTo(11).
    if (work->end < days_.first) {
      days_.ScrollTo(work->end - 1);
    } else if (work->begin > days_.last) {
      days_.ScrollTo(days_.first + work->begin - days_.last + 1);
    } else if (work->getVisible()) {
      InvalidateGantt();
    }
  }
  // Links are reselected even for a null work.
  links_.SelectLinks(work);
  return true;
}

void TPlan::move_current_row(int index) {
  // Changing the row drops the current work, so no work stays current on a row that is no longer
  // selected.
  if (current_work_ != nullptr) SelectWork(nullptr);
  SelectCell(rows_[index], current_column_);
}

bool TPlan::SelectPrevRow(int n) {
  // Nothing without a current row.
  if (current_row_ == nullptr || current_row_->index < 1) return false;
  // A step past the top lands on row 0. At row 0 the call returns false.
  move_current_row(std::max(0, current_row_->index - n));
  return true;
}

void TPlan::SelectNextRow(int n) {
  if (current_row_ == nullptr || current_row_->index >= rows_.Count() - 1) return;
  // A step past the end lands on the last row. At the last row nothing happens.
  move_current_row(std::min(current_row_->index + n, rows_.Count() - 1));
}

void TPlan::SelectRow(int index) {
  if (index >= 0 && index < rows_.Count()) SelectCell(rows_[index], current_column_);
}

void TPlan::Popup(TPopupEnum kind, int x, int y, bool invalidateAround) {
  if (read_only_) return;
  // The area around the point, twice a day width across, is repainted before the menu opens.
  if (invalidateAround) InvalidateRect(TPoint(x, y), 2 * days_.width);
  TPopupMenu* menu = Popup(static_cast<int>(kind));
  if (menu == nullptr) return;
  const TPoint screen = ClientToScreen(TPoint(x, y));
  menu->SetPopupComponent(this);
  menu->Popup(screen.x, screen.y);
}

// ---- The mouse ----

bool TPlan::start_column_resize(TColumn* column, int x) {
  // The left border belongs to the visible column before this one.
  TColumn* sized = nullptr;
  int border = 0;
  // The left border is checked first and grabs only if an earlier visible column exists. The
  // border offset keeps the drawn line where it was grabbed, for example border 199 and press at
  // 203 give -4.
  if (std::abs(x - column->left) <= kBorderGrab && column->Prev(true) != nullptr) {
    sized = column->Prev(true);
    border = column->left - 1;
  } else if (std::abs(x - (column->left + column->Width())) <= kBorderGrab) {
    sized = column;
    border = column->left + column->Width() - 1;
  }
  if (sized == nullptr) return false;
  drag_state_ = dsResizeColumn;
  drag_.column = sized;
  drag_.border_x = border;
  drag_.border_offset = border - x;
  Invalidate();
  return true;
}

void TPlan::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  // Every press resets the pinned day, the cell hint and any selected day, takes the focus and
  // closes the editor before it is hit-tested.
  day_pinned_ = false;
  ReleaseHint();
  drag_.press = TPoint(x, y);
  if (selected_day_ != -1) {
    selected_day_ = -1;
    Invalidate();
  }
  if (CanFocus()) SetFocus();
  HideEditor(true);

  const int header = columns_->Height();
  TColumn* column = GetCol(x);
  TRow* row = GetRow(y);
  TLink* link = link_buttons_.GetLinkFromCursor(x, y);
  if (link == nullptr) current_link_ = nullptr;
  // A link button takes priority over everything else, but only when a link popup exists.
  if (link != nullptr && Popup(pkLink) != nullptr) {
    current_link_ = link;
    Popup(pkLink, x, y, false);
    return;
  }

  // A left press on a header either starts a resize on a border or arms a column move, which
  // MouseMove starts after enough travel.
  if (button == TMouseButton::mbLeft && column != nullptr && y < header) {
    if (start_column_resize(column, x)) return;
    drag_.header_pressed = true;
  }

  // Panning is the default for a left press in the time part. A hit on a work's handle cancels it
  // further down.
  bool pan = button == TMouseButton::mbLeft && column == nullptr;
  if (row == nullptr) {
    // In day view, the lower half of the days header opens the day popup for the pressed day. If
    // the day hint is active, the press ends there.
    if (column == nullptr && days_.viewType == vtDays && header / 2 < y && y < header) {
      if (Popup(pkDays) != nullptr) {
        selected_day_ = PixelToDay(x);
        Popup(pkDays, x, y, false);
      }
      if (drag_state_ == dsDayHint) return;
    }
    if (holds(ColumnButtonRect(), x, y)) {
      column_button_pressed_ = true;
      Invalidate();
    }
  } else {
    // Events of the owner may rebuild the rows: the press ends with the rows it knew.
    const unsigned rebuilds = rebuilds_;
    Smp_Node_Ex* node = row->node;
    // The tree sign is hit only with a left press on a tree column, on a node that has children
    // and is not flagged CHILDLESS, where IsTreeClicked accepts the offset within the column.
    const bool sign = button == TMouseButton::mbLeft && column != nullptr && column->DrawTree() &&
                      node->first_child != nullptr && (node->flags & Smp_Node::CHILDLESS) == 0 &&
                      IsTreeClicked(node, root_ != nullptr ? root_->level : 0, x - column->left);
    TWork* work = row->GetWorkFromCursor(x);
    // A press on the cell that is already current opens its editor, unless the press toggles the
    // tree.
    if (row == current_row_ && column == current_column_) {
      if (column != nullptr && !sign) ShowEditor(row, column, 0);
    } else {
      SelectCell(row, column);
    }
    // Both owner events may rebuild the rows, so each is followed by a check before row or node is
    // used again.
    if (rebuilds != rebuilds_) return;
    bool work_selected = false;
    if (work != current_work_) work_selected = SelectWork(work);
    if (rebuilds != rebuilds_) return;

    if (sign) {
      node->set_expanded(!node->get_expanded());
      if (OnTreeSign) OnTreeSign(this, node);
      ForceRedraw();
      return;
    }
    // A right press shows the work popup for a work of kind 0, the grid popup on a column, or the
    // plan popup on an empty part of a row.
    if (button == TMouseButton::mbRight && drag_state_ == dsIdle) {
      if (work != nullptr && work->kind == 0 && Popup(pkWork) != nullptr) {
        Popup(pkWork, x, y, false);
      } else if (column != nullptr) {
        Popup(pkGrid, x, y, false);
      } else if (work == nullptr && Popup(pkPlan) != nullptr) {
        // The plan popup acts on the pinned day of a row that has works.
        selected_day_ = PixelToDay(x);
        if (selected_day_ >= days_.first && row->HasNormalWork()) {
          day_pinned_ = true;
          Popup(pkPlan, x, y, true);
        } else {
          selected_day_ = -1;
        }
      }
    }
    if (button == TMouseButton::mbLeft && column == nullptr) {
      TWork* grabbed = nullptr;
      const int hit = row->GetHandlesFromCursor(x, grabbed, maCurrent);
      if (hit != hrNone) pan = false;
      if (hit != hrNone && !read_only_) {
        // The bar is moved when this press selected the work or hit its body. grab_offset is
        // measured from the unclamped begin and label_offset from the clamped one.
        if (work_selected || hit == hrBody) {
          drag_state_ = dsMoveWork;
          drag_.grab_offset = x - DayToPixel(grabbed->begin, false);
          drag_.label_offset = x - DayToPixel(grabbed->begin);
          drag_.shift = 0;
          row->InvalidateGantt();
        } else {
          // A handle of the work that already was current: a link from it.
          drag_state_ = dsLink;
          drag_.source_handle = hit == hrEnd ? ltStop : ltStart;
          drag_.source_row = drag_.target_row = row->index;
          // The link starts at the grabbed end or begin, and the target starts at the same place
          // until the mouse moves.
          drag_.source_day = drag_.target_day = hit == hrEnd ? grabbed->end : grabbed->begin;
          drag_.snapped = false;
          InvalidateRect(TPoint(x, y), 10);
        }
        return;
      }
    }
  }
  // A pan remembers the first day and the press x. MouseMove scrolls relative to them.
  if (pan) {
    drag_state_ = dsPan;
    drag_.pan_first = days_.first;
    drag_.pan_x = x;
    return;
  }
  // Any other press clears a drag state left from before.
  if (drag_state_ != dsIdle) {
    drag_state_ = dsIdle;
    Invalidate();
  }
}

// Half a day width is added, so the target rounds to the nearest boundary. Example: grid 200,
// margin 20, width 15, step 1, first 10 and x 243 give floor(30 / 15) = 2, which is day 12, while
// PixelToDay(243) gives day 11.
void TPlan::update_link_target(int x, int y) {
  const double units = std::floor(static_cast<double>(days_.step) *
                                  (x + days_.width / 2 - columns_->width() - days_.margin) / days_.width);
  drag_.target_day = static_cast<int>(std::clamp<double>(days_.first + units, INT32_MIN, INT32_MAX));
  drag_.target_row = PixelToRow(y);
}

void TPlan::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  drag_.last_mouse = TPoint(x, y);
  const int header = columns_->Height();
  const int grid = columns_->width();
  TColumn* column = GetCol(x);
  TRow* row = GetRow(y);
  // This repaints the rectangle spanned by the link's two ends. It is called before and after the
  // target changes, so both the old line and the new line are redrawn.
  const auto rubber_band = [this]() {
    const int half_row = rows_.height / 2;
    InvalidateRect(TPoint(DayToPixel(drag_.source_day), RowToPixel(drag_.source_row) + half_row),
                   TPoint(DayToPixel(drag_.target_day), RowToPixel(drag_.target_row) + half_row));
  };
  switch (drag_state_) {
    case dsIdle: {
      // A header press turns into a column move once the mouse has moved past the threshold over a
      // column. The moved column is the one under the press point.
      if (drag_.header_pressed && column != nullptr && std::abs(drag_.press.x - x) > kColumnMoveStart) {
        drag_.header_pressed = false;
        if (TColumn* moved = GetCol(drag_.press.x)) {
          drag_state_ = dsMoveColumn;
          drag_.moved = moved;
          drag_.target = nullptr;
          drag_.insert_x = moved->left;
          Invalidate();
          return;
        }
      }
      if (link_buttons_.GetLinkFromCursor(x, y) != nullptr) {
        SetCursor(TCursor::crHandPoint);
        return;
      }
      if (row != nullptr && column == nullptr) {
        TWork* work = nullptr;
        const int hit = row->GetHandlesFromCursor(x, work, maCurrent);
        // Over a work, the body shows the sizing cursor and the handles show the hand. The body
        // starts a move and a handle starts a link.
        SetCursor(hit == hrBody ? TCursor::crSizeWE : hit == hrNone ? TCursor::crDefault : TCursor::crHandPoint);
        return;
      }
      if (column != nullptr && y < header) {
        // The hit test matches start_column_resize, so the split cursor appears exactly where a
        // press would start a resize.
        const bool on_left = std::abs(x - column->left) <= kBorderGrab && column->Prev(true) != nullptr;
        const bool on_right = std::abs(x - (column->left + column->Width())) <= kBorderGrab;
        SetCursor(on_left || on_right ? TCursor::crHSplit : TCursor::crDefault);
        return;
      }
      // Entering dsDayHint calls MouseMove again, so its case sets the hint day and text at once.
      if (column == nullptr && header / 2 < y && y < header) {
        drag_state_ = dsDayHint;
        SetCursor(TCursor::crHandPoint);
        MouseMove(shift, x, y);
        return;
      }
      SetCursor(TCursor::crDefault);
      if (row != nullptr && column != nullptr) {
        ActivateHint(column, row);
      } else {
        ReleaseHint();
      }
      return;
    }
    case dsLink: {
      if (current_work_ == nullptr) return;
      rubber_band();
      update_link_target(x, y);
      drag_.snapped = false;
      TWork* work = nullptr;
      // Only the begin and end handles under the cursor snap the target, and only in the time
      // part.
      const int hit = row != nullptr && column == nullptr ? row->GetHandlesFromCursor(x, work, maLinkDrag) : hrNone;
      if (hit == hrBegin || hit == hrEnd) {
        drag_.snapped = true;
        drag_.target_day = hit == hrBegin ? work->begin : work->end;
      }
      // Near the edges the view scrolls, the faster the nearer.
      const int width = ClientWidth();
      const int height = ClientHeight();
      // The interval is the distance left to the edge, so it shortens as the mouse nears the edge.
      // For example, width 800 and x 780 give 20, while x 750 gives 50.
      if (x > width - kAutoScrollBand) {
        createTimer(width - x, true, TScrollAxis::days);
      } else if (x < grid) {
        createTimer(x + kAutoScrollBand - grid, false, TScrollAxis::days);
      } else if (y > height - kAutoScrollBand) {
        createTimer(height - y, true, TScrollAxis::rows);
      } else if (y < header) {
        createTimer(y - header + kAutoScrollBand, false, TScrollAxis::rows);
      } else {
        // Inside the bands the scrolling stops, and the band is repainted for the new target.
        deleteTimer();
        rubber_band();
      }
      return;
    }
    case dsMoveWork: {
      if (current_work_ == nullptr) return;
      // To the nearest unit boundary, from where the bar was grabbed.
      const double units = std::floor(
          static_cast<double>(x + days_.width / (2 * days_.step) - drag_.grab_offset - grid - days_.margin) *
          days_.step / days_.width);
      drag_.shift = static_cast<int>(
          std::clamp<double>(days_.first + units - current_work_->begin, INT32_MIN, INT32_MAX));
      if (current_work_->row != nullptr) current_work_->row->InvalidateGantt();
      return;
    }
    case dsResizeColumn:
      // Thin strips around the old border and the new border are repainted, so the line follows
      // the mouse.
      InvalidateRect(drag_.border_x - 1, 0, drag_.border_x + 1, ClientHeight());
      drag_.border_x = x + drag_.border_offset;
      InvalidateRect(drag_.border_x - 1, 0, drag_.border_x + 1, ClientHeight());
      return;
    case dsMoveColumn: {
      if (column == nullptr || drag_.moved == nullptr) return;
      drag_.target = column;
      // The insert mark goes to the right edge of the target when the column moves right, and to
      // its left edge when it moves left.
      const int insert_x = drag_.moved->Index() < column->Index() ? column->left + column->Width() : column->left;
      if (insert_x == drag_.insert_x) return;
      InvalidateRect(drag_.insert_x - 2, 0, drag_.insert_x + 2, ClientHeight());
      drag_.insert_x = insert_x;
      InvalidateRect(insert_x - 2, 0, insert_x + 2, ClientHeight());
      return;
    }
    case dsDayHint:
      // The hint follows the mouse only over the days in the lower header half. Elsewhere it ends.
      // The whole header band is repainted with 5 px to spare so the callout's outline is covered.
      if (x > grid + days_.margin && header / 2 < y && y < header) {
        hint_day_ = PixelToDay(x);
        hint_text_ = without_date_ ? DayNumber(hint_day_) : WeekName(hint_day_);
        hint_color_ = clWhite;
      } else {
        drag_state_ = dsIdle;
      }
      InvalidateRect(grid - 5, -5, ClientWidth() + 5, header + 5);
      return;
    case dsPan: {
      const auto units = [this, grid](int px) {
        return std::floor(static_cast<double>(days_.step) * (px - grid - days_.margin) / days_.width);
      };
      // Example: moving the mouse two units to the left makes moved 2, so first becomes pan_first
      // + 4.
      const double moved = units(drag_.pan_x) - units(x);
      if (moved == 0) return;
      // The days move twice as far as the mouse, against it.
      days_.ScrollTo(static_cast<int>(std::clamp<double>(drag_.pan_first + 2 * moved, INT32_MIN, INT32_MAX)));
      return;
    }
  }
}

void TPlan::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  // The timer goes first, so no scroll happens after the button is released.
  deleteTimer();
  switch (drag_state_) {
    case dsLink:
      if (TRow* row = GetRow(y); row != nullptr && current_work_ != nullptr && OnSetLink) {
        TWork* target = nullptr;
        // The target is hit-tested at the target day's pixel on the row under the cursor. A link
        // to the dragged work itself is not reported.
        const int hit = row->GetHandlesFromCursor(DayToPixel(drag_.target_day), target, maAny);
        if ((hit == hrBegin || hit == hrEnd) && target != current_work_)
          OnSetLink(this, current_work_, drag_.source_handle, target, hit == hrEnd ? ltStop : ltStart);
      }
      break;
    case dsMoveWork:
      // A move that ended where it started is not reported.
      if (OnMoveWork && drag_.shift != 0 && current_work_ != nullptr) OnMoveWork(this, current_work_, drag_.shift);
      break;
    case dsResizeColumn:
      // The width follows the border but is never less than minWidth. The days are updated because
      // the grid's width moves the time part.
      drag_.column->setWidth(std::max(drag_.border_x - drag_.column->left + 1, columns_->minWidth));
      days_.Update();
      break;
    case dsMoveColumn:
      if (drag_.target != nullptr) drag_.moved->SetIndex(drag_.target->Index());
      break;
    case dsDayHint:
      // The hint stays while the mouse stays.
      return;
    case dsPan:
    case dsIdle: break;
  }
  if (drag_state_ != dsIdle) {
    drag_state_ = dsIdle;
    Invalidate();
  }
  // The column dialog opens only when the button is released inside the column button that was
  // pressed.
  if (column_button_pressed_) {
    column_button_pressed_ = false;
    Invalidate();
    if (holds(ColumnButtonRect(), x, y)) columns_->ShowDialog();
  }
  drag_.header_pressed = false;
}

// ---- The auto-scroll timer ----

void TPlan::createTimer(int interval, bool forward, TScrollAxis axis) {
  timer_forward_ = forward;
  timer_axis_ = axis;
  // An existing timer only gets the new interval. A new one starts at kFirstTick and takes the
  // given interval on the next call.
  if (timer_ != nullptr) {
    timer_->SetInterval(static_cast<unsigned>(std::max(interval, kShortestTick)));
    return;
  }
  timer_ = std::make_unique<TTimer>(nullptr);
  timer_->OnTimer = [this](TObject*) { on_timer(); };
  timer_->SetInterval(kFirstTick);
  timer_->SetEnabled(true);
}

void TPlan::deleteTimer() { timer_.reset(); }

void TPlan::on_timer() {
  // The view scrolls under a mouse that does not move, so the target is recomputed from the last
  // position before each line is scrolled.
  update_link_target(drag_.last_mouse.x, drag_.last_mouse.y);
  TRange& range = timer_axis_ == TScrollAxis::days ? static_cast<TRange&>(days_) : rows_;
  range.Scroll(0, timer_forward_ ? scLineDown : scLineUp);
}

// ---- Keys ----

void TPlan::KeyDown(WORD& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (current_row_ == nullptr) return;
  const int count = rows_.Count();
  // A page is the visible rows less one. For example, first 10 and last 30 give 19.
  const int page = rows_.last - rows_.first - 1;
  const int index = current_row_->index;
  switch (key) {
    case VK_PRIOR:
      if (index > 0) move_current_row(std::max(0, index - page));
      break;
    case VK_NEXT:
      if (index < count - 1) move_current_row(std::min(count - 1, index + page));
      break;
    case kEndKey:
      if (index < count - 1) move_current_row(count - 1);
      break;
    case kHomeKey:
      if (index > 0) move_current_row(0);
      break;
    case VK_UP:
      if (index > 0) move_current_row(index - 1);
      break;
    case VK_DOWN: SelectNextRow(1); break;
    case VK_LEFT: {
      if (current_work_ != nullptr) SelectWork(nullptr);
      // From the time part, Left goes to the last column. At the first column, Prev gives null and
      // First keeps the same column.
      TColumn* column = current_column_ != nullptr ? current_column_->Prev(false) : columns_->Last(false);
      if (column == nullptr) column = columns_->First(false);
      if (current_row_ != nullptr) SelectCell(current_row_, column);
      break;
    }
    case VK_RIGHT: {
      TColumn* next = current_column_ != nullptr ? current_column_->Next() : nullptr;
      if (next != nullptr) {
        SelectCell(current_row_, next);
      } else if (SelectCell(current_row_, nullptr) && current_row_ != nullptr && !current_row_->works.empty()) {
        // Out of the columns into the time part, onto the row's first work.
        SelectWork(&current_row_->works.front());
      }
      break;
    }
    default: break;
  }
  // Only a cell with an editor reacts to typing. The editor opens for Return or a character code
  // from 32 to 255.
  if (current_row_ == nullptr || current_column_ == nullptr || current_column_->editorType == etNone) return;
  const WORD character = GetCharFromVirtualKey(key);
  if (key != VK_RETURN && (character < 32 || character > 255)) return;
  ShowEditor(current_row_, current_column_, static_cast<wchar_t>(key));
  // The key again, to the editor, so that its character lands there.
  if (key != VK_RETURN && editor_ != nullptr && editor_->Visible()) PostKeyEx(editor_, key, shift);
}

void TPlan::KeyPress(char16_t& key) {
  TCustomControl::KeyPress(key);
  // Escape only returns to idle and repaints. Nothing is reported to the owner.
  if (key == VK_ESCAPE && drag_state_ != dsIdle) {
    drag_state_ = dsIdle;
    Invalidate();
  }
}

// ---- Window messages ----

void TPlan::mouse_wheel(int delta) {
  if (drag_state_ == dsDayHint) drag_state_ = dsIdle;
  // A delta smaller than one notch gives 0 notches. With Ctrl held, each notch moves the days by
  // one step, and turning the wheel up shows earlier days.
  const int notches = delta / kWheelDelta;
  if (is_ctrl_pressed()) {
    days_.ScrollTo(days_.first - notches * days_.step);
    return;
  }
  HideEditor(true);
  // The wheel either scrolls the rows or moves the current row, depending on useWinScrolling. A
  // negative delta of at least one notch moves down.
  if (useWinScrolling) {
    rows_.ScrollTo(rows_.first - notches);
  } else if (delta <= -kWheelDelta) {
    SelectNextRow(-notches);
  } else {
    SelectPrevRow(notches);
  }
}

LRESULT TPlan::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kHorzScrollMessage:
    case kVertScrollMessage: {
      if (message == kVertScrollMessage) HideEditor(true);
      TRange& range = message == kHorzScrollMessage ? static_cast<TRange&>(days_) : rows_;
      // The code in the low word, the thumb's 16-bit position in the high word.
      range.Scroll(static_cast<std::int16_t>((wparam >> 16) & 0xFFFF), static_cast<int>(wparam & 0xFFFF));
      return 0;
    }
    case WM_MOUSEWHEEL:
      // The wheel's delta is the signed high word of wparam.
      mouse_wheel(static_cast<std::int16_t>((wparam >> 16) & 0xFFFF));
      return 0;
    // Focus loss and the mouse leaving both drop the cell hint and then go on to the base class.
    case WM_KILLFOCUS:
      ReleaseHint();
      break;
    case CM_MOUSELEAVE:
      ReleaseHint();
      break;
    case kGetDialogCodeMessage: return kWantArrows | kWantTab | kWantChars;
    default: break;
  }
  return TCustomControl::WndProc(message, wparam, lparam);
}

}  // namespace QV
