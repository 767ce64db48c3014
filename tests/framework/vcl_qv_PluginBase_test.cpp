/*
 * Checks vcl_qv::PluginBase against a recording host loaded with a small file of Polish texts.
 * Between on_plugin_load and on_plugin_unload, texts, the localization callback and the window
 * localizer answer the host's texts. The load also switches on grid column localization, raises
 * the devex initialize depth by one, and makes message boxes carry the plug-in's name. A colour
 * change passes the host's touch mode to the grids. The host's call log shows which host functions
 * were asked, and each test loads and unloads the plug-in itself.
 */
#include "framework/vcl_qv_PluginBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/TextId.h"
#include "components/grids/QV_column_grid.h"
#include "components/grids/QV_standard_grid.h"
#include "framework/Window.h"
#include "platform/devex/dxCore.h"
#include "platform/vcl/Forms.h"
#include "platform/host/Host.h"
#include "platform/win/message_box.h"
#include "platform/win/utf.h"
#include "tests/framework/test_files.h"

namespace {

using test::TempFolder;

// Counts how often the host's call log holds exactly this name.
int count_calls(const ostrel::Host& host, const std::string& name) {
  const std::vector<std::string> names = host.call_names();
  return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// A host whose texts hold the plug-in's keys in the user's language.
class VclQvPluginBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each line is key=value; load_texts takes a wide path, hence wfile.
    test::write_file(folder_.file("lang.pl"),
                     "common.close=Zamknij okno\n"
                     "text.Question=Czy na pewno?\n");
    // Every text expectation depends on these texts, so a failed load stops the test.
    ASSERT_TRUE(host_.load_texts(folder_.wfile("lang.pl")));
  }

  TempFolder folder_;
  ostrel::Host host_;
};

TEST_F(VclQvPluginBaseTest, TextsComeFromTheHostOnlyWhileLoaded) {
  vcl_qv::PluginBase plugin(nullptr, u"collisions");
  // Cleared after construction, so the count below covers only the text lookups.
  host_.clear_calls();
  // Before the load: empty texts, and the host is not asked.
  EXPECT_EQ(plugin.getText("common.close").str(), u"");
  EXPECT_EQ(std::u16string(vcl_qv::localization_text_callback("common.close")), u"");
  EXPECT_EQ(count_calls(host_, "get_text"), 0);

  plugin.on_plugin_load(host_.handle(), true, nullptr);
  // The load keeps the host handle globally in vcl_qv::_pid and builds Window::localizer on that
  // same handle.
  EXPECT_EQ(vcl_qv::_pid, host_.handle());
  ASSERT_NE(vcl_qv::Window::localizer, nullptr);
  EXPECT_EQ(vcl_qv::Window::localizer->host(), host_.handle());
  EXPECT_EQ(plugin.getText("common.close").str(), u"Zamknij okno");
  // The house library's lookup answers the host's text in the user's language.
  EXPECT_EQ(std::u16string(GetLocalizationText(TXT_COMMON_CLOSE)), u"Zamknij okno");
  // The default text is not used when the host knows the key.
  EXPECT_EQ(std::u16string(GetLocalizationText("text.Question", u"default")), u"Czy na pewno?");

  plugin.on_plugin_unload();
  EXPECT_EQ(vcl_qv::Window::localizer, nullptr);
  // After the unload the lookup stays installed but answers the empty text.
  EXPECT_EQ(std::u16string(GetLocalizationText(TXT_COMMON_CLOSE)), u"");
  EXPECT_EQ(plugin.getText("common.close").str(), u"");
}

TEST_F(VclQvPluginBaseTest, GridColumnCaptionsAreTextKeysOnceLoaded) {
  // Switched off first, so the check below shows that the load switched it on.
  QV_column_grid::EnableColumnLocalization = false;
  vcl_qv::PluginBase plugin(nullptr, u"collisions");
  plugin.on_plugin_load(host_.handle(), true, nullptr);
  EXPECT_TRUE(QV_column_grid::EnableColumnLocalization);

  INIT_GRID init{};
  init.ColCount = 2;
  init.RowCount = 3;
  init.AlignCol = -1;
  init.FixedRows = 1;
  // The first column's key has a host text and the second's has none; only the first caption is
  // checked.
  GRID_COLUMN columns[2] = {{"close", u"common.close", nullptr, 60, 0}, {"other", u"no.such.key", nullptr, 60, 0}};
  TForm form(nullptr);
  QV_column_grid grid(&form);
  grid.SetParent(&form);
  grid.init_grid(&init, columns);
  EXPECT_EQ(grid.Columns()->Items(0)->Caption.str(), u"Zamknij okno");
  plugin.on_plugin_unload();
}

