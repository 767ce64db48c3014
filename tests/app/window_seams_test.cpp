// The windows that the plug-in opens through its seams, the main window and the library
// dialogs, and the pages and dialogs made with them, opened as a user opens them over a
// settings file that an earlier run left: each is made as every form is, so the place
// that the file keeps for it comes back; a place that no desktop holds comes clamped to
// the desktop, and the window draws at once.
#include "app/TformMain.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "app/LibraryDialog.h"
#include "app/MainWindow.h"
#include "app/Plugin.h"
#include "app/ProgressForm.h"
#include "app/Settings.h"
#include "app/TformOptions.h"
#include "app/TformResults.h"
#include "base/TextId.h"
#include "components/grids/QV_tree_grid.h"
#include "components/grids/Tdlg_cols.h"
#include "platform/devex/devex.h"
#include "platform/host/Host.h"
#include "platform/vcl/TestDriver.h"
#include "platform/win/message_box.h"
#include "tests/app/app_data.h"
#include "tests/failing_allocation.h"

namespace {

using gui::TformMainWindow;

// A window's saved place as the settings file keeps it.
struct Place {
  const char* id;
  int left, top, width, height;
};

// Where a form stands: left, top, width, height.
struct Bounds {
  int left, top, width, height;
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

Bounds bounds_of(const TControl& form) { return {form.Left(), form.Top(), form.Width(), form.Height()}; }

std::ostream& operator<<(std::ostream& out, const Bounds& b) {
  return out << "(" << b.left << ", " << b.top << ", " << b.width << " x " << b.height << ")";
}

class SavedPlaces : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl_test::reset();
    vcl_script::reset();
  }
  void TearDown() override {
    quit();
    vcl_script::reset();
    vcl_test::reset();
  }

  // The settings file as an earlier run left it, with these places.
  static void writeSettings(const std::vector<Place>& places) {
    auto settings = make_config<Settings>(Settings::defaultFileName());
    settings->windowsGeometry().clear_items();
    for (const Place& place : places) {
      QV_window_config* item = settings->windowsGeometry().Add();
      item->Id = place.id;
      item->Left = place.left;
      item->Top = place.top;
      item->Width = place.width;
      item->Height = place.height;
    }
  }
  // The place that the settings file keeps for the id, read back from the file.
  static Bounds savedPlace(const char* id) {
    auto settings = make_config<Settings>(Settings::defaultFileName());
    const QV_window_config* item = settings->windowsGeometry().find_item(id);
    if (item == nullptr) return {};
    return {item->Left, item->Top, item->Width, item->Height};
  }
  // The host loads the plug-in, which reads the settings file.
  void load() {
    plugin_ = std::make_unique<Plugin>(nullptr);
    plugin = plugin_.get();
    plugin_->on_plugin_load(host_.handle(), true, nullptr);
  }
  // The host unloads the plug-in and lets it go: its windows store their places, and the
  // settings file is written.
  void quit() {
    if (plugin_ == nullptr) return;
    plugin_->on_plugin_unload();
    plugin_.reset();
    plugin = nullptr;
  }
  // The user clicks the plug-in's ribbon button.
  TformMainWindow* openMainWindow() {
    plugin_->on_button_click(static_cast<int>(plugin_->mainButton));
    vcl_test::pump();
    return dynamic_cast<TformMainWindow*>(plugin_->mainWindow);
  }
  // The place of the library dialog while it is open, and that it drew itself.
  Bounds openLibraryDialog() {
    Bounds shown{};
    vcl_script::queue_modal([&shown](TCustomForm& form) {
      form.PaintNow();
      shown = bounds_of(form);
    });
    library::showLibraryDialog(*plugin_->collisionLibrary, u"Library", library::DialogMode::Load,
                               static_cast<collision::Config*>(nullptr));
    return shown;
  }
  // The place of the progress dialog of an operation, drawn once.
  Bounds openProgressDialog() {
    CommonBar bar(u"text.CalculationInProgress");
    bar.form()->setProgress(50);
    bar.form()->PaintNow();
    return bounds_of(*bar.form());
  }

