/*
 * Exercises the mmsm file layer, which holds a file as an image in memory (MMSM_MEMORY), reads it
 * directly (MMSM_DIRECT) or, when COLLISIONS_FILE_CONTAINERS is set, unpacks and packs a container
 * behind a QV header (MMSM_PACKED). Handles come from mmsm_open and number the slots counted by
 * qvfl_dsc.used. Changes to an image stay in memory and mark it dirty until mmsm_save_file writes
 * them; closing without a save leaves the disk as it was. Each test works in its own TempDir.
 */
#include "base/mmsm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/qv_header.h"
#include "base/qvfl.h"
#include "platform/vcl/UnicodeString.h"
#include "tests/base/temp_dir.h"

namespace {

// Opens an existing file for reading and writing; kCreate below makes it anew, truncating any old
// content.
constexpr unsigned kReadWrite = QVFL_O_BINARY | QVFL_O_RDWR;
constexpr unsigned kCreate = QVFL_O_BINARY | QVFL_O_CREAT | QVFL_O_TRUNC | QVFL_O_RDWR;

class MemoryFiles : public ::testing::Test {
 protected:
  void TearDown() override {
    // Closes every slot in use, including the handles tests leave open or lose to a failed
    // assertion.
    for (int h = 0; h < qvfl_dsc.used; ++h) mmsm_close(h);
  }

#if COLLISIONS_FILE_CONTAINERS
  // A file with the library header followed by the body.
  void write_plain(const std::string& name, const std::string& body) {
    // A default-constructed header; its first QV_HEADER_SIZE bytes go in front of the body.
    QV_HEADER header;
    std::string bytes(reinterpret_cast<const char*>(&header), QV_HEADER_SIZE);
    dir_.write(name, bytes + body);
  }

  // Packs a plain file into a container at its first save; returns the body.
  std::string make_packed(const std::string& name) {
    std::string body;
    // Seven letters repeated give a body that packs well, so the container ends up smaller than
    // the body.
    for (int i = 0; i < 100000; ++i) body += static_cast<char>('a' + i % 7);
    write_plain(name, body);
    const int h = mmsm_open(dir_.wide(name).c_str(), MMSM_PACKED, kReadWrite, 0);
    EXPECT_GE(h, 0);
    // Marking the image dirty makes the save write it, and that first save packs the plain file
    // into a container.
    mmsm_set_dirty(h);
    EXPECT_TRUE(mmsm_save_file(h));
    mmsm_close(h);
    return body;
  }
#endif

  bool slot_open(const std::string& name) { return qvfl_is_opened(dir_.wide(name).c_str()); }

