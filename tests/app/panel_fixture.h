// A shown form with a stand-in host serving the sample building, for the editor panels:
// the panels are built on the form as the main window builds them, and driven through
// the input driver.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "app/PredicatePanel.h"
#include "components/edits/QV_combo.h"
#include "components/grids/QV_standard_grid.h"
#include "components/grids/QV_tree_grid.h"
#include "platform/vcl/TestDriver.h"
#include "tests/app/sample_host.h"

namespace test {

// The centre of a cell of the grid.
inline TPoint cellCentre(QV_standard_grid* grid, int col, int row) {
  const TRect r = grid->CellRect(col, row);
  return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}
inline void clickCell(QV_standard_grid* grid, int col, int row) {
  const TPoint p = cellCentre(grid, col, row);
  vcl_test::click(grid, p.x, p.y);
}
inline void doubleClickCell(QV_standard_grid* grid, int col, int row) {
  const TPoint p = cellCentre(grid, col, row);
  vcl_test::double_click(grid, p.x, p.y);
  // The grid opens its editor from a posted message.
  vcl_test::pump();
}

// Opens the type combo on the panel's row and picks the type from its list with the keys.
inline void chooseType(TCustomForm* form, gui::PredicatePanel& panel, int row, predicate::Type type) {
  doubleClickCell(panel.grid, gui::PredicatePanel::ColType, row);
  ASSERT_TRUE(panel.comboType->Focused());
  ASSERT_TRUE(panel.comboType->DroppedDown());
  int index = -1;
  for (int i = 0; i < panel.comboType->Items()->Count(); ++i)
    if (reinterpret_cast<std::intptr_t>(panel.comboType->Items()->Objects(i)) == static_cast<int>(type)) index = i;
  ASSERT_GE(index, 0);
  vcl_test::key(form, VK_HOME);
  for (int i = 0; i < index; ++i) vcl_test::key(form, VK_DOWN);
  vcl_test::key(form, VK_RETURN);
  vcl_test::pump();
}

// Types the value into the value cell of the panel's row and leaves it with Enter.
inline void typeValue(TCustomForm* form, gui::PredicatePanel& panel, int row, const UnicodeString& text) {
  clickCell(panel.grid, gui::PredicatePanel::ColValue, row);
  doubleClickCell(panel.grid, gui::PredicatePanel::ColValue, row);
  ASSERT_TRUE(panel.comboValue->Focused());
  // A dropped list of the model's values closes first.
  if (panel.comboValue->DroppedDown()) vcl_test::key(form, VK_ESCAPE);
  panel.comboValue->SelectAll();
  vcl_test::type(form, text);
  vcl_test::key(form, VK_RETURN);
  vcl_test::pump();
}

// A test that fails while it evaluates, as a broken model can make one.
class Failing : public predicate::Entity {
 public:
  bool matchObject(predicate::ObjectId) const override { throw std::runtime_error("unreadable object"); }
};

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

  ostrel::Host& host() { return host_->host; }
  const ostrel::SampleBuilding& sample() { return host_->sample; }

  std::unique_ptr<SampleHost> host_;
  std::unique_ptr<TForm> form;
};

}  // namespace test
