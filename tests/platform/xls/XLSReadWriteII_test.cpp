#include "platform/xls/XLSReadWriteII.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include <pugixml.hpp>

#include "platform/vcl/Graphics.h"
#include "platform/win/utf.h"
#include "tests/base/temp_dir.h"
#include "tests/failing_library_allocation.h"
#include "tests/platform/win/xml_characters.h"
#include "tests/platform/xls/xlsx_probe.h"

namespace {

namespace fs = std::filesystem;

// Writes a blank picture of the size as PNG into the stream.
void writeBlankPng(TMemoryStream& stream, int width, int height) {
  TBitmap bitmap;
  bitmap.SetSize(width, height);
  TPngImage png;
  png.Assign(&bitmap);
  png.SaveToStream(&stream);
}

class WorkbookTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name) {
    book.Filename = UnicodeString(dir.wide(name));
    book.Write();
    return dir.file(name);
  }
  TXLSWorksheet& sheet() { return *book.Sheets(0); }
  // The files of the folder: a failed write leaves no temporary behind.
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path())) out.push_back(e.path().filename().string());
    return out;
  }

  TempDir dir;
  TXLSReadWriteII book{nullptr};
};

TEST_F(WorkbookTest, ValuesSizesAndMergedAreasReadBack) {
  sheet().Name = u"Collisions";
  sheet().SetColumnPixelWidth(0, 40);
  sheet().SetColumnPixelWidth(2, 220);
  sheet().SetRowPixelHeight(1, 65);
  sheet().AsString(0, 0, u"Zażółć \"gęślą\"");
  sheet().AsFloat(1, 0, 1234.5);
  sheet().AsString(2, 0, UnicodeString());
  sheet().AsString(0, 1, u"merged");
  ASSERT_TRUE(sheet().AddMergedCells(0, 1, 2, 1));
  const xlsx_probe::Workbook xlsx(write("values.xlsx"));

  EXPECT_EQ(xlsx.sheet_names(), std::vector<std::string>{"Collisions"});
  EXPECT_EQ(xlsx.cell("A1").type, "s");
  EXPECT_EQ(xlsx.cell("A1").value, "Zażółć \"gęślą\"");
  EXPECT_EQ(xlsx.cell("B1").type, "n");
  EXPECT_DOUBLE_EQ(std::stod(xlsx.cell("B1").value), 1234.5);
  EXPECT_EQ(xlsx.cell("A2").value, "merged");
  EXPECT_EQ(xlsx.merged(), std::vector<std::string>{"A2:C2"});
  EXPECT_EQ(xlsx.column_pixels(0), 40);
  EXPECT_EQ(xlsx.column_pixels(2), 220);
  EXPECT_EQ(xlsx.column_pixels(1), -1);
  EXPECT_EQ(xlsx.row_pixels(1), 65);
}

