// The plan chart driven as a user drives it: the mouse, the keys and the wheel through
// the window system's input driver, on a shown form. Coordinates are the plan's client
// coordinates: day d starts at x = 150 + 19 d and row r at y = 50 + 24 r.
#include <string>
#include <vector>

#include "fixture.h"
#include "plan/TPlan.h"

namespace {

using namespace QV;

TEST_F(PlanInputTest, APressSelectsTheCellAndTheWorkUnderIt) {
  make_works();
  std::vector<std::pair<TRow*, TColumn*>> asked;
  plan_->OnSelectCell = [&](TObject*, TRow* r, TColumn* c) {
    asked.emplace_back(r, c);
    return true;
  };
  press(60, row_y(2));
  release(60, row_y(2));
  EXPECT_EQ(plan_->CurrentRow(), row(2));
  EXPECT_EQ(plan_->CurrentColumn(), column(1));
  EXPECT_TRUE(plan_->Focused());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], std::make_pair(row(2), column(1)));
  // In the time part: the row with no column, and the work under the press.
  press(day_x(5), row_y(1));
  release(day_x(5), row_y(1));
  EXPECT_EQ(plan_->CurrentRow(), row(1));
  EXPECT_EQ(plan_->CurrentColumn(), nullptr);
  EXPECT_EQ(plan_->CurrentWork(), work(1));
  // Nothing under the press: no work.
  press(day_x(15), row_y(1));
  release(day_x(15), row_y(1));
  EXPECT_EQ(plan_->CurrentWork(), nullptr);
}

TEST_F(PlanInputTest, AVetoKeepsTheSelectionAndThePressGoesOn) {
  make_works();
  plan_->OnSelectCell = [](TObject*, TRow*, TColumn*) { return false; };
  press(day_x(5), row_y(2));
  release(day_x(5), row_y(2));
  EXPECT_EQ(plan_->CurrentRow(), row(0));
  EXPECT_EQ(plan_->CurrentWork(), work(2));
  plan_->OnSelectWork = [](TObject*, TWork*) { return false; };
  press(day_x(5), row_y(1));
  release(day_x(5), row_y(1));
  EXPECT_EQ(plan_->CurrentWork(), work(2));
}

TEST_F(PlanInputTest, TheCurrentWorksLinksAreSelected) {
  plan_->OnGetLinks = [this](TObject*, TLinks& links) {
    auto* link = new TLink(plan_->getNode(1), plan_->getNode(2));
    link->start.type = ltStop;
    link->start.day = 9;
    link->stop.day = 3;
    links.Add(link);
  };
  make_works();
  TLink* link = plan_->Links()[0];
  press(day_x(5), row_y(2));
  EXPECT_TRUE(link->selected);
  press(day_x(5), row_y(4));
  EXPECT_FALSE(link->selected);
}

TEST_F(PlanInputTest, DraggingAWorkReportsTheShiftToTheNearestDay) {
  struct Case {
    const char* name;
    int dx;
    int days;  // 0: no report
  };
  const Case cases[] = {{"less than half a day on", 9, 0},  {"half a day on", 10, 1}, {"half a day back", -10, -1},
                        {"less than half a day back", -9, 0}, {"two days on", 38, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_works();
    std::vector<int> reported;
    plan_->OnMoveWork = [&](TObject*, TWork* w, int days) {
      EXPECT_EQ(w, work(1));
      reported.push_back(days);
    };
    const int x = day_x(5) + 5;
    press(x, row_y(1));
    EXPECT_EQ(plan_->DragState(), dsMoveWork);
    move(x + c.dx, row_y(1));
    release(x + c.dx, row_y(1));
    EXPECT_EQ(plan_->DragState(), dsIdle);
    EXPECT_EQ(reported, c.days == 0 ? std::vector<int>{} : std::vector<int>{c.days});
  }
}

TEST_F(PlanInputTest, APressOnAHandleOfAnotherWorkMovesIt) {
  make_works();
  press(day_x(5), row_y(2));
  release(day_x(5), row_y(2));
  ASSERT_EQ(plan_->CurrentWork(), work(2));
  // The end handle of the work of row 1, which is not current yet.
  press(day_x(9) - 1, row_y(1));
  EXPECT_EQ(plan_->CurrentWork(), work(1));
  EXPECT_EQ(plan_->DragState(), dsMoveWork);
  release(day_x(9) - 1, row_y(1));
}

TEST_F(PlanInputTest, ALinkIsDrawnFromAHandleOfTheCurrentWorkToAnother) {
  make_works();
  struct Reported {
    TWork* from;
    TLinkType from_end;
    TWork* to;
    TLinkType to_end;
  };
  std::vector<Reported> reported;
  plan_->OnSetLink = [&](TObject*, TWork* from, TLinkType from_end, TWork* to, TLinkType to_end) {
    reported.push_back({from, from_end, to, to_end});
  };
  press(day_x(5), row_y(1));
  release(day_x(5), row_y(1));
  // From the end handle of the current work to near the begin of the work in row 2.
  press(day_x(9), row_y(1));
  ASSERT_EQ(plan_->DragState(), dsLink);
  move(day_x(3) + 15, row_y(2));
  EXPECT_EQ(plan_->DragState(), dsLink);
  release(day_x(3) + 15, row_y(2));
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].from, work(1));
  EXPECT_EQ(reported[0].from_end, ltStop);
  EXPECT_EQ(reported[0].to, work(2));
  EXPECT_EQ(reported[0].to_end, ltStart);
  // Back onto the work it came from: nothing.
  press(day_x(3), row_y(1));
  ASSERT_EQ(plan_->DragState(), dsLink);
  move(day_x(9), row_y(1));
  release(day_x(9), row_y(1));
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_EQ(plan_->DragState(), dsIdle);
}

