#include "platform/vcl/XMLDoc.h"

#include <expat.h>
#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <string_view>

#include "platform/assertions.h"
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
// that XML does not allow becomes U+FFFD, so that every saved document is well-formed. A
// caller whose texts must read back as written refuses such a text before it is set
// (win::first_non_xml_character finds it).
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

// The UTF-16 code units of a UTF-8 text that ends at its NUL, counted no further than
// limit: a byte that starts a character counts one, one that starts a character past
// U+FFFF (a surrogate pair) two. A document holds its texts in well-formed UTF-8.
std::size_t utf16_units_of(const char* text, std::size_t limit) {
  std::size_t units = 0;
  for (const char* at = text; *at != '\0' && units < limit; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return std::min(units, limit);
}

// The UTF-16 length of a text element's text, its texts joined (as text_of joins them),
// counted no further than limit.
std::size_t text_units_of(const pugi::xml_node& element, std::size_t limit) {
  std::size_t units = 0;
  for (pugi::xml_node child = element.first_child(); child && units < limit; child = child.next_sibling())
    units += utf16_units_of(child.value(), limit - units);
  return units;
}

// The most given and one: where a length is counted to.
std::size_t one_past(std::size_t most) { return most < std::numeric_limits<std::size_t>::max() ? most + 1 : most; }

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

bool is_xml_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The longest encoding name that a declaration may give. The C library's converter knows
// none longer than 22 characters (glibc), and a name registered for the Internet has at
// most 40 (RFC 2978; one older name has 45): 64 leaves room for all of them, and a name
// past it is damage, refused before it is copied or handed to the converter.
constexpr std::size_t kMaxEncodingName = 64;

// The encoding that the XML declaration names, as written: a view into the text. The
// declaration opens the text ("<?xml" and a blank, after a byte-order mark of UTF-8) and
// is read whole, its pseudo-attributes one by one up to "encoding"; empty when there is no
// declaration, it names no encoding, or it cannot be read that far (the strict reader
// then judges it). A name is looked for no further than one character past
// kMaxEncodingName: a longer one is given cut there. A processing instruction such as
// "<?xml-stylesheet ...?>" is no declaration.
std::string_view declared_encoding(std::string_view text) {
  if (text.substr(0, kUtf8Mark.size()) == kUtf8Mark) text.remove_prefix(kUtf8Mark.size());
  if (text.size() < 6 || text.substr(0, 5) != "<?xml" || !is_xml_blank(text[5])) return {};
  std::size_t at = 5;
  const auto skip_blanks = [&] {
    while (at < text.size() && is_xml_blank(text[at])) ++at;
  };
  for (;;) {
    skip_blanks();
    const std::size_t name = at;
    while (at < text.size() && ((text[at] | 0x20) >= 'a' && (text[at] | 0x20) <= 'z')) ++at;
    const std::string_view pseudo = text.substr(name, at - name);
    skip_blanks();
    if (pseudo.empty() || at >= text.size() || text[at] != '=') return {};
    ++at;
    skip_blanks();
    if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) return {};
    const char quote = text[at];
    if (pseudo == "encoding") {
      const std::string_view value = text.substr(at + 1, kMaxEncodingName + 1);
      const std::size_t close = value.find(quote);
      if (close != std::string_view::npos) return value.substr(0, close);
      return value.size() > kMaxEncodingName ? value : std::string_view();
    }
    const std::size_t close = text.find(quote, at + 1);
    if (close == std::string_view::npos) return {};
    at = close + 1;
  }
}

// The name in double quotes for a reason: at most its first 32 bytes, "..." where it is
// cut, a byte outside printable ASCII as '?' (the bytes of a damaged name may be anything).
std::string quoted_name(std::string_view name) {
  constexpr std::size_t kShown = 32;
  std::string quoted = "\"";
  for (const char c : name.substr(0, kShown)) quoted += c >= 0x20 && c < 0x7F ? c : '?';
  return quoted + (name.size() > kShown ? "...\"" : "\"");
}

// Why a declaration naming an encoding past kMaxEncodingName is refused.
std::string encoding_name_past_cap(std::string_view name) {
  return "the declaration names an encoding longer than the " + std::to_string(kMaxEncodingName) +
         " characters that a name of an encoding may have: " + quoted_name(name);
}

