// The main window opened from the ribbon button of the plug-in over the stand-in host's
// sample building, driven as a user would: groups built in the selector panels, the
// tolerance typed, the calculation, and the test's file and reset commands.
#include "app/MainWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <unordered_set>
#include <utility>

#include "app/Plugin.h"
#include "app/IntersectionThread.h"
#include "app/ProgressForm.h"
#include "app/TformLibrary.h"
#include "app/TformOptions.h"
#include "engine/CollisionsImpl.h"
#include "app/TformResults.h"
#include "components/QV_custom_button.h"
#include "components/grids/QV_tree_grid.h"
#include "platform/devex/cxSpinEdit.h"
#include "platform/devex/devex.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/host/SampleBuilding.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/gdi.h"
#include "platform/win/message_box.h"
#include "platform/win/utf.h"
#include "selection/regex.h"
#include "tests/app/app_data.h"
#include "tests/app/panel_fixture.h"
#include "tests/app/sample_host.h"
#include "tests/failing_allocation.h"
#include "tests/framework/test_files.h"
#include "tests/platform/win/non_regular_files.h"
#include "tests/platform/win/odd_characters.h"
#include "tests/platform/win/unsized_files.h"

namespace {

using gui::TformMainWindow;
using Pair = std::pair<std::uint64_t, std::uint64_t>;

Pair ordered(std::uint64_t a, std::uint64_t b) { return a < b ? Pair{a, b} : Pair{b, a}; }

class MainWindowTest : public test::SampleBuildingSuite {
 protected:
  void SetUp() override {
    vcl_test::reset();
    win::clear_message_boxes();
    vcl_script::reset_file_dialogs();
    plugin = &plugin_;
    plugin_.on_plugin_load(host_.handle(), true, nullptr);
    // The progress label's text is read once in a process, by the first calculation: it
    // is the one the calculation tests read back.
    test::write_file(folder_.file("lang.test"), "text.CalculationInProgressFound=Znaleziono kolizji: %I64u\n");
    ASSERT_TRUE(host_.load_texts(folder_.wfile("lang.test")));
  }
  void TearDown() override {
    plugin_.on_plugin_unload();
    objectsInfo.reset();
    plugin = nullptr;
    win::clear_message_boxes();
    vcl_script::reset_file_dialogs();
    vcl_test::reset();
  }

  // The sample building loaded as the host loads a model.
  void loadModel() {
    host_.load_model(sample_->model);
    host_.set_loaded_path(u"office.ifc");
    plugin_.on_model_load();
  }
  // The user clicks the plug-in's ribbon button: the host tells the plug-in which one.
  TformMainWindow* openWindow() {
    EXPECT_NE(host_.button(plugin_.mainButton), nullptr);
    plugin_.on_button_click(static_cast<int>(plugin_.mainButton));
    vcl_test::pump();
    return dynamic_cast<TformMainWindow*>(plugin_.mainWindow);
  }
  // The model loaded as the host loads the file "beams.ifc", then the window opened.
  TformMainWindow* openWindowOver(const ostrel::Model& model) {
    host_.load_model(model);
    host_.set_loaded_path(u"beams.ifc");
    plugin_.on_model_load();
    return openWindow();
  }
  // The test saved to a file and loaded from it in the window as the user loads a test
  // file; answers the text that the loaded test then stores.
  std::string loadStored(TformMainWindow* window, const collision::Config& stored) {
    const UnicodeString file(folder_.wfile("stored.collision"));
    EXPECT_TRUE(stored.saveToFile(file));
    vcl_script::queue_file_choice(file);
    window->actionLoadFromFileOnExecute(nullptr);
    std::string text;
    EXPECT_FALSE(plugin_.collision.storedText(text));
    return text;
  }
  void clickTab(TcxPageControl* pages, TcxTabSheet* sheet) {
    const TRect tab = pages->TabRect(sheet);
    vcl_test::click(pages, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    vcl_test::pump();
  }
  // Pipes in the first group, walls in the second, each by a rule on the entity.
  void choosePipesAgainstWalls(TformMainWindow* window) {
    chooseEntity(window, window->tabFirst, window->firstPanel, u"IFCPIPESEGMENT");
    chooseEntity(window, window->tabSecond, window->secondPanel, u"IFCWALL");
  }
  // The group's tab, the Rules mode and one entity test of the value.
  void chooseEntity(TformMainWindow* window, TcxTabSheet* tab, gui::SelectorPanel& panel, const UnicodeString& entity) {
    clickTab(window->pageControl, tab);
    vcl_test::click(panel.radios[static_cast<int>(predicate::Mode::Custom)]);
    test::chooseType(window, panel.includePanel, 1, predicate::Type::Entity);
    test::typeValue(window, panel.includePanel, 1, entity);
  }
  std::set<Pair> expectedBetween(const std::string& a, const std::string& b) {
    std::set<Pair> out;
    const auto entity = [this](viewer::ObjectId id) { return host_.find(id)->entity; };
    for (const auto& [x, y] : sample_->collisions)
      if ((entity(x) == a && entity(y) == b) || (entity(x) == b && entity(y) == a)) out.insert(ordered(x, y));
    return out;
  }
  std::set<Pair> found() {
    std::set<Pair> out;
    for (const collisions::CollisionResult& r : plugin_.collision.results) out.insert(ordered(r.id1, r.id2));
    return out;
  }
  std::vector<std::u16string> shownTexts() {
    std::vector<std::u16string> texts;
    for (const win::ShownMessageBox& box : win::shown_message_boxes()) texts.push_back(box.text);
    return texts;
  }

  test::AppData appData_;
  test::TempFolder folder_;
  ostrel::Host host_;
  Plugin plugin_{nullptr};
};


TEST_F(MainWindowTest, TheRibbonOpensTheWindowWhereTheEditedTestIsCalculatedAndItsCollisionsFound) {
  loadModel();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Visible());
  EXPECT_EQ(window->Caption(), UnicodeString(u"Collisions"));
  EXPECT_EQ(window->pageControl->ActivePage(), window->tabResults);
  EXPECT_EQ(window->tabResults->Caption(), UnicodeString(u"Results"));

  // Pipes against walls, with a tolerance typed in millimetres.
  choosePipesAgainstWalls(window);
  EXPECT_EQ(plugin_.collision.FirstGroup.Mode, predicate::Mode::Custom);
  ASSERT_EQ(plugin_.collision.SecondGroup.Include.count(), 1u);
  vcl_test::focus(window->editEpsilon);
  window->editEpsilon->SelectAll();
  vcl_test::type(window, u"5");
  EXPECT_DOUBLE_EQ(plugin_.collision.Epsilon, 0.005);

  vcl_test::click(window->buttonCalculate);
  vcl_test::pump();
  const std::set<Pair> expected = expectedBetween("IFCPIPESEGMENT", "IFCWALL");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(found(), expected);
  EXPECT_EQ(window->pageControl->ActivePage(), window->tabResults);
  EXPECT_EQ(window->tabResults->Caption(),
            UnicodeString(u"Results (") + UnicodeString(static_cast<long long>(expected.size())) + u")");
  EXPECT_TRUE(shownTexts().empty());

