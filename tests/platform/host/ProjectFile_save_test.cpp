// Saving a project archive in place of what the path names: a link is followed to its
// file, the file's permissions are kept, and what is not a regular file is refused.
#include "platform/host/ProjectFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/base/file_names.h"
#include "tests/base/file_size_cap.h"
#include "tests/base/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The two entries every save writes; the collision entry is the one read back by name, and the cap
// test takes its byte counts from the lengths of these texts.
const std::map<std::string, std::string> kProject{{"ostrel/model.json", R"({"objects": [{"id": 5}]})"},
                                                  {"collision/collision.xml", "<Test/>"}};

// The link holds a relative target, projects/site.oqf, so it resolves against the link's folder.
// The test checks four things: the link stays a link with the same target text, the target holds
// the new archive, mode 0640 is kept, and the projects folder ends with one entry.
TEST(ProjectSave, WritesThroughALinkAndKeepsThePermissions) {
  TempDir dir;
  fs::create_directory(dir.file("projects"));
  dir.write("projects/site.oqf", "older bytes");
  // 0640 is unlike the 0644 a new file gets under the common umask 022, so seeing it afterwards
  // shows the save carried the mode over.
  ASSERT_EQ(::chmod(dir.file("projects/site.oqf").c_str(), 0640), 0);
  fs::create_symlink("projects/site.oqf", dir.file("site.oqf"));

  ostrel::write_archive(dir.file("site.oqf"), kProject);
  // Had the save replaced the link itself with a regular file, this check and the next would fail.
  EXPECT_TRUE(fs::is_symlink(dir.file("site.oqf")));
  EXPECT_EQ(fs::read_symlink(dir.file("site.oqf")), fs::path("projects/site.oqf"));
  EXPECT_EQ(ostrel::read_archive(dir.file("projects/site.oqf")).entries.at("collision/collision.xml"), "<Test/>");
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("projects/site.oqf").c_str(), &st), 0);
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
  // file-type bits of st_mode.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  int entries = 0;
  // directory_iterator lists every name but . and .., hidden ones included, so any temporary left
  // beside the target would make the count 2.
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.file("projects"))) ++entries;
  EXPECT_EQ(entries, 1);  // no temporary left
}

// Three cases, each to be refused before any byte is written: a pipe, a folder, and a link whose
// target is a pipe, which shows the target's type is checked, not only the link's.
TEST(ProjectSave, APipeOrAFolderInTheFilesPlaceIsRefusedNotReplaced) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("pipe.oqf").c_str(), 0644), 0);
  fs::create_directory(dir.file("folder.oqf"));
  // The pipe behind the link has no .oqf ending and is reached only through link-to-pipe.oqf; the
  // error must name the link's path yet say "pipe".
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
      // rfind with position 0 can only match at the start, so this checks that the message begins
      // with "PATH: ".
      EXPECT_EQ(std::string(error.what()).rfind(dir.file(c.name) + ": ", 0), 0u) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.why), std::string::npos) << error.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // refused, never opened
    EXPECT_EQ(fs::symlink_status(dir.file(c.name)).type(), type);
  }
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
  // Four names were made here (pipe.oqf, folder.oqf, fifo, link-to-pipe.oqf); anything left by a
  // save would raise the count.
  EXPECT_EQ(entries, 4);
}

TEST(ProjectSave, SavesAndReopensAProjectWhateverTheLengthOfItsName) {
  for (const NameCase& c : names_of_every_length(".oqf")) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The first pass saves where no file exists and the second over the file just made, so both
    // cases run for every name length.
    for (int save = 0; save < 2; ++save) {  // made, then replaced
      try {
        ostrel::write_archive(dir.file(c.file), kProject);
      } catch (const ostrel::ProjectError& error) {
        FAIL() << error.what();
      }
    }
    const ostrel::Project project = ostrel::read_project(dir.file(c.file));
    // read_project keys its streams by UTF-16 names, hence the u"" literal.
    EXPECT_EQ(project.streams.at(u"collision/collision.xml"), "<Test/>");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{c.file});
  }
}

