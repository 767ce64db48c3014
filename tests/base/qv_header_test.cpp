/*
 * Tests QV_HEADER, the fixed-size record at the start of container files, covering its byte layout
 * and defaults, the version parsed from its name, and the ordered checks of test_qv_header with
 * their codes. It also covers the open counter that the file layer keeps in byte 7 of the file.
 * make creates a file through mmsm_create_qv_file and then overwrites that byte to simulate a file
 * left open. counter reads the byte straight from disk. mmsm_open_qv_file runs the header checks
 * and leaves a failure code in the global qv_file_error, and TearDown closes every index of the
 * shared qvfl_dsc table.
 */
#include "base/qv_header.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/mmsm.h"
#include "base/qvfl.h"
#include "tests/base/temp_dir.h"

namespace {

class FileHeader : public ::testing::Test {
 protected:
  void TearDown() override {
    // Every index up to used is closed, so handles left open by a failed assertion do not reach
    // the next test.
    for (int h = 0; h < qvfl_dsc.used; ++h) mmsm_close(h);
  }

  // A header file of the type and version whose open counter is count.
  std::u16string make(const std::string& name, int version, int type, std::uint8_t count) {
    const std::u16string path = dir_.wide(name);
    QV_HEADER header;
    const int h = mmsm_create_qv_file(path.c_str(), MMSM_DIRECT, &header, version, type);
    EXPECT_GE(h, 0);
    // Writing byte 7 after the create makes the file look as if it had been opened count times.
    mmsm_lwrite(h, 7, &count, 1);
    mmsm_close(h);
    return path;
  }

  std::uint8_t counter(const std::string& name) { return static_cast<std::uint8_t>(dir_.read(name)[7]); }

  TempDir dir_;
};

TEST(QvHeader, LayoutAndDefaults) {
  QV_HEADER header;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&header);
  EXPECT_EQ(bytes[0], 'Q');
  EXPECT_EQ(bytes[1], 'V');
  EXPECT_EQ(bytes[3], 1);  // version 1
  EXPECT_EQ(bytes[5], 1);  // sub-version 1
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 9), "QV_FILE");
  EXPECT_EQ(bytes[66], 0);
  EXPECT_TRUE(has_tarnvell_word(&header));
  EXPECT_EQ(get_header_version(&header), 0);
  // The version is taken from the number at the end of the name and scaled by 100: 1.5 gives 150
  // and 2.05 gives 205.
  QV_HEADER named(5, 3, "Library 1.5");
  EXPECT_EQ(named.file_type, 5);
  EXPECT_EQ(get_header_version(&named), 150);
  QV_HEADER exact(0, 0, "Export 2.05");
  EXPECT_EQ(get_header_version(&exact), 205);
  // A long name is cut to 19 characters and does not spill into maker_line.
  QV_HEADER long_name(0, 0, "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(std::string(long_name.name, 19), "abcdefghijklmnopqrs");
  EXPECT_EQ(long_name.maker_line[0], 'C');
}