  // A second click of the ribbon shows the same window again.
  window->Close();
  EXPECT_FALSE(window->Visible());
  EXPECT_EQ(openWindow(), window);
  EXPECT_TRUE(window->Visible());
}

// Calculate when the system cannot start the worker of the intersection solids: one box
// says so, and the collisions found are shown; the next Calculate starts a worker.
TEST_F(MainWindowTest, CalculateTellsOfAWorkerThatCannotStartAndShowsTheCollisions) {
  loadModel();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  choosePipesAgainstWalls(window);
  const std::set<Pair> expected = expectedBetween("IFCPIPESEGMENT", "IFCWALL");
  ASSERT_FALSE(expected.empty());
  const UnicodeString caption =
      UnicodeString(u"Results (") + UnicodeString(static_cast<long long>(expected.size())) + u")";
  {
    test::ThreadsCannotStart refused;
    ASSERT_NO_THROW(vcl_test::click(window->buttonCalculate));
  }
  ASSERT_EQ(shownTexts().size(), 1u);
  EXPECT_NE(shownTexts()[0].find(u"their worker cannot start"), std::u16string::npos);
  EXPECT_EQ(found(), expected);
  EXPECT_EQ(window->pageControl->ActivePage(), window->tabResults);
  EXPECT_EQ(window->tabResults->Caption(), caption);

  vcl_test::click(window->buttonCalculate);
  test::waitForWorker();
  EXPECT_EQ(shownTexts().size(), 1u);
  for (const solid::Solid* s : window->results->solids.solids) EXPECT_NE(s->getHandle(), nullptr);
  EXPECT_EQ(window->tabResults->Caption(), caption);
}

// While the system cannot start a thread, the commands after which nothing is left to
// compute (Reset, the model closed, a calculation that finds no pair) tell nothing of the
// worker of the intersection solids, and the results page keeps no progress bar after
// the timer's first tick: a worker with nothing to do ends as it would have at once.
// Before, each showed the box of a worker that cannot start, and the bar stayed.
TEST_F(MainWindowTest, NothingLeftToComputeTellsNothingOfAWorkerThatCannotStart) {
  loadModel();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  choosePipesAgainstWalls(window);
  const struct Row {
    const char* name;
    std::function<void()> command;
  } rows[] = {
      {"Reset",
       [&] {
         win::script_message_box_answers({IDYES});
         vcl_test::click(window->buttonReset);
       }},
      {"the model closed", [&] { plugin_.on_model_clear(); }},
      // One object against itself: no pair.
      {"a calculation that finds no pair",
       [&] {
         host_.set_selection({sample_->model.objects[0].id});
         plugin_.on_selection_change();
         TMenuItem* withinSelection = window->popupCalculate->Items()->Items(0);
         withinSelection->OnClick(withinSelection);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Collisions shown first, their solids computed.
    vcl_test::click(window->buttonCalculate);
    test::waitForWorker();
    vcl_test::advance(500);
    ASSERT_FALSE(plugin_.collision.results.empty());
    win::clear_message_boxes();
    {
      test::ThreadsCannotStart refused;
      row.command();
      vcl_test::advance(500);
    }
    EXPECT_TRUE(plugin_.collision.results.empty());
    for (const std::u16string& text : shownTexts()) EXPECT_EQ(text.find(u"worker"), std::u16string::npos);
    EXPECT_FALSE(solid::IntersectionThread::isRunning());
    EXPECT_FALSE(window->results->progressBar->Visible());
    EXPECT_FALSE(window->results->Timer1->Enabled());
    loadModel();
    choosePipesAgainstWalls(window);
  }
}

TEST_F(MainWindowTest, TheCalculateButtonsFollowTheModelAndTheSelection) {
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->buttonCalculate->Enabled());
  EXPECT_FALSE(window->buttonCalculateSelected->Enabled());
  loadModel();
  EXPECT_TRUE(window->buttonCalculate->Enabled());
  EXPECT_FALSE(window->buttonCalculateSelected->Enabled());
  host_.set_selection({sample_->model.objects[0].id});
  plugin_.on_selection_change();
  EXPECT_TRUE(window->buttonCalculateSelected->Enabled());
}

TEST_F(MainWindowTest, TheToleranceIsTypedInMillimetresAndRoundedWhenLeft) {
  loadModel();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->editEpsilon->Value(), 10.0);  // the default 0.01 m
  // "Tolerance: [edit] mm" follows the calculate buttons as their captions are shown.
  const TControl* calculate = window->buttonCalculateSelected;
  EXPECT_GT(window->labelEpsilon->Left(), calculate->Left() + calculate->Width());
  EXPECT_LT(window->labelEpsilon->Left(), calculate->Left() + calculate->Width() + 20);
  EXPECT_GT(window->editEpsilon->Left(), window->labelEpsilon->Left() + window->labelEpsilon->Width());
  vcl_test::focus(window->editEpsilon);
  window->editEpsilon->SelectAll();
  vcl_test::type(window, u"12.3456");
  EXPECT_DOUBLE_EQ(plugin_.collision.Epsilon, 0.0123456);
  vcl_test::focus(window->editName);
  EXPECT_DOUBLE_EQ(window->editEpsilon->Value(), 12.346);
  EXPECT_DOUBLE_EQ(plugin_.collision.Epsilon, 0.012346);
  vcl_test::type(window, u"Pipes");
  EXPECT_EQ(plugin_.collision.name, UnicodeString(u"Pipes"));
}

// Beams 1 and 3 (IFCBEAM), each crossed by a wall 2 and 4 (IFCWALL), of the boxes given.
ostrel::Model beamsCrossedByWalls(const std::pair<viewer::Bounds, viewer::Bounds> (&boxes)[2]) {
  ostrel::Model model;
  viewer::ObjectId id = 0;
  for (const auto& [beam, wall] : boxes) {
    for (const auto& [entity, box] : {std::pair{"IFCBEAM", beam}, std::pair{"IFCWALL", wall}}) {
      ostrel::ModelObject made;
      made.id = ++id;
      made.entity = entity;
      made.name = u"Crossing";
      made.pieces.push_back(ostrel::box_mesh(box));
      model.objects.push_back(std::move(made));
    }
  }
  return model;
}

// Two beams of 1 m by 1 m, each crossed by a wall 0.80 m and 0.55 m thick that stands
// out of it on every side: a tolerance of 0.5 m finds both pairs, one of 0.6 m the
// thicker wall's only.
ostrel::Model crossedBeams() {
  std::pair<viewer::Bounds, viewer::Bounds> boxes[2];
  for (int i = 0; i < 2; ++i) {
    const double x = i == 0 ? 10.0 : 30.0;
    const double thickness = i == 0 ? 0.80 : 0.55;
    boxes[i] = {{x, 0.0, 0.0, x + 4.0, 1.0, 1.0}, {x + 2.0 - thickness / 2, -1.0, -1.0, x + 2.0 + thickness / 2, 2.0, 2.0}};
  }
  return beamsCrossedByWalls(boxes);
}

// Two beams of 10 m by 10 m, each crossed by a wall that takes 2,500 and 3,500 m³ of it:
// a minimum volume of 3,000 m³ keeps the second pair only, one of 2,147.483647 m³ both.
ostrel::Model largeCrossings() {
  std::pair<viewer::Bounds, viewer::Bounds> boxes[2];
  for (int i = 0; i < 2; ++i) {
    const double x = i == 0 ? 100.0 : 300.0;
    const double length = i == 0 ? 25.0 : 35.0;
    boxes[i] = {{x, 0.0, 0.0, x + 50.0, 10.0, 10.0}, {x + 50.0 - length, -5.0, -5.0, x + 50.0, 15.0, 15.0}};
  }
  return beamsCrossedByWalls(boxes);
}

// The groups of a test of the beams against the walls, each by a rule on the entity.
void chooseBeamsAgainstWalls(collision::Config& stored) {
  stored.FirstGroup.Mode = predicate::Mode::Custom;
  auto beams = std::make_unique<predicate::Entity>();
  beams->setValue(u"IFCBEAM");
  stored.FirstGroup.Include.insert(0, beams.release());
  stored.SecondGroup.Mode = predicate::Mode::Custom;
  auto walls = std::make_unique<predicate::Entity>();
  walls->setValue(u"IFCWALL");
  stored.SecondGroup.Include.insert(0, walls.release());
}

// A stored tolerance past the edit's 500 mm is shown at that bound, and the test takes
// the bound as the edit's change event gives it: what the window shows is what Calculate
// uses and what a save stores, also when the edit showed the bound already.
TEST_F(MainWindowTest, AStoredTolerancePastTheEditsRangeIsTheOneShownCalculatedAndSaved) {
  TformMainWindow* window = openWindowOver(crossedBeams());
  ASSERT_NE(window, nullptr);
  collision::Config stored;
  chooseBeamsAgainstWalls(stored);
  for (const double tolerance : {0.6, 0.7, 0.3}) {
    SCOPED_TRACE(tolerance);
    stored.Epsilon = tolerance;
    const std::string text = loadStored(window, stored);
    const double shown = std::min(tolerance, 0.5);
    EXPECT_DOUBLE_EQ(window->editEpsilon->Value(), shown * 1000);
    EXPECT_DOUBLE_EQ(plugin_.collision.Epsilon, shown);
    EXPECT_NE(text.find(tolerance > 0.5 ? "Epsilon=\"0.500000\"" : "Epsilon=\"0.300000\""), std::string::npos) << text;
    vcl_test::click(window->buttonCalculate);
    vcl_test::pump();
    EXPECT_EQ(found(), (std::set<Pair>{{1, 2}, {3, 4}}));
  }
  EXPECT_TRUE(shownTexts().empty());
}

// A stored minimum volume past the edit's 2,147,483,647 cm³ is shown at that bound, and
// the test takes the bound as the edit's change event gives it: what the results window
// shows is what its list keeps and what a save stores, also when the edit showed the bound
// already. Before, the second load kept 3,000 m³ behind the bound shown: one collision
// listed where the first load listed two, and 3,000 stored.
TEST_F(MainWindowTest, AStoredMinimumVolumePastTheEditsRangeIsTheOneShownListedAndSaved) {
  TformMainWindow* window = openWindowOver(largeCrossings());
  ASSERT_NE(window, nullptr);
  collision::Config stored;
  chooseBeamsAgainstWalls(stored);
  const double bound = 2147483647.0;  // cm³, the edit's maximum
  for (const double minVolume : {3000.0, 3000.0, 3200.0, 1000.0}) {
    SCOPED_TRACE(minVolume);
    stored.MinVolume = minVolume;
    const std::string text = loadStored(window, stored);
    const double shown = std::min(minVolume * 1e6, bound);
    EXPECT_DOUBLE_EQ(window->results->editMinVolume->Value(), shown);
    EXPECT_DOUBLE_EQ(plugin_.collision.MinVolume, shown / 1e6);
    EXPECT_NE(text.find(minVolume > 2147.483647 ? "MinVolume=\"2147.483647\"" : "MinVolume=\"1000.000000\""),
              std::string::npos)
        << text;
    vcl_test::click(window->buttonCalculate);
    test::waitForWorker();
    vcl_test::advance(500);
    ASSERT_EQ(plugin_.collision.results.size(), 2u);
    EXPECT_EQ(window->results->collisionsRoot.get_children_count(), 2);
  }
  EXPECT_TRUE(shownTexts().empty());
}

// The name edit takes no text longer than the readers take back, and no half of a
// character at its limit, so a typed name can always be saved.
TEST_F(MainWindowTest, TheNameEditTakesNoMoreThanATextMayHold) {
  loadModel();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  vcl_test::focus(window->editName);
  const std::u16string full(library::kMaxTextLength - 1, u'a');
  window->editName->SetText(UnicodeString(full));
  vcl_test::type(window, u"\U0001F600");  // an emoji, two units where one is left
  EXPECT_EQ(plugin_.collision.name.str(), full);
  vcl_test::type(window, u"bc");
  EXPECT_EQ(window->editName->Text().Length(), library::kMaxTextLength);
  EXPECT_EQ(plugin_.collision.name.Length(), library::kMaxTextLength);
  std::string text;
  EXPECT_FALSE(plugin_.collision.storedText(text));
}

// Backspace after an emoji in the name removes it whole, so the name saves.
TEST_F(MainWindowTest, BackspaceAfterAnEmojiInTheNameLeavesANameThatSaves) {
  loadModel();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  vcl_test::focus(window->editName);
  window->editName->SelectAll();
  vcl_test::type(window, u"x\U0001F600");
  vcl_test::key(window, VK_BACK);
  EXPECT_EQ(plugin_.collision.name.str(), u"x");
  const UnicodeString file(folder_.wfile("x.collision"));
  vcl_script::queue_file_choice(file);
  window->actionSaveToFileOnExecute(nullptr);
  EXPECT_TRUE(shownTexts().empty());
  collision::Config back;
  ASSERT_TRUE(back.loadFromFile(file));
  EXPECT_EQ(back.name.str(), u"x");
}

TEST_F(MainWindowTest, CalculatingBeforeTheEngineExistsTellsTheUserAndChangesNothing) {
  // The host had its model before the plug-in was loaded: no model load reached it.
  host_.load_model(sample_->model);
  host_.set_loaded_path(u"office.ifc");
  objectsInfo.readObjectIds();
  objectsInfo.internalGetObjectsInfo();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->buttonCalculate->Enabled());
  plugin_.collision.results.insert({1, 2});
  vcl_test::click(window->buttonCalculate);
  vcl_test::pump();
  ASSERT_EQ(shownTexts().size(), 1u);
  EXPECT_NE(shownTexts()[0].find(u"Open the model again"), std::u16string::npos);
  EXPECT_EQ(plugin_.collision.results.size(), 1u);
}

