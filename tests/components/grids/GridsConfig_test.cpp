/*
 * Tests that grid layouts persist through the XML config file. A grid's column order, hidden
 * columns and one-line mode saved in one run come back when a new config reads the same file. A
 * truncated file reads as no layouts, and the grid lookup and column insertion helpers are checked
 * directly. TearDown clears the static QV_column_grid::GridsConfig, because each test points it at
 * a config that is destroyed with the test.
 */
#include "components/grids/GridsConfig.h"

#include <vector>

#include "column_grid_fixture.h"
#include "tests/base/temp_dir.h"

namespace {

class GridsConfigTest : public ColumnGridFixture<> {
 protected:
  void TearDown() override {
    QV_column_grid::GridsConfig = nullptr;
    ColumnGridFixture::TearDown();
  }
  UnicodeString file() const { return UnicodeString(dir.wide("grids.xml")); }

  TempDir dir;
};

// The inner block changes the layout and confirms the column dialog with OK through a queued modal
// handler. The grid and its config are both destroyed when the block ends. The static pointer is
// cleared before a second config reads the same file for a new grid.
TEST_F(GridsConfigTest, ALayoutSurvivesTheNextRun) {
  {
    auto layouts = make_config<config::GridsConfig>(file());
    QV_column_grid::GridsConfig = layouts.get();
    init(2);
    cg->UpdateView();
    cg->ExchangeColumns(1, 4, true);
    cg->setColHidden(4, true);
    cg->setColHidden(3, false);
    cg->switchOneLineList();
    vcl_script::queue_modal([](TCustomForm& form) { static_cast<TForm&>(form).SetModalResult(mrOk); });
    cg->executeColumnDialog();
    delete cg;
    cg = nullptr;
    grid = nullptr;
  }
  QV_column_grid::GridsConfig = nullptr;
  auto layouts = make_config<config::GridsConfig>(file());
  QV_column_grid::GridsConfig = layouts.get();
  cg = make_grid<QV_column_grid>();
  grid = cg;
  init(2);
  // Swapping positions 1 and 4 gives the order 0, 4, 2, 3, 1. The hidden states, the one-line mode
  // and the alignment column id 2 all come back as set.
  EXPECT_EQ(ids(), (std::vector<int>{0, 4, 2, 3, 1}));
  EXPECT_TRUE(cg->getColHidden(4));
  EXPECT_FALSE(cg->getColHidden(3));
  EXPECT_TRUE(cg->OneLineList());
  EXPECT_EQ(cg->getAlignColId(), 2);
}

// The file is cut just before the second column's id "size". Reading it gives no grids at all, so
// the grid keeps the table's order, with column 3 hidden as the table defines it.
TEST_F(GridsConfigTest, ADamagedFileReadsAsNoLayout) {
  {
    auto layouts = make_config<config::GridsConfig>(file());
    config::Grid* layout = layouts->Grids.Add(u"grid.test");
    for (const char16_t* id : {u"note", u"size", u"name", u"hidden", u"0"}) layout->Columns.Add()->Id = id;
  }
  const std::string whole = dir.read("grids.xml");
  ASSERT_NE(whole.find("note"), std::string::npos);
  dir.write("grids.xml", whole.substr(0, whole.find("size")));
  auto layouts = make_config<config::GridsConfig>(file());
  EXPECT_EQ(layouts->Grids.item_count(), 0);
  QV_column_grid::GridsConfig = layouts.get();
  init();
  EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(cg->getColHidden(3));
}

// Grids.Add accepts a repeated name, and FindGridConfig returns the first grid of that name. An
// index past the end gives null. Insert at index 7 on an empty column list puts the column at
// position 0, and a later Insert(0) puts the new column in front of it.
TEST_F(GridsConfigTest, LayoutsAreFoundByName) {
  config::GridsConfig layouts{UnicodeString()};
  config::Grid* a = layouts.Grids.Add(u"A");
  layouts.Grids.Add(u"B");
  layouts.Grids.Add(u"A");
  EXPECT_EQ(layouts.Grids.FindGridConfig(u"A"), a);
  EXPECT_EQ(layouts.Grids.FindGridConfig(u"C"), nullptr);
  EXPECT_EQ(layouts.Grids.getGrid(3), nullptr);
  config::Column* last = a->Columns.Insert(7);
  EXPECT_EQ(a->Columns.getColumn(0), last);
  last->Id = u"x";
  EXPECT_EQ(a->findColumnById(u"x"), last);
  config::Column* first = a->Columns.Insert(0);
  EXPECT_EQ(a->Columns.getColumn(0), first);
  EXPECT_EQ(a->Columns.getColumn(1), last);
}

}  // namespace
