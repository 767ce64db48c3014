// The results view over the sample building's real collisions: both trees rebuilt from
// the result set, the worker's solids, the pruning after it, the cells, checks, filter
// and sorting of the grid, the host view following the selected row, and the view never
// leaving the plug-in pointing at a node it freed.
#include "app/TformResults.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <thread>

#include "app/IntersectionThread.h"
#include "app/TformMain.h"
#include "base/number_format.h"
#include "components/QV_custom_button.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/host/PluginLibrary.h"
#include "platform/host/Session.h"
#include "platform/vcl/Menus.h"
#include "platform/win/message_box.h"
#include "tests/app/results_window.h"
#include "tests/framework/test_files.h"

namespace {

using ostrel::Visibility;
using Pair = std::pair<std::uint64_t, std::uint64_t>;

class ResultsWindow : public test::ResultsWindowTest {
 protected:
  // The result set's pairs in its order, smaller id first.
  std::vector<Pair> resultPairs() const {
    std::vector<Pair> pairs;
    for (const collisions::CollisionResult& r : plugin_.collision.results)
      pairs.emplace_back(std::min(r.id1, r.id2), std::max(r.id1, r.id2));
    return pairs;
  }
  // Adds to the result set the sample's pairs that only touch: they have no common solid.
  std::set<Pair> addContacts() {
    std::set<Pair> added;
    for (const auto& [a, b] : test::SampleHost::ordered(sample_->contacts)) {
      plugin_.collision.results.insert({a, b});
      added.insert({a, b});
    }
    return added;
  }
};

TEST_F(ResultsWindow, ARebuildMakesBothTreesAndRunsTheWorker) {
  window().updateResults();
  const std::vector<Pair> pairs = resultPairs();
  ASSERT_EQ(window().solidCount(), static_cast<int>(pairs.size()));

  // By collision: one numbered collision per pair, with its first and second object.
  const std::vector<node::Collision*> found = collisions();
  ASSERT_EQ(found.size(), pairs.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(found[i]->number, static_cast<int>(i + 1));
    EXPECT_EQ(Pair(found[i]->objectA->getObjectId(), found[i]->objectB->getObjectId()), pairs[i]);
    EXPECT_EQ(found[i]->childCount, 2u);
  }
  EXPECT_EQ(window().collisionsRoot.childCount, pairs.size());

  // By object: the objects in the order first met, each with a solid node per partner.
  std::vector<std::uint64_t> order;
  std::map<std::uint64_t, std::vector<std::uint64_t>> partners;
  for (const auto& [a, b] : pairs) {
    for (auto [id, other] : {Pair{a, b}, Pair{b, a}}) {
      if (partners.count(id) == 0) order.push_back(id);
      partners[id].push_back(other);
    }
  }
  std::vector<std::uint64_t> objects;
  for (Smp_Node* n = window().objectsRoot.first_child; n != nullptr; n = n->next) {
    auto* object = static_cast<node::Object*>(n);
    objects.push_back(object->getObjectId());
    std::vector<std::uint64_t> others;
    for (Smp_Node* s = n->first_child; s != nullptr; s = s->next) others.push_back(static_cast<node::Node*>(s)->getObjectId());
    EXPECT_EQ(others, partners[object->getObjectId()]);
    EXPECT_EQ(window().objectNodes.at(object->getObjectId()), object);
  }
  EXPECT_EQ(objects, order);

  // The worker runs under the progress bar; the export is open.
  EXPECT_TRUE(window().progressBar->Visible());
  EXPECT_EQ(window().progressBar->Max(), static_cast<int>(pairs.size()));
  EXPECT_TRUE(window().Timer1->Enabled());
  EXPECT_TRUE(window().buttonExport->Enabled());
  EXPECT_EQ(grid().getNode(1), &window().collisionsRoot);

  finishWorker();
  for (node::Collision* c : collisions()) EXPECT_NE(c->solid->getHandle(), nullptr) << c->number;
  EXPECT_EQ(collisions().size(), pairs.size());  // real collisions all stay
  EXPECT_FALSE(window().progressBar->Visible());
  EXPECT_EQ(window().progressBar->Position(), window().progressBar->Max());
  EXPECT_FALSE(window().Timer1->Enabled());
  // The current row, the root, is shown: every checked collision's objects, zoomed to.
  EXPECT_EQ(plugin_.currentNode, &window().collisionsRoot);
  EXPECT_EQ(plugin_.activeObjects.size(), 2 * pairs.size());
  EXPECT_GE(count("zoom_to_objects"), 1);
  EXPECT_GT(drawnSolidTriangles(), 0u);
}

// A worker that the system cannot start is told in a box; the collisions stay listed and
// waiting, and the next request that needs the worker starts it: a collision selected,
// or the next rebuild.
TEST_F(ResultsWindow, AWorkerThatCannotStartIsToldAndTheNextRequestStartsOne) {
  for (const bool bySelection : {true, false}) {
    SCOPED_TRACE(bySelection ? "a collision selected" : "a rebuild");
    win::clear_message_boxes();
    {
      test::ThreadsCannotStart refused;
      window().updateResults();
    }
    ASSERT_EQ(win::shown_message_boxes().size(), 1u);
    EXPECT_EQ(win::shown_message_boxes()[0].text,
              u"The intersection solids cannot be computed now: their worker cannot start.\n"
              u"Thread creation error: Resource temporarily unavailable\n\n"
              u"The collisions found are kept (a minimum volume above 0 hides them until their solids are "
              u"computed). Calculate again to try again.");
    EXPECT_EQ(collisions().size(), plugin_.collision.results.size());
    EXPECT_TRUE(window().buttonExport->Enabled());
    // The collisions wait for their solids: the timer prunes none of them meanwhile.
    vcl_test::advance(1000);
    EXPECT_EQ(collisions().size(), plugin_.collision.results.size());
    for (node::Collision* c : collisions()) EXPECT_EQ(c->solid->getHandle(), nullptr) << c->number;

    if (bySelection)
      selectRow(collisions().back());
    else
      window().updateResults();
    finishWorker();
    EXPECT_EQ(win::shown_message_boxes().size(), 1u);
    ASSERT_EQ(collisions().size(), plugin_.collision.results.size());
    for (node::Collision* c : collisions()) EXPECT_NE(c->solid->getHandle(), nullptr) << c->number;
    EXPECT_FALSE(window().Timer1->Enabled());
  }
}

// With a minimum volume above 0 a collision whose solid is not computed is hidden, so the
// box of a worker that cannot start advises what the user can do then: calculate again.
// Following it lists the collisions. Before, the box advised selecting a collision, and
// none was listed to select.
TEST_F(ResultsWindow, TheAdviceOfAWorkerThatCannotStartCanBeFollowedWithAMinimumVolume) {
  rebuildAndFinish();
  ASSERT_FALSE(collisions().empty());
  double smallest = collisions()[0]->getVolume();
  for (node::Collision* c : collisions()) smallest = std::min(smallest, c->getVolume());
  ASSERT_GT(smallest, 0.0);
  plugin_.collision.MinVolume = smallest / 2;
  win::clear_message_boxes();
  {
    test::ThreadsCannotStart refused;
    window().updateResults();
  }
  ASSERT_EQ(win::shown_message_boxes().size(), 1u);
  const std::u16string advice = win::shown_message_boxes()[0].text;
  EXPECT_NE(advice.find(u"Calculate again to try again."), std::u16string::npos);
  EXPECT_EQ(advice.find(u"Select a collision"), std::u16string::npos);
  // No collision can be selected: each is hidden while its solid is not computed.
  ASSERT_FALSE(collisions().empty());
  for (node::Collision* c : collisions()) EXPECT_EQ(grid().getRowFromNodesMap(c), -1) << c->number;

  // The user calculates again, as the main window does.
  calculate();
  window().updateResults();
  finishWorker();
  EXPECT_EQ(win::shown_message_boxes().size(), 1u);
  ASSERT_EQ(collisions().size(), plugin_.collision.results.size());
  for (node::Collision* c : collisions()) EXPECT_GE(grid().getRowFromNodesMap(c), 0) << c->number;
}

// A rebuild with nothing to compute (an empty result set) while the system cannot start
// a thread tells nothing, and the progress bar goes at the timer's first tick. Before, the
// box of a worker that cannot start showed, and the bar stayed on the empty page.
TEST_F(ResultsWindow, NothingToComputeTellsNothingOfAWorkerThatCannotStartAndLeavesNoBar) {
  plugin_.collision.results.clear();
  win::clear_message_boxes();
  {
    test::ThreadsCannotStart refused;
    window().updateResults();
    vcl_test::advance(500);
  }
  EXPECT_TRUE(win::shown_message_boxes().empty());
  EXPECT_FALSE(solid::IntersectionThread::isRunning());
  EXPECT_FALSE(window().progressBar->Visible());
  EXPECT_FALSE(window().Timer1->Enabled());
}

TEST_F(ResultsWindow, TheTimerFollowsTheRunningWorker) {
  // A bigger building, so that the timer ticks while the worker still computes: the bar
  // and the grid read the worker and the solids that it writes.
  const ostrel::SampleBuilding big = ostrel::sample_building(ostrel::SampleOptions{200, 8});
  host().load_model(big.model);
  plugin_.on_model_load();
  for (const auto& [a, b] : big.collisions) plugin_.collision.results.insert({a, b});
  window().updateResults();
  const int max = window().progressBar->Max();
  ASSERT_EQ(max, static_cast<int>(plugin_.collision.results.size()));
  int position = 0;
  int ticksWhileRunning = 0;
  while (solid::IntersectionThread::isRunning()) {
    vcl_test::advance(500);
    if (!window().Timer1->Enabled()) break;  // the worker ended between the test and the tick
    ++ticksWhileRunning;
    EXPECT_GE(window().progressBar->Position(), position);
    EXPECT_LE(window().progressBar->Position(), max);
    position = window().progressBar->Position();
    EXPECT_TRUE(window().progressBar->Visible());
    // A user looks at the volumes as they arrive.
    for (node::Collision* c : collisions()) c->getVolume();
    grid().Repaint();
  }
  EXPECT_GT(ticksWhileRunning, 0);
  EXPECT_EQ(window().collisionsRoot.childCount, plugin_.collision.results.size());
  finishWorker();
  EXPECT_FALSE(window().Timer1->Enabled());
  EXPECT_FALSE(window().progressBar->Visible());
  EXPECT_EQ(window().progressBar->Position(), max);
  for (node::Collision* c : collisions()) EXPECT_NE(c->solid->getHandle(), nullptr) << c->number;
}

TEST_F(ResultsWindow, PairsWithoutASolidLeaveTheTreeByCollisionOnly) {
  const std::set<Pair> contacts = addContacts();
  ASSERT_FALSE(contacts.empty());
  window().updateResults();
  const std::size_t all = collisions().size();
  finishWorker();

  const std::vector<node::Collision*> left = collisions();
  EXPECT_EQ(left.size(), all - contacts.size());
  for (node::Collision* c : left) {
    EXPECT_EQ(contacts.count({c->solid->id1, c->solid->id2}), 0u);
    EXPECT_GE(c->getArea(), 5e-05);
  }
  EXPECT_EQ(window().collisionsRoot.childCount, all);  // counts what was appended
  // The tree by object keeps every pair under both its objects.
  std::size_t solidNodes = 0;
  for (Smp_Node* n = window().objectsRoot.first_child; n != nullptr; n = n->next)
    solidNodes += static_cast<std::size_t>(n->get_children_count());
  EXPECT_EQ(solidNodes, 2 * all);
  // The grid recounted: the header, the root and one collapsed row per remaining collision.
  for (node::Collision* c : left) EXPECT_GE(grid().getRowFromNodesMap(c), 0);
  EXPECT_EQ(grid().RowCount(), 1 + 1 + static_cast<int>(left.size()));
}

TEST_F(ResultsWindow, TheMinimumVolumeHidesThenPrunes) {
  rebuildAndFinish();
  std::vector<double> volumes;
  for (node::Collision* c : collisions()) volumes.push_back(c->getVolume());
  std::sort(volumes.begin(), volumes.end());
  ASSERT_LT(volumes.front(), volumes.back());
  const double limit = (volumes.front() + volumes.back()) / 2;
  plugin_.collision.MinVolume = limit;

  // Rebuilt: nothing computed yet, so every collision reads volume 0 and is hidden.
  window().updateResults();
  for (node::Collision* c : collisions()) {
    if (c->solid->getHandle() == nullptr) {
      EXPECT_EQ(grid().getRowFromNodesMap(c), -1);
    }
  }
  EXPECT_DOUBLE_EQ(window().getMinVolumeFromEdit(), limit);
  finishWorker();
  ASSERT_FALSE(collisions().empty());
  for (node::Collision* c : collisions()) {
    EXPECT_GE(c->getVolume(), limit);
    EXPECT_GE(grid().getRowFromNodesMap(c), 0);
  }
}

TEST_F(ResultsWindow, AnEmptyResultSetShowsTheRootAndEndsAtTheFirstTick) {
  plugin_.collision.results.clear();
  window().updateResults();
  EXPECT_EQ(window().collisionsRoot.first_child, nullptr);
  EXPECT_EQ(window().objectsRoot.first_child, nullptr);
  EXPECT_EQ(grid().getNode(1), &window().collisionsRoot);
  EXPECT_FALSE(window().buttonExport->Enabled());
  EXPECT_EQ(window().progressBar->Max(), 0);
  finishWorker();
  EXPECT_FALSE(window().progressBar->Visible());
  EXPECT_FALSE(window().Timer1->Enabled());
  EXPECT_EQ(plugin_.currentNode, nullptr);
}

TEST_F(ResultsWindow, SelectingACollisionShowsZoomsAndDrawsItsSolidFirst) {
  window().updateResults();
  // The user picks the last collision while the worker is still on the queue; the stop
  // drops the queue, though the worker may have made a few solids before it.
  solid::IntersectionThread::abortCalculations();
  const std::size_t madeBeforeTheStop = host().details_of("create_intersection_solid").size();
  ASSERT_LT(madeBeforeTheStop + 2, collisions().size());
  node::Collision* last = collisions().back();
  settings().zoomType = ZoomType::Collisions;
  selectRow(last);
  EXPECT_EQ(plugin_.currentNode, last);
  test::waitForWorker();
  EXPECT_NE(last->solid->getHandle(), nullptr);
  // After the stop only the urgent solid and the one in the making, if any, were made.
  EXPECT_LE(host().details_of("create_intersection_solid").size(), madeBeforeTheStop + 2);
  EXPECT_EQ(count("zoom_to_solids"), 1);
  EXPECT_EQ(host().view(last->solid->id1).visibility, Visibility::transparent);
  EXPECT_EQ(host().view(last->solid->id2).color, 0xFFB4B4FFu);
  std::size_t expected = 0;
  host().solids().visit(last->solid->getHandle(), [&](const ostrel::Solid& s) { expected = s.faces.size(); });
  EXPECT_EQ(drawnSolidTriangles(), expected);
}

TEST_F(ResultsWindow, ThePluginNeverKeepsANodeThatThePruningFreed) {
  const std::set<Pair> contacts = addContacts();
  window().updateResults();
  node::Collision* doomed = nullptr;
  for (node::Collision* c : collisions())
    if (contacts.count({c->solid->id1, c->solid->id2}) != 0) doomed = c;
  ASSERT_NE(doomed, nullptr);
  selectRow(doomed->objectB);
  ASSERT_EQ(plugin_.currentNode, doomed->objectB);
  finishWorker();
  // The node is gone, and the plug-in shows the grid's current row instead.
  const std::vector<node::Collision*> left = collisions();
  EXPECT_EQ(std::find(left.begin(), left.end(), doomed), left.end());
  EXPECT_EQ(plugin_.currentNode, grid().get_current_node());
  ASSERT_NE(plugin_.currentNode, nullptr);
  drawnSolidTriangles();  // draws the current row's solids, never a freed node's
}

TEST_F(ResultsWindow, APrunedNodeIsForgottenTheMomentItGoes) {
  const std::set<Pair> contacts = addContacts();
  window().updateResults();
  node::Collision* doomed = nullptr;
  for (node::Collision* c : collisions())
    if (contacts.count({c->solid->id1, c->solid->id2}) != 0) doomed = c;
  ASSERT_NE(doomed, nullptr);
  const node::Object* shown = doomed->objectA;
  selectRow(doomed->objectA);
  test::waitForWorker();
  window().removeCollisionsWithoutSolids();
  // Before anything shows another row, neither the plug-in nor the grid holds it.
  EXPECT_EQ(plugin_.currentNode, nullptr);
  EXPECT_NE(grid().get_current_node(), shown);
  EXPECT_EQ(drawnSolidTriangles(), 0u);
}

TEST_F(ResultsWindow, ARebuildToNothingForgetsTheShownResultAndRestoresTheView) {
  rebuildAndFinish();
  selectRow(collisions().front());
  ASSERT_EQ(plugin_.currentNode, collisions().front());
  const viewer::ObjectId a = collisions().front()->solid->id1;
  ASSERT_TRUE(host().view(a).color.has_value());

  plugin_.collision.results.clear();
  window().updateResults();
  EXPECT_EQ(plugin_.currentNode, nullptr);
  EXPECT_EQ(drawnSolidTriangles(), 0u);
  for (viewer::ObjectId id : host().all_ids()) {
    EXPECT_EQ(host().view(id).visibility, Visibility::shown);
    EXPECT_FALSE(host().view(id).color.has_value());
  }
  // Every old host solid went with its solid.
  EXPECT_EQ(host().solids().size(), 0u);
}

TEST_F(ResultsWindow, APruningThatLeavesNoCollisionForgetsTheRoot) {
  // Only pairs without a solid: the pruning empties the tree while its root is current.
  plugin_.collision.results.clear();
  addContacts();
  window().updateResults();
  EXPECT_EQ(plugin_.currentNode, &window().collisionsRoot);
  finishWorker();
  EXPECT_EQ(window().collisionsRoot.first_child, nullptr);
  EXPECT_EQ(plugin_.currentNode, nullptr);
}

TEST_F(ResultsWindow, AnExportHoldsThePruningUntilItEnds) {
  addContacts();
  window().updateResults();
  const std::size_t all = collisions().size();
  {
    gui::TformResults::ExportGuard exporting(window());
    EXPECT_TRUE(window().exportRunning());
    finishWorker();
    vcl_test::advance(500);
    // The worker is done, but the export still reads every node.
    EXPECT_EQ(collisions().size(), all);
    EXPECT_TRUE(window().Timer1->Enabled());
  }
  EXPECT_FALSE(window().exportRunning());
  vcl_test::advance(500);
  EXPECT_LT(collisions().size(), all);
  EXPECT_FALSE(window().Timer1->Enabled());
}

TEST_F(ResultsWindow, ClosingTheViewStopsTheWorkerAndFreesEveryHostSolid) {
  // A bigger building, so that the view closes while most pairs still wait.
  const ostrel::SampleBuilding big = ostrel::sample_building(ostrel::SampleOptions{200, 8});
  host().load_model(big.model);
  plugin_.on_model_load();
  for (const auto& [a, b] : big.collisions) plugin_.collision.results.insert({a, b});
  window().updateResults();
  ASSERT_TRUE(solid::IntersectionThread::isRunning());
  window_.reset();
  EXPECT_FALSE(solid::IntersectionThread::isRunning());
  const std::size_t made = host().details_of("create_intersection_solid").size();
  EXPECT_EQ(host().solids().size(), 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(host().details_of("create_intersection_solid").size(), made);
  for (const std::string& detail : host().details_of("delete_solid"))
    EXPECT_EQ(detail.find("no such solid"), std::string::npos);
}

// The main window as the plug-in object sees it, embedding the view as its results tab.
class EmbeddingWindow : public TformMain {
 public:
  explicit EmbeddingWindow(Plugin* plugin) : TformMain(plugin, nullptr), results(CreateForm<gui::TformResults>(plugin)) {}
  void onModelLoad() override { results->onModelLoad(); }
  void onModelClear() override { results->onModelClear(); }
  void selectionChanged() override { results->onSelectionChanged(); }
  void onPluginUnload() override { results->onPluginUnload(); }
  std::unique_ptr<gui::TformResults> results;
};

TEST_F(ResultsWindow, AfterTheUnloadNothingCallsTheHost) {
  window_.reset();
  auto* main = new EmbeddingWindow(&plugin_);
  plugin_.mainWindow = main;
  main->results->updateResults();
  ASSERT_TRUE(solid::IntersectionThread::isRunning() || main->results->solidCount() > 0);
  plugin_.on_plugin_unload();
  EXPECT_FALSE(solid::IntersectionThread::isRunning());
  EXPECT_EQ(host().solids().size(), 0u);
  EXPECT_EQ(main->results->solidCount(), 0);
  const std::size_t calls = host().calls().size();
  // The plug-in object goes at the library's detach, with its main window.
  delete plugin_.mainWindow;
  plugin_.mainWindow = nullptr;
  EXPECT_EQ(host().calls().size(), calls);
  plugin_.on_plugin_load(host().handle(), true, nullptr);  // for the fixture's own unload
}

TEST_F(ResultsWindow, CellsOfEveryKindOfRow) {
  rebuildAndFinish();
  node::Collision* c = collisions().front();
  const solid::Object& a = c->objectA->object;
  const solid::Object& b = c->objectB->object;
  const std::u16string volume = UnicodeString(format_wartosc(c->getVolume() * 1e6, 2)).str();
  const std::u16string area = UnicodeString(format_wartosc(c->getArea() * 1e4, 2)).str();
  struct Row {
    const char* name;
    node::Node* node;
    int column;
    std::u16string text;
  };
  node::Root* root = &window().collisionsRoot;
  const Row rows[] = {
      {"the root's caption", root, gui::TformResults::ColEntity1, u"Collisions"},
      {"the root's count", root, gui::TformResults::ColChildren, UnicodeString(root->childCount).str()},
      {"the collision's number", c, gui::TformResults::ColNone, u"1"},
      {"A's entity", c, gui::TformResults::ColEntity1, a.entity.str()},
      {"A's name", c, gui::TformResults::ColName1, a.name.str()},
      {"B's GUID", c, gui::TformResults::ColGuid2, b.guid.str()},
      {"B's project", c, gui::TformResults::ColProjectName2, solid::Object::getName(b.ids[2]).str()},
      {"the collision's count", c, gui::TformResults::ColChildren, u"2"},
      {"the volume in cm³", c, gui::TformResults::ColVolume, volume},
      {"the area in cm²", c, gui::TformResults::ColArea, area},
      {"the centre", c, gui::TformResults::ColPoint, node::getCenterString(c).str()},
      {"an object under a collision has no count", c->objectA, gui::TformResults::ColChildren, u""},
      {"nor a volume", c->objectA, gui::TformResults::ColVolume, u""},
      {"but its own texts", c->objectA, gui::TformResults::ColName1, a.name.str()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(cell(row.node, row.column), row.text);
  }
  EXPECT_TRUE(cellData(c, gui::TformResults::ColVolume).IsTextFlag(DT_RIGHT));
  EXPECT_EQ(cellData(c, gui::TformResults::ColNone).CellType, GCT_FIXED);

  // The tree by object: objects and the solid nodes naming the partner.
  settings().viewType = ViewType::Objects;
  window().changeView();
  auto* object = static_cast<node::Object*>(window().objectsRoot.first_child);
  auto* partner = static_cast<node::Solid_*>(object->first_child);
  EXPECT_EQ(cell(object, gui::TformResults::ColEntity1), object->object.entity.str());
  EXPECT_EQ(cell(object, gui::TformResults::ColChildren), UnicodeString(object->childCount).str());
  EXPECT_EQ(cell(object, gui::TformResults::ColVolume), u"");
  EXPECT_EQ(cell(partner, gui::TformResults::ColName1), partner->object.name.str());
  EXPECT_EQ(cell(partner, gui::TformResults::ColVolume),
            UnicodeString(format_wartosc(partner->getVolume() * 1e6, 2)).str());
  EXPECT_EQ(cell(&window().objectsRoot, gui::TformResults::ColEntity1), u"Objects");
}

TEST_F(ResultsWindow, ChecksOfCollisionsAndTheRoot) {
  rebuildAndFinish();
  node::Root* root = &window().collisionsRoot;
  node::Collision* c = collisions()[1];
  const auto box = [&](node::Node* n) { return cellData(n, gui::TformResults::ColCheck).CheckboxState; };
  EXPECT_EQ(box(root), 1);
  EXPECT_EQ(box(c), 1);
  EXPECT_TRUE(cellData(c->objectA, gui::TformResults::ColCheck).CheckboxState == 0 &&
              !cellData(c->objectA, gui::TformResults::ColCheck).IsStateFlag(GSF_CHECKBOX));

  const auto click = [&](node::Node* n) {
    grid().invokeOnCheckboxClickEvent(grid().get_col_nr(gui::TformResults::ColCheck), grid().getRowFromNodesMap(n), 2);
  };
  click(c);
  EXPECT_EQ(c->getState(), node::Unchecked);
  EXPECT_EQ(box(c), 0);
  EXPECT_EQ(box(root), 2);  // mixed
  click(root);  // a mixed root checks every collision
  for (node::Collision* each : collisions()) EXPECT_EQ(each->getState(), node::Checked);
  click(root);
  for (node::Collision* each : collisions()) EXPECT_EQ(each->getState(), node::Unchecked);
  click(c->objectA);  // objects have no check
  EXPECT_EQ(c->getState(), node::Unchecked);

  // Only the checked collisions are listed while the option is on.
  click(c);
  window().checkShowOnlyActive->SetChecked(true);
  EXPECT_TRUE(settings().showOnlyActiveCollisions);
  for (node::Collision* each : collisions())
    EXPECT_EQ(grid().getRowFromNodesMap(each) >= 0, each == c) << each->number;
  click(c);  // unchecking it hides it at once
  EXPECT_EQ(grid().getRowFromNodesMap(c), -1);
}

TEST_F(ResultsWindow, SortingByTheHeaderColumns) {
  rebuildAndFinish();
  const auto volumes = [&] {
    std::vector<double> out;
    for (node::Collision* c : collisions()) out.push_back(c->getVolume());
    return out;
  };
  grid().sort(gui::TformResults::ColVolume);
  grid().ForceRedraw(true);
  std::vector<double> sorted = volumes();
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()) || std::is_sorted(sorted.rbegin(), sorted.rend()));
  grid().sort(gui::TformResults::ColNone);
  grid().ForceRedraw(true);
  std::vector<int> numbers;
  for (node::Collision* c : collisions()) numbers.push_back(c->number);
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()) || std::is_sorted(numbers.rbegin(), numbers.rend()));
  // Texts compare without letter case.
  node::Collision* x = collisions()[0];
  node::Collision* y = collisions()[1];
  const UnicodeString keep = y->objectA->object.name;
  x->objectA->object.name = u"beam";
  y->objectA->object.name = u"BEAM";
  EXPECT_EQ(window().gridSortColCollisions(nullptr, gui::TformResults::ColName1, x, y), 0);
  y->objectA->object.name = u"Column";
  EXPECT_LT(window().gridSortColCollisions(nullptr, gui::TformResults::ColName1, x, y), 0);
  y->objectA->object.name = keep;
  // Nodes of other kinds compare equal.
  EXPECT_EQ(window().gridSortColCollisions(nullptr, gui::TformResults::ColVolume, x, x->objectA), 0);
  EXPECT_EQ(window().gridSortColObjects(nullptr, gui::TformResults::ColVolume, x, x), 0);
}

