// The in-memory workbook and its writing through libxlsxwriter: one library format per
// distinct cell look, merged areas before the cells (so that every cell keeps its own
// value and look), images last; the file is written beside its target and put in its
// place as every file replacement is.
#include "platform/xls/XLSReadWriteII.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <tuple>
#include <utility>

#include "platform/assertions.h"
#include "platform/win/file_replace.h"
#include "platform/win/utf.h"

namespace {

// The sheet's default column width and row height in pixels (Calibri 11).
constexpr int kDefaultColumnPixels = 64;
constexpr int kDefaultRowPixels = 20;
// The most characters a cell holds.
constexpr std::size_t kMaxCellText = 32767;

// Every text of the workbook reaches the library through here or cell_text: the file's
// XML parts then hold only characters that XML allows, and a NUL, which would end the
// library's C string, cuts nothing. The library writes these texts (link addresses,
// sheet, font and image names) into attributes as they are, so every character that XML
// does not allow is replaced.
std::string utf8(const UnicodeString& text) { return win::to_xml_utf8(text.view()); }

// The text of a cell, cut to what a cell holds without parting a surrogate pair. The
// library writes it into the shared strings, where it escapes the controls itself
// ("_x0001_", which a spreadsheet reads back as the character): those are left to it
// unless the text also goes into an attribute (Replaced).
std::string cell_text(const UnicodeString& text, win::XmlControls controls) {
  return win::to_xml_utf8(win::whole_prefix(text.view(), kMaxCellText), controls);
}

// Whether the library writes a link's shown text into an attribute as well: a link to
// a place in the workbook carries it as the hyperlink's display text.
bool shows_text_in_attribute(const UnicodeString& address) { return address.view().substr(0, 9) == u"internal:"; }

// The library reads a colour of 0 as "no colour": black has a value of its own.
lxw_color_t library_colour(TXLSColorRGB rgb) {
  rgb &= 0xFFFFFF;
  return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb;
}

auto format_key(const TXLSCellFormat& f) {
  return std::make_tuple(static_cast<int>(f.HorizAlignment), static_cast<int>(f.VertAlignment), f.WrapText,
                         f.FontName.str(), f.FontSize, f.FontCharset, f.FontStyle, f.FontColor,
                         f.FillPatternForeColor.has_value(), f.FillPatternForeColor.value_or(0),
                         static_cast<int>(f.Borders[0].Style), f.Borders[0].Color,
                         static_cast<int>(f.Borders[1].Style), f.Borders[1].Color,
                         static_cast<int>(f.Borders[2].Style), f.Borders[2].Color,
                         static_cast<int>(f.Borders[3].Style), f.Borders[3].Color);
}

// A library call's outcome: std::bad_alloc when memory ran out in it, EXLSWriteError
// naming what failed for any other error. The library tells memory running out by its
// error code where it checks the allocation; where it does not (it goes on without what
// it could not make, or reports a failed zip or file operation) the failed allocation
// still left ENOMEM in errno, which is cleared before each call.
void check(lxw_error error, const char16_t* what) {
  if (error == LXW_ERROR_MEMORY_MALLOC_FAILED || errno == ENOMEM) throw std::bad_alloc();
  if (error == LXW_NO_ERROR) return;
  throw EXLSWriteError(UnicodeString(what) + u": " + UnicodeString(win::from_utf8(lxw_strerror(error))));
}

// Runs a library call that answers an error code, errno cleared first, and checks it.
template <class Call>
void run(const char16_t* what, Call&& call) {
  errno = 0;
  check(call(), what);
}

// The library's answer when a link's address is one that the format cannot hold: longer
// than a link may be (2079 characters), a place in the workbook named by more than 255
// characters, or one link more than a sheet may have (65530).
bool beyond_link_limits(lxw_error error) {
  return error == LXW_ERROR_WORKSHEET_MAX_URL_LENGTH_EXCEEDED || error == LXW_ERROR_255_STRING_LENGTH_EXCEEDED ||
         error == LXW_ERROR_WORKSHEET_MAX_NUMBER_URLS_EXCEEDED;
}

// The library's workbook of one write: written by close(), or freed unwritten when the
// write stops before it.
class LibraryWorkbook {
 public:
  // The library makes its workbook in memory only (the file is created as it closes):
  // no workbook, or one made while memory ran out (which may lack its file's name), is
  // memory running out.
  explicit LibraryWorkbook(const std::string& path) {
    errno = 0;
    workbook_ = workbook_new(path.c_str());
    if (workbook_ != nullptr && errno != ENOMEM) return;
    if (workbook_ != nullptr) lxw_workbook_free(workbook_);
    throw std::bad_alloc();
  }
  ~LibraryWorkbook() {
    if (workbook_ != nullptr) lxw_workbook_free(workbook_);
  }
  LibraryWorkbook(const LibraryWorkbook&) = delete;
  LibraryWorkbook& operator=(const LibraryWorkbook&) = delete;

