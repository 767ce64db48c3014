// The plan chart's time header and the background of its time part: day columns with
// weekend shading, the scales of the three view types, the current row's lines, marked
// dates and the billing period.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/DrawHTML.h"
#include "base/TextId.h"
#include "plan/TPlan.h"

namespace QV {

// ---- Texts of the scales ----

UnicodeString TPlan::DayName(int day) const {
  // The long format is used when a day column is wider than 13 px. Otherwise only the number is
  // shown.
  return QV::DayName(start_date_, day, days_.width > 13 ? dtfLong : dtfNumber);
}

// In day view the format depends on the width of a day, with long at 14 px and short at 10 px. In
// the other views only the week of the year is shown, from 15 px. Below that the text is empty,
// and DrawHeaderText skips empty text.
UnicodeString TPlan::WeekName(int day) const {
  const int width = days_.width;
  if (days_.viewType == vtDays) {
    const int format = width >= 14 ? dtfLong : width >= 10 ? dtfShort : dtfNumber;
    return QV::WeekName(start_date_, day, format, without_date_);
  }
  return width < 15 ? UnicodeString() : WeekOfYear(start_date_, day);
}

UnicodeString TPlan::MonthName(int day) const {
  const int width = days_.width;
  // Up to 11 px a month shows as a number, above 18 px in the long form, and in the short form
  // between the two.
  return QV::MonthName(start_date_, day, width <= 11 ? dtfNumber : width > 18 ? dtfLong : dtfShort, without_date_);
}

UnicodeString TPlan::QuarterName(int day) const {
  const int width = days_.width;
  // The same scheme as for months applies, but the number form holds up to 13 px.
  return QV::QuarterName(start_date_, day, width <= 13 ? dtfNumber : width > 18 ? dtfLong : dtfShort, without_date_);
}

UnicodeString TPlan::DayNumber(int day) const {
  // The number shown is one-based, so day 0 is formatted with 1.
  return StringPrintf(GetLocalizationFormat(TXT_SCHEDULE_DAY_NO_SHORT), day + 1);
}

void TPlan::setBillingPeriod(bool on) {
  // The chart is repainted only when the setting actually changes.
  if (billing_on_ == on) return;
  billing_on_ = on;
  InvalidateGantt();
}

// The days and colour are always stored, but they are repainted only while the period is shown.
void TPlan::setBillingDays(int from, int to, TColor color) {
  billing_from_ = from;
  billing_to_ = to;
  billing_color_ = color;
  if (billing_on_) InvalidateGantt();
}

// ---- Colours ----

TColor TPlan::LineColor() const { return colors_.GradientHi(); }
// Each colour is derived from the gradient or background colour by an offset, so all of them
// follow the colour scheme.
TColor TPlan::DarkLineColor() const { return OffsetColor(LineColor(), -15); }
TColor TPlan::NonWorkingColor() const { return OffsetColor(colors_.Background(), 5); }
TColor TPlan::CurrentRowColor() const { return OffsetColor(DarkLineColor(), -30); }

// ---- Drawing ----

int TPlan::gantt_bottom() const {
  // The chart ends above the row top at index rows_.last only when that index equals the row
  // count. In every other case the chart fills the whole client height.
  if (rows_.last != rows_.Count()) return ClientHeight();
  return row_top(rows_.last) - 1;
}

void TPlan::select_font() {
  TCanvas* canvas = buffer_.Canvas();
  // The canvas's font as it is now: a style change replaces the font object.
  SelectObject(canvas->Handle(), canvas->Font()->Handle());
}

// Empty text returns before the font is touched. Otherwise the text is centred on a single line in
// rect.
void TPlan::DrawHeaderText(const UnicodeString& text, const TRect& rect) {
  if (text.IsEmpty()) return;
  select_font();
  DrawTextDC(buffer_.Canvas()->Handle(), 0, clBlack, rect, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The order of drawing sets what lies on top. First come the bottom line and the white margin
// strip, then the scale of the view type, then the hint, the current row's lines, the date lines
// and the billing period. The default case covers the day view.
void TPlan::DrawGanttBackground() {
  TCanvas* canvas = buffer_.Canvas();
  const int grid = columns_->width();
  const int width = ClientWidth();
  const int bottom = gantt_bottom();
  // The line closing the rows is drawn only when they end above the client bottom.
  if (bottom != ClientHeight()) FastHorzLine(canvas, grid, bottom, width, DarkLineColor());
  FastFillRect(canvas, TRect(grid, 0, grid + days_.margin, bottom), clWhite);
  FastVertLine(canvas, grid + days_.margin - 1, 0, bottom, LineColor());

  const TRect scale(grid + days_.margin, 0, width, bottom);
  switch (days_.viewType) {
    case vtWeeks: DrawMonthHeader(scale); break;
    case vtMonths: DrawQuarterHeader(scale); break;
    default: DrawWeekHeader(scale); break;
  }

  // The day hint is drawn only in day view.
  if (days_.viewType == vtDays && DayHintActive()) DrawHint();
  if (current_row_ != nullptr && current_row_->getVisible()) {
    const int top = current_row_->getTop();
    FastHorzLine(canvas, grid, top - 1, width, CurrentRowColor());
    // One line sits just above the row's top and one on the row's last pixel, so together they
    // frame the current row.
    FastHorzLine(canvas, grid, top + rows_.height - 1, width, CurrentRowColor());
  }
  for (const TDateLabel& label : date_labels_)
    DrawDateLine(static_cast<int>(std::trunc(label.date.Val - start_date_.Val)), label.color);
  if (billing_on_) DrawBillingPeriod(billing_from_, billing_to_, billing_color_);
}

// Each day takes width pixels: width - 1 pixels of fill and then a one-pixel line. The upper half
// shows weeks and the lower half shows day names.
void TPlan::DrawWeekHeader(const TRect& rect) {
  TCanvas* canvas = buffer_.Canvas();
  const int width = days_.width;
  const int header = columns_->Height();
  const int grid = columns_->width();
  // The day columns: white or shaded, ended by a line that is darker after a Sunday.
  int left = rect.left;
  for (int day = days_.first; day <= days_.last; ++day, left += width) {
    FastFillRect(canvas, TRect(left, rect.top, left + width - 1, rect.bottom),
                 IsWorkingDay(day) ? clWhite : NonWorkingColor());
    FastVertLine(canvas, left + width - 1, rect.top, rect.bottom,
                 DayOfWeek(start_date_, day) == 6 ? DarkLineColor() : LineColor());
  }
  FastHorzLine(canvas, grid, header / 2 - 1, ClientWidth(), LineColor());
  FastHorzLine(canvas, grid, header - 1, ClientWidth(), LineColor());
  // Day names are drawn only when a day column is wider than 9 px.
  if (width > 9) {
    left = rect.left;
    for (int day = days_.first; day <= days_.last; ++day, left += width)
      DrawHeaderText(DayName(day), TRect(left, header / 2, left + width, header));
  }
  // The weeks over the days, from the week of the first visible day.
  const int weekday = DayOfWeek(start_date_, days_.first);
  // The first week box starts weekday days before days_.first, so a week that began before the
  // view keeps its full width. For example, weekday 3, width 20 and rect.left 220 start it at 160.
  left = rect.left - weekday * width;
  for (int day = days_.first - weekday; day <= days_.last; day += 7, left += 7 * width) {
    const TRect box(left, 0, left + 7 * width, header / 2 - 1);
    FastFillRect(canvas, box, clWhite);
    FastVertLine(canvas, box.right - 1, box.top, box.bottom, DarkLineColor());
    DrawHeaderText(WeekName(day), box);
  }
}

// The month and quarter headers both use this: a white fill over the scale, a line under the upper
// half and a line at the bottom of the header.
void TPlan::DrawTwoLineHeaderFrame(const TRect& rect) {
  TCanvas* canvas = buffer_.Canvas();
  const int header = columns_->Height();
  const int grid = columns_->width();
  FastFillRect(canvas, rect, clWhite);
  FastHorzLine(canvas, grid, header / 2 - 1, ClientWidth(), LineColor());
  FastHorzLine(canvas, grid, header - 1, ClientWidth(), LineColor());
}

// The walk runs 28 days past the last visible day, so the week and month still open at the right
// edge get their ending line and label. A label spans from the start of its segment to the day
// after its last day. The first segments start at days_.first.
void TPlan::DrawMonthHeader(const TRect& rect) {
  TCanvas* canvas = buffer_.Canvas();
  const int header = columns_->Height();
  DrawTwoLineHeaderFrame(rect);
  int week_start = days_.first;
  int month_start = days_.first;
  for (int day = days_.first; day <= days_.last + 28; ++day) {
    const int next = day + 1;
    if (DayOfWeek(start_date_, day) == 6) {
      const int x1 = DayToPixel(week_start);
      const int x2 = DayToPixel(next);
      FastVertLine(canvas, x2, header / 2, rect.bottom, LineColor());
      DrawHeaderText(WeekName(day), TRect(x1, header / 2, x2, header));
      week_start = next;
    }
    if (IsFirstDayOfMonth(start_date_, next)) {
      const int x1 = DayToPixel(month_start);
      const int x2 = DayToPixel(next);
      FastVertLine(canvas, x2, 0, rect.bottom, DarkLineColor());
      DrawHeaderText(MonthName(day), TRect(x1, 0, x2, header / 2 - 1));
      month_start = next;
    }
  }
}

// Quarter boundaries get a dark line and a label in the upper half. Other month starts get a light
// line in the lower half. The walk runs 84 days past the view, so the last open quarter is closed.
// Its label comes from the quarter's last day, day - 1.
void TPlan::DrawQuarterHeader(const TRect& rect) {
  TCanvas* canvas = buffer_.Canvas();
  const int header = columns_->Height();
  DrawTwoLineHeaderFrame(rect);
  int quarter_start = days_.first;
  for (int day = days_.first + 1; day <= days_.last + 84; ++day) {
    if (IsFirstDayOfQuarter(start_date_, day)) {
      const int x1 = DayToPixel(quarter_start);
      const int x2 = DayToPixel(day);
      FastVertLine(canvas, x2, 0, rect.bottom, DarkLineColor());
      DrawHeaderText(QuarterName(day - 1), TRect(x1, 0, x2, header / 2 - 1));
      quarter_start = day;
    } else if (IsFirstDayOfMonth(start_date_, day)) {
      FastVertLine(canvas, DayToPixel(day), header / 2, rect.bottom, LineColor());
    }
  }
}

namespace {

// The brush style and colour and the pen colour stay set on the canvas for any drawing that
// follows.
void draw_dot(TCanvas* canvas, int left, int top, int right, int bottom, TColor color) {
  canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->Pen()->SetColor(OffsetColor(color, -30));
  canvas->Ellipse(left, top, right, bottom);
}

}  // namespace

void TPlan::DrawDateLine(int day, TColor color) {
  // Dates outside the visible days are skipped.
  if (day < days_.first || day > days_.last) return;
  TCanvas* canvas = buffer_.Canvas();
  const int x = DayToPixel(day);
  const int middle = columns_->Height() / 2;
  // A 2 px bar runs from just below the dot down to the bottom of the chart, and the 10 px dot
  // sits at the middle of the header.
  FastFillRect(canvas, TRect(x - 1, middle + 3, x + 1, gantt_bottom()), color);
  draw_dot(canvas, x - 5, middle - 4, x + 5, middle + 6, color);
}

void TPlan::DrawBillingPeriod(int from, int to, TColor color) {
  // Only a period that lies entirely outside the view is skipped. Ends beyond the view are clamped
  // by DayToPixel to just past the edges.
  if (to < days_.first || from > days_.last) return;
  TCanvas* canvas = buffer_.Canvas();
  const int x1 = DayToPixel(from);
  const int x2 = DayToPixel(to);
  const int middle = columns_->Height() / 2;
  FastFillRect(canvas, TRect(x1 - 1, middle - 1, x2 - 2, middle + 1), color);
  draw_dot(canvas, x1 - 5, middle - 5, x1 + 5, middle + 5, color);
  draw_dot(canvas, x2 - 6, middle - 5, x2 + 4, middle + 5, color);
}

void TPlan::ShowDayHint(int day, const UnicodeString& text) {
  // Entering dsDayHint replaces whatever drag state was current.
  drag_state_ = dsDayHint;
  hint_day_ = day;
  hint_text_ = text;
  hint_color_ = clWhite;
  InvalidateGantt();
}

void TPlan::HideDayHint() {
  // The state is left only if the hint is what is active, so a drag that is running is not
  // cancelled.
  if (drag_state_ != dsDayHint) return;
  drag_state_ = dsIdle;
  InvalidateGantt();
}

// The callout is a box over the hint day's week with a triangular tail. The tail points down to
// tip, just below the middle of the header.
void TPlan::DrawHint() {
  TCanvas* canvas = buffer_.Canvas();
  const int header = columns_->Height();
  const int weekday = DayOfWeek(start_date_, hint_day_);
  const TPoint tip(DayToPixel(hint_day_) + days_.width / 2, header / 2 + 7);
  // The week of the hint day in the header's upper half.
  const TRect box(DayToPixel(hint_day_ - weekday), 0, DayToPixel(hint_day_ - weekday + 7) - 1, header / 2 - 1);
  // Example: header 40 gives box.bottom 19 and tip.y 27, so d is 8. The tail's feet are 8 px
  // either side of tip, kept inside the box, and its apex lies at tip.y.
  const int d = tip.y - box.bottom;
  const int right_foot = std::min(tip.x + d, box.right - 1);
  const int left_foot = std::max(tip.x - d, box.left);
  const TPoint outline[] = {
      TPoint(box.left - 1, box.top - 1), TPoint(box.right, box.top - 1),
      TPoint(box.right, box.bottom),     TPoint(right_foot, box.bottom),
      TPoint((right_foot + left_foot) / 2, box.bottom + d), TPoint(left_foot, box.bottom),
      TPoint(box.left - 1, box.bottom),
  };
  canvas->Pen()->SetStyle(TPenStyle::psSolid);
  canvas->Pen()->SetColor(DarkLineColor());
  canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas->Brush()->SetColor(hint_color_);
  const TFontStyles style = canvas->Font()->Style();
  // The bold style is kept only for the polygon and the text. It is then restored, and the
  // restored font is selected into the device context again.
  canvas->Font()->SetStyle(style | fsBold);
  canvas->Polygon(outline, static_cast<int>(std::size(outline)));
  DrawHeaderText(hint_text_, box);
  canvas->Font()->SetStyle(style);
  select_font();
}

}  // namespace QV