// Whether the name is one that XML allows for an encoding: a letter, then letters, digits,
// '.', '_' and '-' (as expat reads a declaration: a name with anything else, such as the
// converter's "ISO-10646/UTF8/" or a suffix "//IGNORE", leaves it not well-formed).
bool is_encoding_name(std::string_view name) {
  const auto letter = [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
  if (name.empty() || !letter(name[0])) return false;
  for (const char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '_' && c != '-') return false;
  return true;
}

// How the text is encoded: UTF-16 or UTF-32 are told from a byte-order mark or how "<"
// is spelled; a text of bytes is UTF-8, or the encoding that its declaration names, which
// the C library's converter tells (encoding_named): UTF-8 by any of its names;
// windows-1250, the system's code page, by the project's own table (which maps the five
// bytes that the code page leaves undefined as Windows does); any other in which the
// characters of XML's markup are ASCII, through the converter.
enum class Encoding { utf8, cp1250, named, markup_not_ascii, utf16_le, utf16_be, utf32_le, utf32_be };

// The encoding as the text's first bytes tell it: UTF-16 or UTF-32, or a text of bytes:
// named when it has a declaration that names an encoding (declared, a view into the
// text), UTF-8 otherwise.
Encoding encoding_of(std::string_view text, std::string_view& declared) {
  if (text.size() >= 4) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char d0 = at(0), d1 = at(1), d2 = at(2), d3 = at(3);
    if (d0 == 0 && d1 == 0 && d2 == 0xFE && d3 == 0xFF) return Encoding::utf32_be;
    if (d0 == 0xFF && d1 == 0xFE && d2 == 0 && d3 == 0) return Encoding::utf32_le;
    if (d0 == 0xFE && d1 == 0xFF) return Encoding::utf16_be;
    if (d0 == 0xFF && d1 == 0xFE) return Encoding::utf16_le;
    if (d0 == 0 && d1 == 0 && d2 == 0 && d3 == '<') return Encoding::utf32_be;
    if (d0 == '<' && d1 == 0 && d2 == 0 && d3 == 0) return Encoding::utf32_le;
    if (d0 == 0 && d1 == '<') return Encoding::utf16_be;
    if (d0 == '<' && d1 == 0) return Encoding::utf16_le;
  }
  declared = declared_encoding(text);
  return declared.empty() ? Encoding::utf8 : Encoding::named;
}

// The C library's converter from a named encoding to UTF-8, closed with it.
class NamedConverter {
 public:
  // Not open() when the converter does not know the name; throws std::bad_alloc when
  // memory runs out.
  explicit NamedConverter(const std::string& name) : converter_(iconv_open("UTF-8", name.c_str())) {
    if (!open() && errno == ENOMEM) throw std::bad_alloc();
  }
  ~NamedConverter() {
    if (open()) iconv_close(converter_);
  }
  NamedConverter(const NamedConverter&) = delete;
  NamedConverter& operator=(const NamedConverter&) = delete;

  bool open() const { return converter_ != reinterpret_cast<iconv_t>(-1); }

  // Converts the bytes whole from the converter's first state, handing each piece of
  // UTF-8 made to put(const char*, size). The bytes converted when it stopped at a byte
  // that is no character of the encoding, or at one cut short at the end; npos when the
  // whole went through.
  template <class Put>
  std::size_t convert(std::string_view bytes, Put put) {
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());  // iconv only reads it
    std::size_t left = bytes.size();
    for (;;) {
      char piece[65536];
      char* out = piece;
      std::size_t room = sizeof piece;
      const bool end = left == 0;  // then the converter writes what it still holds
      const std::size_t done = end ? iconv(converter_, nullptr, nullptr, &out, &room) : iconv(converter_, &in, &left, &out, &room);
      put(static_cast<const char*>(piece), sizeof piece - room);
      if (done != static_cast<std::size_t>(-1)) {
        if (end) return std::string_view::npos;
      } else if (errno != E2BIG) {
        return bytes.size() - left;
      }
    }
  }
  // Whether it converts the bytes to exactly the UTF-8 given.
  bool converts(std::string_view bytes, std::string_view utf8) {
    std::string made;
    return convert(bytes, [&](const char* piece, std::size_t size) { made.append(piece, size); }) ==
               std::string_view::npos &&
           made == utf8;
  }

 private:
  iconv_t converter_;
};

