/*
 * Checks a delimited-text reader. Csv_Buffer splits one line held in its buffer into fields, and
 * Csv_File reads records from a file, a record possibly spanning several physical lines, and shows
 * them through the same field accessors. Splitting cases run through cut, which fills a fresh
 * buffer per line and collects fields by index. File cases write a file into a TempDir, call
 * open_file, call get_line until it answers false, and then read error() and error_line() to tell
 * a clean end from a refused record.
 */
#include "base/Csv_Buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/base/temp_dir.h"
#include "tests/platform/win/non_regular_files.h"

namespace {

// Reads fields 0 to field_count - 1 through Col; each must be non-null there, since Col answers
// nullptr past the last field.
std::vector<std::string> fields(Csv_Buffer& csv) {
  std::vector<std::string> out;
  for (int i = 0; i < csv.field_count(); ++i) out.emplace_back(csv.Col(i));
  return out;
}

// A new buffer for each line, so no fields or quote state carry over between table rows; strict
// picks the quote rule checked in StrictQuoteRule.
std::vector<std::string> cut(const std::string& line, bool strict = false) {
  auto csv = std::make_unique<Csv_Buffer>(',', strict);
  csv->copy_into_buffer(line.c_str());
  return fields(*csv);
}

using Fields = std::vector<std::string>;

TEST(CsvBuffer, Splitting) {
  struct Row {
    const char* name;
    std::string line;
    Fields expected;
  };
  const Row rows[] = {
      {"empty field between separators", "a,b,,c", {"a", "b", "", "c"}},
      {"separator at the end gives no empty field", "a,b,", {"a", "b"}},
      {"empty line has no fields", "", {}},
      {"doubled quote inside quotes", "\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
      {"quoted separator stays the separator", "\"a,b\",c", {"a,b", "c"}},
      {"escaped separator does not split", "a\\,b,c", {"a,b", "c"}},
      {"backslash before another character stays", "a\\nb,c", {"a\\nb", "c"}},
      {"the letter s-cedilla is a letter", "\xBA" "a\xBA,b", {"\xBA" "a\xBA", "b"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(cut(row.line), row.expected);
  }
}

TEST(CsvBuffer, StrictQuoteRule) {
  // Strict: a quote inside quotes leaves them only before the separator.
  EXPECT_EQ(cut("\"a\"b,c\",d", true), (Fields{"a\"b,c", "d"}));
  EXPECT_EQ(cut("\"a\"b,c\",d", false), (Fields{"\"a\"b", "c\",d"}));  // not enclosed: quotes stay
}

TEST(CsvBuffer, NumbersAndBounds) {
  auto csv = std::make_unique<Csv_Buffer>(';', false);
  // With ';' as the separator, "1,5" stays one field and get_double reads its comma as the decimal
  // point (1.5); "x" gives the default -1, and "-3abc" gives its leading number -3.
  char line[] = "12;1,5;x;-3abc";
  csv->set_buffer(line);
  EXPECT_EQ(csv->get_int(0, -1), 12);
  EXPECT_DOUBLE_EQ(csv->get_double(1, 0), 1.5);
  EXPECT_EQ(csv->get_int(2, -1), -1);
  EXPECT_EQ(csv->get_int(3, 0), -3);
  // Index 4 is one past the four fields: Col answers nullptr and both getters answer their
  // defaults.
  EXPECT_EQ(csv->Col(4), nullptr);
  EXPECT_EQ(csv->get_int(4, 99), 99);
  EXPECT_DOUBLE_EQ(csv->get_double(4, 2.5), 2.5);
  // Numbers beyond their type are not read: the default, never a clamped or cut value.
  char big[] = "2147483648;-2147483649;1e999; +7";
  csv->set_buffer(big);
  EXPECT_EQ(csv->get_int(0, 5), 5);
  EXPECT_EQ(csv->get_int(1, 5), 5);
  EXPECT_DOUBLE_EQ(csv->get_double(2, 2.5), 2.5);
  EXPECT_EQ(csv->get_int(3, 0), 7);
  // 70000 bytes are more than the buffer holds: field 0 keeps exactly kBufferSize bytes of them.
  const std::string huge(70000, 'a');
  csv->copy_into_buffer(huge.c_str());
  EXPECT_EQ(std::string(csv->Col(0)).size(), static_cast<std::size_t>(Csv_Buffer::kBufferSize));
}

TEST(CsvFile, QuotedFieldOverTwoLines) {
  TempDir dir;
  dir.write("f.csv", "a,\"line one\nline two\",b\r\nc,d\n");
  auto csv = std::make_unique<Csv_File>(',', false);
  ASSERT_TRUE(csv->open_file(dir.wide("f.csv").c_str()));
  // The line feed inside quotes keeps "line one" and "line two" in one field of one record, and
  // the CR LF end of that record stays out of "b".
  ASSERT_TRUE(csv->get_line());
  EXPECT_EQ(fields(*csv), (Fields{"a", "line one\nline two", "b"}));
  ASSERT_TRUE(csv->get_line());
  EXPECT_EQ(fields(*csv), (Fields{"c", "d"}));
  EXPECT_FALSE(csv->get_line());
  EXPECT_FALSE(csv->open_file(dir.wide("none.csv").c_str()));
}

// Lengths and positions past 2 and 4 GiB, which a 32-bit long does not hold, are told in
// the 32-bit build too. The file is sparse: it takes no disk.
TEST(CsvFile, AFileLargerThanA32BitOffsetTellsItsLengthAndPositions) {
  TempDir dir;
  dir.write("f.csv", "a,b\n");
  // 2^32 + 5 = 4294967301 bytes, past both 2^31 and 2^32; after the first record the position is
  // 4, the bytes of "a,b\n".
  const std::uint64_t size = (std::uint64_t{1} << 32) + 5;
  std::filesystem::resize_file(dir.file("f.csv"), size);
  auto csv = std::make_unique<Csv_File>(',', false);
  ASSERT_TRUE(csv->open_file(dir.wide("f.csv").c_str()));
  EXPECT_EQ(csv->file_length(), static_cast<long long>(size));
  ASSERT_TRUE(csv->get_line());
  EXPECT_EQ(fields(*csv), (Fields{"a", "b"}));
  EXPECT_EQ(csv->file_position(), 4);
}

TEST(CsvFile, WhatIsNoRegularFileIsNotOpenedAndNotWaitedOn) {
  TempDir dir;
  auto csv = std::make_unique<Csv_File>(',', false);
  // One reader serves every case in turn, so after each refused open, get_line must answer false
  // too.
  test::for_each_non_regular_file(dir.file("input.csv"), [&](const test::NonRegularFileCase&) {
    EXPECT_FALSE(csv->open_file(dir.wide("input.csv").c_str()));
    EXPECT_FALSE(csv->get_line());
  });
}

TEST(CsvFile, OpenQuoteAtTheEndDropsTheRecord) {
  TempDir dir;
  dir.write("f.csv", "a,b\n\"never closed\nmore\n");
  auto csv = std::make_unique<Csv_File>(',', false);
  ASSERT_TRUE(csv->open_file(dir.wide("f.csv").c_str()));
  EXPECT_TRUE(csv->get_line());
  // The second record opens a quote that no later line closes, so get_line answers false.
  EXPECT_FALSE(csv->get_line());
  // Dropped, but not in silence: the record left open is refused, naming its first line.
  EXPECT_EQ(csv->error(), Csv_File::Error::open_quote);
  EXPECT_EQ(csv->error_line(), 2);
}

TEST(CsvFile, ALineLongerThanTheBufferIsRefusedNotCutInTwo) {
  TempDir dir;
  // A physical line holds at most kBufferSize - 1 bytes, its line feed included.
  const std::string longest(Csv_Buffer::kBufferSize - 2, 'a');
  dir.write("f.csv", "x\n" + longest + "\n" + longest + "b\nafter\n");
  auto csv = std::make_unique<Csv_File>(',', false);
  ASSERT_TRUE(csv->open_file(dir.wide("f.csv").c_str()));
  ASSERT_TRUE(csv->get_line());
  ASSERT_TRUE(csv->get_line());
  EXPECT_EQ(fields(*csv), (Fields{longest}));
  EXPECT_EQ(csv->error(), Csv_File::Error::none);
  EXPECT_FALSE(csv->get_line());
  EXPECT_EQ(csv->error(), Csv_File::Error::record_too_long);
  EXPECT_EQ(csv->error_line(), 3);
  EXPECT_FALSE(csv->get_line());  // nothing after a refused record is read
}

TEST(CsvFile, ErrorsOfARecordAndTheCleanEnd) {
  struct Row {
    const char* name;
    std::string content;
    int records;  // read before get_line answers false
    Csv_File::Error error;
    long long line;
  };
  const Row rows[] = {
      {"clean end", "a,b\nc\n", 2, Csv_File::Error::none, 0},
      {"clean end without a line feed", "a,b\nc", 2, Csv_File::Error::none, 0},
      {"zero byte", std::string("a,b\nc\0d\n", 8), 1, Csv_File::Error::zero_byte, 2},
      {"UTF-16", std::string("a\0,\0b\0\n\0", 8), 0, Csv_File::Error::zero_byte, 1},
      {"quote open over lines", "a\n\"b\nc\nd\n", 1, Csv_File::Error::open_quote, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    dir.write("f.csv", row.content);
    auto csv = std::make_unique<Csv_File>(',', false);
    ASSERT_TRUE(csv->open_file(dir.wide("f.csv").c_str()));
    int records = 0;
    while (csv->get_line()) ++records;
    EXPECT_EQ(records, row.records);
    EXPECT_EQ(csv->error(), row.error);
    if (row.error != Csv_File::Error::none) {
      EXPECT_EQ(csv->error_line(), row.line);
    }
  }
}

TEST(CsvFile, ContinuationLines) {
  TempDir dir;
  dir.write("f.csv", "a,b,\nc\nd,\n");
  auto csv = std::make_unique<Csv_File>(',', false);
  // With continuation on, "a,b," stays one record, while the lines "c" and "d," come back as one
  // record whose single field is "cd".
  csv->continuation = true;
  ASSERT_TRUE(csv->open_file(dir.wide("f.csv").c_str()));
  ASSERT_TRUE(csv->get_line());
  EXPECT_EQ(fields(*csv), (Fields{"a", "b"}));
  ASSERT_TRUE(csv->get_line());
  EXPECT_EQ(fields(*csv), (Fields{"cd"}));
}

TEST(CsvFile, ARecordLongerThanTheBufferStops) {
  TempDir dir;
  std::string text = "\"";
  for (int i = 0; i < 2000; ++i) text += std::string(60, 'x') + "\n";  // never closes, far past 64 KiB
  dir.write("f.csv", text);
  auto csv = std::make_unique<Csv_File>(',', false);
  ASSERT_TRUE(csv->open_file(dir.wide("f.csv").c_str()));
  EXPECT_FALSE(csv->get_line());
  EXPECT_EQ(csv->error(), Csv_File::Error::record_too_long);
  EXPECT_EQ(csv->error_line(), 1);
}

TEST(CsvFile, BackslashQuoteReadsAsDoubledQuote) {
  TempDir dir;
  // The file holds "a\"b" in quotes: the backslash before the inner quote reads as a doubled
  // quote, giving a"b.
  dir.write("f.csv", "\"a\\\"b\",c\n");
  auto csv = std::make_unique<Csv_File>(',', false);
  ASSERT_TRUE(csv->open_file(dir.wide("f.csv").c_str()));
  ASSERT_TRUE(csv->get_line());
  EXPECT_EQ(fields(*csv), (Fields{"a\"b", "c"}));
}

}  // namespace