TEST_F(VclQvPluginBaseTest, DevExpressLivesFromLoadToUnload) {
  // Measured against the depth found at the start, whatever earlier tests left.
  const int before = devex::initialize_depth();
  vcl_qv::PluginBase plugin(nullptr, u"collisions");
  plugin.on_plugin_load(host_.handle(), true, nullptr);
  EXPECT_EQ(devex::initialize_depth(), before + 1);
  plugin.on_plugin_unload();
  EXPECT_EQ(devex::initialize_depth(), before);
}

TEST_F(VclQvPluginBaseTest, GuiColourChangePassesTheTouchModeToTheGrids) {
  vcl_qv::PluginBase plugin(nullptr, u"collisions");
  plugin.on_plugin_load(host_.handle(), true, nullptr);
  // Both values are tried, so a touch mode left from an earlier step cannot pass the check.
  for (const bool touch : {true, false}) {
    SCOPED_TRACE(touch);
    host_.set_touch_mode(touch);
    host_.clear_calls();
    plugin.on_gui_colors_change();
    EXPECT_EQ(QV_standard_grid::touchMode, touch);
    // Once for the grids, once for the (empty) window registry.
    EXPECT_EQ(count_calls(host_, "is_touch_mode"), 2);
  }
  plugin.on_plugin_unload();
}

TEST_F(VclQvPluginBaseTest, MessageBoxesCarryThePluginsName) {
  vcl_qv::PluginBase plugin(nullptr, u"collisions");
  plugin.on_plugin_load(host_.handle(), true, nullptr);
  win::clear_message_boxes();
  // Answers are used in order: IDYES makes the first confirm true and IDNO the second false; the
  // third box only shows information.
  win::script_message_box_answers({IDYES, IDNO});
  EXPECT_TRUE(plugin.confirm_message("text.Question"));
  EXPECT_FALSE(plugin.confirm_message("text.Question"));
  plugin.message_box("common.close", MB_OK | MB_ICONINFORMATION);
  const auto boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, u"Czy na pewno?");
  EXPECT_EQ(boxes[0].caption, u"collisions");
  // Confirmations use a question icon with Yes and No buttons.
  EXPECT_EQ(boxes[0].type, MB_ICONQUESTION | MB_YESNO);
  EXPECT_EQ(boxes[2].text, u"Zamknij okno");
  EXPECT_EQ(boxes[2].type, MB_OK | MB_ICONINFORMATION);
  plugin.on_plugin_unload();
}

TEST_F(VclQvPluginBaseTest, FilesInTheUserFolderComeFirst) {
  // Set before the plug-in is made; the test expects user_folder to follow this variable and so to
  // lie under the test folder.
  setenv("OSTREL_LOCAL_APPDATA", folder_.file("local").c_str(), 1);
  vcl_qv::PluginBase plugin(nullptr, u"collisions");
  // A null name answers an empty path from both lookups.
  EXPECT_EQ(plugin.getDefaultFile(nullptr).str(), u"");
  EXPECT_EQ(plugin.getUserOrDefaultFile(nullptr).str(), u"");
  EXPECT_EQ(plugin.getDefaultFile(u"a.xml").str(), plugin.data_folder() + u"a.xml");
  // With no user file yet, the lookup falls back to the data folder.
  EXPECT_EQ(plugin.getUserOrDefaultFile(u"a.xml").str(), plugin.data_folder() + u"a.xml");
  std::filesystem::create_directories(win::to_utf8(plugin.user_folder()));
  test::write_file(win::to_utf8(plugin.user_folder()) + "a.xml", "<a/>");
  // Once the file exists in the user folder, that copy wins.
  EXPECT_EQ(plugin.getUserOrDefaultFile(u"a.xml").str(), plugin.user_folder() + u"a.xml");
  // Unset so later tests don't look in this folder.
  unsetenv("OSTREL_LOCAL_APPDATA");
}

}  // namespace
