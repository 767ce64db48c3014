// Language files: a file that holds no text is no language file, so that the plug-in
// falls back to English instead of showing every key; a refused file changes nothing.
#include "platform/host/LanguageFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/Host.h"
#include "platform/host/host_functions.h"
#include "tests/platform/win/non_regular_files.h"

namespace {

TEST(LanguageFile, FilesWithoutTextAreNoLanguageFilesAndChangeNothing) {
  struct Row {
    const char* name;
    std::string content;
  };
  // None of these contents holds a usable text, including the rows whose bytes contain an '=' line
  // only as part of data that is not plain UTF-8 text.
  const Row rows[] = {
      {"empty", ""},
      {"only comments and blank lines", "# nothing\n\n   \n"},
      {"only lines without '='", "text.Collision Kolizja\n"},
      {"binary", std::string("\x7F" "ELF\x02\x01\x01\0\0\0text.a=b\n", 18)},
      {"UTF-16 with its mark", std::string("\xFF\xFEt\0.\0a\0=\0b\0\n\0", 14)},
      {"UTF-16 without a mark", std::string("t\0.\0a\0=\0b\0\n\0", 12)},
      {"Windows-1250 bytes", "text.Collision=Kolizja \xBF\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // texts starts out non-empty, so the check below shows that a refused file leaves earlier
    // texts untouched.
    ostrel::Texts texts{{"text.Kept", u"kept"}};
    EXPECT_FALSE(ostrel::parse_language_file(row.content, texts));
    EXPECT_EQ(texts, (ostrel::Texts{{"text.Kept", u"kept"}}));

    // The same contents also go through the host's loader from a real file, which must report
    // failure as well.
    const std::string path = ::testing::TempDir() + "lang.damaged";
    std::ofstream(path, std::ios::binary) << row.content;
    ostrel::Host host;
    EXPECT_FALSE(load_texts(host.handle(), std::u16string(path.begin(), path.end()).c_str()));
    std::remove(path.c_str());
  }
}

TEST(LanguageFile, AFolderOrAFileLargerThanAnyLanguageFileIsRefused) {
  ostrel::Texts texts;
  // TempDir names a folder, which is refused.
  EXPECT_FALSE(ostrel::read_language_file(::testing::TempDir(), texts));
  const std::string path = ::testing::TempDir() + "lang.huge";
  std::ofstream(path, std::ios::binary) << "text.a=b\n";
  std::filesystem::resize_file(path, ostrel::kMaxLanguageFileSize + 1);  // sparse: no disk used
  // The file is one byte over kMaxLanguageFileSize and is refused, although it starts with a valid
  // line.
  EXPECT_FALSE(ostrel::read_language_file(path, texts));
  EXPECT_TRUE(texts.empty());
  std::remove(path.c_str());
}

TEST(LanguageFile, APipeASocketOrAFolderIsRefusedAtOnceAndChangesNothing) {
  const std::string path = ::testing::TempDir() + "lang.not_a_file";
  // The callback runs once for each kind of non-regular file created at path, and each must fail
  // without changing texts.
  test::for_each_non_regular_file(path, [&](const test::NonRegularFileCase&) {
    ostrel::Texts texts{{"text.Kept", u"kept"}};
    EXPECT_FALSE(ostrel::read_language_file(path, texts));
    EXPECT_EQ(texts, (ostrel::Texts{{"text.Kept", u"kept"}}));
    ostrel::Host host;
    EXPECT_FALSE(load_texts(host.handle(), std::u16string(path.begin(), path.end()).c_str()));
  });
}

TEST(LanguageFile, TextsAddToTheLoadedOnesAndTheLastOfAKeyWins) {
  ostrel::Texts texts{{"text.Kept", u"kept"}, {"text.Replaced", u"old"}};
  // The byte-order mark is skipped, CRLF endings and spaces around '=' are accepted, and of the
  // two lines for text.Replaced the later one wins.
  EXPECT_TRUE(ostrel::parse_language_file("\xEF\xBB\xBFtext.Replaced = first\r\ntext.Replaced=new\r\n"
                                          "text.Tab=a\\tb\n",
                                          texts));
  // Keys absent from the file, such as text.Kept, remain, and the backslash-t escape becomes a
  // tab.
  EXPECT_EQ(texts, (ostrel::Texts{{"text.Kept", u"kept"}, {"text.Replaced", u"new"}, {"text.Tab", u"a\tb"}}));
}

}  // namespace
