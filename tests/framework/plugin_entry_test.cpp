// The plug-in library as the host sees it: loaded by path into a recording host, asked
// for its version and information, loaded, told of host events, unloaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/Host.h"
#include "platform/host/PluginLibrary.h"
#include "platform/win/utf.h"
#include "tests/app/app_data.h"
#include "tests/failing_allocation.h"

namespace {

namespace fs = std::filesystem;

// The plug-in writes its settings and makes its library folders when it loads: in a
// temporary application-data folder for the whole run, never in a real home.
const test::AppData appData;

const std::vector<std::string> kRegisteredFirst = {
    "on_measure_change", "on_model_clear",     "on_main_form_close",
    "on_selection_change", "on_hover",         "on_draw",
    "on_draw_object_click", "on_context_menu", "on_gallery_item_context_menu",
    "on_tab_change",      "on_tab_sheet_placement", "on_tab_sheet_change",
    "on_plugin_message",  "on_property_change", "on_object_list_changed"};

std::string text(const char16_t* value) { return value != nullptr ? win::to_utf8(value) : "(null)"; }

// A copy of the plug-in library inside a folder of the test's choosing.
class PluginCopy {
 public:
  explicit PluginCopy(const std::string& folder) {
    root_ = fs::temp_directory_path() / ("collisions_entry_" + std::to_string(::getpid()));
    dir_ = root_ / folder;
    fs::create_directories(dir_);
    fs::copy_file(COLLISIONS_PLUGIN, dir_ / "collisions.so", fs::copy_options::overwrite_existing);
  }
  ~PluginCopy() { fs::remove_all(root_); }
  std::string library() const { return (dir_ / "collisions.so").string(); }
  fs::path root() const { return root_; }

 private:
  fs::path root_;
  fs::path dir_;
};

std::string data_folder_of(ostrel::PluginLibrary& library) {
  viewer::PluginInfo info{};
  library.get_plugin_info(&info);
  return text(info.data_folder);
}

TEST(PluginEntry, VersionAndInformationAnswerBeforeLoad) {
  ostrel::Host host;
  ostrel::PluginLibrary library(COLLISIONS_PLUGIN);
  const viewer::ApiVersion host_version{5, 50};
  viewer::ApiVersion version{0, 0};
  library.get_api_verion(&host_version, &version);
  EXPECT_EQ(version.major, 5);
  EXPECT_EQ(version.minor, 48);

  viewer::PluginInfo info{};
  library.get_plugin_info(&info);
  EXPECT_EQ(text(info.name), "Meshguard");
  EXPECT_NE(info.producer, nullptr);
  EXPECT_NE(info.web, nullptr);
  EXPECT_NE(info.email, nullptr);
  EXPECT_EQ(text(info.data_folder), std::string(COLLISIONS_BINARY_DIR) + "/collisions_data/");
  EXPECT_TRUE(host.calls().empty()) << "nothing may reach the host before on_plugin_load";
}

// Memory runs out at each large allocation in turn (4 KiB or more) as the library is
// loaded, in its constructors (the program's arguments, the object store's buffers):
// nothing leaves them, and the library loads.
TEST(PluginEntry, MemoryRunningOutAsTheLibraryLoadsLetsNothingOut) {
  for (int skipped = 0;; ++skipped) {
    SCOPED_TRACE(skipped);
    std::optional<ostrel::PluginLibrary> library;
    bool failed = false;
    {
      test::FailingAllocation failing(4096, skipped);
      library.emplace(COLLISIONS_PLUGIN);
      failed = failing.failed();
    }
    viewer::PluginInfo info{};
    library->get_plugin_info(&info);
    if (!failed) {
      EXPECT_EQ(text(info.name), "Meshguard");
      break;
    }
  }
}

TEST(PluginEntry, LoadRegistersCallbacksInOrderAroundThePluginsOwnLoad) {
  ostrel::Host host;
  ostrel::PluginLibrary library(COLLISIONS_PLUGIN);
  library.on_plugin_load(host.handle(), true, nullptr);

  std::vector<std::string> calls = host.call_names();
  ASSERT_GE(calls.size(), kRegisteredFirst.size() + 2);
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + kRegisteredFirst.size()), kRegisteredFirst);
  // The object's own load (it asks for the language first) comes between the fifteen and the last two.
  const auto language = std::find(calls.begin(), calls.end(), "get_language");
  ASSERT_NE(language, calls.end());
  EXPECT_EQ(language - calls.begin(), static_cast<long>(kRegisteredFirst.size()));
  EXPECT_EQ(calls[calls.size() - 2], "on_model_load");
  EXPECT_EQ(calls.back(), "on_save_oqf");
  library.on_plugin_unload();
}

