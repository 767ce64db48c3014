// The plan chart's picture, read back by probe pixels of its off-screen bitmap (client
// coordinates) or of the rendered window (one pixel of frame around the client area).
// Day d spans x = 150 + 19 d ... 150 + 19 d + 18 and row r starts at y = 50 + 24 r; a bar
// of row r spans y = 55 + 24 r ... 68 + 24 r.
#include <climits>
#include <vector>

#include "fixture.h"
#include "plan/TPlan.h"

namespace {

using namespace QV;

COLORREF rgb(TColor colour) { return ColorToRGB(colour); }

class PlanPaintTest : public PlanGeometryTest {
 protected:
  COLORREF pixel(int x, int y) { return plan_->Buffer()->Canvas()->Pixel(x, y); }
  QV_Colors& colors() { return *plan_->Colors(); }
  static int day_x(int day) { return 150 + 19 * day; }
  static int row_y(int row) { return 50 + 24 * row; }
};

TEST_F(PlanPaintTest, TheFrameLiesAroundTheClientArea) {
  colors().set_colors(QV_Colors::iBorderHi, 0x00FF00);
  make_rows(3);
  EXPECT_EQ(plan_->Width(), 602);
  EXPECT_EQ(plan_->ClientOrigin().x, 1);
  HDC picture = vcl_test::render(plan_.get());
  EXPECT_EQ(GetPixel(picture, 0, 0), rgb(colors().BorderLo()));
  EXPECT_EQ(GetPixel(picture, 0, 150), rgb(colors().BorderLo()));
  EXPECT_EQ(GetPixel(picture, 300, 0), rgb(colors().BorderLo()));
  EXPECT_EQ(GetPixel(picture, 601, 150), 0x00FF00u);
  EXPECT_EQ(GetPixel(picture, 300, 291), 0x00FF00u);
  // The client area is the bitmap's picture, one pixel in.
  for (const TPoint p : {TPoint(5, 5), TPoint(60, 80), TPoint(300, 60), TPoint(599, 289)}) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    EXPECT_EQ(GetPixel(picture, p.x + 1, p.y + 1), pixel(p.x, p.y));
  }
  DeleteDC(picture);
}

TEST_F(PlanPaintTest, CellsShowTheirColumnAndTheSelection) {
  plan_->Columns()->getItem(1)->editorType = etText;
  make_rows(3);
  ASSERT_EQ(plan_->CurrentRow(), plan_->Rows()[0]);
  ASSERT_EQ(plan_->CurrentColumn(), plan_->Columns()->getItem(1));
  plan_->Draw();
  // A read-only column on the background colour, an editable one on white.
  EXPECT_EQ(pixel(10, row_y(1) + 8), rgb(colors().Background()));
  EXPECT_EQ(pixel(60, row_y(1) + 8), rgb(clWhite));
  // Lines at each cell's right and bottom.
  EXPECT_EQ(pixel(29, row_y(1) + 8), rgb(colors().LineColor()));
  EXPECT_EQ(pixel(10, row_y(1) + 23), rgb(colors().LineColor()));
  // The current row selected, the current cell focused: the two glass looks.
  TBitmap expected;
  expected.SetSize(130, 80);
  const TColor background = colors().Background();
  DrawGlass(expected.Canvas(), TRect(0, row_y(0), 29, row_y(0) + 23),
            MixColors(background, colors().SelGradientHi(), 0), MixColors(background, colors().SelGradientMid(), 0),
            MixColors(background, colors().SelGradientLo(), 0));
  DrawGlass(expected.Canvas(), TRect(30, row_y(0), 129, row_y(0) + 23), colors().FocusGradientHi(),
            colors().FocusGradientMid(), colors().FocusGradientLo());
  for (const int y : {row_y(0) + 1, row_y(0) + 12, row_y(0) + 22}) {
    EXPECT_EQ(pixel(10, y), expected.Canvas()->Pixel(10, y)) << y;
    EXPECT_EQ(pixel(28, y), expected.Canvas()->Pixel(28, y)) << y;
    EXPECT_EQ(pixel(125, y), expected.Canvas()->Pixel(125, y)) << y;
  }
  EXPECT_NE(pixel(10, row_y(0) + 1), pixel(60, row_y(0) + 1));
  // The header: the gradient inside raised borders.
  EXPECT_EQ(pixel(60, 1), rgb(plan_->HeaderGradientHi()));
  EXPECT_EQ(pixel(60, 0), rgb(colors().HeaderBorderHi()));
}