TEST_F(PlanInputTest, ALinkDragNearTheEdgeScrollsTheDays) {
  plan_->Days().setEnd(1000);
  make_works();
  press(day_x(5), row_y(1));
  release(day_x(5), row_y(1));
  press(day_x(9), row_y(1));
  ASSERT_EQ(plan_->DragState(), dsLink);
  move(kWidth - 10, row_y(1));
  ASSERT_NE(plan_->AutoScrollTimer(), nullptr);
  EXPECT_EQ(plan_->Days().first, 0);
  vcl_test::advance(100);
  EXPECT_EQ(plan_->Days().first, 1);
  // Nearer the edge the ticks come faster: every 10 ms at most.
  move(kWidth - 2, row_y(1));
  EXPECT_EQ(plan_->AutoScrollTimer()->Interval(), 10u);
  for (int tick = 0; tick < 3; ++tick) vcl_test::advance(10);
  EXPECT_EQ(plan_->Days().first, 4);
  move(300, row_y(1));
  EXPECT_EQ(plan_->AutoScrollTimer(), nullptr);
  release(300, row_y(1));
  EXPECT_EQ(plan_->DragState(), dsIdle);
}

TEST_F(PlanInputTest, EscapeEndsADrag) {
  make_works();
  std::vector<int> reported;
  plan_->OnMoveWork = [&](TObject*, TWork*, int days) { reported.push_back(days); };
  press(day_x(5), row_y(1));
  move(day_x(7), row_y(1));
  vcl_test::type(form_.get(), u"\x1b");
  EXPECT_EQ(plan_->DragState(), dsIdle);
  release(day_x(7), row_y(1));
  EXPECT_TRUE(reported.empty());
}

TEST_F(PlanInputTest, DraggingAnEmptyPlacePansTheDaysTwiceAsFar) {
  plan_->Days().setEnd(1000);
  plan_->Days().setFirst(50);
  make_works();
  press(day_x(10), row_y(4));
  EXPECT_EQ(plan_->DragState(), dsPan);
  move(day_x(10) - 19 * 3, row_y(4));
  EXPECT_EQ(plan_->Days().first, 56);
  move(day_x(10) + 19 * 2, row_y(4));
  EXPECT_EQ(plan_->Days().first, 46);
  // Not before the beginning of the range.
  move(day_x(10) + 19 * 40, row_y(4));
  EXPECT_EQ(plan_->Days().first, 0);
  release(day_x(10), row_y(4));
  EXPECT_EQ(plan_->DragState(), dsIdle);
}

