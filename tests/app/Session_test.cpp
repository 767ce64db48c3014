// Session scripts of the stand-in host, run against the real plug-in library: each
// command's effect on the host and the plug-in, the help, and the message of a step
// that cannot be taken. (Here beside the plug-in's tests, which build the library, and
// not with the host's, whose thread-sanitizer build must stay without it.)
#include "platform/host/Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/Host.h"
#include "platform/host/PluginLibrary.h"
#include "platform/host/Renderer.h"
#include "platform/host/SampleBuilding.h"
#include "platform/vcl/Classes.h"
#include "platform/win/utf.h"
#include "selection/collision_config.h"
#include "tests/app/app_data.h"
#include "tests/app/sibling_library.h"
#include "tests/framework/test_files.h"
#include "tests/platform/xls/xlsx_probe.h"

namespace {

namespace fs = std::filesystem;

class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = std::make_unique<ostrel::PluginLibrary>(COLLISIONS_PLUGIN);
    library_->on_plugin_load(host_.handle(), true, nullptr);
    host_.load_model(sample_.model);
    ASSERT_TRUE(host_.report_model_load(false));
  }
  void TearDown() override {
    library_->on_plugin_unload();
    library_.reset();
    if (out_ != nullptr) std::fclose(out_);
  }

  // Runs the script; answers what the steps printed.
  std::string run(const std::string& script) {
    if (out_ != nullptr) std::fclose(out_);
    out_ = std::tmpfile();
    ostrel::SessionContext context{host_, *library_, 200, 150, out_};
    error_.clear();
    try {
      ostrel::run_session_text(script, "script", context);
    } catch (const ostrel::SessionError& error) {
      error_ = error.what();
    }
    std::fflush(out_);
    std::rewind(out_);
    std::string printed;
    for (int c; (c = std::fgetc(out_)) != EOF;) printed += static_cast<char>(c);
    return printed;
  }

  test::AppData appData_;
  test::TempFolder folder_;
  ostrel::SampleBuilding sample_ = ostrel::sample_building();
  ostrel::Host host_;
  std::unique_ptr<ostrel::PluginLibrary> library_;
  std::FILE* out_ = nullptr;
  std::string error_;
};

TEST_F(Session, StepsReachTheHostAndThePlugin) {
  const ostrel::ModelObject& wall = sample_.model.objects[3];
  const std::string picture = folder_.file("view.png");
  host_.clear_calls();
  const std::string printed = run(
      "# the user opens the plug-in\n"
      "buttons\n"
      "\n"
      "click Collisions\n"
      "select " + std::to_string(wall.id) + "\n"
      "message 0 quillon.dll\n"
      "theme 2\n"
      "gui-color 1 00FF8000\n"
      "touch on\n"
      "draw\n"
      "screenshot " + picture + "\n"
      "wait-solids\n"
      "log clicked\n"
      "echo done\n");
  EXPECT_TRUE(error_.empty()) << error_;
  const std::string data = std::string(COLLISIONS_BINARY_DIR) + "/collisions_data/";
  EXPECT_EQ(printed,
            "button 1 \"Collisions\" images " + data + "icon32.png, " + data + "icon16.png\n"
            "clicked Collisions\n"
            "selected 1 objects\n"
            "message 0 from quillon.dll: answered, answer code 0\n"
            "theme 2\n"
            "interface colour 1: 00FF8000\n"
            "touch mode on\n"
            "draw pass: reported, 0 triangles drawn\n"
            "screenshot " + picture + " (200x150)\n"
            "solids: 0 made\n"
            "call clicked_button\n"
            "done\n");
  EXPECT_EQ(host_.selection(), std::vector<viewer::ObjectId>{wall.id});
  EXPECT_EQ(host_.gui_theme(), 2);
  EXPECT_EQ(host_.gui_color(1), 0x00FF8000u);
  EXPECT_TRUE(host_.touch_mode());
  EXPECT_EQ(host_.details_of("clicked_button").size(), 1u);
  // The plug-in was told of the colours each time: it asks for the touch mode.
  EXPECT_GE(host_.details_of("is_touch_mode").size(), 3u);
  EXPECT_TRUE(fs::is_regular_file(picture));
}

