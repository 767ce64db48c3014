#include "platform/vcl/XMLDoc.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "platform/win/codepage.h"
#include "platform/win/file_replace.h"
#include "platform/win/regular_file.h"
#include "platform/win/utf.h"

namespace vcl_xml_detail {
struct DocumentState {
  // The loaded text: the document is parsed in place, so its names and values point
  // into it. Declared first, so that it outlives the document.
  std::string text;
  pugi::xml_document document;
};
}  // namespace vcl_xml_detail

namespace {

using vcl_xml_detail::DocumentState;

// Whitespace-only text is kept when it is an element's only child, so that a value of
// blanks reads back as it was written.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_declaration;

std::string utf8(const UnicodeString& text) { return win::to_utf8(text.view()); }
// The text of an element or an attribute value as the document stores it: a character
// that XML does not allow becomes U+FFFD, so that every saved document is well-formed.
std::string xml_text(const UnicodeString& text) { return win::to_xml_utf8(text.view()); }
UnicodeString utf16(const char* text) { return UnicodeString(win::from_utf8(text != nullptr ? text : "")); }

bool is_text(const pugi::xml_node& node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

bool is_text_element(const pugi::xml_node& node) {
  if (node.type() != pugi::node_element || !node.first_child()) return false;
  for (pugi::xml_node child : node.children())
    if (!is_text(child)) return false;
  return true;
}

// The text of a text element, its texts joined; one text (the usual case) is converted
// where the document holds it, without a joined copy (a value may fill a whole stream).
UnicodeString text_of(const pugi::xml_node& element) {
  const pugi::xml_node first = element.first_child();
  if (first && !first.next_sibling()) return utf16(first.value());
  std::string text;
  for (pugi::xml_node child : element.children()) text += child.value();
  return utf16(text.c_str());
}

// A name that XML accepts for an element or attribute (the ASCII rules; other
// characters are taken as name characters).
bool is_xml_name(const std::string& name) {
  if (name.empty()) return false;
  const auto start = [](unsigned char c) { return c == '_' || c == ':' || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c >= 0x80; };
  if (!start(static_cast<unsigned char>(name[0]))) return false;
  for (unsigned char c : name)
    if (!start(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.') return false;
  return true;
}

// The encoding named by the XML declaration at the start of the bytes, lower case.
std::string declared_encoding(const char* bytes, std::size_t size) {
  const std::string head(bytes, std::min<std::size_t>(size, 200));
  if (head.rfind("<?xml", 0) != 0) return {};
  const std::size_t end = head.find("?>");
  const std::size_t at = head.find("encoding");
  if (at == std::string::npos || (end != std::string::npos && at > end)) return {};
  std::size_t quote = head.find_first_of("\"'", at);
  if (quote == std::string::npos) return {};
  const std::size_t close = head.find(head[quote], quote + 1);
  if (close == std::string::npos) return {};
  std::string name = head.substr(quote + 1, close - quote - 1);
  for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return name;
}

// The encodings of whole code units that the parser tells from the first four bytes.
enum class Units { bytes, utf16_le, utf16_be, utf32_le, utf32_be };

// The parser's own detection: a byte-order mark, else how "<" or "<?" is spelled;
// anything else is read byte by byte (UTF-8, or the code page that the declaration names).
Units units_of(std::string_view text) {
  if (text.size() < 4) return Units::bytes;
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char d0 = at(0), d1 = at(1), d2 = at(2), d3 = at(3);
  if (d0 == 0 && d1 == 0 && d2 == 0xFE && d3 == 0xFF) return Units::utf32_be;
  if (d0 == 0xFF && d1 == 0xFE && d2 == 0 && d3 == 0) return Units::utf32_le;
  if (d0 == 0xFE && d1 == 0xFF) return Units::utf16_be;
  if (d0 == 0xFF && d1 == 0xFE) return Units::utf16_le;
  if (d0 == 0 && d1 == 0 && d2 == 0 && d3 == '<') return Units::utf32_be;
  if (d0 == '<' && d1 == 0 && d2 == 0 && d3 == 0) return Units::utf32_le;
  if (d0 == 0 && d1 == '<') return Units::utf16_be;
  if (d0 == '<' && d1 == 0) return Units::utf16_le;
  return Units::bytes;
}

// The text of UTF-16 or UTF-32 code units as UTF-8, decoded as the parser decodes it: a
// last incomplete unit and an unpaired surrogate are dropped, and the byte-order mark
// too. A UTF-32 unit that is no character (above U+10FFFF, or a surrogate) becomes
// U+FFFD, where the parser would make bytes that are no UTF-8.
std::string utf8_of_units(std::string_view text, Units units) {
  const bool wide = units == Units::utf32_le || units == Units::utf32_be;
  const bool big = units == Units::utf16_be || units == Units::utf32_be;
  const std::size_t width = wide ? 4 : 2;
  const std::size_t count = text.size() / width;
  const auto unit = [&](std::size_t k) {
    char32_t value = 0;
    for (std::size_t b = 0; b < width; ++b) {
      const auto byte = static_cast<unsigned char>(text[k * width + (big ? b : width - 1 - b)]);
      value = (value << 8) | byte;
    }
    return value;
  };
  std::string out;
  // Most markup is ASCII: one byte a unit, grown as needed.
  out.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    char32_t c = unit(k);
    if (wide) {
      if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = 0xFFFD;
    } else if (c >= 0xD800 && c < 0xE000) {
      const char32_t next = k + 1 < count ? unit(k + 1) : 0;
      if (c >= 0xDC00 || next < 0xDC00 || next >= 0xE000) continue;
      c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
      ++k;
    }
    if (c == 0xFEFF && out.empty()) continue;
    win::append_utf8(out, c);
  }
  return out;
}

}  // namespace

namespace vcl_xml_detail {

// Comments and document types are skipped as the parser skips them; a processing
// instruction counts as the declaration would, with its attributes; a text of blanks
// counts when it follows a start tag, as the parser keeps it when it is the element's
// only child.
std::size_t nodes_to_build(std::string_view text, std::size_t limit) {
  const std::size_t n = text.size();
  std::size_t count = 0;
  std::size_t i = 0;
  bool after_start_tag = false;  // the last tag opened an element that is not empty
  const auto starts = [&](std::string_view with) { return text.compare(i, with.size(), with) == 0; };
  const auto skip_past = [&](std::string_view end) {
    const std::size_t at = text.find(end, i);
    i = at == std::string_view::npos ? n : at + end.size();
  };
  while (i < n && count <= limit) {
    if (text[i] != '<') {
      const std::size_t next = std::min(text.find('<', i), n);
      const std::size_t solid = text.find_first_not_of(" \t\r\n", i);
      if (solid < next || after_start_tag) ++count;
      after_start_tag = false;
      i = next;
    } else if (i + 1 < n && text[i + 1] == '/') {
      after_start_tag = false;
      skip_past(">");
    } else if (i + 1 < n && text[i + 1] == '?') {
      // The declaration is kept, with its attributes.
      const std::size_t end = std::min(text.find("?>", i), n);
      count += 1 + static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i),
                                                        text.begin() + static_cast<std::ptrdiff_t>(end), '='));
      i = std::min(end + 2, n);
    } else if (i + 1 < n && text[i + 1] == '!') {
      if (starts("<!--")) {
        skip_past("-->");
      } else if (starts("<![CDATA[")) {
        ++count;
        after_start_tag = false;
        skip_past("]]>");
      } else {
        skip_past(">");
      }
    } else {
      // A start tag, and an attribute for each "=" outside the quoted values.
      ++count;
      char quote = 0;
      for (++i; i < n; ++i) {
        const char c = text[i];
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '=') {
          ++count;
        } else if (c == '>') {
          after_start_tag = text[i - 1] != '/';
          ++i;
          break;
        }
      }
    }
  }
  return count;
}

}  // namespace vcl_xml_detail

