#include "plan/TRows.h"

#include <climits>

#include "fixture.h"
#include "plan/TLinks.h"
#include "plan/TPlan.h"

namespace {

using namespace QV;

TEST(Row, WorksByValueInOrderOfAdding) {
  TRows rows(nullptr);
  Smp_Node_Ex node;
  TRow* row = rows.Add(&node);
  TWork* first = row->AddWork(2, 5, clRed);
  EXPECT_EQ(first->row, row);
  EXPECT_EQ(first->kind, 0);
  EXPECT_EQ(first->data, nullptr);
  EXPECT_EQ(first->reserved, nullptr);
  TWork summary(0, 9, kNoWorkColor);
  summary.kind = 1;
  row->AddWork(summary);
  TWork milestone(7, 7, clBlue);
  row->AddWork(milestone);
  ASSERT_EQ(row->works.size(), 3u);
  EXPECT_EQ(row->works[1].row, row);

  struct Case {
    int day;
    int expected;  // index of the work, -1 none
  };
  // The first work whose begin or end is the day.
  const Case cases[] = {{2, 0}, {5, 0}, {0, 1}, {9, 1}, {7, 2}, {3, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    TLinkPoint point;
    point.day = c.day;
    TWork* found = row->GetWork(point);
    EXPECT_EQ(found, c.expected < 0 ? nullptr : &row->works[static_cast<std::size_t>(c.expected)]);
  }
  EXPECT_TRUE(row->HasNormalWork());
  row->works.erase(row->works.begin());
  row->works.pop_back();
  EXPECT_FALSE(row->HasNormalWork());  // a summary alone
  milestone.kind = 2;                   // other kinds are no normal works either
  row->AddWork(milestone);
  EXPECT_FALSE(row->HasNormalWork());
}

TEST(Rows, IndexAndNodeMap) {
  TRows rows(nullptr);
  Smp_Node_Ex a, b, outside;
  rows.Add(&a);
  rows.Add(&b);
  EXPECT_EQ(rows.Count(), 2);
  EXPECT_EQ(rows.GetRow(&b), 1);
  EXPECT_EQ(rows.GetRow(&outside), -1);
  EXPECT_EQ(rows[1]->index, 1);
  EXPECT_EQ(rows[2], nullptr);
  EXPECT_EQ(rows[-1], nullptr);
  rows.Clear();
  EXPECT_EQ(rows.Count(), 0);
  EXPECT_EQ(rows.GetRow(&a), -1);
}

TEST(Rows, RangeFollowsTheClientHeight) {
  vcl_test::reset();
  TPlan plan(nullptr);
  plan.SetClientSize(400, 200);
  std::vector<Smp_Node_Ex> nodes(10);
  for (Smp_Node_Ex& n : nodes) plan.Rows().Add(&n);
  // (200 - 50) / 24 = 6 rows fit below the header.
  plan.Rows().Update();
  EXPECT_EQ(plan.Rows().last, 6);
  // Scrolled to 8, the rows would end above the last place: back to 4.
  plan.Rows().first = 8;
  plan.Rows().Update();
  EXPECT_EQ(plan.Rows().first, 4);
  EXPECT_EQ(plan.Rows().last, 10);
  EXPECT_TRUE(plan.Rows()[4]->getVisible());
  EXPECT_FALSE(plan.Rows()[3]->getVisible());
  EXPECT_EQ(plan.Rows()[5]->getTop(), 50 + 24);
  plan.Rows().Clear();
}

}  // namespace

namespace {

using namespace QV;

// Works in row 1 of the geometry plan: day d starts at x = 150 + 19 d.
class WorkGeometryTest : public PlanGeometryTest {
 protected:
  void SetUp() override {
    PlanGeometryTest::SetUp();
    plan_->Days().setEnd(100);
    make_rows(3, [](TRow* row) {
      if (row->index != 1) return;
      row->AddWork(2, 5, clRed);     // 188 ... 245
      row->AddWork(7, 7, clBlue);    // a milestone at 283
      TWork summary(10, 20, kNoWorkColor);  // 340 ... 530
      summary.kind = 1;
      row->AddWork(summary);
    });
    row_ = plan_->Rows()[1];
  }
  TWork* work(int i) { return &row_->works[static_cast<std::size_t>(i)]; }