TEST(QvHeader, TestsInOrder) {
  QV_HEADER header(7, 2, nullptr);
  header.open_count = 1;
  struct Row {
    const char* name;
    int flags;
    int version;
    int type;
    int code;
  };
  // The rows show the order of the checks. Flag 4 alone reports -6 for a nonzero counter. Flag 6
  // with a wrong version reports -5 while the counter is set. Flag 7 with a wrong type reports -3
  // before either. Flags 0 skip all of these checks.
  const Row rows[] = {{"counter not 0", 4, 2, 7, -6},
                      {"version and counter", 6, 3, 7, -5},
                      {"type first", 7, 3, 8, -3},
                      {"no test", 0, 0, 0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(test_qv_header(&header, row.flags, row.version, row.type), row.code);
  }
  header.open_count = 0;
  // With the counter back at 0, the same version mismatch reports -4 instead of -5.
  EXPECT_EQ(test_qv_header(&header, 2, 3, 7), -4);
  header.magic[0] = 'X';
  // A damaged magic gives -2 even when flags is 0.
  EXPECT_EQ(test_qv_header(&header, 0, 0, 0), -2);
}

TEST_F(FileHeader, CreatedFileCountsItsOpen) {
  const std::u16string path = dir_.wide("c.qv");
  QV_HEADER header;
  // Creating counts as an open by a writer, so the counter on disk stays 1 until close_qv_file
  // sets it back to 0.
  const int h = mmsm_create_qv_file(path.c_str(), MMSM_DIRECT, &header, 4, 9);
  ASSERT_GE(h, 0);
  EXPECT_EQ(qv_file_error, 0);
  EXPECT_EQ(dir_.read("c.qv").substr(0, 2), "QV");
  EXPECT_EQ(counter("c.qv"), 1);
  close_qv_file(h);
  EXPECT_EQ(counter("c.qv"), 0);
  // Byte 2 of the file holds the type passed to the create.
  EXPECT_EQ(static_cast<unsigned char>(dir_.read("c.qv")[2]), 9);
}

TEST_F(FileHeader, OpenTestsGiveTheirCodes) {
  const std::u16string path = make("o.qv", 2, 1, 1);
  // The last three arguments are passed to the header test as flags, version and type; a failed
  // test makes the open return -1 and leaves the code in qv_file_error.
  EXPECT_EQ(mmsm_open_qv_file(path.c_str(), MMSM_DIRECT, 3, nullptr, 4, 2, 1), -1);
  EXPECT_EQ(qv_file_error, -6);
  EXPECT_EQ(mmsm_open_qv_file(path.c_str(), MMSM_DIRECT, 3, nullptr, 6, 5, 1), -1);
  EXPECT_EQ(qv_file_error, -5);
  const std::u16string closed = make("z.qv", 2, 1, 0);
  EXPECT_EQ(mmsm_open_qv_file(closed.c_str(), MMSM_DIRECT, 3, nullptr, 2, 5, 1), -1);
  EXPECT_EQ(qv_file_error, -4);
  EXPECT_FALSE(qvfl_is_opened(closed.c_str()));  // a failed test closes the file again
  dir_.write("other", std::string(400, 'x'));
  // A file without the magic, or one shorter than a header, gives -2; a missing file gives -11.
  EXPECT_EQ(qvfl_check_file(dir_.wide("other").c_str(), 0, 0), -2);
  dir_.write("short", "QV");
  EXPECT_EQ(qvfl_check_file(dir_.wide("short").c_str(), 0, 0), -2);  // shorter than a header
  EXPECT_EQ(qvfl_check_file(dir_.wide("none").c_str(), 0, 0), -11);
  EXPECT_EQ(mmsm_open_qv_file(dir_.wide("none").c_str(), MMSM_DIRECT, 0, nullptr, 0, 0, 0), -1);
  EXPECT_EQ(qv_file_error, -1);  // a writer's open of a missing file
}

TEST_F(FileHeader, CounterRules) {
  const std::u16string path = make("n.qv", 1, 0, 0);
  struct Row {
    const char* name;
    int access;
    std::uint8_t while_open;
  };
  // Access 0 and 1 are writers and raise the counter while open; 3 is a shared reader, 8 keeps the
  // counter unchanged, and 2 is a direct reader that cannot write it. After each close the counter
  // is back at 0.
  const Row rows[] = {{"shared writer counts", 0, 1},
                      {"exclusive writer counts", 1, 1},
                      {"shared reader never counts", 3, 0},
                      {"keep-counter flag", 8, 0},
                      {"direct reader cannot write the counter", 2, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int h = mmsm_open_qv_file(path.c_str(), MMSM_DIRECT, row.access, nullptr, 0, 0, 0);
    ASSERT_GE(h, 0);
    // When the mmsm offset reads 0, the position is taken from the qvfl layer instead; either way,
    // an opened file stands just after QV_HEADER_SIZE bytes.
    EXPECT_EQ(mmsm_get_file_offset(h) == 0 ? qvfl_tell(h) : mmsm_get_file_offset(h), static_cast<std::uint64_t>(QV_HEADER_SIZE));
    EXPECT_EQ(counter("n.qv"), row.while_open);
    close_qv_file(h);
    EXPECT_EQ(counter("n.qv"), 0);
  }
}

TEST_F(FileHeader, ExclusiveWriterKeepsOthersOut) {
  const std::u16string path = make("x.qv", 1, 0, 0);
  const int h = mmsm_open_qv_file(path.c_str(), MMSM_DIRECT, 1, nullptr, 0, 0, 0);
  ASSERT_GE(h, 0);
  // get_qv_header by name finds the handle that is already open and reads through it, so no new
  // slot is taken while the exclusive writer holds the file.
  const int used = qvfl_dsc.used;
  QV_HEADER header;
  EXPECT_EQ(get_qv_header(path.c_str(), &header, 0, 0), 0);  // read through the open handle
  EXPECT_EQ(qvfl_dsc.used, used);
  // Any second open, even by a shared reader, is refused while the exclusive writer holds the
  // file.
  EXPECT_EQ(mmsm_open_qv_file(path.c_str(), MMSM_DIRECT, 3, nullptr, 0, 0, 0), -1);
  close_qv_file(h);
}

TEST_F(FileHeader, VersionAndCompare) {
  const std::u16string path = make("v.qv", 1, 0, 0);
  const int h = mmsm_open_qv_file(path.c_str(), MMSM_DIRECT, 0, nullptr, 0, 0, 0);
  // The call returns 2 here, and the 7 it writes is read back below.
  EXPECT_EQ(set_qv_header_vers(h, 7), 2);
  QV_HEADER header;
  EXPECT_EQ(get_qv_header(h, &header, 2, 0), -4);  // these calls compare with version 0
  EXPECT_EQ(static_cast<int>(header.version), 7);  // a copy: the packed field is unaligned
  EXPECT_EQ(get_qv_header(-1, &header, 0, 0), -1);
  close_qv_file(h);
  // Arguments are two major and minor pairs; the result is 2 when they are equal, 1 when the first
  // is older and 3 when it is newer.
  EXPECT_EQ(qvfl_compare_version(2, 5, 2, 5), 2);
  EXPECT_EQ(qvfl_compare_version(2, 5, 3, 0), 1);
  EXPECT_EQ(qvfl_compare_version(3, 0, 2, 9), 3);
}

TEST_F(FileHeader, Descriptions) {
  QV_HEADER header;
  // The text is split at newlines into at most four lines, so the fifth is dropped.
  qvfl_pack_header_description(header.description, "one\ntwo\nthree\nfour\nfive");
  EXPECT_STREQ(header.description[0], "one");
  EXPECT_STREQ(header.description[3], "four");
  QVFL_HDR_STRING text;
  // Unpacking joins the lines with spaces, while strdup_full_header_description joins them with
  // newlines and returns heap memory that the caller releases with free.
  qvfl_unpack_header_description(text, header.description);
  EXPECT_STREQ(text, "one two three four");
  char* full = strdup_full_header_description(&header);
  EXPECT_STREQ(full, "one\ntwo\nthree\nfour");
  std::free(full);
  qvfl_pack_header_description(header.description, nullptr);
  EXPECT_STREQ(header.description[0], "");
  // Even with no terminator in any of the four lines, unpacking yields a terminated text of
  // bounded length.
  std::memset(header.description, 'x', sizeof header.description);  // no terminator anywhere
  qvfl_unpack_header_description(text, header.description);
  EXPECT_EQ(std::strlen(text), 223u);
  // Only the base name, without folder or extension, goes into the first line.
  qvfl_put_filename_into_header_dsc(&header, u"C:\\folder\\Report 2024.xml");
  EXPECT_STREQ(header.description[0], "Report 2024");
  const std::string long_text(150, 'w');
  // A line longer than its field is cut to fit.
  qvfl_pack_header_description(header.description, long_text.c_str());
  EXPECT_EQ(std::strlen(header.description[0]), 55u);
}

TEST_F(FileHeader, DescriptionInTheFile) {
  const std::u16string path = make("d.qv", 1, 0, 0);
  // The call opens and closes the file by itself and leaves the counter at 0.
  EXPECT_TRUE(qvfl_set_qv_header_desc(path.c_str(), "first line\nsecond"));
  EXPECT_EQ(counter("d.qv"), 0);
  char out[QV_HEADER_DESCRIPTION_SIZE];
  EXPECT_TRUE(qvfl_get_qv_header_desc(path.c_str(), out));
  EXPECT_STREQ(out, "first line second");
  // The one-argument form returns the text directly, and nullptr for a missing file.
  EXPECT_STREQ(qvfl_get_qv_header_desc(path.c_str()), "first line second");
  EXPECT_EQ(qvfl_get_qv_header_desc(dir_.wide("none").c_str()), nullptr);
  const int h = mmsm_open_qv_file(path.c_str(), MMSM_DIRECT, 3, nullptr, 0, 0, 0);
  QV_HEADER header;
  // Reading through an open handle keeps the description lines separate instead of joining them.
  EXPECT_TRUE(read_qv_header_desc(h, &header));
  EXPECT_STREQ(header.description[1], "second");
  close_qv_file(h);
}

}  // namespace