// What the encoding that the converter reads is, told from how it converts probes and
// never from a list of names: the converter's names and aliases are its own ("MS-EE",
// "UTF8", "ISO-IR-193", ...), differ from one C library to the next, and a list of them
// would drift from it. markup_not_ascii when the characters of XML's markup (letters,
// digits, blanks and the marks of tags, references and sections) are not the ASCII bytes
// in it (EBCDIC, UTF-16 named in a text of bytes): the declaration, which was read as
// ASCII, would not read as written in it, so no text in it can be read. UTF-8 when it
// converts characters of two, three and four bytes of UTF-8 as themselves; windows-1250
// when it converts every byte as the project's table does (where the table maps the five
// bytes that the code page leaves undefined to the controls of the same number, the
// converter may refuse them); named otherwise.
Encoding encoding_named(NamedConverter& converter) {
  static constexpr std::string_view kMarkup =
      "\t\n\r !\"#&'-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ[]_abcdefghijklmnopqrstuvwxyz";
  if (!converter.converts(kMarkup, kMarkup)) return Encoding::markup_not_ascii;
  static constexpr std::string_view kUtf8 = "\xC4\x85\xE2\x82\xAC\xF0\x9F\x98\x80";  // ą € U+1F600
  if (converter.converts(kUtf8, kUtf8)) return Encoding::utf8;
  for (int byte = 0; byte < 256; ++byte) {
    const char16_t c = win::cp1250_to_utf16(static_cast<unsigned char>(byte));
    const bool undefined = c >= 0x80 && c < 0xA0;  // the table's control for an undefined byte
    std::string expected;
    win::append_utf8(expected, c);
    const char bytes[] = {static_cast<char>(byte)};
    std::string made;
    const bool whole = converter.convert(std::string_view(bytes, 1), [&](const char* piece, std::size_t size) {
      made.append(piece, size);
    }) == std::string_view::npos;
    if (whole ? made != expected : !undefined) return Encoding::named;
  }
  return Encoding::cp1250;
}

// The encoding of a name that the project reads without the converter: UTF-8, which every
// document it writes declares, and windows-1250, by their usual names in any case; named
// for any other name, which the converter tells (encoding_named).
Encoding encoding_by_own_name(std::string_view name) {
  const auto is = [name](std::string_view own) {
    return name.size() == own.size() && std::equal(name.begin(), name.end(), own.begin(), [](char a, char b) {
             return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b;
           });
  };
  if (is("utf-8")) return Encoding::utf8;
  if (is("windows-1250") || is("cp1250")) return Encoding::cp1250;
  return Encoding::named;
}

std::size_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Calls each(character) for the characters of a text in windows-1250, UTF-16 or UTF-32:
// one a byte of the code page; those of UTF-16 or UTF-32, the byte-order mark left out.
// False, with the reason, at a unit that is no character (a lone surrogate, a UTF-32
// unit past U+10FFFF) or a last unit cut short.
template <class Each>
bool for_each_character(std::string_view text, Encoding encoding, std::string& why, Each each) {
  if (encoding == Encoding::cp1250) {
    for (const char byte : text) each(char32_t{win::cp1250_to_utf16(static_cast<unsigned char>(byte))});
    return true;
  }
  const bool wide = encoding == Encoding::utf32_le || encoding == Encoding::utf32_be;
  const bool big = encoding == Encoding::utf16_be || encoding == Encoding::utf32_be;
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
  const auto invalid = [&](std::size_t k) {
    why = "not well-formed (no character in the encoding) at byte " + std::to_string(k * width);
    return false;
  };
  if (text.size() % width != 0) return invalid(count);
  bool first = true;
  for (std::size_t k = 0; k < count; ++k) {
    char32_t c = unit(k);
    if (wide) {
      if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return invalid(k);
    } else if (c >= 0xD800 && c < 0xE000) {
      const char32_t next = k + 1 < count ? unit(k + 1) : 0;
      if (c >= 0xDC00 || next < 0xDC00 || next >= 0xE000) return invalid(k);
      c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
      ++k;
    }
    const bool mark = first && c == 0xFEFF;
    first = false;
    if (!mark) each(c);
  }
  return true;
}

