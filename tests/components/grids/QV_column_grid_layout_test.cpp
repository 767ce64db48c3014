/*
 * Checks how a QV_column_grid restores a saved column layout (order, widths, hidden columns, align
 * column) when it is set up, and how it writes the user's changes back into a config::GridsConfig.
 * The fixture points the static QV_column_grid::GridsConfig at a layouts object that has no file
 * and clears the pointer again afterwards, so every grid built in a test reads and writes that one
 * object. A test first stores a "grid.test" layout with saved() and then sets the grid up with
 * init(). It then compares the grid's column Ids and widths, in display order, with the stored
 * layout.
 */
#include <string>
#include <vector>

#include "column_grid_fixture.h"
#include "components/grids/GridsConfig.h"
#include "grid_test_editor.h"
#include "tests/failing_allocation.h"

namespace {

// A layouts object without a file, set as the grids' layouts while a test runs.
class GridLayoutTest : public ColumnGridFixture<> {
 protected:
  void SetUp() override {
    ColumnGridFixture::SetUp();
    // The pointer is static and is read while the grid is set up, so it has to be set before any
    // init() in the test.
    QV_column_grid::GridsConfig = &layouts;
  }
  void TearDown() override {
    // Cleared before the base TearDown runs, while layouts still exists, so that no grid left
    // behind writes into an object that is about to be destroyed.
    QV_column_grid::GridsConfig = nullptr;
    ColumnGridFixture::TearDown();
  }
  // A saved layout of "grid.test" with the columns (Id, width, hidden).
  config::Grid* saved(const std::vector<std::tuple<const char16_t*, int, bool>>& columns, bool align = true) {
    // The name has to match the Id that init() gives the grid; otherwise the grid finds no layout
    // to load.
    config::Grid* layout = layouts.Grids.Add(u"grid.test");
    layout->AlignCol = align;
    for (const auto& [id, width, hidden] : columns) {
      config::Column* c = layout->Columns.Add();
      c->Id = id;
      c->Width = width;
      c->Hidden = hidden;
    }
    return layout;
  }
  std::vector<std::string> layout_ids(const config::Grid* layout) const {
    std::vector<std::string> out;
    // Ids are UTF-16, so they are converted here to get comparable and readable std::string
    // values.
    for (int i = 0; i < layout->Columns.item_count(); ++i) out.push_back(to_utf8(layout->Columns.getColumn(i)->Id));
    return out;
  }
  std::vector<int> widths() const {
    std::vector<int> out;
    // Widths are taken by display position; a hidden column reports -1, as the first test shows.
    for (int p = 0; p < cg->ColCount(); ++p) out.push_back(cg->ColWidths(p));
    return out;
  }

