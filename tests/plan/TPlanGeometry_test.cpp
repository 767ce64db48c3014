// Positions of days and rows in the plan chart, and the cells and columns under them.
#include <climits>
#include <vector>

#include "fixture.h"
#include "plan/TPlan.h"

namespace {

using namespace QV;

using PlanPositionTest = PlanGeometryTest;

TEST_F(PlanPositionTest, DaysAndPixelsRoundTripInEachScale) {
  TDays& days = plan_->Days();
  days.setBegin(-2000);
  days.setEnd(5000);
  for (const TViewType type : {vtDays, vtWeeks, vtMonths}) {
    for (const int first : {0, 37, -200}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " first " << first);
      days.setViewType(type);
      days.setFirst(first);
      ASSERT_EQ(days.first, first);
      const int step = days.step;
      for (int d = first - 3 * step; d <= days.last; ++d) {
        const int x = plan_->DayToPixel(d, false);
        // Days never run backwards on the axis.
        ASSERT_LE(plan_->DayToPixel(d - 1, false), x) << "day " << d;
        if (d < first) continue;
        // A visible unit's first day maps back exactly; any other visible day to a day
        // of its pixel, no more than one unit before.
        const int back = plan_->PixelToDay(x);
        if ((d - first) % step == 0) {
          ASSERT_EQ(back, d) << "day " << d;
        } else {
          ASSERT_LE(back, d) << "day " << d;
          ASSERT_GT(back, d - step) << "day " << d;
        }
      }
    }
  }
}

TEST_F(PlanPositionTest, EveryPixelOfADayBelongsToIt) {
  // Day d spans 150 + 19 d ... 150 + 19 d + 18.
  struct Case {
    int px;
    int day;
  };
  const Case cases[] = {{150, 0}, {168, 0}, {169, 1}, {149, -1}, {131, -1}, {130, -2}, {0, -8}, {600, 23}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.px);
    EXPECT_EQ(plan_->PixelToDay(c.px), c.day);
  }
  EXPECT_EQ(plan_->DayToPixel(0), 150);
  EXPECT_EQ(plan_->DayToPixel(3), 207);
  EXPECT_EQ(plan_->DayToPixel(-1), 131);
}

TEST_F(PlanPositionTest, DayPositionsAreClampedToTheTimePartAndItsMargins) {
  struct Case {
    int day;
    int clamped;
  };
  // From the grid's edge less the margin to the client's edge plus the margin.
  const Case cases[] = {{-2, 112}, {-3, 110}, {-100, 110}, {INT_MIN, 110}, {24, 606}, {25, 620}, {INT_MAX, 620}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    EXPECT_EQ(plan_->DayToPixel(c.day), c.clamped);
  }
  // Unclamped positions of the farthest days saturate instead of wrapping around.
  EXPECT_EQ(plan_->DayToPixel(INT_MAX, false), INT_MAX);
  EXPECT_EQ(plan_->DayToPixel(INT_MIN, false), INT_MIN);
  EXPECT_EQ(plan_->DayToPixel(-100, false), 150 - 1900);
}

TEST_F(PlanPositionTest, RowPositions) {
  make_rows(30);
  TRows& rows = plan_->Rows();
  EXPECT_EQ(plan_->RowToPixel(0), 50);
  EXPECT_EQ(plan_->RowToPixel(2), 98);
  EXPECT_EQ(plan_->RowToPixel(1000), kHeight + 10);
  EXPECT_EQ(plan_->RowToPixel(INT_MAX), kHeight + 10);
  EXPECT_EQ(plan_->RowToPixel(-1), 40);
  rows.setFirst(5);
  EXPECT_EQ(plan_->RowToPixel(5), 50);
  EXPECT_EQ(plan_->RowToPixel(4), 40);  // 26, clamped to the header less 10
  EXPECT_EQ(plan_->RowToPixel(0), 40);
  EXPECT_EQ(plan_->Rows()[6]->getTop(), 74);
  EXPECT_EQ(plan_->Rows()[0]->getTop(), -70);  // not clamped
}