TEST_F(WorkbookTest, CellLooksReadBack) {
  TXLSCell& header = sheet().Cell(0, 0);
  sheet().AsString(0, 0, u"Nr");
  header.Format.HorizAlignment = TXLSHorizAlignment::Center;
  header.Format.VertAlignment = TXLSVertAlignment::Center;
  header.Format.WrapText = true;
  header.Format.FillPatternForeColor = 0xE6E6E6;
  for (TXLSBorder& b : header.Format.Borders) b = {cbsThin, 0x9C9C9C};
  TXLSCell& data = sheet().Cell(1, 0);
  sheet().AsFloat(1, 0, 2);
  data.Format.HorizAlignment = TXLSHorizAlignment::Right;
  data.Format.VertAlignment = TXLSVertAlignment::Top;
  data.Format.FontName = u"Tahoma";
  data.Format.FontSize = 8;
  data.Format.FontCharset = 238;
  data.Format.FontStyle = xfsBold | xfsItalic | xfsStrikeOut;
  data.Format.FontColor = 0x0000FF;
  data.Format.Border(TXLSBorderSide::Bottom) = {cbsThin, xcBlack};
  const xlsx_probe::Workbook xlsx(write("looks.xlsx"));

  const xlsx_probe::Style h = xlsx.cell_style("A1");
  EXPECT_EQ(h.horizontal, "center");
  EXPECT_EQ(h.vertical, "center");
  EXPECT_TRUE(h.wrap);
  EXPECT_EQ(h.fill, "E6E6E6");
  EXPECT_EQ(h.left.style, "thin");
  EXPECT_EQ(h.top.colour, "9C9C9C");
  EXPECT_EQ(h.bottom.colour, "9C9C9C");
  const xlsx_probe::Style d = xlsx.cell_style("B1");
  EXPECT_EQ(d.horizontal, "right");
  EXPECT_EQ(d.vertical, "top");
  EXPECT_FALSE(d.wrap);
  EXPECT_EQ(d.fill, "");
  EXPECT_EQ(d.font_name, "Tahoma");
  EXPECT_EQ(d.font_size, 8);
  // The library writes no character set; the workbook keeps it for its readers.
  EXPECT_EQ(sheet().FindCell(1, 0)->Format.FontCharset, 238);
  EXPECT_TRUE(d.bold);
  EXPECT_TRUE(d.italic);
  EXPECT_TRUE(d.strike);
  EXPECT_FALSE(d.underline);
  EXPECT_EQ(d.font_colour, "0000FF");
  // Black is written as black, not left out as "no colour".
  EXPECT_EQ(d.bottom.style, "thin");
  EXPECT_EQ(d.bottom.colour, "000000");
  EXPECT_EQ(d.top.style, "");
}

TEST_F(WorkbookTest, HyperlinksAndTheirEmptyAddress) {
  sheet().AsHyperlink(0, 0, u"ostrel://house.ifc?2O2Fr$t4X7Zf8NOew3FLOH", u"2O2Fr$t4X7Zf8NOew3FLOH");
  sheet().AsHyperlink(0, 1, UnicodeString(), u"no file loaded");
  const xlsx_probe::Workbook xlsx(write("links.xlsx"));
  EXPECT_EQ(xlsx.cell("A1").value, "2O2Fr$t4X7Zf8NOew3FLOH");
  EXPECT_EQ(xlsx.hyperlink("A1"), "ostrel://house.ifc?2O2Fr$t4X7Zf8NOew3FLOH");
  EXPECT_EQ(xlsx.cell("A2").value, "no file loaded");
  EXPECT_EQ(xlsx.hyperlink("A2"), "");
}

TEST_F(WorkbookTest, ImageAtACellWithOffsetsAndScale) {
  TMemoryStream stream;
  writeBlankPng(stream, 500, 400);
  sheet().SetColumnPixelWidth(3, 254);
  sheet().SetRowPixelHeight(2, 200);
  sheet().InsertImage(3, 2, 0.01, 0.01, 0.5, u"7.png", &stream);
  const xlsx_probe::Workbook xlsx(write("image.xlsx"));

  const std::vector<xlsx_probe::Image> images = xlsx.images();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].col, 3);
  EXPECT_EQ(images[0].row, 2);
  EXPECT_EQ(images[0].col_offset, 2);  // 1 % of 254 pixels
  EXPECT_EQ(images[0].row_offset, 2);  // 1 % of 200 pixels
  EXPECT_EQ(images[0].width, 250);
  EXPECT_EQ(images[0].height, 200);
  EXPECT_EQ(images[0].name, "7.png");
  EXPECT_EQ(images[0].png.size(), stream.Bytes().size());
  EXPECT_EQ(images[0].png.substr(1, 3), "PNG");
}

TEST_F(WorkbookTest, OverlappingMergedAreaIsRefused) {
  EXPECT_TRUE(sheet().AddMergedCells(1, 0, 2, 0));
  EXPECT_FALSE(sheet().AddMergedCells(2, 0, 3, 0));
  EXPECT_TRUE(sheet().AddMergedCells(3, 0, 4, 0));
  EXPECT_EQ(sheet().MergedCells().size(), 2u);
}

