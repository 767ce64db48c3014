// The XML parser: a character-driven state machine per element, recursing once per
// child element up to kXmlMaxNesting levels, building Xml_Tree_Node objects; and the
// typed accessors over the parsed tree.
#include "base/xml_reader.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/QvBuff.h"
#include "base/QvStr.h"
#include "base/error_boxes.h"
#include "base/mmsm.h"
#include "base/number_format.h"
#include "base/qv_header.h"
#include "base/qvfl.h"
#include "base/str_func.h"
#include "base/w1250.h"
#include "platform/assertions.h"
#include "platform/win/codepage.h"
#include "platform/win/utf.h"

namespace {

// Returns a malloc'd copy that is released with free, as reset and the exception destructor do.
// Null gives null, and a failed allocation goes to dispaly_out_of_memory_and_exit instead of
// returning null.
char* dup_text(const char* text) {
  if (text == nullptr) return nullptr;
  const std::size_t n = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(std::malloc(n));
  if (copy == nullptr) dispaly_out_of_memory_and_exit();
  std::memcpy(copy, text, n);
  return copy;
}

// Compares byte by byte after passing each byte through w1250_to_u, so texts that map alike
// compare equal. It stops at the first difference or the shared terminator, and the sign of the
// result orders the texts like strcmp. Close tags and entity names are matched with it.
int compare_i(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int ca = static_cast<unsigned char>(w1250_to_u(*a));
    const int cb = static_cast<unsigned char>(w1250_to_u(*b));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

// The stored form of a value: converted in place from the shared encoding.
char* convert_from_encoding(char* text) {
  // Null passes straight through, so convert_from_encoding(dup_text(null)) stays null.
  if (text == nullptr) return nullptr;
  // The encoding is process-wide. read_xml_tree_from_buffer sets it to UTF-8, and an encoding
  // attribute in an XML declaration can change it partway through a parse, which affects every
  // later set_value and add_attrib.
  switch (get_encoding_type()) {
    case ENCD_ISO_8859_2: iso2_w1250(text); break;
    case ENCD_UTF_8: utf8_w1250_str(text); break;
    default: break;
  }
  return text;
}

// Where the element parser is within the markup. The states that read a nested piece (ENTITY,
// COMMENT, DOCTYPE, a tag) return to the state saved on Char_Stack. NONE and DONE do nothing when
// reached.
enum State : unsigned char {
  NONE = 0,
  TEXT = 1,
  ENTITY = 2,
  OPEN_TAG = 3,
  CLOSE_TAG = 4,
  START_TAG = 5,
  ATTRIBUTE_LVALUE = 6,
  ATTRIBUTE_EQUAL = 7,
  ATTRIBUTE_RVALUE = 8,
  QUOTE = 9,
  IN_TAG = 10,
  SINGLE_TAG = 11,
  COMMENT = 12,
  DONE = 13,
  DOCTYPE = 14,
  PRE = 15,
  CDATA = 16,
};

// The return stack of states; popping an empty stack gives PRE.
class Char_Stack {
 public:
  void push(State s) { items_.push_back(s); }
  State pop() {
    if (items_.empty()) return PRE;
    const State s = items_.back();
    items_.pop_back();
    return s;
  }
  // Used when a child element is handed to a recursive call: the TEXT pushed at its '<' is
  // removed, so the pop after the child returns normally finds an empty stack and gives PRE.
  void drop_top() {
    if (!items_.empty()) items_.pop_back();
  }

 private:
  std::vector<State> items_;
};

// With a name, the format takes it before the line and column, as in the unknown-entity message.
// The line counts from 0 and rises at each LF, and the column counts bytes since the last LF. The
// text is cut at 511 characters.
[[noreturn]] void fail(const char* format, const Character_Reader& reader, const char* name = nullptr) {
  char message[512];
  if (name != nullptr) std::snprintf(message, sizeof message, format, name, reader.line, reader.column);
  else std::snprintf(message, sizeof message, format, reader.line, reader.column);
  throw Xml_Exception(message);
}

// Negative values are never spaces, so std::isspace only sees unsigned-char values.
bool is_space(int c) { return c >= 0 && std::isspace(c) != 0; }

bool ends_with(const std::string& text, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// The number of a numeric character reference as "%d" stores it in a 32-bit int: blanks
// skipped, an optional sign, then decimal digits (at least one; nothing else read), the
// number's low 32 bits in two's complement whatever its length. Read here rather than by
// sscanf, whose overflow follows the width of a long, so that both builds read alike.
bool reference_number(const std::string& text, std::int32_t& number) {
  // Examples: " +12" gives 12, "-5" gives 0u - 5, which is -5 as an int32, and "x41" gives false
  // because no digit follows.
  std::size_t at = 0;
  while (at < text.size() && is_space(static_cast<unsigned char>(text[at]))) ++at;
  const bool negative = at < text.size() && text[at] == '-';
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  if (at == text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return false;
  std::uint32_t low = 0;  // the number modulo 2^32
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
    low = low * 10u + static_cast<std::uint32_t>(text[at] - '0');
  if (negative) low = 0u - low;
  number = static_cast<std::int32_t>(low);
  return true;
}

// The bytes a numeric character reference stands for, ready to be converted from the
// document's encoding like the text around it. Values up to 255 give that byte (none for
// 0); others are mapped through the Windows-1250 table, '?' when it has no byte. A number
// past 32 bits counts by its low 32 bits (&#4294967361; is &#65;).
std::string numeric_reference(const std::string& digits) {
  std::int32_t number = 0;
  if (!reference_number(digits, number)) return std::string();
  // 0 gives no bytes at all, and 1 to 255 give that single byte unmapped.
  if (number >= 0 && number <= 255) return number == 0 ? std::string() : std::string(1, static_cast<char>(number));
  // Negative numbers and numbers above 0xFFFF become '?' before the table lookup.
  const char16_t wide = number > 0 && number <= 0xFFFF ? static_cast<char16_t>(number) : u'?';
  const char byte = win::utf16_to_cp1250(wide);
  switch (get_encoding_type()) {
    // The Windows-1250 byte is written out as UTF-8 through UTF-16, so the later UTF-8 conversion
    // of the surrounding text brings it back to that one byte.
    case ENCD_UTF_8: return win::to_utf8(std::u16string(1, win::cp1250_to_utf16(static_cast<unsigned char>(byte))));
    case ENCD_ISO_8859_2: {
      char mapped = byte;
      // The byte goes through the one-byte ISO-8859-2 table in place, for the same round trip
      // through iso2_w1250 later.
      w1250_iso2_dsl(&mapped, &mapped, 1);
      return std::string(1, mapped);
    }
    default: return std::string(1, byte);
  }
}

// Appends the single character for one of the five names and returns true. Any other name,
// including an empty one from "&;", returns false and makes the caller fail.
bool named_entity(const std::string& name, std::string& text) {
  static const struct {
    const char* name;
    char c;
  } entities[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& e : entities) {
    if (compare_i(name.c_str(), e.name) == 0) {
      text += e.c;
      return true;
    }
  }
  return false;
}

// Closes a tree's update however the parse ends.
struct UpdateGuard {
  explicit UpdateGuard(Smp_Tree* t) : tree(t) { tree->begin_update(); }
  ~UpdateGuard() { tree->end_update(); }
  Smp_Tree* tree;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Exception and tree

Xml_Exception::Xml_Exception(const char* text) : message(dup_text(text != nullptr ? text : "")) {}

// Each copy made by the copy constructor owns its own duplicated message, so each destructor frees
// only its own text.
Xml_Exception::~Xml_Exception() { std::free(message); }

// When prepare_names_tbl returns null, names_count is 0, so no name ever resolves to an id and
// every tag and attribute name is kept as text.
Xml_Tree::Xml_Tree(const char* const* table_names, int count, int tree_flag)
    : names(prepare_names_tbl(table_names, count)), names_count(names != nullptr ? count : 0), flag(tree_flag) {}

// Only entries 0 to count - 2 come from the callback. Entry count - 1 is used as the caller left
// it.
Xml_Tree::Xml_Tree(const char** table_names, int count, XML_NAME_CALLBACK callback) {
  for (int i = 0; i + 1 < count; ++i) table_names[i] = callback(i);
  names = prepare_names_tbl(table_names, count);
  names_count = names != nullptr ? count : 0;
  flag = 1;
}

Xml_Tree::~Xml_Tree() {
  // The nodes look names up while they go, so they go first.
  update_count = 1;
  while (first_root != nullptr) delete first_root;
  free_names_tbl(names);
}

// ---------------------------------------------------------------------------------------
// Nodes

Xml_Tree_Node::~Xml_Tree_Node() { reset(); }

// Pads the tag on the left to a width of 3 * level + 3. For example, at level 1 the width is 6, so
// "ab" gets 4 spaces, while a tag longer than the width gets none. Attributes follow as "
// name=value" and the value after two spaces. The width is returned.
int Xml_Tree_Node::print_data() {
  const int width = 3 * level + 3;
  const char* shown = get_tag() != nullptr ? get_tag() : "NULL";
  std::string line(static_cast<std::size_t>(width > static_cast<int>(std::strlen(shown)) ? width - std::strlen(shown) : 0), ' ');
  line += shown;
  for (const Xml_Attrib& a : attributes) {
    const char* name = a.name != nullptr ? a.name : xml_name_of(a.name_id, get_names(), get_names_count());
    line += std::string(" ") + (name != nullptr ? name : "") + "=" + (a.value != nullptr ? a.value : "");
  }
  if (value != nullptr) line += std::string("  ") + value;
  log_print(u"%hs\n", line.c_str());
  return width;
}

// A node outside any tree has no table and a count of 0, so set_tag and add_attrib on it keep
// their names as text.
XML_NAME_ID* Xml_Tree_Node::get_names() const { return tree != nullptr ? xml_tree()->names : nullptr; }

int Xml_Tree_Node::get_names_count() const { return tree != nullptr ? xml_tree()->names_count : 0; }

// An id outside the table, such as kCdata (-2) or -1, falls back to the tag text. A CDATA node has
// had that text freed by set_tag_id, so its tag is null.
const char* Xml_Tree_Node::get_tag() const {
  if (tag_id >= 0 && tag_id < get_names_count()) return xml_name_of(tag_id, get_names(), get_names_count());
  return tag;
}

// The previous text is freed first. When xml_bsearch_i finds the name (any result other than -1),
// only the id is stored and the text stays null.
void Xml_Tree_Node::set_tag(const char* text) {
  COLL_ASSERT(tree != nullptr);
  std::free(tag);
  tag = nullptr;
  const int id = xml_bsearch_i(text, get_names(), get_names_count());
  if (id != -1) {
    tag_id = id;
  } else {
    tag_id = -1;
    tag = dup_text(text);
  }
}

void Xml_Tree_Node::set_tag_id(std::int32_t id) {
  std::free(tag);
  tag = nullptr;
  tag_id = id;
}

// Any earlier value is freed and replaced, and null text leaves the value null.
void Xml_Tree_Node::set_value(const char* text) {
  std::free(value);
  value = convert_from_encoding(dup_text(text));
}

// A repeated name is appended rather than replacing the earlier one, and lookups return the first
// match.
void Xml_Tree_Node::add_attrib(const char* name, const char* attribute_value) {
  Xml_Attrib a;
  a.name_id = xml_bsearch_i(name, get_names(), get_names_count());
  if (a.name_id == -1) a.name = dup_text(name);
  a.value = convert_from_encoding(dup_text(attribute_value));
  attributes.push_back(a);
}

// Matching here is exact with strcmp, unlike the compare_i matching of close tags and entity
// names. A name kept as an id is compared through the table text.
Xml_Attrib* Xml_Tree_Node::find_attrib(const char* name) {
  if (name == nullptr) return nullptr;
  for (Xml_Attrib& a : attributes) {
    const char* own = a.name != nullptr ? a.name : xml_name_of(a.name_id, get_names(), get_names_count());
    if (own != nullptr && std::strcmp(own, name) == 0) return &a;
  }
  return nullptr;
}

// Attributes kept as text have name_id -1, so an id lookup only reaches them when asked for -1.
Xml_Attrib* Xml_Tree_Node::find_attrib(int id) {
  for (Xml_Attrib& a : attributes) {
    if (a.name_id == id) return &a;
  }
  return nullptr;
}

const char* Xml_Tree_Node::get_attrib_value(const char* name) const {
  // The const_cast reuses the non-const lookup, which changes nothing.
  const Xml_Attrib* a = const_cast<Xml_Tree_Node*>(this)->find_attrib(name);
  return a != nullptr ? a->value : nullptr;
}

const char* Xml_Tree_Node::get_attrib_value(int id) const {
  const Xml_Attrib* a = const_cast<Xml_Tree_Node*>(this)->find_attrib(id);
  return a != nullptr ? a->value : nullptr;
}

// The DOCTYPE state calls this to wipe an XML declaration's tag and attributes from the node after
// its encoding has been read.
void Xml_Tree_Node::reset() {
  std::free(tag);
  std::free(value);
  tag = value = nullptr;
  for (Xml_Attrib& a : attributes) {
    std::free(a.name);
    std::free(a.value);
  }
  attributes.clear();
  tag_id = -1;
}

// ---------------------------------------------------------------------------------------
// Input

int Character_Reader::read() {
  // A pushed-back byte was counted when it was first read.
  if (const char p = pop_char(); p != '\0') return static_cast<unsigned char>(p);
  while (position < end && *position == '\r') ++position;
  // CRs at the end of the input are skipped first, so a trailing CR also reads as the end.
  if (position >= end) return -1;
  const int c = static_cast<unsigned char>(*position++);
  if (c == '\n') {
    ++line;
    column = 0;
  } else {
    ++column;
  }
  return c;
}

// At most 16 bytes can be pending. They come back last in, first out, so the caller unreads c
// before '<' to have '<' read first.
void Character_Reader::unread(char c) {
  COLL_ASSERT(pushed_count < static_cast<std::int32_t>(sizeof pushed));
  pushed[pushed_count++] = c;
}

// '\0' stands for "nothing pending", which makes read go on to the input.
char Character_Reader::pop_char() { return pushed_count > 0 ? pushed[--pushed_count] : '\0'; }

// ---------------------------------------------------------------------------------------
// Parsing

void read_xml(Xml_Tree* tree, Xml_Tree_Node* parent, Character_Reader* reader, const int* stop_ids, int stop_count) {
  // The node is linked into the tree before any parsing, so it stays there even when the parse
  // fails.
  auto* node = new Xml_Tree_Node;
  if (parent != nullptr) parent->add_last_child(node);
  else tree->add_root(node);

  auto has_tag = [&] { return node->get_tag() != nullptr; };
  auto take_tag = [&](std::string& text) {
    node->set_tag(text.c_str());
    text.clear();
  };

  // PRE skips everything up to the first '<'. The pop after a child also gives PRE, so text that
  // follows a child element is skipped up to the next '<'.
  State state = PRE;
  Char_Stack stack;
  std::string text, entity, attribute_name;
  char quote = '"';

  for (;;) {
    const int c = reader->read();
    // Running out of input before this element closes always fails, so even the root must be
    // closed. Anything after the root's close is never read.
    if (c < 0) fail("Missing end tag near line %d, column %d\n", *reader);
    switch (state) {
      case PRE:
        if (c == '<') {
          stack.push(TEXT);
          state = START_TAG;
        }
        break;
      case START_TAG:
        if (c == '/') {
          state = CLOSE_TAG;
        } else if (c == '?') {
        } else if (!has_tag()) {
          text += static_cast<char>(c);
          state = OPEN_TAG;
        } else {
          // This node already has a name, so a new element begins. Its two bytes are pushed back
          // so the recursive call starts at its own '<'.
          reader->unread(static_cast<char>(c));
          reader->unread('<');
          stack.drop_top();
          // The root is parsed at nesting 0 and an element at depth d at nesting d - 1, so 512
          // levels are accepted and the 513th fails.
          if (reader->nesting + 1 >= kXmlMaxNesting) fail("Elements nested too deep near line %d, column %d\n", *reader);
          ++reader->nesting;
          read_xml(tree, node, reader, stop_ids, stop_count);
          --reader->nesting;
          state = stack.pop();
        }
        break;
      case OPEN_TAG:
        // The text already holds the '!' from START_TAG: "<!--" matches "!-" then '-', "<![CDATA["
        // matches "![CDATA" then '[', and "<!DOCTYPE" matches "!DOCTYP" then 'E'.
        if (c == '-' && text == "!-") {
          state = COMMENT;
        } else if (c == '[' && text == "![CDATA") {
          text.clear();
          state = CDATA;
        } else if (c == 'E' && text == "!DOCTYP") {
          text.clear();
          state = DOCTYPE;
        } else if (c == '>') {
          Xml_Tree_Node* tagged = node;
          if (has_tag()) {
            tagged = new Xml_Tree_Node;
            node->add_last_child(tagged);
          }
          tagged->set_tag(text.c_str());
          text.clear();
          // A tag whose id is in stop_ids sets stop, which ends every open level after this
          // character with success and leaves the tree read so far. Only start tags that close
          // with '>' here are checked.
          for (int i = 0; i < stop_count && stop_ids != nullptr; ++i) {
            if (tagged->get_tag_id() == stop_ids[i]) reader->stop = true;
          }
          // This gives the TEXT pushed at '<', so the element's value follows.
          state = stack.pop();
        } else if (c == '/') {
          state = SINGLE_TAG;
        } else if (is_space(c)) {
          take_tag(text);
          state = IN_TAG;
        } else {
          text += static_cast<char>(c);
        }
        break;
      // Only this node's own name, compared through compare_i, may close it. "</a >" collects "a "
      // and fails, and so does a close tag of an ancestor.
      case CLOSE_TAG:
        if (c == '>') {
          const char* own = node->get_tag();
          if (own != nullptr && compare_i(text.c_str(), own) == 0) return;
          fail("Mismatched close tag near line %d, column %d\n", *reader);
        }
        text += static_cast<char>(c);
        break;
      case IN_TAG:
        // '?' ends an XML declaration ("?>") through DOCTYPE.
        if (c == '/') state = SINGLE_TAG;
        else if (c == '?') state = DOCTYPE;
        else if (c == '>') state = stack.pop();
        else if (!is_space(c)) {
          text += static_cast<char>(c);
          state = ATTRIBUTE_LVALUE;
        }
        break;
      case ATTRIBUTE_LVALUE:
        // A name ends at a blank or '='. For "a = 'x'", the blank leads to ATTRIBUTE_EQUAL, '=' to
        // ATTRIBUTE_RVALUE, and the quote to QUOTE.
        if (is_space(c) || c == '=') {
          attribute_name = text;
          text.clear();
          state = c == '=' ? ATTRIBUTE_RVALUE : ATTRIBUTE_EQUAL;
        } else {
          text += static_cast<char>(c);
        }
        break;
      case ATTRIBUTE_EQUAL:
        if (c == '=') state = ATTRIBUTE_RVALUE;
        else if (!is_space(c)) fail("Error in attribute processing near line %d, column %d\n", *reader);
        break;
      case ATTRIBUTE_RVALUE:
        // Only quoted values are accepted, and the opening quote chooses the closing one, so 'say
        // "hi"' keeps its double quotes.
        if (c == '"' || c == '\'') {
          quote = static_cast<char>(c);
          state = QUOTE;
        } else if (!is_space(c)) {
          fail("Error in attribute processing near line %d, column %d\n", *reader);
        }
        break;
      case QUOTE:
        if (c == quote) {
          node->add_attrib(attribute_name.c_str(), text.c_str());
          text.clear();
          state = IN_TAG;
        } else if (c == '\n') {
          text += "\r\n";
        } else if (c == ' ' || c == '\t') {
          text += ' ';
        } else if (c == '&') {
          stack.push(QUOTE);
          entity.clear();
          state = ENTITY;
        } else {
          text += static_cast<char>(c);
        }
        break;
      case TEXT:
        // While the text is empty, blanks and newlines are dropped, so leading line breaks never
        // reach the value. Blanks after content are kept.
        if (is_space(c) && text.empty()) {
        } else if (c == '\n') {
          text += "\r\n";
        } else if (c == '&') {
          stack.push(TEXT);
          entity.clear();
          state = ENTITY;
        } else if (c == '<') {
          stack.push(TEXT);
          if (!text.empty()) {
            // This replaces any value stored before an earlier child, so only the text read before
            // the latest '<' remains.
            node->set_value(text.c_str());
            text.clear();
          }
          state = START_TAG;
        } else {
          text += static_cast<char>(c);
        }
        break;
      case ENTITY:
        if (c == ';') {
          state = stack.pop();
          // Text after '#' is read as decimal only: "&#x41;" fails reference_number and adds
          // nothing. Everything up to the next ';' is taken as the entity.
          if (!entity.empty() && entity[0] == '#') text += numeric_reference(entity.substr(1));
          else if (!named_entity(entity, text)) fail("Unknown entity: %s; near line %d, column %d\n", *reader, entity.c_str());
        } else {
          entity += static_cast<char>(c);
        }
        break;
      case SINGLE_TAG:
        // "<br/>" ends this element with no close tag. Any character other than '>' after the '/'
        // fails.
        if (!has_tag()) take_tag(text);
        if (c == '>') return;
        fail("Expected > for tag <%s/> near line %d, column %d\n", *reader, node->get_tag() != nullptr ? node->get_tag() : "");
      case COMMENT:
        // Example: "<!-- a -->" collects " a --", and the '>' ends the comment.
        if (c == '>' && ends_with(text, "--")) {
          text.clear();
          state = stack.pop();
        } else {
          text += static_cast<char>(c);
        }
        break;
      case DOCTYPE:
        if (c == '>') {
          if (const char* encoding = node->get_attrib_value("encoding")) {
            // The name must equal an encd_name entry exactly (strcmp). The new encoding also
            // applies to the rest of this parse.
            for (int e = ENCD_NONE; e <= ENCD_UTF_8; ++e) {
              if (std::strcmp(encoding, encd_name[e]) == 0) set_encoding_type(e);
            }
          }
          node->reset();
          state = stack.pop();
          // Returning to PRE instead of TEXT stops the text after a declaration from becoming this
          // node's value.
          if (state == TEXT) state = PRE;
        }
        break;
      case CDATA:
        // Example: "<![CDATA[x]]>" collects "x]]", the two brackets are cut, and the node gets the
        // value "x" and the tag id kCdata. The raw content still goes through the encoding
        // conversion.
        if (c == '>' && ends_with(text, "]]")) {
          text.resize(text.size() - 2);
          node->set_value(text.c_str());
          node->set_tag_id(Xml_Tree_Node::kCdata);
          return;
        }
        text += static_cast<char>(c);
        break;
      case NONE:
      case DONE: break;
    }
    // Outer levels reach this check right after their recursive call returns, so one stop unwinds
    // the whole parse.
    if (reader->stop) return;
  }
}

bool read_xml_tree_from_buffer(Xml_Tree* tree, const char* data, std::size_t length, const int* stop_ids,
                               int stop_count) {
  COLL_ASSERT(tree != nullptr);
  // Resetting to UTF-8 for each parse keeps an encoding declared by an earlier document from
  // carrying over.
  set_encoding_type(ENCD_UTF_8);
  UpdateGuard update(tree);
  // Null data reads as empty input, which fails with "Missing end tag" and returns false.
  Character_Reader reader(data, data != nullptr ? length : 0);
  try {
    read_xml(tree, nullptr, &reader, stop_ids, stop_count);
  } catch (const Xml_Exception& e) {
    // Only Xml_Exception is caught. Its message is logged, and the nodes made so far remain in the
    // tree.
    log_print(u"%hs", e.message);
    return false;
  }
  return true;
}

int read_xml_tree_keep_file(Xml_Tree* tree, const char16_t* path, const int* stop_ids, int stop_count) {
  // Read only, an existing file, no sharing while it is open.
  const int handle = qvfl_sopen(path, 0x4000, 0x10, 0);
  if (handle < 0) return -1;
  const std::uint32_t length = qvfl_filelength(handle);
  std::string data(length, '\0');
  // An empty file counts as fully read, but its parse then fails on the missing end tag, giving
  // -1.
  const bool whole = length == 0 || qvfl_read(handle, data.data(), length) == static_cast<int>(length);
  if (!whole || !read_xml_tree_from_buffer(tree, data.data(), data.size(), stop_ids, stop_count)) {
    qvfl_close(handle);
    return -1;
  }
  // On success the handle stays open and the caller closes it, as read_xml_tree does.
  return handle;
}

bool read_xml_tree(Xml_Tree* tree, const char16_t* path, const int* stop_ids, int stop_count) {
  const int handle = read_xml_tree_keep_file(tree, path, stop_ids, stop_count);
  if (handle < 0) return false;
  qvfl_close(handle);
  return true;
}

#if COLLISIONS_FILE_CONTAINERS
bool xml_read_tree_from_qvzip(Xml_Tree* tree, const char16_t* path, const int* stop_ids, int stop_count) {
  // A packed container, read only, binary.
  const int handle = mmsm_open(path, 3, 0x8000, 0x100);
  if (handle < 0) return false;
  const std::uint64_t size = mmsm_filelength(handle);
  const char* image = mmsm_get_file_buffer(handle, QV_HEADER_SIZE);
  // An image missing or smaller than the header gives false without parsing. Otherwise only the
  // bytes after the header are parsed.
  const bool ok = image != nullptr && size >= QV_HEADER_SIZE &&
                  read_xml_tree_from_buffer(tree, image, static_cast<std::size_t>(size - QV_HEADER_SIZE), stop_ids, stop_count);
  mmsm_close(handle);
  return ok;
}
#endif  // COLLISIONS_FILE_CONTAINERS

// ---------------------------------------------------------------------------------------
// Typed accessors

namespace {

// "%d": blanks, a sign and decimal digits at the start of the text. A number beyond the
// range of an int is no int: it is not read, rather than narrowed.
bool scan_int(const char* text, int& value) { return text != nullptr && scan_number(text, value) == std::errc(); }

}  // namespace

// Returns 0 both for null or unreadable text and for "0", so the two cannot be told apart.
int get_int(const char* text) {
  int value = 0;
  return scan_int(text, value) ? value : 0;
}

int get_int(const Xml_Tree_Node* node) { return get_int(node->get_value()); }

// dflt is returned when the attribute is absent or not readable as an int.
int get_int(const Xml_Tree_Node* node, const char* name, int dflt) {
  int value = 0;
  return scan_int(node->get_attrib_value(name), value) ? value : dflt;
}

int get_int(const Xml_Tree_Node* node, int id, int dflt) {
  int value = 0;
  return scan_int(node->get_attrib_value(id), value) ? value : dflt;
}

// Returns 0 when the attribute is absent.
std::int64_t get_int64_from_hex(const Xml_Tree_Node* node, const char* name) {
  const char* text = node->get_attrib_value(name);
  return text != nullptr ? static_cast<std::int64_t>(hex_str_to_int64(text)) : 0;
}

std::int64_t get_int64_from_hex(const Xml_Tree_Node* node, int id) {
  const char* text = node->get_attrib_value(id);
  return text != nullptr ? static_cast<std::int64_t>(hex_str_to_int64(text)) : 0;
}

double get_double(const char* text) {
  double value = 0.0;
  // "%lf" follows the current C locale's decimal point. For example, "1.5e3" gives 1500, and null
  // or unreadable text gives 0.0.
  if (text == nullptr || std::sscanf(text, "%lf", &value) != 1) return 0.0;
  return value;
}

double get_double(const Xml_Tree_Node* node) { return get_double(node->get_value()); }

double get_double(const Xml_Tree_Node* node, const char* name, double dflt) {
  const char* text = node->get_attrib_value(name);
  double value = 0.0;
  return text != nullptr && std::sscanf(text, "%lf", &value) == 1 ? value : dflt;
}

double get_double(const Xml_Tree_Node* node, int id, double dflt) {
  const char* text = node->get_attrib_value(id);
  double value = 0.0;
  return text != nullptr && std::sscanf(text, "%lf", &value) == 1 ? value : dflt;
}

// Only the exact text "true" counts: "True" and "1" are false.
bool get_bool(const char* text) { return text != nullptr && std::strcmp(text, "true") == 0; }

QvBuff* get_mime_cdata(const Xml_Tree_Node* node) {
  // A null value is decoded as empty text.
  const char* text = node->get_value() != nullptr ? node->get_value() : "";
  return base64_decode(reinterpret_cast<const unsigned char*>(text), static_cast<unsigned>(std::strlen(text)));
}

// The stored attribute keeps the converted text, so a second call converts it again.
char* str_utf(Xml_Tree_Node* node, const char* name) {
  Xml_Attrib* a = node->find_attrib(name);
  return a != nullptr ? utf8_w1250_str(a->value) : nullptr;
}

char* str_utf(Xml_Tree_Node* node, int id) {
  Xml_Attrib* a = node->find_attrib(id);
  return a != nullptr ? utf8_w1250_str(a->value) : nullptr;
}

char* strdup_utf_atn(Xml_Tree_Node* node, const char* name) { return dup_text(str_utf(node, name)); }

char* strdup_utf(Xml_Tree_Node* node, int id) { return dup_text(str_utf(node, id)); }

// The caller's text is converted in place before being copied, so the argument changes too.
char* str_dup_utf(char* text) { return text != nullptr ? dup_text(utf8_w1250_str(text)) : nullptr; }

char* decode(char* text) { return convert_from_encoding(text); }

// Copies the stored value without conversion, giving null when the attribute is absent.
char* str_dup_xml(const Xml_Tree_Node* node, int id) { return dup_text(node->get_attrib_value(id)); }

char* str_dup_0D(const char* text) {
  if (text == nullptr) return nullptr;
  std::string out;
  // Example: "a\r\nb\n" gives "a\r\nb\r\n", because the CR is dropped and each LF is preceded by a
  // new CR.
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\r') continue;
    if (*p == '\n') out += '\r';
    out += *p;
  }
  return dup_text(out.c_str());
}

char* str_dup_utf_0D(const char* text) {
  // The conversion runs on the temporary copy, so the caller's text is left untouched.
  char* temporary = str_dup_0D(text);
  if (temporary == nullptr) return nullptr;
  char* result = dup_text(utf8_w1250_str(temporary));
  std::free(temporary);
  return result;
}

void utf_to_qvstr(QvStr* str, const char* text) {
  char* converted = str_dup_utf_0D(text);
  // The converted copy is freed once set returns. Null text passes null to set.
  str->set(converted);
  std::free(converted);
}

void utf_to_qvstr(QvStr* str, Xml_Tree_Node* node, int id) {
  const char* text = node->get_attrib_value(id);
  // An absent or empty attribute leaves str unchanged.
  if (text != nullptr && *text != '\0') utf_to_qvstr(str, text);
}

const char* bools_to_str(const bool* first, const bool* last) {
  char* out = get_format_buffer();
  int i = 0;
  // Output is limited to QV_FORMAT_BUFFER_SIZE - 1 characters. For example, {true, false, true}
  // gives "101".
  for (const bool* b = first; b <= last && i < QV_FORMAT_BUFFER_SIZE - 1; ++b) out[i++] = *b ? '1' : '0';
  out[i] = '\0';
  return out;
}

void str_to_bools(const Xml_Tree_Node* node, int id, bool* first, bool* last) {
  const char* text = node->get_attrib_value(id);
  if (text == nullptr) return;
  // Filling stops at last or at the end of the text, and any character other than '0' is true.
  // With "10" and three bools, the third is left as it was, and an absent attribute leaves them
  // all unchanged.
  for (bool* b = first; b <= last && *text != '\0'; ++b, ++text) *b = *text != '0';
}

void read_date_time(TDateTime* date, const Xml_Tree_Node* node, int id) {
  // The node must not be null either.
  COLL_ASSERT(date != nullptr && node != nullptr);
  const char* text = node->get_attrib_value(id);
  // Attribute values are kept in Windows-1250.
  if (text == nullptr || !TryStrToDateTime(UnicodeString(win::ansi_to_wide(text)), *date)) *date = Date();
}

// For the copies made by dup_text: strdup_utf_atn, strdup_utf, str_dup_utf, str_dup_xml,
// str_dup_0D and str_dup_utf_0D.
void str_free(char* text) { std::free(text); }