// Each name length starts with a file holding "older bytes", and the save must fail without
// touching it.
TEST(ProjectSave, AFailedWriteKeepsTheOldProjectAndLeavesNoTemporary) {
  for (const NameCase& c : names_of_every_length(".oqf")) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write(c.file, "older bytes");
    try {
      // The disk is full after 100 bytes of the new archive.
      const FileSizeCap full(100);
      ostrel::write_archive(dir.file(c.file), kProject);
      ADD_FAILURE() << "saved";
    } catch (const ostrel::ProjectError& error) {
      // The archive failed as it was written, into a temporary that could be made.
      const std::string what = error.what();
      EXPECT_EQ(what.rfind(dir.file(c.file) + ": ", 0), 0u) << what;
      // Either wording is accepted, as the cap may be met while bytes go out or at a later step
      // that finishes the file.
      EXPECT_TRUE(what.find("cannot be written") != std::string::npos ||
                  what.find("cannot be completed") != std::string::npos)
          << what;
    }
    // The old bytes are intact, so the new archive never went into the target in place.
    EXPECT_EQ(dir.read(c.file), "older bytes");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{c.file});
  }
}

// What the reader would not read back, with the same caps, is not saved: the old file
// stays and no temporary is left.
TEST(ProjectSave, WhatCouldNotBeOpenedAgainIsNotSavedAndTheOldFileStays) {
  using Entries = std::map<std::string, std::string>;
  // model is the byte length of the model text and all adds the collision text; the rows set caps
  // at these values or one byte below.
  const std::uint64_t model = kProject.at("ostrel/model.json").size();
  const std::uint64_t all = model + kProject.at("collision/collision.xml").size();
  // With a two-byte model, only the 7-byte stream "<Test/>" can pass the entry cap of 6 in the
  // third row.
  const Entries small_model{{"ostrel/model.json", "{}"}, {"collision/collision.xml", "<Test/>"}};
  const auto bytes = [](std::uint64_t n) { return std::to_string(n) + " bytes"; };
  struct Row {
    const char* name;
    Entries entries;
    ostrel::ArchiveLimits limits;
    std::string refusal;  // what follows "PATH: not saved: "; empty when saved
  };
  // Only the first row, exactly at both caps, is saved; each other row is one byte over one cap,
  // and its message gives both byte counts.
  const Row rows[] = {
      {"the model at the entry cap, all at the total cap", kProject, {model, all}, ""},
      {"the model one byte over the entry cap", kProject, {model - 1, 1000},
       "the model (ostrel/model.json) is " + bytes(model) + ", more than the " + bytes(model - 1) +
           " an entry may hold"},
      {"a stream one byte over the entry cap", small_model, {6, 1000},
       "the stream collision/collision.xml is 7 bytes, more than the 6 bytes an entry may hold"},
      {"all one byte over the total cap", kProject, {model, all - 1},
       "its entries hold " + bytes(all) + ", more than the " + bytes(all - 1) + " a project may hold"},
  };
  // The entries as the host holds them, written from where they are, are checked alike.
  using Save = std::function<void(const std::string&, const Entries&, const ostrel::ArchiveLimits&)>;
  // The caps must hold the same way, with the same message, whether the entries go in as the map
  // or as an ArchiveViews range built from its iterators.
  const std::pair<const char*, Save> saves[] = {
      {"copied", [](const std::string& path, const Entries& entries,
                    const ostrel::ArchiveLimits& limits) { ostrel::write_archive(path, entries, limits); }},
      {"viewed", [](const std::string& path, const Entries& entries, const ostrel::ArchiveLimits& limits) {
         ostrel::write_archive_views(path, ostrel::ArchiveViews(entries.begin(), entries.end()), limits);
       }}};
  for (const auto& [how, save] : saves) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + ", " + how);
      TempDir dir;
      dir.write("site.oqf", "older bytes");
      try {
        save(dir.file("site.oqf"), row.entries, row.limits);
        // Reaching this line means the save returned, which only the row with an empty refusal
        // expects.
        EXPECT_EQ(row.refusal, "") << "saved";
        // Read back under the same limits, nothing may be left out and the entries must equal what
        // was written.
        const ostrel::Archive archive = ostrel::read_archive(dir.file("site.oqf"), row.limits);
        EXPECT_TRUE(archive.left_out.empty());
        EXPECT_EQ(archive.entries, row.entries);
      } catch (const ostrel::ProjectError& error) {
        // The whole message is compared, so the exact wording and byte counts of each refusal are
        // checked.
        EXPECT_EQ(std::string(error.what()), dir.file("site.oqf") + ": not saved: " + row.refusal);
        EXPECT_EQ(dir.read("site.oqf"), "older bytes");
      }
      // Saved or refused, the folder must hold site.oqf alone.
      EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"site.oqf"});
    }
  }
}

}  // namespace
