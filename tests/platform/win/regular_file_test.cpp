#include "platform/win/regular_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "tests/base/temp_dir.h"
#include "tests/platform/win/non_regular_files.h"
#include "tests/platform/win/unsized_files.h"

namespace {

namespace fs = std::filesystem;

TEST(RegularFile, WhatIsNoFileIsRefusedAtOnceAndSaidWhatItIs) {
  TempDir dir;
  const std::string path = dir.file("input");
  test::for_each_non_regular_file(path, [&](const test::NonRegularFileCase& row) {
    std::string why;
    EXPECT_EQ(win::open_regular_file(path, O_RDONLY, &why), -1);
    EXPECT_EQ(why, row.why);
    EXPECT_EQ(errno, row.kind == test::NonRegularFile::folder ? EISDIR : EINVAL) << std::strerror(errno);

    why.clear();
    EXPECT_EQ(win::fopen_regular_file(path, &why), nullptr);
    EXPECT_EQ(why, row.why);

    std::string bytes = "kept", read_why;
    EXPECT_FALSE(win::read_regular_file(path, bytes, 1024, &read_why));
    EXPECT_EQ(read_why, row.why);
    EXPECT_EQ(bytes, "kept");

    EXPECT_EQ(win::why_unreadable(path), row.why);
    // Opened for writing as well, as the base library's file layer does.
    EXPECT_EQ(win::open_regular_file(path, O_RDWR | O_CREAT, &why), -1);
    EXPECT_EQ(why, row.why);
  });
}

TEST(RegularFile, SaysWhatKeepsAFileFromBeingRead) {
  TempDir dir;
  dir.write("locked", "x");
  ASSERT_EQ(::chmod(dir.file("locked").c_str(), 0), 0);
  const bool as_administrator = ::geteuid() == 0;  // reads every file whatever its mode
  struct Row {
    const char* name;
    std::string path;
    std::string why;
  };
  const Row rows[] = {
      {"missing", dir.file("missing"), "no such file"},
      {"missing folder", dir.file("missing/file"), "no such file"},
      {"under a file", dir.file("locked/file"), "not a directory"},
      {"locked", dir.file("locked"), as_administrator ? "" : "permission denied"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(win::why_unreadable(row.path), row.why);
  }
}

TEST(RegularFile, ARegularFileOpensBlockingAndIsReadWhole) {
  TempDir dir;
  dir.write("text", "line one\nline two\n");
  fs::create_symlink("text", dir.file("link"));
  for (const char* name : {"text", "link"}) {
    SCOPED_TRACE(name);
    std::string why = "untouched";
    const int fd = win::open_regular_file(dir.file(name), O_RDONLY, &why);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(why, "untouched");
    const int status = ::fcntl(fd, F_GETFL);
    EXPECT_EQ(status & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(fd);

    std::FILE* file = win::fopen_regular_file(dir.file(name));
    ASSERT_NE(file, nullptr);
    char first[5] = {};
    EXPECT_EQ(std::fread(first, 1, 4, file), 4u);
    EXPECT_STREQ(first, "line");
    std::fclose(file);

    std::string bytes;
    ASSERT_TRUE(win::read_regular_file(dir.file(name), bytes, 1024));
    EXPECT_EQ(bytes, "line one\nline two\n");
    EXPECT_EQ(win::why_unreadable(dir.file(name)), "");
  }
  dir.write("empty", "");
  std::string bytes = "old";
  ASSERT_TRUE(win::read_regular_file(dir.file("empty"), bytes, 1024));
  EXPECT_EQ(bytes, "");
}

TEST(RegularFile, AFileOverTheCapIsRefusedOnItsSizeAndOneAtTheCapIsRead) {
  TempDir dir;
  // 1 MiB: a cap that a sparse file passes without real data.
  constexpr std::uint64_t kCap = 1u << 20;
  dir.write("at-cap", "");
  fs::resize_file(dir.file("at-cap"), kCap);
  std::string bytes;
  ASSERT_TRUE(win::read_regular_file(dir.file("at-cap"), bytes, kCap));
  EXPECT_EQ(bytes.size(), kCap);

  dir.write("over", "");
  fs::resize_file(dir.file("over"), kCap + 1);
  std::string why;
  bytes = "kept";
  EXPECT_FALSE(win::read_regular_file(dir.file("over"), bytes, kCap, &why));
  EXPECT_EQ(why, "larger than 1048576 bytes");
  EXPECT_EQ(bytes, "kept");
}

// A file that reports size 0 is read up to the cap and one byte, and refused there: never
// to its end, never by its reported size.
TEST(RegularFile, AFileThatReportsNoSizeIsReadUpToTheCapAndRefusedPastIt) {
  if (!test::has_unsized_files()) GTEST_SKIP() << "no /proc files to read";
  struct Row {
    const char* name;
    const char* path;
    std::uint64_t cap;
    bool read;
  };
  const Row rows[] = {
      {"memory map within the cap", test::kSmallUnsizedFile, std::uint64_t{1} << 20, true},
      {"memory map past a cap of 64 bytes", test::kSmallUnsizedFile, 64, false},
      // 65,536 + 1: the cap falls inside one read of the buffer.
      {"page map past a cap of 65,537 bytes", test::kEndlessUnsizedFile, 65537, false},
      {"page map past a cap of 1 MiB", test::kEndlessUnsizedFile, std::uint64_t{1} << 20, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string bytes = "kept", why;
    errno = 0;
    EXPECT_EQ(win::read_regular_file(row.path, bytes, row.cap, &why), row.read);
    if (row.read) {
      EXPECT_GT(bytes.size(), 4u);
      EXPECT_LE(bytes.size(), row.cap);
      continue;
    }
    EXPECT_EQ(why, "larger than " + std::to_string(row.cap) + " bytes");
    EXPECT_EQ(errno, EFBIG) << std::strerror(errno);
    EXPECT_EQ(bytes, "kept");
  }
}

// The room a capped reader's buffer grows to: doubled while that stays within the most it
// holds, then that most; never less than what it must hold.
TEST(RegularFile, ABufferGrowsByDoublingUpToTheCapAndNoFurther) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();
  struct Row {
    const char* name;
    std::size_t capacity, needed, most;
    std::size_t grown;
  };
  const Row rows[] = {
      {"room enough", 100, 60, 1000, 100},
      {"doubled", 100, 150, 1000, 200},
      {"more than doubled when needed", 100, 300, 1000, 300},
      {"from none", 0, 65536, kMiB, 65536},
      {"doubling reaches the cap", 500, 600, 1000, 1000},
      {"doubling passes the cap", 600, 700, 1000, 1000},
      {"what it needs is the cap", 999, 1000, 1000, 1000},
      // The scene's cap: 128 MiB read and one piece of 64 KiB more take 192 MiB, where
      // the string's own growth took 256 MiB.
      {"scene of 192 MiB", 128 * kMiB, 128 * kMiB + 65536, 192 * kMiB, 192 * kMiB},
      // Doubling would wrap around.
      {"near the largest size", kMost / 2 + 1, kMost / 2 + 2, kMost, kMost},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(win::grown_capacity(row.capacity, row.needed, row.most), row.grown);
  }
}

// A file that yields more than it reported (one of /proc, one that grows while it is
// read) is read in a buffer that grows to the cap at most, whatever it reported; one that
// yields less is read to its end. The file is a regular one here and the reported size is
// handed to the reader in its place.
TEST(RegularFile, AFileThatYieldsMoreThanItReportedGrowsItsBufferNoFurtherThanTheCap) {
  // 800 KiB: a cap that the buffer's own doubling (64 KiB pieces: 512 KiB, then 1 MiB)
  // passed.
  constexpr std::uint64_t kCap = 800 << 10;
  struct Row {
    const char* name;
    std::uint64_t reported;
    std::size_t yields;
    bool read;
  };
  const Row rows[] = {
      {"reports none, yields 3/4 of the cap", 0, 600 << 10, true},
      {"reports none, yields the cap", 0, kCap, true},
      {"reports less than it yields", 700 << 10, 760 << 10, true},
      {"reports more than it yields", kCap, 300 << 10, true},
      {"reports none, yields a byte past the cap", 0, kCap + 1, false},
      {"reports a byte past the cap", kCap + 1, 10, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    std::string content(row.yields, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 26);
    dir.write("file", content);
    const int fd = ::open(dir.file("file").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string bytes = "kept", why;
    errno = 0;
    EXPECT_EQ(win::detail::read_capped(fd, row.reported, bytes, kCap, &why), row.read);
    ::close(fd);
    if (!row.read) {
      EXPECT_EQ(why, "larger than " + std::to_string(kCap) + " bytes");
      EXPECT_EQ(errno, EFBIG) << std::strerror(errno);
      EXPECT_EQ(bytes, "kept");
      continue;
    }
    EXPECT_TRUE(bytes == content) << bytes.size() << " bytes read of " << content.size();
    EXPECT_LE(bytes.capacity(), kCap);
  }
}

TEST(RegularFile, AFileIsCreatedWhereItWasMissing) {
  TempDir dir;
  const int fd = win::open_regular_file(dir.file("new"), O_WRONLY | O_CREAT | O_EXCL, nullptr, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "abc", 3), 3);
  ::close(fd);
  EXPECT_EQ(dir.read("new"), "abc");
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777 & ~0600u, 0u);
}

}  // namespace
