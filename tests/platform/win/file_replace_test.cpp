/*
 * Checks that a file's contents are replaced whole, through replace_file or through a
 * FileReplacement object. A FileReplacement is made for a path, then checked with ok(), then
 * written by write() or by opening temporary() by path, and finally committed. The temporary sits
 * in the target's folder, and commit puts it in the target's place. The tests check that links are
 * followed to their file and that the file's permissions are kept. They check that folders, pipes,
 * sockets and link loops are refused quickly with a telling reason. They also check that a failed,
 * refused or uncommitted replacement leaves the target and no temporary behind.
 */
#include "platform/win/file_replace.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/base/file_names.h"
#include "tests/base/file_size_cap.h"
#include "tests/base/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Gives the mode bits of what the path resolves to, following links, masked to permission, setuid,
// setgid and sticky bits. A failed stat is recorded as a test failure and returns 0, since st
// starts zeroed.
mode_t permissions(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(FileReplace, WritesThroughSymbolicLinksToTheirFile) {
  struct Case {
    const char* name;
    // Makes the link "link" in the folder, to the file "data/file.txt" (made or not).
    std::function<void(const TempDir&)> make;
    bool file_there_before;
  };
  // Each case ends with "link" resolving to data/file.txt. The new contents must land there while
  // the link itself stays a link with the same text.
  const Case cases[] = {
      {"relative link", [](const TempDir& d) { fs::create_symlink("data/file.txt", d.file("link")); }, true},
      {"absolute link", [](const TempDir& d) { fs::create_symlink(d.file("data/file.txt"), d.file("link")); }, true},
      {"link to a link",
       [](const TempDir& d) {
         // Relative to "data", so "middle" resolves to data/file.txt, and "link" reaches it
         // through two links.
         fs::create_symlink("file.txt", d.file("data/middle"));
         fs::create_symlink("data/middle", d.file("link"));
       },
       true},
      // A link to a file not made yet makes that file, as opening the link would.
      {"dangling link", [](const TempDir& d) { fs::create_symlink("data/file.txt", d.file("link")); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directory(dir.file("data"));
    if (c.file_there_before) dir.write("data/file.txt", "old");
    c.make(dir);
    // Kept to prove the link's own text is not rewritten by the replacement.
    const std::string link_before = fs::read_symlink(dir.file("link")).string();

    std::string why;
    ASSERT_TRUE(win::replace_file(dir.file("link"), "new", &why)) << why;
    EXPECT_TRUE(fs::is_symlink(dir.file("link")));
    EXPECT_EQ(fs::read_symlink(dir.file("link")).string(), link_before);
    EXPECT_EQ(dir.read("data/file.txt"), "new");
    EXPECT_EQ(dir.read("link"), "new");
    // Only these two names: no temporary is left, and "link" was not turned into a regular file.
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"data", "link"}));
  }
}

TEST(FileReplace, KeepsThePermissionsOfTheReplacedFile) {
  TempDir dir;
  // The same folder is reused, each round starting again from "old". The new file must carry each
  // mode exactly, not a default one.
  for (const mode_t mode : {0640, 0600, 0604, 0755}) {
    SCOPED_TRACE(mode);
    dir.write("file", "old");
    ASSERT_EQ(::chmod(dir.file("file").c_str(), mode), 0);
    ASSERT_TRUE(win::replace_file(dir.file("file"), "new"));
    EXPECT_EQ(permissions(dir.file("file")), mode);
    EXPECT_EQ(dir.read("file"), "new");
  }
  // Through a link, the permissions are the linked file's.
  ASSERT_EQ(::chmod(dir.file("file").c_str(), 0640), 0);
  // The link points at "file", so its mode, set to 0640 just above, is what must survive.
  fs::create_symlink("file", dir.file("link"));
  ASSERT_TRUE(win::replace_file(dir.file("link"), "newer"));
  EXPECT_EQ(permissions(dir.file("file")), 0640u);
  // A file made new gets the permissions asked for, less the umask.
  const mode_t mask = ::umask(022);
  // With umask 022 the group and other write bits are cleared: 0660 & ~022 = 0640.
  ASSERT_TRUE(win::replace_file(dir.file("made"), "x", nullptr, 0660));
  ::umask(mask);
  EXPECT_EQ(permissions(dir.file("made")), 0640u);
}

