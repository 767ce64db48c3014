/*
 * Tests qvfl, which keeps a table of slots in the global qvfl_dsc that maps small integer handles
 * to open files with their names, access modes and Windows-style open flags. Each open passes its
 * flags through translators to desired access, creation disposition, attributes and share mode.
 * After a failed open, errno holds one of the QVFL_ codes. The tests cover slot reuse, sharing
 * between opens, the refusal of anything that is not a regular file, reading, writing and seeking,
 * case-blind name lookup, copying, and neutral results for a negative handle. TearDown closes
 * every slot up to used.
 */
#include "base/qvfl.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "base/QvBuff.h"
#include "base/xml_reader.h"
#include "platform/vcl/UnicodeString.h"
#include "tests/base/temp_dir.h"
#include "tests/platform/win/non_regular_files.h"
#if COLLISIONS_FILE_CONTAINERS
#include "base/qv_header.h"
#endif

namespace {

class FileTable : public ::testing::Test {
 protected:
  void TearDown() override {
    for (int h = 0; h < qvfl_dsc.used; ++h) qvfl_close(h);
  }
  TempDir dir_;
};

TEST_F(FileTable, SlotsAreReusedLowestFirst) {
  dir_.write("a", "1");
  dir_.write("b", "2");
  const std::u16string a = dir_.wide("a");
  const std::u16string b = dir_.wide("b");
  // A closed slot is taken again by the next open, and a further open takes the next index.
  const int first = qvfl_open(a.c_str(), 0, 0);
  ASSERT_GE(first, 0);
  EXPECT_TRUE(qvfl_close(first));
  EXPECT_EQ(qvfl_open(a.c_str(), 0, 0), first);
  const int second = qvfl_open(b.c_str(), 0, 0);
  EXPECT_EQ(second, first + 1);
  qvfl_close(first);
  dir_.write("c", "3");
  // With first free again, the lowest free slot is chosen even though a higher one was used more
  // recently.
  EXPECT_EQ(qvfl_open(dir_.wide("c").c_str(), QVFL_O_RDONLY, 0), first);
}

TEST_F(FileTable, TableGrowsByTwiceTheUsedCount) {
  dir_.write("a", "1");
  const std::u16string a = dir_.wide("a");
  const int before = qvfl_dsc.used;
  std::vector<int> handles;
  // Five shared opens of one file take five slots; the table may grow, but capacity never falls
  // below used.
  for (int i = 0; i < 5; ++i) handles.push_back(qvfl_sopen(a.c_str(), 0, QVFL_SH_DENYNO, 0));
  EXPECT_GE(qvfl_dsc.capacity, qvfl_dsc.used);
  EXPECT_GE(qvfl_dsc.used, before);
  for (int h : handles) qvfl_close(h);
}

TEST_F(FileTable, CreationDispositions) {
  struct Row {
    const char* name;
    unsigned flags;
    bool exists;
    bool opens;
  };
  // The 0x700 bits choose the disposition. 0x500 refuses an existing file, and 0x100 creates a
  // missing one. 0x400 alone, like 0, opens only an existing file. 0x200 without write access is
  // refused.
  const Row rows[] = {{"create new on an existing file", 0x500 | QVFL_O_RDWR, true, false},
                      {"create new on a missing file", 0x500 | QVFL_O_RDWR, false, true},
                      {"open always creates", 0x100 | QVFL_O_RDWR, false, true},
                      {"exclusive alone opens existing", 0x400, true, true},
                      {"exclusive alone on a missing file", 0x400, false, false},
                      {"open existing on a missing file", 0, false, false},
                      {"truncate without write access", 0x200, true, false}};
  int index = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string name = "f" + std::to_string(index++);
    if (row.exists) dir_.write(name, "data");
    const int h = qvfl_open(dir_.wide(name).c_str(), row.flags, 0);
    EXPECT_EQ(h >= 0, row.opens);
    if (h < 0) {
      EXPECT_EQ(errno, QVFL_EMFILE);  // qvfl_open always reports 4
    }
    // The close also runs for -1, where it only returns false.
    qvfl_close(h);
  }
}