// Node lists.

IXMLNodeList::IXMLNodeList(std::shared_ptr<DocumentState> state, const pugi::xml_node& parent)
    : state_(std::move(state)), parent_(parent) {
  for (pugi::xml_node child : parent_.children()) nodes_.push_back(child);
}

_di_IXMLNode IXMLNodeList::Get(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return std::make_shared<IXMLNode>(state_, nodes_[static_cast<std::size_t>(index)]);
}

_di_IXMLNode IXMLNodeList::FindNode(const UnicodeString& name) const {
  const pugi::xml_node child = parent_.child(utf8(name).c_str());
  return child ? std::make_shared<IXMLNode>(state_, child) : nullptr;
}

// Nodes.

IXMLNode::IXMLNode(std::shared_ptr<DocumentState> state, const pugi::xml_node& node)
    : state_(std::move(state)), node_(node) {}

TNodeType IXMLNode::NodeType() const {
  switch (node_.type()) {
    case pugi::node_element: return TNodeType::ntElement;
    case pugi::node_pcdata: return TNodeType::ntText;
    case pugi::node_cdata: return TNodeType::ntCData;
    case pugi::node_comment: return TNodeType::ntComment;
    case pugi::node_pi: return TNodeType::ntProcessingInstr;
    case pugi::node_document: return TNodeType::ntDocument;
    default: return TNodeType::ntReserved;
  }
}

