/*
 * Tests the Settings object, which stores the plug-in's options in an XML file under the local
 * application data folder. The fixture points that folder, through an environment variable, at a
 * temporary folder, so every test starts with no settings file. The tests check the default values
 * and the file that a fresh load writes. They check that values survive a save and a reload, and
 * that a character reference written into the file reads back as the text it replaced. They also
 * check the two reset helpers and that the window geometry is replaced as a whole.
 */
#include "app/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/win/utf.h"
#include "tests/framework/test_files.h"

namespace {

using test::TempFolder;

// Points the user's local application data into a fresh folder for each test.
class SettingsTest : public ::testing::Test {
 protected:
  // Overwrite flag 1 replaces any value the real environment holds; gtest builds a new fixture,
  // and so a new TempFolder, for every test, and the "local" subfolder does not exist until
  // Settings creates it.
  void SetUp() override { setenv("OSTREL_LOCAL_APPDATA", folder_.file("local").c_str(), 1); }
  // Removed so that nothing run after the fixture reads a path inside a folder that no longer
  // exists.
  void TearDown() override { unsetenv("OSTREL_LOCAL_APPDATA"); }

  // Settings adds two folder levels below the local data folder; this is the full path the tests
  // expect the file at.
  std::string settings_file() const { return folder_.file("local") + "/Tarnvell/Collisions/settings.xml"; }