TEST_F(PlanInputTest, DraggingAColumnBorderResizesTheColumn) {
  make_works();
  // The right border of "Name" (30 ... 130), dragged to 80; then below the minimum.
  move(128, 20);
  EXPECT_EQ(plan_->Cursor(), TCursor::crHSplit);
  press(128, 20);
  ASSERT_EQ(plan_->DragState(), dsResizeColumn);
  move(78, 20);
  release(78, 20);
  EXPECT_EQ(column(1)->Width(), 50);
  EXPECT_EQ(plan_->Columns()->width(), 80);
  EXPECT_EQ(plan_->DragState(), dsIdle);
  press(80, 20);
  move(40, 20);
  release(40, 20);
  EXPECT_EQ(column(1)->Width(), 15);
  // The left border of "Name" sizes "No." (its border at 29, grabbed at 31).
  column(1)->setWidth(100);
  press(31, 20);
  ASSERT_EQ(plan_->DragState(), dsResizeColumn);
  move(41, 20);
  release(41, 20);
  EXPECT_EQ(column(0)->Width(), 40);
  EXPECT_EQ(column(1)->left, 40);
}

TEST_F(PlanInputTest, DraggingAHeaderMovesTheColumn) {
  plan_->Columns()->Add(u"Third", 100, true);
  make_works();
  // "Name" at 30 ... 130, "Third" at 130 ... 230: eight pixels are not yet a drag.
  press(60, 20);
  move(68, 20);
  EXPECT_EQ(plan_->DragState(), dsIdle);
  move(170, 20);
  EXPECT_EQ(plan_->DragState(), dsMoveColumn);
  // The move that starts the drag reaches no column yet; the next one does.
  move(180, 20);
  release(180, 20);
  EXPECT_EQ(plan_->DragState(), dsIdle);
  EXPECT_EQ(plan_->Columns()->getItem(2)->Caption(), UnicodeString(u"Name"));
  EXPECT_EQ(plan_->Columns()->getItem(1)->Caption(), UnicodeString(u"Third"));
  // Released without reaching another column: no move.
  press(60, 20);
  move(75, 20);
  ASSERT_EQ(plan_->DragState(), dsMoveColumn);
  release(75, 20);
  EXPECT_EQ(plan_->Columns()->getItem(1)->Caption(), UnicodeString(u"Third"));
}

TEST_F(PlanInputTest, TheColumnButtonOpensTheColumnDialog) {
  make_works();
  press(5, 20);
  EXPECT_TRUE(plan_->ColumnButtonPressed());
  release(5, 20);
  EXPECT_FALSE(plan_->ColumnButtonPressed());
  ASSERT_EQ(vcl_script::modal_log().size(), 1u);
  EXPECT_EQ(vcl_script::modal_log()[0], UnicodeString(u"Zarządzanie kolumnami"));
  // Released elsewhere: no dialog.
  press(5, 20);
  release(60, 20);
  EXPECT_EQ(vcl_script::modal_log().size(), 1u);
}

TEST_F(PlanInputTest, TheCursorShowsWhatAPressWouldDo) {
  make_works();
  press(day_x(5), row_y(1));
  release(day_x(5), row_y(1));
  const struct {
    const char* name;
    int x;
    int y;
    TCursor cursor;
  } cases[] = {{"the current work's body", day_x(6), row_y(1), TCursor::crSizeWE},
               {"its begin handle", day_x(3), row_y(1), TCursor::crHandPoint},
               {"another work", day_x(6), row_y(2), TCursor::crDefault},
               {"a header border", 130, 20, TCursor::crHSplit},
               {"a header", 80, 20, TCursor::crDefault},
               {"a cell", 80, row_y(2), TCursor::crDefault}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    move(c.x, c.y);
    EXPECT_EQ(plan_->Cursor(), c.cursor);
  }
}

TEST_F(PlanInputTest, TheDayHintFollowsTheMouseOverTheLowerHeader) {
  make_works();
  move(day_x(9) + 5, 35);
  EXPECT_EQ(plan_->DragState(), dsDayHint);
  EXPECT_TRUE(plan_->DayHintActive());
  EXPECT_EQ(plan_->Cursor(), TCursor::crHandPoint);
  // The margin strip ends it, and so does the wheel.
  move(140, 35);
  EXPECT_EQ(plan_->DragState(), dsIdle);
  move(day_x(9) + 5, 35);
  vcl_test::wheel(plan_.get(), day_x(9) + 5, 35, -120);
  EXPECT_EQ(plan_->DragState(), dsIdle);
}