TEST(FileReplace, RefusesWhatIsNotARegularFile) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> make;  // makes "target" (or a link named so)
    const char* why;
  };
  // The field why is a word that the refusal's reason must contain.
  const Case cases[] = {
      {"folder", [](const TempDir& d) { fs::create_directories(d.file("target/inside")); }, "folder"},
      {"empty folder", [](const TempDir& d) { fs::create_directory(d.file("target")); }, "folder"},
      // Never opened: a pipe with no reader would block an open for writing.
      {"pipe", [](const TempDir& d) { ASSERT_EQ(::mkfifo(d.file("target").c_str(), 0644), 0); }, "pipe"},
      {"link to a pipe",
       [](const TempDir& d) {
         ASSERT_EQ(::mkfifo(d.file("fifo").c_str(), 0644), 0);
         fs::create_symlink("fifo", d.file("target"));
       },
       "pipe"},
      {"link to a folder",
       [](const TempDir& d) {
         fs::create_directory(d.file("folder"));
         fs::create_symlink("folder", d.file("target"));
       },
       "folder"},
      {"socket",
       [](const TempDir& d) {
         // Binding a Unix socket to the path makes a socket entry there, and closing the
         // descriptor leaves that entry behind.
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         ASSERT_GE(s, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const std::string path = d.file("target");
         // Keeps room for the terminating zero, which the zeroed address already supplies after
         // the copy.
         ASSERT_LT(path.size(), sizeof address.sun_path);
         std::copy(path.begin(), path.end(), address.sun_path);
         ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(s);
       },
       "socket"},
      {"links in a loop",
       [](const TempDir& d) {
         // Each link names the other, so resolving "target" never ends, and the reason must say
         // "loop".
         fs::create_symlink("other", d.file("target"));
         fs::create_symlink("target", d.file("other"));
       },
       "loop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir);
    const std::vector<std::string> before = names_in(dir.path());
    // symlink_status looks at the entry itself, so a link must still be a link afterwards.
    const fs::file_type type = fs::symlink_status(dir.file("target")).type();

    const auto start = std::chrono::steady_clock::now();
    std::string why;
    EXPECT_FALSE(win::replace_file(dir.file("target"), "new", &why));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // refused, not blocked
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    EXPECT_EQ(fs::symlink_status(dir.file("target")).type(), type);
    // No name is added or removed, so a refused replacement leaves no temporary.
    EXPECT_EQ(names_in(dir.path()), before);
  }
}

TEST(FileReplace, ALibraryWritesTheTemporaryByItsPath) {
  TempDir dir;
  dir.write("book", "old");
  ASSERT_EQ(::chmod(dir.file("book").c_str(), 0640), 0);
  fs::create_symlink("book", dir.file("link"));
  {
    // Made for the link, so final_target must be the linked file.
    win::FileReplacement replacement(dir.file("link"));
    ASSERT_TRUE(replacement.ok()) << replacement.error();
    EXPECT_EQ(replacement.final_target(), dir.file("book"));
    // The temporary is put in the folder of the name it will replace.
    EXPECT_EQ(fs::path(replacement.temporary()).parent_path(), fs::path(dir.path()));
    // Opened anew and truncated, as a library that takes a path does.
    std::FILE* file = std::fopen(replacement.temporary().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("by path", file);
    std::fclose(file);
    ASSERT_TRUE(replacement.commit()) << replacement.error();
  }
  EXPECT_EQ(dir.read("book"), "by path");
  // The mode stays 0640 although fopen truncated and rewrote the temporary by path.
  EXPECT_EQ(permissions(dir.file("book")), 0640u);
  EXPECT_TRUE(fs::is_symlink(dir.file("link")));
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"book", "link"}));
}

TEST(FileReplace, AnUncommittedOrLateRefusedReplacementLeavesTheTarget) {
  TempDir dir;
  dir.write("file", "old");
  {
    win::FileReplacement replacement(dir.file("file"));
    // write alone leaves the target as it is, and leaving the scope without commit must remove the
    // temporary.
    ASSERT_TRUE(replacement.write("never committed"));
  }
  EXPECT_EQ(dir.read("file"), "old");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"file"});

  // A folder that takes the file's place while the new contents are written is not
  // renamed over either.
  win::FileReplacement replacement(dir.file("late"));
  ASSERT_TRUE(replacement.write("new"));
  fs::create_directories(dir.file("late/inside"));
  // The folder made after write holds the name now, so commit must refuse rather than rename over
  // it.
  EXPECT_FALSE(replacement.commit());
  EXPECT_NE(replacement.error().find("folder"), std::string::npos) << replacement.error();
  EXPECT_TRUE(fs::is_directory(dir.file("late/inside")));
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"file", "late"}));
}