TEST(PluginEntry, ModelLoadReachesThePluginOnlyThroughTheCallback) {
  ostrel::Host host;
  ostrel::PluginLibrary library(COLLISIONS_PLUGIN);
  library.on_plugin_load(host.handle(), false, nullptr);

  host.clear_calls();
  EXPECT_FALSE(library.on_model_load_v2(true));
  library.on_model_save_v2();
  EXPECT_TRUE(host.calls().empty());

  ASSERT_TRUE(host.fire("on_model_load"));
  const auto calls = host.call_names();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "get_all_objects_id"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "get_selected_id"), calls.end());
  EXPECT_TRUE(host.fire("on_save_oqf"));
  library.on_plugin_unload();
}

TEST(PluginEntry, DragAndDropAnswerZeroAndMessagesAnswerTrue) {
  ostrel::Host host;
  ostrel::PluginLibrary library(COLLISIONS_PLUGIN);
  library.on_plugin_load(host.handle(), false, nullptr);
  EXPECT_EQ(library.on_drag_enter("data", 1, 2), 0);
  EXPECT_EQ(library.on_drag_over(1, 2, 3), 0);
  EXPECT_EQ(library.on_drop("data", 1, 2, 3), 0);
  viewer::PluginMessage message{5, 1, 2, 3};
  EXPECT_TRUE(host.fire_plugin_message(u"quillon.dll", &message));
  EXPECT_EQ(message.code, 5);
  library.on_plugin_unload();
}

TEST(PluginEntry, DataFolderBesideTheLibrary) {
  ostrel::Host host;
  PluginCopy copy("plugins");
  ostrel::PluginLibrary library(copy.library());
  EXPECT_EQ(data_folder_of(library), (copy.root() / "plugins" / "collisions_data").string() + "/");
}

TEST(PluginEntry, DataFolderCutBeforeTheLastX64) {
  ostrel::Host host;
  PluginCopy copy("a_x64/plugins_x64");
  ostrel::PluginLibrary library(copy.library());
  // Everything from the last "_x64" on is dropped: the sibling folder "plugins".
  EXPECT_EQ(data_folder_of(library), (copy.root() / "a_x64" / "plugins" / "collisions_data").string() + "/");
}

TEST(PluginEntry, LanguageFallsBackToEnglish) {
  struct Row {
    const char* name;
    const char16_t* language;
    std::vector<std::string> asked;
  };
  const std::string data = std::string(COLLISIONS_BINARY_DIR) + "/collisions_data/";
  const Row rows[] = {
      {"english is there", u"en", {data + "lang.en"}},
      {"missing language asks for english", u"xx", {data + "lang.xx", data + "lang.en"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ostrel::Host host;
    host.set_language(row.language);
    ostrel::PluginLibrary library(COLLISIONS_PLUGIN);
    library.on_plugin_load(host.handle(), false, nullptr);
    std::vector<std::string> asked;
    for (const ostrel::HostCall& call : host.calls())
      if (call.name == "load_texts") asked.push_back(call.detail);
    EXPECT_EQ(asked, row.asked);
    EXPECT_EQ(text(host.text("text.ProgramName")), "Collisions");
    library.on_plugin_unload();
  }
}

TEST(PluginEntry, MissingLibraryIsAClearError) {
  ostrel::Host host;
  try {
    ostrel::PluginLibrary library("/nonexistent/collisions.so");
    FAIL() << "loading must fail";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("/nonexistent/collisions.so"), std::string::npos);
  }
}

}  // namespace
