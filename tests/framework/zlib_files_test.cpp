/*
 * Tests the whole-file zlib helpers zip, unzip and unzip_into_from against zlib itself. Each test
 * works in a TempFolder: it writes a source with test::write_file, runs a helper and reads the
 * result back with test::read_file. The cases check four things. A file packs into one zlib stream
 * that uncompress reads. Damaged or foreign input answers Z_DATA_ERROR. File problems answer -1
 * and leave no target for a missing or non-regular source. zlib's own error codes pass through
 * unchanged. Input comes from sample, so every run sees the same bytes.
 */
#include "framework/zlib_files.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>

#include "base/qvfl.h"
#include "tests/framework/test_files.h"
#include "tests/platform/win/non_regular_files.h"

namespace {

using test::TempFolder;

// Reproducible test bytes from a linear congruential generator seeded with 7. When the top four
// bits of the state are below 4 (4 of 16 values, about a quarter), the byte comes from bits 20 to
// 27 and may be anything. Otherwise it is one of the eight letters 'a' to 'h'. The data therefore
// compresses well but still keeps some hard bytes.
std::string sample(std::size_t size) {
  std::string bytes;
  unsigned state = 7;
  while (bytes.size() < size) {
    state = state * 1103515245u + 12345u;
    bytes += (state >> 28) < 4 ? static_cast<char>(state >> 20) : 'a' + static_cast<char>((state >> 24) % 8);
  }
  return bytes;
}

TEST(zlib_files, RoundTripsWholeFilesAsOneZlibStream) {
  TempFolder folder;
  // The sizes cover empty input, one byte, exactly 16 KiB and an odd size over 100 KB.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{0x4000}, std::size_t{100001}}) {
    SCOPED_TRACE(size);
    const std::string bytes = sample(size);
    test::write_file(folder.file("in"), bytes);
    ASSERT_EQ(zip(folder.wfile("in").c_str(), folder.wfile("packed").c_str(), 6), 0);
    // The packed file is a zlib stream that zlib itself reads back.
    const std::string packed = test::read_file(folder.file("packed"));
    // One spare byte means output longer than the source cannot pass: it shows as a mismatch below
    // or as Z_BUF_ERROR. It also keeps the buffer from being empty for size 0.
    std::string direct(size + 1, '\0');
    uLongf direct_size = static_cast<uLongf>(direct.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(direct.data()), &direct_size,
                         reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size())),
              Z_OK);
    EXPECT_EQ(direct.substr(0, direct_size), bytes);

    ASSERT_EQ(unzip(folder.wfile("packed").c_str(), folder.wfile("out").c_str()), 0);
    EXPECT_EQ(test::read_file(folder.file("out")), bytes);
  }
}

TEST(zlib_files, DamagedStreamsAreDataErrors) {
  TempFolder folder;
  test::write_file(folder.file("in"), sample(50000));
  ASSERT_EQ(zip(folder.wfile("in").c_str(), folder.wfile("packed").c_str(), 9), 0);
  const std::string packed = test::read_file(folder.file("packed"));
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"cut in the middle", packed.substr(0, packed.size() / 2)},
      {"not a zlib stream", "plain text, no zlib header"},
      {"empty file", ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    test::write_file(folder.file("bad"), row.bytes);
    // Even the empty file is a data error, not a file error.
    EXPECT_EQ(unzip(folder.wfile("bad").c_str(), folder.wfile("out").c_str()), Z_DATA_ERROR);
  }
}

TEST(zlib_files, FileErrorsAnswerMinusOne) {
  TempFolder folder;
  test::write_file(folder.file("in"), "abc");
  // -1 is the answer for a file that cannot be opened, on either side.
  EXPECT_EQ(zip(folder.wfile("missing").c_str(), folder.wfile("target").c_str(), 6), -1);
  EXPECT_FALSE(std::filesystem::exists(folder.file("target")));  // no target for a missing source
  EXPECT_EQ(zip(folder.wfile("in").c_str(), folder.wfile("no/folder/target").c_str(), 6), -1);
  EXPECT_EQ(unzip(folder.wfile("missing").c_str(), folder.wfile("target").c_str()), -1);
  EXPECT_FALSE(std::filesystem::exists(folder.file("target")));
  // A level zlib does not know is zlib's own answer.
  EXPECT_EQ(zip(folder.wfile("in").c_str(), folder.wfile("target").c_str(), 12), Z_STREAM_ERROR);
}

TEST(zlib_files, ASourceThatIsNoRegularFileIsAFileErrorAtOnce) {
  TempFolder folder;
  test::for_each_non_regular_file(folder.file("source"), [&](const test::NonRegularFileCase&) {
    EXPECT_EQ(zip(folder.wfile("source").c_str(), folder.wfile("target").c_str(), 6), -1);
    EXPECT_EQ(unzip(folder.wfile("source").c_str(), folder.wfile("target").c_str()), -1);
    EXPECT_FALSE(std::filesystem::exists(folder.file("target")));
  });
}

// Decompresses the file at source into target through two handles of the file table.
int unzip_between_handles(const TempFolder& folder, const char* source, const char* target) {
  const int in = qvfl_open(folder.wfile(source).c_str(), QVFL_O_RDONLY | QVFL_O_BINARY, 0);
  const int out = qvfl_open(folder.wfile(target).c_str(), QVFL_O_WRONLY | QVFL_O_CREAT | QVFL_O_TRUNC | QVFL_O_BINARY, 0644);
  EXPECT_GE(in, 0);
  EXPECT_GE(out, 0);
  // unzip_into_from takes the target handle first, then the source. EXPECT rather than ASSERT
  // above lets both handles still be closed after a failed open.
  const int result = unzip_into_from(out, in);
  qvfl_close(in);
  qvfl_close(out);
  return result;
}

TEST(unzip_into_from, DecompressesBetweenFileTableHandles) {
  TempFolder folder;
  const std::string bytes = sample(300000);  // more than two pieces of 128 KiB
  test::write_file(folder.file("in"), bytes);
  ASSERT_EQ(zip(folder.wfile("in").c_str(), folder.wfile("packed").c_str(), 6), 0);
  EXPECT_EQ(unzip_between_handles(folder, "packed", "out"), 0);
  EXPECT_EQ(test::read_file(folder.file("out")), bytes);

  const std::string packed = test::read_file(folder.file("packed"));
  test::write_file(folder.file("cut"), packed.substr(0, packed.size() / 2));
  EXPECT_EQ(unzip_between_handles(folder, "cut", "out"), Z_DATA_ERROR);
  // A negative handle reads nothing (the file table answers 0): the stream never ends.
  EXPECT_EQ(unzip_into_from(-1, -1), Z_DATA_ERROR);
  // A target that refuses the bytes.
  const int in = qvfl_open(folder.wfile("packed").c_str(), QVFL_O_RDONLY | QVFL_O_BINARY, 0);
  // The uncompressed source, opened read-only, serves as the target, so writing fails and the
  // answer is -1 rather than a zlib code.
  const int read_only = qvfl_open(folder.wfile("in").c_str(), QVFL_O_RDONLY | QVFL_O_BINARY, 0);
  EXPECT_EQ(unzip_into_from(read_only, in), -1);
  qvfl_close(in);
  qvfl_close(read_only);
}

}  // namespace
