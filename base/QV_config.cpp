// Settings persisted as XML: the published properties of an object written as Property
// elements with the platform's value type codes, and read back from the parsed tree by
// name. Saving goes through a temporary file in the same folder that is renamed into
// place only when every byte reached the disk; a file that cannot be read is set aside
// under a name of its own first, so that saving never costs what the user had.
#include "base/QV_config.h"

#include <sys/stat.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "base/Find_File.h"
#include "base/QvBuff.h"
#include "base/error_boxes.h"
#include "base/folders.h"
#include "base/path_parts.h"
#include "base/str_func.h"
#include "base/xml_reader.h"
#include "base/xml_writer.h"
#include "platform/assertions.h"
#include "platform/vcl/DateTime.h"
#include "platform/win/codepage.h"
#include "platform/win/file_move.h"
#include "platform/win/file_replace.h"
#include "platform/win/regular_file.h"
#include "platform/win/utf.h"

const char* const xml_conf_name[10] = {"Aktywny", "encoding", "Name",     "Item",    "Items",
                                       "Object",  "Property", "Type",     "version", "xml"};

namespace {

using rtti::Kind;
using rtti::Property;
using rtti::Published;

// Ids of xml_conf_name.
constexpr int kName = 2;
constexpr int kType = 7;

// A settings file made new: owner read and write.
constexpr mode_t kNewSettingsFileMode = 0600;
// The settings files that could not be read and are kept beside the file, one name each
// (".unreadable", then ".unreadable-2" and up): a bound, so that a file damaged at every
// start cannot fill the folder.
constexpr int kMostKeptFiles = 99;

int integer_code(std::int64_t v) {
  if (v >= -128 && v <= 127) return vaInt8;
  if (v >= -32768 && v <= 32767) return vaInt16;
  if (v >= INT32_MIN && v <= INT32_MAX) return vaInt32;
  return vaInt64;
}

// The shortest decimal text with '.' that reads back as the same double.
std::string float_text(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", v);
  if (std::strtod(text, nullptr) != v) std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

bool is_ascii(const UnicodeString& s) {
  for (char16_t c : s.str()) {
    if (c >= 0x80) return false;
  }
  return true;
}

// The code and the bytes of a string value as the platform streams it.
std::pair<int, std::string> string_value(const UnicodeString& s) {
  // Every character as it is, controls included: the file is written with the encoding
  // "none", whose bytes the reader keeps (only a lone surrogate, which has no UTF-8 form,
  // becomes U+FFFD).
  const std::string utf8 = win::to_utf8(s.str());
  if (is_ascii(s)) return {utf8.size() <= 255 ? vaString : vaLString, utf8};
  // Shorter UTF-8 forms are streamed as UTF-8 strings, which the file writes as wide ones.
  return {vaWString, utf8};
}

// ---------------------------------------------------------------------------------------
// Reading

int compare_i(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int ca = static_cast<unsigned char>(*a >= 'a' && *a <= 'z' ? *a - 32 : *a);
    const int cb = static_cast<unsigned char>(*b >= 'a' && *b <= 'z' ? *b - 32 : *b);
    if (ca != cb || ca == 0) return ca - cb;
  }
}

const Property* find_property(Published& object, const std::string& name) {
  for (const Property& p : object.published_properties()) {
    if (compare_i(p.name, name.c_str()) == 0) return &p;
  }
  return nullptr;
}

bool is_tag(const Xml_Tree_Node* node, const char* tag) {
  const char* own = node->get_tag();
  return own != nullptr && compare_i(own, tag) == 0;
}

// The whole number at the start of the text, as "%lld" reads it; 0 when the text starts
// with none. Nothing when it lies outside lowest to highest: such a value is refused,
// never narrowed.
std::optional<std::int64_t> whole_value(const char* text, std::int64_t lowest, std::int64_t highest) {
  std::int64_t value = 0;
  if (scan_number(text, value) == std::errc::result_out_of_range || value < lowest || value > highest)
    return std::nullopt;
  return value;
}

// The number at the start of the text, as "%lf" reads it; 0 when the text starts with
// none. Nothing when it is not finite or larger in magnitude than largest.
std::optional<double> float_value(const char* text, double largest) {
  double value = 0.0;
  if (scan_number(text, value) == std::errc::result_out_of_range || !(std::fabs(value) <= largest))
    return std::nullopt;
  return value;
}

UnicodeString text_of(int code, const char* value) {
  if (code == vaWString) return UnicodeString(win::from_utf8(value));
  return UnicodeString(value);
}

void read_properties(Published& object, Xml_Tree_Node* parent);

// Assigns one Property element to the named property; a value that does not suit the
// property is skipped, as the platform's reader skips it. A number outside the range of
// its property does not suit it.
void assign(Published& object, const Property& p, int code, Xml_Tree_Node* node) {
  const char* value = node->get_value() != nullptr ? node->get_value() : "";
  const bool integer = code == vaInt8 || code == vaInt16 || code == vaInt32 || code == vaInt64;
  switch (p.kind) {
    case Kind::Integer:
    case Kind::Int64:
      if (integer) {
        const bool wide = p.kind == Kind::Int64;
        if (const auto v = whole_value(value, wide ? INT64_MIN : INT32_MIN, wide ? INT64_MAX : INT32_MAX))
          p.set_ordinal(object, *v);
      }
      return;
    case Kind::Boolean:
      if (code == vaTrue || code == vaFalse) p.set_ordinal(object, code == vaTrue ? 1 : 0);
      return;
    case Kind::Enumeration:
      if (code != vaIdent) return;
      for (std::size_t i = 0; i < p.names.size(); ++i) {
        if (compare_i(p.names[i], value) == 0) p.set_ordinal(object, static_cast<std::int64_t>(i));
      }
      return;
    case Kind::Set: {
      if (code != vaSet) return;
      std::int64_t members = 0;
      std::string text = value;
      std::size_t start = 0;
      while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string piece = text.substr(start, end - start);
        piece.erase(0, piece.find_first_not_of(" \t\r\n"));
        piece.erase(piece.find_last_not_of(" \t\r\n") + 1);
        if (!piece.empty()) {
          bool known = false;
          for (std::size_t i = 0; i < p.names.size() && i < 63; ++i) {
            if (compare_i(p.names[i], piece.c_str()) == 0) {
              members |= std::int64_t{1} << i;
              known = true;
            }
          }
          if (!known) return;  // an unknown member spoils the whole value
        }
        start = end + 1;
      }
      p.set_ordinal(object, members);
      return;
    }
    case Kind::Currency:
      if (code == vaCurrency) {
        if (const auto v = whole_value(value, INT64_MIN, INT64_MAX)) p.set_ordinal(object, *v);
      }
      return;
    case Kind::Float:
    case Kind::Single:
    case Kind::Date:
      if (code == vaExtended || code == vaSingle || code == vaDate || code == vaDouble || integer) {
        const double largest = p.kind == Kind::Single ? std::numeric_limits<float>::max()
                                                      : std::numeric_limits<double>::max();
        if (const auto v = float_value(value, largest))
          p.set_float(object, p.kind == Kind::Single ? static_cast<float>(*v) : *v);
      }
      return;
    case Kind::String:
      if (code == vaString || code == vaLString || code == vaUTF8String || code == vaWString) {
        p.set_text(object, text_of(code, value));
      }
      return;
    case Kind::Strings: {
      if (code != vaList) return;
      std::vector<UnicodeString> items;
      for (Smp_Node* c = node->first_child; c != nullptr; c = c->next) {
        auto* item = static_cast<Xml_Tree_Node*>(c);
        items.push_back(text_of(get_int(item, kType, 0), item->get_value() != nullptr ? item->get_value() : ""));
      }
      p.set_strings(object, items);
      return;
    }
    case Kind::Collection: {
      if (code != vaCollection) return;
      rtti::Collection* items = p.get_collection(object);
      if (items == nullptr) return;
      items->clear_items();
      if (node->first_child == nullptr) return;
      for (Smp_Node* c = node->first_child->first_child; c != nullptr; c = c->next) {
        if (Published* item = items->add_item()) read_properties(*item, static_cast<Xml_Tree_Node*>(c));
      }
      return;
    }
    case Kind::Object:
    case Kind::Binary: return;
  }
}