TEST_F(PlanPaintTest, TheOwnerDescribesEachCell) {
  TImageList images(nullptr);
  add_solid_images(images, 8, {0x800000, 0x008000, 0x000080, 0x808000, 0x008080});
  plan_->setImages(&images);
  for (int i = 0; i < 5; ++i) plan_->setImageIndex(i, i);
  TColumn* done = plan_->Columns()->Add(u"Done", 30, true);
  done->editorType = etBool;
  std::vector<TRect> owner_rects;
  plan_->OnCellSetData = [](TObject*, TCell& cell) {
    if (cell.column->ID() == 2) cell.value.checked = cell.row->index == 1;
    if (cell.column->ID() != 1) return;
    if (cell.row->index == 1) {
      cell.background = 0x00FFFF;
      cell.drawOptions |= cellOption(cdOwnerBackground);
    }
    if (cell.row->index == 2) cell.drawOptions |= cellOption(cdDisabled);
  };
  plan_->OnDrawBackground = [&](TObject*, TCanvas* canvas, const TRect& rect, const TCell& cell) {
    owner_rects.push_back(rect);
    EXPECT_EQ(cell.background, 0x00FFFF);
    FastFillRect(canvas, TRect(rect.left, rect.top, rect.left + 4, rect.top + 4), 0xFF00FF);
  };
  make_rows(3);
  plan_->Columns()->getItem(1)->editorType = etText;
  plan_->Draw();
  EXPECT_EQ(pixel(60, row_y(1) + 8), rgb(0x00FFFF));
  ASSERT_EQ(owner_rects.size(), 1u);
  // Less the right and bottom borders.
  EXPECT_EQ(owner_rects[0], TRect(30, row_y(1), 129, row_y(1) + 23));
  EXPECT_EQ(pixel(31, row_y(1) + 1), rgb(0xFF00FF));
  // A disabled cell that would be white shows on the background colour.
  EXPECT_EQ(pixel(60, row_y(2) + 8), rgb(colors().Background()));
  // The check images centred below the row margin: (130 + 159 - 8) / 2, (top + 4 + bottom - 8) / 2.
  EXPECT_EQ(pixel(144, row_y(1) + 12), rgb(0x000080));
  EXPECT_EQ(pixel(144, row_y(2) + 12), rgb(0x808000));
}

