/*
 * Tests of the two TRange kinds on the PlanGeometryTest plan: TDays for the horizontal day range
 * and TRows for the vertical row range. Each range keeps a begin and end, the first and last unit
 * in view, and a scroll-bar state of min, max, page and position that expect_bar checks. Setters,
 * scroll codes and Zoom clamp first, so the view never starts before begin and scrolls back when
 * its end would pass the range's end. Day tests cover the days, weeks and months scales with steps
 * of 1, 7 and 28, along with width and margin limits, pixel conversion and Zoom. Row tests cover
 * row height and the fixed begin and end.
 */
#include "plan/TRange.h"

#include "fixture.h"

namespace {

using namespace QV;

using DayRangeTest = PlanGeometryTest;

// Checks all four scroll-bar fields in one call, so each test states its whole expected bar in one
// line.
void expect_bar(const TRange& range, int min, int max, int page, int position) {
  EXPECT_EQ(range.ScrollBar().min, min);
  EXPECT_EQ(range.ScrollBar().max, max);
  EXPECT_EQ(range.ScrollBar().page, page);
  EXPECT_EQ(range.ScrollBar().position, position);
}

TEST_F(DayRangeTest, DefaultsAndTheVisibleDays) {
  TDays& days = plan_->Days();
  EXPECT_EQ(days.width, 19);
  EXPECT_EQ(days.margin, 20);
  EXPECT_EQ(days.step, 1);
  EXPECT_EQ(days.viewType, vtDays);
  EXPECT_EQ(days.getBegin(), 0);
  EXPECT_EQ(days.getEnd(), 0);
  ASSERT_EQ(plan_->Columns()->width(), kGrid);
  // (600 - 130 - 20) / 19 = 23 days after the first fit; no room to scroll.
  EXPECT_EQ(days.first, 0);
  EXPECT_EQ(days.last, 23);
  // A page of 24 counts days 0 to 23 inclusive; max stays 0 while the end is 0.
  expect_bar(days, 0, 0, 24, 0);

  days.setEnd(100);
  EXPECT_EQ(days.last, 23);
  expect_bar(days, 0, 100, 24, 0);
  // Weeks: 450 * 7 / 19 = 165 days in view.
  days.setViewType(vtWeeks);
  EXPECT_EQ(days.step, 7);
  EXPECT_EQ(days.last, 165);
  // Months: 450 * 28 / 19 = 663 days in view.
  days.setViewType(vtMonths);
  EXPECT_EQ(days.step, 28);
  EXPECT_EQ(days.last, 663);
}

TEST_F(DayRangeTest, UpdateScrollsBackWhenTheDaysEndInsideTheView) {
  TDays& days = plan_->Days();
  days.setEnd(100);
  days.setFirst(90);
  // 90 + 23 passes day 100: the view ends at the last day.
  EXPECT_EQ(days.first, 77);
  EXPECT_EQ(days.last, 100);
  expect_bar(days, 0, 100, 24, 77);
  // Never before the first day, even when the range is shorter than the view.
  days.setEnd(10);
  EXPECT_EQ(days.first, 0);
  EXPECT_EQ(days.last, 23);
  days.setFirst(-5);
  EXPECT_EQ(days.first, 0);
}

TEST_F(DayRangeTest, BeginMovesTheFirstDayAlong) {
  TDays& days = plan_->Days();
  days.setEnd(1000);
  days.setFirst(50);
  // Moving begin from 0 to 10 shifts first by the same 10 days, from 50 to 60; moving it on to -30
  // shifts it by -40, to 20.
  days.setBegin(10);
  EXPECT_EQ(days.begin, 10);
  EXPECT_EQ(days.first, 60);
  days.setBegin(-30);
  EXPECT_EQ(days.first, 20);
  expect_bar(days, -30, 1000, 24, 20);
}

TEST_F(DayRangeTest, WidthSetsTheMarginWithinItsLimits) {
  TDays& days = plan_->Days();
  struct Case {
    int width;
    int margin;
  };
  // The margin follows the width but stays between 20 and 75: 100 gives 75, 5 gives 20, and 40
  // gives 40.
  const Case cases[] = {{100, 75}, {5, 20}, {40, 40}, {75, 75}, {20, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    days.setWidth(c.width);
    EXPECT_EQ(days.width, c.width);
    EXPECT_EQ(days.margin, c.margin);
  }
  // No unit narrower than a pixel: positions divide by the width.
  days.setWidth(0);
  // A width of 0 is refused, keeping 20 from the last table case.
  EXPECT_EQ(days.width, 20);
}

TEST_F(DayRangeTest, ChangingTheScaleKeepsTheFirstDayAtTheLeft) {
  TDays& days = plan_->Days();
  days.setEnd(5000);
  days.setFirst(140);
  const int left = kGrid + days.margin;
  for (const TViewType type : {vtWeeks, vtMonths, vtDays}) {
    SCOPED_TRACE(type);
    days.setViewType(type);
    EXPECT_EQ(days.first, 140);
    // Whatever the scale, day 140 maps to kGrid + margin and back, because first is kept.
    EXPECT_EQ(plan_->DayToPixel(140), left);
    EXPECT_EQ(plan_->PixelToDay(left), 140);
  }
  days.setWidth(40);
  EXPECT_EQ(days.first, 140);
  // The new width of 40 also makes the margin 40, so the first day moves to kGrid + 40.
  EXPECT_EQ(plan_->DayToPixel(140), kGrid + 40);
}

TEST_F(DayRangeTest, ScrollCodes) {
  TDays& days = plan_->Days();
  days.setEnd(1000);
  struct Case {
    const char* name;
    int start;
    int code;
    int pos;
    int first;
  };
  // 24 days in view; the last first day is 1000 - 23.
  const Case cases[] = {
      {"line down", 10, scLineDown, 0, 11},     {"line up", 10, scLineUp, 0, 9},
      {"line up at the top", 0, scLineUp, 0, 0}, {"page down", 10, scPageDown, 0, 34},
      {"page up", 30, scPageUp, 0, 6},           {"page up near the top", 10, scPageUp, 0, 0},
      {"thumb", 10, scThumbTrack, 500, 500},     {"thumb position", 10, scThumbPosition, 400, 400},
      {"thumb past the end", 10, scThumbTrack, 990, 977},
      {"top", 300, scTop, 0, 0},                 {"bottom", 10, scBottom, 0, 977},
      {"end of scrolling", 10, scEndScroll, 500, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from its own first day, so the results do not depend on the order of the
    // table.
    days.setFirst(c.start);
    // Traces: a page moves by the 24-day page, so 10 + 24 = 34 and 30 - 24 = 6; 10 - 24 clamps to
    // 0; 990 clamps to 977; scEndScroll ignores its position and keeps 10.
    scroll(true, c.code, c.pos);
    EXPECT_EQ(days.first, c.first);
    // The scroll-bar position always follows first.
    EXPECT_EQ(days.ScrollBar().position, c.first);
  }
}

TEST_F(DayRangeTest, LineScrollInTheWeekViewMovesAWeek) {
  TDays& days = plan_->Days();
  days.setEnd(1000);
  days.setViewType(vtWeeks);
  scroll(true, scLineDown);
  EXPECT_EQ(days.first, 7);
  // Calling Scroll directly moves by the same 7-day step as the scroll message.
  days.Scroll(0, scLineDown);
  EXPECT_EQ(days.first, 14);
  days.setViewType(vtMonths);
  // In the months view a line is 28 days, so 14 - 28 clamps to begin 0.
  days.Scroll(0, scLineUp);
  EXPECT_EQ(days.first, 0);
}

TEST_F(DayRangeTest, ThumbPositionsBeforeDayZero) {
  TDays& days = plan_->Days();
  days.setBegin(-100);
  days.setEnd(100);
  scroll(true, scThumbTrack, -40);
  // With begin at -100 the thumb accepts negative days, and scTop goes to begin, not day 0.
  EXPECT_EQ(days.first, -40);
  scroll(true, scTop);
  EXPECT_EQ(days.first, -100);
}

TEST_F(DayRangeTest, WithoutRoomTheRangeDoesNotScroll) {
  TDays& days = plan_->Days();
  for (const int code : {scLineDown, scPageDown, scBottom, scThumbTrack}) {
    SCOPED_TRACE(code);
    // With end 0 the whole range already fits, so no code moves first, not even a thumb position
    // of 5.
    scroll(true, code, 5);
    EXPECT_EQ(days.first, 0);
  }
}

TEST_F(DayRangeTest, ZoomFitsTheWholeRange) {
  TDays& days = plan_->Days();
  struct Case {
    int end;
    TViewType type;
    int width;
  };
  // 470 pixels of time part.
  const Case cases[] = {
      {5, vtDays, 50},     // 94 pixels a day, at most 50
      {50, vtDays, 9},     // 470 / 50
      {94, vtDays, 5},     // 470 / 94 = 5, still days
      {100, vtWeeks, 32},  // 470 / 100 = 4 is too narrow: 3290 / 100 weeks
      {200, vtWeeks, 16},  // 470 / 200 = 2, 3290 / 200 = 16
      {1000, vtMonths, 13},
      {10000, vtMonths, 3},  // never narrower than 3 pixels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    // Each case starts from an unscrolled view at its own end.
    days.setEnd(c.end);
    days.setFirst(0);
    plan_->Zoom();
    EXPECT_EQ(days.viewType, c.type);
    EXPECT_EQ(days.step, DaysPerUnit(c.type));
    EXPECT_EQ(days.width, c.width);
    // The margin follows the width without the limits of setWidth.
    EXPECT_EQ(days.margin, c.width);
    // The first day stays at the left, after the new margin.
    EXPECT_EQ(days.first, 0);
    EXPECT_EQ(plan_->DayToPixel(0), kGrid + c.width);
    // A view scrolled to the middle keeps its first day when it still ends within the
    // range, and otherwise scrolls back until its last day is the range's last.
    days.setViewType(vtDays);
    days.setWidth(19);
    days.setFirst(c.end / 2);
    const int first = days.first;
    // After the view is reset to days at width 19 and scrolled to the middle, the check below only
    // requires that Zoom never moves first to the right.
    plan_->Zoom();
    EXPECT_TRUE(days.first == first || (days.first < first && (days.last == c.end || days.first == 0)))
        << days.first << " " << days.last;
  }
}

TEST_F(DayRangeTest, ZoomWithoutARangeDoesNothing) {
  TDays& days = plan_->Days();
  days.setBegin(30);
  days.setEnd(30);
  days.setWidth(40);
  days.setViewType(vtWeeks);
  // Begin equal to end leaves nothing to fit, so width, margin and type stay as set.
  plan_->Zoom();
  EXPECT_EQ(days.width, 40);
  EXPECT_EQ(days.margin, 40);
  EXPECT_EQ(days.viewType, vtWeeks);
}

using RowRangeTest = PlanGeometryTest;

TEST_F(RowRangeTest, UpdateScrollsBackWhenTheRowsEndAboveTheLastPlace) {
  make_rows(10);
  // A 200-pixel client gives (200 - 50) / 24 = 6, so rows 0 to 6 are in view and the page is 7.
  plan_->SetClientSize(kWidth, 200);
  TRows& rows = plan_->Rows();
  EXPECT_EQ(rows.getBegin(), 0);
  EXPECT_EQ(rows.getEnd(), 10);
  EXPECT_EQ(rows.first, 0);
  EXPECT_EQ(rows.last, 6);  // (200 - 50) / 24
  expect_bar(rows, 0, 10, 7, 0);
  rows.setFirst(8);
  EXPECT_EQ(rows.first, 4);  // 8 + 10 - 14
  EXPECT_EQ(rows.last, 10);
  expect_bar(rows, 0, 10, 7, 4);
  // Taller rows: fewer in view.
  rows.setHeight(50);
  // At height 50, (200 - 50) / 50 = 3 more rows follow first.
  EXPECT_EQ(rows.last, rows.first + 3);
  rows.setHeight(0);
  // A height of 0 is refused, keeping 50.
  EXPECT_EQ(rows.height, 50);
}

TEST_F(RowRangeTest, ScrollMessages) {
  make_rows(20);
  TRows& rows = plan_->Rows();
  ASSERT_EQ(rows.last, 10);  // (290 - 50) / 24
  scroll(false, scLineDown);
  EXPECT_EQ(rows.first, 1);
  scroll(false, scPageDown);
  // Page down from 1 would pass 10, the last possible first row, so it stops there.
  EXPECT_EQ(rows.first, 10);  // the last first row: 20 - 10
  scroll(false, scPageUp);
  EXPECT_EQ(rows.first, 0);
  scroll(false, scThumbTrack, 7);
  EXPECT_EQ(rows.first, 7);
  scroll(false, scBottom);
  EXPECT_EQ(rows.first, 10);
  scroll(false, scTop);
  EXPECT_EQ(rows.first, 0);
  // Begin and end of the rows cannot be set.
  rows.setBegin(5);
  rows.setEnd(3);
  EXPECT_EQ(rows.getBegin(), 0);
  EXPECT_EQ(rows.getEnd(), 20);
}

TEST_F(RowRangeTest, FewerRowsThanPlacesDoNotScroll) {
  make_rows(3);
  TRows& rows = plan_->Rows();
  // Three rows in ten places leave nothing to scroll, so neither line down nor scBottom moves
  // first.
  EXPECT_EQ(rows.last, 3);
  scroll(false, scLineDown);
  scroll(false, scBottom);
  EXPECT_EQ(rows.first, 0);
}

}  // namespace