void read_property(Published& object, Xml_Tree_Node* node) {
  const int code = get_int(node, kType, 0);
  const char* name = node->get_attrib_value(kName);
  if (name == nullptr) return;
  // Dotted names reach into nested objects.
  Published* target = &object;
  std::string path = name;
  for (std::size_t dot; (dot = path.find('.')) != std::string::npos;) {
    const std::string head = path.substr(0, dot);
    path.erase(0, dot + 1);
    // The list of a string list travels under its "Strings" name.
    const Property* p = find_property(*target, head);
    if (p == nullptr) return;
    if (p->kind == Kind::Strings && compare_i(path.c_str(), "Strings") == 0) {
      assign(*target, *p, code, node);
      return;
    }
    if (p->kind != Kind::Object) return;
    target = p->get_object(*target);
    if (target == nullptr) return;
  }
  if (const Property* p = find_property(*target, path)) assign(*target, *p, code, node);
}

void read_properties(Published& object, Xml_Tree_Node* parent) {
  for (Smp_Node* c = parent->first_child; c != nullptr; c = c->next) {
    auto* node = static_cast<Xml_Tree_Node*>(c);
    if (is_tag(node, "Property")) read_property(object, node);
  }
}

// The properties of an Object element, then its Object elements into the child components
// of the same names (compared without letter case, as components are found by name); an
// element without a child component of its name is skipped.
void read_object(Published& object, Xml_Tree_Node* element) {
  read_properties(object, element);
  std::vector<rtti::ChildComponent> children;
  for (Smp_Node* c = element->first_child; c != nullptr; c = c->next) {
    auto* node = static_cast<Xml_Tree_Node*>(c);
    if (!is_tag(node, "Object")) continue;
    if (children.empty()) children = object.child_components();
    const char* name = node->get_attrib_value(kName);
    if (name == nullptr) continue;
    for (const rtti::ChildComponent& child : children)
      if (child.object != nullptr && compare_i(to_ansi(child.name).c_str(), name) == 0) read_object(*child.object, node);
  }
}