  test::AppData appData_;
  ostrel::Host host_;
  std::unique_ptr<Plugin> plugin_;
};

TEST_F(SavedPlaces, TheMainWindowOpensWhereItWasLeftAndKeepsThatPlaceInTheFile) {
  writeSettings({{"formMain", 100, 50, 1200, 700}});
  load();
  TformMainWindow* window = openMainWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(bounds_of(*window), (Bounds{100, 50, 1200, 700}));
  EXPECT_EQ(static_cast<TCustomForm*>(window)->Position(), TPosition::poDesigned);
  // The results and options pages, made with the window, fill their tabs at its size.
  EXPECT_EQ(window->results->Width(), window->tabResults->ClientWidth());
  EXPECT_EQ(window->results->Height(), window->tabResults->ClientHeight());
  EXPECT_EQ(window->options->Parent(), window->tabOptions);
  EXPECT_GT(window->results->Width(), 1100);
  window->Close();
  quit();
  EXPECT_EQ(savedPlace("formMain"), (Bounds{100, 50, 1200, 700}));
}

TEST_F(SavedPlaces, EveryDialogOpensWhereItWasLeft) {
  writeSettings({{"formLibrary", 40, 30, 700, 520}, {"formProgress", 900, 600, 600, 170}});
  load();
  EXPECT_EQ(openLibraryDialog(), (Bounds{40, 30, 700, 520}));
  EXPECT_EQ(openProgressDialog(), (Bounds{900, 600, 600, 170}));
  quit();
  EXPECT_EQ(savedPlace("formLibrary"), (Bounds{40, 30, 700, 520}));
  EXPECT_EQ(savedPlace("formProgress"), (Bounds{900, 600, 600, 170}));
}

