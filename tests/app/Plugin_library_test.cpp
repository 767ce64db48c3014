// The plug-in library as the viewer runs it: collisions.so loaded into the stand-in host,
// with its settings and libraries in a temporary application-data folder, through
// start-up, a click of its ribbon button, a project load, a selection, a draw pass, a
// project save and shut-down, each seen in the host's call log and on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/Host.h"
#include "platform/host/PluginLibrary.h"
#include "platform/host/ProjectFile.h"
#include "platform/host/SampleBuilding.h"
#include "platform/host/Scene.h"
#include "platform/win/utf.h"
#include "tests/app/app_data.h"
#include "tests/framework/test_files.h"

namespace {

namespace fs = std::filesystem;

using Calls = std::vector<ostrel::HostCall>;

const std::string kData = std::string(COLLISIONS_BINARY_DIR) + "/collisions_data/";

std::string call_text(const ostrel::HostCall& call) { return call.detail.empty() ? call.name : call.name + " " + call.detail; }

// The calls from `from` on (an index into the log).
Calls calls_since(const ostrel::Host& host, std::size_t from) {
  Calls all = host.calls();
  return Calls(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
}

// Whether the expected calls ("name" or "name detail") come in this order among the calls.
::testing::AssertionResult in_order(const Calls& calls, const std::vector<std::string>& expected) {
  auto at = calls.begin();
  for (const std::string& step : expected) {
    at = std::find_if(at, calls.end(), [&](const ostrel::HostCall& call) {
      return call.name == step || call_text(call) == step;
    });
    if (at == calls.end()) return ::testing::AssertionFailure() << "missing, or out of order: " << step;
    ++at;
  }
  return ::testing::AssertionSuccess();
}

std::vector<std::string> names_of(const Calls& calls) {
  std::vector<std::string> names;
  for (const ostrel::HostCall& call : calls) names.push_back(call.name);
  return names;
}

// What a viewer stores of the plug-in: settings from an earlier run and a user's test.
const char kSettings[] =
    "<?xml version=\"1.0\"  encoding=\"none\"?>\n\n"
    "<Object>\n"
    "   <Property Name=\"zoomType\" Type=\"7\">None</Property>\n"
    "   <Property Name=\"showNonCollidingObjects\" Type=\"9\">1</Property>\n"
    "</Object>";
const char kUserTest[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Collision Guid=\"{0A0A0A0A-1111-2222-3333-444444444444}\" Epsilon=\"0.020000\" MinVolume=\"0.000000\">"
    "<Name>Ducts against beams</Name></Collision>";

class PluginLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(fs::path(appData_.settingsFile()).parent_path());
    test::write_file(appData_.settingsFile(), kSettings);
    fs::create_directories(appData_.userLibrary("CollisionLibrary"));
    test::write_file(appData_.userLibrary("CollisionLibrary") + "/{0A0A0A0A-1111-2222-3333-444444444444}.collision",
                     kUserTest);
    library_ = std::make_unique<ostrel::PluginLibrary>(COLLISIONS_PLUGIN);
  }
  void TearDown() override { library_.reset(); }

  test::AppData appData_;
  test::TempFolder folder_;
  ostrel::Host host_;
  std::unique_ptr<ostrel::PluginLibrary> library_;
};

TEST_F(PluginLibrary, StartUpClickModelSelectionDrawAndShutDown) {
  // Start-up: the fifteen callbacks, the plug-in's own load, then the last two.
  library_->on_plugin_load(host_.handle(), true, nullptr);
  const Calls startUp = host_.calls();
  EXPECT_TRUE(in_order(startUp, {"on_measure_change", "on_object_list_changed", "get_language",
                                 "load_texts " + kData + "lang.en", "get_text button.ColorDialogCancel.caption",
                                 "get_text form.ColorDialog.caption", "get_text extension.Collision",
                                 "get_text extension.Selector", "create_button", "get_text text.ProgramName",
                                 "set_button_text 1 Collisions", "set_button_image 1 " + kData + "icon32.png",
                                 "set_button_small_image 1 " + kData + "icon16.png", "get_selected", "on_model_load",
                                 "on_save_oqf"}));
  // The selection is asked last, and only for its count.
  const std::vector<std::string> names = names_of(startUp);
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
            (std::vector<std::string>{"get_selected", "on_model_load", "on_save_oqf"}));
  EXPECT_TRUE(fs::is_directory(appData_.userLibrary("SelectorLibrary")));

