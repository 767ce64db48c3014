/*
 * Tests cpp::PluginBase: where it puts its data, user and common folders, what it answers before
 * the host loads it, and when group ids and texts become available. The folders come from the
 * module's file path and from the environment variables OSTREL_LOCAL_APPDATA and
 * OSTREL_COMMON_APPDATA. SetUp sets those variables before each test.
 */
#include "framework/PluginBase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/host/Host.h"
#include "platform/win/module.h"
#include "platform/win/utf.h"

namespace {

std::string utf8(const std::u16string& text) { return win::to_utf8(text); }

// anchor lies in the test executable, so its address lets module_of find the executable's own
// module.
void anchor() {}

class PluginBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The third argument 1 overwrites any value already set, so the expected paths hold whatever
    // the environment had before.
    setenv("OSTREL_LOCAL_APPDATA", "/tmp/local-appdata", 1);
    setenv("OSTREL_COMMON_APPDATA", "/tmp/common-appdata", 1);
  }
};

TEST_F(PluginBaseTest, FoldersComeFromTheModulePath) {
  // The test executable is the module here: its folder holds the data folder.
  cpp::PluginBase base(win::module_of(reinterpret_cast<const void*>(&anchor)), u"tester");
  const std::string executable = utf8(win::module_file_name(nullptr));
  // The executable's folder, up to the last slash and without it.
  const std::string folder = executable.substr(0, executable.rfind('/'));
  EXPECT_EQ(utf8(base.data_folder()), folder + "/PluginBase_test_data/");
  // The folder names come from the module's file name, PluginBase_test, not from the name "tester"
  // given to the constructor.
  EXPECT_EQ(utf8(base.user_folder()), "/tmp/local-appdata/Ostrel/plugins/PluginBase_test/");
  EXPECT_EQ(utf8(base.common_folder()), "/tmp/common-appdata/Ostrel/plugins/PluginBase_test/");
  // A null file name gives the data folder itself.
  EXPECT_EQ(base.get_file(nullptr), base.data_folder());
  EXPECT_EQ(base.get_file(u"icon32.png"), base.data_folder() + u"icon32.png");
  EXPECT_EQ(base.get_user_data_file(u"a.xml"), base.user_folder() + u"a.xml");
}

TEST_F(PluginBaseTest, DefaultsBeforeAndAfterLoad) {
  ostrel::Host host;
  // No module and no on_plugin_load yet: host() is null and the callbacks answer their defaults.
  cpp::PluginBase base(nullptr, u"tester");
  EXPECT_EQ(base.get_api_version_major(), 5);
  EXPECT_EQ(base.get_api_version_minor(), 49);
  EXPECT_EQ(base.host(), nullptr);
  EXPECT_EQ(base.on_drag_enter("x", 1, 2), 0);
  EXPECT_FALSE(base.on_model_load_v2(true));

  viewer::PluginInfo info{};
  base.get_plugin_info(&info);
  EXPECT_EQ(std::u16string(info.name), u"tester");
  EXPECT_EQ(info.description, nullptr);
  EXPECT_EQ(std::u16string(info.data_folder), base.data_folder());
}

TEST_F(PluginBaseTest, GroupIdsAreZeroUntilTheFirstModelLoad) {
  ostrel::Host host;
  cpp::PluginBase base(nullptr, u"tester");
  // Loading the plug-in alone leaves both ids at 0; they are filled only by on_model_load.
  base.on_plugin_load(host.handle(), true, nullptr);
  EXPECT_EQ(base.all_objects_id(), 0u);
  EXPECT_EQ(base.selected_id(), 0u);
  base.on_model_load();
  EXPECT_EQ(base.all_objects_id(), ostrel::Host::kAllObjectsId);
  EXPECT_EQ(base.selected_id(), ostrel::Host::kSelectedId);
}

TEST_F(PluginBaseTest, TextsOfNullKeysAreEmpty) {
  ostrel::Host host;
  cpp::PluginBase base(nullptr, u"tester");
  base.on_plugin_load(host.handle(), true, nullptr);
  // A null key gives an empty string rather than a null pointer, which would make building the
  // std::u16string undefined.
  EXPECT_EQ(std::u16string(base.get_text(nullptr)), u"");
  EXPECT_EQ(std::u16string(base.get_text_global(nullptr)), u"");
  // The stand-in host answers an unknown key with the key itself.
  EXPECT_EQ(std::u16string(base.get_text("text.Unknown")), u"text.Unknown");
}

}  // namespace
