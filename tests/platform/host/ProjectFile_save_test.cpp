// Saving a project archive in place of what the path names: a link is followed to its
// file, the file's permissions are kept, and what is not a regular file is refused.
#include "platform/host/ProjectFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "tests/base/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::string> kProject{{"ostrel/model.json", R"({"objects": [{"id": 5}]})"},
                                                  {"collision/collision.xml", "<Test/>"}};

TEST(ProjectSave, WritesThroughALinkAndKeepsThePermissions) {
  TempDir dir;
  fs::create_directory(dir.file("projects"));
  dir.write("projects/site.oqf", "older bytes");
  ASSERT_EQ(::chmod(dir.file("projects/site.oqf").c_str(), 0640), 0);
  fs::create_symlink("projects/site.oqf", dir.file("site.oqf"));

  ostrel::write_archive(dir.file("site.oqf"), kProject);
  EXPECT_TRUE(fs::is_symlink(dir.file("site.oqf")));
  EXPECT_EQ(fs::read_symlink(dir.file("site.oqf")), fs::path("projects/site.oqf"));
  EXPECT_EQ(ostrel::read_archive(dir.file("projects/site.oqf")).entries.at("collision/collision.xml"), "<Test/>");
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("projects/site.oqf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.file("projects"))) ++entries;
  EXPECT_EQ(entries, 1);  // no temporary left
}

TEST(ProjectSave, APipeOrAFolderInTheFilesPlaceIsRefusedNotReplaced) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("pipe.oqf").c_str(), 0644), 0);
  fs::create_directory(dir.file("folder.oqf"));
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
  fs::create_symlink("fifo", dir.file("link-to-pipe.oqf"));
  struct Case {
    const char* name;
    const char* why;
  };
  for (const Case& c : {Case{"pipe.oqf", "pipe"}, Case{"folder.oqf", "folder"}, Case{"link-to-pipe.oqf", "pipe"}}) {
    SCOPED_TRACE(c.name);
    const fs::file_type type = fs::symlink_status(dir.file(c.name)).type();
    const auto start = std::chrono::steady_clock::now();
    try {
      ostrel::write_archive(dir.file(c.name), kProject);
      ADD_FAILURE() << "saved";
    } catch (const ostrel::ProjectError& error) {
      EXPECT_EQ(std::string(error.what()).rfind(dir.file(c.name) + ": ", 0), 0u) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.why), std::string::npos) << error.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // refused, never opened
    EXPECT_EQ(fs::symlink_status(dir.file(c.name)).type(), type);
  }
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 4);
}

}  // namespace
