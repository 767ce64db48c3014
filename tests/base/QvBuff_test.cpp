/*
 * Exercises QvBuff with gtest cases that fill a buffer with the add_ writers, call cpy with the
 * buffer's own bytes so reading starts again at the first byte, and read back with the get_, set_
 * and dup_ readers. The cases check exact byte layouts, capacity growth, and which reads throw
 * QvReadException or fall back to a default. Borrowed memory from set_ext_buffer, set_sub_buff and
 * std_read_mem_len_buff must refuse writes or growth. Further cases cover file and stream round
 * trips, the grow-only Qv_Dyn_Buff, the Qv_Circular_Buffer ring used from one thread and from two,
 * and base64.
 */
#include "base/QvBuff.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "base/QvStr.h"
#include "base/mmsm.h"
#include "base/number_format.h"
#include "base/qvfl.h"
#include "base/std_stream.h"
#include "platform/vcl/AnsiString.h"
#include "platform/vcl/UnicodeString.h"
#include "tests/base/temp_dir.h"

namespace {

// Copies exactly length() bytes so that embedded zero bytes take part in the comparison; a
// C-string conversion would stop at the first zero.
std::string bytes_of(const QvBuff& buffer) { return std::string(reinterpret_cast<const char*>(buffer.data()), buffer.length()); }

TEST(QvBuff, SingleByteGrowth) {
  QvBuff buffer;
  // These values follow new = 2 × old + 2: the first byte gives 2, the third byte does not fit in
  // 2 and gives 6, and the seventh does not fit in 6 and gives 14.
  const std::uint32_t expected[] = {2, 2, 6, 6, 6, 6, 14, 14};
  for (std::uint32_t capacity : expected) {
    buffer.add_char('x');
    EXPECT_EQ(buffer.capacity(), capacity);
  }
  EXPECT_EQ(buffer.length(), 8u);
  buffer.add_int(1);
  EXPECT_EQ(buffer.capacity(), 14u);  // 8 + 4 is below 14
}

TEST(QvBuff, WriterLayouts) {
  struct Row {
    const char* name;
    void (*write)(QvBuff& b);
    std::string expected;
  };
  // The 16-bit length prefixes count the terminator, so "ab" gets 3 and u"ab" gets 6 (three 2-byte
  // units). A null C or wide text writes only a zero prefix or only its terminator. A null QvStr
  // writes a zero length with no terminator. The ansi and wide writers add no prefix, and numbers
  // are stored little-endian.
  const Row rows[] = {
      {"int", [](QvBuff& b) { b.add_int(1); }, std::string("\x01\x00\x00\x00", 4)},
      {"len_cstr", [](QvBuff& b) { b.add_len_cstr("ab"); }, std::string("\x03\x00" "ab\x00", 5)},
      {"len_wstr", [](QvBuff& b) { b.add_len_wstr(u"ab"); }, std::string("\x06\x00" "a\x00" "b\x00\x00\x00", 8)},
      {"len_cstr of null", [](QvBuff& b) { b.add_len_cstr(nullptr); }, std::string("\x00\x00", 2)},
      {"cstr of null", [](QvBuff& b) { b.add_cstr(nullptr); }, std::string("\x00", 1)},
      {"wstr of null", [](QvBuff& b) { b.add_wstr(nullptr); }, std::string("\x00\x00", 2)},
      {"qv_str", [](QvBuff& b) { QvStr s("a"); b.add_qv_str(&s); }, std::string("\x02\x00" "a\x00", 4)},
      {"null qv_str", [](QvBuff& b) { QvStr s; b.add_qv_str(&s); }, std::string("\x00\x00", 2)},
      {"ansi", [](QvBuff& b) { AnsiString s("z"); b.add_ansi_str(&s); }, std::string("z\x00", 2)},
      {"wide", [](QvBuff& b) { b.add_wide_str(UnicodeString(u"z")); }, std::string("z\x00\x00\x00", 4)},
      {"date", [](QvBuff& b) { Qv_Short_Date d; d.set(2024, 3, 15); b.add_qv_date(&d); }, std::string("\xF3\x30", 2)},
      {"short, double", [](QvBuff& b) { b.add_short(-1); b.add_double(1.0); }, std::string("\xFF\xFF\x00\x00\x00\x00\x00\x00\xF0\x3F", 10)},
  };
  for (const Row& row : rows) {
    // Names the failing row in the report, because every row runs in the same loop.
    SCOPED_TRACE(row.name);
    QvBuff buffer;
    row.write(buffer);
    EXPECT_EQ(bytes_of(buffer), row.expected);
  }
}

TEST(QvBuff, ReadsStopAtTheEnd) {
  QvBuff buffer;
  buffer.cpy("abc", 3);
  // Only three bytes are held, so a 4-byte read without a default throws, while the overload that
  // takes a default returns it and does not move the read position.
  EXPECT_THROW(buffer.get_int(), QvReadException);
  EXPECT_EQ(buffer.get_int(7), 7);
  EXPECT_EQ(buffer.remaining(), 3u);  // unchanged
  EXPECT_EQ(buffer.get_char(), 'a');
  // After 'a' is consumed, "bc" is all that remains. This is too short for a 3-byte block and
  // holds no terminator, so each reader without a default throws, and get_len_cstr with a default
  // returns it.
  EXPECT_THROW(buffer.get_cstr(), QvReadException);  // no terminator before the end
  EXPECT_THROW(buffer.get_mem(3), QvReadException);
  EXPECT_THROW(buffer.set_mem(nullptr, 3), QvReadException);
  AnsiString text;
  EXPECT_THROW(buffer.set_ansi_str(&text), QvReadException);
  EXPECT_EQ(buffer.get_len_cstr("dflt"), std::string("dflt"));
}

TEST(QvBuff, LengthPrefixedTextsAreBounded) {
  QvBuff buffer;
  // The prefix claims 50 bytes but only 2 follow. The throwing readers throw, get_len_wstr gives
  // null, and set_qv_str with a default stores that default and returns 0. Each cpy starts the
  // next reader at the prefix again.
  buffer.add_ushort(50);  // announces more than follows
  buffer.add("ab", 2);
  buffer.cpy(buffer.data(), buffer.length());
  EXPECT_THROW(buffer.get_len_cstr(), QvReadException);
  EXPECT_EQ(buffer.get_len_wstr(), nullptr);
  QvStr text;
  EXPECT_THROW(buffer.set_qv_str(&text), QvReadException);
  buffer.cpy(buffer.data(), buffer.length());
  EXPECT_EQ(buffer.set_qv_str(&text, "dflt"), 0);
  EXPECT_STREQ(text.c_str(), "dflt");
  buffer.cpy(buffer.data(), buffer.length());
  char out[8] = "zzz";
  EXPECT_FALSE(buffer.set_len_cstr(out, 8));
  // Even on failure, set_len_cstr writes an empty text into the output, replacing "zzz".
  EXPECT_STREQ(out, "");
}

TEST(QvBuff, SetLenCopiesIntoABoundedOutput) {
  QvBuff buffer;
  buffer.add_len_cstr("abcdef");
  buffer.add_len_wstr(u"xyz");
  buffer.cpy(buffer.data(), buffer.length());
  char small[4];
  // set_len_cstr keeps at most size − 1 characters plus a NUL, so "abcdef" in 4 chars becomes
  // "abc" and the call reports false. The whole prefixed text is still consumed, because the next
  // read finds "xyz".
  EXPECT_FALSE(buffer.set_len_cstr(small, 4));
  EXPECT_STREQ(small, "abc");
  char16_t wide[8];
  EXPECT_TRUE(buffer.set_len_wstr(wide, 8));
  EXPECT_EQ(std::u16string(wide), u"xyz");
}

TEST(QvBuff, TextsRoundTrip) {
  QvBuff buffer;
  // Each writer is matched by its reader in the same order, so one wrong size shifts every later
  // read.
  buffer.add_cstr("one");
  buffer.add_wstr(u"two");
  buffer.add_wstr(u"");
  buffer.add_len_cstr("three");
  buffer.add_len_wstr(u"four");
  QvStr five("five");
  buffer.add_qv_str(&five);
  buffer.add_wide_str(UnicodeString(u"six"));
  qv::Guid guid;
  guid.bytes[0] = 9;
  buffer.add_guid(guid);
  buffer.cpy(buffer.data(), buffer.length());
  EXPECT_STREQ(buffer.get_cstr(), "one");
  EXPECT_EQ(std::u16string(buffer.get_wstr()), u"two");
  EXPECT_EQ(buffer.get_wstr(), nullptr);  // the empty wide text moves 2 and gives null
  // The dup_ readers return heap copies that the caller releases with std::free.
  char* three = buffer.dup_len_cstr();
  EXPECT_STREQ(three, "three");
  std::free(three);
  char16_t* four = buffer.dup_len_wstr();
  EXPECT_EQ(std::u16string(four), u"four");
  std::free(four);
  QvStr text;
  // The return value is the prefix, which counts the terminator: four letters plus NUL gives 5.
  EXPECT_EQ(buffer.set_qv_str(&text), 5);
  EXPECT_STREQ(text.c_str(), "five");
  EXPECT_EQ(buffer.get_wide_str(UnicodeString(u"none")), UnicodeString(u"six"));
  EXPECT_EQ(buffer.get_guid(qv::Guid{}), guid);
  // Nothing is left after the guid, so this call returns its default, which is passed as the
  // written guid.
  EXPECT_EQ(buffer.get_guid(guid), guid);
  EXPECT_EQ(buffer.get_wstr(), nullptr);  // at the end
}

TEST(QvBuff, SubBufferBorrows) {
  QvBuff buffer;
  buffer.add_uint32(5);
  buffer.add("hello", 5);
  buffer.add_char('!');
  buffer.cpy(buffer.data(), buffer.length());
  QvBuff sub;
  // set_sub_buff reads a uint32 length and points sub at that many of the parent's bytes without
  // copying or owning them. The parent moves past the 4-byte length and the 5 bytes.
  EXPECT_TRUE(buffer.set_sub_buff(&sub));
  EXPECT_EQ(sub.length(), 5u);
  EXPECT_FALSE(sub.owns());
  EXPECT_EQ(bytes_of(sub), "hello");
  EXPECT_EQ(buffer.read_position() - buffer.data(), 9);
  EXPECT_THROW(sub.add_char('x'), QvReadException);  // borrowed memory is read only
  EXPECT_THROW(sub.add_int(1), QvReadException);
  EXPECT_EQ(buffer.get_char(), '!');
  // This length announces 100 bytes with none behind it, so set_sub_buff throws instead of lending
  // memory past the end.
  QvBuff lying;
  lying.add_uint32(100);
  lying.cpy(lying.data(), lying.length());
  EXPECT_THROW(lying.set_sub_buff(&sub), QvReadException);
}

TEST(QvBuff, ReadPositionSurvivesGrowth) {
  QvBuff buffer;
  buffer.cpy("\x01\x00\x00\x00", 4);
  // The read position follows the data into each new block, so the first read still yields the 1
  // loaded by cpy, and then the 0 from the loop's first write.
  for (int i = 0; i < 1000; ++i) buffer.add_int(i);  // reallocates many times
  EXPECT_EQ(buffer.get_int(), 1);
  EXPECT_EQ(buffer.get_int(), 0);
}

TEST(QvBuff, BorrowedCpyAndLoadsNeverGrow) {
  char memory[4] = {1, 2, 3, 4};
  QvBuff buffer;
  // The buffer now writes into memory in place. cpy of 2 bytes fits, but anything that needs more
  // than 4 bytes throws instead of reallocating.
  buffer.set_ext_buffer(memory, 4);
  buffer.cpy("ab", 2);
  EXPECT_EQ(memory[0], 'a');
  EXPECT_THROW(buffer.cpy("abcdef", 6), QvReadException);
  EXPECT_THROW(buffer.set_buff_len(10), QvReadException);
  // Switches back to an owned, empty buffer, so later writes go to new memory and leave the
  // borrowed bytes as they were.
  buffer.set_int_buffer();
  EXPECT_TRUE(buffer.owns());
  EXPECT_EQ(buffer.length(), 0u);
  buffer.add_int(5);
  EXPECT_EQ(memory[2], 3);  // the borrowed memory was left alone
}

TEST(QvBuff, FilesAndStreams) {
  TempDir dir;
  QvBuff buffer;
  buffer.add("content", 7);
  // get_file_name writes the buffer's bytes to the named file. add_file_name appends a file's
  // bytes after the existing ones. A missing file returns false and leaves the 8 bytes untouched.
  EXPECT_TRUE(buffer.get_file_name(UnicodeString(dir.wide("out"))));
  EXPECT_EQ(dir.read("out"), "content");
  QvBuff loaded;
  loaded.add("<", 1);
  EXPECT_TRUE(loaded.add_file_name(UnicodeString(dir.wide("out"))));
  EXPECT_EQ(bytes_of(loaded), "<content");
  EXPECT_FALSE(loaded.add_file_name(UnicodeString(dir.wide("none"))));
  EXPECT_EQ(loaded.length(), 8u);

  // Opened with create, truncate and read-write flags, so the memory stream starts empty and can
  // be rewound for reading.
  const int h = mmsm_open(dir.wide("m").c_str(), MMSM_MEMORY, QVFL_O_BINARY | QVFL_O_CREAT | QVFL_O_TRUNC | QVFL_O_RDWR, 0);
  EXPECT_TRUE(buffer.std_write_len_buff(h));
  std_write_uint32(h, 1000);  // a length that runs past the end
  mmsm_lseek(h, 0, 0);
  QvBuff back;
  EXPECT_TRUE(back.std_read_len_buff(h));
  EXPECT_EQ(bytes_of(back), "content");
  // The second record announces 1000 bytes that are not there. The read fails and leaves back
  // empty instead of half filled.
  EXPECT_FALSE(back.std_read_len_buff(h));
  EXPECT_EQ(back.length(), 0u);
  mmsm_lseek(h, 0, 0);
  QvBuff view;
  // This reader returns a view into the stream's memory, so the buffer does not own its bytes.
  EXPECT_TRUE(view.std_read_mem_len_buff(h));
  EXPECT_FALSE(view.owns());
  EXPECT_EQ(bytes_of(view), "content");
  EXPECT_FALSE(view.std_read_mem_len_buff(h));  // announces 1000 bytes that are not there
  mmsm_close(h);

  const int f = qvfl_open(dir.wide("f").c_str(), QVFL_O_CREAT | QVFL_O_TRUNC | QVFL_O_RDWR, 0);
  // The same length-prefixed round trip runs over a qvfl file handle. The second read fails
  // because the file ends after one record.
  EXPECT_TRUE(buffer.qvfl_write_len_buff(f));
  qvfl_lseek(f, 0, 0);
  QvBuff from_file;
  EXPECT_TRUE(from_file.qvfl_read_len_buff(f));
  EXPECT_EQ(bytes_of(from_file), "content");
  EXPECT_FALSE(from_file.qvfl_read_len_buff(f));
  qvfl_close(f);
}

TEST(QvDynBuff, OnlyGrows) {
  Qv_Dyn_Buff scratch;
  // make_space returns the same block for any request that already fits, grows to exactly the
  // requested size, and reset releases the block back to null.
  void* first = scratch.make_space(10);
  EXPECT_EQ(scratch.make_space(5), first);
  scratch.make_space(100);
  EXPECT_EQ(scratch.capacity(), 100u);
  scratch.reset();
  EXPECT_EQ(scratch.data(), nullptr);
}

TEST(QvCircularBuffer, Ring) {
  // With 3 slots, a fourth push returns false. pop_tail returns the oldest pointer first, and null
  // on an empty ring. Pushing d after two pops makes the ring wrap around.
  Qv_Circular_Buffer ring(3, false);
  int a = 1, b = 2, c = 3, d = 4;
  EXPECT_EQ(ring.pop_tail(), nullptr);
  EXPECT_TRUE(ring.push_head(&a));
  EXPECT_TRUE(ring.push_head(&b));
  EXPECT_TRUE(ring.push_head(&c));
  EXPECT_TRUE(ring.is_full());
  EXPECT_FALSE(ring.push_head(&d));
  EXPECT_EQ(ring.pop_tail(), &a);
  EXPECT_EQ(ring.pop_tail(), &b);
  EXPECT_TRUE(ring.push_head(&d));
  EXPECT_EQ(ring.pop_tail(), &c);
  EXPECT_EQ(ring.pop_tail(), &d);
  EXPECT_TRUE(ring.is_empty());
}

TEST(QvCircularBuffer, LockedProducerAndConsumer) {
  // values is static so the pointers stay valid in the producer thread without being captured.
  Qv_Circular_Buffer ring(8, true);
  static int values[1000];
  std::thread producer([&ring] {
    for (int& v : values)
      while (!ring.push_head(&v)) std::this_thread::yield();
    ring.set_end_of_buffer();
  });
  int received = 0;
  for (;;) {
    if (ring.pop_tail() != nullptr) {
      ++received;
    } else if (ring.get_end_of_buffer() && ring.is_empty()) {
      break;
    } else {
      std::this_thread::yield();
    }
  }
  producer.join();
  EXPECT_EQ(received, 1000);
}

TEST(Base64, EncodeAndDecode) {
  struct Row {
    std::string plain;
    std::string text;
  };
  // These rows cover zero, one and two padding characters and the empty input, which encodes and
  // decodes to nothing.
  const Row rows[] = {{"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.plain);
    QvBuff* encoded = base64_encode(reinterpret_cast<const unsigned char*>(row.plain.data()), static_cast<unsigned>(row.plain.size()));
    EXPECT_EQ(bytes_of(*encoded), row.text);
    delete encoded;
    QvBuff* decoded = base64_decode(reinterpret_cast<const unsigned char*>(row.text.data()), static_cast<unsigned>(row.text.size()));
    EXPECT_EQ(bytes_of(*decoded), row.plain);
    delete decoded;
  }
  const std::string broken = "YW\nJj";
  QvBuff* decoded = base64_decode(reinterpret_cast<const unsigned char*>(broken.data()), static_cast<unsigned>(broken.size()));
  // Decoding yields only the "a" carried by "YW", so nothing after the newline reaches the output.
  EXPECT_EQ(bytes_of(*decoded), "a");
  delete decoded;
}

}  // namespace