// Writes the bytes to a temporary file beside path and renames it over path (its links
// followed, its permissions kept, a folder or device in its place refused); false, with
// path untouched and no temporary left, on any failure.
bool replace_file(const UnicodeString& path, const QvBuff& buff) {
  const std::string_view bytes(reinterpret_cast<const char*>(buff.data()), buff.length());
  return win::replace_file(native_path(path.str()), bytes, nullptr, kNewSettingsFileMode);
}

// Sets the file at path aside: renames it, in its folder, to the first free name of
// "<path>.unreadable", "<path>.unreadable-2", ... "<path>.unreadable-99", never over a
// file at one of them. Its bytes are neither read nor copied, so a file of any size (one
// that reports gigabytes, one of /proc that yields more than it reports) is set aside at
// once and costs no room on the disk. Only what is read as a regular file (links
// followed) is set aside: a link is moved itself, its file untouched. The new name, or
// the empty text when the file is no regular file, every name is taken, or the folder
// refuses the rename.
UnicodeString set_aside(const UnicodeString& path) {
  const std::string from = native_path(path.str());
  struct stat st {};
  if (::stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return UnicodeString();
  for (int n = 1; n <= kMostKeptFiles; ++n) {
    const UnicodeString kept = path + (n == 1 ? UnicodeString(u".unreadable") : u".unreadable-" + UnicodeString(n));
    switch (win::move_file(from, native_path(kept.str()))) {
      case win::MoveResult::Moved: return kept;
      case win::MoveResult::NameTaken: continue;
      case win::MoveResult::Failed: return UnicodeString();
    }
  }
  return UnicodeString();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// ObjectBinaryToXml

ObjectBinaryToXml::ObjectBinaryToXml(Published& object, const UnicodeString& name, int depth)
    : indent(depth), savedSeparator(FormatSettings.DecimalSeparator) {
  // Numbers are written with '.', whatever the user's separator; it is restored on every exit.
  FormatSettings.DecimalSeparator = u'.';
  try {
    ConvertObject(object, name);
  } catch (...) {
    FormatSettings.DecimalSeparator = savedSeparator;
    throw;
  }
  FormatSettings.DecimalSeparator = savedSeparator;
}

void ObjectBinaryToXml::ConvertObject(Published& object, const UnicodeString& name) {
  NewLine(true);
  WriteElem("<Object");
  if (!name.IsEmpty()) {
    WriteElem(" Name=\"");
    WriteElem(to_ansi(name).c_str());
    WriteElem("\"");
  }
  WriteElem(">");
  NewLine(false);
  ++indent;
  for (const Property& p : object.published_properties()) ConvertProperty(object, p, "");
  for (const rtti::ChildComponent& child : object.child_components())
    if (child.object != nullptr) ConvertObject(*child.object, child.name);
  --indent;
  if (indent >= 1) WriteIndent();
  WriteElem("</Object>");
}

void ObjectBinaryToXml::ConvertProperty(Published& object, const Property& p, const std::string& prefix) {
  const std::string name = prefix + p.name;
  switch (p.kind) {
    case Kind::Integer:
    case Kind::Int64: {
      const std::int64_t v = p.get_ordinal(object);
      if (p.default_value && *p.default_value == v) return;
      ConvertValue(name, integer_code(v), std::to_string(v));
      return;
    }
    case Kind::Boolean: {
      const bool v = p.get_ordinal(object) != 0;
      if (p.default_value && (*p.default_value != 0) == v) return;
      ConvertValue(name, v ? vaTrue : vaFalse, v ? "1" : "0");
      return;
    }
    case Kind::Enumeration: {
      const std::int64_t v = p.get_ordinal(object);
      if (p.default_value && *p.default_value == v) return;
      if (v < 0 || v >= static_cast<std::int64_t>(p.names.size())) return;
      ConvertValue(name, vaIdent, p.names[static_cast<std::size_t>(v)]);
      return;
    }
    case Kind::Set: {
      const std::int64_t v = p.get_ordinal(object);
      if (p.default_value && *p.default_value == v) return;
      std::string members;
      for (std::size_t i = 0; i < p.names.size() && i < 63; ++i) {
        if ((v >> i & 1) == 0) continue;
        if (!members.empty()) members += ", ";
        members += p.names[i];
      }
      ConvertValue(name, vaSet, members);
      return;
    }
    case Kind::Currency: {
      const std::int64_t v = p.get_ordinal(object);
      if (p.default_value && *p.default_value == v) return;
      // One scaled form both ways: the amount in 1/10000 units.
      ConvertValue(name, vaCurrency, std::to_string(v));
      return;
    }
    case Kind::Float:
    case Kind::Single:
    case Kind::Date: {
      const int code = p.kind == Kind::Float ? vaExtended : p.kind == Kind::Single ? vaSingle : vaDate;
      double v = p.get_float(object);
      if (p.kind == Kind::Single) v = static_cast<float>(v);
      ConvertValue(name, code, float_text(v));
      return;
    }
    case Kind::String: {
      const UnicodeString v = p.get_text(object);
      if (v.IsEmpty()) return;
      const auto [code, utf8] = string_value(v);
      ConvertValue(name, code, code == vaWString ? utf8 : to_ansi(v));
      return;
    }
    case Kind::Strings: {
      const std::vector<UnicodeString> items = p.get_strings(object);
      if (items.empty()) return;
      WritePropertyStart(name + ".Strings", vaList);
      for (const UnicodeString& item : items) {
        const auto [code, utf8] = string_value(item);
        ++indent;
        NewLine(true);
        --indent;
        WriteElem("<Property Type=\"");
        WriteElem(std::to_string(code).c_str());
        WriteElem("\">");
        WriteStr(code == vaWString ? utf8 : to_ansi(item));
        WriteElem("</Property>");
      }
      NewLine(true);
      WriteElem("</Property>");
      NewLine(false);
      return;
    }
    case Kind::Object:
      if (Published* nested = p.get_object(object))
        for (const Property& q : nested->published_properties()) ConvertProperty(*nested, q, name + ".");
      return;
    case Kind::Collection: {
      rtti::Collection* items = p.get_collection(object);
      if (items == nullptr || items->item_count() == 0) return;
      WritePropertyStart(name, vaCollection);
      ++indent;
      NewLine(true);
      WriteElem("<Items>");
      ++indent;
      for (int i = 0; i < items->item_count(); ++i) {
        NewLine(true);
        WriteElem("<Item>");
        NewLine(false);
        ++indent;
        Published& item = *items->item_at(i);
        for (const Property& q : item.published_properties()) ConvertProperty(item, q, "");
        --indent;
        WriteIndent();
        WriteElem("</Item>");
      }
      --indent;
      NewLine(true);
      WriteElem("</Items>");
      --indent;
      NewLine(true);
      WriteElem("</Property>");
      NewLine(false);
      return;
    }
    case Kind::Binary: return;  // opaque data is left out of settings files
  }
}

void ObjectBinaryToXml::ConvertValue(const std::string& name, int code, const std::string& value) {
  WritePropertyStart(name, code);
  WriteStr(value);
  WriteElem("</Property>");
  NewLine(false);
}

void ObjectBinaryToXml::WritePropertyStart(const std::string& name, int code) {
  WriteIndent();
  WriteElem("<Property Name=\"");
  WriteElem(name.c_str());
  WriteElem("\" Type=\"");
  WriteElem(std::to_string(code).c_str());
  WriteElem("\">");
}

void ObjectBinaryToXml::WriteIndent() {
  for (int i = 0; i < indent; ++i) xml_print("   ");
}

void ObjectBinaryToXml::NewLine(bool withIndent) {
  xml_put('\n');
  if (withIndent) WriteIndent();
}

void ObjectBinaryToXml::WriteElem(const char* text) { xml_print("%s", text); }

void ObjectBinaryToXml::WriteStr(const std::string& text) { xml_txt(text.c_str()); }

// ---------------------------------------------------------------------------------------
// QV_config

QV_config::QV_config(const UnicodeString& path) : file_name(path) {}

const std::vector<rtti::Property>& QV_config::published_properties() const {
  static const std::vector<rtti::Property> properties = {rtti::ordinal("Tag", Kind::Integer, &QV_config::Tag, 0)};
  return properties;
}

void QV_config::AfterConstruction() { load_config(UnicodeString()); }

void QV_config::BeforeDestruction() { save_config(UnicodeString()); }

void QV_config::load_config(const UnicodeString& path) {
  if (!path.IsEmpty()) file_name = path;
  load_result = LoadResult::NoFile;
  kept_file_name = UnicodeString();
  if (file_name.IsEmpty() || !is_file(file_name.c_str(), 0)) return;
  Xml_Tree tree(xml_conf_name, 10, 1);
  bool whole = false;
  {
    // Nothing past the cap is held, whatever size the file reports: the read stops at
    // the first piece that goes past it.
    std::string bytes;
    std::string why;
    if (win::read_regular_file(native_path(file_name.str()), bytes, kSettingsFileMaxSize, &why))
      whole = read_xml_tree_from_buffer(&tree, bytes.data(), bytes.size());
    else
      log_print(u"%hs: %hs", native_path(file_name.str()).c_str(), why.c_str());
  }
  if (!whole) kept_file_name = set_aside(file_name);
  if (whole || !kept_file_name.IsEmpty()) {
    if (unkept_file_name == file_name) unkept_file_name = UnicodeString();
  } else {
    unkept_file_name = file_name;
  }
  read_document(tree, whole);
  AfterLoadConfig();
}

void QV_config::load_config(QvBuff* buff) {
  if (buff == nullptr) return;
  Xml_Tree tree(xml_conf_name, 10, 1);
  read_document(tree, read_xml_tree_from_buffer(&tree, reinterpret_cast<const char*>(buff->data()), buff->length()));
  AfterLoadConfig();
}

void QV_config::read_document(Xml_Tree& tree, bool whole) {
  load_result = whole ? LoadResult::Read : LoadResult::Unreadable;
  // A document that does not parse changes no property.
  if (whole) read_config(static_cast<Xml_Tree_Node*>(tree.first_root));
}

void QV_config::save_config(const UnicodeString& path) {
  try {
    if (!path.IsEmpty()) file_name = path;
    if (file_name.IsEmpty()) return;
    if (file_name == unkept_file_name) {
      // The file could not be read and could not be set aside: it is not replaced.
      save_status = false;
      return;
    }
    make_directories(file_name.c_str(), true);
    QvBuff buff;
    save_config(&buff);
    save_status = replace_file(file_name, buff);
  } catch (...) {
    // A property that cannot be read, or memory that runs out before the new file is
    // renamed into place, leaves the old file as it was.
    save_status = false;
  }
}

void QV_config::save_config(QvBuff* buff) {
  if (buff == nullptr) return;
  set_encoding_type(ENCD_NONE);
  xml_set_buffer_for_save(buff, nullptr, 0);
  try {
    write_config(0);
  } catch (...) {
    xml_free_buffer_for_save();
    throw;
  }
  xml_free_buffer_for_save();
}

void QV_config::read_config(Xml_Tree_Node* node) {
  if (node == nullptr) return;
  try {
    read_object(*this, node);
  } catch (...) {
    // A setter that fails ends the load with the properties assigned so far.
  }
}

void QV_config::write_config(int indent) { ObjectBinaryToXml(*this, Name, indent); }