UnicodeString IXMLNode::NodeName() const {
  switch (node_.type()) {
    case pugi::node_pcdata: return u"#text";
    case pugi::node_cdata: return u"#cdata-section";
    case pugi::node_comment: return u"#comment";
    default: return utf16(node_.name());
  }
}

bool IXMLNode::IsTextElement() const { return is_text_element(node_); }

UnicodeString IXMLNode::NodeValue() const {
  if (node_.type() == pugi::node_element) {
    if (!is_text_element(node_)) throw EVariantTypeCastError(u"Could not convert variant of type (Null) into type (UnicodeString)");
    return text_of(node_);
  }
  return utf16(node_.value());
}

UnicodeString IXMLNode::Text() const { return is_text_element(node_) ? text_of(node_) : UnicodeString(); }

void IXMLNode::SetText(const UnicodeString& text) {
  while (node_.first_child()) node_.remove_child(node_.first_child());
  if (!text.IsEmpty()) node_.append_child(pugi::node_pcdata).set_value(xml_text(text).c_str());
}

bool IXMLNode::HasAttribute(const UnicodeString& name) const { return static_cast<bool>(node_.attribute(utf8(name).c_str())); }

UnicodeString IXMLNode::GetAttribute(const UnicodeString& name) const {
  return utf16(node_.attribute(utf8(name).c_str()).value());
}

void IXMLNode::SetAttribute(const UnicodeString& name, const UnicodeString& value) {
  const std::string key = utf8(name);
  if (!is_xml_name(key)) throw Exception(u"Invalid attribute name: '" + name + u"'");
  pugi::xml_attribute attribute = node_.attribute(key.c_str());
  if (!attribute) attribute = node_.append_attribute(key.c_str());
  attribute.set_value(xml_text(value).c_str());
}

_di_IXMLNode IXMLNode::AddChild(const UnicodeString& name) {
  const std::string key = utf8(name);
  if (!is_xml_name(key)) throw Exception(u"Invalid element name: '" + name + u"'");
  return std::make_shared<IXMLNode>(state_, node_.append_child(key.c_str()));
}

IXMLNodeList IXMLNode::ChildNodes() const { return IXMLNodeList(state_, node_); }

// Documents.

TXMLDocument::TXMLDocument(void*) : state_(std::make_shared<DocumentState>()) {}
TXMLDocument::~TXMLDocument() = default;

_di_IXMLNode TXMLDocument::AddChild(const UnicodeString& name) {
  if (state_->document.document_element()) throw Exception(u"Only one top level element is allowed in an XML document");
  const std::string key = utf8(name);
  if (!is_xml_name(key)) throw Exception(u"Invalid element name: '" + name + u"'");
  active_ = true;
  return std::make_shared<IXMLNode>(state_, state_->document.append_child(key.c_str()));
}

_di_IXMLNode TXMLDocument::DocumentElement() const {
  const pugi::xml_node root = state_->document.document_element();
  return root ? std::make_shared<IXMLNode>(state_, root) : nullptr;
}

