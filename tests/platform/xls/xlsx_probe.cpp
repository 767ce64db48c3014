// The XLSX reader of the tests: minizip for the archive, pugixml for its parts. Element
// names are matched without their namespace prefix.
#include "tests/platform/xls/xlsx_probe.h"

#include <minizip/unzip.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

#include <pugixml.hpp>

namespace xlsx_probe {
namespace {

// English Metric Units per pixel of a drawing.
constexpr double kEmuPerPixel = 9525.0;
// A column's width in the file is in characters of 7 pixels; a row's height in points.
constexpr double kPixelsPerCharacter = 7.0;
constexpr double kPointsPerPixel = 0.75;

// Returns the part after the first colon, so "x:row" and "row" both give "row". A name without a
// colon comes back unchanged. Every lookup helper below compares through it, which is how prefixed
// and unprefixed parts match alike.
const char* local_name(const char* name) {
  const char* colon = std::strchr(name, ':');
  return colon != nullptr ? colon + 1 : name;
}

// Returns the first direct child whose local name matches, or a null node when none does. Lookups
// on a null node yield null nodes again, so callers chain child calls without checking each step.
pugi::xml_node child(pugi::xml_node node, const char* name) {
  for (pugi::xml_node c : node.children())
    if (std::strcmp(local_name(c.name()), name) == 0) return c;
  return {};
}

// Returns every direct child with the local name, in document order. Callers index this vector by
// the position ids that the style records hold.
std::vector<pugi::xml_node> children(pugi::xml_node node, const char* name) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c : node.children())
    if (std::strcmp(local_name(c.name()), name) == 0) out.push_back(c);
  return out;
}

// Used for relationship ids such as "r:id" and "r:embed", where the prefix varies. Plain
// attributes are read with pugixml's attribute(), which needs the exact name.
pugi::xml_attribute attribute(pugi::xml_node node, const char* name) {
  for (pugi::xml_attribute a : node.attributes())
    if (std::strcmp(local_name(a.name()), name) == 0) return a;
  return {};
}

// "FFRRGGBB" as "RRGGBB".
std::string rgb(pugi::xml_node colour) {
  // A missing node or attribute gives "", which comes back as "". Other lengths, such as a
  // six-digit value, also pass unchanged. Example: "FF1F4E79" gives "1F4E79".
  std::string value = colour.attribute("rgb").value();
  return value.size() == 8 ? value.substr(2) : value;
}

// The parse result is not looked at. An empty text, as entry() gives for a missing part, yields a
// document with no root, so the later lookups find null nodes and the callers return their empty
// or default values.
pugi::xml_document parse(const std::string& text) {
  pugi::xml_document doc;
  doc.load_string(text.c_str());
  return doc;
}

// Both fields come out "" when the side element or its colour element is absent.
Border border(pugi::xml_node side) {
  return {side.attribute("style").value(), rgb(child(side, "color"))};
}

// The folder of an archive path ("xl/worksheets/" of "xl/worksheets/sheet1.xml").
std::string folder(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// A relationship target resolved against the folder of the part that names it.
std::string resolve(const std::string& base_folder, std::string target) {
  // Each leading "../" climbs one folder. pop_back drops the trailing slash, so folder() goes up a
  // level instead of returning the same string. Example: base "xl/worksheets/" with
  // "../drawings/drawing1.xml" gives "xl/drawings/drawing1.xml".
  std::string base = base_folder;
  while (target.rfind("../", 0) == 0) {
    target = target.substr(3);
    base.pop_back();
    base = folder(base);
  }
  return base + target;
}

// The relationship targets of a .rels part by id.
std::map<std::string, std::string> relationships(const std::string& text) {
  // Keyed by "Id"; a repeated Id keeps the last Target. An empty or missing .rels text gives an
  // empty map, so every lookup in it fails.
  std::map<std::string, std::string> out;
  pugi::xml_document doc = parse(text);
  for (pugi::xml_node r : children(child(doc, "Relationships"), "Relationship"))
    out[r.attribute("Id").value()] = r.attribute("Target").value();
  return out;
}

}  // namespace

