/*
 * Tests the std_ helpers that read and write typed values in little-endian binary form on an mmsm
 * handle. The handle is a memory-backed file created fresh for each test. The fixture reads the
 * whole buffer back through bytes, and rewind and clear reposition or empty the same handle
 * between writes and reads. Reads report failure by their return value or through an optional bool
 * ok, which is set to false when a read falls short; a null ok is accepted.
 */
#include "base/std_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/QvStr.h"
#include "base/mmsm.h"
#include "base/qvfl.h"
#include "platform/vcl/AnsiString.h"
#include "platform/vcl/UnicodeString.h"
#include "tests/base/temp_dir.h"

namespace {

class TypedStream : public ::testing::Test {
 protected:
  void SetUp() override {
    // MMSM_MEMORY keeps the file in a buffer, so bytes can read it directly through
    // mmsm_get_file_buffer.
    h_ = mmsm_open(dir_.wide("s").c_str(), MMSM_MEMORY, QVFL_O_BINARY | QVFL_O_CREAT | QVFL_O_TRUNC | QVFL_O_RDWR, 0);
    ASSERT_GE(h_, 0);
  }
  void TearDown() override { mmsm_close(h_); }

  std::string bytes() const {
    return std::string(mmsm_get_file_buffer(h_, 0), static_cast<std::size_t>(mmsm_filelength(h_)));
  }
  void rewind() { mmsm_lseek(h_, 0, 0); }
  void clear() {
    // Cutting the file to 0 and seeking back gives each row an empty stream.
    mmsm_chsize(h_, 0);
    rewind();
  }