TEST_F(MainWindowTest, ResetAsksAndOnYesEmptiesTheTest) {
  loadModel();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  plugin_.collision.name = u"Pipes";
  plugin_.collision.Epsilon = 0.05;
  plugin_.collision.FirstGroup.Include.insert(0, new predicate::Entity());
  window->updateView(false);
  // A library dialog closed without a choice changes nothing.
  vcl_test::key(window, 'L', ssCtrl);
  EXPECT_EQ(plugin_.collision.name, UnicodeString(u"Pipes"));
  EXPECT_EQ(plugin_.collision.FirstGroup.Include.count(), 1u);
  win::script_message_box_answers({IDNO});
  vcl_test::key(window, 'R', ssCtrl | ssShift);
  EXPECT_EQ(plugin_.collision.name, UnicodeString(u"Pipes"));
  win::script_message_box_answers({IDYES});
  vcl_test::click(window->buttonReset);
  EXPECT_TRUE(plugin_.collision.name.IsEmpty());
  EXPECT_EQ(plugin_.collision.FirstGroup.Include.count(), 0u);
  EXPECT_EQ(window->editEpsilon->Value(), 10.0);
  EXPECT_TRUE(window->editName->Text().IsEmpty());
  EXPECT_EQ(window->tabResults->Caption(), UnicodeString(u"Results"));
}

TEST_F(MainWindowTest, LoadingAFileKeepsTheResultsAndABadFileLeavesTheTestWholeAndSaysSo) {
  loadModel();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  // A test saved to a file and loaded back over another one.
  collision::Config saved;
  saved.name = u"Ducts";
  saved.Epsilon = 0.02;
  saved.FirstGroup.Mode = predicate::Mode::Custom;
  saved.FirstGroup.Include.insert(0, new predicate::Entity());
  const UnicodeString file(folder_.wfile("ducts.collision"));
  ASSERT_TRUE(saved.saveToFile(file));
  plugin_.collision.results.insert({sample_->collisions[0].first, sample_->collisions[0].second});
  vcl_script::queue_file_choice(file);
  window->actionLoadFromFileOnExecute(nullptr);
  EXPECT_EQ(plugin_.collision.name, UnicodeString(u"Ducts"));
  EXPECT_EQ(window->editName->Text(), UnicodeString(u"Ducts"));
  EXPECT_EQ(window->editEpsilon->Value(), 20.0);
  EXPECT_EQ(plugin_.collision.results.size(), 1u);
  EXPECT_EQ(window->tabResults->Caption(), UnicodeString(u"Results (1)"));
  ASSERT_EQ(vcl_script::file_dialog_log().size(), 1u);
  EXPECT_EQ(vcl_script::file_dialog_log()[0].filter, UnicodeString(u"Collision tests|*.collision"));

  // A damaged file and one that holds no test: the error box, and the test stays whole.
  const UnicodeString damaged(folder_.wfile("damaged.collision"));
  test::write_file(folder_.file("damaged.collision"), "<Collision><Name>Half");
  const UnicodeString selector(folder_.wfile("walls.selector"));
  ASSERT_TRUE(saved.FirstGroup.saveToFile(selector));
  for (const UnicodeString& bad : {damaged, selector}) {
    win::clear_message_boxes();
    vcl_script::queue_file_choice(bad);
    window->actionLoadFromFileOnExecute(nullptr);
    ASSERT_EQ(shownTexts().size(), 1u);
    EXPECT_EQ(win::shown_message_boxes()[0].caption, u"Meshguard - Error");
    EXPECT_EQ(plugin_.collision.name, UnicodeString(u"Ducts"));
    EXPECT_EQ(plugin_.collision.FirstGroup.Include.count(), 1u);
    EXPECT_EQ(plugin_.collision.results.size(), 1u);
  }
}

