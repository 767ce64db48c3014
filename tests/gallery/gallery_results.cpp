// Gallery pages of the results view over the sample building's real calculation: the
// tree by collision with a collision opened, the tree by object with an object opened,
// and the host's 3D view showing the selected collision with its intersection solid.
#include "tests/gallery/gallery.h"

#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "app/IntersectionThread.h"
#include "app/Plugin.h"
#include "app/TformResults.h"
#include "components/grids/QV_tree_grid.h"
#include "platform/devex/dxBar.h"
#include "engine/CollisionsImpl.h"
#include "platform/host/Host.h"
#include "platform/host/Renderer.h"
#include "platform/host/SampleBuilding.h"
#include "platform/win/utf.h"
#include "selection/objects_info.h"
#include "tests/app/app_data.h"

namespace {

// The plug-in loaded on a stand-in host serving the sample building with its English
// texts, the collisions of every object against every other calculated, and the results
// view made and localised as the main window makes it, shown half a second after its
// worker ended.
class ResultsSession {
 public:
  ResultsSession() {
    vcl_test::reset();
    plugin = &plugin_;
    host_.load_texts(win::from_utf8(COLLISIONS_SOURCE_DIR "/data/lang.en"));
    plugin_.on_plugin_load(host_.handle(), true, nullptr);
    host_.register_callback("on_draw", draw);
    host_.load_model(sample_.model);
    plugin_.on_model_load();
    std::vector<std::uint64_t> all;
    for (const ostrel::ModelObject& object : sample_.model.objects) all.push_back(object.id);
    if (auto* calculator = dynamic_cast<collisions::CollisionsImpl*>(plugin_.collisionCalculator.get()))
      calculator->cfg.epsilon = plugin_.collision.Epsilon;
    plugin_.DoCalculations(1, all, all);
    window_.reset(CreateForm<gui::TformResults>(&plugin_));
    window_->localize();
    window_->Show();
    window_->updateResults();
    while (solid::IntersectionThread::isRunning()) std::this_thread::yield();
    vcl_test::advance(500);
  }
  ~ResultsSession() {
    window_.reset();
    plugin_.on_plugin_unload();
    objectsInfo.reset();
    plugin = nullptr;
    vcl_test::reset();
  }
  ResultsSession(const ResultsSession&) = delete;
  ResultsSession& operator=(const ResultsSession&) = delete;

  gui::TformResults& window() { return *window_; }
  QV_tree_grid& grid() { return *window_->grid; }
  ostrel::Host& host() { return host_; }

  // The user opens the node's branch and makes its row current.
  void openAndSelect(Smp_Node* branch, Smp_Node* row) {
    grid().expandParentNodes(row, false);
    if (branch != nullptr) grid().ChangeNodeState(branch, true);
    grid().ForceRedraw(true);
    grid().SelectRow(grid().getRowFromNodesMap(row));
  }

 private:
  static void WINAPI draw() { Plugin::instance()->on_draw(); }

  test::AppData appData_;
  ostrel::SampleBuilding sample_ = ostrel::sample_building();
  ostrel::Host host_;
  Plugin plugin_{nullptr};
  std::unique_ptr<gui::TformResults> window_;
};

void results_by_collision() {
  ResultsSession session;
  Smp_Node* second = session.window().collisionsRoot.get_child_no(2);
  session.openAndSelect(second, second);
  gallery::save(&session.window(), "results_by_collision", true);
}

void results_by_object() {
  ResultsSession session;
  gui::TformResults& w = session.window();
  w.buttonListViewObjects->Click();
  Smp_Node* first = w.objectsRoot.first_child;
  session.openAndSelect(first, first->first_child);
  gallery::save(&w, "results_by_object", true);
}

void results_host_view() {
  ResultsSession session;
  // A beam through a duct: the solid inside the two see-through objects.
  Smp_Node* second = session.window().collisionsRoot.get_child_no(2);
  session.openAndSelect(nullptr, second);
  session.host().draw_pass();
  const std::string path = gallery::output_path("results_host_view");
  bool written = true;
  try {
    ostrel::save_view_png(session.host(), 640, 480, path);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    written = false;
  }
  gallery::wrote(path, written);
}

}  // namespace

GALLERY_PAGE(results_by_collision)
GALLERY_PAGE(results_by_object)
GALLERY_PAGE(results_host_view)