TEST_F(PlanPaintTest, BarsAreFilledDayByDayAndOutlined) {
  make_rows(3, [](TRow* row) {
    if (row->index == 1) row->AddWork(3, 9, 0x00C000);
    if (row->index == 2) row->AddWork(3, 9, 0x00C000)->highlighted = true;
  });
  const int y = row_y(1) + 10;
  plan_->Draw();
  EXPECT_EQ(pixel(day_x(3) + 5, y), rgb(0x00C000));
  // Day 5 is a Saturday: lighter.
  EXPECT_EQ(pixel(day_x(5) + 5, y), rgb(MixColors(0x00C000, clWhite, 0)));
  EXPECT_EQ(pixel(day_x(3) - 1, y), rgb(OffsetColor(0x00C000, -50)));
  EXPECT_EQ(pixel(day_x(9) - 1, y), rgb(OffsetColor(0x00C000, -50)));
  EXPECT_EQ(pixel(day_x(9) + 1, y), rgb(clWhite));
  EXPECT_EQ(pixel(day_x(3) + 5, row_y(2) + 10), rgb(0x525EFF));
  // The current work in the selection colour, with its handles at both ends.
  ASSERT_TRUE(plan_->SelectWork(&plan_->Rows()[1]->works[0]));
  plan_->Draw();
  EXPECT_EQ(pixel(day_x(3) + 5, y), rgb(colors().SelGradientMid()));
  const int handle_y = row_y(1) + 12;
  EXPECT_EQ(pixel(day_x(3) - 2, handle_y), rgb(clBlack));
  EXPECT_EQ(pixel(day_x(9) + 1, handle_y), rgb(clBlack));
  EXPECT_EQ(pixel(day_x(4), handle_y), rgb(colors().SelGradientMid()));
  // Weeks: one fill, days off not lighter; begin 150 + 3 * 19 / 7 - 1, end 150 + 9 * 19 / 7.
  plan_->Days().setViewType(vtWeeks);
  plan_->Draw();
  const int above_handles = row_y(1) + 6;
  EXPECT_EQ(pixel(158, above_handles), rgb(colors().SelGradientMid()));
  EXPECT_EQ(pixel(172, above_handles), rgb(colors().SelGradientMid()));
  EXPECT_EQ(pixel(157, above_handles), rgb(OffsetColor(colors().SelGradientMid(), -50)));
  EXPECT_EQ(pixel(173, above_handles), rgb(OffsetColor(colors().SelGradientMid(), -50)));
}

TEST_F(PlanPaintTest, ABarFromBeforeTheViewIsFilledFromTheDayBeforeTheFirst) {
  plan_->Days().setEnd(1000);
  plan_->Days().setFirst(10);
  make_rows(3, [](TRow* row) {
    if (row->index == 1) row->AddWork(0, 15, 0x00C000);
  });
  plan_->Draw();
  // Day 9, a Wednesday, lies in the margin strip at 131 ... 149.
  EXPECT_EQ(pixel(140, row_y(1) + 10), rgb(0x00C000));
  // The outline's left edge at 130 - 20 - 1 stays out of the grid part.
  EXPECT_EQ(pixel(109, row_y(1) + 10), rgb(colors().Background()));
}

TEST_F(PlanPaintTest, WideDaysFillABarFromBeforeTheViewOnlyInsideItsOutline) {
  // Days of 200 pixels with a margin of 75 from day 10 on: day d starts at
  // 130 + 75 + 200 (d - 10); day 9 would start at 5 and is clamped to 130 - 75.
  plan_->Days().setEnd(1000);
  plan_->Days().setWidth(200);
  plan_->Days().setFirst(10);
  make_rows(3, [](TRow* row) {
    if (row->index == 1) row->AddWork(0, 11, 0x00C000);
  });
  ASSERT_EQ(plan_->DayToPixel(9), 55);
  ASSERT_EQ(plan_->DayToPixel(11), 405);
  plan_->Draw();
  const int y = row_y(1) + 10;
  // Day 9 from the grid's edge, day 10 up to the outline at 404, and nothing after it.
  EXPECT_EQ(pixel(140, y), rgb(0x00C000));
  EXPECT_EQ(pixel(300, y), rgb(0x00C000));
  EXPECT_EQ(pixel(403, y), rgb(0x00C000));
  EXPECT_EQ(pixel(404, y), rgb(OffsetColor(0x00C000, -50)));
  for (const int x : {405, 430, 454}) EXPECT_EQ(pixel(x, y), rgb(clWhite)) << x;
}