// False, saying that a text of size bytes in UTF-8 passes the most a document may take.
bool refuse_size(std::size_t size, std::size_t most, std::string& why) {
  why = "the text takes " + std::to_string(size) + " bytes in UTF-8, more than the " + std::to_string(most) +
        " bytes a document may take";
  return false;
}

// Converts the text through the converter to UTF-8, when it takes at most most bytes so;
// false, with the reason, otherwise. The size in UTF-8 is measured first, through a small
// buffer, so that a text past the cap is refused before it is converted.
bool named_to_utf8_within(std::string& text, NamedConverter& converter, const std::string& name, std::size_t most,
                          std::string& why) {
  std::size_t size = 0;
  if (const std::size_t stopped = converter.convert(text, [&](const char*, std::size_t made) { size += made; });
      stopped != std::string_view::npos) {
    why = "not well-formed (no character in the encoding " + name + ") at byte " + std::to_string(stopped);
    return false;
  }
  if (size > most) return refuse_size(size, most, why);
  std::string converted;
  converted.reserve(size);
  converter.convert(text, [&](const char* made, std::size_t length) { converted.append(made, length); });
  text = std::move(converted);
  return true;
}

// Brings the text to UTF-8 in place, when it takes at most most bytes so; false, with
// the reason, otherwise. The size in UTF-8 is measured first, so a text past the cap is
// refused before anything is converted; a declaration's name of an encoding that cannot
// be read is refused before the text is looked at further.
bool to_utf8_within(std::string& text, std::size_t most, std::string& why) {
  std::string_view declared;
  Encoding encoding = encoding_of(text, declared);
  std::optional<NamedConverter> converter;
  if (encoding == Encoding::named) {
    if (declared.size() > kMaxEncodingName) {
      why = encoding_name_past_cap(declared);
      return false;
    }
    if (!is_encoding_name(declared)) {
      why = "the declaration names the encoding " + quoted_name(declared) +
            ", which is no name of an encoding in XML (a letter, then letters, digits, '.', '_' or '-')";
      return false;
    }
    encoding = encoding_by_own_name(declared);
  }
  if (encoding == Encoding::named) {
    converter.emplace(std::string(declared));
    if (!converter->open()) {
      why = "the declaration names the encoding " + quoted_name(declared) + ", which is not known";
      return false;
    }
    encoding = encoding_named(*converter);
    if (encoding == Encoding::markup_not_ascii) {
      why = "the declaration names the encoding " + quoted_name(declared) +
            ", in which XML's markup is not written in ASCII, as the declaration is: no text in it can be read";
      return false;
    }
  }
  const auto too_large = [&](std::size_t size) { return refuse_size(size, most, why); };
  // A byte-order mark of UTF-8 says how the text is encoded, so a declaration may name no
  // other encoding (any name of UTF-8 it may).
  if (text.compare(0, kUtf8Mark.size(), kUtf8Mark) == 0 && encoding != Encoding::utf8) {
    why = "the byte-order mark is UTF-8's, and the declaration names the encoding " + quoted_name(declared);
    return false;
  }
  if (encoding == Encoding::utf8) return text.size() <= most || too_large(text.size());
  if (encoding == Encoding::named) return named_to_utf8_within(text, *converter, std::string(declared), most, why);
  std::size_t size = 0;
  if (!for_each_character(text, encoding, why, [&](char32_t c) { size += utf8_length(c); })) return false;
  if (size > most) return too_large(size);
  std::string converted;
  converted.reserve(size);
  for_each_character(text, encoding, why, [&](char32_t c) { win::append_utf8(converted, c); });
  text = std::move(converted);
  return true;
}

// The nodes below the node and their attributes, walked without recursion (a document
// may nest its elements as deep as its nodes go).
std::size_t nodes_of(const pugi::xml_node& top) {
  std::size_t count = 0;
  pugi::xml_node node = top.first_child();
  while (node) {
    count += 1 + static_cast<std::size_t>(std::distance(node.attributes_begin(), node.attributes_end()));
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node != top && !node.next_sibling()) node = node.parent();
    if (node == top) break;
    node = node.next_sibling();
  }
  return count;
}

// The pieces in which a text is given to the strict reader: large enough that a long
// token is read again rarely (the reader reads a token cut by a piece's end once more,
// when enough has come after it), small enough to hold no copy of the whole.
constexpr std::size_t kReadPiece = std::size_t{1} << 20;