TEST_F(Session, ClearingTheModelAndSavingTheProject) {
  const std::string project = folder_.file("saved.oqf");
  const std::string printed = run("save-project " + project + "\nclear-model\n");
  EXPECT_TRUE(error_.empty()) << error_;
  EXPECT_EQ(printed, "project save: reported, 1 streams, written to " + project +
                         "\nmodel clear: reported\n");
  EXPECT_TRUE(fs::is_regular_file(project));
  EXPECT_TRUE(host_.objects().empty());
}

TEST_F(Session, AStepThatCannotBeTakenNamesItsLine) {
  struct Row {
    const char* name;
    std::string script;
    std::string error;
  };
  const Row rows[] = {
      {"unknown command", "echo one\njump\n", "script:2: unknown command \"jump\""},
      {"no such button", "click Nothing", "script:1: click: no ribbon button is captioned \"Nothing\""},
      {"a button without an action", "click Inert",
       "script:1: click: the ribbon button \"Inert\" does nothing when clicked"},
      {"no such object", "select 12", "script:1: select: the model has no object 12"},
      {"not an id", "select 1x", "script:1: select: \"1x\" is not an object id"},
      {"a negative id", "select -5", "script:1: select: \"-5\" is not an object id"},
      {"missing file", "screenshot", "script:1: screenshot: needs a file name"},
      {"unwritable picture", "screenshot /nonexistent/folder/view.png", "script:1: screenshot: "},
      {"touch needs on or off", "touch maybe", "script:1: touch: needs on or off"},
      {"message without code", "message", "script:1: message: needs a message code and, optionally, the sender"},
      {"colour not hexadecimal", "gui-color 1 GG", "script:1: gui-color: \"GG\" is not a hexadecimal colour"},
      // Window steps see only what the user sees: the main window opens on its results.
      {"no such window", "press formNothing OK", "script:1: press: no window \"formNothing\" is open"},
      {"a radio button of a hidden page", "click Collisions\npress formMain Rules",
       "script:2: press: the window shows nothing named \"Rules\""},
      {"a disabled button", "click Collisions\npress formMain \"Calculate selected\"",
       "script:2: press: \"Calculate selected\" is disabled"},
      {"no such edit", "click Collisions\ntype formMain Colour 5",
       "script:2: type: the window shows no control named or labelled \"Colour\""},
      {"type without text", "click Collisions\ntype formMain", "script:2: type: needs a window, a control and the text"},
      {"a grid of a hidden page", "click Collisions\nedit-cell formMain GridObjectSelector 0 Type Entity",
       "script:2: edit-cell: the window shows no grid named \"GridObjectSelector\""},
      {"no such column", "click Collisions\nedit-cell formMain GridResults 0 Colour red",
       "script:2: edit-cell: the grid shows no column \"Colour\""},
      {"no such row", "click Collisions\npress formMain \"First group\"\npress formMain Rules\n"
                      "edit-cell formMain GridObjectSelector 7 Type Entity",
       "script:4: edit-cell: the grid has no row 7"},
      {"not in the list", "click Collisions\npress formMain \"First group\"\npress formMain Rules\n"
                          "edit-cell formMain GridObjectSelector 0 Type Colour",
       "script:4: edit-cell: the list offers no \"Colour\""},
      {"a cell without an editor", "click Collisions\npress formMain \"First group\"\npress formMain Rules\n"
                                   "edit-cell formMain GridObjectSelector 0 Active x",
       "script:4: edit-cell: the cell at row 0, column \"Active\" opens no editor"},
      {"wait without a time", "wait soon", "script:1: wait: needs a time in milliseconds, at most 600000"},
      // A menu item is picked from its open menu, as the menu shows it: the grid menu
      // hides its export entry while no save dialog is set.
      {"a hidden menu item", "click Collisions\npress formMain Results\npress formResults \"Export to a file\"",
       "script:3: press: \"Export to a file\" is hidden"},
      // Before a calculation the export button, which opens the export menu, is disabled.
      {"a menu item of a disabled button",
       "click Collisions\npress formMain Results\npress formResults \"Export to Quillon\"",
       "script:3: press: \"Export to Quillon\" is in the menu of \"Export\", which is disabled"},
      // A button named by the page it lies on: only the active page's.
      {"a group's button on a page not shown", "click Collisions\npress formMain \"First group\"\n"
                                               "press formMain \"Second group/Load\"",
       "script:3: press: \"Second group\" is not shown"},
      {"nothing of the text on the page", "click Collisions\npress formMain \"First group\"\n"
                                          "press formMain \"First group/Calculate\"",
       "script:3: press: \"First group\" shows nothing named \"Calculate\""},
  };
  host_.button(host_.add_button(nullptr))->text = u"Inert";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    run(row.script);
    EXPECT_EQ(error_.rfind(row.error, 0), 0u) << error_;
  }
  // The steps before the failing one were taken.
  EXPECT_EQ(run("echo one\njump\necho two\n"), "one\n");
  try {
    ostrel::SessionContext context{host_, *library_, 200, 150, out_};
    ostrel::run_session_file(folder_.file("missing.txt"), context);
    FAIL() << "a missing script must fail";
  } catch (const ostrel::SessionError& error) {
    EXPECT_NE(std::string(error.what()).find("missing.txt: the session script cannot be read"), std::string::npos);
  }
}