  TempDir dir_;
};

#if COLLISIONS_FILE_CONTAINERS
// The packed container, which only the 64-bit library carries.
TEST_F(MemoryFiles, PackedContainerRoundTrip) {
  const std::string body = make_packed("p.qv");
  const std::string disk = dir_.read("p.qv");
  ASSERT_GT(disk.size(), static_cast<std::size_t>(QV_HEADER_SIZE));
  EXPECT_EQ(disk.substr(0, 2), "QV");
  EXPECT_EQ(static_cast<unsigned char>(disk[8]) & 0x80, 0x80);
  EXPECT_NE(static_cast<unsigned char>(disk[QV_HEADER_SIZE]), 0x78);  // the zlib header is masked
  EXPECT_LT(disk.size(), body.size());
  const int h = mmsm_open(dir_.wide("p.qv").c_str(), MMSM_PACKED, kReadWrite, 0);
  ASSERT_GE(h, 0);
  // The unpacked image counts the header too: its length is QV_HEADER_SIZE plus the body, the body
  // starts at QV_HEADER_SIZE, and a freshly opened image is not dirty.
  EXPECT_EQ(mmsm_filelength(h), QV_HEADER_SIZE + body.size());
  EXPECT_EQ(std::string(mmsm_get_file_buffer(h, QV_HEADER_SIZE), body.size()), body);
  EXPECT_FALSE(mmsm_is_dirty(h));
}

TEST_F(MemoryFiles, WholeFileOpenRefusesAPackedContainer) {
  make_packed("p.qv");
  // The whole-file mode refuses the container and leaves no slot registered for it.
  EXPECT_EQ(mmsm_open(dir_.wide("p.qv").c_str(), MMSM_MEMORY, kReadWrite, 0), -1);
  EXPECT_FALSE(slot_open("p.qv"));
}

TEST_F(MemoryFiles, CutOffPackedStreamFailsToOpen) {
  make_packed("p.qv");
  const std::string disk = dir_.read("p.qv");
  // Keeps the header and half the packed stream; below, one byte of the stream is flipped instead.
  // Both files are refused.
  dir_.write("cut.qv", disk.substr(0, QV_HEADER_SIZE + (disk.size() - QV_HEADER_SIZE) / 2));
  EXPECT_EQ(mmsm_open(dir_.wide("cut.qv").c_str(), MMSM_PACKED, kReadWrite, 0), -1);
  EXPECT_FALSE(slot_open("cut.qv"));
  std::string damaged = disk;
  damaged[QV_HEADER_SIZE + 10] = static_cast<char>(damaged[QV_HEADER_SIZE + 10] ^ 0xFF);
  dir_.write("bad.qv", damaged);
  EXPECT_EQ(mmsm_open(dir_.wide("bad.qv").c_str(), MMSM_PACKED, kReadWrite, 0), -1);
}

TEST_F(MemoryFiles, AContainerUnpackingToMoreThanTheLimitIsRefused) {
  const std::string body = make_packed("p.qv");  // 100,000 bytes after the header
  EXPECT_EQ(mmsm_unpacked_limit(), MMSM_MAX_UNPACKED_SIZE);
  struct Row {
    std::uint64_t limit;
    bool opens;
  };
  // The unpacked size is QV_HEADER_SIZE + 100000: a limit one byte below it refuses the open, and
  // a limit equal to it lets it through.
  for (const Row row : {Row{QV_HEADER_SIZE + body.size() - 1, false}, Row{QV_HEADER_SIZE + body.size(), true}}) {
    SCOPED_TRACE(row.limit);
    const std::uint64_t previous = mmsm_set_unpacked_limit(row.limit);
    const int h = mmsm_open(dir_.wide("p.qv").c_str(), MMSM_PACKED, kReadWrite, 0);
    // The previous limit is restored right after the open, so the lowered limit holds for this one
    // call only.
    mmsm_set_unpacked_limit(previous);
    EXPECT_EQ(h >= 0, row.opens);
    EXPECT_EQ(slot_open("p.qv"), row.opens);
    if (h >= 0) mmsm_close(h);
  }
}

TEST_F(MemoryFiles, PlainFileWithHeaderLoadsUnchanged) {
  write_plain("plain.qv", "body");
  const int h = mmsm_open(dir_.wide("plain.qv").c_str(), MMSM_PACKED, kReadWrite, 0);
  ASSERT_GE(h, 0);
  EXPECT_EQ(std::string(mmsm_get_file_buffer(h, QV_HEADER_SIZE), 4), "body");
  EXPECT_TRUE(mmsm_save_file(h));  // not dirty: nothing written
  EXPECT_EQ(dir_.read("plain.qv").substr(QV_HEADER_SIZE), "body");
}

TEST_F(MemoryFiles, FailedSaveKeepsTheImageDirtyAndTheFileUntouched) {
  write_plain("ro.qv", "body");
  const std::string before = dir_.read("ro.qv");
  // The file is opened read-only, yet the write to the image succeeds; only the save fails,
  // leaving the image dirty and the disk unchanged. The whole-file mode below behaves the same.
  const int h = mmsm_open(dir_.wide("ro.qv").c_str(), MMSM_PACKED, QVFL_O_RDONLY, 0);
  ASSERT_GE(h, 0);
  mmsm_lwrite(h, QV_HEADER_SIZE, "BODY", 4);
  EXPECT_FALSE(mmsm_save_file(h));
  EXPECT_TRUE(mmsm_is_dirty(h));
  EXPECT_EQ(dir_.read("ro.qv"), before);
  mmsm_close(h);
  const int m = mmsm_open(dir_.wide("ro.qv").c_str(), MMSM_MEMORY, QVFL_O_RDONLY, 0);
  mmsm_lwrite(m, 0, "x", 1);
  EXPECT_FALSE(mmsm_save_file(m));
  EXPECT_TRUE(mmsm_is_dirty(m));
}
#endif  // COLLISIONS_FILE_CONTAINERS

TEST_F(MemoryFiles, ImageGrowth) {
  const int h = mmsm_open(dir_.wide("g").c_str(), MMSM_MEMORY, kCreate, 0);
  ASSERT_GE(h, 0);
  EXPECT_EQ(mmsm_write(h, "x", 1), 1);
  // A one-byte write grows the capacity to MMSM_MIN_GROWTH, while a 3 MiB write grows it to
  // exactly the written size; mmsm_chsize then shrinks the length to 10.
  EXPECT_EQ(mmsm_record(h)->capacity, MMSM_MIN_GROWTH);
  const int big = mmsm_open(dir_.wide("big").c_str(), MMSM_MEMORY, kCreate, 0);
  const std::string three(3 * 1024 * 1024, 'z');
  EXPECT_EQ(mmsm_write(big, three.data(), static_cast<unsigned>(three.size())), static_cast<int>(three.size()));
  EXPECT_EQ(mmsm_record(big)->capacity, 3u * 1024 * 1024);
  EXPECT_EQ(mmsm_chsize(big, 10), 0);
  EXPECT_EQ(mmsm_filelength(big), 10u);
}

TEST_F(MemoryFiles, ReadingPastTheEnd) {
  const int h = mmsm_open(dir_.wide("r").c_str(), MMSM_MEMORY, kCreate, 0);
  mmsm_write_int(h, 7);
  EXPECT_EQ(mmsm_lseek(h, 100, 0), 100u);  // seeking past the end is allowed
  char buffer[4];
  // A read from past the end gives 0 bytes, and the typed reads fail there.
  EXPECT_EQ(mmsm_read(h, buffer, 4), 0);
  std::int32_t value = 0;
  EXPECT_FALSE(mmsm_read_int(h, &value));
  mmsm_lseek(h, 0, 0);
  EXPECT_TRUE(mmsm_read_int(h, &value));
  EXPECT_EQ(value, 7);
  // The offset stands at the end after the int is read, so even one more byte gives null.
  EXPECT_EQ(mmsm_get_mem_buff(h, 1), nullptr);
  bool flag = true;
  // A failed bool read also clears the flag.
  EXPECT_FALSE(mmsm_read_bool(h, &flag));
  EXPECT_FALSE(flag);
}

TEST_F(MemoryFiles, TypedTextForms) {
  const int h = mmsm_open(dir_.wide("t").c_str(), MMSM_MEMORY, kCreate, 0);
  EXPECT_TRUE(mmsm_write_wchar_tbl(h, u"abc"));
  EXPECT_EQ(mmsm_filelength(h), 2u + 7u);  // the count 6, then 7 bytes
  std::uint16_t count = 0;
  mmsm_lread(h, 0, &count, 2);
  EXPECT_EQ(count, 6);
  // Whence 2 moves to the end, so the following writes append.
  mmsm_lseek(h, 0, 2);
  EXPECT_TRUE(mmsm_write_char_tbl(h, "xy"));
  // A null string is written and read back as null.
  EXPECT_TRUE(mmsm_write_char_str(h, nullptr));
  EXPECT_TRUE(mmsm_write_char_str(h, "hello"));
  EXPECT_TRUE(mmsm_write_string(h, UnicodeString(u"Łódź")));
  EXPECT_TRUE(mmsm_write_double(h, 2.5));
  mmsm_lseek(h, 0, 0);
  char16_t wide[4];
  EXPECT_TRUE(mmsm_read_wchar_tbl(h, wide, 4));
  EXPECT_EQ(std::u16string(wide), u"abc");
  char small[2];
  const std::uint64_t before = mmsm_get_file_offset(h);
  EXPECT_FALSE(mmsm_read_char_tbl(h, small, 2));  // "xy" and its zero do not fit
  // The offset is put back before retrying, since the failed read may have moved it.
  mmsm_lseek(h, static_cast<std::int64_t>(before), 0);
  char table[8];
  EXPECT_TRUE(mmsm_read_char_tbl(h, table, 8));
  EXPECT_STREQ(table, "xy");
  char* heap = nullptr;
  EXPECT_TRUE(mmsm_read_char_str(h, &heap));
  EXPECT_EQ(heap, nullptr);
  EXPECT_TRUE(mmsm_read_char_str(h, &heap));
  EXPECT_STREQ(heap, "hello");
  // The text is allocated for the caller, who frees it with free.
  std::free(heap);
  UnicodeString text;
  EXPECT_TRUE(mmsm_read_string(h, text));
  EXPECT_EQ(text, UnicodeString(u"Łódź"));
  double d = 0;
  EXPECT_TRUE(mmsm_read_double(h, &d));
  EXPECT_EQ(d, 2.5);
}

TEST_F(MemoryFiles, CloseWithoutSaveLeavesTheFile) {
  dir_.write("keep", "original");
  const int h = mmsm_open(dir_.wide("keep").c_str(), MMSM_MEMORY, kReadWrite, 0);
  mmsm_lwrite(h, 0, "CHANGED!", 8);
  EXPECT_TRUE(mmsm_is_dirty(h));
  mmsm_close(h);
  EXPECT_EQ(dir_.read("keep"), "original");
  const int s = mmsm_open(dir_.wide("keep").c_str(), MMSM_MEMORY, kReadWrite, 0);
  mmsm_lwrite(s, 0, "new", 3);
  // Writing "new" over "original" leaves "newginal"; cutting to 3 leaves just "new" for the save.
  mmsm_chsize(s, 3);
  EXPECT_TRUE(mmsm_save_file(s));
  // After the save the image is no longer dirty, yet it still reports that it was changed.
  EXPECT_TRUE(mmsm_was_changed(s));
  EXPECT_FALSE(mmsm_is_dirty(s));
  EXPECT_EQ(dir_.read("keep"), "new");
}

TEST_F(MemoryFiles, CopyWithProgress) {
  dir_.write("src", std::string(200000, 's'));
  const int src = mmsm_open(dir_.wide("src").c_str(), MMSM_DIRECT, QVFL_O_RDONLY, 0);
  const int dst = mmsm_open(dir_.wide("dst").c_str(), MMSM_MEMORY, kCreate, 0);
  auto refuse = [](unsigned, void*) { return false; };
  // The first 65536-byte chunk is written before the callback refuses; the copy then stops and
  // returns 4.
  EXPECT_EQ(mmsm_copy_file_h_h(dst, src, refuse, nullptr), 4);
  EXPECT_EQ(mmsm_filelength(dst), 65536u);  // the refused chunk was written
  int chunks = 0;
  auto count = [](unsigned, void* data) {
    ++*static_cast<int*>(data);
    return true;
  };
  EXPECT_EQ(mmsm_copy_file_h_h(dst, src, count, &chunks), 0);
  // 200000 bytes go in four chunks, three of 65536 and one of 3392, with the callback run after
  // each.
  EXPECT_EQ(chunks, 4);
  EXPECT_EQ(mmsm_filelength(dst), 200000u);
}

TEST_F(MemoryFiles, CopyReportsAFailedRead) {
  dir_.write("src", "abc");
  // The source is opened write-only, so reading it fails and the copy returns 1.
  const int src = mmsm_open(dir_.wide("src").c_str(), MMSM_DIRECT, QVFL_O_WRONLY, 0);
  const int dst = mmsm_open(dir_.wide("dst").c_str(), MMSM_MEMORY, kCreate, 0);
  EXPECT_EQ(mmsm_copy_file_h_h(dst, src, nullptr, nullptr), 1);
}

#if COLLISIONS_FILE_CONTAINERS
TEST_F(MemoryFiles, CopyOfAContainerPacksIt) {
  write_plain("plain.qv", std::string(5000, 'b'));
  const int src = mmsm_open(dir_.wide("plain.qv").c_str(), MMSM_PACKED, kReadWrite, 0);
  const int dst = mmsm_open(dir_.wide("copy.qv").c_str(), MMSM_DIRECT, kCreate, 0);
  // Copying a packed source into a direct file packs it: reopened as a container, it unpacks to
  // the header plus the 5000 bytes.
  EXPECT_EQ(mmsm_copy_file_h_h(dst, src, nullptr, nullptr), 0);
  mmsm_close(dst);
  const int back = mmsm_open(dir_.wide("copy.qv").c_str(), MMSM_PACKED, kReadWrite, 0);
  ASSERT_GE(back, 0);
  EXPECT_EQ(mmsm_filelength(back), QV_HEADER_SIZE + 5000u);
}
#endif  // COLLISIONS_FILE_CONTAINERS

TEST_F(MemoryFiles, ExpandAndChecksum) {
  const int h = mmsm_open(dir_.wide("e").c_str(), MMSM_MEMORY, kCreate, 0);
  mmsm_write(h, "\x01\x02\xFF", 3);
  // Grows the three-byte file by 5, to a length of 8; the call returns 3 here.
  EXPECT_EQ(qvfl_expand_file(h, 5), 3u);
  EXPECT_EQ(mmsm_filelength(h), 8u);
  std::uint32_t sum = 10;
  // The sum starts from the value passed in and adds the bytes from offset 1 on: 10 + 2 + 255 =
  // 267. The five added bytes add nothing to it.
  EXPECT_TRUE(calc_file_checksum_uint32(h, 1, &sum));
  EXPECT_EQ(sum, 10u + 2u + 255u);
}

TEST_F(MemoryFiles, ChangeFileHandleMovesTheRecord) {
  const int a = mmsm_open(dir_.wide("a").c_str(), MMSM_MEMORY, kCreate, 0);
  const int b = mmsm_open(dir_.wide("b").c_str(), MMSM_MEMORY, kCreate, 0);
  mmsm_write(a, "abc", 3);
  // Moves a's record into b: b gets the three bytes, and a's slot becomes MMSM_NO_FILE.
  mmsm_change_file_handle(b, a);
  EXPECT_EQ(mmsm_filelength(b), 3u);
  EXPECT_EQ(mmsm_record(a)->type, MMSM_NO_FILE);
}

}  // namespace
