#include "platform/win/file_move.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/base/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The inode of the entry at path, a link itself and not its file; 0 when there is none.
ino_t entry_inode(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Both ways of moving: the rename that refuses a taken name, and the second link with the
// old name removed that stands in for it where the file system has no such rename.
struct Way {
  const char* name;
  win::MoveResult (*move)(const std::string&, const std::string&);
};
const Way kWays[] = {{"rename", &win::move_file}, {"link", &win::detail::move_file_by_link}};

// Each case moves "from" to "to" in a folder that holds the file "from" ("old bytes")
// unless the case makes something else of it.
TEST(FileMove, RenamesToAFreeNameOnlyAndNeverReplaces) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> make;  // after "from" is written
    win::MoveResult result;
  };
  const Case cases[] = {
      {"a free name", [](const TempDir&) {}, win::MoveResult::Moved},
      {"a name taken by a file", [](const TempDir& d) { d.write("to", "other"); }, win::MoveResult::NameTaken},
      {"a name taken by an empty folder", [](const TempDir& d) { fs::create_directory(d.file("to")); },
       win::MoveResult::NameTaken},
      // A link that names nothing is still something at the name.
      {"a name taken by a dangling link", [](const TempDir& d) { fs::create_symlink("nowhere", d.file("to")); },
       win::MoveResult::NameTaken},
      {"no such file", [](const TempDir& d) { fs::remove(d.file("from")); }, win::MoveResult::Failed},
  };
  for (const Way& way : kWays) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(way.name) + ": " + c.name);
      TempDir dir;
      dir.write("from", "old bytes");
      const ino_t inode = entry_inode(dir.file("from"));
      c.make(dir);
      const ino_t taken = entry_inode(dir.file("to"));
      EXPECT_EQ(way.move(dir.file("from"), dir.file("to")), c.result);
      if (c.result == win::MoveResult::Moved) {
        EXPECT_EQ(entry_inode(dir.file("to")), inode) << "the same file, not a copy";
        EXPECT_EQ(dir.read("to"), "old bytes");
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file("from"))));
      } else {
        EXPECT_EQ(entry_inode(dir.file("to")), taken) << "what is at the name stays";
        if (c.result == win::MoveResult::NameTaken) {
          EXPECT_EQ(entry_inode(dir.file("from")), inode);
          EXPECT_EQ(dir.read("from"), "old bytes");
        }
      }
    }
  }
}

TEST(FileMove, MovesASymbolicLinkItselfAndLeavesItsFile) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    TempDir dir;
    dir.write("data", "the file's bytes");
    fs::create_symlink("data", dir.file("from"));
    const ino_t file = entry_inode(dir.file("data"));
    EXPECT_EQ(way.move(dir.file("from"), dir.file("to")), win::MoveResult::Moved);
    ASSERT_TRUE(fs::is_symlink(dir.file("to")));
    EXPECT_EQ(fs::read_symlink(dir.file("to")), "data");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file("from"))));
    EXPECT_EQ(entry_inode(dir.file("data")), file);
    EXPECT_EQ(dir.read("data"), "the file's bytes");
  }
}

TEST(FileMove, AFolderThatIsNotThereRefusesTheMove) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    TempDir dir;
    dir.write("from", "old bytes");
    EXPECT_EQ(way.move(dir.file("from"), dir.file("missing/to")), win::MoveResult::Failed);
    EXPECT_EQ(dir.read("from"), "old bytes");
  }
}

}  // namespace