void TXMLDocument::load_text(std::string text) {
  // Nodes handed out before keep the old document; the new text gets a state of its own.
  auto state = std::make_shared<DocumentState>();
  // The nodes are counted on the text as it will be parsed: UTF-16 and UTF-32 are brought
  // to UTF-8 first (counted as bytes, a character such as U+2200, the bytes 00 22 in
  // UTF-16, would read as a quote), and windows-1250 too; UTF-8 and latin1, whose markup
  // is the same bytes, are counted as they are.
  pugi::xml_encoding encoding = pugi::encoding_auto;
  if (const Units units = units_of(text); units != Units::bytes) {
    text = utf8_of_units(text, units);
    encoding = pugi::encoding_utf8;
  } else if (const std::string declared = declared_encoding(text.data(), text.size());
             declared == "windows-1250" || declared == "cp1250") {
    text = win::to_utf8(win::ansi_to_wide(text));
    encoding = pugi::encoding_utf8;
  }
  if (vcl_xml_detail::nodes_to_build(text, maxNodes_) > maxNodes_)
    refuse(u"The document has more than " + UnicodeString(static_cast<unsigned long long>(maxNodes_)) +
           u" elements, texts and attributes");
  state->text = std::move(text);
  const pugi::xml_parse_result result =
      state->document.load_buffer_inplace(state->text.data(), state->text.size(), kParseOptions, encoding);
  if (!result) refuse(utf16(result.description()) + u" at offset " + UnicodeString(static_cast<long long>(result.offset)));
  encoding_ = u"UTF-8";
  if (pugi::xml_node declaration = state->document.first_child(); declaration.type() == pugi::node_declaration) {
    if (pugi::xml_attribute name = declaration.attribute("encoding")) encoding_ = utf16(name.value());
    state->document.remove_child(declaration);
  }
  state_ = std::move(state);
  active_ = true;
}

void TXMLDocument::refuse(const UnicodeString& why) {
  state_ = std::make_shared<DocumentState>();
  active_ = false;
  throw EDOMParseError(why);
}

void TXMLDocument::LoadFromFile(const UnicodeString& path, std::uint64_t max_size) {
  std::string text, why;
  if (!win::read_regular_file(utf8(path), text, max_size, &why))
    refuse(u"Cannot open the file " + path + u": " + utf16(why.c_str()));
  load_text(std::move(text));
}

void TXMLDocument::LoadFromStream(TStream* stream, TXMLEncodingType) {
  std::string text;
  if (const std::int64_t left = stream->Size() - stream->Position(); left > 0) text.reserve(static_cast<std::size_t>(left));
  char buffer[65536];
  for (int n; (n = stream->Read(buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  load_text(std::move(text));
}

void TXMLDocument::LoadFromXML(const UnicodeString& xml) { load_text(utf8(xml)); }

void TXMLDocument::save(pugi::xml_writer& writer) const {
  static constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  writer.write(kDeclaration.data(), kDeclaration.size());
  state_->document.save(writer, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
}

std::size_t TXMLDocument::saved_size() const {
  struct Counted final : pugi::xml_writer {
    std::size_t size = 0;
    void write(const void*, std::size_t size_written) override { size += size_written; }
  } counted;
  save(counted);
  return counted.size;
}

std::string TXMLDocument::bytes() const {
  struct Appended final : pugi::xml_writer {
    std::string bytes;
    void write(const void* data, std::size_t size) override { bytes.append(static_cast<const char*>(data), size); }
  } appended;
  appended.bytes.reserve(saved_size());
  save(appended);
  return std::move(appended.bytes);
}

void TXMLDocument::SaveToFile(const UnicodeString& path) const {
  std::string why;
  if (!win::replace_file(utf8(path), bytes(), &why))
    throw Exception(u"The file " + path + u" " + utf16(why.c_str()));
}

void TXMLDocument::SaveToStream(TStream* stream) const {
  // The text goes to the stream as it is made, a piece at a time: no copy of the whole.
  struct Written final : pugi::xml_writer {
    explicit Written(TStream& stream) : stream(stream) {}
    void write(const void* data, std::size_t size) override {
      const char* bytes = static_cast<const char*>(data);
      for (std::size_t done = 0; done < size;) {
        const int piece = static_cast<int>(std::min<std::size_t>(size - done, std::numeric_limits<int>::max()));
        stream.WriteBuffer(bytes + done, piece);
        done += static_cast<std::size_t>(piece);
      }
    }
    TStream& stream;
  } written(*stream);
  // The stream learns its size first: one held in memory is made at its size once, not
  // grown and copied as the text comes.
  stream->SetSize(stream->Position() + static_cast<std::int64_t>(saved_size()));
  save(written);
}

UnicodeString TXMLDocument::SaveToXML() const { return utf16(bytes().c_str()); }

_di_IXMLDocument NewXMLDocument() { return std::make_shared<TXMLDocument>(nullptr); }