// Every entry is read fully into memory once. Later queries work on the map and never reopen the
// archive.
Workbook::Workbook(const std::string& path) {
  unzFile zip = unzOpen64(path.c_str());
  if (zip == nullptr) throw std::runtime_error("not a zip archive: " + path);
  // The loop ends after the last entry, or at the first entry whose info, opening or read fails.
  // Entries read before that stay in the map, and the workbook.xml check below decides whether
  // they are enough.
  for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
    char name[512];
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK) break;
    std::string data(static_cast<std::size_t>(info.uncompressed_size), '\0');
    if (unzOpenCurrentFile(zip) != UNZ_OK) break;
    // A zero-size entry skips the read and is stored as an empty string. Reading the whole
    // uncompressed size in one call lets the count check catch both short reads and negative error
    // codes.
    const int read = data.empty() ? 0 : unzReadCurrentFile(zip, data.data(), static_cast<unsigned>(data.size()));
    unzCloseCurrentFile(zip);
    if (read != static_cast<int>(data.size())) break;
    entries_[name] = std::move(data);
  }
  // The archive is closed on a normal end and after a break alike, before the check below can
  // throw.
  unzClose(zip);
  if (entries_.count("xl/workbook.xml") == 0) throw std::runtime_error("not an XLSX workbook: " + path);
  pugi::xml_document strings = parse(entry("xl/sharedStrings.xml"));
  // Each <si> becomes one string at its own position: the plain <t> text followed by the <t> of
  // every rich-text run <r>. A missing sharedStrings part leaves the list empty, and cell()
  // indexes this list by the number a cell holds.
  for (pugi::xml_node si : children(child(strings, "sst"), "si")) {
    std::string text = child(si, "t").text().get();
    for (pugi::xml_node run : children(si, "r")) text += child(run, "t").text().get();
    shared_strings_.push_back(text);
  }
}

std::string Workbook::entry(const std::string& name) const {
  // Returns a copy of the stored bytes.
  auto found = entries_.find(name);
  return found != entries_.end() ? found->second : std::string();
}

std::vector<std::string> Workbook::entry_names() const {
  std::vector<std::string> out;
  // std::map keeps its keys sorted, which gives the name order.
  for (const auto& [name, data] : entries_) out.push_back(name);
  return out;
}

std::vector<std::string> Workbook::sheet_names() const {
  std::vector<std::string> out;
  pugi::xml_document doc = parse(entry("xl/workbook.xml"));
  // Names come in the order of the <sheets> list of workbook.xml.
  for (pugi::xml_node s : children(child(child(doc, "workbook"), "sheets"), "sheet")) out.push_back(s.attribute("name").value());
  return out;
}

// The 1-based sheet number goes straight into the part name ("sheet2.xml" for 2), without
// consulting the workbook's relationships.
std::string Workbook::sheet_xml(int sheet) const { return entry("xl/worksheets/sheet" + std::to_string(sheet) + ".xml"); }

std::string Workbook::sheet_rels(int sheet) const {
  return entry("xl/worksheets/_rels/sheet" + std::to_string(sheet) + ".xml.rels");
}

Cell Workbook::cell(const std::string& ref, int sheet) const {
  // Each call parses the whole sheet again and scans rows and cells in file order for an exact
  // match of "r". A reference that is not found yields a default Cell with exists false.
  pugi::xml_document doc = parse(sheet_xml(sheet));
  for (pugi::xml_node row : children(child(child(doc, "worksheet"), "sheetData"), "row")) {
    for (pugi::xml_node c : children(row, "c")) {
      if (ref != c.attribute("r").value()) continue;
      Cell out;
      out.exists = true;
      // A missing "s" reads as 0, the first style record.
      out.style = c.attribute("s").as_int();
      pugi::xml_node v = child(c, "v");
      // A cell without <v> exists, but its type and value stay "".
      if (!v) return out;
      const std::string t = c.attribute("t").value();
      if (t == "s") {
        out.type = "s";
        // Example: <v>3</v> gives the fourth shared string. An index past the end, or a negative
        // one cast to a huge size, gives "".
        const auto index = static_cast<std::size_t>(v.text().as_int());
        out.value = index < shared_strings_.size() ? shared_strings_[index] : std::string();
      } else if (t == "str" || t == "inlineStr") {
        out.type = "s";
        out.value = v.text().get();
      } else {
        out.type = "n";
        out.value = v.text().get();
      }
      return out;
    }
  }
  return {};
}