TEST_F(Session, ADialogBlockThatCannotBeTakenNamesItsLine) {
  struct Row {
    const char* name;
    std::string script;
    std::string error;
  };
  const std::string load = "press formMain \"Load from the library\"\n";
  const Row rows[] = {
      {"an end without a block", "echo one\nend\n", "script:2: end: no dialog block is open"},
      {"a block in a block", "dialog\nrows formLibrary\ndialog\n",
       "script:3: dialog: blocks do not nest, and the block of line 1 has no end before this line"},
      {"a block without an end", "echo one\ndialog\nrows formLibrary\n\n", "script:2: dialog: the block has no end"},
      {"a host step in a block", "dialog\nclick Collisions\nend\n",
       "script:2: click: a dialog block takes window steps only"},
      {"an unknown step in a block", "dialog\njump\nend\n", "script:2: unknown command \"jump\""},
      {"words after dialog", "dialog formLibrary\nend\n", "script:1: dialog: takes nothing after it"},
      {"a block that no dialog took", "click Collisions\n\ndialog\nrows formLibrary\nend\npress formMain Results\n",
       "script:3: dialog: no dialog opened for the steps kept here"},
      {"a kept step that fails", "click Collisions\ndialog\nrows formLibrary\npress formLibrary Nothing\n"
                                 "rows formLibrary\nend\n" + load + "echo after\n",
       "script:4: press: the window shows nothing named \"Nothing\""},
      {"a step after the dialog closed", "click Collisions\ndialog\npress formLibrary Cancel\nrows formLibrary\nend\n" + load,
       "script:4: rows: no window \"formLibrary\" is open"},
      {"a step on the window behind the dialog", "click Collisions\ndialog\nanswer yes\npress formMain Reset\nend\n" + load,
       "script:4: press: the window \"formMain\" is behind the dialog \"formLibrary\": the steps of a dialog block "
       "reach the dialog and the windows that it opens only"},
      {"an answer that no message box took", "click Collisions\ndialog\nanswer yes\nanswer no\nend\n" + load,
       "script:3: answer: no message box took the answer before the block's steps were done; it goes with the block"},
      {"a file dialog's step that none took", "click Collisions\ndialog\nrows formLibrary\nchoose-file /x.xml\nend\n" + load,
       "script:4: choose-file: no file dialog took it before the block's steps were done; it goes with the block"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    run(row.script);
    EXPECT_EQ(error_, row.error);
  }
  // The steps before the failing one were taken, the dialog closed, and no step after it.
  const std::string printed = run(rows[7].script);
  EXPECT_EQ(printed.find("rows formLibrary\n\tBuilt-in\t\n"), printed.rfind("rows formLibrary\n"));
  EXPECT_NE(printed.find("\n" + load), std::string::npos);
  EXPECT_EQ(printed.find("after"), std::string::npos);
  // Kept steps that no dialog took reach no later dialog: it closes with Cancel.
  run(rows[6].script);
  EXPECT_EQ(run(load), load);
  EXPECT_TRUE(error_.empty()) << error_;
}

// The printed rows of a library with their dates as "(date)": the dates are the files' times.
std::string withoutDates(const std::string& printed) {
  static const std::regex date("\t\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\n");
  return std::regex_replace(printed, date, "\t(date)\n");
}

// What a dialog block does stays in the dialog: a step on the main window behind it fails
// (Reset, answered in the block, would have reset the test behind the dialog), and an
// answer that the block gave and nothing took goes with it rather than answering Reset's
// question later.
TEST_F(Session, ADialogBlockReachesNothingBehindTheDialogAndKeepsNothingAfterIt) {
  const std::string load = "press formMain \"Load from the library\"\n";
  const std::string rules = "press formMain \"First group\"\npress formMain Rules\n";
  // The first group's rules as listed: the one typed, then the row that adds one.
  const std::string listed = "rows formMain\n\tEntity\tis\tIFCPIPESEGMENT\t\n\t+ Add\t\t\t\n";
  std::string printed = run("click Collisions\n" + rules +
                            "edit-cell formMain GridObjectSelector 0 Type Entity\n"
                            "edit-cell formMain GridObjectSelector 0 Value IFCPIPESEGMENT\n"
                            "rows formMain\n");
  ASSERT_NE(printed.find(listed), std::string::npos) << error_ << "\n" << printed;

  run("dialog\nanswer yes\npress formMain Reset\nend\n" + load);
  EXPECT_EQ(error_.rfind("script:3: press: the window \"formMain\" is behind the dialog \"formLibrary\"", 0), 0u)
      << error_;
  run("dialog\nanswer yes\npress formLibrary Cancel\nend\n" + load);
  EXPECT_EQ(error_.rfind("script:2: answer: no message box took the answer", 0), 0u) << error_;
  // Reset asks; with no answer given the question is answered Cancel, and the test stays.
  printed = run("press formMain Reset\n" + rules + "rows formMain\n");
  EXPECT_TRUE(error_.empty()) << error_;
  EXPECT_NE(printed.find(listed), std::string::npos) << printed;
}

// A list that shows nothing reads as its grid draws it: "No data" once across its width.
TEST_F(Session, RowsPrintTheMessageOfAnEmptyListOnce) {
  const std::string printed = run("click Collisions\n"
                                  "dialog\n"
                                  "type formLibrary Filter nothing-of-the-kind\n"
                                  "rows formLibrary\n"
                                  "end\n"
                                  "press formMain \"Load from the library\"\n");
  ASSERT_TRUE(error_.empty()) << error_;
  EXPECT_NE(printed.find("rows formLibrary\nNo data\npress formMain"), std::string::npos) << printed;
}

// A group's Load and Save, named by the group's page: the first group's selector saved to
// the selectors' library through its dialog, and loaded from it in the second group. The
// tests' library is not touched.
TEST_F(Session, AGroupsSelectorIsSavedToTheSelectorsLibraryAndLoadedInTheOtherGroup) {
  const fs::path selectors = appData_.userLibrary("SelectorLibrary");
  const fs::path tests = appData_.userLibrary("CollisionLibrary");
  std::string printed = run(
      "click Collisions\n"
      "press formMain \"First group\"\n"
      "press formMain Rules\n"
      "edit-cell formMain GridObjectSelector 0 Type Entity\n"
      "edit-cell formMain GridObjectSelector 0 Value IFCPIPESEGMENT\n"
      "dialog\n"
      "type formLibrary \"Save as\" Pipes\n"
      "press formLibrary Insert\n"
      "end\n"
      "press formMain \"First group/Save\"\n"
      "press formMain \"Second group\"\n"
      "press formMain Rules\n"
      "rows formMain\n"
      "dialog\n"
      "rows formLibrary\n"
      "select-row formLibrary 5\n"
      "press formLibrary OK\n"
      "end\n"
      "press formMain \"Second group/Load\"\n"
      "rows formMain\n");
  ASSERT_TRUE(error_.empty()) << error_ << "\n" << printed;
  printed = withoutDates(printed);
  // The second group: no rule before, the first group's after.
  const std::string before = "rows formMain\n\t+ Add\t\t\t\n";
  const std::string after = "rows formMain\n\tEntity\tis\tIFCPIPESEGMENT\t\n\t+ Add\t\t\t\n";
  EXPECT_NE(printed.find(before + "dialog: 3 steps kept"), std::string::npos) << printed;
  EXPECT_NE(printed.find("\tMy items\t\n\tPipes\t(date)\nselect-row formLibrary 5\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("press formMain \"Second group/Load\"\n" + after), std::string::npos) << printed;
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(selectors)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].extension(), ".selector");
  EXPECT_TRUE(!fs::exists(tests) || fs::is_empty(tests));
}

