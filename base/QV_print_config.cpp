// Print settings with their three fonts, and recent-value lists.
#include "base/QV_print_config.h"

#include "base/Find_File.h"

namespace {

// The Polish (Central European) character set of the print fonts.
constexpr std::int32_t kEastEuropeCharset = 238;

// Worked sizes: 12 points gives Height -(12*96+36)/72 = -16, which Size() reads back as 12; 8
// points gives -11, read back as 8.
void set_print_font(QV_font& font, int points, bool bold) {
  font.Name = u"Arial";
  font.SetSize(points);
  font.Charset = kEastEuropeCharset;
  font.Style = bold ? static_cast<unsigned>(fsBold) : 0u;
  font.Color = clBlack;
}

}  // namespace

// Built once and shared by every font. The writer leaves out a property equal to its listed
// default, so a font still in clWindowText writes no Color. The Charset and Color defaults match
// the field initialisers.
const std::vector<rtti::Property>& QV_font::published_properties() const {
  using rtti::Kind;
  static const std::vector<rtti::Property> properties = {
      rtti::ordinal("Charset", Kind::Integer, &QV_font::Charset, 1),
      rtti::ordinal("Color", Kind::Integer, &QV_font::Color, clWindowText),
      rtti::ordinal("Height", Kind::Integer, &QV_font::Height),
      rtti::text("Name", &QV_font::Name),
      rtti::ordinal("Style", Kind::Set, &QV_font::Style, 0, {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}),
  };
  return properties;
}

// These defaults are set before make_config calls AfterConstruction, so the loaded file overrides
// them. Title is 12-point bold, normal 8-point, header 8-point bold.
QV_print_config::QV_print_config(const UnicodeString& path) : QV_config(path) {
  set_print_font(FontTitle, 12, true);
  set_print_font(FontNormal, 8, false);
  set_print_font(FontHeader, 8, true);
}

const std::vector<rtti::Property>& QV_print_config::published_properties() const {
  using rtti::Kind;
  using P = QV_print_config;
  // The base class's properties come first, then these. Each font is written as a nested object
  // whose properties get dotted names under the font's name.
  static const std::vector<rtti::Property> properties = rtti::extend(
      QV_config::published_properties(),
      {rtti::ordinal("Device", Kind::Enumeration, &P::Device, DEV_PRINTER, {"DEV_PRINTER", "DEV_PDF"}),
       rtti::ordinal("MarginLeft", Kind::Integer, &P::MarginLeft, 6),
       rtti::ordinal("MarginTop", Kind::Integer, &P::MarginTop, 6),
       rtti::ordinal("MarginRight", Kind::Integer, &P::MarginRight, 6),
       rtti::ordinal("MarginBottom", Kind::Integer, &P::MarginBottom, 6),
       rtti::ordinal("CopyCount", Kind::Integer, &P::CopyCount, 1),
       rtti::ordinal("FirstPageNumber", Kind::Integer, &P::FirstPageNumber, 1),
       rtti::ordinal("PageFrom", Kind::Integer, &P::PageFrom, 1),
       rtti::ordinal("PageTo", Kind::Integer, &P::PageTo, 9999),
       rtti::ordinal("Orientation", Kind::Enumeration, &P::Orientation, poPortrait, {"poPortrait", "poLandscape"}),
       rtti::object("FontTitle", &P::FontTitle),
       rtti::object("FontNormal", &P::FontNormal),
       rtti::object("FontHeader", &P::FontHeader)});
  return properties;
}

void QV_print_config::set_font(int index, const QV_font& font) {
  // An index outside 0 to 2 changes nothing.
  switch (index) {
    case 0: FontTitle = font; break;
    case 1: FontNormal = font; break;
    case 2: FontHeader = font; break;
    default: break;
  }
}

// Only the print settings are copied; Name, Tag and the file name of the destination stay as they
// were.
void QV_print_config::AssignTo(QV_print_config& d) const {
  d.MarginLeft = MarginLeft;
  d.MarginTop = MarginTop;
  d.MarginRight = MarginRight;
  d.MarginBottom = MarginBottom;
  d.Device = Device;
  d.CopyCount = CopyCount;
  d.FirstPageNumber = FirstPageNumber;
  d.PageFrom = PageFrom;
  d.PageTo = PageTo;
  d.Orientation = Orientation;
  d.FontTitle = FontTitle;
  d.FontNormal = FontNormal;
  d.FontHeader = FontHeader;
}

void QV_print_config::read_config(Xml_Tree_Node* node) {
  // The base reading may set a font's Color to clWindowText from the file. The loop below turns
  // that value into clBlack.
  QV_config::read_config(node);
  for (QV_font* font : {&FontTitle, &FontNormal, &FontHeader}) {
    if (font->Color == clWindowText) font->Color = clBlack;
  }
}

// ---------------------------------------------------------------------------------------
// QV_config_list

int QV_config_list::compare(const UnicodeString& a, const UnicodeString& b) const {
  // Results are -1, 0 or 1. Without case sensitivity both sides are compared as lowercased copies,
  // so "A.txt" equals "a.txt".
  if (CaseSensitive) return a < b ? -1 : b < a ? 1 : 0;
  const UnicodeString la = a.LowerCase();
  const UnicodeString lb = b.LowerCase();
  return la < lb ? -1 : lb < la ? 1 : 0;
}

int QV_config_list::IndexOf(const UnicodeString& text) const {
  // This is a linear search, and the first equal entry wins.
  for (std::size_t i = 0; i < Strings.size(); ++i) {
    if (compare(Strings[i], text) == 0) return static_cast<int>(i);
  }
  return -1;
}

void QV_config_list::AddValue(const UnicodeString& text) {
  // Text that is empty, or empty once trimmed, is ignored.
  if (text.IsEmpty()) return;
  const UnicodeString value = text.Trim();
  if (value.IsEmpty()) return;
  // Removing the equal entry first moves a repeated value to the top instead of duplicating it.
  if (const int i = IndexOf(value); i >= 0) Strings.erase(Strings.begin() + i);
  auto at = Strings.begin();
  // In sorted mode the value goes before the first entry not less than it; otherwise it goes on
  // top.
  if (Sorted) {
    while (at != Strings.end() && compare(*at, value) < 0) ++at;
  }
  Strings.insert(at, value);
  // An insert can exceed the limit by only one. With max_count 3, adding d to [c,b,a] gives
  // [d,c,b], and in sorted mode the largest entry is dropped.
  if (max_count != 0 && Count() > max_count) Strings.pop_back();
}

void QV_config_list::DeleteValue(const UnicodeString& text) {
  if (const int i = IndexOf(text); i >= 0) Strings.erase(Strings.begin() + i);
}

void QV_config_list::AddValues(const QV_config_list& list) {
  // A copy, so that a list may take its own values.
  const std::vector<UnicodeString> values = list.Strings;
  // In an unsorted list each value lands on top, so adding [x,y] leaves y first.
  for (const UnicodeString& v : values) AddValue(v);
}

// An empty list, or one whose first entry names an existing file, is left unchanged.
void QV_config_list::DeleteInvalidFiles() {
  while (!Strings.empty() && !is_file(Strings.front().c_str(), 0)) Strings.erase(Strings.begin());
}