  TempFolder folder_;
};

TEST_F(SettingsTest, TheFileLivesInTwoFoldersOfTheLocalApplicationData) {
  // defaultFileName is a UTF-16 string; it is converted to UTF-8 so it can be compared with the
  // narrow path built by settings_file.
  EXPECT_EQ(win::to_utf8(Settings::defaultFileName().view()), settings_file());
}

TEST_F(SettingsTest, WithoutAFileEveryPropertyHasItsDefault) {
  // No file exists yet, so every property below must keep its built-in default.
  auto settings = make_config<Settings>(Settings::defaultFileName());
  EXPECT_FALSE(settings->autoSelectSelectors);
  EXPECT_FALSE(settings->autoSelectResults);
  EXPECT_EQ(settings->viewType, ViewType::Collisions);
  EXPECT_EQ(settings->zoomType, ZoomType::Objects);
  EXPECT_FALSE(settings->filterCaseSensitive);
  EXPECT_FALSE(settings->filterWholeWords);
  EXPECT_TRUE(settings->filterHighlightResults);
  EXPECT_FALSE(settings->showOnlyActiveCollisions);
  EXPECT_TRUE(settings->showCollisions);
  EXPECT_TRUE(settings->showCollidingObjects);
  EXPECT_FALSE(settings->showNonCollidingObjects);
  EXPECT_TRUE(settings->transparentizeCollidingObjects);
  EXPECT_TRUE(settings->transparentizeNonCollidingObjects);
  EXPECT_TRUE(settings->colorCollisions);
  EXPECT_TRUE(settings->colorCollidingObjects);
  EXPECT_TRUE(settings->colorNonCollidingObjects);
  // The colours are unsigned; the cast lets each default be written as a signed 32-bit number.
  EXPECT_EQ(static_cast<std::int32_t>(settings->collisionsColor), -47536);
  EXPECT_EQ(static_cast<std::int32_t>(settings->mainCollidingObjectColor), -30841);
  EXPECT_EQ(static_cast<std::int32_t>(settings->restCollidingObjectsColor), -19276);
  EXPECT_EQ(static_cast<std::int32_t>(settings->allNonCollidingObjectsColor), -1);
  EXPECT_TRUE(settings->colorDialogCustomColors.empty());
  // No window has stored a geometry yet, so the collection starts empty.
  EXPECT_EQ(settings->windowsGeometry().item_count(), 0);
}

TEST_F(SettingsTest, AFreshAccountGetsTheFolderAndTheFileWithAllProperties) {
  // Proves the load below creates the folders themselves, not just a file in a folder that already
  // existed.
  ASSERT_FALSE(std::filesystem::exists(folder_.file("local")));
  // reset destroys the object at once, and the file is written when it is destroyed; the checks
  // after this depend on that order.
  make_config<Settings>(Settings::defaultFileName()).reset();
  ASSERT_TRUE(std::filesystem::is_regular_file(settings_file()));
  const std::string text = test::read_file(settings_file());
  // Every property with a value; the settings format writes nothing for the empty
  // collection and the empty list (windowsGeometry, colorDialogCustomColors).
  for (const char* name :
       {"autoSelectSelectors", "autoSelectResults", "viewType", "zoomType", "filterCaseSensitive",
        "filterWholeWords", "filterHighlightResults", "showOnlyActiveCollisions", "showCollisions",
        "showCollidingObjects", "showNonCollidingObjects", "transparentizeCollidingObjects",
        "transparentizeNonCollidingObjects", "colorCollisions", "colorCollidingObjects", "colorNonCollidingObjects",
        "collisionsColor", "mainCollidingObjectColor", "restCollidingObjectsColor", "allNonCollidingObjectsColor"}) {
    SCOPED_TRACE(name);
    // Each property is written as an element with a Name="..." attribute, so the test looks for
    // that attribute text; SCOPED_TRACE names the property that is missing.
    EXPECT_NE(text.find(std::string("Name=\"") + name + "\""), std::string::npos);
  }
}

TEST_F(SettingsTest, ValuesComeBackAfterARestart) {
  {
    auto settings = make_config<Settings>(Settings::defaultFileName());
    settings->viewType = ViewType::Objects;
    settings->zoomType = ZoomType::None;
    settings->autoSelectResults = true;
    settings->filterHighlightResults = false;
    // The high bit is set, so a save or load that kept the value as a signed number, or in fewer
    // than 32 bits, would not return the same value.
    settings->collisionsColor = 0x80102030u;
    settings->allNonCollidingObjectsColor = 0;  // no colour at all
    settings->setColorDialogCustomColors({u"ColorA=FFFFFF", u"ColorB=123456"});
    // Add returns a new entry inside the settings' own collection, so the fields set here are
    // saved with the settings.
    QV_window_config* dialog = settings->windowsGeometry().Add();
    dialog->Id = "TformMain";
    dialog->Left = -20;
    dialog->Width = 800;
    dialog->Data = "grid=1";
  }
  // Leaving the block above destroyed the object and saved the file; reading it here sees what was
  // written.
  const std::string text = test::read_file(settings_file());
  // Enumerations are stored by name.
  EXPECT_NE(text.find(">Objects<"), std::string::npos);
  EXPECT_NE(text.find(">None<"), std::string::npos);

  // A second object built from the same file stands in for a restart of the plug-in.
  auto settings = make_config<Settings>(Settings::defaultFileName());
  EXPECT_EQ(settings->viewType, ViewType::Objects);
  EXPECT_EQ(settings->zoomType, ZoomType::None);
  EXPECT_TRUE(settings->autoSelectResults);
  EXPECT_FALSE(settings->filterHighlightResults);
  EXPECT_EQ(settings->collisionsColor, 0x80102030u);
  EXPECT_EQ(settings->allNonCollidingObjectsColor, 0u);
  EXPECT_EQ(settings->colorDialogCustomColors, (std::vector<UnicodeString>{u"ColorA=FFFFFF", u"ColorB=123456"}));
  ASSERT_EQ(settings->windowsGeometry().item_count(), 1);
  const QV_window_config* dialog = settings->windowsGeometry().find_item("TformMain");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Left, -20);
  EXPECT_EQ(dialog->Width, 800);
  // Top was never set, so it must come back as kNotSet rather than as zero or some other number.
  EXPECT_EQ(dialog->Top, QV_window_config::kNotSet);
  EXPECT_EQ(dialog->Data, "grid=1");
}