TEST_F(ResultsWindow, TheTreeByObjectAndBackKeepsTheUsersHiddenColumns) {
  window().updateResults();
  grid().setColHidden(gui::TformResults::ColName2, true);
  grid().setColHidden(gui::TformResults::ColSourceFile2, false);
  settings().viewType = ViewType::Objects;
  window().changeView();
  EXPECT_EQ(grid().getRoot(), &window().objectsRoot);
  for (int column = gui::TformResults::ColEntity2; column <= gui::TformResults::ColSourceFile2; ++column) {
    EXPECT_TRUE(grid().getColHidden(column)) << column;
    EXPECT_TRUE(grid().Columns()->Items(column)->Disabled) << column;
  }
  settings().viewType = ViewType::Collisions;
  window().changeView();
  EXPECT_EQ(grid().getRoot(), &window().collisionsRoot);
  EXPECT_TRUE(grid().getColHidden(gui::TformResults::ColName2));
  EXPECT_FALSE(grid().getColHidden(gui::TformResults::ColSourceFile2));
  EXPECT_FALSE(grid().getColHidden(gui::TformResults::ColEntity2));
  EXPECT_FALSE(grid().Columns()->Items(gui::TformResults::ColEntity2)->Disabled);
}

// The user's hidden states of the second object's columns through sequences of rebuilds,
// view changes and restarts: after each step the tree by collision shows them as the user
// last left them, the tree by object hides them all, and the report takes the user's.
TEST_F(ResultsWindow, TheUsersHiddenSecondObjectColumnsOutliveEverySequence) {
  using W = gui::TformResults;
  enum class Step { ByObject, ByCollision, Calculate, Restart, HideName2, ShowName2, ShowSourceFile2 };
  struct Row {
    const char* name;
    std::vector<Step> steps;
  } table[] = {
      {"by object, Calculate again, by collision",
       {Step::HideName2, Step::ShowSourceFile2, Step::ByObject, Step::Calculate, Step::ByCollision}},
      {"By object pressed twice", {Step::HideName2, Step::ByObject, Step::ByObject, Step::ByCollision}},
      {"by collision pressed while shown", {Step::HideName2, Step::ByCollision, Step::ByObject, Step::ByCollision}},
      // The view saved in the settings: the restarted view is shown in it, then calculates.
      {"a restart in the tree by object, Calculate, by collision",
       {Step::HideName2, Step::ByObject, Step::Restart, Step::Calculate, Step::ByCollision}},
      {"a rebuild in the tree by collision",
       {Step::HideName2, Step::ShowSourceFile2, Step::Calculate, Step::Calculate}},
      // The states given back at the return are not put back over a later change.
      {"a change after the return outlives a rebuild",
       {Step::HideName2, Step::ByObject, Step::ByCollision, Step::ShowName2, Step::Calculate, Step::ByObject,
        Step::ByCollision}},
  };
  // The grid's table: the second source file hidden, the other four shown.
  const std::map<int, bool> defaults = {{W::ColEntity2, false},  {W::ColName2, false},       {W::ColGuid2, false},
                                        {W::ColProjectName2, false}, {W::ColSourceFile2, true}};
  const std::map<int, xlsx::Columns::ColumnId> reported = {
      {W::ColEntity2, xlsx::Columns::Entity2},           {W::ColName2, xlsx::Columns::Name2},
      {W::ColGuid2, xlsx::Columns::Guid2},               {W::ColProjectName2, xlsx::Columns::ProjectName2},
      {W::ColSourceFile2, xlsx::Columns::SourceFile2}};
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    settings().viewType = ViewType::Collisions;
    window_.reset(CreateForm<gui::TformResults>(&plugin_));
    window_->localize();
    window().Show();
    rebuildAndFinish();
    std::map<int, bool> user = defaults;
    // The user hides or shows a column in the tree by collision, as the column chooser does.
    const auto userSets = [&](int column, bool hidden) {
      ASSERT_EQ(settings().viewType, ViewType::Collisions);
      grid().setColHidden(column, hidden);
      user[column] = hidden;
    };
    for (std::size_t i = 0; i < row.steps.size(); ++i) {
      SCOPED_TRACE(i);
      switch (row.steps[i]) {
        case Step::ByObject: window().buttonListViewObjects->Click(); break;
        case Step::ByCollision: window().buttonListViewCollisions->Click(); break;
        case Step::Calculate: rebuildAndFinish(); break;
        case Step::Restart:
          // No column layout is kept across runs: the grid starts from its table.
          window_.reset(CreateForm<gui::TformResults>(&plugin_));
          window_->localize();
          window().Show();
          user = defaults;
          break;
        case Step::HideName2: userSets(W::ColName2, true); break;
        case Step::ShowName2: userSets(W::ColName2, false); break;
        case Step::ShowSourceFile2: userSets(W::ColSourceFile2, false); break;
      }
      const bool byObject = settings().viewType == ViewType::Objects;
      window().prepareExportedColumnsOrder(false);
      const std::vector<xlsx::Columns::ColumnId>& order = window().exportedColumnsOrder;
      for (const auto& [column, hidden] : user) {
        SCOPED_TRACE(column);
        EXPECT_EQ(grid().getColHidden(column), byObject || hidden);
        EXPECT_EQ(grid().Columns()->Items(column)->Disabled, byObject);
        EXPECT_EQ(std::count(order.begin(), order.end(), reported.at(column)), hidden ? 0 : 1);
      }
    }
  }
}