// The strict reader's memory, which expat takes through these functions: the budget of
// the reader whose parser is being made or fed on this thread is charged for each block,
// and a block that would pass it is refused (expat then stops: out of memory). Each block
// keeps its budget before it, so that growing and freeing one need no current budget.
thread_local vcl_xml_detail::MemoryBudget* current_budget = nullptr;

struct alignas(std::max_align_t) BlockHeader {
  vcl_xml_detail::MemoryBudget* budget;
  std::size_t size;
};

BlockHeader* header_of(void* block) { return static_cast<BlockHeader*>(block) - 1; }

// Whether the budget has room for more bytes; marks it exhausted when not.
bool has_room(vcl_xml_detail::MemoryBudget& budget, std::size_t more) {
  if (more <= budget.most - budget.used) return true;
  budget.exhausted = true;
  return false;
}

void* budget_malloc(std::size_t size) {
  vcl_xml_detail::MemoryBudget* budget = current_budget;
  COLL_ASSERT(budget != nullptr);
  if (!has_room(*budget, size)) return nullptr;
  auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
  if (header == nullptr) {
    budget->failed = true;
    return nullptr;
  }
  *header = {budget, size};
  budget->used += size;
  return header + 1;
}

void* budget_realloc(void* block, std::size_t size) {
  if (block == nullptr) return budget_malloc(size);
  BlockHeader* header = header_of(block);
  vcl_xml_detail::MemoryBudget& budget = *header->budget;
  const std::size_t old = header->size;
  if (size > old && !has_room(budget, size - old)) return nullptr;
  auto* grown = static_cast<BlockHeader*>(std::realloc(header, sizeof(BlockHeader) + size));
  if (grown == nullptr) {
    budget.failed = true;
    return nullptr;
  }
  grown->size = size;
  budget.used = budget.used - old + size;
  return grown + 1;
}

void budget_free(void* block) {
  if (block == nullptr) return;
  BlockHeader* header = header_of(block);
  header->budget->used -= header->size;
  std::free(header);
}

const XML_Memory_Handling_Suite kBudgetedMemory = {budget_malloc, budget_realloc, budget_free};

// Makes the budget the one that expat's allocations on this thread are charged to, while
// it lives.
class BudgetInUse {
 public:
  explicit BudgetInUse(vcl_xml_detail::MemoryBudget& budget) : previous_(current_budget) { current_budget = &budget; }
  ~BudgetInUse() { current_budget = previous_; }
  BudgetInUse(const BudgetInUse&) = delete;
  BudgetInUse& operator=(const BudgetInUse&) = delete;

 private:
  vcl_xml_detail::MemoryBudget* previous_;
};

}  // namespace

namespace vcl_xml_detail {

struct StrictReader::Handlers {
  static StrictReader& of(void* data) { return *static_cast<StrictReader*>(data); }

