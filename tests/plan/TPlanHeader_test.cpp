// The time part's background as drawn on the plan's off-screen bitmap, read back by
// probe pixels: day x spans 150 + 19 d ... 150 + 19 d + 17 with its end line at + 18.
#include "fixture.h"

#include <string>

#include "base/TextId.h"
#include "plan/TPlan.h"

namespace {

using namespace QV;

class PlanHeaderTest : public PlanGeometryTest {
 protected:
  void SetUp() override {
    PlanGeometryTest::SetUp();
    plan_->Days().setEnd(1000);
    make_rows(20);  // more rows than places: the background reaches the client's bottom
  }
  COLORREF pixel(int x, int y) { return plan_->Buffer()->Canvas()->Pixel(x, y); }
  static COLORREF rgb(TColor colour) { return ColorToRGB(colour); }
  // Pixels in the rectangle that are neither a background nor the colour of a line:
  // those of a text. Texts are centred vertically, so the header's top rows stay clear.
  int ink(const TRect& rect) {
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x) {
        const COLORREF p = pixel(x, y);
        if (p != rgb(clWhite) && p != rgb(plan_->NonWorkingColor()) && p != rgb(plan_->LineColor()) &&
            p != rgb(plan_->DarkLineColor()))
          ++count;
      }
    return count;
  }
  static int day_x(int day) { return 150 + 19 * day; }
};

TEST_F(PlanHeaderTest, WeekendsAreShadedAndSundaysEndWithADarkLine) {
  plan_->DrawGanttBackground();
  const COLORREF white = rgb(clWhite);
  const COLORREF shaded = rgb(plan_->NonWorkingColor());
  ASSERT_NE(white, shaded);
  for (int day = 0; day <= 20; ++day) {
    SCOPED_TRACE(day);
    // Days 5 and 6 of every week are not working days.
    const bool weekend = day % 7 >= 5;
    EXPECT_EQ(pixel(day_x(day) + 5, 200), weekend ? shaded : white);
    EXPECT_EQ(pixel(day_x(day) + 18, 200), rgb(day % 7 == 6 ? plan_->DarkLineColor() : plan_->LineColor()));
  }
  // The margin strip is white with a line at its right edge.
  EXPECT_EQ(pixel(135, 200), white);
  EXPECT_EQ(pixel(149, 200), rgb(plan_->LineColor()));
  // The header's two lines.
  EXPECT_EQ(pixel(day_x(2) + 5, 24), rgb(plan_->LineColor()));
  EXPECT_EQ(pixel(day_x(5) + 5, 49), rgb(plan_->CurrentRowColor()));  // the current row's top line
  EXPECT_EQ(pixel(day_x(5) + 5, 73), rgb(plan_->CurrentRowColor()));
  // The week boxes are white, also over the weekend, and end with a dark line.
  EXPECT_EQ(pixel(day_x(5) + 5, 2), white);
  EXPECT_EQ(pixel(day_x(6) + 18, 2), rgb(plan_->DarkLineColor()));
}

TEST_F(PlanHeaderTest, TheOwnersWorkingDaysAreShaded) {
  plan_->OnWorkingDay = [](TObject*, int day) { return day != 2; };
  plan_->DrawGanttBackground();
  EXPECT_EQ(pixel(day_x(2) + 5, 200), rgb(plan_->NonWorkingColor()));
  EXPECT_EQ(pixel(day_x(5) + 5, 200), rgb(clWhite));
}

TEST_F(PlanHeaderTest, WeekdayLettersOnlyInWideEnoughDays) {
  plan_->DrawGanttBackground();
  EXPECT_GT(ink(TRect(day_x(0), 26, day_x(0) + 18, 48)), 0);
  plan_->Days().setWidth(9);
  plan_->DrawGanttBackground();
  // Day columns of 9 pixels from x = 150: no letters under the weeks.
  EXPECT_EQ(ink(TRect(150, 26, 150 + 9 * 20, 48)), 0);
  EXPECT_GT(ink(TRect(150, 0, 150 + 9 * 7, 23)), 0);  // the week's number
}

