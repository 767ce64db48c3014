// A standard grid on a form with the system's default font and text-element tables, and
// probes of its rendered picture in client coordinates.
#pragma once

#include <algorithm>

#include "components/grids/QV_standard_grid.h"
#include "tests/components/fixture.h"

class GridFixture : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    for (int i = 0; i < kDefaultFontCount; ++i) init_qv_font(fonts[i], DefaultFontsElems[i]);
    std::copy(DefaultTextElems, DefaultTextElems + kDefaultTextElemCount, elems);
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 700, 500);
    grid = make_grid();
  }
  void TearDown() override {
    delete form;
    for (QV_FONT& f : fonts) free_qv_font(f);
    QV_standard_grid::touchMode = false;
    ComponentTest::TearDown();
  }

  // A grid of 4 columns and 6 rows with a client area of 400 x 200.
  template <typename Grid = QV_standard_grid>
  Grid* make_grid() {
    auto* g = new Grid(form);
    g->SetParent(form);
    g->setFontTable(fonts);
    g->setTextElemTable(elems);
    g->SetColCount(4);
    g->SetRowCount(6);
    g->SetBounds(0, 0, 402, 202);
    return g;
  }

  // The colour of a client pixel of the rendered grid (the border is one pixel).
  COLORREF client_pixel(int x, int y) { return vcl_test::pixel(grid, x + 1, y + 1); }

  QV_FONT fonts[kDefaultFontCount];
  TEXT_ELEM elems[kDefaultTextElemCount];
  TForm* form = nullptr;
  QV_standard_grid* grid = nullptr;
};
