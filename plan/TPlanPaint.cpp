// The plan chart's painting: the picture of the grid part and the time part (column
// headers, cells, works with their handles, links) built in the off-screen bitmap, the
// frame around the client area, and the overlays of drags drawn over the copied picture.
#include <algorithm>
#include <cstdint>

#include "base/DrawHTML.h"
#include "plan/TClipRect.h"
#include "plan/TPlan.h"

namespace QV {

namespace {

// Colours of a highlighted work: its bar or diamond, and the diamond's outline; a
// milestone's own grey; a link in error.
constexpr TColor kHighlightColor = 0x525EFF;
constexpr TColor kHighlightLineColor = 0x1E2DFF;
constexpr TColor kMilestoneColor = 0x808080;
constexpr TColor kErrorLinkColor = clRed;
// The column button at the left of the first header.
constexpr int kColumnButtonWidth = 16;
// Arrow heads of links and of the link drag.
constexpr int kArrowHeadSize = 20;

// A work's own colour: the selection colour for the current work, the warning colour
// for a highlighted one.
TColor base_colour(const TWork* work, const TWork* current, const QV_Colors& colours) {
  if (work == current) return colours.SelGradientMid();
  return work->highlighted ? kHighlightColor : work->color;
}

void shrink(TRect& rect, int by) {
  rect.left += by;
  rect.top += by;
  rect.right -= by;
  rect.bottom -= by;
}

// Selects the canvas's pen and brush into its context for the base library's drawers,
// which draw with what the context holds.
void select_pen_and_brush(TCanvas* canvas) {
  SelectObject(canvas->Handle(), canvas->Pen()->Handle());
  SelectObject(canvas->Handle(), canvas->Brush()->Handle());
}

void line(TCanvas* canvas, int x1, int y1, int x2, int y2) {
  canvas->MoveTo(x1, y1);
  canvas->LineTo(x2, y2);
}

}  // namespace

// ---- The window ----

void TPlan::colors_changed() { colors_.AdjustGradientColors(header_hi_, header_lo_); }

void TPlan::paint_frame(HDC dc) {
  const int w = Width();
  const int h = Height();
  FastFillRect(dc, 0, 0, w, 1, colors_.BorderLo());
  FastFillRect(dc, 0, 0, 1, h, colors_.BorderLo());
  FastFillRect(dc, 0, h - 1, w, h, colors_.BorderHi());
  FastFillRect(dc, w - 1, 0, w, h, colors_.BorderHi());
}

void TPlan::PaintMessage(HDC dc) {
  if (dc == nullptr) return;
  paint_frame(dc);
  SaveDC(dc);
  POINT origin;
  GetViewportOrgEx(dc, &origin);
  SetViewportOrgEx(dc, origin.x + kFrameWidth, origin.y + kFrameWidth, nullptr);
  IntersectClipRect(dc, 0, 0, ClientWidth(), ClientHeight());
  TCustomControl::PaintMessage(dc);
  RestoreDC(dc, -1);
}

void TPlan::Paint() {
  // Dragging a work, a link or a column moves only the overlay over the last picture,
  // unless something marked the picture as stale.
  const bool overlay_only = drag_state_ != dsIdle && drag_state_ != dsDayHint && drag_state_ != dsPan;
  if (!overlay_only || redraw_) {
    Draw();
    redraw_ = false;
  }
  HDC dc = Canvas()->Handle();
  BitBlt(dc, 0, 0, ClientWidth(), ClientHeight(), buffer_.Canvas()->Handle(), 0, 0, SRCCOPY);
  if (drag_state_ != dsIdle) DrawDynamicState(dc);
}

// ---- The picture ----

int TPlan::row_top(int index) const { return (index - rows_.first) * rows_.height + columns_->Height(); }

void TPlan::Draw(const TRect&) {
  if (rebuilding_) return;
  TCanvas* canvas = buffer_.Canvas();
  canvas->Font()->Assign(Font());
  DrawHeader();
  IterateVisibleRows([this](TRow* row) { DrawRow(row); });
  const int width = ClientWidth();
  const int height = ClientHeight();
  if (rows_.last == rows_.Count()) FastFillRect(canvas, TRect(0, row_top(rows_.last), width, height), Color());

  const int grid = columns_->width();
  if (grid >= width) return;
  TClipRect clip(canvas->Handle(), grid, 0, width, height);
  DrawGanttBackground();
  clip.Reset(TRect(grid, columns_->Height(), width, height));
  if (options_ & planOption(opDrawWorks)) IterateVisibleRows([this](TRow* row) { DrawWorks(row); });
  DrawSelectedDay();
  if (options_ & planOption(opDrawLinks)) DrawLinks();
  if (current_work_ != nullptr) DrawHandles(current_work_);
}

// ---- The grid part ----

TRect TPlan::ColumnButtonRect() const {
  const TColumn* first = columns_->First(true);
  if (first == nullptr) return TRect();
  return TRect(first->left, 0, first->left + kColumnButtonWidth, columns_->Height());
}

void TPlan::DrawHeader() {
  bool first = true;
  for (int i = 0; i < columns_->Count(); ++i) {
    TColumn* column = columns_->getItem(i);
    if (!column->Visible()) continue;
    DrawColumn(column, first);
    first = false;
  }
}

void TPlan::DrawColumn(TColumn* column, bool first) {
  TCanvas* canvas = buffer_.Canvas();
  HDC dc = canvas->Handle();
  TRect rect(column->left, 0, column->left + column->Width(), columns_->Height());
  if (first) {
    DrawColumnButton(canvas, TRect(rect.left, rect.top, rect.left + kColumnButtonWidth, rect.bottom),
                     column_button_pressed_, &colors_);
    rect.left += kColumnButtonWidth;
  }
  DrawBorders(dc, rect, &colors_, true);
  shrink(rect, 1);
  DrawGradient(dc, rect, header_hi_, header_lo_);
  shrink(rect, 1);
  select_font();
  DrawTextDC(dc, 0, clBlack, rect, column->Caption(), DT_CENTER | DT_VCENTER | DT_WORDBREAK);
}

void TPlan::DrawRow(TRow* row) {
  TCell cell(row, nullptr);
  for (int i = 0; i < columns_->Count(); ++i) {
    TColumn* column = columns_->getItem(i);
    if (!column->Visible()) continue;
    // Read-only columns show on the background colour.
    cell.Init(column, column->editorType != etNone ? clWhite : colors_.Background());
    if (row == current_row_) {
      cell.drawOptions |= cellOption(cdSelected);
      if (column == current_column_) cell.drawOptions |= cellOption(cdFocused);
    }
    DrawCell(cell);
  }
}

void TPlan::DrawCell(TCell& cell) {
  if (OnCellSetData) OnCellSetData(this, cell);
  TCanvas* canvas = buffer_.Canvas();
  HDC dc = canvas->Handle();
  const auto has = [&cell](TCellDrawOption option) { return (cell.drawOptions & cellOption(option)) != 0; };
  TRect r = cell.rect;
  if (has(cdDisabled) && cell.background == clWhite) cell.background = colors_.Background();

  if (has(cdBorders)) {
    DrawBorders(dc, r, &colors_, has(cdHeader));
    --r.right;
    --r.bottom;
    if (has(cdHeader)) {
      ++r.left;
      ++r.top;
    }
  }
  if (has(cdBackground)) {
    if (has(cdHeader)) {
      DrawGradient(dc, r, header_hi_, header_lo_);
    } else if (has(cdFocused)) {
      DrawGlass(canvas, r, colors_.FocusGradientHi(), colors_.FocusGradientMid(), colors_.FocusGradientLo());
    } else if (has(cdSelected)) {
      DrawGlass(canvas, r, MixColors(cell.background, colors_.SelGradientHi(), 0),
                MixColors(cell.background, colors_.SelGradientMid(), 0),
                MixColors(cell.background, colors_.SelGradientLo(), 0));
    } else {
      FastFillRect(canvas, r, cell.background);
    }
  }
  if (has(cdOwnerBackground) && OnDrawBackground) OnDrawBackground(this, canvas, r, cell);
  if (!has(cdText)) return;

  if (cell.column != nullptr && cell.column->DrawTree() && cell.row != nullptr) {
    Smp_Node_Ex* node = cell.row->node;
    const TRow* next = rows_[cell.row->index + 1];
    // The tree drawer measures in the context's font and gives its pen back afterwards:
    // the canvas's own must be in it.
    select_font();
    select_pen_and_brush(canvas);
    DrawTreeStructure(dc, r, node, next != nullptr ? next->node : nullptr, root_, false, rows_.margin, false);
    r.left += GetNodeOffset(node, root_ != nullptr ? root_->level : 0, true);
  }
  r.top += rows_.margin;
  const TFontStyles style = canvas->Font()->Style();
  canvas->Font()->SetStyle(cell.fontStyle);
  select_font();
  DrawTextDC(dc, 6, ColorToRGB(has(cdFocused) ? clBlack : cell.textColor), r, cell.value.text,
             static_cast<long>(cell.textFormat));
  canvas->Font()->SetStyle(style);
  select_font();
  if (images_ != nullptr && cell.column != nullptr && cell.column->editorType == etBool) {
    const int image = ImageIndex(cell.value.checked ? ikChecked : ikUnChecked);
    images_->Draw(canvas, (r.left + r.right - images_->Width()) / 2, (r.top + r.bottom - images_->Height()) / 2,
                  image, !has(cdDisabled));
  }
}

// ---- Works ----

void TPlan::DrawWorks(TRow* row) {
  for (TWork& work : row->works) DrawWork(&work);
}

TColor TPlan::getProperWorkColor(const TWork* work, int day) {
  const TColor base = base_colour(work, current_work_, colors_);
  return IsWorkingDay(day) ? base : MixColors(base, clWhite, 0);
}

void TPlan::DrawWork(TWork* work) {
  if (work->row == nullptr || !work->getVisible()) return;
  TCanvas* canvas = buffer_.Canvas();
  HDC dc = canvas->Handle();
  const bool milestone = work->begin == work->end;
  const bool current = work == current_work_;
  const int xb = DayToPixel(work->begin) - 1;
  // A milestone covers its one day.
  const int xe = DayToPixel(static_cast<std::int64_t>(work->end) + (milestone ? 1 : 0));
  const int t = RowToPixel(work->row->index);
  const int top = t + rows_.margin / 2 + 3;
  const int bottom = t + rows_.height - rows_.margin / 2 - 3;
  const TColor base = base_colour(work, current_work_, colors_);
  canvas->Pen()->SetStyle(TPenStyle::psSolid);
  canvas->Pen()->SetWidth(1);

  if (work->kind == 1) {
    // A summary work: a bracket over its days, pointing down at both ends.
    if (milestone) return;
    const POINT corners[] = {{xb, top + 3},      {xe - 1, top + 3},     {xe - 1, bottom - 6}, {xe - 5, bottom - 2},
                             {xe - 9, bottom - 6}, {xb + 8, bottom - 6}, {xb + 4, bottom - 2}, {xb, bottom - 6}};
    const bool own_colour = work->color != kNoWorkColor;
    const TColor hatch = own_colour ? OffsetColor(work->color, -40) : OffsetColor(kNoWorkColor, -45);
    canvas->Pen()->SetColor(hatch);
    canvas->Brush()->SetColor(hatch);
    canvas->Brush()->SetStyle(TBrushStyle::bsFDiagonal);
    select_pen_and_brush(canvas);
    SetBkMode(dc, own_colour ? OPAQUE : TRANSPARENT);
    if (own_colour) SetBkColor(dc, ColorToRGB(OffsetColor(work->color, 20)));
    Polygon(dc, corners, static_cast<int>(std::size(corners)));
    canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
    return;
  }

  if (milestone) {
    const TColor outline = work->highlighted ? kHighlightLineColor : kMilestoneColor;
    const TColor fill = work->highlighted ? kHighlightColor : kMilestoneColor;
    canvas->Pen()->SetColor(current ? colors_.FocusGradientMid() : outline);
    canvas->Brush()->SetColor(current ? colors_.SelGradientMid() : fill);
    select_pen_and_brush(canvas);
    DrawDiamond(dc, xb, (top + bottom) / 2, rows_.height / 3);
    return;
  }

  if (days_.viewType == vtDays) {
    // Day by day from the day before the first visible one, days off lighter. Each day
    // at its own place: the day before the first may be clamped into the margin, so the
    // days do not step on from it.
    const int from = std::max(work->begin, days_.first - 1);
    const int to = std::min(days_.last + 1, work->end);
    for (int day = from; day < to; ++day)
      FastFillRect(dc, DayToPixel(day), top, DayToPixel(static_cast<std::int64_t>(day) + 1), bottom,
                   getProperWorkColor(work, day));
  } else {
    FastFillRect(dc, xb, top, xe, bottom, base);
  }
  DrawRectangle(dc, TRect(xb, top, xe, bottom), OffsetColor(base, -50));

  if (images_ != nullptr) {
    // The deadline image over the day before the earliest start and over the deadline.
    const auto mark_day = [&](std::int64_t day) {
      const int x = (DayToPixel(day) + DayToPixel(day + 1) - images_->Width()) / 2;
      images_->Draw(canvas, x, (top + bottom - images_->Height()) / 2, ImageIndex(ikDeadline));
    };
    if (work->earliestStart != 0) mark_day(static_cast<std::int64_t>(work->earliestStart) - 1);
    if (work->deadline != 0) mark_day(work->deadline);
  }
  // The days before the earliest start and after the deadline, hatched in red.
  const auto hatch = [&](int left, int right, TBrushStyle style) {
    canvas->Pen()->SetColor(clRed);
    canvas->Brush()->SetColor(clRed);
    canvas->Brush()->SetStyle(style);
    canvas->Rectangle(left, top, right, bottom);
    canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
  };
  if (work->earliestStart != 0 && work->begin < work->earliestStart)
    hatch(xb, DayToPixel(std::min(work->earliestStart, work->end)), TBrushStyle::bsFDiagonal);
  if (work->deadline != 0 && work->deadline < work->end)
    hatch(DayToPixel(std::max(work->deadline, work->begin)) - 1, xe, TBrushStyle::bsBDiagonal);
}

void TPlan::DrawHandles(TWork* work) {
  if (work->row == nullptr) return;
  HDC dc = buffer_.Canvas()->Handle();
  const int y = (2 * RowToPixel(work->row->index) + rows_.height) / 2;
  const int xb = DayToPixel(work->begin);
  if (work->begin == work->end) {
    FastFillRect(dc, xb - 3, y - 2, xb + 2, y + 3, clBlack);
    return;
  }
  const int xe = DayToPixel(work->end);
  FastFillRect(dc, xb - 4, y - 2, xb + 1, y + 3, clBlack);
  FastFillRect(dc, xe - 2, y - 2, xe + 3, y + 3, clBlack);
}

void TPlan::DrawSelectedDay() {
  if (!day_pinned_ || selected_day_ == -1 || current_row_ == nullptr || images_ == nullptr) return;
  images_->Draw(buffer_.Canvas(), DayToPixel(selected_day_),
                current_row_->getTop() + rows_.height / 2 - images_->Height(), ImageIndex(ikPin));
}

// ---- Links ----

TColor TLink::getColor() const {
  if (error) return kErrorLinkColor;
  if (selected) return plan != nullptr ? OffsetColor(plan->Colors()->FocusGradientMid(), -10) : color;
  if (highlighted) return kHighlightLineColor;
  return color;
}

void TPlan::DrawLinks() {
  link_buttons_.Clear();
  // The selected links lie on top.
  for (const bool selected : {false, true})
    for (int i = 0; i < links_.Count(); ++i)
      if (links_[i]->selected == selected) DrawLink(links_[i]);
}

void TPlan::DrawLink(TLink* link) {
  const TLinkPoint& start = link->start;
  const TLinkPoint& stop = link->stop;
  if (start.row == -1 || stop.row == -1) return;
  if ((start.row < rows_.first && stop.row < rows_.first) || (start.row > rows_.last && stop.row > rows_.last)) return;
  if ((start.day < days_.first && stop.day < days_.first) || (start.day > days_.last && stop.day > days_.last)) return;
  const int half_row = rows_.height / 2;
  const TPoint P(DayToPixel(start.day) - 1, RowToPixel(start.row) + half_row);
  const TPoint Q(DayToPixel(static_cast<std::int64_t>(start.day) + link->lag) - 1, RowToPixel(stop.row) + half_row);
  const int stop_x = DayToPixel(stop.day);
  const bool up = stop.row < start.row;
  // The route: 0 down (or up) then along to the head, 1 along then down to the head, 2
  // around a row's half height back to a head left of the start.
  int type = 0;
  if (start.type == ltStop && stop.type == ltStop) {
    type = link->lag >= 0 ? 1 : 0;
  } else if (start.type == ltStop) {
    type = link->lag < 0 ? 2 : up ? 1 : 0;
  } else if (stop.type == ltStop) {
    type = link->lag > 0 ? 2 : 0;
  } else {
    type = link->lag < 0 ? 1 : 0;
  }
  DrawArrow(type, link, P, Q, stop_x, up ? half_row + 1 : -half_row + 1);
}

void TPlan::DrawArrow(int type, TLink* link, TPoint P, TPoint Q, int stopX, int offset) {
  TCanvas* canvas = buffer_.Canvas();
  HDC dc = canvas->Handle();
  const TColor colour = link->getColor();
  const int pen_width = link->selected || link->error ? 2 : 1;
  const bool up = link->stop.row < link->start.row;
  const int dv = up ? 2 : -2;
  const int dh = link->lag < 0 ? 2 : -2;
  const bool band = link->start.row == link->stop.row && link->band;
  const int band_half = (rows_.height - rows_.margin) / 2;
  canvas->Pen()->SetStyle(TPenStyle::psSolid);
  canvas->Pen()->SetColor(colour);
  canvas->Pen()->SetWidth(pen_width);
  canvas->Brush()->SetColor(colour);

  if (!band) {
    const int s = link->start.type == ltStop ? 1 : 0;
    FastFillRect(dc, P.x + s - 2, P.y - 2, P.x + s + 2, P.y + 2, colour);
  }
  // The route's horizontal stretch ends where the days off are marked.
  TPoint stretch_end;
  TPoint head_from;
  TPoint head_to = Q;
  canvas->MoveTo(P.x, P.y);
  switch (type) {
    case 0:
      stretch_end = TPoint(Q.x - dh, Q.y);
      if (band) {
        // Along the top of the band, without a line.
        const int yb = P.y + 4 - band_half;
        head_from = TPoint(P.x, yb);
        head_to = TPoint(Q.x, yb);
        break;
      }
      canvas->LineTo(P.x, Q.y + dv);
      canvas->LineTo(P.x - dh, Q.y);
      canvas->LineTo(Q.x - dh, Q.y);
      head_from = TPoint(P.x, P.x == Q.x ? P.y : Q.y);
      break;
    case 1:
      canvas->LineTo(Q.x + dh, P.y);
      stretch_end = TPoint(Q.x + dh, P.y);
      canvas->LineTo(Q.x, P.y - dv);
      canvas->LineTo(Q.x, Q.y);
      head_from = TPoint(Q.x, P.y);
      break;
    default:
      canvas->LineTo(P.x, P.y + dv - offset);
      canvas->LineTo(P.x - dh, P.y - offset);
      canvas->LineTo(Q.x + dh, P.y - offset);
      stretch_end = TPoint(Q.x + dh, P.y - offset);
      canvas->LineTo(Q.x, P.y - dv - offset);
      canvas->LineTo(Q.x, Q.y);
      head_from = TPoint(Q.x, P.y);
      break;
  }
  canvas->Pen()->SetWidth(1);
  select_pen_and_brush(canvas);
  DrawArrowHead(dc, head_from.x, head_from.y, head_to.x, head_to.y, kArrowHeadSize);
  if (link->showNonWorkingDays && days_.viewType == vtDays) DrawWorkingDaysLine(stretch_end.x, stretch_end.y, link);

  if (Q.x != stopX) {
    // The lag ends before (or after) the stop point's day: dotted on to it.
    canvas->Pen()->SetStyle(TPenStyle::psDot);
    canvas->Brush()->SetStyle(TBrushStyle::bsClear);
    line(canvas, Q.x, Q.y, stopX, Q.y);
    canvas->Pen()->SetStyle(TPenStyle::psSolid);
    canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
  }
  if (band) {
    SelectObject(dc, link->selected ? Static::yellow_dot_pen() : Static::gray_dot_pen());
    for (const int y : {P.y + 3 - band_half, P.y - 4 + band_half}) {
      MoveToEx(dc, P.x, y, nullptr);
      LineTo(dc, Q.x, y);
    }
  }
  if (link->selected && images_ != nullptr) {
    // The button at the far end from the current row; without a current row at the stop.
    const bool at_start = current_row_ != nullptr && link->stop.row == current_row_->index;
    const TRect button = link->GetButtonRect(at_start);
    images_->Draw(canvas, button.left, button.top, ImageIndex(ikLink));
    link_buttons_.Add(button, link);
  }
}

void TPlan::DrawWorkingDaysLine(int x, int y, TLink* link) {
  TCanvas* canvas = buffer_.Canvas();
  const int from = std::min(link->start.day, link->start.day + link->lag);
  const int to = std::max(link->start.day, link->start.day + link->lag);
  const TColor gap = OffsetColor(colors_.GradientHi(), 5);
  const TColor colour = canvas->Pen()->Color();
  const auto X = [this](std::int64_t day) { return DayToPixel(day); };
  // A dotted line whose gaps show the brush's colour.
  const auto dotted = [&](int x1, int y1, int x2) {
    canvas->Pen()->SetStyle(TPenStyle::psSolid);
    canvas->Pen()->SetColor(gap);
    line(canvas, x1, y1, x2, y1);
    canvas->Pen()->SetStyle(TPenStyle::psDot);
    canvas->Pen()->SetColor(colour);
    line(canvas, x1, y1, x2, y1);
  };
  canvas->Pen()->SetWidth(1);
  canvas->Brush()->SetColor(gap);
  // Only the visible days: days off pair up from the last working day before the view,
  // as they would from the link's start, so the picture is the same.
  int day = std::max(from, days_.first - 2);
  while (day > from && !IsWorkingDay(day - 1)) --day;
  const int end = std::min(to, days_.last + 1);
  for (; day < end; ++day) {
    if (IsWorkingDay(day)) continue;
    const bool next_off = !IsWorkingDay(day + 1);
    if (link->selected) dotted(X(day) + 1, y - 1, X(static_cast<std::int64_t>(day) + (next_off ? 2 : 1)) - 1);
    dotted(X(day) + 1, y, X(static_cast<std::int64_t>(day) + (next_off ? 2 : 1)) - 1);
    // Two days off in a row make one stretch.
    if (next_off) ++day;
  }
  canvas->Pen()->SetStyle(TPenStyle::psSolid);
  canvas->Pen()->SetColor(colour);
  canvas->Brush()->SetColor(colour);
  canvas->MoveTo(x, y);
  canvas->Pen()->SetWidth(link->selected || link->error ? 2 : 1);
}

// ---- Overlays of drags ----

void TPlan::DrawDynamicState(HDC dc) {
  TCanvas* canvas = Canvas();
  const int half_row = rows_.height / 2;
  const TRect rows_area(columns_->width(), columns_->Height(), ClientWidth(), ClientHeight());
  canvas->Pen()->SetStyle(TPenStyle::psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(clBlack);
  switch (drag_state_) {
    case dsLink: {
      TClipRect clip(dc, rows_area);
      const TPoint P(DayToPixel(drag_.source_day), RowToPixel(drag_.source_row) + half_row);
      const TPoint Q(DayToPixel(drag_.target_day), RowToPixel(drag_.target_row) + half_row);
      if (P.x == Q.x && P.y == Q.y) break;
      canvas->MoveTo(P.x, P.y);
      canvas->LineTo(P.x, Q.y);
      canvas->LineTo(Q.x, Q.y);
      canvas->Brush()->SetColor(clBlack);
      select_pen_and_brush(canvas);
      DrawArrowHead(dc, P.x, P.x == Q.x ? P.y : Q.y, Q.x, Q.y, kArrowHeadSize);
      if (drag_.snapped) FastFillRect(dc, Q.x - 4, Q.y - 3, Q.x + 3, Q.y + 4, clBlack);
      break;
    }
    case dsMoveWork: {
      if (current_work_ == nullptr || drag_.shift == 0) break;
      TClipRect clip(dc, rows_area);
      const TRect bar = current_work_->Rect(drag_.shift);
      TRect text(bar.left + drag_.label_offset, bar.top, ClientWidth(), bar.bottom);
      canvas->Brush()->SetStyle(TBrushStyle::bsClear);
      if (current_work_->begin == current_work_->end) {
        select_pen_and_brush(canvas);
        DrawDiamond(dc, bar.left, (bar.top + bar.bottom) / 2, rows_.height / 3);
        text = TRect(bar.left + half_row, bar.top, ClientWidth(), bar.bottom);
      } else {
        canvas->Rectangle(bar);
      }
      canvas->Font()->Assign(Font());
      canvas->TextRect(text, UnicodeString(std::to_string(drag_.shift)), DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
      break;
    }
    case dsResizeColumn:
    case dsMoveColumn: {
      const bool resizing = drag_state_ == dsResizeColumn;
      const int x = resizing ? drag_.border_x : drag_.insert_x;
      canvas->Pen()->SetStyle(resizing ? TPenStyle::psDot : TPenStyle::psSolid);
      canvas->Pen()->SetWidth(resizing ? 1 : 3);
      line(canvas, x, 0, x, row_top(rows_.last));
      canvas->Pen()->SetStyle(TPenStyle::psSolid);
      canvas->Pen()->SetWidth(1);
      break;
    }
    default: break;
  }
}

}  // namespace QV
