// A small, forgiving XML parser that turns a document in memory or in a file into an
// Xml_Tree of Xml_Tree_Node objects on the generic tree. Names found in the tree's names
// table are kept as ids; values are converted from the document's encoding to
// Windows-1250 as they are stored. Errors end the parse with an Xml_Exception that names
// the line (from 0) and column; nesting deeper than kXmlMaxNesting elements is an error.
// The nodes made before an error stay in the tree.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Smp_Node.h"
#include "base/xml_writer.h"
#include "platform/vcl/DateTime.h"

class QvBuff;
class QvStr;

// The deepest element nesting a document may have.
constexpr int kXmlMaxNesting = 512;

class Xml_Exception {
 public:
  explicit Xml_Exception(const char* text);
  Xml_Exception(const Xml_Exception& other) : Xml_Exception(other.message) {}
  Xml_Exception& operator=(const Xml_Exception&) = delete;
  ~Xml_Exception();

  char* message;
};

class Xml_Tree : public Smp_Tree {
 public:
  Xml_Tree(const char* const* names, int count, int flag);
  // Fills names[0 .. count - 2] from the callback; names[count - 1] must hold a name.
  Xml_Tree(const char** names, int count, XML_NAME_CALLBACK callback);
  ~Xml_Tree() override;

  XML_NAME_ID* names = nullptr;
  std::int32_t names_count = 0;
  void* reserved = nullptr;
  std::int32_t flag = 1;
};

struct Xml_Attrib {
  char* name = nullptr;  // null when the name is held as an id
  std::int32_t name_id = -1;
  char* value = nullptr;
};

class Xml_Tree_Node : public Smp_Node {
 public:
  // tag_id of a CDATA node.
  static constexpr std::int32_t kCdata = -2;

  Xml_Tree_Node() = default;
  ~Xml_Tree_Node() override;

  int print_data() override;

  // The element name: the table's for an id, else the text; null when none.
  const char* get_tag() const;
  std::int32_t get_tag_id() const { return tag_id; }
  // Keeps the name as an id when the tree's table has it, else as text. The node must be
  // in a tree.
  void set_tag(const char* text);
  void set_tag_id(std::int32_t id);
  // Replaces the value by a copy converted from the shared encoding.
  void set_value(const char* text);
  const char* get_value() const { return value; }
  void add_attrib(const char* name, const char* attribute_value);
  int get_attrib_count() const { return static_cast<int>(attributes.size()); }
  Xml_Attrib* get_attrib(int i) { return &attributes.at(static_cast<std::size_t>(i)); }
  // The value of the first attribute of that name (exact, case-sensitive); null when none.
  const char* get_attrib_value(const char* name) const;
  const char* get_attrib_value(int id) const;
  Xml_Attrib* find_attrib(const char* name);
  Xml_Attrib* find_attrib(int id);
  XML_NAME_ID* get_names() const;
  int get_names_count() const;
  // Frees the tag text, the value and the attributes' texts; tag_id -1.
  void reset();

  std::int32_t tag_id = -1;
  char* tag = nullptr;
  char* value = nullptr;
  std::vector<Xml_Attrib> attributes;

 private:
  const Xml_Tree* xml_tree() const { return static_cast<const Xml_Tree*>(tree); }
};

// The parser's input cursor.
struct Character_Reader {
  Character_Reader(const char* data, std::size_t length) : position(data), end(data + length) {}
  // The next byte (a pushed-back one first; CRs skipped); -1 at the end of the input.
  int read();
  void unread(char c);
  char pop_char();

  std::uint32_t line = 0;
  std::uint32_t column = 0;
  bool stop = false;
  const char* position;
  const char* end;
  char pushed[16] = {};
  std::int32_t pushed_count = 0;
  // Elements open at the current character.
  int nesting = 0;
};

// Parsing; each returns true on success.
bool read_xml_tree_from_buffer(Xml_Tree* tree, const char* data, std::size_t length, const int* stop_ids = nullptr,
                               int stop_count = 0);
// The still open file handle on success; -1 when the file cannot be opened or parsed.
int read_xml_tree_keep_file(Xml_Tree* tree, const char16_t* path, const int* stop_ids = nullptr, int stop_count = 0);
bool read_xml_tree(Xml_Tree* tree, const char16_t* path, const int* stop_ids = nullptr, int stop_count = 0);
#if COLLISIONS_FILE_CONTAINERS
// A packed container (the 64-bit library only).
bool xml_read_tree_from_qvzip(Xml_Tree* tree, const char16_t* path, const int* stop_ids = nullptr, int stop_count = 0);
#endif
// Parses one element under parent (a root when null); throws Xml_Exception.
void read_xml(Xml_Tree* tree, Xml_Tree_Node* parent, Character_Reader* reader, const int* stop_ids, int stop_count);

// Typed accessors.
int get_int(const char* text);
int get_int(const Xml_Tree_Node* node);
int get_int(const Xml_Tree_Node* node, const char* name, int dflt);
int get_int(const Xml_Tree_Node* node, int id, int dflt);
std::int64_t get_int64_from_hex(const Xml_Tree_Node* node, const char* name);
std::int64_t get_int64_from_hex(const Xml_Tree_Node* node, int id);
double get_double(const char* text);
double get_double(const Xml_Tree_Node* node);
double get_double(const Xml_Tree_Node* node, const char* name, double dflt);
double get_double(const Xml_Tree_Node* node, int id, double dflt);
bool get_bool(const char* text);
// base64 of the node's value; the caller deletes it.
QvBuff* get_mime_cdata(const Xml_Tree_Node* node);
// The attribute's own text converted from UTF-8 in place; null when absent.
char* str_utf(Xml_Tree_Node* node, const char* name);
char* str_utf(Xml_Tree_Node* node, int id);
// The same, as a new copy (free with str_free); null when absent.
char* strdup_utf_atn(Xml_Tree_Node* node, const char* name);
char* strdup_utf(Xml_Tree_Node* node, int id);
char* str_dup_utf(char* text);
// Converts the text in place from the shared encoding; returns it.
char* decode(char* text);
char* str_dup_xml(const Xml_Tree_Node* node, int id);
// A new copy with CRs dropped and every LF written as CR LF; null for null.
char* str_dup_0D(const char* text);
char* str_dup_utf_0D(const char* text);
void utf_to_qvstr(QvStr* str, const char* text);
void utf_to_qvstr(QvStr* str, Xml_Tree_Node* node, int id);
// "0"/"1" per boolean from first to last inclusive, in a rotating formatting buffer.
const char* bools_to_str(const bool* first, const bool* last);
void str_to_bools(const Xml_Tree_Node* node, int id, bool* first, bool* last);
// The attribute of that name id read as a date, a date and a time, or a time, written
// with the process's format settings (TryStrToDateTime); today's date at midnight when
// the attribute is absent or cannot be read. date must not be null.
void read_date_time(TDateTime* date, const Xml_Tree_Node* node, int id);
// Frees a text made by the accessors above.
void str_free(char* text);