TEST(FileReplace, ReplacesAFileWhateverTheLengthOfItsName) {
  for (const NameCase& c : names_of_every_length()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The folder itself takes the name.
    dir.write(c.file, "made directly");
    ASSERT_EQ(dir.read(c.file), "made directly");
    // Removed so that the first replace_file has to create the file.
    fs::remove(dir.file(c.file));

    std::string why;
    ASSERT_TRUE(win::replace_file(dir.file(c.file), "first", &why)) << why;
    EXPECT_EQ(dir.read(c.file), "first");
    // Set so that the second replacement must carry 0640 over.
    ASSERT_EQ(::chmod(dir.file(c.file).c_str(), 0640), 0);
    ASSERT_TRUE(win::replace_file(dir.file(c.file), "second", &why)) << why;
    EXPECT_EQ(dir.read(c.file), "second");
    EXPECT_EQ(permissions(dir.file(c.file)), 0640u);

    // A library that writes the temporary by its path.
    {
      win::FileReplacement replacement(dir.file(c.file));
      ASSERT_TRUE(replacement.ok()) << replacement.error();
      EXPECT_EQ(fs::path(replacement.temporary()).parent_path(), fs::path(dir.path()));
      // The temporary's name stays within 24 characters however long the target's name is.
      EXPECT_LE(fs::path(replacement.temporary()).filename().string().size(), 24u);
      std::FILE* file = std::fopen(replacement.temporary().c_str(), "wb");
      ASSERT_NE(file, nullptr);
      std::fputs("by path", file);
      std::fclose(file);
      ASSERT_TRUE(replacement.commit()) << replacement.error();
    }
    EXPECT_EQ(dir.read(c.file), "by path");
    EXPECT_EQ(permissions(dir.file(c.file)), 0640u);
    // Only the target is left, so no temporary survives a commit.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{c.file});
  }
}

TEST(FileReplace, AFailedWriteKeepsTheFileAndLeavesNoTemporaryWhateverTheLengthOfItsName) {
  for (const NameCase& c : names_of_every_length()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write(c.file, "old");
    std::string why;
    {
      // The disk is full after 4 bytes of the new contents.
      const FileSizeCap full(4);
      // The write stops part way, so replace_file returns false and the reason must say "cannot be
      // written".
      EXPECT_FALSE(win::replace_file(dir.file(c.file), "new contents", &why));
    }
    EXPECT_NE(why.find("cannot be written"), std::string::npos) << why;
    EXPECT_EQ(dir.read(c.file), "old");
    // The old contents and a lone name: the partial temporary was removed.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{c.file});

    // Refused late: a folder took the file's place while the new contents were written.
    fs::remove(dir.file(c.file));
    win::FileReplacement replacement(dir.file(c.file));
    ASSERT_TRUE(replacement.write("new")) << replacement.error();
    // A folder takes the name between write and commit.
    fs::create_directory(dir.file(c.file));
    EXPECT_FALSE(replacement.commit());
    EXPECT_TRUE(fs::is_directory(dir.file(c.file)));
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{c.file});
  }
}

TEST(FileReplace, PassesOverTemporaryNamesThatLeftOverFilesHold) {
  TempDir dir;
  std::string first;
  {
    win::FileReplacement replacement(dir.file("file"));
    ASSERT_TRUE(replacement.ok()) << replacement.error();
    // Taken from a replacement that is never committed, to learn this process's name pattern and
    // counter.
    first = fs::path(replacement.temporary()).filename().string();
  }
  // ".~PID-N.tmp": the names the next replacements of this process would take, held by
  // the left-overs of a killed process that had the same id.
  const std::size_t dash = first.rfind('-');
  ASSERT_NE(dash, std::string::npos) << first;
  // For example, if first were ".~7-3.tmp", next is 4, so ".~7-4.tmp" through ".~7-8.tmp" are
  // written below.
  const unsigned next = static_cast<unsigned>(std::stoul(first.substr(dash + 1))) + 1;
  std::vector<std::string> expected{"file"};
  for (unsigned n = next; n < next + 5; ++n) {
    const std::string left_over = first.substr(0, dash + 1) + std::to_string(n) + ".tmp";
    dir.write(left_over, "left over");
    expected.push_back(left_over);
  }
  // Sorted, since names_in's result is compared against it as a whole.
  std::sort(expected.begin(), expected.end());

  std::string why;
  // All five names the counter would give next are taken, so replace_file must pass over them to a
  // free one.
  ASSERT_TRUE(win::replace_file(dir.file("file"), "new", &why)) << why;
  EXPECT_EQ(dir.read("file"), "new");
  EXPECT_EQ(names_in(dir.path()), expected);
  // The left-overs are neither overwritten nor removed.
  for (const std::string& name : expected) {
    if (name == "file") continue;
    EXPECT_EQ(dir.read(name), "left over") << name;
  }
}

}  // namespace
