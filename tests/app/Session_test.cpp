// Session scripts of the stand-in host, run against the real plug-in library: each
// command's effect on the host and the plug-in, the help, and the message of a step
// that cannot be taken. (Here beside the plug-in's tests, which build the library, and
// not with the host's, whose thread-sanitizer build must stay without it.)
#include "platform/host/Session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/host/Host.h"
#include "platform/host/PluginLibrary.h"
#include "platform/host/Renderer.h"
#include "platform/host/SampleBuilding.h"
#include "tests/app/app_data.h"
#include "tests/framework/test_files.h"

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
      {"no such object", "select 12", "script:1: select: the model has no object 12"},
      {"not an id", "select 1x", "script:1: select: \"1x\" is not an object id"},
      {"a negative id", "select -5", "script:1: select: \"-5\" is not an object id"},
      {"missing file", "screenshot", "script:1: screenshot: needs a file name"},
      {"unwritable picture", "screenshot /nonexistent/folder/view.png", "script:1: screenshot: "},
      {"touch needs on or off", "touch maybe", "script:1: touch: needs on or off"},
      {"message without code", "message", "script:1: message: needs a message code and, optionally, the sender"},
      {"colour not hexadecimal", "gui-color 1 GG", "script:1: gui-color: \"GG\" is not a hexadecimal colour"},
  };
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

TEST(SessionHelp, OneLinePerCommand) {
  const std::string help = ostrel::session_help();
  std::size_t lines = 0;
  for (char c : help) lines += c == '\n' ? 1 : 0;
  EXPECT_EQ(lines, ostrel::session_commands().size());
  for (const ostrel::SessionCommand& command : ostrel::session_commands())
    EXPECT_NE(help.find(std::string("  ") + command.name), std::string::npos) << command.name;
}

}  // namespace
