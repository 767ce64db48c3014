// The results view over the sample building's real calculation: the plug-in loaded on a
// stand-in host with the plug-in's English texts, the model loaded and its collisions
// calculated by the engine, and the view made over the plug-in as the main window makes
// and localises it. Helpers wait for the worker, fire the view's timer on the stand-in
// clock, and read the grid's rows and cells.
#pragma once

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Plugin.h"
#include "app/TformResults.h"
#include "components/grids/QV_tree_grid.h"
#include "engine/CollisionsImpl.h"
#include "platform/devex/dxBar.h"
#include "platform/devex/dxColorDialog.h"
#include "platform/host/Host.h"
#include "platform/host/SampleBuilding.h"
#include "platform/vcl/TestDriver.h"
#include "platform/win/utf.h"
#include "selection/objects_info.h"
#include "tests/app/app_data.h"
#include "tests/framework/test_files.h"
#include "tests/app/sample_host.h"

namespace test {

class ResultsWindowTest : public SampleBuildingSuite {
 protected:
  void SetUp() override {
    vcl_test::reset();
    devex_script::reset_popups();
    devex_script::reset_color_dialogs();
    plugin = &plugin_;
    ASSERT_TRUE(host_.load_texts(win::from_utf8(COLLISIONS_SOURCE_DIR "/data/lang.en")));
    plugin_.on_plugin_load(host_.handle(), true, nullptr);
    // The progress label's text is read once in a process, by the first calculation: it
    // is the one the calculation tests read back, whichever fixture calculates first.
    test::write_file(texts_.file("lang.test"), "text.CalculationInProgressFound=Znaleziono kolizji: %I64u\n");
    ASSERT_TRUE(host_.load_texts(texts_.wfile("lang.test")));
    host_.register_callback("on_draw", draw);
    host_.load_model(sample_->model);
    plugin_.on_model_load();
    for (const ostrel::ModelObject& object : sample_->model.objects) all_.push_back(object.id);
    calculate();
    window_.reset(CreateForm<gui::TformResults>(&plugin_));
    // The main window localises the view it embeds.
    window_->localize();
    host_.clear_calls();
  }
  void TearDown() override {
    window_.reset();
    plugin_.on_plugin_unload();
    objectsInfo.reset();
    plugin = nullptr;
    devex_script::reset_popups();
    devex_script::reset_color_dialogs();
    vcl_test::reset();
  }

  // The engine's pairs of every object against every other, as the main window asks.
  void calculate() {
    auto* calculator = dynamic_cast<collisions::CollisionsImpl*>(plugin_.collisionCalculator.get());
    ASSERT_NE(calculator, nullptr);
    calculator->cfg.epsilon = plugin_.collision.Epsilon;
    plugin_.DoCalculations(1, all_, all_);
    ASSERT_FALSE(plugin_.collision.results.empty());
  }
  // Rebuilds, lets the worker finish and fires the timer once: the view as the user
  // finds it half a second after the worker ended.
  void rebuildAndFinish() {
    window_->updateResults();
    finishWorker();
  }
  void finishWorker() {
    waitForWorker();
    vcl_test::advance(500);
  }

  gui::TformResults& window() { return *window_; }
  QV_tree_grid& grid() { return *window_->grid; }
  Settings& settings() { return *plugin_.settings; }
  ostrel::Host& host() { return host_; }
  int count(const std::string& name) const {
    const std::vector<std::string> names = host_.call_names();
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }
  // The collisions of the tree by collision, in order.
  std::vector<node::Collision*> collisions() {
    std::vector<node::Collision*> out;
    for (Smp_Node* n = window_->collisionsRoot.first_child; n != nullptr; n = n->next)
      out.push_back(static_cast<node::Collision*>(n));
    return out;
  }
  // The user opens the branches above the node, as the grid lists collisions collapsed.
  void reveal(node::Node* n) {
    if (grid().expandParentNodes(n, false)) grid().ForceRedraw(true);
  }
  // The grid's text of a node's cell in the column (by id), its branch opened; "<no row>"
  // when the node still has no row.
  std::u16string cell(node::Node* n, int column) {
    reveal(n);
    const int row = grid().getRowFromNodesMap(n);
    if (row < 0) return u"<no row>";
    return grid().GetCellText(grid().get_col_nr(column), row).str();
  }
  // The record of a node's cell after the view filled it.
  GridCellData& cellData(node::Node* n, int column) {
    reveal(n);
    const int row = grid().getRowFromNodesMap(n);
    const int col = grid().get_col_nr(column);
    grid().getCellData(col, row, grid().CellRect(col, row), nullptr, false);
    return grid().CellData();
  }
  // The user moves the grid's current row to the node's row.
  void selectRow(node::Node* n) {
    reveal(n);
    const int row = grid().getRowFromNodesMap(n);
    ASSERT_GE(row, 0);
    grid().SelectRow(row);
  }
  // The draw pass of the host: the triangles drawn under the solids' id.
  std::size_t drawnSolidTriangles() {
    host_.draw_pass();
    std::size_t n = 0;
    for (const ostrel::DrawnTriangle& t : host_.drawn()) n += t.draw_object_id == solid::kDrawObjectId ? 1 : 0;
    return n;
  }

  static void WINAPI draw() { Plugin::instance()->on_draw(); }

  AppData appData_;
  TempFolder texts_;
  ostrel::Host host_;
  Plugin plugin_{nullptr};
  std::vector<std::uint64_t> all_;
  std::unique_ptr<gui::TformResults> window_;
};


}  // namespace test