  // An empty file name keeps the layouts in memory only.
  config::GridsConfig layouts{UnicodeString()};
};

TEST_F(GridLayoutTest, ASavedOrderWidthsAndHiddenColumnsComeBackAtInit) {
  saved({{u"0", 20, false}, {u"hidden", 55, false}, {u"name", 95, false}, {u"size", 60, true}, {u"note", 40, false}});
  init();
  // The saved Ids map to table indices: "0" to 0, "hidden" to 3, "name" to 1, "size" to 2 and
  // "note" to 4, which gives {0, 3, 1, 2, 4}.
  EXPECT_EQ(ids(), (std::vector<int>{0, 3, 1, 2, 4}));
  EXPECT_EQ(widths(), (std::vector<int>{20, 55, 95, -1, 40}));
  // The hidden column shows again with its saved width.
  cg->setColHidden(2, false);
  // Column Id 2 ("size") sits at display position 3, which is why its width is read there.
  EXPECT_EQ(cg->ColWidths(3), 60);
}

// Memory runs out at each allocation in turn as a grid stores its layout on its way out:
// nothing leaves its destructor. Before, std::bad_alloc left the destructor and the
// process ended (std::terminate).
TEST_F(GridLayoutTest, AGridThatCannotStoreItsLayoutGoesQuietly) {
  // Each round lets one more allocation succeed before the failure and rebuilds the grid from an
  // empty layout list. The rounds go on until a deletion meets no failure at all, so every
  // allocation made on the destructor's path gets a turn at failing.
  for (int skipped = 0;; ++skipped) {
    SCOPED_TRACE(skipped);
    layouts.Grids.clear_items();
    cg = make_grid<QV_column_grid>();
    grid = cg;
    init();
    bool failed = false;
    {
      // The scope limits the failing allocations to the destructor alone.
      test::FailingAllocation failing(1, skipped);
      delete cg;
      failed = failing.failed();
    }
    cg = nullptr;
    grid = nullptr;
    if (!failed) break;
  }
  // The last round, in which nothing failed, still has to leave the stored layout behind.
  ASSERT_NE(layouts.Grids.FindGridConfig(u"grid.test"), nullptr);
}

TEST_F(GridLayoutTest, AColumnAddedToTheTableSinceJoinsAtItsIndex) {
  config::Grid* layout = saved({{u"0", 20, false}, {u"note", 40, false}, {u"name", 95, false}, {u"size", 60, false}});
  init();
  // "hidden" is missing from the save, so it is inserted into the stored layout at index 3, its
  // index in the table, and it comes back hidden.
  EXPECT_EQ(layout_ids(layout), (std::vector<std::string>{"0", "note", "name", "hidden", "size"}));
  EXPECT_EQ(ids(), (std::vector<int>{0, 4, 1, 3, 2}));
  EXPECT_TRUE(cg->getColHidden(3));
}

TEST_F(GridLayoutTest, UnknownAndRepeatedIdsAreDropped) {
  // More saved columns than the grid has: two unknown and one repeated.
  config::Grid* layout = saved({{u"note", 41, false}, {u"gone", 10, false}, {u"0", 20, false}, {u"name", 95, true},
                                {u"note", 77, false}, {u"size", 61, false}, {u"hidden", 51, false}, {u"old", 9, true}});
  init();
  // "gone" and "old" name no column of the grid and the second "note" repeats one, so all three
  // are dropped from the stored layout as well.
  EXPECT_EQ(layout_ids(layout), (std::vector<std::string>{"note", "0", "name", "size", "hidden"}));
  EXPECT_EQ(ids(), (std::vector<int>{4, 0, 1, 2, 3}));
  // The first "note" wins.
  EXPECT_EQ(cg->ColWidths(0), 41);
  EXPECT_TRUE(cg->getColHidden(1));
}

TEST_F(GridLayoutTest, TheAlignColumnKeepsItsOwnWidthWhileTheLayoutUsesIt) {
  saved({{u"0", 20, false}, {u"name", 95, false}, {u"2", 300, true}, {u"hidden", 55, false}, {u"note", 40, false}});
  const INIT_GRID g = five_columns_init(2);
  // Id 2 with the default (decimal) Id: the table's align column.
  GRID_COLUMN columns[5];
  std::copy(kFiveColumns, kFiveColumns + 5, columns);
  // With the Id cleared, the column is matched by its index, so the saved "2" entry refers to it.
  columns[2].Id = nullptr;
  cg->init_grid(&g, columns);
  EXPECT_EQ(cg->getAlignColId(), 2);
  // The saved layout marks "2" as hidden, yet the align column stays visible.
  EXPECT_FALSE(cg->getColHidden(2));
  EXPECT_EQ(cg->ColWidths(3), 55);
  // A layout saved without the align column leaves the grid without one.
  layouts.Grids.clear_items();
  saved({{u"0", 20, false}, {u"name", 95, false}, {u"2", 300, false}, {u"hidden", 55, false}, {u"note", 40, false}},
        false);
  // The same columns are set up again, now reading the layout saved with AlignCol false.
  cg->init_grid(&g, columns);
  EXPECT_EQ(cg->getAlignColId(), -1);
  // Once it is no longer the align column, it takes the 300 saved for it.
  EXPECT_EQ(cg->ColWidths(2), 300);
}

TEST_F(GridLayoutTest, EditorsTravelWithTheirColumns) {
  init();
  auto* edit = new TestGridEdit(form);
  cg->setColEditors(1, edit);
  config::Grid* layout =
      saved({{u"0", 20, false}, {u"note", 40, false}, {u"name", 95, false}, {u"size", 60, false}, {u"hidden", 55, true}});
  cg->SetColumnsFromGridData(layout);
  // The editor was set for column Id 1 ("name"); after the new order, that column is at position 2
  // and still has its editor.
  EXPECT_EQ(cg->get_col_nr(1), 2);
  EXPECT_EQ(cg->getColEditors(1), edit);
  EXPECT_EQ(cg->getColEditors(4), nullptr);
}

TEST_F(GridLayoutTest, TheUsersChangesAreStored) {
  init();
  cg->UpdateView();
  // A view update on its own changes nothing, so nothing is stored.
  EXPECT_EQ(layouts.Grids.item_count(), 0);
  cg->setColWidths(cg->get_col_nr(4), 123);
  config::Grid* layout = layouts.Grids.FindGridConfig(u"grid.test");
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->findColumnById(u"note")->Width, 123);
  EXPECT_TRUE(layout->findColumnById(u"hidden")->Hidden);
  EXPECT_TRUE(layout->AlignCol);
  cg->switchOneLineList();
  EXPECT_TRUE(layout->OneLineList);
  // Display positions 1 and 2 (name and size) are swapped. The modal answer then closes the column
  // dialog without changes, and the stored order shows the swap.
  cg->ExchangeColumns(1, 2, true);
  vcl_script::queue_modal([](TCustomForm&) {});
  cg->executeColumnDialog();
  EXPECT_EQ(layout_ids(layout), (std::vector<std::string>{"0", "size", "name", "hidden", "note"}));
  // The user's resize with the mouse.
  cg->SetColWidths(1, 70);
  EXPECT_EQ(layout->findColumnById(u"size")->Width, 70);
  EXPECT_EQ(layouts.Grids.item_count(), 1);
}

