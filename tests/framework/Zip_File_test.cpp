#include "framework/Zip_File.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/framework/test_files.h"
#include "tests/framework/zip_fixture.h"
#include "tests/platform/win/non_regular_files.h"

namespace {

using test::TempFolder;

// Bytes that deflate well and bytes that do not, so that both paths of the reader run.
std::string text_bytes(std::size_t size) {
  std::string bytes;
  while (bytes.size() < size) bytes += "<Collision Name=\"walls and pipes\" Epsilon=\"0.010000\"/>\n";
  bytes.resize(size);
  return bytes;
}

std::string noise_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  unsigned state = 12345;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 23);
  }
  return bytes;
}

std::string read_entry(Zip_File& zip, const char* name) {
  if (!zip.goto_file(name)) return "<missing>";
  std::string bytes(static_cast<std::size_t>(zip.current_file_size()), '\0');
  const unsigned long long n = bytes.empty() ? 0 : zip.read_current_file(bytes.data(), bytes.size());
  bytes.resize(static_cast<std::size_t>(n));
  return bytes;
}

// Reads the named entry in pieces of piece_size bytes for as long as pieces arrive.
std::string read_in_pieces(Zip_File& zip, const char* name, std::size_t piece_size) {
  if (!zip.goto_file(name)) return "<missing>";
  std::string bytes;
  std::string piece(piece_size, '\0');
  for (unsigned long long n; (n = zip.read_current_file(piece.data(), piece.size())) > 0;)
    bytes.append(piece, 0, static_cast<std::size_t>(n));
  return bytes;
}