// The box for a test file that cannot be read: it names the file.
std::u16string cantReadTestFile(const UnicodeString& path) {
  return u"The collision test cannot be read from the file:\n" + path.str() + u"\n\nThe current test is kept.";
}

// A whole test file followed by zero bytes up to size (a sparse file: no disk used); the
// XML reader stops at the first zero byte, so that only the file's size tells it apart.
// The test saved, then blanks after its root element up to the size: a well-formed
// document of that size.
void writePaddedTest(const collision::Config& test, const UnicodeString& path, std::uintmax_t size) {
  ASSERT_TRUE(test.saveToFile(path));
  const std::string file = win::to_utf8(path.str());
  const std::uintmax_t saved = std::filesystem::file_size(file);
  ASSERT_LE(saved, size);
  std::ofstream(file, std::ios::app) << std::string(static_cast<std::size_t>(size - saved), ' ');
}

TEST_F(MainWindowTest, ATestFileThatCannotBeReadIsNamedAndTheTestStaysAsItWas) {
  loadModel();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  collision::Config& test = plugin_.collision;
  test.name = u"Pipes";
  test.Epsilon = 0.03;
  test.FirstGroup.Mode = predicate::Mode::Custom;
  test.FirstGroup.Include.insert(0, new predicate::Entity());
  test.results.insert({sample_->collisions[0].first, sample_->collisions[0].second});
  window->updateView(false);
  const TGUID guid = test.guid;
  const auto expectTheTestAsItWas = [&] {
    EXPECT_EQ(test.name, UnicodeString(u"Pipes"));
    EXPECT_EQ(test.guid, guid);
    EXPECT_EQ(test.Epsilon, 0.03);
    EXPECT_EQ(test.FirstGroup.Include.count(), 1u);
    EXPECT_EQ(test.results.size(), 1u);
    EXPECT_EQ(window->editName->Text(), UnicodeString(u"Pipes"));
    EXPECT_EQ(window->editEpsilon->Value(), 30.0);
  };
  const auto load = [&](const UnicodeString& path) {
    win::clear_message_boxes();
    vcl_script::queue_file_choice(path);
    window->actionLoadFromFileOnExecute(nullptr);
    ASSERT_EQ(shownTexts().size(), 1u);
    EXPECT_EQ(shownTexts()[0], cantReadTestFile(path));
    EXPECT_EQ(win::shown_message_boxes()[0].caption, u"Meshguard - Error");
    expectTheTestAsItWas();
  };

  collision::Config ducts;
  ducts.name = u"Ducts";
  struct Row {
    const char* name;
    const char* file;
    std::function<void(const UnicodeString& path)> make;
  };
  const Row rows[] = {
      {"damaged", "damaged.collision",
       [](const UnicodeString& path) { test::write_file(win::to_utf8(path.str()), "<Collision><Name>Half"); }},
      {"holds no test", "walls.selector",
       [&](const UnicodeString& path) { ASSERT_TRUE(ducts.FirstGroup.saveToFile(path)); }},
      {"empty", "empty.collision", [](const UnicodeString& path) { test::write_file(win::to_utf8(path.str()), ""); }},
      {"missing", "missing.collision", [](const UnicodeString&) {}},
      // A whole test, but one byte over the cap of item files: refused on its size alone.
      {"over the cap", "huge.collision",
       [&](const UnicodeString& path) { writePaddedTest(ducts, path, library::kMaxItemFileSize + 1); }},
      // Reports size 0 but yields some 256 GiB: read up to the cap, never to its end.
      {"reports no size", "unsized.collision",
       [](const UnicodeString& path) {
         if (test::has_unsized_files())
           std::filesystem::create_symlink(test::kEndlessUnsizedFile, win::to_utf8(path.str()));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const UnicodeString path(folder_.wfile(row.file));
    row.make(path);
    load(path);
  }
  test::for_each_non_regular_file(folder_.file("not_a_file.collision"), [&](const test::NonRegularFileCase&) {
    load(UnicodeString(folder_.wfile("not_a_file.collision")));
  });
}

TEST_F(MainWindowTest, ATestFileAsLargeAsTheCapIsRead) {
  loadModel();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  collision::Config ducts;
  ducts.name = u"Ducts";
  const UnicodeString path(folder_.wfile("edge.collision"));
  writePaddedTest(ducts, path, library::kMaxItemFileSize);
  vcl_script::queue_file_choice(path);
  window->actionLoadFromFileOnExecute(nullptr);
  EXPECT_TRUE(shownTexts().empty());
  EXPECT_EQ(plugin_.collision.name, UnicodeString(u"Ducts"));
  EXPECT_EQ(window->editName->Text(), UnicodeString(u"Ducts"));
}

TEST_F(MainWindowTest, SavingToAFileThatCannotBeWrittenIsReported) {
  loadModel();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  plugin_.collision.name = u"Pipes";
  const UnicodeString good(folder_.wfile("pipes.collision"));
  vcl_script::queue_file_choice(good);
  window->actionSaveToFileOnExecute(nullptr);
  EXPECT_TRUE(shownTexts().empty());
  collision::Config back;
  ASSERT_TRUE(back.loadFromFile(good));
  EXPECT_EQ(back.name, UnicodeString(u"Pipes"));
  EXPECT_EQ(vcl_script::file_dialog_log().back().file_name, good);

  // Over the existing file the dialog asks first: No, then a cancel, keep the file.
  plugin_.collision.name = u"Ducts";
  vcl_script::queue_file_choice(good);
  vcl_script::queue_file_cancel();
  win::script_message_box_answers({IDNO});
  window->actionSaveToFileOnExecute(nullptr);
  ASSERT_EQ(shownTexts().size(), 1u);
  ASSERT_TRUE(back.loadFromFile(good));
  EXPECT_EQ(back.name, UnicodeString(u"Pipes"));
  win::clear_message_boxes();

  vcl_script::queue_file_choice(UnicodeString(folder_.wfile("missing-folder/pipes.collision")));
  window->actionSaveToFileOnExecute(nullptr);
  ASSERT_EQ(shownTexts().size(), 1u);
  EXPECT_NE(shownTexts()[0].find(u"cannot be written"), std::u16string::npos);
}

TEST_F(MainWindowTest, DeleteRemovesOnAGroupsGridOnlyAndClosingDropsTheShownResult) {
  loadModel();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  plugin_.collision.FirstGroup.Mode = predicate::Mode::Custom;
  plugin_.collision.FirstGroup.Include.insert(0, new predicate::Entity());
  window->updateView(false);
  // On the results tab Delete does nothing.
  vcl_test::key(window, VK_DELETE);
  EXPECT_EQ(plugin_.collision.FirstGroup.Include.count(), 1u);
  clickTab(window->pageControl, window->tabFirst);
  test::clickCell(window->firstPanel.includePanel.grid, gui::PredicatePanel::ColType, 1);
  vcl_test::key(window, VK_DELETE);
  EXPECT_EQ(plugin_.collision.FirstGroup.Include.count(), 0u);

  node::Root shown(u"Collisions");
  plugin_.currentNode = &shown;
  window->Close();
  EXPECT_EQ(plugin_.currentNode, nullptr);
}

TEST_F(MainWindowTest, TheStoreyCheckReadsTheHiddenOptionsPageAndColoursTheAssignedObjects) {
  loadModel();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  // The options page sits in its own tab, after the groups, and a user reaches neither
  // the tab nor the storey button.
  ASSERT_NE(window->options, nullptr);
  EXPECT_EQ(window->options->Parent(), window->tabOptions);
  EXPECT_FALSE(window->tabOptions->TabVisible());
  EXPECT_EQ(window->pageControl->Pages(2), window->tabOptions);
  EXPECT_EQ(window->pageControl->TabRect(window->tabOptions).Width(), 0);
  EXPECT_EQ(window->options->Label2->Caption(), UnicodeString(u"Collisions"));
  EXPECT_FALSE(window->buttonStorey->Visible());

  plugin_.collision.FirstGroup.Mode = predicate::Mode::All;
  plugin_.collision.SecondGroup.Mode = predicate::Mode::All;
  window->options->comboEpsilon->SetItemIndex(2);  // 10 cm
  win::clear_message_boxes();
  host_.clear_calls();
  window->buttonStoreyOnClick(nullptr);
  auto* calculator = dynamic_cast<collisions::CollisionsImpl*>(plugin_.collisionCalculator.get());
  ASSERT_NE(calculator, nullptr);
  EXPECT_DOUBLE_EQ(calculator->cfg.epsilon, 0.1);
  // Every object of the building lies in the box of all of them.
  const std::size_t objects = host_.details_of("set_object_color").size();
  EXPECT_EQ(objects, sample_->model.objects.size());
  ASSERT_EQ(shownTexts().size(), 1u);
  EXPECT_EQ(shownTexts()[0], u"Number of correctly assigned objects" + win::from_utf8(std::to_string(objects)));
}

TEST_F(MainWindowTest, ATestSavedToTheLibraryLoadsBackOverAReset) {
  using Dialog = library::TformLibrary<collision::Config>;
  loadModel();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  chooseEntity(window, window->tabFirst, window->firstPanel, u"IFCPIPESEGMENT");
  vcl_test::focus(window->editName);
  vcl_test::type(window, u"Pipes in the office");

  // Ctrl+S: the library dialog in saving mode stores the test as a new item.
  const std::size_t before = plugin_.collisionLibrary->user.size();
  vcl_script::queue_modal([](TCustomForm& form) {
    vcl_test::click(dynamic_cast<Dialog&>(form).buttonInsert);
    vcl_test::leave();
  });
  vcl_test::key(window, 'S', ssCtrl);
  const std::size_t items = plugin_.collisionLibrary->user.size();
  ASSERT_EQ(items, before + 1);

  win::script_message_box_answers({IDYES});
  vcl_test::click(window->buttonReset);
  ASSERT_EQ(plugin_.collision.FirstGroup.Include.count(), 0u);

  // Ctrl+L: the saved item chosen with OK comes back into the window.
  vcl_script::queue_modal([](TCustomForm& form) {
    auto& dialog = dynamic_cast<Dialog&>(form);
    for (int row = dialog.grid->FixedRows(); row < dialog.grid->RowCount(); ++row) {
      const auto* node = static_cast<const library::Node<collision::Config>*>(dialog.grid->getNode(row));
      if (node == nullptr || node->item == nullptr || node->item->name != u"Pipes in the office") continue;
      const TRect cell = dialog.grid->CellRect(1, row);
      vcl_test::click(dialog.grid, cell.left + cell.Width() / 2, (cell.top + cell.bottom) / 2);
    }
    vcl_test::click(dialog.buttonOk);
    vcl_test::leave();
  });
  vcl_test::key(window, 'L', ssCtrl);
  EXPECT_EQ(plugin_.collision.name, UnicodeString(u"Pipes in the office"));
  EXPECT_EQ(window->editName->Text(), UnicodeString(u"Pipes in the office"));
  EXPECT_EQ(plugin_.collision.FirstGroup.Mode, predicate::Mode::Custom);
  EXPECT_EQ(plugin_.collision.FirstGroup.Include.count(), 1u);
  EXPECT_EQ(plugin_.collisionLibrary->user.size(), items);
}

// The next library dialog chooses the item of that name and, as OK is pressed, runs arm.
template <class T>
void chooseArming(const char16_t* name, std::function<void()> arm) {
  vcl_script::queue_modal([name, arm = std::move(arm)](TCustomForm& form) {
    auto& dialog = dynamic_cast<library::TformLibrary<T>&>(form);
    for (int row = dialog.grid->FixedRows(); row < dialog.grid->RowCount(); ++row) {
      const auto* node = static_cast<const library::Node<T>*>(dialog.grid->getNode(row));
      if (node == nullptr || node->item == nullptr || node->item->name != name) continue;
      const TRect cell = dialog.grid->CellRect(1, row);
      vcl_test::click(dialog.grid, cell.left + cell.Width() / 2, (cell.top + cell.bottom) / 2);
    }
    arm();
    vcl_test::click(dialog.buttonOk);
    vcl_test::leave();
  });
}

// The next library dialog chooses the item of that name and, as OK is pressed, makes the
// next allocation of at least size bytes fail (the copy of the item's longest text).
template <class T>
void chooseRunningOutOfMemory(const char16_t* name, std::size_t size, std::optional<test::FailingAllocation>& failing) {
  chooseArming<T>(name, [size, &failing] { failing.emplace(size); });
}

// A test as it is stored, its lists apart: they are written in the order of their sets,
// which the sets' history changes.
struct StoredTest {
  std::string text;
  std::unordered_set<predicate::ObjectId> first, second;
  bool operator==(const StoredTest& other) const {
    return text == other.text && first == other.first && second == other.second;
  }
};

StoredTest stored_test(collision::Config& test) {
  StoredTest stored{std::string(), std::move(test.FirstGroup.List.ids), std::move(test.SecondGroup.List.ids)};
  TMemoryStream stream;
  test.saveToStream(&stream);
  stored.text.assign(stream.Bytes().begin(), stream.Bytes().end());
  test.FirstGroup.List.ids = stored.first;
  test.SecondGroup.List.ids = stored.second;
  return stored;
}

// Memory runs out as the chosen library item is copied into the test: the test stays
// whole, and the user is told.
TEST_F(MainWindowTest, ALibraryItemThatCannotBeCopiedLeavesTheTestWholeAndSaysSo) {
  loadModel();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  // A rule of a long value: the library dialog shows the item's name only.
  collision::Config stored;
  stored.name = u"Long rule";
  stored.Epsilon = 0.5;
  const std::u16string long_value(library::kMaxTextLength, u'n');
  auto rule = std::make_unique<predicate::Entity>();
  rule->setValue(UnicodeString(long_value));
  stored.FirstGroup.Include.insert(0, rule.release());
  plugin_.collisionLibrary->addItem(stored);
  plugin_.collision.name = u"Current";
  plugin_.collision.Epsilon = 0.02;
  win::clear_message_boxes();

  std::optional<test::FailingAllocation> failing;
  chooseRunningOutOfMemory<collision::Config>(u"Long rule", long_value.size() * sizeof(char16_t), failing);
  vcl_test::key(window, 'L', ssCtrl);
  ASSERT_TRUE(failing.has_value());
  EXPECT_TRUE(failing->failed());
  failing.reset();
  EXPECT_EQ(plugin_.collision.name, UnicodeString(u"Current"));
  EXPECT_EQ(plugin_.collision.Epsilon, 0.02);
  EXPECT_EQ(plugin_.collision.FirstGroup.Include.count(), 0u);
  ASSERT_EQ(win::shown_message_boxes().size(), 1u);
  EXPECT_NE(win::shown_message_boxes()[0].text.find(u"there is not enough memory for it"), std::u16string::npos)
      << win::to_utf8(win::shown_message_boxes()[0].text);
}

// Memory runs out as the chosen library selector is copied into a group: the group stays
// whole, and the user is told.
TEST_F(MainWindowTest, ALibrarySelectorThatCannotBeCopiedLeavesTheGroupWholeAndSaysSo) {
  loadModel();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  chooseEntity(window, window->tabFirst, window->firstPanel, u"IFCPIPESEGMENT");
  // A rule of a long value: the library dialog shows the item's name only.
  predicate::Selector stored;
  stored.name = u"Long rule";
  const std::u16string long_value(library::kMaxTextLength, u'v');
  auto rule = std::make_unique<predicate::Entity>();
  rule->setValue(UnicodeString(long_value));
  stored.Include.insert(0, rule.release());
  plugin_.selectorLibrary->addItem(stored);
  win::clear_message_boxes();

  std::optional<test::FailingAllocation> failing;
  chooseRunningOutOfMemory<predicate::Selector>(u"Long rule", long_value.size() * sizeof(char16_t), failing);
  vcl_test::click(window->firstPanel.buttonLoad);
  ASSERT_TRUE(failing.has_value());
  EXPECT_TRUE(failing->failed());
  failing.reset();
  const predicate::Selector& group = plugin_.collision.FirstGroup;
  EXPECT_EQ(group.Mode, predicate::Mode::Custom);
  ASSERT_EQ(group.Include.count(), 1u);
  EXPECT_EQ(dynamic_cast<const predicate::Entity&>(*group.Include.children[0]).value, UnicodeString(u"IFCPIPESEGMENT"));
  ASSERT_EQ(win::shown_message_boxes().size(), 1u);
  EXPECT_NE(win::shown_message_boxes()[0].text.find(u"there is not enough memory for it"), std::u16string::npos)
      << win::to_utf8(win::shown_message_boxes()[0].text);
}

// Loading a test from the library or a file, or a group's selector from the library, while
// memory runs out at each large allocation in turn (the dialog's, the copy's, the rows of
// a long list that the windows show): the test changes whole or not at all. Memory that
// runs out before the change is told by a box; after it, as the windows are brought up
// to the test, the out-of-memory box ends the process (here an end-process hook throws):
// the windows could show, and write back, what the test no longer holds. Before, such a
// failure left a loaded selector with the mode its group had.
TEST_F(MainWindowTest, LoadingFromTheLibraryOrAFileChangesTheTestWholeOrNotAtAll) {
  loadModel();
  ASSERT_NE(openWindow(), nullptr);
  // Items as large as the long list, so that their copies and reads run out too: a rule's
  // long value, a list of ids.
  predicate::Selector selector;
  selector.name = u"Walls";
  selector.Mode = predicate::Mode::Custom;
  auto walls = std::make_unique<predicate::Entity>();
  walls->setValue(UnicodeString(std::u16string(20000, u'w')));
  selector.Include.insert(0, walls.release());
  plugin_.selectorLibrary->addItem(selector);
  collision::Config item;
  item.name = u"Walls and ducts";
  item.Epsilon = 0.04;
  item.FirstGroup.Mode = predicate::Mode::List;
  for (std::uint64_t id = 1; id <= 5000; ++id) item.FirstGroup.List.ids.insert(2000000 + id);
  plugin_.collisionLibrary->addItem(item);
  const UnicodeString file(folder_.wfile("walls.collision"));
  ASSERT_TRUE(item.saveToFile(file));

  // The test before each load: a name, a tolerance and a second group of a long list.
  const auto prepare = [this] {
    vcl_script::reset();
    vcl_script::reset_file_dialogs();
    if (plugin_.mainWindow == nullptr) openWindow();
    collision::Config& test = plugin_.collision;
    test.reset();
    test.guid = StringToGUID(u"{11111111-2222-3333-4444-555555555555}");
    test.FirstGroup.guid = StringToGUID(u"{AAAAAAAA-0000-0000-0000-000000000001}");
    test.SecondGroup.guid = StringToGUID(u"{AAAAAAAA-0000-0000-0000-000000000002}");
    test.name = u"Named test";
    test.Epsilon = 0.02;
    test.SecondGroup.Mode = predicate::Mode::List;
    for (std::uint64_t id = 1; id <= 5000; ++id) test.SecondGroup.List.ids.insert(1000000 + id);
    dynamic_cast<TformMainWindow*>(plugin_.mainWindow)->updateView(false);
    vcl_test::pump();
    win::clear_message_boxes();
  };
  const auto window = [this] { return dynamic_cast<TformMainWindow*>(plugin_.mainWindow); };
  const struct Row {
    const char* name;
    std::function<void(std::function<void()> arm)> load;
  } rows[] = {
      {"a group's selector from the library",
       [&](std::function<void()> arm) {
         chooseArming<predicate::Selector>(u"Walls", arm);
         vcl_test::click(window()->secondPanel.buttonLoad);
       }},
      {"a test from the library",
       [&](std::function<void()> arm) {
         chooseArming<collision::Config>(u"Walls and ducts", arm);
         vcl_test::click(window()->buttonLoad);
       }},
      {"a test from a file",
       [&](std::function<void()> arm) {
         vcl_script::queue_file_choice(file);
         arm();
         TMenuItem* fromFile = window()->popupLoad->Items()->Items(1);
         fromFile->OnClick(fromFile);
       }},
  };
  win::set_end_process_hook([](int code) { throw code; });
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    prepare();
    const StoredTest before = stored_test(plugin_.collision);
    row.load([] {});
    const StoredTest loaded = stored_test(plugin_.collision);
    ASSERT_FALSE(loaded == before);
    for (int skipped = 0;; ++skipped) {
      SCOPED_TRACE(skipped);
      prepare();
      std::optional<test::FailingAllocation> failing;
      int exitCode = 0;
      try {
        row.load([&] { failing.emplace(32 << 10, skipped); });
      } catch (int code) {
        exitCode = code;
      } catch (const std::bad_alloc&) {
        ADD_FAILURE() << "memory ran out unseen";
      }
      vcl_test::leave();
      const bool failed = failing && failing->failed();
      failing.reset();
      const StoredTest now = stored_test(plugin_.collision);
      EXPECT_TRUE(now == before || now == loaded) << now.text;
      if (!failed) break;
      EXPECT_EQ(win::shown_message_boxes().size(), 1u);
      if (exitCode != 0) {
        EXPECT_EQ(exitCode, 1);
        // The windows went with the process: a new one is made for the next load.
        delete plugin_.mainWindow;
        plugin_.mainWindow = nullptr;
      }
    }
  }
  win::set_end_process_hook(nullptr);
}

// Commands that leave the test as it is, run while memory runs out at one of their first
// allocations (for Calculate also at its large ones, which the progress window and the
// results make): a box says that the command was stopped, and the test stays as it was;
// where memory runs out as the windows show a new result, the out-of-memory box ends the
// process (here an end-process hook throws). Memory that runs out in the host's own
// calls is the host's to answer, and shows nothing. Before, memory running out in these
// commands left them unseen.
TEST_F(MainWindowTest, CommandsThatMemoryStopsSaySoAndLeaveTheTestAsItWas) {
  loadModel();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  choosePipesAgainstWalls(window);
  plugin_.collision.name = u"Pipes and walls";
  // A calculation first, so that the next ones replace a result that the window shows.
  // The intersection worker that it starts is stopped: no allocation of its may fail.
  window->buttonCalculate->OnClick(window->buttonCalculate);
  ASSERT_FALSE(plugin_.collision.results.empty());
  solid::IntersectionThread::abortCalculations();
  const StoredTest before = stored_test(plugin_.collision);
  const struct Row {
    const char* name;
    QV_custom_button* button;
    std::size_t size;  // of the allocations that fail
    int tries;         // the first allocations of that size that fail, one a try
  } rows[] = {
      // Within the groups' matching; none of them gets to calculate.
      {"calculate", window->buttonCalculate, 1, 12},
      // The first of its size is the progress window's, as the calculation starts.
      {"calculate, as it starts", window->buttonCalculate, sizeof(TformProgress), 1},
      {"show the group's objects", window->firstPanel.buttonShowMatched, 1, 12},
      {"select the group's objects", window->firstPanel.buttonSelect, 1, 12},
      {"show the rules' objects", window->firstPanel.includePanel.buttonShowMatched, 1, 12},
  };
  win::set_end_process_hook([](int code) { throw code; });
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int told = 0;
    for (int skipped = 0; skipped < row.tries; ++skipped) {
      SCOPED_TRACE(skipped);
      win::clear_message_boxes();
      int exitCode = 0;
      bool failed = false;
      try {
        test::FailingAllocation failing(row.size, skipped);
        row.button->OnClick(row.button);
        failed = failing.failed();
      } catch (int code) {
        exitCode = code;
        failed = true;
      } catch (const std::bad_alloc&) {
        ADD_FAILURE() << "memory ran out unseen";
      }
      solid::IntersectionThread::abortCalculations();
      vcl_test::pump();
      if (!failed) break;
      EXPECT_TRUE(stored_test(plugin_.collision) == before);
      const std::vector<std::u16string> texts = shownTexts();
      ASSERT_LE(texts.size(), 1u);
      if (exitCode != 0) {
        EXPECT_EQ(exitCode, 1);
      } else if (!texts.empty()) {
        EXPECT_EQ(texts[0], u"There is not enough memory for this, so it was stopped. The collision test is kept as it was.");
        ++told;
      }
    }
    EXPECT_GT(told, 0);
  }
  win::set_end_process_hook(nullptr);
}