TEST_F(PlanPaintTest, MilestonesAndSummaryWorks) {
  make_rows(5, [](TRow* row) {
    TWork work(2, 10, 0x0080FF);
    switch (row->index) {
      case 1: row->AddWork(4, 4, 0x00C000); break;
      case 2: work = TWork(6, 6, 0x0080FF); work.kind = 1; row->AddWork(work); break;
      case 3: work.kind = 1; row->AddWork(work); break;
      case 4: work.kind = 1; work.color = kNoWorkColor; row->AddWork(work); break;
      default: break;
    }
  });
  plan_->Draw();
  // A grey diamond around the day's left edge, half as tall as a third of the row.
  const int centre_y = row_y(1) + 12;
  EXPECT_EQ(pixel(day_x(4) - 1, centre_y), rgb(0x808080));
  EXPECT_EQ(pixel(day_x(4) + 4, centre_y + 2), rgb(0x808080));
  EXPECT_EQ(pixel(day_x(4) + 8, centre_y + 6), rgb(clWhite));
  // A summary milestone is not drawn: day 6 keeps its weekend shade.
  EXPECT_EQ(pixel(day_x(6) + 5, row_y(2) + 12), rgb(plan_->NonWorkingColor()));
  // Summaries: forward diagonals 8 pixels apart ((x - y) divisible by 8) over an opaque
  // lighter background, or over what lies beneath without a colour of their own.
  const int y3 = row_y(3) + 11;
  EXPECT_EQ(pixel(229, y3), rgb(OffsetColor(0x0080FF, -40)));
  EXPECT_EQ(pixel(230, y3), rgb(OffsetColor(0x0080FF, 20)));
  const int y4 = row_y(4) + 11;
  EXPECT_EQ(pixel(y4 + 80, y4), rgb(OffsetColor(kNoWorkColor, -45)));
  EXPECT_EQ(pixel(y4 + 81, y4), rgb(clWhite));
}

TEST_F(PlanPaintTest, DaysBeforeTheEarliestStartAndAfterTheDeadlineAreHatchedRed) {
  make_rows(2, [](TRow* row) {
    if (row->index != 1) return;
    TWork work(2, 10, 0x00C000);
    work.earliestStart = 4;
    work.deadline = 8;
    row->AddWork(work);
  });
  plan_->Draw();
  // On a row whose y is not a multiple of 4 the two hatches' lines never meet.
  const int y = row_y(1) + 13;
  // Before day 4: falling lines ((x - y) divisible by 8), inside a red outline.
  EXPECT_EQ(pixel(y + 120, y), rgb(clRed));
  EXPECT_EQ(pixel(y + 121, y), rgb(0x00C000));
  EXPECT_EQ(pixel(day_x(2) - 1, y), rgb(clRed));
  EXPECT_EQ(pixel(y + 152, y), rgb(0x00C000));  // day 4: after the earliest start
  // From day 8 on: rising lines ((x + y) divisible by 8).
  EXPECT_EQ(pixel(320 - y, y), rgb(0x00C000));  // day 4: before the deadline
  EXPECT_EQ(pixel(392 - y, y), rgb(clRed));
  EXPECT_EQ(pixel(393 - y, y), rgb(0x00C000));
}

TEST_F(PlanPaintTest, WithoutOptionsOnlyTheBackgroundAndTheHandlesShow) {
  make_rows(3, [](TRow* row) {
    if (row->index == 1) row->AddWork(3, 9, 0x00C000);
  });
  ASSERT_TRUE(plan_->SelectWork(&plan_->Rows()[1]->works[0]));
  plan_->setOptions(0);
  plan_->Draw();
  EXPECT_EQ(pixel(day_x(3) + 5, row_y(1) + 10), rgb(clWhite));
  EXPECT_EQ(pixel(day_x(3) - 2, row_y(1) + 12), rgb(clBlack));
}

TEST_F(PlanPaintTest, ColumnsFillingTheClientLeaveNoTimePart) {
  plan_->Columns()->Add(u"Wide", 500, true);
  make_rows(3);
  plan_->Draw();
  EXPECT_EQ(pixel(590, row_y(2) + 8), rgb(colors().Background()));
  // Below the last row: the control's colour.
  EXPECT_EQ(pixel(590, row_y(3) + 8), rgb(clWhite));
}