TEST_F(WorkbookTest, FailedWriteLeavesTheOldFileAndNoTemporary) {
  dir.write("old.xlsx", "the user's old file");
  sheet().Name = u"bad[name]";
  sheet().AsString(0, 0, u"new");
  EXPECT_THROW(write("old.xlsx"), EXLSWriteError);
  EXPECT_EQ(dir.read("old.xlsx"), "the user's old file");
  EXPECT_EQ(files(), std::vector<std::string>{"old.xlsx"});
}

TEST_F(WorkbookTest, UnwritableFolderThrows) {
  book.Filename = UnicodeString(dir.wide("missing/folder/book.xlsx"));
  EXPECT_THROW(book.Write(), EXLSWriteError);
  EXPECT_TRUE(files().empty());
}

TEST_F(WorkbookTest, OnlyTheXlsxFormatIsWritten) {
  book.Version = xvExcel97;
  EXPECT_THROW(write("old.xls"), EXLSWriteError);
  EXPECT_TRUE(files().empty());
}

// Texts with characters that XML does not allow, in every place the workbook writes a
// text. In a cell the library escapes the controls itself ("_x0001_", read back as the
// character); what it would write as it is becomes U+FFFD. Where the text goes into an
// attribute (a link into the workbook shows it there too; sheet, font and image names)
// every character that XML does not allow becomes U+FFFD.
struct XmlTextCase {
  const char* name;
  std::u16string text;
  std::u16string in_cell;       // as a spreadsheet reads the cell
  std::u16string in_attribute;  // where the text is an attribute too
};

const XmlTextCase kXmlTextCases[] = {
    {"U+FFFE", u"wall\uFFFE1", u"wall\uFFFD1", u"wall\uFFFD1"},
    {"U+FFFF", u"wall\uFFFF", u"wall\uFFFD", u"wall\uFFFD"},
    {"lone high surrogate", std::u16string{u'w', char16_t(0xD83D), u'x'}, u"w\uFFFDx", u"w\uFFFDx"},
    {"lone low surrogate", std::u16string{u'w', char16_t(0xDE00), u'x'}, u"w\uFFFDx", u"w\uFFFDx"},
    {"controls", u"a\x01" u"b\x08" u"c\x0B" u"d\x0C" u"e\x1F", u"a\x01" u"b\x08" u"c\x0B" u"d\x0C" u"e\x1F",
     u"a\uFFFDb\uFFFDc\uFFFDd\uFFFDe\uFFFD"},
    // A NUL cut the text short where the library took it as a C string.
    {"NUL", std::u16string{u'a', u'\0', u'b'}, u"a\uFFFDb", u"a\uFFFDb"},
    {"tab and line feed kept", u"a\tb\nc", u"a\tb\nc", u"a\tb\nc"},
    {"surrogate pair kept", u"duct\U0001F600", u"duct\U0001F600", u"duct\U0001F600"},
    {"plain text kept", u"Za\u017C\u00F3\u0142\u0107<g\u0119\u015Bl\u0105>&\"ja\u017A\u0144\"",
     u"Za\u017C\u00F3\u0142\u0107<g\u0119\u015Bl\u0105>&\"ja\u017A\u0144\"",
     u"Za\u017C\u00F3\u0142\u0107<g\u0119\u015Bl\u0105>&\"ja\u017A\u0144\""},
};

// A cell's text as a spreadsheet reads it: the library's escapes "_xHHHH_" of the
// controls become the characters.
std::string as_read(const std::string& written) {
  static const std::regex kEscape("_x([0-9A-F]{4})_");
  std::string out;
  std::size_t from = 0;
  for (auto it = std::sregex_iterator(written.begin(), written.end(), kEscape); it != std::sregex_iterator(); ++it) {
    out += written.substr(from, static_cast<std::size_t>(it->position()) - from);
    out += win::to_utf8(std::u16string(1, static_cast<char16_t>(std::stoi((*it)[1].str(), nullptr, 16))));
    from = static_cast<std::size_t>(it->position() + it->length());
  }
  return out + written.substr(from);
}