// The library dialog through the steps kept for it: its rows listed, an item loaded, the
// test saved as a new item and that item deleted, each dialog opened from the main window.
TEST_F(Session, StepsKeptForTheLibraryDialogListLoadSaveAndDeleteItems) {
  const fs::path user = appData_.userLibrary("CollisionLibrary");
  const std::string load = "press formMain \"Load from the library\"\n";
  const std::string save = "press formMain \"Save to the library\"\n";
  const std::string listed =
      "rows formLibrary\n"
      "\tBuilt-in\t\n"
      "\tBuilding services against each other\t(date)\n"
      "\tBuilding services against structure\t(date)\n"
      "\tMy items\t\n";
  std::string printed = run(
      "click Collisions\n"
      "dialog\n"
      "rows formLibrary\n"
      "press formLibrary Cancel\n"
      "end\n" + load +
      "dialog\n"
      "select-row formLibrary 2\n"
      "press formLibrary OK\n"
      "end\n" + load +
      "press formMain \"First group\"\n"
      "press formMain Rules\n"
      "rows formMain\n"
      // The save dialog offers the test's name, now the loaded item's.
      "dialog\n"
      "rows formLibrary\n"
      "press formLibrary Insert\n"
      "end\n" + save);
  ASSERT_TRUE(error_.empty()) << error_ << "\n" << printed;
  printed = withoutDates(printed);
  const std::size_t rules = printed.find("rows formMain\n");
  ASSERT_NE(rules, std::string::npos) << printed;
  EXPECT_EQ(printed.substr(0, rules),
            "clicked Collisions\n"
            "dialog: 2 steps kept for the next dialog\n"
            "dialog formLibrary opened\n" + listed +
            "press formLibrary Cancel\n" + load +
            "dialog: 2 steps kept for the next dialog\n"
            "dialog formLibrary opened\n"
            "select-row formLibrary 2\n"
            "press formLibrary OK\n" + load +
            "press formMain \"First group\"\n"
            "press formMain Rules\n");
  // The loaded test's first group: its rules, then the row that adds one.
  EXPECT_EQ(printed.find("rows formMain\n\tEntity\tmatches\tIFCPIPE*\t\nOR\tEntity\tmatches\tIFCDUCT*\t\n"), rules);
  EXPECT_NE(printed.find("dialog formLibrary opened\nrows formLibrary\n\tMy items\t\npress formLibrary Insert\n" + save),
            std::string::npos)
      << printed;
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(user)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  collision::Config saved;
  ASSERT_TRUE(saved.loadFromFile(UnicodeString(win::from_utf8(files[0].string()))));
  EXPECT_EQ(win::to_utf8(saved.name.str()), "Building services against structure");

  // The new item is listed under the user's items; deleting it asks, and the answer given
  // in the block takes the box.
  printed = run("dialog\n"
                "rows formLibrary\n"
                "select-row formLibrary 4\n"
                "answer yes\n"
                "press formLibrary Delete\n"
                "rows formLibrary\n"
                "end\n" + load);
  ASSERT_TRUE(error_.empty()) << error_ << "\n" << printed;
  printed = withoutDates(printed);
  EXPECT_EQ(printed, "dialog: 5 steps kept for the next dialog\n"
                     "dialog formLibrary opened\n" + listed +
                     "\tBuilding services against structure\t(date)\n"
                     "select-row formLibrary 4\n"
                     "answer yes\n"
                     "press formLibrary Delete\n" + listed + load);
  EXPECT_TRUE(fs::is_empty(user));
}

