// The selector panel and its object list driven as a user would: the modes and their
// pages, the counts in the tab captions, the selector's GUID, and the list of objects.
#include "app/SelectorPanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "components/QV_custom_button.h"
#include "components/grids/QV_common_grid.h"
#include "components/grids/QV_tree_grid.h"
#include "platform/devex/devex.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/message_box.h"
#include "tests/app/handler_memory.h"
#include "tests/app/panel_fixture.h"
#include "tests/failing_allocation.h"

namespace {

using test::cellCentre;
using test::clickCell;
using test::doubleClickCell;
using test::Failing;

using gui::ListPanel;
using gui::SelectorPanel;

class SelectorPanelTest : public test::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    gui::ListPanel::autoSelect = false;
    panel = std::make_unique<SelectorPanel>(nullptr);
    panel->setParentControl(form.get());
    panel->initControls();
    panel->setSelector(&selector);
    panel->updateView(false);
    vcl_test::pump();
  }
  void TearDown() override {
    panel.reset();
    gui::ListPanel::autoSelect = false;
    PanelTest::TearDown();
  }

  void pickMode(predicate::Mode mode) {
    vcl_test::click(panel->radios[static_cast<int>(mode)]);
    vcl_test::pump();
  }
  QV_common_grid* listGrid() { return panel->listPanel.grid; }

  std::vector<viewer::ObjectId> idsOf(const char* entity) {
    std::vector<viewer::ObjectId> ids;
    for (const ostrel::ModelObject& object : sample().model.objects)
      if (object.entity == entity) ids.push_back(object.id);
    return ids;
  }

  predicate::Selector selector;
  std::unique_ptr<SelectorPanel> panel;
};