TEST_F(WorkbookTest, TextsHoldOnlyCharactersXmlAllows) {
  sheet().Name = u"Sheet \uFFFF\x01";
  int row = 0;
  for (const XmlTextCase& c : kXmlTextCases) sheet().AsString(0, row++, c.text);
  for (const XmlTextCase& c : kXmlTextCases) sheet().AsHyperlink(0, row++, u"ostrel://house.ifc?" + c.text, c.text);
  for (const XmlTextCase& c : kXmlTextCases) sheet().AsHyperlink(0, row++, u"internal:Sheet1!A1", c.text);
  sheet().Cell(1, 0).Format.FontName = u"Font\uFFFE\x01";
  sheet().AsString(1, 0, u"in a named font");
  TMemoryStream stream;
  writeBlankPng(stream, 4, 4);
  sheet().InsertImage(2, 0, 0, 0, 1, u"7\x02\uFFFF.png", &stream);
  const xlsx_probe::Workbook xlsx(write("texts.xlsx"));

  // Every XML part of the archive is well-formed: pugixml reads it, and no character in
  // it is one that XML does not allow.
  int parts = 0;
  for (const std::string& name : xlsx.entry_names()) {
    const std::string extension = name.substr(name.rfind('.') + 1);
    if (extension != "xml" && extension != "rels") continue;
    SCOPED_TRACE(name);
    ++parts;
    const std::string xml = xlsx.entry(name);
    pugi::xml_document document;
    EXPECT_TRUE(document.load_buffer(xml.data(), xml.size()));
    EXPECT_EQ(xml_characters::first_disallowed(xml), "");
  }
  EXPECT_GE(parts, 8);

  // The shown texts of the links into the workbook, by cell.
  std::map<std::string, std::string> display;
  pugi::xml_document sheet_xml;
  const std::string sheet_text = xlsx.entry("xl/worksheets/sheet1.xml");
  ASSERT_TRUE(sheet_xml.load_buffer(sheet_text.data(), sheet_text.size()));
  for (pugi::xml_node link : sheet_xml.child("worksheet").child("hyperlinks").children("hyperlink"))
    display[link.attribute("ref").value()] = link.attribute("display").value();

  row = 0;
  for (const char* kind : {"text", "link", "link into the workbook"}) {
    for (const XmlTextCase& c : kXmlTextCases) {
      SCOPED_TRACE(std::string(kind) + ": " + c.name);
      const std::string ref = "A" + std::to_string(++row);
      const bool internal = std::string(kind) == "link into the workbook";
      EXPECT_EQ(as_read(xlsx.cell(ref).value), win::to_utf8(internal ? c.in_attribute : c.in_cell));
      if (std::string(kind) == "link") {
        EXPECT_NE(xlsx.hyperlink(ref), "");
      }
      if (internal) {
        // A reader may give an attribute's tabs and line ends as blanks, as XML allows.
        const auto blanked = [](std::string text) {
          std::replace_if(text.begin(), text.end(), [](char ch) { return ch == '\t' || ch == '\n'; }, ' ');
          return text;
        };
        EXPECT_EQ(blanked(display[ref]), blanked(win::to_utf8(c.in_attribute)));
      }
    }
  }
  // The controls of a name reach the cell as the library's own escapes.
  EXPECT_EQ(xlsx.cell("A5").value, "a_x0001_b_x0008_c_x000B_d_x000C_e_x001F_");
  EXPECT_EQ(xlsx.sheet_names(), std::vector<std::string>{win::to_utf8(u"Sheet \uFFFD\uFFFD")});
  // A carriage return stays too: the library writes it as the spreadsheet's own escape,
  // which reads back as the character.
  sheet().AsString(0, 0, u"c\r\nd");
  EXPECT_EQ(xlsx_probe::Workbook(write("return.xlsx")).cell("A1").value, "c_x000D_\nd");
  EXPECT_EQ(xlsx.cell_style("B1").font_name, win::to_utf8(u"Font\uFFFD\uFFFD"));
  ASSERT_EQ(xlsx.images().size(), 1u);
  EXPECT_EQ(xlsx.images()[0].name, win::to_utf8(u"7\uFFFD\uFFFD.png"));
}