// A stored rule whose pattern cannot be matched, a malformed one, one too complex for a
// long name, or one past its share of the budget of its matching's patterns, stops every
// command that evaluates its group: one error box names the rule's value, and nothing is
// calculated, shown, selected, counted or changed in the test. The commands that
// calculate the host's selection evaluate no group and are not hindered.
TEST_F(MainWindowTest, ARulesPatternThatCannotBeMatchedIsReportedOnceAndChangesNothing) {
  // The first object gets a long name and a type style with a long set name.
  const std::u16string longText(200, u'a');
  ostrel::Model model = sample_->model;
  ostrel::ModelTypeStyle style;
  style.id = 900000001;
  style.name = u"Long";
  style.entity = "IFCWALLTYPE";
  style.properties.push_back({longText, u"Width", viewer::PropertyText, u"300", 0.0});
  model.types.push_back(style);
  model.objects[0].name = longText;
  model.objects[0].type_style = style.id;
  host_.load_model(std::move(model));
  host_.set_loaded_path(u"office.ifc");
  plugin_.on_model_load();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  gui::SelectorPanel& panel = window->firstPanel;
  gui::PredicatePanel& include = panel.includePanel;
  const auto [one, other] = sample_->collisions.at(0);

  std::u16string stars;
  for (int i = 0; i < 29; ++i) stars += u"*a";
  stars += u"*b";  // 30 stars, and no "b" in the long texts: every way to split them is tried
  // The escaped bracket at the end leaves the pattern to the engine; the wildcards alone
  // get their answer at once.
  stars += u"\\[a\\]";
  // A pattern of the engine, a few kilobytes compiled; the budget of a test's matching
  // holds three.
  const std::u16string dots = u"\\(" + std::u16string(50, u'?') + u"\\)";
  const UnicodeString dotsValue(dots);  // the pieces are views of it
  const predicate::SearchPieces pieces = predicate::getSearchPieces(dotsValue);
  const std::size_t threeOfThem =
      3 * utils::heldBytes(*utils::createMatcher({pieces.before, pieces.text, pieces.after}, false, false));
  // The budget of the commands' matchings, as they are made, whatever this test ends with.
  struct BudgetRestored {
    ~BudgetRestored() { gui::detail::setMatchingBudget(predicate::kPatternBudgetBytes); }
  } restored;
  const struct Pattern {
    const char* name;
    std::u16string value;
    std::size_t nameRules;  // the name rules of the value, each a pattern of its own
    std::size_t budget;     // of the patterns of one matching
    bool setPartFails;      // alone, as the names of the type style are listed
  } patterns[] = {
      {"malformed", u"a\\(", 1, predicate::kPatternBudgetBytes, true},
      {"too complex", stars, 1, predicate::kPatternBudgetBytes, true},
      // With the set part's, one pattern more than the budget holds; alone, a pattern
      // takes the whole budget.
      {"past its share of the budget", dots, 3, threeOfThem, false},
  };

  // The calculate-selected button drops its menu down; its entries calculate.
  const auto press = [](TMenuItem* item) { item->Click(); };
  const struct Path {
    const char* name;
    std::function<void()> run;
    bool evaluatesTheGroup;
  } paths[] = {
      {"Calculate", [&] { vcl_test::click(window->buttonCalculate); }, true},
      {"menu: within the selection", [&] { press(window->popupCalculate->Items()->Items(0)); }, false},
      {"menu: the selection with the rest", [&] { press(window->popupCalculate->Items()->Items(1)); }, false},
      {"storey check", [&] { window->buttonStoreyOnClick(nullptr); }, true},
      {"group: show matching", [&] { vcl_test::click(panel.buttonShowMatched); }, true},
      {"group: show non-matching", [&] { vcl_test::click(panel.buttonShowUnmatched); }, true},
      {"group: select matching", [&] { vcl_test::click(panel.buttonSelect); }, true},
      {"rules: show matching and count", [&] { vcl_test::click(include.buttonShowMatched); }, true},
      {"rules: show non-matching", [&] { vcl_test::click(include.buttonShowUnmatched); }, true},
      {"rules: select matching", [&] { vcl_test::click(include.buttonSelect); }, true},
  };
  const std::string before = folder_.file("before.collision"), after = folder_.file("after.collision");

  for (const Pattern& pattern : patterns) {
    SCOPED_TRACE(pattern.name);
    gui::detail::setMatchingBudget(pattern.budget);
    // The first group: a name rule with the pattern, then a type-style rule whose set
    // part has it (rows 1 and 2; the style's set, name and value parts are rows 3 to 5).
    predicate::Selector& group = plugin_.collision.FirstGroup;
    group.Mode = predicate::Mode::Custom;
    group.Include.clear();
    auto* name = new predicate::Name();
    name->setValue(pattern.value);
    group.Include.insert(0, name);
    auto* typeStyle = new predicate::StyleProperty();
    typeStyle->setPart.setOperation(predicate::Operation::Match);
    typeStyle->setPart.setValue(pattern.value);
    group.Include.insert(1, typeStyle);
    for (std::size_t i = 1; i < pattern.nameRules; ++i) {
      auto* more = new predicate::Name();
      more->setValue(pattern.value);
      group.Include.insert(group.Include.count(), more);
    }
    plugin_.collision.SecondGroup.Mode = predicate::Mode::All;
    window->updateView(false);

    for (const Path& path : paths) {
      SCOPED_TRACE(path.name);
      if (window->pageControl->ActivePage() != window->tabFirst) clickTab(window->pageControl, window->tabFirst);
      plugin_.collision.results.clear();
      plugin_.collision.results.insert({1, 2});
      host_.set_selection({one, other});
      plugin_.on_selection_change();
      // The counts of a healthy rule are on the tabs' captions.
      include.reportCount(7);
      const UnicodeString captionFirst = window->tabFirst->Caption(), captionInclude = panel.tabInclude->Caption();
      const std::vector<viewer::ObjectId> visible = host_.visible();
      ASSERT_TRUE(plugin_.collision.saveToFile(win::from_utf8(before)));
      win::clear_message_boxes();

      EXPECT_NO_THROW(path.run());
      vcl_test::pump();

      if (!path.evaluatesTheGroup) {
        EXPECT_TRUE(win::shown_message_boxes().empty());
        EXPECT_EQ(plugin_.collision.results.count({1, 2}), 0u);  // calculated anew
        continue;
      }
      const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].type & MB_ICONERROR, 0u);
      EXPECT_NE(boxes[0].text.find(u"cannot be matched"), std::u16string::npos) << win::to_utf8(boxes[0].text);
      // The box names the value by its start.
      EXPECT_NE(boxes[0].text.find(pattern.value.substr(0, 150)), std::u16string::npos)
          << win::to_utf8(boxes[0].text);
      // Nothing calculated, shown, selected or counted; the test as it was.
      ASSERT_EQ(plugin_.collision.results.size(), 1u);
      EXPECT_EQ(plugin_.collision.results.count({1, 2}), 1u);
      EXPECT_EQ(window->pageControl->ActivePage(), window->tabFirst);
      EXPECT_EQ(host_.visible(), visible);
      EXPECT_EQ(host_.selection(), (std::vector<viewer::ObjectId>{one, other}));
      EXPECT_EQ(include.objectCount, 7);
      EXPECT_EQ(window->tabFirst->Caption(), captionFirst);
      EXPECT_EQ(panel.tabInclude->Caption(), captionInclude);
      ASSERT_TRUE(plugin_.collision.saveToFile(win::from_utf8(after)));
      EXPECT_EQ(test::read_file(after), test::read_file(before));
    }

    // The list of the type style's names under a set part that cannot be matched: the
    // box, and no names offered.
    if (!pattern.setPartFails) continue;
    clickTab(window->pageControl, window->tabFirst);
    win::clear_message_boxes();
    test::clickCell(include.grid, gui::PredicatePanel::ColValue, 4);
    ASSERT_NO_THROW(test::doubleClickCell(include.grid, gui::PredicatePanel::ColValue, 4));
    ASSERT_TRUE(include.comboValue->Focused());
    EXPECT_EQ(include.comboValue->Items()->Count(), 0);
    ASSERT_EQ(win::shown_message_boxes().size(), 1u);
    EXPECT_NE(win::shown_message_boxes()[0].text.find(pattern.value), std::u16string::npos);
    vcl_test::key(window, VK_ESCAPE);
    vcl_test::pump();
  }
}

