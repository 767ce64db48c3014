#include "plan/TRows.h"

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
  plan.SetBounds(0, 0, 400, 200);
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