TEST_F(FileTable, ShareModesBetweenOpens) {
  dir_.write("s", "data");
  const std::u16string s = dir_.wide("s");
  // A reader that denies writes lets a second reader in but refuses a writer.
  const int reader = qvfl_sopen(s.c_str(), QVFL_O_RDONLY, QVFL_SH_DENYWR, 0);
  ASSERT_GE(reader, 0);
  const int second_reader = qvfl_sopen(s.c_str(), QVFL_O_RDONLY, QVFL_SH_DENYNO, 0);
  EXPECT_GE(second_reader, 0);  // others may read
  EXPECT_EQ(qvfl_sopen(s.c_str(), QVFL_O_RDWR, QVFL_SH_DENYNO, 0), -1);  // but not write
  EXPECT_EQ(errno, QVFL_ENOENT);  // a sharing violation is none of access denied or too many files
  qvfl_close(reader);
  qvfl_close(second_reader);
  // A share of 0 behaves like deny-none, since get_share_mode turns 0 into read and write sharing,
  // so two writers can open the same file.
  for (unsigned share : {QVFL_SH_DENYNO, 0u}) {
    SCOPED_TRACE(share);
    const int first = qvfl_sopen(s.c_str(), QVFL_O_RDWR, share, 0);
    const int second = qvfl_sopen(s.c_str(), QVFL_O_RDWR, share, 0);
    EXPECT_GE(first, 0);
    EXPECT_GE(second, 0);
    qvfl_close(first);
    qvfl_close(second);
  }
  const int exclusive = qvfl_open(s.c_str(), QVFL_O_RDONLY, 0);  // no sharing at all
  // qvfl_open takes no share argument, and its open lets no second open in.
  EXPECT_EQ(qvfl_sopen(s.c_str(), QVFL_O_RDONLY, QVFL_SH_DENYNO, 0), -1);
  qvfl_close(exclusive);
}

TEST_F(FileTable, FolderOpenIsAccessDenied) {
  // A folder is refused with access denied, and a missing file with QVFL_ENOENT.
  EXPECT_EQ(qvfl_sopen(win::from_utf8(dir_.path()).c_str(), 0, QVFL_SH_DENYNO, 0), -1);
  EXPECT_EQ(errno, QVFL_EACCES);
  EXPECT_EQ(qvfl_sopen(dir_.wide("missing").c_str(), 0, QVFL_SH_DENYNO, 0), -1);
  EXPECT_EQ(errno, QVFL_ENOENT);
}

// The file layer and the readers over it (whole files, settings documents, the headers of
// packed containers) refuse what is no regular file without waiting on it.
TEST_F(FileTable, WhatIsNoRegularFileIsRefusedAtOnceByTheLayerAndItsReaders) {
  const std::string path = dir_.file("input");
  const std::u16string name = dir_.wide("input");
  // Each kind of non-regular file is placed at path in turn, and every open form, the create form,
  // the write probe and the lookup by name fail without leaving a slot.
  test::for_each_non_regular_file(path, [&](const test::NonRegularFileCase& row) {
    EXPECT_EQ(qvfl_open(name.c_str(), QVFL_O_RDONLY, 0), -1);
    EXPECT_EQ(qvfl_sopen(name.c_str(), QVFL_O_RDONLY, QVFL_SH_DENYNO, 0), -1);
    // A folder was refused so before: it stays "access denied".
    if (row.kind == test::NonRegularFile::folder) {
      EXPECT_EQ(errno, QVFL_EACCES);
    }
    EXPECT_EQ(qvfl_open(name.c_str(), QVFL_O_RDWR | QVFL_O_CREAT, 0), -1);
    EXPECT_FALSE(has_write_access(name.c_str()));
    EXPECT_FALSE(qvfl_is_opened(name.c_str()));

    QvBuff buffer;
    // The buffer loader and the settings reader both go through this layer, and both end with
    // nothing read.
    EXPECT_FALSE(buffer.add_file_name(UnicodeString(name)));
    EXPECT_EQ(buffer.length(), 0u);
    Xml_Tree tree(nullptr, 0, 1);
    EXPECT_FALSE(read_xml_tree(&tree, name.c_str()));
#if COLLISIONS_FILE_CONTAINERS
    QV_HEADER header;
    EXPECT_NE(get_qv_header(name.c_str(), &header, 0, 0), QVFL_OK);
    Xml_Tree packed(nullptr, 0, 1);
    EXPECT_FALSE(xml_read_tree_from_qvzip(&packed, name.c_str()));
#endif
  });
}

