// A shown form with a stand-in host serving the sample building, for the editor panels:
// the panels are built on the form as the main window builds them, and driven through
// the input driver.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "components/grids/QV_standard_grid.h"
#include "platform/vcl/TestDriver.h"
#include "tests/app/sample_host.h"

namespace test {

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl_test::reset();
    host_ = std::make_unique<SampleHost>();
    form = std::make_unique<TForm>(nullptr);
    form->SetClientSize(760, 420);
    form->Show();
  }
  void TearDown() override {
    form.reset();
    host_.reset();
    vcl_test::reset();
  }

  // The centre of a cell of the grid.
  static TPoint cellCentre(QV_standard_grid* grid, int col, int row) {
    const TRect r = grid->CellRect(col, row);
    return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  static void clickCell(QV_standard_grid* grid, int col, int row) {
    const TPoint p = cellCentre(grid, col, row);
    vcl_test::click(grid, p.x, p.y);
  }
  static void doubleClickCell(QV_standard_grid* grid, int col, int row) {
    const TPoint p = cellCentre(grid, col, row);
    vcl_test::double_click(grid, p.x, p.y);
    // The grid opens its editor from a posted message.
    vcl_test::pump();
  }

  ostrel::Host& host() { return host_->host; }
  const ostrel::SampleBuilding& sample() { return host_->sample; }

  std::unique_ptr<SampleHost> host_;
  std::unique_ptr<TForm> form;
};

}  // namespace test