TEST_F(WorkbookTest, ALongCellTextIsCutWithoutPartingASurrogatePair) {
  // 32,767 characters a cell: the pair that would straddle the limit is left out whole.
  std::u16string text(32766, u'a');
  text += u"\U0001F600";
  text += u"tail";
  sheet().AsString(0, 0, text);
  const xlsx_probe::Workbook xlsx(write("long.xlsx"));
  EXPECT_EQ(xlsx.cell("A1").value, std::string(32766, 'a'));
}

TEST_F(WorkbookTest, WritesThroughALinkAndKeepsThePermissions) {
  fs::create_directory(dir.file("reports"));
  dir.write("reports/book.xlsx", "older bytes");
  ASSERT_EQ(::chmod(dir.file("reports/book.xlsx").c_str(), 0640), 0);
  fs::create_symlink("reports/book.xlsx", dir.file("link.xlsx"));
  sheet().AsFloat(0, 0, 7);
  write("link.xlsx");
  EXPECT_TRUE(fs::is_symlink(dir.file("link.xlsx")));
  EXPECT_EQ(xlsx_probe::Workbook(dir.file("reports/book.xlsx")).cell("A1").value, "7");
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("reports/book.xlsx").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(files(), (std::vector<std::string>{"reports", "link.xlsx"}));
}