TEST_F(PlanPaintTest, APlanNeverSizedPaintsWithoutHarm) {
  TPlan plan(nullptr);
  plan.Columns()->Add(u"Name", 100, true);
  Smp_Node_Ex root;
  plan.setRoot(&root);
  HDC picture = vcl_test::render(&plan);
  EXPECT_NE(picture, nullptr);
  DeleteDC(picture);
  plan.setRoot(nullptr);
}

TEST_F(PlanPaintTest, SixtyFourBitDayPositions) {
  make_rows(3, [](TRow* row) {
    if (row->index == 1) row->AddWork(INT_MAX, INT_MAX, 0x00C000);
    if (row->index != 2) return;
    TWork work(INT_MIN, INT_MAX, 0x00C000);
    work.earliestStart = INT_MIN;
    work.deadline = INT_MAX;
    row->AddWork(work);
  });
  TImageList images(nullptr);
  add_solid_images(images, 8, {0x800000, 0x008000, 0x000080, 0x808000, 0x008080});
  plan_->setImages(&images);
  plan_->setImageIndex(TPlan::ikDeadline, 4);
  ASSERT_TRUE(plan_->SelectWork(&plan_->Rows()[1]->works[0]));
  plan_->Draw();
  // The bar from before time to its end covers every visible day.
  EXPECT_EQ(pixel(day_x(2) + 5, row_y(2) + 12), rgb(0x00C000));
}

// Links between the works of rows 1, 2 and 3; link 0 from the end of row 1's work to the
// start of row 2's, link 1 from the same end to the start of row 3's: both run down
// x = 244 from row 1's middle.
class PlanLinkPaintTest : public PlanPaintTest {
 protected:
  void SetUp() override {
    PlanPaintTest::SetUp();
    add_solid_images(images_, 8, {0x800000, 0x008000, 0x000080, 0x808000, 0x008080});
    for (int i = 0; i < 5; ++i) plan_->setImageIndex(i, i);
    plan_->OnGetLinks = [this](TObject*, TLinks& links) {
      for (const Spec& spec : specs_) {
        auto* link = new TLink(spec.from < 0 ? &foreign_ : plan_->getNode(spec.from), plan_->getNode(spec.to));
        link->start.type = spec.start_type;
        link->start.day = spec.start_day;
        link->stop.type = spec.stop_type;
        link->stop.day = spec.stop_day;
        link->lag = spec.stop_day - spec.start_day;
        link->color = spec.colour;
        link->showNonWorkingDays = spec.days_off;
        link->band = spec.band;
        links.Add(link);
      }
    };
  }
  void build() {
    make_rows(4, [](TRow* row) {
      if (row->index == 1) row->AddWork(2, 5, 0x00C000);
      if (row->index >= 2) row->AddWork(5, 9, 0x00C000);
    });
  }
  TLink* link(int i) { return plan_->Links()[i]; }

  struct Spec {
    int from;
    int to;
    int start_day;
    int stop_day;
    TColor colour;
    bool days_off;
    // From the end of a work to the beginning of another unless said otherwise.
    TLinkType start_type = ltStop;
    TLinkType stop_type = ltStart;
    bool band = false;
  };
  std::vector<Spec> specs_ = {{1, 2, 5, 5, 0xFF0000, false}, {1, 3, 5, 5, 0x00FF00, false}};
  TImageList images_{nullptr};
  Smp_Node_Ex foreign_;
};