// The compiled patterns of the rules are kept while a command evaluates the groups, and
// freed when it ends: after a calculation, a selection or a count, none is left.
TEST_F(MainWindowTest, TheRulesPatternsAreFreedWhenTheCommandThatMatchedThemEnds) {
  loadModel();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  gui::SelectorPanel& panel = window->firstPanel;
  predicate::Selector& group = plugin_.collision.FirstGroup;
  group.Mode = predicate::Mode::Custom;
  auto* pipes = new predicate::Entity();
  pipes->setOperation(predicate::Operation::Match);
  pipes->setValue(u"IFCPIPE*");
  group.Include.insert(0, pipes);
  plugin_.collision.SecondGroup.Mode = predicate::Mode::All;
  window->updateView(false);
  std::size_t pipeCount = 0;
  for (const viewer::ObjectId id : objectsInfo.objectIds) pipeCount += host_.find(id)->entity == "IFCPIPESEGMENT";
  ASSERT_GT(pipeCount, 0u);

  const struct Path {
    const char* name;
    std::function<void()> run;
    std::function<bool()> done;
  } paths[] = {
      {"Calculate", [&] { vcl_test::click(window->buttonCalculate); },
       [&] { return !plugin_.collision.results.empty(); }},
      {"group: select matching", [&] { vcl_test::click(panel.buttonSelect); },
       [&] { return host_.selection().size() == pipeCount; }},
      {"rules: show matching and count", [&] { vcl_test::click(panel.includePanel.buttonShowMatched); },
       [&] { return panel.includePanel.objectCount == static_cast<int>(pipeCount); }},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    clickTab(window->pageControl, window->tabFirst);
    win::clear_message_boxes();
    path.run();
    vcl_test::pump();
    EXPECT_TRUE(shownTexts().empty());
    EXPECT_TRUE(path.done());
    EXPECT_FALSE(pipes->regex->isCompiled());
  }
}