TEST_F(WorkbookTest, APipeOrFolderInTheFilesPlaceIsRefused) {
  ASSERT_EQ(::mkfifo(dir.file("pipe.xlsx").c_str(), 0644), 0);
  fs::create_directory(dir.file("folder.xlsx"));
  for (const char* name : {"pipe.xlsx", "folder.xlsx"}) {
    SCOPED_TRACE(name);
    const fs::file_type type = fs::symlink_status(dir.file(name)).type();
    const auto start = std::chrono::steady_clock::now();
    try {
      write(name);
      ADD_FAILURE() << "written";
    } catch (const EXLSWriteError& error) {
      EXPECT_NE(std::string(error.what()).find("not a file"), std::string::npos) << error.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // refused, never opened
    EXPECT_EQ(fs::symlink_status(dir.file(name)).type(), type);
  }
  EXPECT_EQ(files().size(), 2u);
}

TEST_F(WorkbookTest, WriteReplacesAnExistingFile) {
  dir.write("book.xlsx", "older bytes");
  sheet().AsFloat(0, 0, 7);
  const xlsx_probe::Workbook xlsx(write("book.xlsx"));
  EXPECT_EQ(xlsx.cell("A1").value, "7");
  EXPECT_EQ(files(), std::vector<std::string>{"book.xlsx"});
}

// A sheet with a bit of everything the writer makes: a looked cell, a number, a link, a
// merged area and a picture.
void fillSampleSheet(TXLSWorksheet& sheet) {
  sheet.SetColumnPixelWidth(0, 40);
  sheet.SetRowPixelHeight(1, 65);
  sheet.AsString(0, 0, u"header");
  sheet.Cell(0, 0).Format.FillPatternForeColor = 0xE6E6E6;
  sheet.AsFloat(1, 1, 2.5);
  sheet.Cell(1, 1).Format.HorizAlignment = TXLSHorizAlignment::Right;
  sheet.AsHyperlink(2, 1, u"ostrel://house.ifc?2O2Fr$t4X7Zf8NOew3FLOH", u"2O2Fr$t4X7Zf8NOew3FLOH");
  sheet.AsString(0, 2, u"merged");
  sheet.AddMergedCells(0, 2, 1, 2);
  TMemoryStream stream;
  writeBlankPng(stream, 20, 10);
  sheet.InsertImage(3, 1, 0.01, 0.01, 0.5, u"1.png", &stream);
}

// Memory runs out in a step of the writer library where the library lets it be seen (a
// null workbook, sheet or format, its error code, ENOMEM left after the step): the write
// throws std::bad_alloc, and the user's old file stays as it was with no temporary left.
// Each row fails the step's allocations one at a time, all of them unless the library
// itself crashes on the later ones (it uses what it could not make). Before, a format
// that could not be made crashed the write, a link that could not be made left its text
// and the write went on to report success, and the others were told as a file that
// cannot be written.
TEST_F(WorkbookTest, MemoryRunningOutInTheWriterIsToldAsMemory) {
  const struct Row {
    const char* name;
    const char* function;  // the library's function whose allocations fail
    int tries;             // 0: all of them
  } rows[] = {
      {"the workbook", "workbook_new_opt", 0},
      // The first copy that the library makes: the file's name, which it does not check
      // (without it, the workbook could not be created as it closes).
      {"the workbook's file name", "lxw_strdup", 1},
      // The workbook's two formats of its own, then those of the cells.
      {"a cell's format", "lxw_format_new", 0},
      // The library crashes when a later allocation of a sheet fails.
      {"the worksheet", "lxw_worksheet_new", 1},
      {"a link", "_new_hyperlink_cell", 0},
      {"the zip file as the workbook closes", "lxw_packager_new", 0},
  };
  sheet().Name = u"Collisions";
  fillSampleSheet(sheet());
  for (const Row& row : rows) {
    for (int skipped = 0; row.tries == 0 || skipped < row.tries; ++skipped) {
      SCOPED_TRACE(std::string(row.name) + ", allocation " + std::to_string(skipped + 1));
      dir.write("old.xlsx", "the user's old file");
      test::FailingLibraryAllocation failing("libxlsxwriter", skipped, row.function);
      try {
        write("old.xlsx");
      } catch (const std::bad_alloc&) {
      } catch (const EXLSWriteError& error) {
        ADD_FAILURE() << "told as " << error.what();
      }
      if (!failing.failed()) {
        EXPECT_GT(skipped, 0) << "the step made nothing";
        break;
      }
      EXPECT_EQ(dir.read("old.xlsx"), "the user's old file");
      EXPECT_EQ(files(), std::vector<std::string>{"old.xlsx"});
    }
  }
  // With memory back, the same workbook is written whole.
  const xlsx_probe::Workbook xlsx(write("old.xlsx"));
  EXPECT_EQ(xlsx.hyperlink("C2"), "ostrel://house.ifc?2O2Fr$t4X7Zf8NOew3FLOH");
  EXPECT_EQ(xlsx.images().size(), 1u);
}

// Only an address that the format cannot hold leaves a link's text without the link:
// one longer than the 2079 characters a link may have, or a link into the workbook to a
// place named by more than 255 characters. The rest of the sheet is written.
TEST_F(WorkbookTest, ALinkTheFormatCannotHoldIsWrittenAsItsText) {
  const struct Row {
    const char* name;
    std::u16string address;
  } rows[] = {
      {"too long", u"ostrel://house.ifc?" + std::u16string(2100, u'a')},
      {"place in the workbook too long", u"internal:Collisions!" + std::u16string(300, u'a')},
  };
  int r = 0;
  for (const Row& row : rows) sheet().AsHyperlink(0, r++, UnicodeString(row.address), u"shown");
  sheet().AsHyperlink(0, r, u"ostrel://house.ifc?guid", u"kept");
  const xlsx_probe::Workbook xlsx(write("limits.xlsx"));
  r = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string ref = "A" + std::to_string(++r);
    EXPECT_EQ(xlsx.cell(ref).value, "shown");
    EXPECT_EQ(xlsx.hyperlink(ref), "");
  }
  EXPECT_EQ(xlsx.hyperlink("A3"), "ostrel://house.ifc?guid");
}

}  // namespace