TEST_F(ResultsWindow, ASingleSelectedObjectBecomesTheRowOfTheTreeByObject) {
  rebuildAndFinish();
  settings().viewType = ViewType::Objects;
  window().changeView();
  auto* second = static_cast<node::Object*>(window().objectsRoot.first_child->next);
  node::Node* shown = plugin_.currentNode;
  host().set_selection({second->getObjectId()});
  window().onSelectionChanged();
  EXPECT_EQ(grid().get_current_node(), second);
  // Only the colliding objects are shown: the host view stays as it was.
  EXPECT_EQ(plugin_.currentNode, shown);

  // With the other objects shown too, the selection shows the object.
  settings().showNonCollidingObjects = true;
  auto* third = static_cast<node::Object*>(second->next);
  host().set_selection({third->getObjectId()});
  window().onSelectionChanged();
  EXPECT_EQ(plugin_.currentNode, third);

  // Two selected objects change nothing.
  host().set_selection({second->getObjectId(), third->getObjectId()});
  window().onSelectionChanged();
  EXPECT_EQ(grid().get_current_node(), third);
}

TEST_F(ResultsWindow, TheExportMenuNamesTheSiblingsAndProposesTheFileName) {
  EXPECT_EQ(window().itemExportBcf->Caption, u"Export to Quillon");
  EXPECT_EQ(window().itemExportVitrail->Caption, u"Export to Vitrail");
  EXPECT_TRUE(window().itemExportVitrail->Visible);
  EXPECT_EQ(window().popupExport->Items()->Count(), 5);
  EXPECT_EQ(window().buttonExport->PopupMenu(), window().popupExport);

  // The loaded file's name without folder and extension, then the English text of
  // "text.Collision", which is "Collision".
  EXPECT_EQ(window().prepareFileNameToExport().str(), u"sample-office - Collision");
  ostrel::Model model = sample_->model;
  model.files = {u"C:\\Projekty\\Biuro A.ifc"};
  host().load_model(model);
  EXPECT_EQ(window().prepareFileNameToExport().str(), u"Biuro A - Collision");

}