// A character reference reads its number by the low 32 bits, in the 32-bit build as in the
// 64-bit one: a custom colour and the place of a window whose name holds one read alike.
TEST_F(SettingsTest, CharacterReferencesPastAnIntReadAlikeInBothBuilds) {
  {
    auto settings = make_config<Settings>(Settings::defaultFileName());
    settings->setColorDialogCustomColors({u"ColorA=ABC"});
    QV_window_config* window = settings->windowsGeometry().Add();
    window->Id = "formMain";
    window->Width = 800;
  }
  std::string text = test::read_file(settings_file());
  // Each pair swaps one letter for a character reference; the checks below require each reference
  // to read back as the letter it replaced, both in a custom colour and in a window Id.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"ColorA=ABC", "ColorA=&#4294967361;BC"},
                                 {"formMain", "form&#4294967373;ain"}}) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    // Only the first occurrence is replaced, and each text must be present or the ASSERT above
    // stops the test.
    text.replace(at, from.size(), to);
  }
  // The edited text is written back before the second load, so that load parses the references.
  test::write_file(settings_file(), text);

  auto settings = make_config<Settings>(Settings::defaultFileName());
  // Read means the file was parsed, not discarded in favour of defaults; the value checks after it
  // would otherwise pass only by chance.
  EXPECT_EQ(settings->get_load_result(), QV_config::LoadResult::Read);
  EXPECT_EQ(settings->colorDialogCustomColors, std::vector<UnicodeString>{u"ColorA=ABC"});
  const QV_window_config* window = settings->windowsGeometry().find_item("formMain");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Width, 800);
}

TEST_F(SettingsTest, DefaultViewOptionsKeepTheListView) {
  auto settings = make_config<Settings>(UnicodeString());
  settings->viewType = ViewType::Objects;
  settings->zoomType = ZoomType::Collisions;
  settings->showNonCollidingObjects = true;
  settings->colorCollisions = false;
  settings->mainCollidingObjectColor = 1;
  settings->filterWholeWords = true;
  settings->autoSelectSelectors = true;
  settings->colorDialogCustomColors = {u"ColorA=000000"};
  // Resets the view options: the zoom, the show and colour switches, the colours and the custom
  // colours of the colour dialog.
  settings->setDefaultViewOptions();
  EXPECT_EQ(settings->zoomType, ZoomType::Objects);
  EXPECT_FALSE(settings->showNonCollidingObjects);
  EXPECT_TRUE(settings->colorCollisions);
  EXPECT_EQ(settings->mainCollidingObjectColor, Settings::kMainCollidingObjectColor);
  EXPECT_TRUE(settings->colorDialogCustomColors.empty());
  // Not touched: the list view and the filter and auto-select options.
  EXPECT_EQ(settings->viewType, ViewType::Objects);
  EXPECT_TRUE(settings->filterWholeWords);
  EXPECT_TRUE(settings->autoSelectSelectors);

  settings->showOnlyActiveCollisions = true;
  // The list reset is separate: it puts showOnlyActiveCollisions and viewType back, and these are
  // the fields the view reset left alone.
  settings->setDefaultListOptions();
  EXPECT_FALSE(settings->showOnlyActiveCollisions);
  EXPECT_EQ(settings->viewType, ViewType::Collisions);
}

TEST_F(SettingsTest, WindowGeometryIsAssignedAsAWhole) {
  auto settings = make_config<Settings>(UnicodeString());
  settings->windowsGeometry().Add()->Id = "old";
  QV_windows_config geometry;
  geometry.Add()->Id = "a";
  geometry.Add()->Id = "b";
  // Assigns the whole collection: the entry "old" added before is gone and only the two new
  // entries remain.
  settings->setWindowsGeometry(geometry);
  ASSERT_EQ(settings->windowsGeometry().item_count(), 2);
  EXPECT_EQ(settings->windowsGeometry().find_item("old"), nullptr);
  EXPECT_NE(settings->windowsGeometry().find_item("b"), nullptr);
}

}  // namespace