TEST_F(PlanInputTest, PopupsOpenByPlace) {
  TPopupMenu work_menu(nullptr), grid_menu(nullptr), plan_menu(nullptr), days_menu(nullptr);
  plan_->setPopup(TPlan::pkWork, &work_menu);
  plan_->setPopup(TPlan::pkGrid, &grid_menu);
  plan_->setPopup(TPlan::pkPlan, &plan_menu);
  plan_->setPopup(TPlan::pkDays, &days_menu);
  make_works();
  const auto opened = [](const TPopupMenu& menu) {
    const auto& log = vcl_script::popup_log();
    return !log.empty() && log.back().menu == &menu;
  };
  press(day_x(5), row_y(1), TMouseButton::mbRight);
  EXPECT_TRUE(opened(work_menu));
  // The screen point of the press.
  EXPECT_EQ(vcl_script::popup_log().back().x, plan_->ClientToScreen(TPoint(day_x(5), 0)).x);
  press(60, row_y(2), TMouseButton::mbRight);
  EXPECT_TRUE(opened(grid_menu));
  // The empty time part of a row with a work pins the day under the press.
  plan_menu.OnPopup = [this](TObject*) {
    EXPECT_TRUE(plan_->DayPinned());
    EXPECT_EQ(plan_->SelectedDay(), 15);
  };
  press(day_x(15) + 3, row_y(2), TMouseButton::mbRight);
  EXPECT_TRUE(opened(plan_menu));
  // A row without normal works: no popup, no day.
  const std::size_t before = vcl_script::popup_log().size();
  press(day_x(15) + 3, row_y(4), TMouseButton::mbRight);
  EXPECT_EQ(vcl_script::popup_log().size(), before);
  EXPECT_EQ(plan_->SelectedDay(), -1);
  EXPECT_FALSE(plan_->DayPinned());
  // The lower header in the day view: the days popup for the day there.
  press(day_x(7) + 3, 35);
  EXPECT_TRUE(opened(days_menu));
  // Read-only: nothing opens.
  plan_->setReadOnly(true);
  const std::size_t read_only_before = vcl_script::popup_log().size();
  press(day_x(5), row_y(1), TMouseButton::mbRight);
  press(60, row_y(2), TMouseButton::mbRight);
  EXPECT_EQ(vcl_script::popup_log().size(), read_only_before);
}

TEST_F(PlanInputTest, ALinkButtonOpensTheLinkPopup) {
  TImageList images(nullptr);
  add_solid_images(images, 8, {0x800000, 0x008000, 0x000080, 0x808000, 0x008080});
  plan_->setImages(&images);
  plan_->setImageIndex(TPlan::ikLink, 0);
  TPopupMenu link_menu(nullptr);
  plan_->setPopup(TPlan::pkLink, &link_menu);
  plan_->OnGetLinks = [this](TObject*, TLinks& links) {
    auto* link = new TLink(plan_->getNode(1), plan_->getNode(2));
    link->start.type = ltStop;
    link->start.day = 9;
    link->stop.day = 3;
    link->lag = -6;
    links.Add(link);
  };
  make_works();
  press(day_x(5), row_y(2));
  release(day_x(5), row_y(2));
  DeleteDC(vcl_test::render(form_.get()));  // paints the buttons
  ASSERT_EQ(plan_->LinkButtons().Count(), 1);
  TLink* link = plan_->Links()[0];
  const TRect button = link->GetButtonRect(true);
  press(button.left + 1, button.top + 1);
  EXPECT_EQ(plan_->CurrentLink(), link);
  ASSERT_FALSE(vcl_script::popup_log().empty());
  EXPECT_EQ(vcl_script::popup_log().back().menu, &link_menu);
  release(button.left + 1, button.top + 1);
  // After a rebuild the old buttons are gone before anything is painted.
  plan_->ForceRedraw();
  const std::size_t before = vcl_script::popup_log().size();
  press(button.left + 1, button.top + 1);
  EXPECT_EQ(vcl_script::popup_log().size(), before);
  EXPECT_EQ(plan_->CurrentLink(), nullptr);
}

TEST_F(PlanInputTest, TheTreeSignTogglesANode) {
  plan_->Columns()->getItem(1)->setDrawTree(true);
  make_rows(4);
  std::vector<Smp_Node_Ex*> signed_nodes;
  plan_->OnTreeSign = [&](TObject*, Smp_Node_Ex* node) { signed_nodes.push_back(node); };
  Smp_Node_Ex* root = plan_->getNode(0);
  // The root's sign: the band of 18 pixels ending 16 pixels into the column.
  press(30 + 10, row_y(0));
  release(30 + 10, row_y(0));
  EXPECT_FALSE(root->get_expanded());
  EXPECT_EQ(signed_nodes, std::vector<Smp_Node_Ex*>{root});
  EXPECT_EQ(plan_->Rows().Count(), 1);
  press(30 + 10, row_y(0));
  EXPECT_EQ(plan_->Rows().Count(), 4);
}