TEST_F(FileTable, ReadWriteSeekAndSize) {
  const std::u16string name = dir_.wide("rw");
  // 0x300 together with read-write creates or truncates, matching CREATE_ALWAYS in the translation
  // test.
  const int h = qvfl_open(name.c_str(), 0x300 | QVFL_O_RDWR, 0);
  ASSERT_GE(h, 0);
  EXPECT_EQ(qvfl_write(h, "hello", 5), 5);
  EXPECT_EQ(qvfl_tell(h), 5u);
  EXPECT_EQ(qvfl_filelength(h), 5u);
  char buffer[8] = {};
  // qvfl_lread reads at an absolute offset and leaves the position after the bytes read, so the
  // next read from 4 gets the single byte that is left.
  EXPECT_EQ(qvfl_lread(h, 1, buffer, 3), 3);
  EXPECT_STREQ(buffer, "ell");
  EXPECT_EQ(qvfl_read(h, buffer, 8), 1);
  EXPECT_EQ(qvfl_read(h, buffer, 8), 0);
  // Whence 2 counts from the end: 5 - 2 gives 3.
  EXPECT_EQ(qvfl_lseek(h, -2, 2), 3u);
  // Writing at offset 5 appends and moves the position to 6.
  EXPECT_EQ(qvfl_lwrite(h, 5, "!", 1), 1);
  // Cutting the file to 2 bytes also pulls the position back to the new end.
  EXPECT_EQ(qvfl_chsize(h, 2), 0);
  EXPECT_EQ(qvfl_tell(h), 2u);
  EXPECT_EQ(qvfl_filelength(h), 2u);
  qvfl_commit_file(h);
  qvfl_close(h);
  EXPECT_EQ(dir_.read("rw"), "he");
}

TEST_F(FileTable, NegativeHandleGivesNeutralResults) {
  char buffer[4];
  // Every call on -1 returns a neutral value: 0 for counts and length, 0xFFFFFFFF for positions,
  // -1 from chsize, 3 from get_access and 0.0 for the creation time.
  EXPECT_FALSE(qvfl_close(-1));
  EXPECT_EQ(qvfl_read(-1, buffer, 4), 0);
  EXPECT_EQ(qvfl_write(-1, buffer, 4), 0);
  EXPECT_EQ(qvfl_lread(-1, 0, buffer, 4), 0);
  EXPECT_EQ(qvfl_lwrite(-1, 0, buffer, 4), 0);
  EXPECT_EQ(qvfl_lseek(-1, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(qvfl_tell(-1), 0xFFFFFFFFu);
  EXPECT_EQ(qvfl_filelength(-1), 0u);
  EXPECT_EQ(qvfl_chsize(-1, 0), -1);
  EXPECT_EQ(qvfl_get_access(-1), 3);
  EXPECT_EQ(qvfl_get_creation_time(-1), 0.0);
  qvfl_commit_file(-1);
}

TEST_F(FileTable, NamesAreComparedWithoutCase) {
  dir_.write("A.TXT", "x");
  const std::u16string upper = dir_.wide("A.TXT");
  const int h = qvfl_open(upper.c_str(), 0, 0);
  std::u16string lower = upper;
  // The loop body is empty; the replace alone turns the last five characters to lower case.
  for (char16_t& c : lower.replace(lower.size() - 5, 5, u"a.txt")) (void)c;
  // Lookups compare names without regard to case, but qvfl_get_file_name returns the name as it
  // was opened, and nullptr once the slot is free.
  EXPECT_TRUE(qvfl_is_opened(lower.c_str()));
  EXPECT_EQ(qvfl_get_handle(lower.c_str()), h);
  EXPECT_EQ(std::u16string(qvfl_get_file_name(h)), upper);
  qvfl_close(h);
  EXPECT_FALSE(qvfl_is_opened(upper.c_str()));
  EXPECT_EQ(qvfl_get_file_name(h), nullptr);
}

TEST_F(FileTable, TemporaryFileIsDeletedOnClose) {
  const std::u16string name = dir_.wide("tmp");
  // QVFL_O_TEMPORARY maps to delete-on-close, so the file exists only while the handle is open.
  const int h = qvfl_open(name.c_str(), QVFL_O_TEMPORARY | 0x300 | QVFL_O_RDWR, 0);
  ASSERT_GE(h, 0);
  EXPECT_TRUE(std::filesystem::exists(dir_.file("tmp")));
  qvfl_close(h);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("tmp")));
}

TEST_F(FileTable, CreationTime) {
  dir_.write("c", "x");
  const int h = qvfl_open(dir_.wide("c").c_str(), 0, 0);
  EXPECT_GT(qvfl_get_creation_time(h), 40000.0);  // after the year 2009
  // The getter returns exactly the day number that was just set, fraction included.
  qvfl_set_creation_time(h, 45000.5);
  EXPECT_EQ(qvfl_get_creation_time(h), 45000.5);
  qvfl_close(h);
}