// A very long pattern that cannot be matched is named by its first 200 characters and an
// ellipsis, never half a surrogate pair.
TEST_F(MainWindowTest, ALongPatternThatCannotBeMatchedIsNamedByItsStart) {
  loadModel();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  std::u16string value(199, u'x');
  value += u"\U0001F600a\\(";  // a pair across the 200th character, then a malformed end
  value += std::u16string(300, u'y');
  plugin_.collision.FirstGroup.Mode = predicate::Mode::Custom;
  auto* name = new predicate::Name();
  name->setValue(value);
  plugin_.collision.FirstGroup.Include.insert(0, name);
  window->updateView(false);
  win::clear_message_boxes();
  ASSERT_NO_THROW(vcl_test::click(window->buttonCalculate));
  ASSERT_EQ(shownTexts().size(), 1u);
  const std::u16string text = shownTexts()[0];
  EXPECT_NE(text.find(u"\n" + std::u16string(199, u'x') + u"\u2026\n"), std::u16string::npos) << win::to_utf8(text);
  EXPECT_EQ(text.find(u"yy"), std::u16string::npos);
}

// The pictures of the window's labels, drawn alone as the window draws them.
std::vector<std::string> labelPictures(TformMainWindow* window) {
  std::vector<std::string> pictures;
  for (TControl* label : {static_cast<TControl*>(window->labelRule), static_cast<TControl*>(window->labelEpsilon)})
    pictures.push_back(odd_characters::png_of(vcl_test::render(label)));
  return pictures;
}