// The names of the files in the folder.
std::vector<std::string> files_in(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& file : std::filesystem::directory_iterator(folder.path())) names.push_back(file.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::uint32_t checksum_of(const std::string& data) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

std::vector<std::string> entry_names(Zip_File& zip) {
  std::vector<std::string> names;
  for (bool more = zip.goto_first_file(); more; more = zip.goto_next_file()) names.emplace_back(zip.current_file_name());
  return names;
}

TEST(Zip_File, ReadsStoredAndDeflatedEntriesThatTheZipToolWrote) {
  TempFolder folder;
  const std::string text = text_bytes(100000);
  const std::string noise = noise_bytes(70000);
  test::write_file(folder.file("deflated.xml"), text);
  test::write_file(folder.file("stored.bin"), noise);
  test::write_file(folder.file("empty.txt"), "");
  ASSERT_EQ(test::run({"zip", "-q", "-9", "tool.zip", "deflated.xml", "empty.txt"}, folder.path()), 0);
  ASSERT_EQ(test::run({"zip", "-q", "-0", "tool.zip", "stored.bin"}, folder.path()), 0);

  Zip_File zip(folder.wfile("tool.zip"), nullptr);
  ASSERT_TRUE(zip.is_open());
  EXPECT_EQ(zip.entry_count(), 3u);
  EXPECT_EQ(entry_names(zip), (std::vector<std::string>{"deflated.xml", "empty.txt", "stored.bin"}));
  EXPECT_EQ(read_entry(zip, "deflated.xml"), text);
  EXPECT_EQ(read_entry(zip, "stored.bin"), noise);
  EXPECT_EQ(read_entry(zip, "empty.txt"), "");
  EXPECT_EQ(read_entry(zip, "absent"), "<missing>");
  EXPECT_EQ(read_entry(zip, "DEFLATED.XML"), "<missing>");  // names compare exactly
}

TEST(Zip_File, ReadsAnEntryInPiecesAndStopsAtItsEnd) {
  TempFolder folder;
  const std::string text = text_bytes(5000);
  test::write_file(folder.file("a.xml"), text);
  ASSERT_EQ(test::run({"zip", "-q", "tool.zip", "a.xml"}, folder.path()), 0);

  Zip_File zip(folder.wfile("tool.zip"), nullptr);
  ASSERT_TRUE(zip.goto_file("a.xml"));
  std::string first(3000, '\0');
  EXPECT_EQ(zip.read_current_file(first.data(), first.size()), 3000u);
  std::string rest(9000, '\0');
  EXPECT_EQ(zip.read_current_file(rest.data(), rest.size()), 2000u);
  EXPECT_EQ(first + rest.substr(0, 2000), text);
  EXPECT_EQ(zip.read_current_file(rest.data(), rest.size()), 0u);
  EXPECT_FALSE(zip.read_failed());
  EXPECT_TRUE(zip.end_read_current_file());
  // A null buffer or no room reads nothing.
  EXPECT_EQ(zip.read_current_file(nullptr, 10), 0u);
  EXPECT_EQ(zip.read_current_file(rest.data(), 0), 0u);
}

TEST(Zip_File, ArchivesThatAreNoArchivesAnswerFalseAndZero) {
  TempFolder folder;
  test::write_file(folder.file("plain.zip"), "this is not a zip archive at all");
  struct Case {
    const char* name;
    std::u16string path;
  };
  const Case cases[] = {
      {"not a zip archive", folder.wfile("plain.zip")},
      {"missing file", folder.wfile("missing.zip")},
      {"empty path", u""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Zip_File zip(row.path, nullptr);
    EXPECT_FALSE(zip.is_open());
    EXPECT_EQ(zip.entry_count(), 0u);
    EXPECT_FALSE(zip.goto_first_file());
    EXPECT_FALSE(zip.goto_next_file());
    EXPECT_FALSE(zip.goto_file("a"));
    EXPECT_FALSE(zip.begin_read_current_file());
    char buffer[16];
    EXPECT_EQ(zip.read_current_file(buffer, sizeof buffer), 0u);
    UnicodeString text;
    EXPECT_FALSE(zip.read_text_file("a", text));
    EXPECT_FALSE(zip.unzip_current_file(folder.wfile("out").c_str()));
  }
}

TEST(Zip_File, WhatIsNoRegularFileOpensNoArchiveAndIsNotWaitedOn) {
  TempFolder folder;
  test::for_each_non_regular_file(folder.file("input.zip"), [&](const test::NonRegularFileCase&) {
    Zip_File zip(folder.wfile("input.zip"), nullptr);
    EXPECT_FALSE(zip.is_open());
    EXPECT_EQ(zip.entry_count(), 0u);
    EXPECT_FALSE(zip.goto_first_file());
  });
}

TEST(Zip_Write_File, WritesAnArchiveThatTheUnzipToolAccepts) {
  TempFolder folder;
  const std::string text = text_bytes(200000);
  const std::string noise = noise_bytes(50000);
  {
    const UnicodeString path(folder.wfile("ours.zip"));
    Zip_Write_File zip(&path, true, nullptr);
    zip.begin_write_file("collision/collision.xml", nullptr);
    zip.write_file(text.data(), text.size());
    zip.begin_write_file("noise.bin", nullptr);
    zip.write_file(noise.data(), noise.size());
    zip.begin_write_file("empty", nullptr);
    zip.write_file(nullptr, 0);
    // Names are written as UTF-8 and marked so.
    zip.begin_write_file("\xc5\x82\xc4\x85ka.txt", nullptr);
    zip.write_file("x", 1);
  }
  ASSERT_EQ(test::run({"unzip", "-tq", "ours.zip"}, folder.path()), 0);
  ASSERT_EQ(test::run({"unzip", "-q", "ours.zip", "-d", "out"}, folder.path()), 0);
  EXPECT_EQ(test::read_file(folder.file("out/collision/collision.xml")), text);
  EXPECT_EQ(test::read_file(folder.file("out/noise.bin")), noise);
  EXPECT_EQ(test::read_file(folder.file("out/empty")), "");
  EXPECT_EQ(test::read_file(folder.file("out/\xc5\x82\xc4\x85ka.txt")), "x");

  // And our reader gives the same bytes back.
  Zip_File zip(folder.wfile("ours.zip"), nullptr);
  EXPECT_EQ(entry_names(zip), (std::vector<std::string>{"collision/collision.xml", "noise.bin", "empty",
                                                         "\xc5\x82\xc4\x85ka.txt"}));
  EXPECT_EQ(read_entry(zip, "collision/collision.xml"), text);
  EXPECT_EQ(read_entry(zip, "noise.bin"), noise);
}

TEST(Zip_Write_File, KeepsTheDateAndAttributesItIsGiven) {
  TempFolder folder;
  const UnicodeString path(folder.wfile("dated.zip"));
  {
    Zip_Write_File zip(&path, true, nullptr);
    zip_fileinfo_l info;
    info.seconds = 30;
    info.minutes = 15;
    info.hours = 10;
    info.day = 14;
    info.month = 11;  // December
    info.year = 2026;
    info.external_attributes = 0x20;
    zip.begin_write_file("dated.txt", &info);
    zip.write_file("abc", 3);
  }
  Zip_File zip(path, nullptr);
  ASSERT_TRUE(zip.goto_file("dated.txt"));
  const zip_fileinfo_l& info = zip.current_file_info();
  EXPECT_EQ(info.year, 2026);
  EXPECT_EQ(info.month, 11);
  EXPECT_EQ(info.day, 14);
  EXPECT_EQ(info.hours, 10);
  EXPECT_EQ(info.minutes, 15);
  EXPECT_EQ(info.seconds, 30);  // DOS time keeps even seconds
  EXPECT_EQ(info.external_attributes, 0x20u);
  EXPECT_EQ(zip.current_file_size(), 3u);
}

TEST(Zip_Write_File, CreateStartsEmptyAndAppendKeepsTheEntries) {
  TempFolder folder;
  const UnicodeString path(folder.wfile("a.zip"));
  {
    Zip_Write_File zip(&path, true, nullptr);
    zip.begin_write_file("first", nullptr);
    zip.write_file("1", 1);
  }
  {
    Zip_Write_File zip(&path, false, nullptr);
    zip.begin_write_file("second", nullptr);
    zip.write_file("22", 2);
  }
  {
    Zip_File zip(path, nullptr);
    EXPECT_EQ(entry_names(zip), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(read_entry(zip, "first"), "1");
    EXPECT_EQ(read_entry(zip, "second"), "22");
  }
  {
    Zip_Write_File zip(&path, true, nullptr);
    zip.begin_write_file("third", nullptr);
    zip.write_file("333", 3);
  }
  Zip_File zip(path, nullptr);
  EXPECT_EQ(entry_names(zip), (std::vector<std::string>{"third"}));
}

TEST(Zip_Write_File, RaisesNamingTheOperation) {
  TempFolder folder;
  const UnicodeString in_missing_folder(folder.wfile("no/such/folder/a.zip"));
  const UnicodeString missing_archive(folder.wfile("missing.zip"));
  for (const UnicodeString* path : {&in_missing_folder, &missing_archive}) {
    try {
      Zip_Write_File zip(path, path == &in_missing_folder, nullptr);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "zipOpen");
    }
  }
}

TEST(Zip_Write_File, TextFilesAreLittleEndianUtf16WithAnOptionalMark) {
  TempFolder folder;
  const UnicodeString path(folder.wfile("text.zip"));
  {
    Zip_Write_File zip(&path, true, nullptr);
    zip.write_text_file("bom.txt", u"AB", true);
    zip.write_text_file("plain.txt", u"\u0141\u00f3d\u017a", false);
  }
  ASSERT_EQ(test::run({"unzip", "-q", "text.zip", "-d", "out"}, folder.path()), 0);
  EXPECT_EQ(test::read_file(folder.file("out/bom.txt")), std::string("\xFF\xFE\x41\x00\x42\x00", 6));

  Zip_File zip(path, nullptr);
  UnicodeString text;
  ASSERT_TRUE(zip.read_text_file("bom.txt", text));
  EXPECT_EQ(text.str(), u"\uFEFFAB");  // the mark stays as the first character
  ASSERT_TRUE(zip.read_text_file("plain.txt", text));
  EXPECT_EQ(text.str(), u"\u0141\u00f3d\u017a");
  text = u"kept";
  EXPECT_FALSE(zip.read_text_file("absent.txt", text));
  EXPECT_EQ(text.str(), u"kept");
}

TEST(Zip_File, ReadTextFileIgnoresAnOddLastByte) {
  TempFolder folder;
  test::write_file(folder.file("odd.txt"), std::string("A\0B\0C", 5));
  ASSERT_EQ(test::run({"zip", "-q", "odd.zip", "odd.txt"}, folder.path()), 0);
  Zip_File zip(folder.wfile("odd.zip"), nullptr);
  UnicodeString text;
  ASSERT_TRUE(zip.read_text_file("odd.txt", text));
  EXPECT_EQ(text.str(), u"AB");
}

// A text entry is read in pieces of 1 MiB into a buffer that grows to the entry's size at
// most: one of several pieces, a last piece of any length and an odd last byte read
// whole and in order.
TEST(Zip_File, ReadTextFileReadsAnEntryOfSeveralPiecesWhole) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  struct Row {
    const char* name;
    std::size_t size;
  };
  const Row rows[] = {{"one piece", kMiB}, {"a piece and 2 bytes", kMiB + 2}, {"three pieces and an odd byte", 3 * kMiB + 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    std::string bytes(row.size, '\0');
    std::u16string expected(row.size / 2, u'\0');
    for (std::size_t i = 0; i < row.size / 2; ++i) {
      expected[i] = static_cast<char16_t>(u'a' + i % 26 + (i / 26 % 2) * 0x100);
      bytes[2 * i] = static_cast<char>(expected[i] & 0xFF);
      bytes[2 * i + 1] = static_cast<char>(expected[i] >> 8);
    }
    if (row.size % 2 != 0) bytes.back() = 'z';
    test::write_zip(folder.file("text.zip"), {test::ZipEntry("text.txt", bytes)});
    Zip_File zip(folder.wfile("text.zip"), nullptr);
    UnicodeString text;
    ASSERT_TRUE(zip.read_text_file("text.txt", text));
    EXPECT_TRUE(text.str() == expected) << text.Length() << " characters of " << expected.size();
  }
}

// Flips one byte inside the compressed data of the archive's only entry.
void damage_entry(const std::string& path, const std::string& entry_name) {
  std::string bytes = test::read_file(path);
  // Local header: 30 bytes, then the name and the extra field.
  const std::size_t name_length = static_cast<unsigned char>(bytes[26]) | (static_cast<unsigned char>(bytes[27]) << 8);
  const std::size_t extra_length = static_cast<unsigned char>(bytes[28]) | (static_cast<unsigned char>(bytes[29]) << 8);
  ASSERT_EQ(bytes.substr(30, name_length), entry_name);
  bytes[30 + name_length + extra_length + 40] ^= 0x55;
  test::write_file(path, bytes);
}

TEST(Zip_File, DamagedDataIsAFailureNotAShortText) {
  TempFolder folder;
  const UnicodeString path(folder.wfile("damaged.zip"));
  UnicodeString original;
  for (int i = 0; i < 2000; ++i) original += UnicodeString(u"line of text ") + UnicodeString(i) + u"\n";
  {
    Zip_Write_File zip(&path, true, nullptr);
    zip.write_text_file("a.txt", original, false);
  }
  damage_entry(folder.file("damaged.zip"), "a.txt");
  Zip_File zip(path, nullptr);
  UnicodeString text = u"kept";
  EXPECT_FALSE(zip.read_text_file("a.txt", text));
  EXPECT_EQ(text.str(), u"kept");
}

TEST(Zip_File, TheReadThatReachesTheEndChecksTheChecksum) {
  TempFolder folder;
  const std::string text = text_bytes(5000);
  test::write_zip(folder.file("checked.zip"), {{"bad.xml", text, std::nullopt, 0x12345678u},
                                               {"bad-stored.xml", text, std::nullopt, 0x12345678u, false},
                                               {"short.xml", text, 6000},
                                               {"odd.txt", std::string("A\0B\0C", 5), std::nullopt, 0x1u},
                                               {"good.xml", text}});
  Zip_File zip(folder.wfile("checked.zip"), nullptr);
  for (const char* name : {"bad.xml", "bad-stored.xml", "short.xml"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(zip.goto_file(name));
    std::string bytes(10000, '\0');
    EXPECT_EQ(zip.read_current_file(bytes.data(), bytes.size()), 0u);
    EXPECT_TRUE(zip.read_failed());
    EXPECT_FALSE(zip.end_read_current_file());
    // Read in pieces: the pieces before the end arrive, the one that reaches it fails.
    ASSERT_TRUE(zip.goto_file(name));
    EXPECT_EQ(zip.read_current_file(bytes.data(), 4000), 4000u);
    EXPECT_EQ(zip.read_current_file(bytes.data(), 4000), 0u);
    EXPECT_TRUE(zip.read_failed());
    EXPECT_EQ(read_entry(zip, name), "");
    UnicodeString kept = u"kept";
    EXPECT_FALSE(zip.read_text_file(name, kept));
    EXPECT_EQ(kept.str(), u"kept");
  }
  // The odd last byte of a text is read too, so that the checksum is checked.
  UnicodeString kept = u"kept";
  EXPECT_FALSE(zip.read_text_file("odd.txt", kept));
  EXPECT_EQ(kept.str(), u"kept");
  EXPECT_EQ(read_entry(zip, "good.xml"), text);
  EXPECT_FALSE(zip.read_failed());
  EXPECT_TRUE(zip.end_read_current_file());
}

// The zip library hands out the compressed bytes of a bzip2 entry as if they were stored,
// unchecked: such entries are not read, nor an encrypted one without a password.
TEST(Zip_File, EntriesOfAnUnknownMethodOrEncryptedNeverOpen) {
  TempFolder folder;
  const std::string path = folder.file("methods.zip");
  const std::string text = text_bytes(500);
  test::write_zip(path, {{"bzip2.xml", text, std::nullopt, std::nullopt, false},
                         {"lzma.xml", text},
                         {"locked.xml", text, std::nullopt, std::nullopt, false},
                         {"good.xml", text}});
  test::set_method(path, "bzip2.xml", 12);
  test::set_method(path, "lzma.xml", 14);
  test::set_encrypted(path, "locked.xml");
  Zip_File zip(UnicodeString(folder.wfile("methods.zip")), nullptr);
  for (const char* name : {"bzip2.xml", "lzma.xml", "locked.xml"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(zip.goto_file(name));
    EXPECT_FALSE(zip.begin_read_current_file());
    EXPECT_EQ(read_entry(zip, name), "");
    EXPECT_TRUE(zip.read_failed());
    UnicodeString kept = u"kept";
    EXPECT_FALSE(zip.read_text_file(name, kept));
    EXPECT_EQ(kept.str(), u"kept");
  }
  EXPECT_EQ(read_entry(zip, "good.xml"), text);
}

TEST(Zip_File, EntriesAreFoundByTheirWholeNameAndTheFirstOfEqualNamesWins) {
  TempFolder folder;
  const std::string long_name = std::string(400, 'n') + ".xml";  // longer than the kept name
  std::vector<test::ZipEntry> entries{{"twice", "first"}, {long_name, "long"}, {"twice", "second"}};
  for (int i = 0; i < 500; ++i) entries.push_back({"entry/" + std::to_string(i), std::to_string(i)});
  test::write_zip(folder.file("many.zip"), entries);
  Zip_File zip(folder.wfile("many.zip"), nullptr);
  EXPECT_EQ(read_entry(zip, "twice"), "first");
  EXPECT_EQ(read_entry(zip, long_name.c_str()), "long");
  for (int i = 499; i >= 0; i -= 7) EXPECT_EQ(read_entry(zip, ("entry/" + std::to_string(i)).c_str()), std::to_string(i));
  // A name that is not found leaves the current entry where it was.
  ASSERT_TRUE(zip.goto_first_file());
  ASSERT_TRUE(zip.goto_next_file());
  EXPECT_FALSE(zip.goto_file("absent"));
  ASSERT_TRUE(zip.goto_next_file());
  EXPECT_STREQ(zip.current_file_name(), "twice");
}

TEST(zip_copy_file_to_from, CopiesAnEntryAndReportsAFailedRead) {
  TempFolder folder;
  const std::string text = text_bytes(30000);
  const UnicodeString source_path(folder.wfile("source.zip"));
  {
    Zip_Write_File zip(&source_path, true, nullptr);
    zip.begin_write_file("a.xml", nullptr);
    zip.write_file(text.data(), text.size());
  }
  const UnicodeString target_path(folder.wfile("target.zip"));
  {
    Zip_File source(source_path, nullptr);
    Zip_Write_File target(&target_path, true, nullptr);
    EXPECT_TRUE(zip_copy_file_to_from(&target, &source, "a.xml"));
    EXPECT_FALSE(zip_copy_file_to_from(&target, &source, "absent.xml"));
  }
  Zip_File copy(target_path, nullptr);
  EXPECT_EQ(entry_names(copy), (std::vector<std::string>{"a.xml"}));
  EXPECT_EQ(read_entry(copy, "a.xml"), text);

  damage_entry(folder.file("source.zip"), "a.xml");
  Zip_File source(source_path, nullptr);
  const UnicodeString second_path(folder.wfile("second.zip"));
  Zip_Write_File target(&second_path, true, nullptr);
  EXPECT_FALSE(zip_copy_file_to_from(&target, &source, "a.xml"));
}

TEST(Zip_File, UnzipsTheCurrentEntryIntoAFile) {
  TempFolder folder;
  const std::string noise = noise_bytes(100000);
  const UnicodeString path(folder.wfile("a.zip"));
  {
    Zip_Write_File zip(&path, true, nullptr);
    zip.begin_write_file("noise.bin", nullptr);
    zip.write_file(noise.data(), noise.size());
  }
  test::write_file(folder.file("out.bin"), "old content that is replaced");
  Zip_File zip(path, nullptr);
  ASSERT_TRUE(zip.goto_first_file());
  EXPECT_TRUE(zip.unzip_current_file(folder.wfile("out.bin").c_str()));
  EXPECT_EQ(test::read_file(folder.file("out.bin")), noise);
  EXPECT_FALSE(zip.unzip_current_file(folder.wfile("no/such/folder/out.bin").c_str()));
}

// Archives encrypted by the zip tool (which sets the data-descriptor flag, so that the
// check byte is the time's) and by the test's own writer (the checksum's check byte).
struct EncryptedArchive {
  const char* name;
  std::string file;   // in the test's folder
  std::string entry;
  std::string data;
};

std::vector<EncryptedArchive> encrypted_archives(TempFolder& folder, const std::string& password) {
  const std::string text = text_bytes(300000);  // deflates; read in several raw pieces
  const std::string noise = noise_bytes(70000);
  test::write_file(folder.file("text.xml"), text);
  test::write_file(folder.file("noise.bin"), noise);
  test::write_file(folder.file("empty.txt"), "");
  EXPECT_EQ(test::run({"zip", "-q", "-9", "-P", password, "tool-deflated.zip", "text.xml"}, folder.path()), 0);
  EXPECT_EQ(test::run({"zip", "-q", "-0", "-P", password, "tool-stored.zip", "noise.bin"}, folder.path()), 0);
  EXPECT_EQ(test::run({"zip", "-q", "-P", password, "tool-empty.zip", "empty.txt"}, folder.path()), 0);
  test::ZipEntry deflated("text.xml", text);
  deflated.password = password;
  test::ZipEntry stored("noise.bin", noise, std::nullopt, std::nullopt, false);
  stored.password = password;
  test::write_zip(folder.file("own.zip"), {deflated, stored});
  return {{"zip tool, deflated", "tool-deflated.zip", "text.xml", text},
          {"zip tool, stored", "tool-stored.zip", "noise.bin", noise},
          {"zip tool, empty", "tool-empty.zip", "empty.txt", ""},
          {"checksum's check byte, deflated", "own.zip", "text.xml", text},
          {"checksum's check byte, stored", "own.zip", "noise.bin", noise}};
}

TEST(Zip_File, ReadsEncryptedEntriesWithTheArchivesPassword) {
  TempFolder folder;
  for (const EncryptedArchive& archive : encrypted_archives(folder, "s3cret")) {
    SCOPED_TRACE(archive.name);
    Zip_File zip(folder.wfile(archive.file), "s3cret");
    EXPECT_EQ(read_entry(zip, archive.entry.c_str()), archive.data);
    EXPECT_FALSE(zip.read_failed());
    EXPECT_TRUE(zip.end_read_current_file());
    // In pieces, and into a file.
    EXPECT_EQ(read_in_pieces(zip, archive.entry.c_str(), 7000), archive.data);
    EXPECT_FALSE(zip.read_failed());
    EXPECT_TRUE(zip.unzip_current_file(folder.wfile("out.bin").c_str()));
    EXPECT_EQ(test::read_file(folder.file("out.bin")), archive.data);
  }
}

// A wrong password, or none, opens nothing and hands out no byte; the password given in
// place of the archive's is the one that counts. The zip tool starts an entry with random
// bytes, so that one wrong password in 256 passes its check byte, a different one at
// every run: the entry is checked whole as it opens, so that one does not open either.
TEST(Zip_File, AnEncryptedEntryNeedsTheRightPassword) {
  TempFolder folder;
  struct Row {
    const char* name;
    const char* archive_password;  // null: the archive has none
    const char* given;             // null: the archive's is used
    bool opens;
  };
  const Row rows[] = {
      {"the archive's", "s3cret", nullptr, true},
      {"a wrong archive password", "S3cret", nullptr, false},
      {"an empty archive password", "", nullptr, false},
      {"no password", nullptr, nullptr, false},
      {"the right one given in place of a wrong one", "wrong", "s3cret", true},
      {"a wrong one given in place of the right one", "s3cret", "s3cre", false},
      // Without a password of the archive's, the one given is not used.
      {"given to an archive without a password", nullptr, "s3cret", false},
  };
  const std::vector<EncryptedArchive> archives = encrypted_archives(folder, "s3cret");
  for (const Row& row : rows) {
    for (const EncryptedArchive& archive : archives) {
      if (archive.data.empty()) continue;  // no data to hand out
      SCOPED_TRACE(std::string(row.name) + ", " + archive.name);
      Zip_File zip(folder.wfile(archive.file), row.archive_password);
      ASSERT_TRUE(zip.goto_file(archive.entry.c_str()));
      if (row.given != nullptr) {
        // The reads that open an entry themselves use the archive's password.
        EXPECT_EQ(zip.begin_read_current_file(row.given), row.opens);
        EXPECT_EQ(zip.unzip_current_file(folder.wfile("given.bin").c_str(), row.given), row.opens);
        continue;
      }
      EXPECT_EQ(zip.begin_read_current_file(), row.opens);
      std::string bytes(archive.data.size(), '\0');
      const unsigned long long n = zip.read_current_file(bytes.data(), bytes.size());
      if (row.opens) {
        EXPECT_EQ(bytes.substr(0, static_cast<std::size_t>(n)), archive.data);
        continue;
      }
      EXPECT_EQ(n, 0u);
      EXPECT_TRUE(zip.read_failed());
      UnicodeString kept = u"kept";
      EXPECT_FALSE(zip.read_text_file(archive.entry.c_str(), kept));
      EXPECT_EQ(kept.str(), u"kept");
      EXPECT_FALSE(zip.unzip_current_file(folder.wfile("refused.bin").c_str()));
    }
  }
}

// A password other than the right one that passes the check byte of write_zip's header
// for data of that checksum, as one wrong password in 256 does; empty when none is found.
std::string password_passing_the_check_byte(const std::string& right, std::uint32_t checksum) {
  const std::string header = test::encryption_header(checksum);
  const std::string encrypted = test::ZipEncryption(right).encrypt(header);
  for (int i = 0; i < 100000; ++i) {
    const std::string candidate = "wrong" + std::to_string(i);
    if (test::ZipEncryption(candidate).decrypt(encrypted).back() == header.back()) return candidate;
  }
  return "";
}

// Unzips the current entry into a new file and over an old one, both failing: no new
// file is left, the old one stays byte for byte, and no temporary file is left beside the
// archive.
void expect_failing_unzip_leaves_the_files(Zip_File& zip, const TempFolder& folder, const std::string& archive) {
  const std::string old_content = "the old file, kept byte for byte";
  EXPECT_FALSE(zip.unzip_current_file(folder.wfile("new.bin").c_str()));
  test::write_file(folder.file("old.bin"), old_content);
  EXPECT_FALSE(zip.unzip_current_file(folder.wfile("old.bin").c_str()));
  EXPECT_EQ(test::read_file(folder.file("old.bin")), old_content);
  std::vector<std::string> expected{archive, "old.bin"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files_in(folder), expected);
}

// A wrong password that passes the check byte opens nothing: not one byte of the garbage
// it decrypts is handed out before the checksum at the data's end refuses it, however the
// entry is read, and a file it would have been unzipped into is left as it was.
TEST(Zip_File, AWrongPasswordThatPassesTheCheckByteHandsOutNoByte) {
  TempFolder folder;
  struct Row {
    const char* name;
    test::ZipEntry entry;
  };
  std::vector<Row> rows{
      {"stored, 200,000 bytes", {"stored.bin", noise_bytes(200000), std::nullopt, std::nullopt, false}},
      {"deflated, 100,000 bytes", {"deflated.xml", text_bytes(100000)}}};
  for (Row& row : rows) row.entry.password = "s3cret";
  test::write_zip(folder.file("own.zip"), {rows[0].entry, rows[1].entry});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string wrong = password_passing_the_check_byte("s3cret", checksum_of(row.entry.data));
    ASSERT_FALSE(wrong.empty());
    const char* name = row.entry.name.c_str();
    Zip_File zip(folder.wfile("own.zip"), wrong.c_str());
    ASSERT_TRUE(zip.goto_file(name));
    EXPECT_FALSE(zip.begin_read_current_file());
    EXPECT_EQ(read_entry(zip, name), "");
    EXPECT_TRUE(zip.read_failed());
    EXPECT_EQ(read_in_pieces(zip, name, 7), "");
    EXPECT_TRUE(zip.read_failed());
    UnicodeString kept = u"kept";
    EXPECT_FALSE(zip.read_text_file(name, kept));
    EXPECT_EQ(kept.str(), u"kept");
    ASSERT_TRUE(zip.goto_file(name));
    expect_failing_unzip_leaves_the_files(zip, folder, "own.zip");
    // The right password reads it.
    EXPECT_EQ(zip.goto_file(name) && zip.unzip_current_file(folder.wfile("old.bin").c_str(), "s3cret"), true);
    EXPECT_EQ(test::read_file(folder.file("old.bin")), row.entry.data);
  }
}

// An entry that fails as it is unzipped leaves no file, or the old one whole, and no
// temporary file behind.
TEST(Zip_File, UnzippingAFailingEntryLeavesNoFileAndTheOldOneWhole) {
  TempFolder folder;
  const std::string text = text_bytes(50000);
  test::write_zip(folder.file("bad.zip"), {{"bad.xml", text, std::nullopt, 0x12345678u},
                                           {"bad-stored.xml", text, std::nullopt, 0x12345678u, false},
                                           {"short.xml", text, 60000}});
  Zip_File zip(folder.wfile("bad.zip"), nullptr);
  for (const char* name : {"bad.xml", "bad-stored.xml", "short.xml"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(zip.goto_file(name));
    expect_failing_unzip_leaves_the_files(zip, folder, "bad.zip");
  }
}

// Bytes that deflate into long matches, runs and literals alike, so that inflate holds
// output back when its input ends.
std::string mixed_bytes(std::size_t size) {
  std::string bytes;
  const std::string text = text_bytes(3000);
  const std::string noise = noise_bytes(700);
  while (bytes.size() < size) bytes += text + std::string(1500, 'z') + noise;
  bytes.resize(size);
  return bytes;
}

// Read in any pieces, a valid encrypted entry gives what it gives read whole: through
// read_current_file, unzip_current_file and read_text_file.
TEST(Zip_File, EncryptedEntriesOfAnySizeReadInAnyPieces) {
  TempFolder folder;
  std::vector<std::size_t> sizes{1, 4100, 65536, 1048576 + 1000};
  for (std::size_t size = 16390; size <= 16699; size += 11) sizes.push_back(size);
  std::vector<test::ZipEntry> entries;
  std::vector<std::string> tool_files{"zip", "-q", "-P", "s3cret", "tool.zip"};
  for (std::size_t size : sizes) {
    for (const auto& [kind, data] : {std::pair<std::string, std::string>{"text", text_bytes(size)},
                                     {"mixed", mixed_bytes(size)}}) {
      const std::string name = kind + "-" + std::to_string(size);
      test::ZipEntry entry(name, data);
      entry.password = "s3cret";
      entries.push_back(entry);
      test::write_file(folder.file(name), data);
      tool_files.push_back(name);
    }
  }
  test::write_zip(folder.file("own.zip"), entries);
  const bool zip_tool = test::run(tool_files, folder.path()) == 0;
  for (const char* archive : {"own.zip", "tool.zip"}) {
    if (std::string(archive) == "tool.zip" && !zip_tool) continue;  // no zip tool here
    Zip_File zip(folder.wfile(archive), "s3cret");
    for (const test::ZipEntry& entry : entries) {
      SCOPED_TRACE(std::string(archive) + ", " + entry.name);
      const char* name = entry.name.c_str();
      EXPECT_EQ(read_entry(zip, name), entry.data);
      for (std::size_t piece : {std::size_t{7}, std::size_t{4096}, std::size_t{16384}}) {
        EXPECT_EQ(read_in_pieces(zip, name, piece), entry.data) << "pieces of " << piece;
        EXPECT_FALSE(zip.read_failed());
      }
      ASSERT_TRUE(zip.goto_file(name));
      EXPECT_TRUE(zip.unzip_current_file(folder.wfile("out.bin").c_str()));
      EXPECT_EQ(test::read_file(folder.file("out.bin")), entry.data);
      UnicodeString text;
      EXPECT_TRUE(zip.read_text_file(name, text));
      std::u16string expected(entry.data.size() / 2, u'\0');
      for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<char16_t>(static_cast<unsigned char>(entry.data[2 * i]) |
                                            static_cast<unsigned char>(entry.data[2 * i + 1]) << 8);
      EXPECT_EQ(text.str(), expected);
    }
  }
}

// An encrypted entry is held whole as it is read: one past the cap does not open, and
// nothing of the size it declares is taken.
TEST(Zip_File, AnEncryptedEntryPastTheCapDoesNotOpen) {
  TempFolder folder;
  test::ZipEntry zeros = test::zeros_entry("zeros.bin", Zip_File::kMaxEncryptedFileSize + (1u << 20));
  zeros.password = "s3cret";
  test::write_zip(folder.file("big.zip"), {zeros});
  Zip_File zip(folder.wfile("big.zip"), "s3cret");
  ASSERT_TRUE(zip.goto_file("zeros.bin"));
  EXPECT_FALSE(zip.begin_read_current_file());
  char piece[16];
  EXPECT_EQ(zip.read_current_file(piece, sizeof piece), 0u);
  EXPECT_TRUE(zip.read_failed());
}

TEST(Zip_File, DamagedEncryptedDataFailsItsChecksum) {
  TempFolder folder;
  const std::string text = text_bytes(3000);
  test::ZipEntry stored("stored.xml", text, std::nullopt, std::nullopt, false);
  stored.password = "s3cret";
  test::write_zip(folder.file("own.zip"), {stored});
  damage_entry(folder.file("own.zip"), "stored.xml");
  Zip_File zip(folder.wfile("own.zip"), "s3cret");
  EXPECT_EQ(read_entry(zip, "stored.xml"), "");
  EXPECT_TRUE(zip.read_failed());
}

// The password of an archive plays no part in its entries that are not encrypted.
TEST(Zip_File, AnArchiveWithAPasswordReadsItsPlainEntries) {
  TempFolder folder;
  const std::string text = text_bytes(5000);
  test::write_zip(folder.file("plain.zip"), {{"a.xml", text}, {"b.bin", text, std::nullopt, std::nullopt, false}});
  Zip_File zip(folder.wfile("plain.zip"), "s3cret");
  EXPECT_EQ(read_entry(zip, "a.xml"), text);
  EXPECT_EQ(read_entry(zip, "b.bin"), text);
  ASSERT_TRUE(zip.goto_file("a.xml"));
  EXPECT_TRUE(zip.begin_read_current_file("other"));
}

// Encrypted entries are written with the traditional zip encryption, their check byte
// the checksum's: the unzip tool and our reader read them with the password and refuse a
// wrong one.
TEST(Zip_Write_File, WritesEncryptedEntriesThatReadBackWithThePassword) {
  TempFolder folder;
  struct Entry {
    const char* name;
    std::string data;
    const char* password;  // null: not encrypted
  };
  const std::string text = text_bytes(300000);
  const std::string noise = noise_bytes(70000);
  const std::vector<Entry> entries{{"collision/collision.xml", text, "s3cret"},
                                   {"noise.bin", noise, "s3cret"},
                                   {"empty", "", "s3cret"},
                                   {"other.txt", "another password", "0ther"},
                                   {"plain.txt", "not encrypted", nullptr}};
  const UnicodeString path(folder.wfile("secret.zip"));
  {
    Zip_Write_File zip(&path, true, "s3cret");
    for (const Entry& entry : entries) {
      if (entry.password == nullptr) {
        zip.begin_write_file(entry.name, nullptr, nullptr);
        zip.write_file(entry.data.data(), entry.data.size());
        continue;
      }
      if (std::string(entry.password) == "s3cret") {
        zip.begin_write_file(entry.name, nullptr);  // the writer's password
      } else {
        zip.begin_write_file(entry.name, entry.password, nullptr);
      }
      // In pieces of several sizes, as a stream writes.
      for (std::size_t done = 0, piece = 1; done < entry.data.size(); done += piece, piece = piece * 3 + 1) {
        piece = std::min(piece, entry.data.size() - done);
        zip.write_file(entry.data.data() + done, piece);
      }
    }
    zip.write_text_file("text.txt", u"\u0141\u00f3d\u017a", true);
  }

  Zip_File right(path, "s3cret");
  Zip_File wrong(path, "s3cre");
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.name);
    const std::string password = entry.password != nullptr ? entry.password : "";
    ASSERT_TRUE(right.goto_file(entry.name));
    EXPECT_TRUE(right.begin_read_current_file(password.c_str()));
    EXPECT_EQ(read_entry(right, entry.name), password == "s3cret" || entry.password == nullptr ? entry.data : "");
    // An empty entry has no data to hand out: a wrong password that passes its random
    // header's check byte also passes the checksum of no bytes.
    if (entry.data.empty()) continue;
    ASSERT_TRUE(wrong.goto_file(entry.name));
    EXPECT_EQ(wrong.begin_read_current_file(), entry.password == nullptr);
    EXPECT_EQ(wrong.begin_read_current_file("wrong"), entry.password == nullptr);
  }
  UnicodeString read;
  EXPECT_TRUE(right.read_text_file("text.txt", read));
  EXPECT_EQ(read.str(), u"\uFEFF\u0141\u00f3d\u017a");
  EXPECT_FALSE(wrong.read_text_file("text.txt", read));

  // The unzip tool, where it is installed.
  if (test::run({"unzip", "-v"}, folder.path()) != 0) GTEST_SKIP() << "no unzip tool";
  EXPECT_EQ(test::run({"unzip", "-tq", "-P", "s3cret", "secret.zip", "-x", "other.txt"}, folder.path()), 0);
  EXPECT_EQ(test::run({"unzip", "-q", "-P", "s3cret", "secret.zip", "-x", "other.txt", "-d", "out"}, folder.path()), 0);
  EXPECT_EQ(test::run({"unzip", "-q", "-P", "0ther", "secret.zip", "other.txt", "-d", "out"}, folder.path()), 0);
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(test::read_file(folder.file(std::string("out/") + entry.name)), entry.data);
  }
  // (One wrong password in 256 passes the random header's check byte; the tool then
  // fails on the checksum.)
  EXPECT_NE(test::run({"unzip", "-q", "-P", "s3cre", "secret.zip", "noise.bin", "-d", "refused"}, folder.path()), 0);
}

// An encrypted entry is held in memory until it is closed: it takes no more than a
// reader opens. Zero pages of an anonymous mapping stand for a large input at no cost.
TEST(Zip_Write_File, AnEncryptedEntryPastTheCapIsRefused) {
  TempFolder folder;
  const UnicodeString path(folder.wfile("big.zip"));
  const std::size_t cap = static_cast<std::size_t>(Zip_File::kMaxEncryptedFileSize);
  void* zeros = mmap(nullptr, cap, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(zeros, MAP_FAILED);
  {
    Zip_Write_File zip(&path, true, "s3cret");
    zip.begin_write_file("big.bin", nullptr);
    zip.write_file("x", 1);
    try {
      zip.write_file(zeros, cap);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "write_file");
    }
  }
  munmap(zeros, cap);
  // The entry keeps the bytes written before.
  Zip_File zip(path, "s3cret");
  EXPECT_EQ(read_entry(zip, "big.bin"), "x");
}

}  // namespace