TEST_F(PlanPositionTest, RowsUnderThePixelAtTheirBorders) {
  make_rows(12);
  TRows& rows = plan_->Rows();
  struct Case {
    int py;
    int index;  // PixelToRow
    int row;    // GetRow, -1 none
  };
  // Rows 24 pixels high from y = 50; 12 rows end at y = 338, below the client area.
  const Case cases[] = {{50, 0, 0}, {73, 0, 0}, {74, 1, 1}, {49, -1, -1}, {0, -3, -1},
                        {289, 9, 9}, {337, 11, 11}, {338, 12, -1}, {1000, 39, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.py);
    EXPECT_EQ(plan_->PixelToRow(c.py), c.index);
    EXPECT_EQ(plan_->GetRow(c.py), c.row < 0 ? nullptr : rows[c.row]);
  }
  rows.setFirst(2);
  EXPECT_EQ(plan_->GetRow(50), rows[2]);
  EXPECT_EQ(plan_->GetRow(49), nullptr);  // row 1 is scrolled away
  EXPECT_EQ(plan_->PixelToRow(49), 1);
}

TEST_F(PlanPositionTest, ColumnUnderThePixel) {
  TColumns* columns = plan_->Columns();
  TColumn* no = columns->getItem(0);
  TColumn* name = columns->getItem(1);
  struct Case {
    int px;
    TColumn* column;
  };
  // A border pixel belongs to the column on its left.
  const Case cases[] = {{0, no}, {29, no}, {30, no}, {31, name}, {130, name}, {131, nullptr}, {-5, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.px);
    EXPECT_EQ(plan_->GetCol(c.px), c.column);
  }
  // A hidden column is passed over.
  no->setVisible(false);
  ASSERT_EQ(columns->width(), 100);
  EXPECT_EQ(plan_->GetCol(0), name);
  EXPECT_EQ(plan_->GetCol(100), name);
  EXPECT_EQ(plan_->GetCol(101), nullptr);
}

TEST_F(PlanPositionTest, CellRectangles) {
  make_rows(20);
  TRows& rows = plan_->Rows();
  rows.setFirst(3);
  ASSERT_EQ(rows.last, 13);
  TRect rect(-1, -1, -1, -1);
  EXPECT_FALSE(plan_->CellRect(0, 2, rect));
  EXPECT_FALSE(plan_->CellRect(0, 14, rect));
  EXPECT_FALSE(plan_->CellRect(2, 5, rect));  // no such column
  EXPECT_EQ(rect, TRect(-1, -1, -1, -1));
  ASSERT_TRUE(plan_->CellRect(1, 3, rect));
  EXPECT_EQ(rect, TRect(30, 50, 130, 74));
  ASSERT_TRUE(plan_->CellRect(0, 13, rect));
  EXPECT_EQ(rect, TRect(0, 290, 30, 314));
}

TEST_F(PlanPositionTest, VisibleRowsAreVisitedUntilOnePassesTheBottom) {
  make_rows(20);
  plan_->SetClientSize(kWidth, 200);
  std::vector<int> seen;
  const auto visit = [&](TRow* row) { seen.push_back(row->index); };
  // Row 6 starts at 194, row 7 at 218: the first below the client area ends the walk.
  plan_->IterateVisibleRows(visit);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  seen.clear();
  plan_->Rows().setFirst(16);  // scrolled back to 14: the last row ends the walk
  ASSERT_EQ(plan_->Rows().first, 14);
  plan_->IterateVisibleRows(visit);
  EXPECT_EQ(seen, (std::vector<int>{14, 15, 16, 17, 18, 19}));
  make_rows(0);
  seen.clear();
  plan_->IterateVisibleRows(visit);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(plan_->getNode(0), nullptr);
}

TEST_F(PlanPositionTest, TheBufferGrowsWithTheClientAndNeverShrinks) {
  EXPECT_EQ(plan_->Buffer()->Width(), kWidth);
  EXPECT_EQ(plan_->Buffer()->Height(), kHeight);
  plan_->SetClientSize(400, 500);
  EXPECT_EQ(plan_->Buffer()->Width(), kWidth);
  EXPECT_EQ(plan_->Buffer()->Height(), 500);
  // A resize renews both ranges.
  EXPECT_EQ(plan_->Days().last, (400 - 130 - 20) / 19);
}

}  // namespace
