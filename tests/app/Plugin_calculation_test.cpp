// The calculation run of the plug-in object on the stand-in host's sample building.
#include "app/Plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "app/ProgressForm.h"
#include "engine/CollisionsImpl.h"
#include "platform/host/Host.h"
#include "platform/host/SampleBuilding.h"
#include "platform/vcl/TestDriver.h"
#include "selection/objects_info.h"
#include "tests/app/app_data.h"
#include "tests/app/sample_host.h"
#include "tests/framework/test_files.h"

namespace {

using Pair = std::pair<std::uint64_t, std::uint64_t>;

// The posted stand-in for the user's click on the open dialog's cancel button.
constexpr UINT kClickCancel = 0x8000 + 2;

Pair ordered(std::uint64_t a, std::uint64_t b) { return a < b ? Pair{a, b} : Pair{b, a}; }

std::set<Pair> pairs_of(const std::set<collisions::CollisionResult>& results) {
  std::set<Pair> out;
  for (const collisions::CollisionResult& r : results) out.insert(ordered(r.id1, r.id2));
  return out;
}

std::set<Pair> pairs_of(const std::vector<std::pair<viewer::ObjectId, viewer::ObjectId>>& list) {
  std::set<Pair> out;
  for (const auto& [a, b] : list) out.insert(ordered(a, b));
  return out;
}

int count_calls(const ostrel::Host& host, const std::string& name) {
  const std::vector<std::string> names = host.call_names();
  return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// A clock for the run: every read moves the stand-in clock on by `step` milliseconds, so
// that the dialog's updates fall due while the engine works.
DWORD g_step = 0;
// Read by the clock: when set, the clock posts the user's click once the dialog's label
// shows at least this many pairs found, as a user who reads it and then cancels.
unsigned long long g_click_at_found = 0;
const char16_t kFoundPrefix[] = u"Znaleziono kolizji: ";

unsigned long long shown_found() {
  if (CommonBar::currentBar == nullptr) return 0;
  const std::u16string caption = CommonBar::currentBar->form()->label->Caption().str();
  const std::u16string prefix = kFoundPrefix;
  if (!caption.starts_with(prefix)) return 0;
  return std::stoull(std::string(caption.begin() + static_cast<std::ptrdiff_t>(prefix.size()), caption.end()));
}

DWORD running_clock() {
  if (g_click_at_found > 0 && shown_found() >= g_click_at_found) {
    g_click_at_found = 0;
    PostMessageW(Application->Handle(), kClickCancel, 0, 0);
  }
  win::advance_clock(g_step);
  return GetTickCount();
}

// The plug-in with the sample building loaded through its own model load: its engine
// made and its object store read by the plug-in itself.
class CalculationTest : public test::SampleBuildingSuite {
 protected:
  void SetUp() override {
    vcl_test::reset();
    plugin = &plugin_;
    plugin_.on_plugin_load(host_.handle(), true, nullptr);
    // Over the plug-in's own texts.
    test::write_file(folder_.file("lang.test"),
                     "text.Cancel=Anuluj\n"
                     "text.Break=Przerwij\n"
                     "text.CalculationInProgress=Trwa obliczanie\n"
                     "text.CalculationInProgressFound=Znaleziono kolizji: %I64u\n");
    ASSERT_TRUE(host_.load_texts(folder_.wfile("lang.test")));
    host_.load_model(sample_->model);
    plugin_.on_model_load();
    // The test's tolerance, as the main window writes it into the calculator before a run.
    auto* calculator = dynamic_cast<collisions::CollisionsImpl*>(plugin_.collisionCalculator.get());
    ASSERT_NE(calculator, nullptr);
    calculator->cfg.epsilon = plugin_.collision.Epsilon;
    // The object store is the plug-in's own, as its model load read it.
    for (const ostrel::ModelObject& object : sample_->model.objects) {
      all_.push_back(object.id);
      if (object.kind == 1 || object.kind == 12) openingsAndSpaces_.push_back(object.id);
    }
    g_step = 250;  // every read of the clock finds the dialog's update due
    g_click_at_found = 0;
    TformProgress::clock = running_clock;
    Application->OnMessage = [](MSG& message, bool& handled) {
      if (message.message != kClickCancel) return;
      handled = true;
      if (CommonBar::currentBar != nullptr) vcl_test::click(CommonBar::currentBar->form()->buttonCancel);
      vcl_test::leave();  // the dialog may be freed before the next click
    };
    main_ = std::make_unique<TForm>(nullptr);
    main_->Show();
    host_.clear_calls();
  }
  void TearDown() override {
    main_.reset();
    Application->OnMessage = nullptr;
    TformProgress::clock = &GetTickCount;
    objectsInfo.reset();
    plugin_.on_plugin_unload();
    plugin = nullptr;
    vcl_test::reset();
  }

  // The window system as it must be after a run, however it ended.
  void expect_restored() {
    EXPECT_EQ(CommonBar::currentBar, nullptr);
    EXPECT_TRUE(main_->Enabled());
    EXPECT_EQ(Screen->ActiveForm(), main_.get());
    EXPECT_EQ(Screen->forms.size(), 1u);
  }

  test::AppData appData_;
  test::TempFolder folder_;
  ostrel::Host host_;
  Plugin plugin_{nullptr};
  std::vector<std::uint64_t> all_;
  std::vector<std::uint64_t> openingsAndSpaces_;
  std::unique_ptr<TForm> main_;
};


TEST_F(CalculationTest, FindsTheDeliberateCollisionsAndNoContacts) {
  ASSERT_FALSE(sample_->collisions.empty());
  ASSERT_FALSE(openingsAndSpaces_.empty());
  plugin_.collision.results.insert({1, 2});  // a result of an earlier run is dropped
  plugin_.DoCalculations(1, all_, all_);
  const std::set<Pair> found = pairs_of(plugin_.collision.results);
  EXPECT_EQ(found, pairs_of(sample_->collisions));
  for (const Pair& contact : pairs_of(sample_->contacts)) EXPECT_EQ(found.count(contact), 0u);
  EXPECT_EQ(count_calls(host_, "get_selected"), 1);
  expect_restored();
}

TEST_F(CalculationTest, OpeningsAndSpacesAreLeftOut) {
  // Openings overlap their walls and spaces hold most of a bay: none of them counts.
  plugin_.DoCalculations(1, openingsAndSpaces_, all_);
  EXPECT_TRUE(plugin_.collision.results.empty());
  plugin_.DoCalculations(1, all_, openingsAndSpaces_);
  EXPECT_TRUE(plugin_.collision.results.empty());
}

TEST_F(CalculationTest, AnIdWithoutAHostRecordIsKept) {
  // Without records in the store nothing is known to be an opening or a space.
  objectsInfo.infoById.clear();
  plugin_.DoCalculations(1, openingsAndSpaces_, all_);
  EXPECT_FALSE(plugin_.collision.results.empty());
}

TEST_F(CalculationTest, ACancelKeepsThePairsFoundSoFar) {
  const std::set<Pair> all = pairs_of(sample_->collisions);
  ASSERT_GT(all.size(), 3u);
  g_click_at_found = 2;
  plugin_.DoCalculations(1, all_, all_);
  const std::set<Pair> found = pairs_of(plugin_.collision.results);
  EXPECT_GE(found.size(), 2u);
  EXPECT_LT(found.size(), all.size());
  EXPECT_TRUE(std::includes(all.begin(), all.end(), found.begin(), found.end()));
  expect_restored();
}

TEST_F(CalculationTest, ACancelBeforeTheFirstPairLeavesNothing) {
  // Clicked before the run starts: the bar's opening lets the click through.
  PostMessageW(Application->Handle(), kClickCancel, 0, 0);
  plugin_.DoCalculations(1, all_, all_);
  EXPECT_TRUE(plugin_.collision.results.empty());
  expect_restored();
}

TEST_F(CalculationTest, AnotherKindOnlyShowsTheDialog) {
  plugin_.collision.results.insert({1, 2});
  plugin_.DoCalculations(2, all_, all_);
  EXPECT_TRUE(plugin_.collision.results.empty());
  EXPECT_EQ(count_calls(host_, "get_selected"), 1);
  EXPECT_EQ(count_calls(host_, "get_object_geometry"), 0);
  expect_restored();
}

TEST_F(CalculationTest, WithoutACalculatorNothingIsCalculated) {
  plugin_.collisionCalculator.reset();
  plugin_.DoCalculations(1, all_, all_);
  EXPECT_TRUE(plugin_.collision.results.empty());
  expect_restored();
}

// Records what the open dialog shows when the run first reads the clock.
UnicodeString g_seen_title, g_seen_cancel;
DWORD probing_clock() {
  if (CommonBar::currentBar != nullptr && g_seen_cancel.IsEmpty()) {
    g_seen_title = CommonBar::currentBar->form()->label->Caption();
    g_seen_cancel = CommonBar::currentBar->form()->buttonCancel->Caption();
  }
  return running_clock();
}

TEST_F(CalculationTest, TheDialogShowsTheHostsTitleAndCancelText) {
  g_seen_title = g_seen_cancel = UnicodeString();
  TformProgress::clock = &probing_clock;
  plugin_.DoCalculations(1, all_, all_);
  EXPECT_EQ(g_seen_title, u"Trwa obliczanie");
  EXPECT_EQ(g_seen_cancel, u"Przerwij");
}

// ---- CalculationProgress -----------------------------------------------------------------------

TEST_F(CalculationTest, WithoutABarTheCallbackStopsTheRun) {
  EXPECT_TRUE(CalculationProgress(10, 0));
}

TEST_F(CalculationTest, TheFoundLabelChangesAtMostEvery300Milliseconds) {
  TformProgress::clock = &GetTickCount;
  // Far from every clock of the other tests, whose last label update the callback keeps.
  win::advance_clock(0x40000000);
  CommonBar bar(u"text.CalculationInProgress");
  TLabel* label = bar.form()->label;
  EXPECT_FALSE(CalculationProgress(0, 1000001));
  EXPECT_EQ(label->Caption(), u"Znaleziono kolizji: 1000001");
  struct Step {
    const char* name;
    DWORD after;
    unsigned long long found;
    const char16_t* label;
  };
  const Step steps[] = {
      {"a new count 300 ms later waits", 300, 1000002, u"(mark)"},
      {"301 ms after the update it shows", 1, 1000002, u"Znaleziono kolizji: 1000002"},
      {"an unchanged count never shows again", 1000, 1000002, u"(mark)"},
      {"a new count shows at once when due", 0, 1000003, u"Znaleziono kolizji: 1000003"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    label->SetCaption(u"(mark)");
    win::advance_clock(step.after);
    CalculationProgress(0, step.found);
    EXPECT_EQ(label->Caption(), step.label);
  }
}

TEST_F(CalculationTest, TheNextRunShowsItsFirstCountThatDiffersFromTheLastShown) {
  TformProgress::clock = &GetTickCount;
  win::advance_clock(0x50000000);
  {
    CommonBar first(u"text.CalculationInProgress");
    CalculationProgress(100, 2000007);
  }
  win::advance_clock(5000);
  CommonBar second(u"text.CalculationInProgress");
  TLabel* label = second.form()->label;
  CalculationProgress(0, 2000007);  // the count the first run showed last
  EXPECT_EQ(label->Caption(), u"Trwa obliczanie");
  CalculationProgress(0, 2000008);
  EXPECT_EQ(label->Caption(), u"Znaleziono kolizji: 2000008");
}

TEST_F(CalculationTest, TheCallbackAnswersTheDialogsCancelState) {
  TformProgress::clock = &GetTickCount;
  win::advance_clock(0x60000000);
  CommonBar bar(u"text.CalculationInProgress");
  EXPECT_FALSE(CalculationProgress(5, 0));
  EXPECT_EQ(bar.form()->progress->Position(), 5);
  vcl_test::click(bar.form()->buttonCancel);
  vcl_test::leave();
  EXPECT_TRUE(CalculationProgress(6, 0));
}

}  // namespace