TEST_F(PlanLinkPaintTest, SelectedLinksLieOnTopAndShowTheirButton) {
  build();
  plan_->Draw();
  // Unselected: in order of adding, the later on top.
  EXPECT_EQ(pixel(244, row_y(1) + 20), rgb(0x00FF00));
  EXPECT_EQ(pixel(244, row_y(2) + 20), rgb(0x00FF00));
  EXPECT_EQ(plan_->LinkButtons().Count(), 0);
  // The work of row 2 selects link 0, which is then drawn last and two pixels wide.
  ASSERT_TRUE(plan_->SelectWork(&plan_->Rows()[2]->works[0]));
  ASSERT_TRUE(link(0)->selected);
  plan_->Draw();
  const COLORREF selected = rgb(OffsetColor(colors().FocusGradientMid(), -10));
  EXPECT_EQ(pixel(244, row_y(1) + 20), selected);
  EXPECT_EQ(pixel(243, row_y(1) + 20), selected);
  EXPECT_EQ(plan_->LinkButtons().Count(), 0);  // no images, no buttons
  plan_->setImages(&images_);
  plan_->Draw();
  ASSERT_EQ(plan_->LinkButtons().Count(), 1);
  // The current row is row 0: the button at the stop end; in the stop's row, at the start.
  TRect button = link(0)->GetButtonRect(false);
  EXPECT_EQ(plan_->LinkButtons().GetLinkFromCursor(button.left, button.top), link(0));
  EXPECT_EQ(pixel(button.left + 2, button.top + 2), rgb(0x800000));
  ASSERT_TRUE(plan_->SelectCell(plan_->Rows()[2], nullptr));
  plan_->Draw();
  button = link(0)->GetButtonRect(true);
  EXPECT_EQ(plan_->LinkButtons().GetLinkFromCursor(button.left, button.top), link(0));
  // In error: red, over everything unselected.
  link(1)->error = true;
  plan_->Draw();
  EXPECT_EQ(pixel(244, row_y(2) + 20), rgb(clRed));
}

TEST_F(PlanLinkPaintTest, ASelectedLinkWithoutACurrentRowShowsItsButtonAtTheStop) {
  plan_->setImages(&images_);
  build();
  TWork* work = &plan_->Rows()[2]->works[0];
  plan_->setCurrent(nullptr, work);
  plan_->Links().SelectLinks(work);
  plan_->Draw();
  const TRect button = link(0)->GetButtonRect(false);
  EXPECT_EQ(plan_->LinkButtons().GetLinkFromCursor(button.left, button.top), link(0));
}

TEST_F(PlanLinkPaintTest, TheButtonsGoWithTheLinks) {
  plan_->setImages(&images_);
  build();
  ASSERT_TRUE(plan_->SelectWork(&plan_->Rows()[2]->works[0]));
  plan_->Draw();
  ASSERT_EQ(plan_->LinkButtons().Count(), 1);
  // A rebuild deletes the links before anything is painted again.
  plan_->ForceRedraw();
  EXPECT_EQ(plan_->LinkButtons().Count(), 0);
}