  TRow* row_ = nullptr;
};

TEST_F(WorkGeometryTest, BarRectanglesAndHandles) {
  // From a pixel before the first day to the end day's edge, 5 pixels inside the row.
  EXPECT_EQ(work(0)->Rect(), TRect(187, 79, 245, 93));
  EXPECT_EQ(work(0)->Rect(3), TRect(244, 79, 302, 93));
  EXPECT_EQ(work(0)->Rect(-10), TRect(109, 79, 110, 93));  // both ends clamped
  // A milestone covers its one day.
  EXPECT_EQ(work(1)->Rect(), TRect(282, 79, 302, 93));
  const TPoint begin = work(0)->GetHandlePoint(hBegin);
  const TPoint end = work(0)->GetHandlePoint(hEnd);
  EXPECT_EQ(begin.x, 187);
  EXPECT_EQ(begin.y, 86);
  EXPECT_EQ(end.x, 244);
  EXPECT_EQ(end.y, 86);
  // Other margins and heights: half the margin above and below, 3 pixels more.
  plan_->Rows().setMargin(10);
  plan_->Rows().setHeight(30);
  EXPECT_EQ(work(0)->Rect(), TRect(187, 88, 245, 102));
  EXPECT_EQ(work(0)->GetHandlePoint(hEnd).y, 95);
}

TEST_F(WorkGeometryTest, WorksOutsideTheVisibleDays) {
  TDays& days = plan_->Days();
  EXPECT_TRUE(work(0)->getVisible());
  days.setFirst(5);  // the work ends at day 5: still touching the view
  EXPECT_TRUE(work(0)->getVisible());
  days.setFirst(6);
  EXPECT_FALSE(work(0)->getVisible());
  EXPECT_TRUE(work(2)->getVisible());
  days.setFirst(0);
  // 24 days in view: day 23 is the last.
  TWork late(23, 30, clRed);
  late.row = row_;
  EXPECT_TRUE(late.getVisible());
  late.begin = 24;
  EXPECT_FALSE(late.getVisible());
  EXPECT_TRUE(row_->getVisible());
}

TEST_F(WorkGeometryTest, WorkUnderTheCursor) {
  struct Case {
    int px;
    int work;  // -1 none
  };
  // A bar is hit 2 pixels beyond its ends, a milestone half a row further.
  const Case cases[] = {{186, -1}, {187, 0}, {200, 0}, {246, 0}, {247, -1},
                        {269, -1}, {270, 1}, {296, 1}, {297, -1}, {338, -1}, {339, 2}, {400, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.px);
    EXPECT_EQ(row_->GetWorkFromCursor(c.px), c.work < 0 ? nullptr : work(c.work));
  }
  // The current work is hit 20 pixels beyond its ends instead of 2.
  plan_->setCurrent(row_, work(0));
  EXPECT_EQ(row_->GetWorkFromCursor(169), work(0));
  EXPECT_EQ(row_->GetWorkFromCursor(168), nullptr);
  EXPECT_EQ(row_->GetWorkFromCursor(264), work(0));
  EXPECT_EQ(row_->GetWorkFromCursor(265), nullptr);
  plan_->setCurrent(row_, work(1));
  EXPECT_EQ(row_->GetWorkFromCursor(252), work(1));  // 283 - 12 - 20 < 252
  EXPECT_EQ(row_->GetWorkFromCursor(251), nullptr);
  EXPECT_EQ(plan_->Rows()[0]->GetWorkFromCursor(200), nullptr);
}

TEST_F(WorkGeometryTest, NearestWorkEnd) {
  struct Case {
    int px;
    int result;
    int dist;
    int work;
  };
  const Case cases[] = {
      {190, hrBegin, 2, 0}, {230, hrEnd, 15, 0}, {216, hrBegin, 28, 0},  // 28 from the begin, 29 from the end
      {283, hrBegin, 0, 1},  // a milestone's begin is tested before its end
      {600, hrEnd, 70, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.px);
    int dist = -1;
    TWork* found = nullptr;
    EXPECT_EQ(row_->GetNearestWork(c.px, dist, found, false), c.result);
    EXPECT_EQ(dist, c.dist);
    EXPECT_EQ(found, work(c.work));
  }
  int dist = 0;
  TWork* found = work(0);
  // Only the current work, and there is none.
  EXPECT_EQ(row_->GetNearestWork(190, dist, found, true), hrNone);
  EXPECT_EQ(dist, INT_MAX);
  EXPECT_EQ(found, nullptr);
  plan_->setCurrent(row_, work(2));
  EXPECT_EQ(row_->GetNearestWork(190, dist, found, true), hrBegin);
  EXPECT_EQ(found, work(2));
  EXPECT_EQ(dist, 150);
}

TEST_F(WorkGeometryTest, AnEndSharedByTwoWorksBelongsToTheFirst) {
  TRow* row = plan_->Rows()[2];
  row->AddWork(2, 5, clRed);
  row->AddWork(5, 8, clRed);
  const TWork* a = &row->works[0];
  int dist = 0;
  TWork* found = nullptr;
  EXPECT_EQ(row->GetNearestWork(245, dist, found, false), hrEnd);
  EXPECT_EQ(found, a);
  EXPECT_EQ(dist, 0);
}

TEST_F(WorkGeometryTest, HandlesAndBodies) {
  struct Case {
    int px;
    TMouseAction action;
    int result;
    int work;  // -1 none
  };
  // The 57-pixel bar of work 0 has handles within 19 pixels of its ends; the milestone
  // within 20; the summary work only a body; a link drag takes 60 pixels.
  const Case cases[] = {
      {190, maAny, hrBegin, 0},   {206, maAny, hrBegin, 0},  {207, maAny, hrBody, 0},
      {227, maAny, hrEnd, 0},     {226, maAny, hrBody, 0},   {250, maAny, hrEnd, 0},
      {264, maAny, hrNone, -1},   {265, maAny, hrBegin, 1},  {302, maAny, hrBegin, 1},
      {340, maAny, hrNone, -1},   {341, maAny, hrBody, 2},   {529, maAny, hrBody, 2},
      {530, maAny, hrNone, -1},   {600, maAny, hrNone, -1},  {216, maLinkDrag, hrBegin, 0},
      {560, maLinkDrag, hrNone, -1}, {589, maLinkDrag, hrNone, -1},
      {190, maCurrent, hrNone, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << " action " << c.action);
    TWork* found = work(0);
    EXPECT_EQ(row_->GetHandlesFromCursor(c.px, found, c.action), c.result);
    EXPECT_EQ(found, c.work < 0 ? nullptr : work(c.work));
  }
  // A long bar has handles of 20 pixels; the current one is the only one considered.
  TRow* row = plan_->Rows()[2];
  row->AddWork(0, 10, clRed);  // 150 ... 340
  TWork* found = nullptr;
  EXPECT_EQ(row->GetHandlesFromCursor(169, found, maAny), hrBegin);
  EXPECT_EQ(row->GetHandlesFromCursor(170, found, maAny), hrBody);
  plan_->setCurrent(row_, work(1));
  EXPECT_EQ(row_->GetHandlesFromCursor(190, found, maCurrent), hrNone);  // 93 from the milestone
  EXPECT_EQ(row_->GetHandlesFromCursor(270, found, maCurrent), hrBegin);
  EXPECT_EQ(found, work(1));
}

}  // namespace