TEST_F(SelectorPanelTest, ModesChooseThePagesAndOnlyEditsOfTheGroupsRenewTheGuid) {
  // A new selector is in mode All: the pages and show-non-matching are disabled.
  EXPECT_TRUE(panel->radios[0]->Checked());
  EXPECT_FALSE(panel->includePanel.grid->Enabled());
  EXPECT_FALSE(panel->buttonShowUnmatched->Enabled());
  const TGUID guid = selector.guid;

  pickMode(predicate::Mode::List);
  EXPECT_EQ(selector.Mode, predicate::Mode::List);
  EXPECT_FALSE(panel->tabInclude->TabVisible());
  EXPECT_FALSE(panel->tabExclude->TabVisible());
  EXPECT_EQ(panel->pageControl->ActivePage(), panel->tabList);
  EXPECT_TRUE(panel->listPanel.grid->Enabled());
  EXPECT_TRUE(panel->buttonShowUnmatched->Enabled());

  pickMode(predicate::Mode::Custom);
  EXPECT_TRUE(panel->tabInclude->TabVisible());
  EXPECT_FALSE(panel->tabList->TabVisible());
  EXPECT_EQ(panel->pageControl->ActivePage(), panel->tabInclude);
  EXPECT_TRUE(panel->includePanel.grid->Enabled());
  EXPECT_TRUE(selector.guid == guid);  // the mode alone keeps the GUID

  // Clicking the exclude tab shows its page.
  const TRect tab = panel->pageControl->TabRect(panel->tabExclude);
  vcl_test::click(panel->pageControl, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  EXPECT_EQ(panel->pageControl->ActivePage(), panel->tabExclude);

  selector.Include.insert(0, new predicate::Entity());
  panel->includePanel.updateView(true);
  EXPECT_FALSE(selector.guid == guid);
}

TEST_F(SelectorPanelTest, ShowMatchingCountsInTheIncludeTabUntilTheGroupChanges) {
  pickMode(predicate::Mode::Custom);
  auto* column = new predicate::Entity();
  column->setValue(u"IFCCOLUMN");
  selector.Include.insert(0, column);
  panel->updateView(false);
  const std::size_t columns = idsOf("IFCCOLUMN").size();
  ASSERT_GT(columns, 0u);

  panel->includePanel.buttonShowMatchedOnClick(nullptr);
  EXPECT_EQ(panel->tabInclude->Caption(),
            UnicodeString(u"text.Include (") + UnicodeString(static_cast<long long>(columns)) + u")");
  EXPECT_EQ(host().visible().size(), columns);
  panel->includePanel.buttonAddOnClick(nullptr);
  EXPECT_EQ(panel->tabInclude->Caption(), UnicodeString(u"text.Include"));

  // The panel's own command shows what the whole selector chooses.
  panel->buttonShowMatchedOnClick(nullptr);
  EXPECT_EQ(panel->objectCount, static_cast<int>(columns));
}

TEST_F(SelectorPanelTest, ShowNonMatchingRestoresTheNegationAlsoWhenTheEvaluationFails) {
  pickMode(predicate::Mode::Custom);
  auto* column = new predicate::Entity();
  column->setValue(u"IFCCOLUMN");
  selector.Include.insert(0, column);
  panel->buttonShowUnmatchedOnClick(nullptr);
  EXPECT_EQ(host().visible().size(), sample().model.objects.size() - idsOf("IFCCOLUMN").size());
  EXPECT_FALSE(selector.Negation);

  selector.Include.insert(1, new Failing());
  selector.Include.combination = 1;
  EXPECT_THROW(panel->buttonShowUnmatchedOnClick(nullptr), std::runtime_error);
  EXPECT_FALSE(selector.Negation);
}

TEST_F(SelectorPanelTest, TheListTakesTheHostsSelectionOnceAndRemovesTheRowsMeant) {
  pickMode(predicate::Mode::List);
  // An empty list shows its message row.
  EXPECT_EQ(listGrid()->RowCount(), 2);
  ASSERT_TRUE(listGrid()->getCellData(ListPanel::ColName, 1, listGrid()->CellRect(ListPanel::ColName, 1), nullptr, false));
  EXPECT_EQ(listGrid()->CellData().Text, UnicodeString(u"text.NoObjects"));
  EXPECT_FALSE(panel->listPanel.buttonAddSelected->Enabled());

  const std::vector<viewer::ObjectId> beams = idsOf("IFCBEAM");
  ASSERT_GE(beams.size(), 2u);
  host().set_selection(beams);
  panel->listPanel.setButtonsState(-1);
  ASSERT_TRUE(panel->listPanel.buttonAddSelected->Enabled());
  vcl_test::click(panel->listPanel.buttonAddSelected);
  vcl_test::click(panel->listPanel.buttonAddSelected);
  EXPECT_EQ(selector.List.ids.size(), beams.size());
  EXPECT_EQ(listGrid()->RowCount(), 1 + static_cast<int>(beams.size()));
  EXPECT_EQ(listGrid()->GetCellText(ListPanel::ColEntity, 1), UnicodeString(u"IFCBEAM"));

  // Delete on the grid removes the current row's object.
  clickCell(listGrid(), ListPanel::ColName, 1);
  const viewer::ObjectId first = panel->listPanel.rows[0].id;
  vcl_test::key(form.get(), VK_DELETE);
  EXPECT_EQ(selector.List.ids.size(), beams.size() - 1);
  EXPECT_EQ(selector.List.ids.count(first), 0u);
}

// The host's selection added to the list while memory runs out at each allocation in
// turn: all of it joins the list or none of it. Before the list changed, a box says so;
// after, as the list is shown, the out-of-memory box ends the process (here an
// end-process hook throws). Before, the ids added until memory ran out stayed.
TEST_F(SelectorPanelTest, AddingTheSelectionThatMemoryStopsAddsAllOfItOrNone) {
  pickMode(predicate::Mode::List);
  const std::vector<viewer::ObjectId> beams = idsOf("IFCBEAM");
  ASSERT_GE(beams.size(), 2u);
  const std::unordered_set<predicate::ObjectId> all(beams.begin(), beams.end());
  host().set_selection(beams);
  win::set_end_process_hook([](int code) { throw code; });
  int none = 0;
  for (int skipped = 0;; ++skipped) {
    SCOPED_TRACE(skipped);
    selector.List.ids.clear();
    panel->updateView(false);
    win::clear_message_boxes();
    bool failed = false, ended = false;
    try {
      test::FailingAllocation failing(1, skipped);
      panel->listPanel.buttonAddSelected->OnClick(panel->listPanel.buttonAddSelected);
      failed = failing.failed();
    } catch (int code) {
      EXPECT_EQ(code, 1);
      failed = ended = true;
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "memory ran out unseen";
    }
    if (!failed) break;
    EXPECT_TRUE(selector.List.ids.empty() || selector.List.ids == all);
    if (selector.List.ids.empty()) ++none;
    // No box where memory ran out only in the host's log of the calls the command made,
    // which leaves such a call out of the log: the command went on whole.
    const bool whole = selector.List.ids == all && !ended;
    EXPECT_EQ(win::shown_message_boxes().size(), whole ? 0u : 1u);
  }
  win::set_end_process_hook(nullptr);
  EXPECT_TRUE(selector.List.ids == all);
  EXPECT_GT(none, 0);
}

// Memory runs out at one of the first allocations of a handler of the object list, as the
// user sorts it by a column, selects a row that selects its object, or checks rows: the
// process ends through the out-of-memory box. Before, std::bad_alloc left the handler
// unseen.
TEST_F(SelectorPanelTest, MemoryRunningOutInAListHandlerEndsThroughTheOutOfMemoryBox) {
  const std::vector<viewer::ObjectId> beams = idsOf("IFCBEAM");
  ASSERT_GE(beams.size(), 2u);
  const auto show = [&] {
    selector.List.ids = {beams[0], beams[1]};
    pickMode(predicate::Mode::List);
    panel->updateView(false);
    gui::ListPanel::autoSelect = true;
  };
  GridSelectCell selection;
  const struct Row {
    const char* name;
    std::function<void()> handler;
  } rows[] = {
      {"sorted by name", [&] { listGrid()->OnClickHead(listGrid(), ListPanel::ColName, 0); }},
      {"a row selected",
       [&] {
         selection = GridSelectCell{};
         selection.NewRow = listGrid()->FixedRows();
         listGrid()->OnSelectCellEx(listGrid(), selection);
       }},
      {"rows checked", [&] { listGrid()->OnCheckChanged(listGrid(), TRange{}); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    show();
    EXPECT_GT(test::handlerEndsWhenMemoryRunsOut(show, row.handler, nullptr), 0);
  }
  gui::ListPanel::autoSelect = false;
}

TEST_F(SelectorPanelTest, TheListKeepsItsOwnCopiesOfTheHostsTextsAndNamesUnknownObjects) {
  const std::vector<viewer::ObjectId> doors = idsOf("IFCDOOR");
  ASSERT_FALSE(doors.empty());
  const ostrel::ModelObject* door = host().find(doors[0]);
  const UnicodeString doorName(door->name.c_str());
  selector.List.ids = {doors[0], 999999999};
  pickMode(predicate::Mode::List);
  ASSERT_EQ(panel->listPanel.rows.size(), 2u);

  // Sorted by name, the unknown object sorts as its caption "text.InvalidObject": after
  // the door's name ascending, before it descending.
  clickCell(listGrid(), ListPanel::ColName, 0);
  EXPECT_EQ(listGrid()->GetCellText(ListPanel::ColName, 1).str(), doorName.str());
  EXPECT_EQ(listGrid()->GetCellText(ListPanel::ColName, 2).str(), u"text.InvalidObject");
  clickCell(listGrid(), ListPanel::ColName, 0);
  EXPECT_EQ(listGrid()->GetCellText(ListPanel::ColName, 1).str(), u"text.InvalidObject");
  EXPECT_EQ(listGrid()->GetCellText(ListPanel::ColName, 2).str(), doorName.str());

  // The host replaces its model: its old texts are gone, the list still shows its own.
  host().load_model(ostrel::sample_building({.objects = 40}).model);
  listGrid()->Invalidate();
  vcl_test::pump();
  EXPECT_EQ(listGrid()->GetCellText(ListPanel::ColName, 2).str(), doorName.str());
}

// The host's records are read a batch at a time, and a row of an object that the host
// does not know holds no texts: a list of many ids not in the model takes a few bytes a
// row, and every known object still shows its own texts.
TEST_F(SelectorPanelTest, ALongListShowsEachKnownObjectsTextsAndHoldsNoneForUnknownOnes) {
  const std::size_t unknown = 10000;  // more than two batches
  for (std::size_t i = 0; i < unknown; ++i) selector.List.ids.insert(900000000 + i);
  for (const ostrel::ModelObject& object : host().objects()) selector.List.ids.insert(object.id);
  pickMode(predicate::Mode::List);
  const ListPanel& list = panel->listPanel;
  ASSERT_EQ(list.rows.size(), unknown + host().objects().size());
  EXPECT_EQ(list.texts.size(), host().objects().size());
  for (const gui::ListRow& row : list.rows) {
    const ostrel::ModelObject* object = host().find(row.id);
    EXPECT_EQ(row.known, object != nullptr);
    const gui::ListTexts& texts = gui::textsOf(row, list.texts);
    EXPECT_EQ(texts.name.str(), object != nullptr ? object->name : u"");
    EXPECT_EQ(texts.guid.str(), object != nullptr ? object->guid : u"");
  }
}

TEST_F(SelectorPanelTest, AutoSelectSelectsTheClickedRowsObjectAndDropsTheOtherCheck) {
  const std::vector<viewer::ObjectId> pipes = idsOf("IFCPIPESEGMENT");
  ASSERT_GE(pipes.size(), 3u);
  selector.List.ids.insert(pipes.begin(), pipes.begin() + 3);
  pickMode(predicate::Mode::List);
  vcl_test::click(panel->listPanel.buttonAutoSelect);
  ASSERT_TRUE(ListPanel::autoSelect);

  clickCell(listGrid(), ListPanel::ColName, 1);
  EXPECT_EQ(host().selection(), std::vector<viewer::ObjectId>{panel->listPanel.rows[0].id});
  listGrid()->SetCheckOnly(1);
  // Without Ctrl another row replaces the checked one.
  clickCell(listGrid(), ListPanel::ColName, 2);
  EXPECT_EQ(host().selection(), std::vector<viewer::ObjectId>{panel->listPanel.rows[1].id});
  EXPECT_LE(listGrid()->CheckCount(), 1);
}

}  // namespace