TEST_F(PlanInputTest, KeysMoveTheCurrentRowAndColumn) {
  make_works();
  plan_->Columns()->Add(u"Third", 60, true);
  vcl_test::focus(plan_.get());
  const struct {
    const char* name;
    WORD key;
    int row;
    int column;  // -1: the time part
  } steps[] = {{"down", VK_DOWN, 1, 1},      {"end", 0x23, 4, 1},      {"up", VK_UP, 3, 1},
               {"home", 0x24, 0, 1},         {"page down", VK_NEXT, 4, 1}, {"page up", VK_PRIOR, 0, 1},
               {"right", VK_RIGHT, 0, 2},    {"left", VK_LEFT, 0, 1},  {"left at the first", VK_LEFT, 0, 1},
               {"down again", VK_DOWN, 1, 1}, {"right", VK_RIGHT, 1, 2}, {"right off the end", VK_RIGHT, 1, -1},
               {"left from the time part", VK_LEFT, 1, 2}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    key(step.key);
    ASSERT_NE(plan_->CurrentRow(), nullptr);
    EXPECT_EQ(plan_->CurrentRow()->index, step.row);
    EXPECT_EQ(plan_->CurrentColumn(), step.column < 0 ? nullptr : column(step.column));
    // Right off the last column selects the row's first work; leaving the time part
    // drops it.
    EXPECT_EQ(plan_->CurrentWork(), step.column < 0 ? work(1) : nullptr);
  }
}

TEST_F(PlanInputTest, TheWheelMovesTheCurrentRowOrScrolls) {
  plan_->Days().setEnd(1000);
  plan_->Days().setFirst(20);
  make_rows(20);
  vcl_test::wheel(plan_.get(), 60, 100, -240);
  EXPECT_EQ(plan_->CurrentRow()->index, 2);
  vcl_test::wheel(plan_.get(), 60, 100, 120);
  EXPECT_EQ(plan_->CurrentRow()->index, 1);
  // With Ctrl: the days, a unit a notch.
  vcl_test::wheel(plan_.get(), 60, 100, -120, ssCtrl);
  EXPECT_EQ(plan_->Days().first, 21);
  vcl_test::wheel(plan_.get(), 60, 100, 360, ssCtrl);
  EXPECT_EQ(plan_->Days().first, 18);
  // At the last row a notch down changes nothing.
  plan_->SelectRow(19);
  vcl_test::wheel(plan_.get(), 60, 100, -120);
  EXPECT_EQ(plan_->CurrentRow()->index, 19);
  // Scrolling the rows instead.
  TPlan::useWinScrolling = true;
  plan_->Rows().setFirst(0);
  vcl_test::wheel(plan_.get(), 60, 100, -360);
  TPlan::useWinScrolling = false;
  EXPECT_EQ(plan_->Rows().first, 3);
  EXPECT_EQ(plan_->CurrentRow()->index, 19);
}

TEST_F(PlanInputTest, WithoutACurrentRowTheRowCommandsDoNothing) {
  make_works();
  plan_->setCurrent(nullptr, nullptr);
  plan_->SelectNextRow(1);
  EXPECT_FALSE(plan_->SelectPrevRow(1));
  vcl_test::wheel(plan_.get(), 60, 100, -120);
  vcl_test::wheel(plan_.get(), 60, 100, 120);
  vcl_test::focus(plan_.get());
  key(VK_DOWN);
  EXPECT_EQ(plan_->CurrentRow(), nullptr);
}

