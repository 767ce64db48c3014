/*
 * Tests QV_config_list, a most-recent-first string list, and the settings round trip of
 * QV_print_config through a QvBuff. The list tests change lists with AddValue, AddValues,
 * DeleteValue and DeleteInvalidFiles, then compare the entries as UTF-8 text. The print tests save
 * to a buffer and search the XML text, then load that buffer into a fresh object and copy the
 * result with AssignTo.
 */
#include "base/QV_print_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/QvBuff.h"
#include "temp_dir.h"

namespace {

// Converts each entry to UTF-8 in order, so a whole list can be compared with EXPECT_EQ against a
// plain vector of strings.
std::vector<std::string> texts(const QV_config_list& list) {
  std::vector<std::string> out;
  for (const UnicodeString& s : list.Strings) out.push_back(to_utf8(s));
  return out;
}

using Texts = std::vector<std::string>;

TEST(QVConfigList, MostRecentFirstWithoutDuplicates) {
  QV_config_list list;
  list.Strings = {u"b", u"c"};
  // The value is trimmed to "a" and put at the front, ahead of the preset entries.
  list.AddValue(u" a ");
  EXPECT_EQ(texts(list), (Texts{"a", "b", "c"}));
  list.AddValue(u"c");
  EXPECT_EQ(texts(list), (Texts{"c", "a", "b"}));
  list.AddValue(u"A");  // the default case rule ignores case
  // "A" counts as a duplicate of "a", so the old "a" is removed and "A" takes the front.
  EXPECT_EQ(texts(list), (Texts{"A", "c", "b"}));
  // Empty and blank-only values are not added, so the count stays at three.
  list.AddValue(u"");
  list.AddValue(u"   ");
  EXPECT_EQ(list.Count(), 3);
  list.DeleteValue(u"c");
  EXPECT_EQ(texts(list), (Texts{"A", "b"}));
}

TEST(QVConfigList, LimitDropsTheOldest) {
  QV_config_list list;
  list.max_count = 2;
  list.AddValue(u"1");
  list.AddValue(u"2");
  // With a limit of two, the third value pushes out the last entry, "1".
  list.AddValue(u"3");
  EXPECT_EQ(texts(list), (Texts{"3", "2"}));
}

TEST(QVConfigList, AddValuesReversesAnUnsortedList) {
  QV_config_list other;
  other.Strings = {u"x", u"y", u"z"};
  QV_config_list list;
  list.Strings = {u"a"};
  // In an unsorted list each value of other goes to the front in turn, so x, y, z end up reversed
  // ahead of a.
  list.AddValues(other);
  EXPECT_EQ(texts(list), (Texts{"z", "y", "x", "a"}));
  QV_config_list sorted;
  sorted.Sorted = true;
  // A sorted list keeps alphabetical order, so the values are not reversed and m lands before x.
  sorted.AddValues(other);
  sorted.AddValue(u"m");
  EXPECT_EQ(texts(sorted), (Texts{"m", "x", "y", "z"}));
}

TEST(QVConfigList, DeleteInvalidFilesStopsAtTheFirstExistingFile) {
  TempDir dir;
  dir.write("here", "x");
  QV_config_list list;
  list.Strings = {UnicodeString(dir.wide("gone1")), UnicodeString(dir.wide("here")), UnicodeString(dir.wide("gone2"))};
  // Only leading missing files are removed: gone1 goes, the scan stops at the existing file, and
  // gone2 stays although it is missing too.
  list.DeleteInvalidFiles();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Strings[0], UnicodeString(dir.wide("here")));
}

TEST(QVPrintConfig, DefaultsAreNotStoredAndChangesRoundTrip) {
  QV_print_config print(u"");
  EXPECT_EQ(print.FontTitle.Size(), 12);
  EXPECT_EQ(print.FontNormal.Size(), 8);
  QvBuff buff;
  print.save_config(&buff);
  std::string text(reinterpret_cast<const char*>(buff.data()), buff.length());
  // Unchanged margins write no Margin property, yet the title style and normal charset lines are
  // expected in the text.
  EXPECT_EQ(text.find("Margin"), std::string::npos);
  EXPECT_NE(text.find("<Property Name=\"FontTitle.Style\" Type=\"11\">fsBold</Property>"), std::string::npos);
  EXPECT_NE(text.find("<Property Name=\"FontNormal.Charset\" Type=\"3\">238</Property>"), std::string::npos);

  print.MarginLeft = 10;
  print.Device = DEV_PDF;
  print.Orientation = poLandscape;
  print.FontHeader.Name = u"Courier";
  print.save_config(&buff);
  QV_print_config back(u"");
  back.load_config(&buff);
  EXPECT_EQ(back.MarginLeft, 10);
  EXPECT_EQ(back.Device, DEV_PDF);
  EXPECT_EQ(back.Orientation, poLandscape);
  EXPECT_EQ(back.FontHeader.Name, UnicodeString(u"Courier"));
  // The header style was never changed, yet it loads as fsBold.
  EXPECT_EQ(back.FontHeader.Style, static_cast<unsigned>(fsBold));

  QV_print_config copy(u"");
  back.AssignTo(copy);
  EXPECT_EQ(copy.MarginLeft, 10);
  EXPECT_EQ(copy.FontHeader.Name, UnicodeString(u"Courier"));
}

TEST(QVPrintConfig, WindowTextColourReadsAsBlack) {
  const std::string document =
      "<?xml version=\"1.0\"  encoding=\"none\"?>\n\n<Object>\n"
      "   <Property Name=\"FontNormal.Color\" Type=\"4\">-16777208</Property>\n</Object>";
  QvBuff buff;
  buff.add(document.data(), static_cast<int>(document.size()));
  QV_print_config print(u"");
  // Preset to 5, so the check proves the loaded value replaced it.
  print.FontNormal.Color = 5;
  print.load_config(&buff);
  EXPECT_EQ(print.FontNormal.Color, clBlack);
}

TEST(QVPrintConfig, SetFontByIndex) {
  QV_print_config print(u"");
  QV_font font;
  font.Name = u"X";
  print.set_font(1, font);
  print.set_font(3, font);
  EXPECT_EQ(print.FontNormal.Name, UnicodeString(u"X"));
  // Index 1 reaches FontNormal, while the title font keeps its default Arial after the call with
  // index 3.
  EXPECT_EQ(print.FontTitle.Name, UnicodeString(u"Arial"));
}

}  // namespace