TEST_F(GridLayoutTest, AGridIsStoredWhenItGoes) {
  init();
  cg->setColHidden(1, true);
  delete cg;
  cg = nullptr;
  grid = nullptr;
  config::Grid* layout = layouts.Grids.FindGridConfig(u"grid.test");
  ASSERT_NE(layout, nullptr);
  EXPECT_TRUE(layout->findColumnById(u"name")->Hidden);
}

TEST_F(GridLayoutTest, AGridWithoutAnIdNeitherLoadsNorStores) {
  saved({{u"note", 41, false}, {u"0", 20, false}, {u"name", 95, false}, {u"size", 60, false}, {u"hidden", 51, false}});
  // An empty Id: the saved "grid.test" layout is neither applied nor replaced, so the columns keep
  // their table order.
  const INIT_GRID g = five_columns_init(-1, "");
  cg->init_grid(&g, kFiveColumns);
  EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2, 3, 4}));
  cg->UpdateView();
  cg->setColWidths(1, 111);
  EXPECT_EQ(layouts.Grids.item_count(), 1);
  EXPECT_EQ(layouts.Grids.getGrid(0)->Name, UnicodeString(u"grid.test"));
}

TEST_F(GridLayoutTest, WithoutLayoutsNothingIsLoadedOrStored) {
  // Nulls the static the fixture set, just for this test.
  QV_column_grid::GridsConfig = nullptr;
  init();
  cg->UpdateView();
  cg->setColWidths(1, 111);
  EXPECT_EQ(layouts.Grids.item_count(), 0);
}

}  // namespace