// A pipe whose name runs to 40,000 characters: the calculation's results are listed and
// painted (the name's row stops growing at the grid's cap; before, the row grew taller
// than any picture and painting it crashed the host).
class LongNameSession : public Session {
 protected:
  void SetUp() override {
    for (ostrel::ModelObject& object : sample_.model.objects)
      if (object.entity == "IFCPIPESEGMENT") {
        object.name = std::u16string(40000, u'N');
        pipe_ = object.id;
        break;
      }
    Session::SetUp();
    host_.set_loaded_path(u"long-names.json");  // as a scene file opened gives it
  }
  viewer::ObjectId pipe_ = 0;
};

TEST_F(LongNameSession, TheResultsOfAnObjectWithAFortyThousandCharacterNameAreShown) {
  ASSERT_NE(pipe_, 0u);
  const std::string picture = folder_.file("results.png");
  run("click Collisions\n"
      "press formMain \"First group\"\n"
      "press formMain Rules\n"
      "edit-cell formMain GridObjectSelector 0 Type Entity\n"
      "edit-cell formMain GridObjectSelector 0 Value IFCPIPESEGMENT\n"
      "type formMain Tolerance 5\n"
      "press formMain Results\n"
      "press formMain Calculate\n"
      "wait-solids\n"
      "press formResults \"By object\"\n"
      "save-window formMain " + picture + "\n"
      "press formResults \"By collision\"\n"
      "select-row formResults 1\n"
      "close formMain\n");
  EXPECT_TRUE(error_.empty()) << error_;
  EXPECT_TRUE(fs::is_regular_file(picture));
  // The pipe was found colliding, so a row with its name was listed and painted.
  const std::string id = std::to_string(pipe_);
  bool found = false;
  for (const std::string& detail : host_.details_of("create_intersection_solid"))
    found = found || detail.rfind(id + " ", 0) == 0 || detail.find(" " + id + " ") != std::string::npos;
  EXPECT_TRUE(found);
}