Style Workbook::style(int index) const {
  // The cell's "s" index picks an <xf> of cellXfs. Its fontId, fillId and borderId then pick
  // entries of the fonts, fills and borders lists by position. An index out of range returns a
  // default Style; an id out of range leaves only that group at its defaults.
  pugi::xml_document doc = parse(entry("xl/styles.xml"));
  pugi::xml_node sheet = child(doc, "styleSheet");
  std::vector<pugi::xml_node> xfs = children(child(sheet, "cellXfs"), "xf");
  Style out;
  if (index < 0 || index >= static_cast<int>(xfs.size())) return out;
  pugi::xml_node xf = xfs[static_cast<std::size_t>(index)];
  std::vector<pugi::xml_node> fonts = children(child(sheet, "fonts"), "font");
  const auto font_id = static_cast<std::size_t>(xf.attribute("fontId").as_int());
  if (font_id < fonts.size()) {
    pugi::xml_node font = fonts[font_id];
    out.font_name = child(font, "name").attribute("val").value();
    out.font_size = child(font, "sz").attribute("val").as_double();
    out.font_charset = child(font, "charset").attribute("val").as_int();
    // Only the presence of <b>, <i>, <u> or <strike> counts; their val attributes are not read.
    out.bold = static_cast<bool>(child(font, "b"));
    out.italic = static_cast<bool>(child(font, "i"));
    out.underline = static_cast<bool>(child(font, "u"));
    out.strike = static_cast<bool>(child(font, "strike"));
    out.font_colour = rgb(child(font, "color"));
  }
  std::vector<pugi::xml_node> fills = children(child(sheet, "fills"), "fill");
  const auto fill_id = static_cast<std::size_t>(xf.attribute("fillId").as_int());
  if (fill_id < fills.size()) {
    pugi::xml_node pattern = child(fills[fill_id], "patternFill");
    // Only a solid pattern sets fill, taken from fgColor. Other pattern types leave it "".
    if (std::string(pattern.attribute("patternType").value()) == "solid") out.fill = rgb(child(pattern, "fgColor"));
  }
  std::vector<pugi::xml_node> borders = children(child(sheet, "borders"), "border");
  const auto border_id = static_cast<std::size_t>(xf.attribute("borderId").as_int());
  if (border_id < borders.size()) {
    pugi::xml_node b = borders[border_id];
    out.left = border(child(b, "left"));
    out.top = border(child(b, "top"));
    out.right = border(child(b, "right"));
    out.bottom = border(child(b, "bottom"));
  }
  // A missing <alignment> is a null node, so both strings come out "" and wrap false.
  pugi::xml_node alignment = child(xf, "alignment");
  out.horizontal = alignment.attribute("horizontal").value();
  out.vertical = alignment.attribute("vertical").value();
  out.wrap = alignment.attribute("wrapText").as_bool();
  return out;
}

std::vector<std::string> Workbook::merged(int sheet) const {
  std::vector<std::string> out;
  pugi::xml_document doc = parse(sheet_xml(sheet));
  for (pugi::xml_node m : children(child(child(doc, "worksheet"), "mergeCells"), "mergeCell"))
    out.push_back(m.attribute("ref").value());
  return out;
}

int Workbook::column_pixels(int col, int sheet) const {
  pugi::xml_document doc = parse(sheet_xml(sheet));
  // The first <col> range that holds the column wins.
  for (pugi::xml_node c : children(child(child(doc, "worksheet"), "cols"), "col")) {
    // min and max count from 1.
    if (col + 1 >= c.attribute("min").as_int() && col + 1 <= c.attribute("max").as_int())
      return static_cast<int>(std::lround(c.attribute("width").as_double() * kPixelsPerCharacter));
  }
  return -1;
}

int Workbook::row_pixels(int row, int sheet) const {
  pugi::xml_document doc = parse(sheet_xml(sheet));
  for (pugi::xml_node r : children(child(child(doc, "worksheet"), "sheetData"), "row")) {
    // Rows are 1-based in "r", so row 0 looks for r="1".
    if (r.attribute("r").as_int() != row + 1) continue;
    if (!r.attribute("ht")) return -1;
    // Example: ht 15 points divided by 0.75 gives 20 pixels.
    return static_cast<int>(std::lround(r.attribute("ht").as_double() / kPointsPerPixel));
  }
  return -1;
}

