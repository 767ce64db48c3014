// Gallery pages of the main window over the sample building: a real test (pipes and ducts
// against the walls) on each of its tabs after its calculation, and the predicate panel
// with a tree of several levels.
#include "tests/gallery/gallery.h"

#include <thread>

#include "app/IntersectionThread.h"
#include "app/MainWindow.h"
#include "app/Plugin.h"
#include "components/QV_custom_button.h"
#include "components/grids/QV_tree_grid.h"
#include "platform/devex/devex.h"
#include "platform/host/Host.h"
#include "platform/host/SampleBuilding.h"
#include "platform/win/utf.h"
#include "selection/objects_info.h"
#include "tests/app/app_data.h"

namespace {

// Builds a new entity predicate holding the given type name; each call in this file passes the
// result straight to an insert.
predicate::Entity* entity(const char16_t* name) {
  auto* p = new predicate::Entity();
  p->setValue(name);
  return p;
}

// The plug-in loaded on a stand-in host serving the sample building with its English
// texts, and its main window opened from the ribbon over a test of pipes and ducts
// against the walls.
class MainWindowSession {
 public:
  // Runs the same steps as the results session, in the same order: the global plugin pointer is
  // set before the plug-in loads, and the texts and model reach the host before on_plugin_load and
  // on_model_load.
  MainWindowSession() {
    vcl_test::reset();
    plugin = &plugin_;
    host_.load_texts(win::from_utf8(COLLISIONS_SOURCE_DIR "/data/lang.en"));
    plugin_.on_plugin_load(host_.handle(), true, nullptr);
    host_.load_model(sample_.model);
    host_.set_loaded_path(u"office.ifc");
    plugin_.on_model_load();

    // The first group takes pipe and duct segments but excludes those named Supply air, and the
    // second takes walls. Both use Custom mode with the predicates inserted below, and both are
    // filled in before the ribbon opens the window.
    collision::Config& test = plugin_.collision;
    test.name = u"Pipes and ducts against walls";
    test.FirstGroup.name = u"Building services";
    test.FirstGroup.Mode = predicate::Mode::Custom;
    test.FirstGroup.Include.insert(0, entity(u"IFCPIPESEGMENT"));
    test.FirstGroup.Include.insert(1, entity(u"IFCDUCTSEGMENT"));
    auto* name = new predicate::Name();
    name->setValue(u"Supply air");
    test.FirstGroup.Exclude.insert(0, name);
    test.SecondGroup.name = u"Walls";
    test.SecondGroup.Mode = predicate::Mode::Custom;
    test.SecondGroup.Include.insert(0, entity(u"IFCWALL"));

    // Opens the window through the ribbon button as a user would. The window is then taken from
    // plugin_.mainWindow, and the calculation is started by clicking the window's own button.
    plugin_.on_button_click(static_cast<int>(plugin_.mainButton));
    window_ = dynamic_cast<gui::TformMainWindow*>(plugin_.mainWindow);
    vcl_test::click(window_->buttonCalculate);
    while (solid::IntersectionThread::isRunning()) std::this_thread::yield();
    // Once the worker has ended, half a second passes and pending messages are pumped. This way
    // the first picture shows the finished results.
    vcl_test::advance(500);
    vcl_test::pump();
  }
  // Undoes the set-up: the plug-in unloads, the objects' info is dropped, the global pointer is
  // cleared and vcl_test is reset for the next page.
  ~MainWindowSession() {
    plugin_.on_plugin_unload();
    objectsInfo.reset();
    plugin = nullptr;
    vcl_test::reset();
  }
  MainWindowSession(const MainWindowSession&) = delete;
  MainWindowSession& operator=(const MainWindowSession&) = delete;

  gui::TformMainWindow& window() { return *window_; }