  lxw_workbook* get() const { return workbook_; }
  // Writes the file and frees the workbook. Throws std::bad_alloc when memory ran out
  // in the library and EXLSWriteError when the file could not be written.
  void close() {
    run(u"file", [this] { return workbook_close(std::exchange(workbook_, nullptr)); });
  }

  // The library format of a look, made once per distinct look; null for the default.
  lxw_format* format(const TXLSCellFormat& look) {
    static const TXLSCellFormat kDefault;
    if (look == kDefault) return nullptr;
    auto found = formats_.find(look);
    if (found != formats_.end()) return found->second;
    // The library makes a format in memory only: none is memory running out.
    errno = 0;
    lxw_format* f = workbook_add_format(workbook_);
    if (f == nullptr || errno == ENOMEM) throw std::bad_alloc();
    describe(f, look);
    formats_.emplace(look, f);
    return f;
  }

 private:
  static void describe(lxw_format* f, const TXLSCellFormat& look) {
    switch (look.HorizAlignment) {
      case TXLSHorizAlignment::General: break;
      case TXLSHorizAlignment::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
      case TXLSHorizAlignment::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
      case TXLSHorizAlignment::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
    }
    switch (look.VertAlignment) {
      case TXLSVertAlignment::Top: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
      case TXLSVertAlignment::Center: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
      case TXLSVertAlignment::Bottom: break;
    }
    if (look.WrapText) format_set_text_wrap(f);
    if (!look.FontName.IsEmpty()) format_set_font_name(f, utf8(look.FontName).c_str());
    if (look.FontSize > 0) format_set_font_size(f, look.FontSize);
    if (look.FontStyle & xfsBold) format_set_bold(f);
    if (look.FontStyle & xfsItalic) format_set_italic(f);
    if (look.FontStyle & xfsUnderline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (look.FontStyle & xfsStrikeOut) format_set_font_strikeout(f);
    if (look.FontColor != xcBlack) format_set_font_color(f, library_colour(look.FontColor));
    if (look.FillPatternForeColor) {
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_fg_color(f, library_colour(*look.FillPatternForeColor));
    }
    using Setter = void (*)(lxw_format*, std::uint8_t);
    using ColourSetter = void (*)(lxw_format*, lxw_color_t);
    static const Setter kStyle[4] = {format_set_left, format_set_top, format_set_right, format_set_bottom};
    static const ColourSetter kColour[4] = {format_set_left_color, format_set_top_color, format_set_right_color,
                                            format_set_bottom_color};
    for (int side = 0; side < 4; ++side) {
      const TXLSBorder& border = look.Borders[side];
      if (border.Style == cbsNone) continue;
      kStyle[side](f, static_cast<std::uint8_t>(border.Style));
      kColour[side](f, library_colour(border.Color));
    }
  }

  lxw_workbook* workbook_ = nullptr;
  std::map<TXLSCellFormat, lxw_format*> formats_;
};

void write_sheet(LibraryWorkbook& book, lxw_worksheet* ws, const TXLSWorksheet& sheet) {
  for (const auto& width : sheet.ColumnWidths()) {
    const auto col = static_cast<lxw_col_t>(width.first);
    run(u"column width", [&] {
      return worksheet_set_column_pixels(ws, col, col, static_cast<std::uint32_t>(width.second), nullptr);
    });
  }
  for (const auto& height : sheet.RowHeights()) {
    run(u"row height", [&] {
      return worksheet_set_row_pixels(ws, static_cast<lxw_row_t>(height.first),
                                      static_cast<std::uint32_t>(height.second), nullptr);
    });
  }
  // The merged areas first: merging writes every cell of the area, and the cells written
  // afterwards take their own values and looks back.
  for (const TXLSMergedArea& a : sheet.MergedCells()) {
    const TXLSCell* first = sheet.FindCell(a.Col1, a.Row1);
    lxw_format* format = first != nullptr ? book.format(first->Format) : nullptr;
    run(u"merged cells", [&] {
      return worksheet_merge_range(ws, static_cast<lxw_row_t>(a.Row1), static_cast<lxw_col_t>(a.Col1),
                                   static_cast<lxw_row_t>(a.Row2), static_cast<lxw_col_t>(a.Col2), "", format);
    });
  }
  for (const auto& entry : sheet.Cells()) {
    const TXLSCell& cell = entry.second;
    const auto row = static_cast<lxw_row_t>(entry.first.first);
    const auto col = static_cast<lxw_col_t>(entry.first.second);
    lxw_format* format = book.format(cell.Format);
    switch (cell.Kind) {
      case TXLSCellKind::Number:
        run(u"number", [&] { return worksheet_write_number(ws, row, col, cell.Number, format); });
        break;
      case TXLSCellKind::Text: {
        const std::string text = cell_text(cell.Text, shows_text_in_attribute(cell.HyperlinkAddress)
                                                          ? win::XmlControls::Replaced
                                                          : win::XmlControls::Kept);
        if (!cell.HyperlinkAddress.IsEmpty()) {
          const std::string address = utf8(cell.HyperlinkAddress);
          errno = 0;
          const lxw_error error = worksheet_write_url_opt(ws, row, col, address.c_str(), format, text.c_str(), nullptr);
          // An address the format cannot hold leaves the shown text; any other failure
          // (memory running out among them) is the write's.
          if (!beyond_link_limits(error)) {
            check(error, u"hyperlink");
            break;
          }
        }
        run(u"text", [&] { return worksheet_write_string(ws, row, col, text.c_str(), format); });
        break;
      }
      case TXLSCellKind::Empty:
        if (format != nullptr) run(u"cell", [&] { return worksheet_write_blank(ws, row, col, format); });
        break;
    }
  }
  for (const TXLSImage& image : sheet.Images()) {
    std::string name = utf8(image.Name);
    lxw_image_options options{};
    options.x_offset = static_cast<std::int32_t>(image.ColOffset * sheet.ColumnPixelWidth(image.Col));
    options.y_offset = static_cast<std::int32_t>(image.RowOffset * sheet.RowPixelHeight(image.Row));
    options.x_scale = image.Scale;
    options.y_scale = image.Scale;
    options.description = name.empty() ? nullptr : name.data();
    run(u"image", [&] {
      return worksheet_insert_image_buffer_opt(ws, static_cast<lxw_row_t>(image.Row),
                                               static_cast<lxw_col_t>(image.Col), image.Png.data(), image.Png.size(),
                                               &options);
    });
  }
}

}  // namespace

// ---- Cell formats ------------------------------------------------------------------

bool TXLSCellFormat::operator==(const TXLSCellFormat& other) const { return format_key(*this) == format_key(other); }

bool TXLSCellFormat::operator<(const TXLSCellFormat& other) const { return format_key(*this) < format_key(other); }

// ---- Worksheets --------------------------------------------------------------------------

int TXLSWorksheet::ColumnPixelWidth(int col) const {
  auto found = widths_.find(col);
  return found != widths_.end() ? found->second : kDefaultColumnPixels;
}

void TXLSWorksheet::SetColumnPixelWidth(int col, int pixels) {
  COLL_ASSERT(col >= 0);
  widths_[col] = std::max(pixels, 0);
}

int TXLSWorksheet::RowPixelHeight(int row) const {
  auto found = heights_.find(row);
  return found != heights_.end() ? found->second : kDefaultRowPixels;
}

void TXLSWorksheet::SetRowPixelHeight(int row, int pixels) {
  COLL_ASSERT(row >= 0);
  heights_[row] = std::max(pixels, 0);
}

TXLSCell& TXLSWorksheet::Cell(int col, int row) {
  COLL_ASSERT(col >= 0 && row >= 0);
  return cells_[{row, col}];
}

const TXLSCell* TXLSWorksheet::FindCell(int col, int row) const {
  auto found = cells_.find({row, col});
  return found != cells_.end() ? &found->second : nullptr;
}

void TXLSWorksheet::AsFloat(int col, int row, double value) {
  TXLSCell& cell = Cell(col, row);
  cell.Kind = TXLSCellKind::Number;
  cell.Number = value;
  cell.Text = UnicodeString();
  cell.HyperlinkAddress = UnicodeString();
}

void TXLSWorksheet::AsString(int col, int row, const UnicodeString& text) {
  TXLSCell& cell = Cell(col, row);
  cell.Kind = TXLSCellKind::Text;
  cell.Number = 0;
  cell.Text = text;
  cell.HyperlinkAddress = UnicodeString();
}

void TXLSWorksheet::AsHyperlink(int col, int row, const UnicodeString& address, const UnicodeString& text) {
  AsString(col, row, text);
  Cell(col, row).HyperlinkAddress = address;
}

bool TXLSWorksheet::AddMergedCells(int col1, int row1, int col2, int row2) {
  const TXLSMergedArea area{std::min(col1, col2), std::min(row1, row2), std::max(col1, col2), std::max(row1, row2)};
  COLL_ASSERT(area.Col1 >= 0 && area.Row1 >= 0);
  for (const TXLSMergedArea& a : merged_) {
    const bool apart = area.Col2 < a.Col1 || a.Col2 < area.Col1 || area.Row2 < a.Row1 || a.Row2 < area.Row1;
    if (!apart) return false;
  }
  merged_.push_back(area);
  return true;
}

void TXLSWorksheet::InsertImage(int col, int row, double col_offset, double row_offset, double scale,
                                const UnicodeString& name, TStream* png) {
  COLL_ASSERT(col >= 0 && row >= 0 && png != nullptr);
  TXLSImage image{col, row, col_offset, row_offset, scale, name, {}};
  image.Png.resize(static_cast<std::size_t>(png->Size()));
  png->SetPosition(0);
  if (!image.Png.empty()) png->ReadBuffer(image.Png.data(), static_cast<int>(image.Png.size()));
  images_.push_back(std::move(image));
}

// ---- The workbook -----------------------------------------------------------------------------

TXLSReadWriteII::TXLSReadWriteII(TComponent* owner) : TComponent(owner) { AddSheet(u"Sheet1"); }

TXLSWorksheet* TXLSReadWriteII::Sheets(int index) const {
  if (index < 0 || index >= SheetCount()) return nullptr;
  return sheets_[static_cast<std::size_t>(index)].get();
}

TXLSWorksheet* TXLSReadWriteII::AddSheet(const UnicodeString& name) {
  sheets_.push_back(std::make_unique<TXLSWorksheet>(name));
  return sheets_.back().get();
}

void TXLSReadWriteII::Write() {
  if (Version != xvExcel2007) throw EXLSWriteError(u"Only the XLSX format can be written");
  if (Filename.IsEmpty()) throw EXLSWriteError(u"No file name");
  // The temporary is made before the library starts, so that a target that cannot be
  // replaced (a folder, a device, a folder that cannot be written) is told apart first;
  // the library then writes the temporary by its path.
  win::FileReplacement replacement(win::to_utf8(Filename.view()));
  const auto failed = [&] {
    return EXLSWriteError(u"The file " + Filename + u" " + UnicodeString(win::from_utf8(replacement.error())));
  };
  if (!replacement.ok()) throw failed();
  {
    LibraryWorkbook book(replacement.temporary());
    for (const auto& sheet : sheets_) {
      const std::string name = utf8(sheet->Name);
      run(u"sheet name", [&] { return workbook_validate_sheet_name(book.get(), name.c_str()); });
      // A valid name is refused only when memory runs out.
      errno = 0;
      lxw_worksheet* ws = workbook_add_worksheet(book.get(), name.c_str());
      if (ws == nullptr || errno == ENOMEM) throw std::bad_alloc();
      write_sheet(book, ws, *sheet);
    }
    book.close();
  }
  if (!replacement.commit()) throw failed();
}