std::vector<std::string> Workbook::cell_refs(int sheet) const {
  std::vector<std::string> out;
  pugi::xml_document doc = parse(sheet_xml(sheet));
  for (pugi::xml_node row : children(child(child(doc, "worksheet"), "sheetData"), "row"))
    for (pugi::xml_node c : children(row, "c")) out.push_back(c.attribute("r").value());
  return out;
}

std::string Workbook::hyperlink(const std::string& ref, int sheet) const {
  pugi::xml_document doc = parse(sheet_xml(sheet));
  // The <hyperlink> "ref" must equal the reference exactly, so a link over "A1:B2" is not found by
  // "A1". Its prefix-free id names the target in the sheet's .rels; without a matching
  // relationship the result is "".
  const std::map<std::string, std::string> rels = relationships(sheet_rels(sheet));
  for (pugi::xml_node h : children(child(child(doc, "worksheet"), "hyperlinks"), "hyperlink")) {
    if (ref != h.attribute("ref").value()) continue;
    auto found = rels.find(attribute(h, "id").value());
    return found != rels.end() ? found->second : std::string();
  }
  return {};
}

std::vector<Image> Workbook::images(int sheet) const {
  std::vector<Image> out;
  // The chain runs sheet to drawing to media. The sheet's <drawing> id finds the drawing part in
  // the sheet's relationships, and that target is resolved against the worksheets folder. A sheet
  // without a drawing, or without its relationship, returns no images.
  const std::map<std::string, std::string> sheet_links = relationships(sheet_rels(sheet));
  pugi::xml_document doc = parse(sheet_xml(sheet));
  pugi::xml_node drawing = child(child(doc, "worksheet"), "drawing");
  auto found = sheet_links.find(attribute(drawing, "id").value());
  if (found == sheet_links.end()) return out;
  const std::string drawing_path = resolve("xl/worksheets/", found->second);
  // Example: "xl/drawings/drawing1.xml" gives "xl/drawings/_rels/drawing1.xml.rels".
  const std::string rels_path =
      folder(drawing_path) + "_rels/" + drawing_path.substr(folder(drawing_path).size()) + ".rels";
  const std::map<std::string, std::string> drawing_links = relationships(entry(rels_path));
  pugi::xml_document drawing_doc = parse(entry(drawing_path));
  pugi::xml_node root = child(drawing_doc, "wsDr");
  // All two-cell anchors come before all one-cell anchors in the result, each kind in file order.
  // Other anchor kinds are not read.
  for (const char* anchor_name : {"twoCellAnchor", "oneCellAnchor"}) {
    for (pugi::xml_node anchor : children(root, anchor_name)) {
      Image image;
      pugi::xml_node from = child(anchor, "from");
      // col and row are the 0-based anchor cell as the file stores it.
      image.col = child(from, "col").text().as_int();
      image.row = child(from, "row").text().as_int();
      // Example: a colOff of 190500 EMU divided by 9525 gives 20 pixels.
      image.col_offset = static_cast<int>(std::lround(child(from, "colOff").text().as_double() / kEmuPerPixel));
      image.row_offset = static_cast<int>(std::lround(child(from, "rowOff").text().as_double() / kEmuPerPixel));
      pugi::xml_node pic = child(anchor, "pic");
      pugi::xml_node properties = child(child(pic, "nvPicPr"), "cNvPr");
      image.name = properties.attribute("descr").value();
      // A missing ext element gives 0 for both width and height.
      pugi::xml_node extent = child(child(child(pic, "spPr"), "xfrm"), "ext");
      image.width = static_cast<int>(std::lround(extent.attribute("cx").as_double() / kEmuPerPixel));
      image.height = static_cast<int>(std::lround(extent.attribute("cy").as_double() / kEmuPerPixel));
      // The blip's embed id finds the picture in the drawing's relationships. Its target is
      // resolved against the drawing's folder, so "../media/image1.png" becomes
      // "xl/media/image1.png"; without a match png stays empty.
      auto media = drawing_links.find(attribute(child(child(pic, "blipFill"), "blip"), "embed").value());
      if (media != drawing_links.end()) image.png = entry(resolve(folder(drawing_path), media->second));
      out.push_back(image);
    }
  }
  return out;
}

}  // namespace xlsx_probe