// The README's main command: the sample building's whole session, from the ribbon
// button to the saved project, with the siblings loaded, its files written into a
// folder of the test.
class SampleSession : public ::testing::Test {
 protected:
  using Pair = std::pair<viewer::ObjectId, viewer::ObjectId>;

  void SetUp() override {
    host_.load_sibling(COLLISIONS_SIBLINGS_DIR "/quillon.dll");
    host_.load_sibling(COLLISIONS_SIBLINGS_DIR "/vitrail.dll");
    quillon_ = std::make_unique<test::SiblingLibrary>(COLLISIONS_SIBLINGS_DIR "/quillon.dll");
    vitrail_ = std::make_unique<test::SiblingLibrary>(COLLISIONS_SIBLINGS_DIR "/vitrail.dll");
    quillon_->clear();
    vitrail_->clear();
    library_ = std::make_unique<ostrel::PluginLibrary>(COLLISIONS_PLUGIN);
    library_->on_plugin_load(host_.handle(), true, nullptr);
    host_.load_scene(COLLISIONS_SOURCE_DIR "/samples/sample-office.json");
    ASSERT_TRUE(host_.report_model_load(false));
  }
  void TearDown() override {
    if (library_ != nullptr) library_->on_plugin_unload();
    library_.reset();
    quillon_.reset();
    vitrail_.reset();
  }

  static Pair ordered(viewer::ObjectId a, viewer::ObjectId b) { return a < b ? Pair{a, b} : Pair{b, a}; }
  viewer::ObjectId byGuid(const std::string& guid) const {
    for (const ostrel::ModelObject& object : host_.objects())
      if (win::to_utf8(object.guid) == guid) return object.id;
    return 0;
  }
  const ostrel::ModelObject& object(viewer::ObjectId id) const { return *host_.find(id); }
  // The plug-in's test as the project's stream holds it.
  static void readTest(const ostrel::Host& host, collision::Config& test) {
    const auto stream = host.streams().find(u"collision/collision.xml");
    ASSERT_NE(stream, host.streams().end());
    TMemoryStream bytes;
    bytes.WriteBuffer(stream->second.data(), static_cast<int>(stream->second.size()));
    bytes.SetPosition(0);
    test.loadFromStream(&bytes);
  }