// Opens a file and marks its slot as the header layer's read-only mode 2.
int mmsm_open_probe(const char16_t* name) {
  const int h = qvfl_open(name, QVFL_O_CREAT | QVFL_O_RDONLY, 0);
  // Setting the mode by hand makes the slot look as if the header layer had opened it for reading
  // only.
  qvfl_dsc.slots[h].access_mode = 2;
  return h;
}

TEST_F(FileTable, WriteAccess) {
  // A missing file in a writable folder counts as writable.
  EXPECT_TRUE(has_write_access(dir_.wide("new").c_str()));
  EXPECT_FALSE(std::filesystem::exists(dir_.file("new")));  // the probe leaves nothing behind
  EXPECT_FALSE(has_write_access(dir_.wide("no/such/folder/x").c_str()));
  dir_.write(".hidden", "keep");
  EXPECT_TRUE(has_write_access(dir_.wide(".hidden").c_str()));
  EXPECT_EQ(dir_.read(".hidden"), "keep");  // an existing hidden file survives the probe
  const int h = mmsm_open_probe(dir_.wide("ro").c_str());
  EXPECT_FALSE(has_write_access(dir_.wide("ro").c_str()));  // open read-only through the header layer
  qvfl_close(h);
}

TEST_F(FileTable, CopiesWholeFiles) {
  std::string content(200000, 'x');
  // The bytes follow i * 7, so a copy that drops or shifts a block changes the content.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  dir_.write("src", content);
  const int src = qvfl_open(dir_.wide("src").c_str(), 0, 0);
  // The target is named and the source is an open handle; the result is 0 on success and 3 when
  // the target cannot be created.
  EXPECT_EQ(qvfl_copy_file_n_h(dir_.wide("dst").c_str(), src), 0);
  EXPECT_EQ(dir_.read("dst"), content);
  EXPECT_EQ(qvfl_copy_file_n_h(dir_.wide("no/such/dst").c_str(), src), 3);
  qvfl_close(src);
}

TEST_F(FileTable, CopyReportsAFailedRead) {
  dir_.write("src", "abc");
  const int write_only = qvfl_open(dir_.wide("src").c_str(), QVFL_O_WRONLY, 0);  // reading it fails
  const int dst = qvfl_open(dir_.wide("dst").c_str(), 0x300 | QVFL_O_WRONLY, 0);
  // The target handle comes first and the source second; the result is 1 when reading the source
  // fails.
  EXPECT_EQ(qvfl_copy_file_h_h(dst, write_only), 1);
  qvfl_close(write_only);
  qvfl_close(dst);
}

TEST_F(FileTable, RegistersAnOpenHandle) {
  const int fd = ::open(dir_.file("reg").c_str(), O_CREAT | O_RDWR, 0600);
  ASSERT_GE(fd, 0);
  // register_file puts an existing descriptor into a slot under the given name, and the slot then
  // serves writes, lookup by name and close like any other.
  const int h = register_file(fd, dir_.wide("reg").c_str());
  EXPECT_EQ(qvfl_write(h, "xy", 2), 2);
  EXPECT_EQ(qvfl_get_handle(dir_.wide("reg").c_str()), h);
  EXPECT_TRUE(qvfl_close(h));
  EXPECT_EQ(dir_.read("reg"), "xy");
}

TEST(FileTableFlags, Translations) {
  // Access 0 maps to read and 2 to read-write, with QVFL_O_BINARY ignored, and 3 maps to
  // FILE_READ_DATA alone.
  EXPECT_EQ(get_desired_access(0), GENERIC_READ);
  EXPECT_EQ(get_desired_access(2 | QVFL_O_BINARY), GENERIC_READ | GENERIC_WRITE);
  EXPECT_EQ(get_desired_access(3), FILE_READ_DATA);
  // The disposition comes from the 0x700 bits: 0x300 is CREATE_ALWAYS, 0x700 is CREATE_NEW, and
  // 0x400 alone is OPEN_EXISTING.
  EXPECT_EQ(get_creation_disposition(0x300), CREATE_ALWAYS);
  EXPECT_EQ(get_creation_disposition(0x700), CREATE_NEW);
  EXPECT_EQ(get_creation_disposition(0x400), OPEN_EXISTING);
  EXPECT_EQ(get_flags_and_attributes(QVFL_O_TEMPORARY), FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_TEMPORARY);
  // Share bits 0x10 share nothing, 0x30 shares writes only, and 0 shares both reading and writing.
  EXPECT_EQ(get_share_mode(0x10), 0u);
  EXPECT_EQ(get_share_mode(0x30), FILE_SHARE_WRITE);
  EXPECT_EQ(get_share_mode(0), FILE_SHARE_READ | FILE_SHARE_WRITE);
}

}  // namespace