TEST_F(PlanHeaderTest, MonthsOverWeeks) {
  plan_->Days().setViewType(vtWeeks);
  plan_->DrawGanttBackground();
  // Weeks of 19 pixels: the week ending on Sunday 6 ends at day 7 (x = 169), the first
  // 28-day month at day 28 (x = 226).
  EXPECT_EQ(pixel(169, 40), rgb(plan_->LineColor()));
  EXPECT_EQ(pixel(169, 2), rgb(clWhite));
  EXPECT_EQ(pixel(226, 2), rgb(plan_->DarkLineColor()));
  EXPECT_EQ(pixel(226, 200), rgb(plan_->DarkLineColor()));
  EXPECT_EQ(pixel(200, 200), rgb(clWhite));  // no weekend shading in this scale
}

TEST_F(PlanHeaderTest, MonthsOfTheCalendarAcrossTheYearsEnd) {
  plan_->setStartDate(EncodeDate(2024, 12, 30));
  plan_->Days().setViewType(vtWeeks);
  plan_->DrawGanttBackground();
  // 1 January is day 2 (x = 150 + 2 * 19 / 7 = 155), 1 February day 33 (x = 239).
  EXPECT_EQ(pixel(155, 2), rgb(plan_->DarkLineColor()));
  EXPECT_EQ(pixel(239, 2), rgb(plan_->DarkLineColor()));
  EXPECT_EQ(pixel(200, 2), rgb(clWhite));
  // Sunday 5 January ends a week at day 7.
  EXPECT_EQ(pixel(169, 40), rgb(plan_->LineColor()));
}

TEST_F(PlanHeaderTest, QuartersOverMonths) {
  plan_->Days().setViewType(vtMonths);
  plan_->DrawGanttBackground();
  // Months of 19 pixels per 28 days: day 28 at x = 169, the quarter at day 84 (x = 207).
  EXPECT_EQ(pixel(169, 40), rgb(plan_->LineColor()));
  EXPECT_EQ(pixel(169, 2), rgb(clWhite));
  EXPECT_EQ(pixel(207, 2), rgb(plan_->DarkLineColor()));
  EXPECT_EQ(pixel(207, 200), rgb(plan_->DarkLineColor()));
}

TEST_F(PlanHeaderTest, DateLabelsAndTheBillingPeriod) {
  plan_->SetDateLabels(TDateTime(3.0), TDateTime(-40.0));  // the second far before the view
  plan_->setBillingPeriod(true);
  plan_->DrawGanttBackground();
  // The label's line at day 3 (x = 207) from below the dot to the bottom.
  EXPECT_EQ(pixel(206, 150), rgb(0xEDDD59));
  EXPECT_EQ(pixel(207, 280), rgb(0xEDDD59));
  EXPECT_EQ(pixel(205, 150), rgb(clWhite));
  EXPECT_EQ(pixel(208, 150), rgb(clWhite));
  EXPECT_EQ(pixel(207, 25), rgb(0xEDDD59));  // inside the dot
  // Days 5 to 15 in the header's middle.
  EXPECT_EQ(pixel(300, 25), rgb(0x4FD091));
  EXPECT_EQ(pixel(300, 30), rgb(clWhite));
  EXPECT_NE(pixel(day_x(20), 25), rgb(0x4FD091));
  // Scrolled away: neither is drawn.
  plan_->Days().setFirst(100);
  plan_->DrawGanttBackground();
  EXPECT_NE(pixel(206 + 0, 150), rgb(0xEDDD59));
  EXPECT_NE(pixel(300, 25), rgb(0x4FD091));
}

TEST_F(PlanHeaderTest, DayHintPointsAtItsDayFromTheWeekAbove) {
  // Saturday 12: the callout spans its week, days 7 to 13 (x = 283 ... 415), and points
  // down to y = 32 at the day's middle (x = 387), over the shaded weekend.
  plan_->ShowDayHint(12, u"12");
  EXPECT_TRUE(plan_->DayHintActive());
  plan_->DrawGanttBackground();
  const COLORREF shaded = rgb(plan_->NonWorkingColor());
  EXPECT_EQ(pixel(282, 2), rgb(plan_->DarkLineColor()));
  EXPECT_EQ(pixel(415, 2), rgb(plan_->DarkLineColor()));
  EXPECT_EQ(pixel(387, 28), rgb(clWhite));
  EXPECT_EQ(pixel(407, 28), shaded);
  EXPECT_EQ(pixel(380, 28), shaded);  // beside the narrowing pointer
  EXPECT_GT(ink(TRect(283, 0, 415, 24)), 0);
  // Only the day view shows it.
  plan_->Days().setViewType(vtWeeks);
  plan_->DrawGanttBackground();
  EXPECT_EQ(pixel(282, 2), rgb(clWhite));
  plan_->Days().setViewType(vtDays);
  plan_->HideDayHint();
  plan_->DrawGanttBackground();
  EXPECT_EQ(pixel(387, 28), shaded);
  // The canvas's font is as it was.
  EXPECT_EQ(plan_->Buffer()->Canvas()->Font()->Style(), 0u);
}