  // The user clicks the tab of the page.
  void showTab(TcxTabSheet* sheet) {
    // Clicks the centre of the tab's rectangle. For example, a tab spanning left 10 to right 90
    // and top 0 to bottom 20 is clicked at (50, 10), and pumping then lets the page switch.
    TcxPageControl* pages = sheet->PageControl();
    const TRect tab = pages->TabRect(sheet);
    vcl_test::click(pages, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    vcl_test::pump();
  }

 private:
  test::AppData appData_;
  ostrel::SampleBuilding sample_ = ostrel::sample_building();
  ostrel::Host host_;
  Plugin plugin_{nullptr};
  gui::TformMainWindow* window_ = nullptr;
};

// Saves five pictures from one calculation. The first is taken as the window stands after
// calculating, before any tab is clicked; each later one follows a tab click or a change of mode.
void main_window_tabs() {
  MainWindowSession session;
  gui::TformMainWindow& window = session.window();
  gallery::save(&window, "main_window_results", true);
  session.showTab(window.tabFirst);
  gallery::save(&window, "main_window_first_group", true);
  session.showTab(window.firstPanel.tabExclude);
  gallery::save(&window, "main_window_first_group_exclude", true);
  session.showTab(window.tabSecond);
  gallery::save(&window, "main_window_second_group", true);
  // The second group as a list of the walls the calculation found.
  vcl_test::click(window.secondPanel.radios[static_cast<int>(predicate::Mode::List)]);
  // Each result pair adds whichever of its two ids has the entity IFCWALL to the second group's
  // list. Redrawing the panel afterwards makes the list view show them.
  for (const collisions::CollisionResult& pair : Plugin::instance()->collision.results)
    for (auto id : {pair.id1, pair.id2})
      if (objectsInfo.entityOf(id) == UnicodeString(u"IFCWALL")) Plugin::instance()->collision.SecondGroup.List.ids.insert(id);
  window.secondPanel.updateView(false);
  vcl_test::pump();
  gallery::save(&window, "main_window_second_group_list", true);
}
GALLERY_PAGE(main_window_tabs)

void predicate_panel_tree() {
  // Replaces the first group's Include with a tree several levels deep. It holds an entity, then a
  // Bool(0) whose children are a property, a Bool(1) of name and material, and a style property.
  // After those come an inactive description and a Bool(1) of a duct entity and a name.
  MainWindowSession session;
  gui::TformMainWindow& window = session.window();
  predicate::Include& include = Plugin::instance()->collision.FirstGroup.Include;
  include.clear();
  include.combination = 1;
  include.insert(0, entity(u"IFCPIPESEGMENT"));
  auto* either = new predicate::Bool(0);
  auto* property = new predicate::Property();
  property->namePart.setValue(u"NominalDiameter");
  property->valuePart.setOperation(predicate::Operation::GreaterEqual);
  property->valuePart.setValue(u"50");
  either->insert(0, property);
  auto* both = new predicate::Bool(1);
  auto* name = new predicate::Name();
  name->setValue(u"Heating");
  both->insert(0, name);
  auto* material = new predicate::Material();
  material->setValue(u"Steel");
  both->insert(1, material);
  either->insert(1, both);
  auto* style = new predicate::StyleProperty();
  style->setPart.setValue(u"Pset_PipeSegmentTypeCommon");
  style->namePart.setValue(u"Reference");
  either->insert(2, style);
  include.insert(1, either);
  auto* description = new predicate::Description();
  description->setValue(u"temporary");
  description->Active = false;
  include.insert(2, description);
  auto* collapsed = new predicate::Bool(1);
  collapsed->insert(0, entity(u"IFCDUCTSEGMENT"));
  auto* supply = new predicate::Name();
  supply->setValue(u"Supply");
  collapsed->insert(1, supply);
  include.insert(3, collapsed);

  session.showTab(window.tabFirst);
  gui::PredicatePanel& panel = window.firstPanel.includePanel;
  panel.updateView(false);
  QV_tree_grid* grid = panel.grid;
  // Only the row whose predicate is the last Bool gets expandWithEvent(node, false); every other
  // row is left as updateView drew it.
  for (int row = 1; row < grid->RowCount(); ++row) {
    gui::PredicatePanel::Node* node = panel.nodeOfRow(row);
    if (node != nullptr && node->predicate == collapsed) grid->expandWithEvent(node, false);
  }
  grid->ForceRedraw(true);
  // Selects the name inside the nested Bool(1), so the current row sits two levels below the
  // Include.
  panel.selectPredicate(name);
  vcl_test::pump();
  gallery::save(&window, "predicate_panel_tree", true);
}
GALLERY_PAGE(predicate_panel_tree)

}  // namespace