  test::AppData appData_;
  test::TempFolder folder_;
  ostrel::Host host_;
  std::unique_ptr<test::SiblingLibrary> quillon_, vitrail_;
  std::unique_ptr<ostrel::PluginLibrary> library_;
};

TEST_F(SampleSession, FindsListsReportsExportsAndSavesTheBuildingsCollisions) {
  std::FILE* out = std::tmpfile();
  ostrel::SessionContext context{host_, *library_, 400, 300, out};
  context.output = folder_.path().string();
  std::string error;
  try {
    ostrel::run_session_file(COLLISIONS_SOURCE_DIR "/samples/session-office.txt", context);
  } catch (const ostrel::SessionError& failed) {
    error = failed.what();
  }
  std::rewind(out);
  std::string printed;
  for (int c; (c = std::fgetc(out)) != EOF;) printed += static_cast<char>(c);
  std::fclose(out);
  ASSERT_EQ(error, "") << printed;

  // The groups hold every deliberate collision of the building: the pipes through the
  // walls, the beams through the ducts, the terminals in the cabinets and the doubled
  // column. All of them are found, and nothing else.
  const ostrel::SampleBuilding sample = ostrel::sample_building();
  ASSERT_EQ(host_.objects().size(), sample.model.objects.size());
  std::set<Pair> expected;
  for (const auto& [a, b] : sample.collisions) expected.insert(ordered(a, b));
  ASSERT_EQ(expected.size(), 13u);

  // The report opens as a workbook: a header, then a row per collision with both
  // objects, the volume and area, the object links and a picture.
  const std::string report = folder_.file("collisions-report.xlsx");
  const xlsx_probe::Workbook book(report);
  EXPECT_EQ(book.sheet_names(), std::vector<std::string>{"Collisions"});
  std::map<std::string, std::string> column;  // header caption -> column letter
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const xlsx_probe::Cell header = book.cell(std::string(1, letter) + "1");
    if (header.exists) column[header.value] = std::string(1, letter);
  }
  for (const char* caption : {"Entity A", "Name A", "GUID A", "Entity B", "Name B", "GUID B", "Volume [cm³]",
                              "Area [cm²]", "Picture"})
    ASSERT_EQ(column.count(caption), 1u) << caption;
  std::set<Pair> reported;
  const std::vector<xlsx_probe::Image> images = book.images();
  const int pictureColumn = column["Picture"][0] - 'A';
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::string row = std::to_string(i + 2);
    SCOPED_TRACE("row " + row);
    const auto cell = [&](const char* caption) { return book.cell(column[caption] + row).value; };
    const viewer::ObjectId first = byGuid(cell("GUID A")), second = byGuid(cell("GUID B"));
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    reported.insert(ordered(first, second));
    EXPECT_EQ(cell("Entity A"), object(first).entity);
    EXPECT_EQ(cell("Name B"), win::to_utf8(object(second).name));
    EXPECT_EQ(book.hyperlink(column["GUID A"] + row), "ostrel://sample-office.ifc?" + cell("GUID A"));
    EXPECT_EQ(book.hyperlink(column["GUID B"] + row), "ostrel://sample-office.ifc?" + cell("GUID B"));
    // Above the minimum volume of the session, 10 cm³.
    EXPECT_GT(std::stod(cell("Volume [cm³]")), 10.0);
    EXPECT_GT(std::stod(cell("Area [cm²]")), 0.0);
    const int pictures = static_cast<int>(std::count_if(images.begin(), images.end(), [&](const xlsx_probe::Image& image) {
      return image.row == static_cast<int>(i + 1) && image.col == pictureColumn && image.png.compare(1, 3, "PNG") == 0;
    }));
    EXPECT_EQ(pictures, 1);
  }
  EXPECT_FALSE(book.cell("A" + std::to_string(expected.size() + 2)).exists);
  EXPECT_EQ(images.size(), expected.size());
  EXPECT_EQ(reported, expected);
  // Written, and named instead of being opened in a viewer.
  EXPECT_NE(printed.find("the plug-in opens " + report + " in its default program (not started in a session)"),
            std::string::npos);

  // Quillon: the clearing message, a topic with its two objects per collision, the
  // refresh; Vitrail: the clearing message and a view per collision.
  std::set<Pair> topics;
  const std::vector<test::SiblingMessage> toQuillon = quillon_->received();
  ASSERT_EQ(toQuillon.size(), 2 + 2 * expected.size());
  EXPECT_EQ(toQuillon.front().code, 0);
  EXPECT_EQ(toQuillon.back().code, 3);
  for (std::size_t i = 1; i + 1 < toQuillon.size(); i += 2) {
    EXPECT_EQ(toQuillon[i].code, 1);
    ASSERT_EQ(toQuillon[i + 1].code, 2);
    ASSERT_EQ(toQuillon[i + 1].objects.size(), 2u);
    topics.insert(ordered(toQuillon[i + 1].objects[0], toQuillon[i + 1].objects[1]));
  }
  EXPECT_EQ(topics, expected);
  const std::vector<test::SiblingMessage> toVitrail = vitrail_->received();
  ASSERT_EQ(toVitrail.size(), 1 + expected.size());
  EXPECT_EQ(toVitrail.front().code, 0);
  for (std::size_t i = 1; i < toVitrail.size(); ++i) {
    EXPECT_EQ(toVitrail[i].code, 1);
    EXPECT_EQ(toVitrail[i].texts[1], u"Collision " + win::from_utf8(std::to_string(i)));
  }

  // The pictures of the windows and the view.
  for (const char* picture : {"main-first-group.png", "main-second-group.png", "results-by-object.png",
                              "results-by-collision.png", "view-all-collisions.png", "view-collision.png"})
    EXPECT_TRUE(fs::is_regular_file(folder_.file(picture))) << picture;

  // The project holds the test as the user built it, and the plug-in reads it back whole.
  collision::Config saved;
  readTest(host_, saved);
  EXPECT_DOUBLE_EQ(saved.Epsilon, 0.005);
  EXPECT_DOUBLE_EQ(saved.MinVolume, 10e-6);
  EXPECT_EQ(saved.FirstGroup.Mode, predicate::Mode::Custom);
  EXPECT_EQ(saved.FirstGroup.Include.count(), 4u);
  EXPECT_EQ(saved.SecondGroup.Mode, predicate::Mode::List);
  EXPECT_EQ(saved.SecondGroup.List.ids.size(), 27u);
  library_->on_plugin_unload();
  library_.reset();
  ostrel::Host reopened;
  ostrel::PluginLibrary plugin(COLLISIONS_PLUGIN);
  plugin.on_plugin_load(reopened.handle(), true, nullptr);
  EXPECT_TRUE(reopened.load_project(folder_.file("sample-office.oqf")).empty());
  ASSERT_TRUE(reopened.report_model_load(false));
  EXPECT_EQ(reopened.objects().size(), host_.objects().size());
  ASSERT_TRUE(reopened.save_project(folder_.file("again.oqf")));
  collision::Config again;
  readTest(reopened, again);
  EXPECT_TRUE(again.guid == saved.guid);
  EXPECT_EQ(again.Epsilon, saved.Epsilon);
  EXPECT_EQ(again.MinVolume, saved.MinVolume);
  EXPECT_EQ(again.FirstGroup.Include.count(), saved.FirstGroup.Include.count());
  EXPECT_EQ(again.SecondGroup.Mode, saved.SecondGroup.Mode);
  EXPECT_EQ(again.SecondGroup.List.ids, saved.SecondGroup.List.ids);
  plugin.on_plugin_unload();
}

TEST(SessionHelp, OneLinePerCommand) {
  const std::string help = ostrel::session_help();
  std::size_t lines = 0;
  for (char c : help) lines += c == '\n' ? 1 : 0;
  EXPECT_EQ(lines, ostrel::session_commands().size());
  for (const ostrel::SessionCommand& command : ostrel::session_commands())
    EXPECT_NE(help.find(std::string("  ") + command.name), std::string::npos) << command.name;
}

}  // namespace