TEST_F(PlanHeaderTest, TheBackgroundEndsBelowTheLastRow) {
  make_rows(3);
  plan_->DrawGanttBackground();
  // Three rows end at y = 50 + 72 - 1 with a dark line.
  EXPECT_EQ(pixel(300, 121), rgb(plan_->DarkLineColor()));
}

TEST_F(PlanHeaderTest, TextsFollowTheUnitWidth) {
  plan_->setStartDate(EncodeDate(2024, 1, 1));
  TDays& days = plan_->Days();
  struct Case {
    TViewType type;
    int width;
    const char16_t* day;
    const char16_t* week;
    const char16_t* month;
    const char16_t* quarter;
  };
  const Case cases[] = {
      {vtDays, 19, u"Pn", u"1 January 2024", u"Styczeń 2024", u"I kw. 2024"},
      {vtDays, 14, u"Pn", u"1 January 2024", u"Sty 2024", u"I.2024"},
      {vtDays, 13, u"P", u"1 Jan 24", u"Sty 2024", u"I.24"},
      {vtDays, 12, u"P", u"1 Jan 24", u"Sty 2024", u"I.24"},
      {vtDays, 10, u"P", u"1 Jan 24", u"1.24", u"I.24"},
      {vtDays, 9, u"P", u"1.01.24", u"1.24", u"I.24"},
      {vtWeeks, 14, u"Pn", u"", u"Sty 2024", u"I.2024"},
      {vtWeeks, 15, u"Pn", u"1", u"Sty 2024", u"I.2024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " width " << c.width);
    days.setViewType(c.type);
    days.setWidth(c.width);
    EXPECT_EQ(plan_->DayName(0), UnicodeString(c.day));
    EXPECT_EQ(plan_->WeekName(0), UnicodeString(c.week));
    EXPECT_EQ(plan_->MonthName(0), UnicodeString(c.month));
    EXPECT_EQ(plan_->QuarterName(0), UnicodeString(c.quarter));
  }
  plan_->setWithoutDate(true);
  days.setViewType(vtDays);
  days.setWidth(19);
  EXPECT_EQ(plan_->WeekName(7), UnicodeString(u"2. tydzień"));
  EXPECT_EQ(plan_->MonthName(40), UnicodeString(u"2. miesiąc"));
  EXPECT_EQ(plan_->QuarterName(100), UnicodeString(u"2. kwartał"));
  EXPECT_EQ(plan_->DayNumber(0), UnicodeString(u"1. dzień"));
}

const char16_t* g_day_number = nullptr;
const char16_t* day_number_text(const char* key) {
  return std::string(key) == "schedule.day_no_short" ? g_day_number : u"?";
}

// The day number's text is a format only when it reads at most one number, as the
// built-in does, in a field of at most 64 characters. The rows of wide fields keep the
// texts short even without the bound (at most 1,000 characters).
TEST_F(PlanHeaderTest, TheDayNumberTakesATranslationOnlyWhenItReadsOneNumber) {
  struct Row {
    const char* name;
    const char16_t* translation;
    const char16_t* text;
  } rows[] = {
      {"one number", u"day %d", u"day 1"},
      {"the widest field", u"%-64d|", u"1                                                               |"},
      // A text without the number is harmless (it once gave the built-in text).
      {"no number", u"day", u"day"},
      {"a text where the number is", u"day %s", u"1. dzie\u0144"},
      {"a write through a pointer", u"day %n", u"1. dzie\u0144"},
      {"two numbers", u"day %d/%d", u"1. dzie\u0144"},
      {"a width past the bound", u"day %65d", u"1. dzie\u0144"},
      {"a precision past the bound", u"day %.1000d", u"1. dzie\u0144"},
  };
  SetLocalizationEvent(&day_number_text);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    g_day_number = row.translation;
    EXPECT_EQ(plan_->DayNumber(0), UnicodeString(row.text));
  }
  SetLocalizationEvent(nullptr);
}

}  // namespace
