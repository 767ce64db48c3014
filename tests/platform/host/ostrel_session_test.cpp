// A run of ostrel with a plug-in of the test's own: the plug-in is unloaded whatever
// failed, a failed open writes no picture, and a file that could not be opened whole is
// never saved over.
#include "platform/host/ostrel_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host/ProjectFile.h"
#include "platform/host/Session.h"
#include "platform/host/host_functions.h"
#include "tests/failing_allocation.h"
#include "tests/framework/zip_fixture.h"
#include "tests/platform/win/non_regular_files.h"
#include "tests/platform/win/unsized_files.h"

namespace {

bool g_loaded = false;
int g_model_loads = 0;

void WINAPI test_version(const viewer::ApiVersion*, viewer::ApiVersion* version) { *version = {5, 48}; }
void WINAPI test_info(viewer::PluginInfo* info) { info->name = u"test plug-in"; }
void WINAPI test_model_load() { ++g_model_loads; }
void WINAPI test_save() {
  void* host = ostrel::Host::current()->handle();
  begin_write_oqf(host, u"test/stream.xml");
  write_oqf(host, const_cast<char*>("<Saved/>"), 8);
}
void WINAPI test_load(void* host, bool, HWND) {
  g_loaded = true;
  on_model_load(host, test_model_load);
  on_save_oqf(host, test_save);
}
void WINAPI test_unload() { g_loaded = false; }

const ostrel::PluginEntries kPlugin = [] {
  ostrel::PluginEntries entries;
  entries.get_api_verion = test_version;
  entries.get_plugin_info = test_info;
  entries.on_plugin_load = test_load;
  entries.on_plugin_unload = test_unload;
  return entries;
}();

std::string contents(std::FILE* file) {
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class OstrelSession : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("ostrel-session-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    g_model_loads = 0;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string file(const char* name) const { return (folder_ / name).string(); }
  // A scene of one triangle.
  std::string walls() const {
    std::ofstream(file("walls.json")) << R"({"objects": [{"id": 1, "pieces": [
        {"positions": [0, 0, 0, 1, 0, 0, 0, 1, 0], "indices": [0, 1, 2]}]}]})";
    return file("walls.json");
  }

  // Runs the session; out and err receive what it printed.
  int run(const ostrel::Options& options) {
    std::FILE* out_file = std::tmpfile();
    std::FILE* err_file = std::tmpfile();
    ostrel::Host host;
    const int status = ostrel::run_session(options, kPlugin, host, out_file, err_file);
    out = contents(out_file);
    err = contents(err_file);
    std::fclose(out_file);
    std::fclose(err_file);
    EXPECT_FALSE(g_loaded) << "the plug-in was not unloaded";
    return status;
  }

  std::filesystem::path folder_;
  std::string out, err;
};

TEST_F(OstrelSession, AGoodRunSavesThePictureAndTheProject) {
  ostrel::Options options;
  options.scene = walls();
  options.screenshot = file("walls.png");
  options.save_project = file("walls.oqf");
  options.width = 40;
  options.height = 30;
  EXPECT_EQ(run(options), 0) << err;
  EXPECT_EQ(err, "");
  EXPECT_TRUE(std::filesystem::exists(file("walls.png")));
  EXPECT_EQ(ostrel::read_archive(file("walls.oqf")).entries.at("test/stream.xml"), "<Saved/>");
  EXPECT_EQ(g_model_loads, 1);
}

TEST_F(OstrelSession, TheSessionWritesIntoTheOutputFolderThatItMakes) {
  std::ofstream(file("session.txt")) << "screenshot $OUT/view.png\nsave-project $OUT/walls.oqf\necho done in $OUT\n";
  ostrel::Options options;
  options.scene = walls();
  options.session = file("session.txt");
  options.output = file("made/for/the/session");
  options.width = 40;
  options.height = 30;
  EXPECT_EQ(run(options), 0) << err;
  EXPECT_TRUE(std::filesystem::exists(options.output + "/view.png"));
  EXPECT_EQ(ostrel::read_archive(options.output + "/walls.oqf").entries.at("test/stream.xml"), "<Saved/>");
  EXPECT_NE(out.find("done in " + options.output + "\n"), std::string::npos) << out;

  // A folder that cannot be made runs no step.
  std::ofstream(file("a-file")) << "";
  options.output = file("a-file") + "/below";
  EXPECT_EQ(run(options), 1);
  EXPECT_NE(err.find("ostrel: " + options.output + ": the output folder cannot be made"), std::string::npos) << err;
  EXPECT_EQ(out.find("done in"), std::string::npos) << out;
}