// A character that the drawing library refuses, or a NUL, typed into the test's title
// and in the name of every object, shown in a group's list and in the results, is drawn
// (as U+FFFD, or nothing for a NUL) and leaves every text of the window drawn: after
// each, the window's labels draw and an ordinary text measures as before. The test, the
// list and the model keep the character.
TEST_F(MainWindowTest, ACharacterTheDrawingRefusesLeavesEveryTextOfTheWindowDrawn) {
  loadModel();
  TformMainWindow* window = openWindow();
  ASSERT_NE(window, nullptr);
  const std::vector<std::string> labels = labelPictures(window);
  const int width = odd_characters::ordinary_width();
  ASSERT_GT(width, 0);
  const auto drawnAsBefore = [&](const char* step) {
    SCOPED_TRACE(step);
    DeleteDC(vcl_test::render(window));
    EXPECT_EQ(odd_characters::ordinary_width(), width);
    EXPECT_TRUE(labelPictures(window) == labels);
  };
  std::vector<viewer::ObjectId> pipes;
  for (const ostrel::ModelObject& object : sample_->model.objects)
    if (object.entity == "IFCPIPESEGMENT") pipes.push_back(object.id);
  ASSERT_FALSE(pipes.empty());
  chooseEntity(window, window->tabSecond, window->secondPanel, u"IFCWALL");

  for (const odd_characters::Row& row : odd_characters::rows()) {
    SCOPED_TRACE(row.name);
    // Every object's name holds the character.
    ostrel::Model model = sample_->model;
    for (ostrel::ModelObject& object : model.objects) object.name += row.character + u" 12";
    host_.load_model(model);
    plugin_.on_model_load();

    clickTab(window->pageControl, window->tabResults);
    window->editName->SetText(odd_characters::among_letters(row));
    EXPECT_EQ(plugin_.collision.name, UnicodeString(odd_characters::among_letters(row)));
    drawnAsBefore("the title");

    clickTab(window->pageControl, window->tabFirst);
    plugin_.collision.FirstGroup.List.ids = {pipes.begin(), pipes.end()};
    vcl_test::click(window->firstPanel.radios[static_cast<int>(predicate::Mode::List)]);
    window->firstPanel.listPanel.updateView(false);
    vcl_test::pump();
    const UnicodeString listed = window->firstPanel.listPanel.grid->GetCellText(gui::ListPanel::ColName, 1);
    // The host hands a name over as a zero-terminated text: a NUL ends it there.
    if (row.character != std::u16string(1, u'\0')) {
      EXPECT_NE(listed.view().find(row.character), std::u16string_view::npos);
    }
    drawnAsBefore("an object's name in the list");

    vcl_test::click(window->buttonCalculate);
    vcl_test::pump();
    ASSERT_FALSE(plugin_.collision.results.empty());
    clickTab(window->pageControl, window->tabResults);
    drawnAsBefore("the objects' names in the results");
  }
}

}  // namespace
