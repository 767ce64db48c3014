// Reads a written XLSX file back the way a spreadsheet program would, for tests: the
// archive is unzipped and the workbook, sheet, shared-string, style, relationship and
// drawing XML parts are parsed, so a test checks what the file holds, not that it exists.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace xlsx_probe {

struct Border {
  std::string style;   // "" none, "thin", "medium", ...
  std::string colour;  // "RRGGBB", "" when not given
};

// The look of a cell as its style record describes it.
struct Style {
  std::string font_name;
  double font_size = 0;
  int font_charset = 0;  // 0 when not given
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  std::string font_colour;  // "RRGGBB", "" when not given
  std::string fill;         // the solid fill's "RRGGBB", "" for none
  std::string horizontal;   // "" general, "left", "center", "right"
  std::string vertical;     // "" bottom, "top", "center"
  bool wrap = false;
  Border left, top, right, bottom;
};

struct Cell {
  bool exists = false;
  // "n" number, "s" text, "" a cell without a value.
  std::string type;
  // The number as written, or the text with shared strings resolved.
  std::string value;
  int style = 0;
};

// An image placed at a cell: its anchor cell, offsets in pixels, size in pixels, name
// and the bytes of its picture.
struct Image {
  int col = 0;
  int row = 0;
  int col_offset = 0;
  int row_offset = 0;
  int width = 0;
  int height = 0;
  std::string name;
  std::string png;
};

class Workbook {
 public:
  // Reads the archive; throws std::runtime_error when it is no XLSX workbook.
  explicit Workbook(const std::string& path);

  // The text of an archive entry; empty when it is missing.
  std::string entry(const std::string& name) const;
  // The names of the archive's entries, in name order.
  std::vector<std::string> entry_names() const;
  std::vector<std::string> sheet_names() const;

  // The cell at a reference such as "B3" of the sheet (1-based).
  Cell cell(const std::string& ref, int sheet = 1) const;
  Style style(int index) const;
  Style cell_style(const std::string& ref, int sheet = 1) const { return style(cell(ref, sheet).style); }
  // The merged areas, such as "A1:C1", in file order.
  std::vector<std::string> merged(int sheet = 1) const;
  // The width of a column (0-based) and the height of a row (0-based) in pixels; -1
  // when the sheet does not set them.
  int column_pixels(int col, int sheet = 1) const;
  int row_pixels(int row, int sheet = 1) const;
  // The rows and cell references that hold a <c> element, in file order.
  std::vector<std::string> cell_refs(int sheet = 1) const;
  // The address of the hyperlink at the reference; "" when none.
  std::string hyperlink(const std::string& ref, int sheet = 1) const;
  std::vector<Image> images(int sheet = 1) const;

 private:
  std::string sheet_xml(int sheet) const;
  std::string sheet_rels(int sheet) const;

  std::map<std::string, std::string> entries_;
  std::vector<std::string> shared_strings_;
};

}  // namespace xlsx_probe