TEST_F(PlanInputTest, ACheckBoxCellTogglesThroughTheOwner) {
  column(1)->editorType = etBool;
  bool checked = false;
  bool disabled = false;
  std::vector<bool> values;
  plan_->OnCellSetData = [&](TObject*, TCell& cell) {
    cell.value.checked = checked;
    if (disabled) cell.drawOptions |= cellOption(cdDisabled);
  };
  plan_->OnEditorExit = [&](TObject*, TRow* r, TColumn* c, const TEditorValue& value) {
    EXPECT_EQ(r, plan_->CurrentRow());
    EXPECT_EQ(c, column(1));
    EXPECT_EQ(value.type, etBool);
    values.push_back(value.checked);
    checked = value.checked;
    return true;
  };
  make_works();
  // The first press makes the cell current, the second toggles it.
  press(60, row_y(2));
  release(60, row_y(2));
  EXPECT_TRUE(values.empty());
  press(60, row_y(2));
  release(60, row_y(2));
  EXPECT_EQ(values, std::vector<bool>{true});
  // Space and Enter toggle; other keys do not.
  key(VK_SPACE);
  key(VK_RETURN);
  key('A');
  EXPECT_EQ(values, (std::vector<bool>{true, false, true}));
  // A disabled cell does not, by key or by a press on it.
  disabled = true;
  key(VK_SPACE);
  key(VK_RETURN);
  press(60, row_y(2));
  release(60, row_y(2));
  EXPECT_EQ(values.size(), 3u);
  // Nor does a read-only plan.
  disabled = false;
  plan_->setReadOnly(true);
  key(VK_SPACE);
  key(VK_RETURN);
  press(60, row_y(2));
  release(60, row_y(2));
  EXPECT_EQ(values.size(), 3u);
  // Enabled and editable again, the cell toggles.
  plan_->setReadOnly(false);
  key(VK_SPACE);
  EXPECT_EQ(values.size(), 4u);
}

TEST_F(PlanInputTest, AnOwnerThatRebuildsWhenACheckBoxTogglesEndsThePress) {
  column(1)->editorType = etBool;
  plan_->OnEditorExit = [this](TObject*, TRow*, TColumn*, const TEditorValue&) {
    plan_->ForceRedraw();
    return true;
  };
  std::vector<TWork*> asked;
  plan_->OnSelectWork = [&](TObject*, TWork* w) {
    asked.push_back(w);
    return true;
  };
  make_works();
  press(60, row_y(1));
  release(60, row_y(1));
  // The cell is current: this press toggles it, the owner rebuilds, and the press does
  // not go on to select the old row's work or to drag anything.
  press(60, row_y(1));
  release(60, row_y(1));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(plan_->CurrentRow(), row(1));
  EXPECT_EQ(plan_->CurrentWork(), nullptr);
  EXPECT_EQ(plan_->DragState(), dsIdle);
}

TEST_F(PlanInputTest, TheCellHintShowsTextsThatDoNotFit) {
  UnicodeString text;
  plan_->OnCellSetData = [&](TObject*, TCell& cell) {
    if (cell.column->ID() == 1) cell.value.text = text;
  };
  text = u"Fundamenty i ściany";
  make_works();
  THint* hint = plan_->HintWindow();
  const int width = plan_->TextWidth(text);
  // A text fits with 8 pixels to spare; a pixel less and the hint shows it whole.
  column(1)->setWidth(width + 8);
  move(60, row_y(2));
  EXPECT_FALSE(hint->Visible());
  column(1)->setWidth(width + 7);
  move(61, row_y(2));
  ASSERT_TRUE(hint->Visible());
  // Over the cell, from its top-left corner less a pixel, as wide as the text and 8.
  const TPoint corner = plan_->ClientToScreen(TPoint(30 - 1, 50 + 24 * 2 - 1));
  EXPECT_EQ(hint->Left(), corner.x);
  EXPECT_EQ(hint->Top(), corner.y);
  EXPECT_EQ(hint->Width(), width + 8 + 1);
  EXPECT_EQ(hint->Height(), 24 - 4 + 1);
  EXPECT_EQ(hint->Caption(), text);
  // Gone when the mouse leaves, the focus goes or the rows scroll.
  vcl_test::leave();
  EXPECT_FALSE(hint->Visible());
  move(60, row_y(2));
  ASSERT_TRUE(hint->Visible());
  plan_->Perform(WM_KILLFOCUS, 0, 0);
  EXPECT_FALSE(hint->Visible());
  move(61, row_y(2));
  ASSERT_TRUE(hint->Visible());
  scroll(false, scLineDown);
  EXPECT_FALSE(hint->Visible());
}

TEST_F(PlanInputTest, ThePlanAsksForArrowsTabAndCharacters) {
  EXPECT_EQ(plan_->Perform(0x0087, 0, 0), 0x0001 | 0x0002 | 0x0080);
}

}  // namespace