  // The ribbon button, clicked: the plug-in asks which button it was, then opens its main
  // window, whose captions are the host's texts.
  const ostrel::Host::Button* button = host_.button(1);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text, u"Collisions");
  std::size_t mark = host_.calls().size();
  ASSERT_TRUE(host_.click_button(1));
  const Calls click = calls_since(host_, mark);
  ASSERT_FALSE(click.empty());
  EXPECT_EQ(click.front().name, "clicked_button");
  EXPECT_TRUE(in_order(click, {"clicked_button", "get_text text.ProgramName", "get_loaded_ifc_path"}));

  // A project load: object information first, then the groups, the test's stream and the
  // new engine's look at the selection.
  ostrel::SampleBuilding sample = ostrel::sample_building();
  const std::string project = folder_.file("office.oqf");
  ostrel::write_archive(project, {{ostrel::kModelEntry, ostrel::write_scene_text(sample.model)},
                                  {"collision/collision.xml", kUserTest}});
  host_.load_project(project);
  mark = host_.calls().size();
  ASSERT_TRUE(host_.report_model_load(false));
  const Calls load = calls_since(host_, mark);
  EXPECT_TRUE(in_order(load, {"get_all_objects", "get_all_objects", "get_object_info", "get_object_info2",
                              "get_object_properties", "get_object_type_style2", "get_all_objects_id",
                              "get_selected_id", "file_was_added", "get_loaded_ifc_path",
                              "begin_read_oqf collision/collision.xml", "get_oqf_size", "read_oqf", "get_selected"}));
  EXPECT_EQ(load.back().name, "get_selected");
  // One read of each record kind for the whole model.
  EXPECT_EQ(host_.details_of("get_object_info"), std::vector<std::string>{std::to_string(sample.model.objects.size())});

  // A selection and a draw pass: the main window's results view and calculate buttons
  // read the selection; no result is current, so nothing is drawn.
  mark = host_.calls().size();
  host_.user_select({sample.model.objects[5].id});
  ASSERT_TRUE(host_.draw_pass());
  for (const std::string& name : names_of(calls_since(host_, mark)))
    EXPECT_TRUE(name == "get_selected" || name == "get_loaded_ifc_path") << name;
  EXPECT_TRUE(host_.drawn().empty());

  // New interface colours reach the plug-in; a message with code 0 is answered.
  mark = host_.calls().size();
  host_.set_gui_theme(2);
  library_->on_gui_colors_change();
  EXPECT_TRUE(in_order(calls_since(host_, mark), {"is_touch_mode", "get_gui_theme"}));
  viewer::PluginMessage message{0, 4, 5, 6};
  EXPECT_TRUE(host_.fire_plugin_message(u"vitrail.dll", &message));
  EXPECT_EQ(message.slot1, 4u);

  // A project save writes the test read from the project.
  const std::string saved = folder_.file("saved.oqf");
  ASSERT_TRUE(host_.save_project(saved));
  const auto entries = ostrel::read_archive(saved).entries;
  ASSERT_EQ(entries.count("collision/collision.xml"), 1u);
  EXPECT_NE(entries.at("collision/collision.xml").find("<Name>Ducts against beams</Name>"), std::string::npos);

  // Shut-down: unloaded, then detached; the settings go to their file as they are freed,
  // with what was read from it.
  mark = host_.calls().size();
  library_->on_plugin_unload();
  library_.reset();
  EXPECT_TRUE(calls_since(host_, mark).empty());
  const std::string settings = test::read_file(appData_.settingsFile());
  EXPECT_NE(settings.find("<Property Name=\"zoomType\" Type=\"7\">None</Property>"), std::string::npos) << settings;
  EXPECT_NE(settings.find("<Property Name=\"showNonCollidingObjects\" Type=\"9\">1</Property>"), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(appData_.userLibrary("CollisionLibrary") +
                                  "/{0A0A0A0A-1111-2222-3333-444444444444}.collision"));
}

TEST_F(PluginLibrary, SettingsOfAFreshAccountAreWrittenWithTheirFolders) {
  fs::remove_all(appData_.local());
  library_->on_plugin_load(host_.handle(), true, nullptr);
  EXPECT_FALSE(fs::exists(appData_.local()));
  library_->on_plugin_unload();
  library_.reset();
  EXPECT_TRUE(fs::is_regular_file(appData_.settingsFile()));
}

}  // namespace