TEST_F(PlanLinkPaintTest, EachRouteTakesItsWayBetweenTheRows) {
  // Rows' middles: row 1 at y 86, row 2 at 110, row 3 at 134; a link leaves the start day's
  // left edge less one (day 5: x 244, day 8: 301) and arrives at the same place of the
  // start day plus the lag. Each case names pixels on its way and pixels where a wrong
  // route (or a wrong side of the row) would run.
  struct Case {
    const char* name;
    Spec spec;
    std::vector<TPoint> on;
    std::vector<TPoint> off;
  };
  const TColor c = 0x0000FF;
  const Case cases[] = {
      {"end to start, down: down the start day, along the stop row",
       {1, 3, 5, 8, c, false},
       {{244, 110}, {280, 134}},
       {{301, 110}, {280, 86}}},
      {"end to start, up: along the start row, up the stop day",
       {3, 1, 5, 8, c, false},
       {{270, 134}, {301, 110}},
       {{244, 110}, {270, 86}}},
      {"end to end, down: along the start row, down the stop day",
       {1, 3, 5, 9, c, false, ltStop, ltStop},
       {{280, 86}, {320, 110}},
       {{244, 110}, {280, 134}}},
      {"start to start, lag below 0: along the start row, down the stop day",
       {1, 3, 8, 5, c, false, ltStart, ltStart},
       {{270, 86}, {244, 110}},
       {{301, 110}, {270, 134}}},
      // Around: down half a row from the start, back along the rows' border, to the stop.
      {"end to start, lag below 0, down: around below the start row",
       {1, 2, 8, 5, c, false},
       {{301, 92}, {270, 97}, {244, 102}},
       {{270, 75}, {270, 110}}},
      {"end to start, lag below 0, up: around above the start row",
       {2, 1, 8, 5, c, false},
       {{301, 103}, {270, 97}, {244, 92}},
       {{270, 121}, {270, 86}}},
      {"start to end, lag above 0: around below the start row",
       {1, 2, 5, 9, c, false, ltStart, ltStop},
       {{244, 92}, {280, 97}, {320, 102}},
       {{280, 75}, {280, 110}}},
      {"a band between rows is an arrow",
       {1, 3, 5, 8, c, false, ltStop, ltStart, true},
       {{244, 110}, {280, 134}},
       {}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    specs_ = {row.spec};
    build();
    plan_->Draw();
    for (const TPoint p : row.on) EXPECT_EQ(pixel(p.x, p.y), rgb(c)) << p.x << ", " << p.y;
    for (const TPoint p : row.off) EXPECT_NE(pixel(p.x, p.y), rgb(c)) << p.x << ", " << p.y;
  }
}

TEST_F(PlanLinkPaintTest, ABandInOneRowIsTwoDottedLinesUnderAHead) {
  // Over row 2's work from day 5 (x 244) to day 9 (x 320): dotted lines 7 above and 6
  // below the row's middle (y 110), the head along the upper one; no route and no square
  // at the start.
  specs_ = {{2, 2, 5, 9, 0x0000FF, false, ltStop, ltStart, true}};
  build();
  plan_->Draw();
  const auto count = [this](int y, COLORREF colour) {
    int found = 0;
    for (int x = 250; x < 300; ++x) found += pixel(x, y) == colour ? 1 : 0;
    return found;
  };
  const COLORREF grey = rgb(0x808080);
  for (const int y : {103, 116}) {
    SCOPED_TRACE(y);
    // Over the bar's outline, dotted: every other pixel grey.
    EXPECT_GT(count(y, grey), 20);
    EXPECT_GT(count(y, rgb(OffsetColor(0x00C000, -50))), 20);
  }
  EXPECT_EQ(count(110, rgb(0x0000FF)), 0);
  EXPECT_EQ(count(104, rgb(0x0000FF)), 0);
  EXPECT_NE(pixel(245, 110), rgb(0x0000FF));
  // The head's point at the stop day's edge on the upper line.
  EXPECT_EQ(pixel(318, 104), rgb(0x0000FF));
  // Selected, the dots turn yellow.
  ASSERT_TRUE(plan_->SelectWork(&plan_->Rows()[2]->works[0]));
  plan_->Draw();
  EXPECT_EQ(count(103, grey), 0);
  EXPECT_GT(count(103, rgb(RGB(0xFE - 10, 0xAE - 10, 0x42 - 10))), 10);
}

TEST_F(PlanLinkPaintTest, ALinkFromANodeWithoutARowIsNotDrawn) {
  specs_ = {{-1, 2, 5, 5, 0x00FF00, false}};
  build();
  ASSERT_EQ(link(0)->start.row, -1);
  plan_->Draw();
  for (int y = row_y(1); y < row_y(3); ++y) EXPECT_NE(pixel(244, y), rgb(0x00FF00)) << y;
}

TEST_F(PlanLinkPaintTest, DaysOffAreDottedAlongTheLink) {
  // Down from row 1 at day 2, then along row 2's middle to day 12.
  specs_ = {{1, 2, 2, 12, 0x0000FF, true}};
  build();
  plan_->Draw();
  const int y = row_y(2) + 12;
  const COLORREF gap = rgb(OffsetColor(colors().GradientHi(), 5));
  // Days 5 and 6 (x 245 ... 282): one dotted stretch from 246 to 281.
  EXPECT_EQ(pixel(day_x(4) + 5, y), rgb(0x0000FF));
  EXPECT_EQ(pixel(246, y), rgb(0x0000FF));
  EXPECT_EQ(pixel(247, y), gap);
  EXPECT_EQ(pixel(248, y), rgb(0x0000FF));
  EXPECT_EQ(pixel(day_x(8) + 5, y), rgb(0x0000FF));
}

TEST_F(PlanLinkPaintTest, DaysOffBeforeTheViewPairUpAsFromTheLinksStart) {
  // Days 9 to 13 are off; the view starts at day 12. From the link's start the days off
  // pair up as (9, 10), (11, 12) and 13 alone: the stretches end at day 13's left edge
  // (x = 169) and start again one pixel after it.
  plan_->OnWorkingDay = [](TObject*, int day) { return day < 9 || day > 13; };
  plan_->Days().setEnd(1000);
  plan_->Days().setFirst(12);
  specs_ = {{1, 2, 0, 30, 0x0000FF, true}};
  build();
  plan_->Draw();
  const int y = row_y(2) + 12;
  const COLORREF gap = rgb(OffsetColor(colors().GradientHi(), 5));
  EXPECT_EQ(pixel(167, y), gap);  // from 132: every other pixel a gap
  EXPECT_EQ(pixel(168, y), rgb(0x0000FF));
  EXPECT_EQ(pixel(169, y), rgb(0x0000FF));
  EXPECT_EQ(pixel(170, y), rgb(0x0000FF));
  EXPECT_EQ(pixel(171, y), gap);
}

TEST_F(PlanPaintTest, ADraggedWorkMovesOnlyItsOverlay) {
  make_rows(3, [](TRow* row) {
    if (row->index == 1) row->AddWork(3, 9, 0x00C000);
  });
  TColor cell_colour = clWhite;
  plan_->OnCellSetData = [&](TObject*, TCell& cell) { cell.background = cell_colour; };
  std::vector<int> moves;
  plan_->OnMoveWork = [&](TObject*, TWork*, int days) { moves.push_back(days); };
  const int y = row_y(1) + 10;
  vcl_test::mouse_down(plan_.get(), 260, y);
  ASSERT_EQ(plan_->DragState(), dsMoveWork);
  DeleteDC(vcl_test::render(plan_.get()));
  // Two days on; the owner's cells change meanwhile, unknown to the plan.
  vcl_test::move(plan_.get(), 298, y);
  cell_colour = 0x00FFFF;
  HDC during = vcl_test::render(plan_.get());
  EXPECT_EQ(GetPixel(during, 60 + 1, row_y(2) + 8 + 1), rgb(clWhite));
  // The outline of the bar two days on, in black, over the picture.
  EXPECT_EQ(GetPixel(during, day_x(5) - 1 + 1, y + 1), rgb(clBlack));
  EXPECT_EQ(GetPixel(during, day_x(11) - 1 + 1, y + 1), rgb(clBlack));
  EXPECT_EQ(GetPixel(during, day_x(3) + 5 + 1, y + 1), rgb(colors().SelGradientMid()));
  DeleteDC(during);
  vcl_test::mouse_up(plan_.get(), 298, y);
  EXPECT_EQ(moves, std::vector<int>{2});
  HDC after = vcl_test::render(plan_.get());
  EXPECT_EQ(GetPixel(after, 60 + 1, row_y(2) + 8 + 1), rgb(0x00FFFF));
  DeleteDC(after);
}

}  // namespace