  TempDir dir_;
  int h_ = -1;
};

TEST_F(TypedStream, StringLayouts) {
  struct Row {
    const char* name;
    void (*write)(int h);
    std::string expected;
  };
  // The layouts differ: len_str stores a 16-bit length that counts the terminator (3 for "ab") and
  // then the text with its zero. qvstr and string store the length without the terminator but
  // still write it. wstring stores a 32-bit count of UTF-16 units and no terminator. len_wstr
  // stores a byte count that includes the wide terminator (4 for "a").
  const Row rows[] = {
      {"len_str", [](int h) { std_write_len_str(h, "ab", nullptr); }, std::string("\x03\x00" "ab\x00", 5)},
      {"len_str of null", [](int h) { std_write_len_str(h, nullptr, nullptr); }, std::string("\x00\x00", 2)},
      {"qvstr", [](int h) { QvStr s("ab"); EXPECT_TRUE(std_write_qvstr(h, &s)); }, std::string("\x02\x00" "ab\x00", 5)},
      {"empty qvstr", [](int h) { QvStr s; EXPECT_TRUE(std_write_qvstr(h, &s)); }, std::string("\x00\x00", 2)},
      {"wstring", [](int h) { std_write_wstring(h, UnicodeString(u"ab")); }, std::string("\x02\x00\x00\x00" "a\x00" "b\x00", 8)},
      {"len_wstr", [](int h) { std_write_len_wstr(h, u"a", nullptr); }, std::string("\x04\x00" "a\x00\x00\x00", 6)},
      {"string", [](int h) { AnsiString s("xy"); std_write_string(h, &s); }, std::string("\x02\x00" "xy\x00", 5)},
      {"long is 4 bytes", [](int h) { std_write_long(h, -2L); }, std::string("\xFE\xFF\xFF\xFF", 4)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    clear();
    row.write(h_);
    EXPECT_EQ(bytes(), row.expected);
  }
}

TEST_F(TypedStream, LenStrThatDoesNotFitIsLeftUnread) {
  std_write_len_str(h_, "abc", nullptr);
  rewind();
  char small[3] = {'x', 'x', 'x'};
  bool ok = true;
  // The stored length of 4 exceeds the 3-byte buffer, so the read fails and sets ok to false.
  EXPECT_FALSE(std_read_len_str(h_, small, 3, &ok));
  EXPECT_FALSE(ok);
  EXPECT_EQ(mmsm_get_file_offset(h_), 2u);  // only the length was read
  char big[8];
  rewind();
  // After a rewind, a buffer large enough for the text reads it successfully.
  EXPECT_TRUE(std_read_len_str(h_, big, 8, nullptr));
  EXPECT_STREQ(big, "abc");
}

TEST_F(TypedStream, ChainStopsAtTheEnd) {
  std_write_int(h_, 5);
  std_write_uchar(h_, 9);
  rewind();
  bool ok = true;
  EXPECT_EQ(std_read_int(h_, &ok), 5);
  // std_check_uchar returns the next byte without consuming it.
  EXPECT_EQ(std_check_uchar(h_, &ok), 9);
  EXPECT_EQ(mmsm_get_file_offset(h_), 4u);  // the peek stepped back
  EXPECT_EQ(std_read_uchar(h_, &ok), 9);
  // Past the end, each read in the chain returns 0 and sets ok to false.
  EXPECT_EQ(std_read_int(h_, &ok), 0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(std_read_uint32(h_, &ok), 0u);
  EXPECT_FALSE(ok);
  EXPECT_EQ(std_read_int(h_, static_cast<bool*>(nullptr)), 0);  // a null ok is allowed
}

TEST_F(TypedStream, ValuesRoundTrip) {
  const double pi = 3.25;
  std_write_bool(h_, true);
  std_write_short(h_, -3);
  std_write_uint32(h_, 0xDEADBEEF);
  std_write_uint64(h_, 0x0102030405060708ull);
  std_write_double(h_, &pi);
  std_write_long(h_, -7L);
  std_write_wstring(h_, UnicodeString(u"Łódź"));
  QvStr text("hello");
  std_write_qvstr(h_, &text);
  AnsiString ansi("ansi");
  std_write_string(h_, &ansi);
  std_write_len_wstr(h_, u"wide", nullptr);
  rewind();
  bool flag = false;
  EXPECT_TRUE(std_read_bool(h_, &flag));
  EXPECT_TRUE(flag);
  short s = 0;
  EXPECT_TRUE(std_read_short(h_, &s));
  EXPECT_EQ(s, -3);
  bool ok = true;
  EXPECT_EQ(std_read_uint32(h_, &ok), 0xDEADBEEFu);
  EXPECT_EQ(std_read_uint64(h_, &ok), 0x0102030405060708ull);
  double d = 0;
  EXPECT_TRUE(std_read_double(h_, &d));
  EXPECT_EQ(d, pi);
  long l = 0;
  EXPECT_TRUE(std_read_long(h_, &l));
  EXPECT_EQ(l, -7L);
  UnicodeString wide;
  EXPECT_TRUE(std_read_wstring(h_, wide));
  EXPECT_EQ(wide, UnicodeString(u"Łódź"));
  QvStr back;
  EXPECT_TRUE(std_read_qvstr(h_, &back));
  EXPECT_STREQ(back.c_str(), "hello");
  EXPECT_EQ(back.length(), 5);
  AnsiString ansi_back;
  EXPECT_TRUE(std_read_string(h_, &ansi_back));
  EXPECT_EQ(ansi_back, AnsiString("ansi"));
  char16_t buffer[8];
  EXPECT_TRUE(std_read_len_wstr(h_, buffer, 8, &ok));
  EXPECT_EQ(std::u16string(buffer), u"wide");
  EXPECT_TRUE(ok);
  // std_seek_back moves back from the current position, here the end, and returns the new offset;
  // skipping those 2 bytes lands on the end again, so a one-byte read then fails.
  EXPECT_EQ(std_seek_back(h_, 2), mmsm_filelength(h_) - 2);
  EXPECT_TRUE(std_skip_buffer(h_, 2));
  EXPECT_FALSE(std_read_buffer(h_, buffer, 1));
  // A write from a null buffer is refused.
  EXPECT_FALSE(std_write_buffer(h_, nullptr, 1));
}

TEST_F(TypedStream, QvStrReadTerminatesTheTextItself) {
  std_write_uint32(h_, 0);  // placeholder replaced below
  clear();
  // The reader writes its own terminator after the stored length, so the damaged trailing byte
  // never reaches the text.
  const char stored[] = {3, 0, 'a', 'b', 'c', 'X'};  // the stored terminator is damaged
  mmsm_write(h_, stored, sizeof stored);
  rewind();
  QvStr text;
  EXPECT_TRUE(std_read_qvstr(h_, &text));
  EXPECT_STREQ(text.c_str(), "abc");
  clear();
  const char cut[] = {10, 0, 'a', 'b'};  // fewer bytes than announced
  mmsm_write(h_, cut, sizeof cut);
  rewind();
  // A short read fails but keeps the bytes that did arrive.
  EXPECT_FALSE(std_read_qvstr(h_, &text));
  EXPECT_STREQ(text.c_str(), "ab");  // only what arrived
  EXPECT_EQ(text.length(), 2);
}

TEST_F(TypedStream, EmptyFormsLeaveOrEmpty) {
  std_write_uint32(h_, 0);
  rewind();
  AnsiString keep("keep");
  EXPECT_TRUE(std_read_string(h_, &keep));
  EXPECT_EQ(keep, AnsiString("keep"));  // an L of 0 leaves the string as it was
  rewind();
  QvStr emptied("x");
  EXPECT_TRUE(std_read_qvstr(h_, &emptied));
  // A QvStr read with length 0 becomes empty but not null, unlike the AnsiString and UnicodeString
  // readers, which keep their old text.
  EXPECT_FALSE(emptied.is_null());
  EXPECT_EQ(emptied.length(), 0);
  rewind();
  UnicodeString wide(u"keep");
  EXPECT_TRUE(std_read_wstring(h_, wide));
  EXPECT_EQ(wide, UnicodeString(u"keep"));
}

}  // namespace