TEST_F(ResultsWindow, HostTextsWithPlacesAreFilledByOurOwnFormatter) {
  // A translation with number places and printf's writing place: only "%s" is filled.
  test::TempFolder folder;
  const std::string file = folder.file("hostile.lang");
  std::ofstream(file) << "text.ExportToPlugin = %d%n%i to %s (100%%)\n";
  ASSERT_TRUE(host().load_texts(win::from_utf8(file)));
  std::unique_ptr<gui::TformResults> other(CreateForm<gui::TformResults>(&plugin_));
  EXPECT_EQ(other->itemExportBcf->Caption, u"%d%n%i to Quillon (100%)");
  EXPECT_EQ(other->itemExportVitrail->Caption, u"%d%n%i to Vitrail (100%)");
}

// A session's select-row on rows outside the grid's view, as the stand-in host's session
// script takes it in the results view: the grid scrolls each into view, it becomes the
// current row, and the host view shows its node.
TEST_F(ResultsWindow, ASessionSelectsRowsOutsideTheGridsView) {
  window().Show();
  rebuildAndFinish();
  settings().viewType = ViewType::Objects;
  window().changeView();
  const int last = grid().RowCount() - 1;
  ASSERT_GT(last, grid().TopRow() + grid().VisibleRowCount());  // the last row lies below the view
  std::FILE* out = std::tmpfile();
  ostrel::PluginEntries entries;
  ostrel::SessionContext context{host(), entries, 400, 300, out};
  // Rows counted from the first under the header: the last, then the first again (above
  // the view by then), then one in the middle.
  const int fixed = grid().FixedRows();
  for (const int row : {last, fixed + 1, (fixed + last) / 2}) {
    SCOPED_TRACE(row);
    EXPECT_NO_THROW(
        ostrel::run_session_text("select-row formResults " + std::to_string(row - fixed), "session", context));
    EXPECT_EQ(grid().Row(), row);
    EXPECT_GE(row, grid().TopRow());
    EXPECT_LT(row, grid().TopRow() + grid().VisibleRowCount());
    EXPECT_EQ(plugin_.currentNode, grid().getNode(row));
  }
  std::fclose(out);
}

}  // namespace
