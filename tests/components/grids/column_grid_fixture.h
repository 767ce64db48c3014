// A column grid of five columns on a shown form, initialised from one table: id 0 the
// selection column, 1 names, 2 sizes, 3 hidden by the table, 4 notes.
#pragma once

#include <cstdio>
#include <vector>

#include "components/grids/QV_column_grid.h"
#include "grid_fixture.h"

inline const GRID_COLUMN kFiveColumns[] = {
    {nullptr, nullptr, nullptr, 20, 0},
    {"name", u"Name", nullptr, 90, 0},
    {"size", u"Size", nullptr, 60, 0},
    {"hidden", u"Hidden", nullptr, 50, 1},
    {"note", u"Note", nullptr, 70, 0},
};

inline INIT_GRID five_columns_init(int align_col = -1, const char* id = "grid.test") {
  INIT_GRID g{};
  g.ColCount = 5;
  g.RowCount = 4;
  g.AlignCol = align_col;
  g.FixedCols = 1;
  g.FixedRows = 1;
  std::snprintf(g.Id, sizeof(g.Id), "%s", id);
  g.TreeCol = 1;
  return g;
}

template <class Grid = QV_column_grid>
class ColumnGridFixture : public GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    delete grid;
    cg = make_grid<Grid>();
    grid = cg;
    cg->SetBounds(0, 0, 502, 202);
    form->Show();
  }
  void init(int align_col = -1) {
    const INIT_GRID g = five_columns_init(align_col);
    cg->init_grid(&g, kFiveColumns);
  }
  std::vector<int> ids() const {
    std::vector<int> out;
    for (int p = 0; p < cg->ColCount(); ++p) out.push_back(cg->get_col_id(p));
    return out;
  }

  Grid* cg = nullptr;
};