TEST_F(OstrelSession, AFailedOpenWritesNoPictureAndTheFileIsNeverSavedOver) {
  const std::string damaged = "{\"objects\": [{\"id\": 1}, ";  // cut off
  std::ofstream(file("damaged.json")) << damaged;
  ostrel::Options options;
  options.scene = file("damaged.json");
  options.screenshot = file("damaged.png");
  options.save_project = file("damaged.json");  // the file that could not be read
  EXPECT_EQ(run(options), 1);
  EXPECT_FALSE(std::filesystem::exists(file("damaged.png")));
  EXPECT_EQ(read_file(file("damaged.json")), damaged);
  EXPECT_NE(err.find("ostrel: " + file("damaged.json") + ": line 1, column 25: not valid JSON"), std::string::npos)
      << err;
  EXPECT_NE(err.find("ostrel: " + file("damaged.png") + ": no picture saved: the model could not be opened"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("ostrel: " + file("damaged.json") + ": not saved: the file could not be opened whole"),
            std::string::npos)
      << err;
  EXPECT_EQ(out.find("written to"), std::string::npos) << out;
  EXPECT_EQ(g_model_loads, 0);
}

TEST_F(OstrelSession, AProjectWithADamagedStreamOpensWithAWarningAndIsNotSavedOver) {
  const std::string path = file("site.oqf");
  test::write_zip(path, {{"ostrel/model.json", R"({"objects": [{"id": 1}]})"},
                         {"other/notes.xml", "<Notes/>", std::nullopt, 0x1u}});
  const std::string before = read_file(path);
  ostrel::Options options;
  options.project = path;
  options.save_project = path;
  EXPECT_EQ(run(options), 1);
  EXPECT_NE(err.find("ostrel: warning: " + path +
                     ": the stream other/notes.xml was left out: its data fails its checksum"),
            std::string::npos)
      << err;
  EXPECT_NE(out.find("project " + path + ": 1 objects"), std::string::npos) << out;
  EXPECT_EQ(g_model_loads, 1);
  EXPECT_EQ(read_file(path), before);

  // Saved under another name, the project keeps what could be read.
  options.save_project = file("site-copy.oqf");
  EXPECT_EQ(run(options), 1);  // the warning again
  EXPECT_EQ(ostrel::read_archive(file("site-copy.oqf")).entries.size(), 2u);  // the model and the plug-in's stream
}

TEST_F(OstrelSession, AFailedSaveIsReportedAndThePlugInIsStillUnloaded) {
  ostrel::Options options;
  options.save_project = file("no/such/folder/site.oqf");
  EXPECT_EQ(run(options), 1);
  EXPECT_NE(err.find("ostrel: " + options.save_project + ": cannot be created"), std::string::npos) << err;
  EXPECT_NE(out.find("on_plugin_unload"), std::string::npos) << out;
}

TEST_F(OstrelSession, APictureOntoAPipeFailsAtOnceWithAMessage) {
  ASSERT_EQ(::mkfifo(file("view.png").c_str(), 0644), 0);
  // A reader holds the pipe open, so that a picture written into it would not block the
  // test: refused, the pipe receives nothing.
  const int reader = ::open(file("view.png").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::ofstream(file("session.txt")) << "screenshot " << file("view.png") << "\necho after the picture\n";
  struct Case {
    const char* name;
    bool session;
  };
  for (const Case c : {Case{"--screenshot", false}, Case{"the session's screenshot", true}}) {
    SCOPED_TRACE(c.name);
    ostrel::Options options;
    options.scene = walls();
    if (c.session)
      options.session = file("session.txt");
    else
      options.screenshot = file("view.png");
    options.width = 40;
    options.height = 30;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run(options), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_NE(err.find(file("view.png") + ": is a pipe (FIFO), not a file"), std::string::npos) << err;
    EXPECT_EQ(out.find("screenshot " + file("view.png")), std::string::npos) << out;
    EXPECT_EQ(out.find("after the picture"), std::string::npos) << out;
  }
  char byte = 0;
  EXPECT_LE(::read(reader, &byte, 1), 0);
  ::close(reader);
}

TEST_F(OstrelSession, WhatIsNoRegularFileIsRefusedAtOnceWhereverItIsGiven) {
  using ostrel::Options;
  // Where the path goes: one file, or a list of them. A project is told by its extension.
  struct Way {
    const char* name;
    const char* file;
    std::string Options::*one;
    std::vector<std::string> Options::*list;
  };
  const Way ways[] = {
      {"--scene", "input.json", &Options::scene, nullptr},
      {"--project", "input.oqf", &Options::project, nullptr},
      {"--add a scene", "input.json", nullptr, &Options::added},
      {"--add a project", "input.oqf", nullptr, &Options::added},
      {"--sibling", "input.dll", nullptr, &Options::siblings},
      {"--session", "input.txt", &Options::session, nullptr},
  };
  const std::string scene = walls();
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    const std::string path = file(way.file);
    test::for_each_non_regular_file(path, [&](const test::NonRegularFileCase& row) {
      Options options;
      // The others are given over an open model.
      if (way.one != &Options::scene && way.one != &Options::project) options.scene = scene;
      if (way.one != nullptr)
        options.*way.one = path;
      else
        options.*way.list = {path};
      EXPECT_EQ(run(options), 1);
      EXPECT_NE(err.find(path), std::string::npos) << err;
      EXPECT_NE(err.find(row.why), std::string::npos) << err;
    });
  }
}

// A script that reports no size is read up to its cap and refused with a message, never
// read to its end (the page map yields some 256 GiB). Where the page map yields less than
// the cap (8 MiB, in a 32-bit process that the kernel runs), it is read whole and refused
// as a script: no file there reports no size and yields past the cap.
TEST_F(OstrelSession, AScriptThatReportsNoSizeIsRefusedAtItsCap) {
  if (!test::has_unsized_files()) GTEST_SKIP() << "no /proc files to read";
  const bool past_the_cap = test::endless_file_yields_more_than(ostrel::kMaxSessionFileSize);
  ostrel::Options options;
  options.scene = walls();
  options.session = test::kEndlessUnsizedFile;
  EXPECT_EQ(run(options), 1);
  EXPECT_NE(err.find(std::string("ostrel: ") + test::kEndlessUnsizedFile), std::string::npos) << err;
  if (!past_the_cap) return;
  EXPECT_NE(err.find(std::string("ostrel: ") + test::kEndlessUnsizedFile +
                     ": the session script cannot be read: larger than 67108864 bytes"),
            std::string::npos)
      << err;
}

// A sibling named without a folder is the file of the current folder, never one the
// loader looks for on its library path: one that is not there is refused at once.
TEST_F(OstrelSession, ASiblingNamedWithoutAFolderIsRefusedWhenNotInTheCurrentFolder) {
  ostrel::Options options;
  options.scene = walls();
  options.siblings = {"ostrel-session-test-no-such-sibling.dll"};
  EXPECT_EQ(run(options), 1);
  EXPECT_NE(err.find("cannot load the plug-in ostrel-session-test-no-such-sibling.dll: no such file in the current "
                     "folder (a name without a folder is looked for nowhere else); give the library's path"),
            std::string::npos)
      << err;
}

// Memory that runs out anywhere in the host's part of a run (the scene read, the
// session's steps, the picture, the project saved) ends the run after the plug-in is
// unloaded, as std::bad_alloc to the caller, which tells it (ostrel prints "ostrel: out
// of memory" and exits with 1): never reported as a failed step that the run goes past.
// The plug-in's calls to the host answer their fallbacks (host_serve_test.cpp) and the
// run goes on.
TEST_F(OstrelSession, MemoryThatRunsOutInTheHostEndsTheRunAfterTheUnload) {
  std::ofstream(file("session.txt")) << "screenshot $OUT/view.png\nsave-project $OUT/walls.oqf\necho done\n";
  ostrel::Options options;
  options.scene = walls();
  options.session = file("session.txt");
  options.output = file("out");
  options.screenshot = file("walls.png");
  options.save_project = file("walls.oqf");
  options.width = 40;
  options.height = 30;
  int ended = 0;
  for (int skipped = 0;; ++skipped) {
    SCOPED_TRACE(skipped);
    std::FILE* out_file = std::tmpfile();
    std::FILE* err_file = std::tmpfile();
    bool failed = false, ran_out = false;
    int status = -1;
    {
      ostrel::Host host;
      test::FailingAllocation failing(1, skipped);
      try {
        status = ostrel::run_session(options, kPlugin, host, out_file, err_file);
      } catch (const std::bad_alloc&) {
        ran_out = true;
      }
      failed = failing.failed();
    }
    err = contents(err_file);
    out = contents(out_file);
    std::fclose(out_file);
    std::fclose(err_file);
    EXPECT_FALSE(g_loaded) << "the plug-in was not unloaded";
    EXPECT_EQ(err.find("bad_alloc"), std::string::npos) << err;
    if (ran_out) {
      ++ended;
    } else {
      EXPECT_EQ(status, 0) << err;
      EXPECT_NE(out.find("done"), std::string::npos) << out;
    }
    if (!failed) break;
  }
  EXPECT_GT(ended, 0);
}

}  // namespace
