// The streaming XML writer: one process-wide document state, a target (file, packed
// container or byte buffer), names by id from a sorted table or a callback, and text
// escaped and mapped by the document's encoding.
#include "base/xml_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/QvBuff.h"
#include "base/mmsm.h"
#include "base/qv_header.h"
#include "base/qvfl.h"
#include "base/w1250.h"
#include "platform/assertions.h"
#include "platform/win/codepage.h"
#include "platform/win/utf.h"

// write_declaration indexes this by state().encoding, so the three entries must stay in ENCD_type
// order and cover the range that set_encoding_type accepts.
const char* const encd_name[3] = {"none", "iso-8859-2", "utf-8"};

namespace {

// Under none, nothing is written: xml_vprint returns at once and write_bytes ignores the bytes.
enum class Target { none, file, packed, buffer };

// Open flags of the file target: write, create, truncate, text (as the C runtime's).
constexpr unsigned kSaveFileFlags = 0x4301;
// Open flags of the packed target: write, create, truncate, binary.
constexpr unsigned kSavePackedFlags = 0x8302;
// Owner read and write.
constexpr int kSavePermissions = 0x180;
// The packed container kind of the memory-file layer.
constexpr int kPackedType = 3;

// Every public function works on this one instance, so only one document can be written at a time.
struct WriterState {
  Target target = Target::none;
  // -1 while no file is open; xml_close_file puts it back to -1.
  int file_handle = -1;
  int packed_handle = -1;
  // Owned here from the packed open until xml_close_file resets it.
  std::unique_ptr<QV_HEADER> packed_header;
  // Not owned; xml_close_file only forgets it.
  QvBuff* buffer = nullptr;
  std::string scratch;  // formatting area of every target; only ever grows
  // Owned table from prepare_names_tbl, freed by take_names and xml_close_file; null while a
  // callback supplies the names.
  XML_NAME_ID* names = nullptr;
  int names_count = 0;
  XML_NAME_CALLBACK callback = nullptr;
  int newline_mode = XML_NL_DROP_CR;
  int encoding = ENCD_NONE;
  // Raised by each start tag and lowered by each stop; it sets the indentation of new_line_indent.
  int depth = 0;
  // Set by any short write and kept until the next open or close, which reports it.
  bool write_failed = false;
};

// A function-local static, built on first use, so no call order is needed before the first open.
WriterState& state() {
  static WriterState s;
  return s;
}

// Compares byte by byte after w1250_to_u and returns the first difference, or 0 at a shared end. A
// prefix sorts first: "ab" against "abc" gives 0 - 'c', a negative value.
int ascii_compare_i(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int ca = static_cast<unsigned char>(w1250_to_u(*a));
    const int cb = static_cast<unsigned char>(w1250_to_u(*b));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

void write_bytes(const void* bytes, std::size_t n) {
  WriterState& s = state();
  // A zero-length write returns here, so no target sees an empty call.
  if (n == 0) return;
  switch (s.target) {
    case Target::none: break;
    case Target::buffer: s.buffer->add(bytes, static_cast<int>(n)); break;
    case Target::file:
      // A short write does not stop the document; it only marks write_failed, which xml_close_file
      // turns into false.
      if (qvfl_write(s.file_handle, bytes, static_cast<unsigned>(n)) != static_cast<int>(n)) s.write_failed = true;
      break;
    case Target::packed:
      if (mmsm_write(s.packed_handle, bytes, static_cast<unsigned>(n)) != static_cast<int>(n)) s.write_failed = true;
      break;
  }
}

const char* name_of(int id) {
  WriterState& s = state();
  // The table wins over the callback, though take_names only ever sets one of the two.
  if (s.names != nullptr) return xml_name_of(id, s.names, s.names_count);
  if (s.callback != nullptr) return s.callback(id);
  return nullptr;
}

void write_name(int id) {
  const char* name = name_of(id);
  // An unknown id writes no name, so the tag comes out with an empty name, such as "<>".
  COLL_ASSERT(name != nullptr);
  if (name != nullptr) write_bytes(name, std::strlen(name));
}

void write_indent(int depth) {
  // Indentation is written in chunks no longer than this literal. Depth 40 needs 80 blanks, which
  // goes out as one full chunk and then the rest. A negative depth writes nothing.
  static const char blanks[] = "                                                                ";
  for (int left = 2 * std::max(depth, 0); left > 0;) {
    const int n = std::min(left, static_cast<int>(sizeof(blanks) - 1));
    write_bytes(blanks, static_cast<std::size_t>(n));
    left -= n;
  }
}

void new_line_indent() {
  // Every start tag begins on a new line, so the first element follows the declaration's own
  // newline.
  xml_put('\n');
  write_indent(state().depth);
}

void write_declaration() {
  // Goes through xml_print, so the declaration is dropped while the target is none.
  xml_print("<?xml version=\"1.0\"  encoding=\"");
  xml_print("%s", encd_name[state().encoding]);
  xml_print("\"?>\n");
}

void take_names(const char* const* names, int count, XML_NAME_CALLBACK callback, int newline_mode) {
  WriterState& s = state();
  // The previous document's table is freed before the new names are taken.
  free_names_tbl(s.names);
  s.names = nullptr;
  s.names_count = 0;
  s.callback = callback;
  s.newline_mode = newline_mode;
  // With a callback, the names array is ignored. Without one, a null table (count <= 0 or no
  // names) leaves names_count 0, so every id then resolves to null.
  if (callback == nullptr) {
    s.names = prepare_names_tbl(names, count);
    s.names_count = s.names != nullptr ? count : 0;
  }
}

void write_pairs(va_list pairs) {
  for (;;) {
    // Reads (int id, const char* value) pairs until an id of -1, so each caller's list must end
    // with -1.
    const int attribute = va_arg(pairs, int);
    if (attribute == -1) break;
    const char* value = va_arg(pairs, const char*);
    elem_arg(attribute, value);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Names

int XML_NAME_ID::compare(const XML_NAME_ID& a, const XML_NAME_ID& b) { return ascii_compare_i(a.name, b.name); }

XML_NAME_ID* prepare_names_tbl(const char* const* names, int count) {
  if (count <= 0 || names == nullptr) return nullptr;
  auto* table = new XML_NAME_ID[static_cast<std::size_t>(count)];
  for (int i = 0; i < count; ++i) table[i] = XML_NAME_ID{i, 0, names[i]};
  // A stable sort keeps names that are equal case-insensitively in id order.
  std::stable_sort(table, table + count,
                   [](const XML_NAME_ID& a, const XML_NAME_ID& b) { return XML_NAME_ID::compare(a, b) < 0; });
  // Each entry at position id gets the sorted position of the name with that id. For {"b","A"} the
  // table sorts to [{1,"A"},{0,"b"}], then table[1].sorted_index=0 and table[0].sorted_index=1.
  for (int k = 0; k < count; ++k) table[table[k].id].sorted_index = k;
  return table;
}

void free_names_tbl(XML_NAME_ID* table) { delete[] table; }

int xml_bsearch_i(const char* name, const XML_NAME_ID* table, int count) {
  if (table == nullptr || count <= 0 || name == nullptr) return -1;
  int low = 0;
  int high = count - 1;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const int c = ascii_compare_i(name, table[mid].name);
    // With duplicate names, this returns whichever of them the halving reaches first.
    if (c == 0) return table[mid].id;
    if (c < 0) high = mid - 1;
    else low = mid + 1;
  }
  return -1;
}

const char* xml_name_of(int id, const XML_NAME_ID* table, int count) {
  if (table == nullptr || id < 0 || id >= count) return nullptr;
  // Two steps: table[id].sorted_index, then the name stored there. In the example above, id 0
  // gives table[1].name, which is "b".
  return table[table[id].sorted_index].name;
}

// ---------------------------------------------------------------------------------------
// Opening and closing

bool xml_open_file_for_save(const char16_t* path, const char* const* names, int count, XML_NAME_CALLBACK callback,
                            int newline_mode) {
  const int handle = qvfl_open(path, kSaveFileFlags, kSavePermissions);
  // On failure the previous state is left exactly as it was.
  if (handle < 0) return false;
  WriterState& s = state();
  // The target is set before take_names and the declaration, because the declaration is written
  // through it.
  s.target = Target::file;
  s.file_handle = handle;
  s.write_failed = false;
  take_names(names, count, callback, newline_mode);
  write_declaration();
  return true;
}

#if COLLISIONS_FILE_CONTAINERS
bool xml_open_file_for_qvzip_save(const char16_t* path, std::uint8_t file_type, const char* const* names, int count,
                                  const char* header_name, const char* description, std::int16_t version) {
  WriterState& s = state();
  s.packed_header = std::make_unique<QV_HEADER>(file_type, version, header_name);
  const int handle = mmsm_open(path, kPackedType, kSavePackedFlags, kSavePermissions);
  if (handle < 0) return false;
  if (description != nullptr) qvfl_pack_header_description(s.packed_header->description, description);
  s.target = Target::packed;
  s.packed_handle = handle;
  s.write_failed = false;
  // The container begins with the raw header bytes and only then the declaration. The packed
  // target always drops CRs and never uses a callback.
  write_bytes(s.packed_header.get(), QV_HEADER_SIZE);
  take_names(names, count, nullptr, XML_NL_DROP_CR);
  write_declaration();
  return true;
}
#endif  // COLLISIONS_FILE_CONTAINERS

void xml_set_buffer_for_save(QvBuff* buff, const char* const* names, int count) {
  COLL_ASSERT(buff != nullptr);
  WriterState& s = state();
  // Emptied for the new document; the buffer's own memory is released and regrown.
  buff->remove();
  s.target = Target::buffer;
  s.buffer = buff;
  s.write_failed = false;
  take_names(names, count, nullptr, XML_NL_DROP_CR);
  write_declaration();
}

// Keeps the current target and its write_failed flag, unlike the open functions.
void xml_initialize(const char* const* names, int count, XML_NAME_CALLBACK callback, int newline_mode) {
  take_names(names, count, callback, newline_mode);
  write_declaration();
}

bool xml_close_file() {
  WriterState& s = state();
  // Names and callback are cleared for every target, including none. The encoding and the depth
  // are kept.
  free_names_tbl(s.names);
  s.names = nullptr;
  s.names_count = 0;
  s.callback = nullptr;
  bool ok = !s.write_failed;
  switch (s.target) {
    case Target::none: break;
    case Target::buffer: s.buffer = nullptr; break;
    case Target::packed:
      // Both save and close are attempted, even when the save fails.
      if (!mmsm_save_file(s.packed_handle)) ok = false;
      if (!mmsm_close(s.packed_handle)) ok = false;
      s.packed_handle = -1;
      s.packed_header.reset();
      break;
    case Target::file:
      // The commit's result is ignored; only the close, and earlier write failures, decide ok.
      qvfl_commit_file(s.file_handle);
      if (!qvfl_close(s.file_handle)) ok = false;
      s.file_handle = -1;
      break;
  }
  s.target = Target::none;
  s.write_failed = false;
  return ok;
}

// Does the same as xml_close_file for any target.
bool xml_free_buffer_for_save() { return xml_close_file(); }

void set_encoding_type(int encoding) {
  COLL_ASSERT(encoding >= ENCD_NONE && encoding <= ENCD_UTF_8);
  state().encoding = encoding;
}

int get_encoding_type() { return state().encoding; }

int xml_get_depth() { return state().depth; }

// ---------------------------------------------------------------------------------------
// Output primitives

void xml_vprint(const char* format, va_list args) {
  WriterState& s = state();
  if (s.target == Target::none) return;
  va_list copy;
  va_copy(copy, args);
  // Measures first on a copy, because vsnprintf consumes the va_list that the second call still
  // needs.
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // An empty result or a formatting error writes nothing.
  if (n <= 0) return;
  // Room for n characters plus the terminator vsnprintf adds; "%d" with 123 gives n=3 and needs 4.
  // Only the n characters are written.
  if (s.scratch.size() < static_cast<std::size_t>(n) + 1) s.scratch.resize(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(s.scratch.data(), s.scratch.size(), format, args);
  write_bytes(s.scratch.data(), static_cast<std::size_t>(n));
}

void xml_print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  xml_vprint(format, args);
  va_end(args);
}

void xml_put(char c) {
  WriterState& s = state();
  // A buffer takes the byte directly. Every other target goes through write_bytes, which drops it
  // under none.
  if (s.target == Target::buffer) s.buffer->add_char(c);
  else write_bytes(&c, 1);
}

void xml_txt(const char* text) {
  if (text == nullptr) return;
  WriterState& s = state();
  // The whole escaped text is collected first and written with one write_bytes call.
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    switch (c) {
      case '"': out += "&quot;"; continue;
      case '&': out += "&amp;"; continue;
      case '\'': out += "&apos;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '\r':
        // In BR mode, CR LF becomes "<br/>" and the LF is consumed. Any other CR is dropped, and
        // the LF after it is kept by the next pass: "a\r\nb" gives "a<br/>b" in BR mode and "a\nb"
        // otherwise.
        if (s.newline_mode == XML_NL_BR && p[1] == '\n') {
          out += "<br/>";
          ++p;
        }
        continue;
      default: break;
    }
    if (c < 0x20 && c != '\t' && c != '\n' && s.encoding != ENCD_NONE) {
      // A control character that XML does not allow, in a document that names a real
      // encoding: the replacement character where it is UTF-8, the code page's '?'
      // elsewhere. Under "none" every byte is written unchanged, as the settings keep it.
      out += s.encoding == ENCD_UTF_8 ? "\xEF\xBF\xBD" : "?";
      continue;
    }
    // Bytes of 0x80 and above are mapped only when an encoding is named: one byte in place through
    // w1250_iso2_dsl, or code page 1250 to UTF-16 to UTF-8.
    if (s.encoding == ENCD_NONE || c < 0x80) {
      out += static_cast<char>(c);
    } else if (s.encoding == ENCD_ISO_8859_2) {
      char mapped = static_cast<char>(c);
      w1250_iso2_dsl(&mapped, &mapped, 1);
      out += mapped;
    } else {
      // A document declared as UTF-8 gets UTF-8: the reader decodes it back.
      out += win::to_utf8(std::u16string(1, win::cp1250_to_utf16(c)));
    }
  }
  write_bytes(out.data(), out.size());
}

void xml_txt_ap(const char* text) {
  // Quotes inside the text become &quot;, so the value cannot close the attribute early. Null text
  // gives "".
  xml_put('"');
  xml_txt(text);
  xml_put('"');
}

void xml_txt_apnl(const char* text) {
  xml_txt_ap(text);
  xml_put('\n');
}

void xml_txt_nl(const char* text) {
  // A null or empty text writes nothing, not even the newline.
  if (text == nullptr || *text == '\0') return;
  xml_txt(text);
  xml_put('\n');
}

void xml_txt_raw(const char* text) {
  // No escaping and no encoding mapping; the bytes go out as given.
  if (text != nullptr) write_bytes(text, std::strlen(text));
}

// ---------------------------------------------------------------------------------------
// Elements

void elem_start(int id) {
  new_line_indent();
  xml_put('<');
  write_name(id);
  xml_put('>');
  // Raised after the tag, so children indent one level deeper than their parent.
  ++state().depth;
}

void elem_stop(int id) {
  // Lowered before the newline, so the closing tag lines up with its start tag.
  --state().depth;
  new_line_indent();
  xml_print("</");
  write_name(id);
  xml_put('>');
}

void elem_stop_txt(int id) {
  // No newline: the closing tag follows the text on the same line. The depth drops only
  // afterwards.
  xml_print("</");
  write_name(id);
  xml_put('>');
  --state().depth;
}

void v_elem_start(int id, va_list pairs) {
  new_line_indent();
  xml_put('<');
  write_name(id);
  write_pairs(pairs);
  // The tag is left without its '>'. The caller ends it with elem_arg_end, which keeps the depth
  // for children, or with elem_arg_end_stop, which undoes the depth and self-closes.
  ++state().depth;
}

void elem_arg_start(int id, ...) {
  va_list pairs;
  va_start(pairs, id);
  v_elem_start(id, pairs);
  va_end(pairs);
}

void elem_arg(int attribute_id, const char* value) {
  xml_put(' ');
  write_name(attribute_id);
  xml_put('=');
  xml_txt_ap(value);
}

void welem_arg(int attribute_id, const char16_t* value) {
  // Converted by wide_to_ansi; a null value becomes an empty attribute.
  const std::string narrow = win::wide_to_ansi(value != nullptr ? value : u"");
  elem_arg(attribute_id, narrow.c_str());
}

void elem_arg_end() { xml_put('>'); }

void elem_arg_end_stop() {
  // Undoes the increment that v_elem_start made for a tag that now has no children.
  --state().depth;
  xml_print("/>");
}

void elem_start_end_arg(int id, ...) {
  va_list pairs;
  va_start(pairs, id);
  v_elem_start(id, pairs);
  va_end(pairs);
  elem_arg_end();
}

void elem_start_stop_arg(int id, ...) {
  va_list pairs;
  va_start(pairs, id);
  v_elem_start(id, pairs);
  va_end(pairs);
  elem_arg_end_stop();
}

void elem_start_stop_txt(int id, const char* text) {
  // Start tag, text and end tag on one line; the depth is unchanged.
  new_line_indent();
  xml_put('<');
  write_name(id);
  xml_put('>');
  xml_txt(text);
  xml_print("</");
  write_name(id);
  xml_put('>');
}

void elem_start_stop_txt(int id, const char16_t* text) {
  const std::string narrow = win::wide_to_ansi(text != nullptr ? text : u"");
  elem_start_stop_txt(id, narrow.c_str());
}

void elem_cdata(const char* text) {
  new_line_indent();
  // The text is a %s argument, not the format, so a '%' in it is written as is. It is not escaped.
  xml_print("<![CDATA[%s]]>", text != nullptr ? text : "");
}

void elem_mime_cdata(const unsigned char* bytes, unsigned length) {
  new_line_indent();
  std::unique_ptr<QvBuff> encoded(base64_encode(bytes, length));
  // A null encoding result gives an empty CDATA section.
  const char* text = encoded != nullptr && encoded->data() != nullptr ? reinterpret_cast<const char*>(encoded->data()) : "";
  const int n = encoded != nullptr ? static_cast<int>(encoded->length()) : 0;
  // The data is printed by length with %.*s rather than up to a terminator.
  xml_print("<![CDATA[%.*s]]>", n, text);
}