// Sizes and places that a damaged or hand-edited settings file may hold, at the ends of
// the 32-bit range and far outside the 1920 x 1080 desktop: each window opens no larger
// than the desktop with 100 pixels of it on the desktop, draws itself at once, and keeps
// that place in the file.
TEST_F(SavedPlaces, PlacesFarOutsideTheDesktopComeClampedAndTheWindowsDrawAtOnce) {
  struct Row {
    const char* name;
    int left, top, width, height;
    Bounds expected;
    Bounds main;  // the main window is at least 800 x 390
  };
  const std::vector<Row> rows = {
      {"the largest values", INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, {1820, 980, 1920, 1080}, {1820, 980, 1920, 1080}},
      {"a billion", 1000000000, -1000000000, 1000000000, 1000000000, {1820, -980, 1920, 1080}, {1820, -980, 1920, 1080}},
      {"the smallest places", INT32_MIN + 1, INT32_MIN + 1, 640, 480, {-540, -380, 640, 480}, {-700, -380, 800, 480}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    writeSettings({{"formMain", row.left, row.top, row.width, row.height},
                   {"formLibrary", row.left, row.top, row.width, row.height},
                   {"formProgress", row.left, row.top, row.width, row.height}});
    load();
    TformMainWindow* window = openMainWindow();
    ASSERT_NE(window, nullptr);
    window->PaintNow();
    EXPECT_EQ(bounds_of(*window), row.main);
    EXPECT_EQ(openLibraryDialog(), row.expected);
    EXPECT_EQ(openProgressDialog(), row.expected);
    window->Close();
    quit();
    EXPECT_EQ(savedPlace("formLibrary"), row.expected);
    EXPECT_EQ(savedPlace("formProgress"), row.expected);
  }
}

// Memory runs out at one allocation in turn, spread over the whole making, as the ribbon
// button makes the main window: the window goes with the box that says so (or, where the
// memory ran out in a call that answers it itself, the window is made), the place that
// the settings keep for it stays as it was, in memory and then in the file, and the next
// click makes it whole. Before, the half-made window stored its design's place as it went.
TEST_F(SavedPlaces, AMainWindowWhoseMakingFailsLeavesItsStoredPlace) {
  const Bounds kept{70, 40, 900, 600};
  writeSettings({{"formMain", kept.left, kept.top, kept.width, kept.height}});
  load();
  const auto stored = [this] {
    const QV_window_config* item = plugin_->settings->windowsGeometry().find_item("formMain");
    return item != nullptr ? Bounds{item->Left, item->Top, item->Width, item->Height} : Bounds{};
  };
  int gone = 0;
  // A handler of the window that memory stops as the window is made ends the process
  // through the out-of-memory box: here the hook throws its code.
  win::set_end_process_hook([](int code) { throw code; });
  // Every allocation among the first, then ever further apart.
  for (int skipped = 0;; skipped += 1 + skipped / 20) {
    SCOPED_TRACE(skipped);
    win::clear_message_boxes();
    bool failed = false;
    int exitCode = 0;
    try {
      test::FailingAllocation failing(1, skipped);
      plugin_->on_button_click(static_cast<int>(plugin_->mainButton));
      failed = failing.failed();
    } catch (int code) {
      exitCode = code;
      failed = true;
    }
    if (!failed) break;
    EXPECT_EQ(stored(), kept);
    const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
    if (exitCode != 0) {
      EXPECT_EQ(exitCode, 1);
      EXPECT_TRUE(!boxes.empty() && boxes.back().text == std::u16string(GetLocalizationText(TXT_ERROR_OUT_OF_MEMORY)));
    } else if (plugin_->mainWindow == nullptr) {
      ++gone;
      EXPECT_TRUE(!boxes.empty() &&
                  boxes.back().text ==
                      u"There is not enough memory for this, so it was stopped. The collision test is kept as it was.");
    }
    // The next try makes the window anew.
    delete plugin_->mainWindow;
    plugin_->mainWindow = nullptr;
  }
  win::set_end_process_hook(nullptr);
  EXPECT_GT(gone, 0);
  TformMainWindow* window = dynamic_cast<TformMainWindow*>(plugin_->mainWindow);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(bounds_of(*window), kept);
  window->Close();
  quit();
  EXPECT_EQ(savedPlace("formMain"), kept);
}

using SavedPlacesDeathTest = SavedPlaces;

// Memory runs out for good at one allocation of the main window's making, early, midway or
// late (no allocation succeeds any more), on the first run, when the settings keep no
// place for it: the half-made window goes without storing a place, nothing leaves its
// destructors, and the process ends through the out-of-memory box with code 1, the box
// that would say that the window was stopped being the first that cannot be shown.
// Before, the going window stored its place, which failed too inside a destructor, and
// std::terminate ended the process (SIGABRT, status 134).
TEST_F(SavedPlacesDeathTest, AMainWindowThatMemoryStopsForGoodEndsThroughTheOutOfMemoryBox) {
  writeSettings({});
  load();
  for (const int skipped : {0, 40, 400, 1500, 3000, 4500}) {
    SCOPED_TRACE(skipped);
    EXPECT_EXIT(
        {
          test::FailingAllocation failing(1, skipped, test::FailingAllocation::Later::Fail);
          plugin_->on_button_click(static_cast<int>(plugin_->mainButton));
        },
        ::testing::ExitedWithCode(1), "");
  }
}

// The column chooser of the results grid keeps no place of its own: it opens whole on the
// desktop, in its middle, wherever the main window came back to.
TEST_F(SavedPlaces, TheColumnChooserOpensInTheMiddleOfTheDesktop) {
  writeSettings({{"formMain", 1500, 900, 1000, 600}});
  load();
  TformMainWindow* window = openMainWindow();
  ASSERT_NE(window, nullptr);
  Bounds shown{};
  vcl_script::queue_modal([&shown](TCustomForm& form) {
    ASSERT_NE(dynamic_cast<Tdlg_cols*>(&form), nullptr);
    shown = bounds_of(form);
  });
  window->results->grid->executeColumnDialog();
  ASSERT_GT(shown.width, 0);
  EXPECT_EQ(shown.left, (1920 - shown.width) / 2);
  EXPECT_GE(shown.top, 0);
  EXPECT_LE(shown.top + shown.height, 1080);
  window->Close();
}

}  // namespace