  static void declaration(void* data, const XML_Char* version, const XML_Char* encoding, int standalone) {
    StrictReader& r = of(data);
    if (encoding != nullptr) {
      // Not copied past the cap (a text of UTF-16 or UTF-32 names one that is not looked at
      // before it is read).
      const std::string_view name(encoding);
      if (name.size() > kMaxEncodingName) {
        r.stop(encoding_name_past_cap(name));
        return;
      }
      r.encoding_ = name;
    }
    // The declaration and its pseudo-attributes, as written.
    const int attributes = (version != nullptr) + (encoding != nullptr) + (standalone != -1);
    for (int i = 0; i <= attributes; ++i)
      if (!r.count()) return;
  }
  static void start(void* data, const XML_Char*, const XML_Char**) {
    StrictReader& r = of(data);
    if (!r.endText(false)) return;
    if (r.hasChild_.size() == r.mostDepth_) {
      r.stop("The document nests its elements more than " + std::to_string(r.mostDepth_) + " deep");
      return;
    }
    if (!r.count()) return;
    if (!r.hasChild_.empty()) r.hasChild_.back() = true;
    const int attributes = XML_GetSpecifiedAttributeCount(static_cast<XML_Parser>(r.parser_)) / 2;
    for (int i = 0; i < attributes; ++i)
      if (!r.count()) return;
    try {
      r.hasChild_.push_back(false);
    } catch (const std::bad_alloc&) {
      // No exception passes through the parser, which is C.
      r.budget_.failed = true;
      r.stop("out of memory");
    }
  }
  static void end(void* data, const XML_Char*) {
    StrictReader& r = of(data);
    if (!r.endText(true)) return;
    r.hasChild_.pop_back();
  }
  static void characters(void* data, const XML_Char* text, int length) {
    StrictReader& r = of(data);
    if (r.inCData_) return;
    r.inText_ = true;
    if (!r.textIsBlank_) return;
    const std::string_view piece(text, static_cast<std::size_t>(length));
    const auto written = static_cast<std::size_t>(XML_GetCurrentByteCount(static_cast<XML_Parser>(r.parser_)));
    // A blank as written: the characters themselves, or a line end written as CR LF; a
    // character reference (&#32;) is no blank, as the document keeps what it holds.
    const bool as_written = written == piece.size() || (piece == "\n" && written == 2);
    if (!as_written || piece.find_first_not_of(" \t\r\n") != std::string_view::npos) r.textIsBlank_ = false;
  }
  static void start_cdata(void* data) {
    StrictReader& r = of(data);
    if (r.endText(false)) r.inCData_ = true;
  }
  static void end_cdata(void* data) {
    StrictReader& r = of(data);
    r.inCData_ = false;
    if (r.count() && !r.hasChild_.empty()) r.hasChild_.back() = true;
  }
  static void comment(void* data, const XML_Char*) { of(data).endText(false); }
  static void instruction(void* data, const XML_Char*, const XML_Char*) { of(data).endText(false); }
  // The document type may name the root and nothing more: nothing that the plug-in writes
  // holds one, and declarations would make the parser work for every element (a default
  // attribute) or read entities. Refused as it starts, before its declarations are read.
  static void start_doctype(void* data, const XML_Char*, const XML_Char* system_id, const XML_Char* public_id,
                            int has_internal_subset) {
    if (system_id != nullptr || public_id != nullptr || has_internal_subset != 0)
      of(data).stop("a document type with declarations or an outside identifier is not read");
  }
  static void entity_skipped(void* data, const XML_Char* name, int) {
    of(data).stop(std::string("undefined entity ") + name);
  }
};

StrictReader::StrictReader(Limits limits)
    : budget_{limits.memory}, parser_(nullptr), most_(limits.nodes), mostDepth_(limits.depth) {
  {
    const BudgetInUse in_use(budget_);
    parser_ = XML_ParserCreate_MM("UTF-8", &kBudgetedMemory, nullptr);
  }
  if (parser_ == nullptr) throw std::bad_alloc();
  const auto parser = static_cast<XML_Parser>(parser_);
  XML_SetUserData(parser, this);
  XML_SetXmlDeclHandler(parser, Handlers::declaration);
  XML_SetElementHandler(parser, Handlers::start, Handlers::end);
  XML_SetCharacterDataHandler(parser, Handlers::characters);
  XML_SetCdataSectionHandler(parser, Handlers::start_cdata, Handlers::end_cdata);
  XML_SetCommentHandler(parser, Handlers::comment);
  XML_SetProcessingInstructionHandler(parser, Handlers::instruction);
  XML_SetStartDoctypeDeclHandler(parser, Handlers::start_doctype);
  XML_SetSkippedEntityHandler(parser, Handlers::entity_skipped);
}

StrictReader::~StrictReader() { XML_ParserFree(static_cast<XML_Parser>(parser_)); }

bool StrictReader::count() {
  if (refused_) return false;
  if (++nodes_ <= most_) return true;
  tooMany_ = true;
  stop("The document has more than " + std::to_string(most_) + " elements, texts and attributes");
  return false;
}

bool StrictReader::endText(bool atEnd) {
  if (!inText_) return !refused_;
  inText_ = false;
  const bool blank = textIsBlank_;
  textIsBlank_ = true;
  if (hasChild_.empty()) return !refused_;  // outside the root, where the reader keeps no text
  std::vector<bool>::reference hasChild = hasChild_.back();
  // A text of blanks is kept only where it is its element's only child.
  if (blank && (!atEnd || hasChild)) return !refused_;
  hasChild = true;
  return count();
}

void StrictReader::stop(std::string why) {
  if (refused_) return;
  refused_ = true;
  why_ = std::move(why);
  XML_StopParser(static_cast<XML_Parser>(parser_), XML_FALSE);
}

bool StrictReader::read(std::string_view piece, bool last) {
  const auto parser = static_cast<XML_Parser>(parser_);
  const BudgetInUse in_use(budget_);
  while (!refused_) {
    const std::size_t size = std::min<std::size_t>(piece.size(), kReadPiece);
    const bool final = last && size == piece.size();
    if (XML_Parse(parser, piece.data(), static_cast<int>(size), final) == XML_STATUS_ERROR) {
      if (!refused_) {
        refused_ = true;
        if (budget_.exhausted && !budget_.failed)
          why_ = "reading the document takes more than the " + std::to_string(budget_.most) +
                 " bytes of memory that a text of its size may take";
        else
          why_ = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                 std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
                 std::to_string(XML_GetCurrentColumnNumber(parser) + 1);
      }
      return false;
    }
    piece.remove_prefix(size);
    if (piece.empty()) break;
  }
  return !refused_;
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

std::size_t IXMLNode::TextLength(std::size_t most) const {
  return is_text_element(node_) ? text_units_of(node_, one_past(most)) : 0;
}

void IXMLNode::SetText(const UnicodeString& text) {
  // The new text is made beside the old children, which go only once it stands.
  pugi::xml_node made;
  if (!text.IsEmpty()) {
    const std::string value = xml_text(text);
    made = node_.append_child(pugi::node_pcdata);
    if (!made) throw std::bad_alloc();
    if (!made.set_value(value.c_str(), value.size())) {
      node_.remove_child(made);
      throw std::bad_alloc();
    }
  }
  while (node_.first_child() != made) node_.remove_child(node_.first_child());
}

bool IXMLNode::HasAttribute(const UnicodeString& name) const { return static_cast<bool>(node_.attribute(utf8(name).c_str())); }

UnicodeString IXMLNode::GetAttribute(const UnicodeString& name) const {
  return utf16(node_.attribute(utf8(name).c_str()).value());
}

std::size_t IXMLNode::AttributeLength(const UnicodeString& name, std::size_t most) const {
  return utf16_units_of(node_.attribute(utf8(name).c_str()).value(), one_past(most));
}

void IXMLNode::SetAttribute(const UnicodeString& name, const UnicodeString& value) {
  const std::string key = utf8(name);
  if (!is_xml_name(key)) throw Exception(u"Invalid attribute name: '" + name + u"'");
  const std::string text = xml_text(value);
  pugi::xml_attribute attribute = node_.attribute(key.c_str());
  const bool added = !attribute;
  if (added) attribute = node_.append_attribute(key.c_str());
  if (!attribute) throw std::bad_alloc();
  // A value that cannot be set leaves the old one, or no attribute where there was none.
  if (!attribute.set_value(text.c_str(), text.size())) {
    if (added) node_.remove_attribute(attribute);
    throw std::bad_alloc();
  }
}

_di_IXMLNode IXMLNode::AddChild(const UnicodeString& name) {
  const std::string key = utf8(name);
  if (!is_xml_name(key)) throw Exception(u"Invalid element name: '" + name + u"'");
  const pugi::xml_node child = node_.append_child(key.c_str());
  if (!child) throw std::bad_alloc();
  return std::make_shared<IXMLNode>(state_, child);
}

IXMLNodeList IXMLNode::ChildNodes() const { return IXMLNodeList(state_, node_); }

// Documents.

TXMLDocument::TXMLDocument(void*) : state_(std::make_shared<DocumentState>()) {}
TXMLDocument::~TXMLDocument() = default;

std::size_t TXMLDocument::NodeCount() const { return nodes_of(state_->document); }

_di_IXMLNode TXMLDocument::AddChild(const UnicodeString& name) {
  if (state_->document.document_element()) throw Exception(u"Only one top level element is allowed in an XML document");
  const std::string key = utf8(name);
  if (!is_xml_name(key)) throw Exception(u"Invalid element name: '" + name + u"'");
  active_ = true;
  const pugi::xml_node root = state_->document.append_child(key.c_str());
  if (!root) throw std::bad_alloc();
  return std::make_shared<IXMLNode>(state_, root);
}

_di_IXMLNode TXMLDocument::DocumentElement() const {
  const pugi::xml_node root = state_->document.document_element();
  return root ? std::make_shared<IXMLNode>(state_, root) : nullptr;
}

void TXMLDocument::load_text(std::string text) {
  // Nodes handed out before keep the old document; the new text gets a state of its own.
  auto state = std::make_shared<DocumentState>();
  // Every encoding is read as UTF-8, converted first: the cap holds for the text as it
  // is parsed, whatever its encoding, and the strict reader and the document read the
  // same bytes.
  std::string why;
  if (!to_utf8_within(text, maxBytes_, why)) refuse(utf16(why.c_str()));
  std::size_t counted = 0;
  std::string declared;
  // Nothing is built before the whole text is known to be a well-formed document of at
  // most MaxNodes() nodes nested at most MaxDepth() deep. The parser holds at most its
  // buffer (a token and the piece after it: no more than the text, rounded up to a power
  // of two as it grows by doubling) and the values of one tag (no longer, in a pool that
  // grows by doubling), and some tables: so twice the text rounded up, and 16 MiB.
  const std::size_t memory = 2 * std::bit_ceil(std::max(text.size(), kReadPiece)) + (std::size_t{16} << 20);
  {
    vcl_xml_detail::StrictReader reader({maxNodes_, maxDepth_, memory});
    if (!reader.read(text, true)) {
      if (reader.outOfMemory()) out_of_memory();
      refuse(utf16(reader.why().c_str()));
    }
    counted = reader.nodes();
    declared = reader.declaredEncoding();
  }
  state->text = std::move(text);
  const pugi::xml_parse_result result = state->document.load_buffer_inplace(
      state->text.data(), state->text.size(), kParseOptions, pugi::encoding_utf8);
  if (result.status == pugi::status_out_of_memory) out_of_memory();
  if (!result) refuse(utf16(result.description()) + u" at offset " + UnicodeString(static_cast<long long>(result.offset)));
  // The document holds what the reader counted.
  COLL_ASSERT(nodes_of(state->document) == counted);
  encoding_ = declared.empty() ? UnicodeString(u"UTF-8") : utf16(declared.c_str());
  if (pugi::xml_node declaration = state->document.first_child(); declaration.type() == pugi::node_declaration)
    state->document.remove_child(declaration);
  state_ = std::move(state);
  active_ = true;
}

void TXMLDocument::refuse(const UnicodeString& why) {
  state_ = std::make_shared<DocumentState>();
  active_ = false;
  throw EDOMParseError(why);
}

void TXMLDocument::out_of_memory() {
  state_ = std::make_shared<DocumentState>();
  active_ = false;
  throw std::bad_alloc();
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
  // pugixml writes a carriage return of a text as it is, and every reader turns one into a
  // line feed: each is written as a character reference instead. A raw one can come from
  // nowhere else (the indentation is line feeds, attribute values have theirs escaped, and
  // the documents hold no comments, and no CDATA section with one, as they are read).
  struct CarriageReturnsEscaped final : pugi::xml_writer {
    explicit CarriageReturnsEscaped(pugi::xml_writer& out) : out(out) {}
    void write(const void* data, std::size_t size) override {
      const std::string_view bytes(static_cast<const char*>(data), size);
      for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t cr = std::min(bytes.find('\r', at), bytes.size());
        if (cr > at) out.write(bytes.data() + at, cr - at);
        if (cr == bytes.size()) break;
        out.write("&#13;", 5);
        at = cr + 1;
      }
    }
    pugi::xml_writer& out;
  } escaped(writer);
  static constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  writer.write(kDeclaration.data(), kDeclaration.size());
  state_->document.save(escaped, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
}

std::size_t TXMLDocument::saved_size() const {
  struct Counted final : pugi::xml_writer {
    std::size_t size = 0;
    void write(const void*, std::size_t size_written) override { size += size_written; }
  } counted;
  save(counted);
  return counted.size;
}

TXMLDocument::Measure TXMLDocument::MeasureSaved() const {
  // The declaration written and its two attributes, and every node the document holds:
  // reading the text builds as many (a text is saved as its element's only child, as
  // the plug-in's documents hold them; a text beside elements is saved with blanks
  // around it, and a text of blanks there is not read back, so those count more).
  return {saved_size(), 3 + nodes_of(state_->document)};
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
