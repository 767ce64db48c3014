// A small streaming XML writer with one process-wide document: open a target (a file, a
// packed container or a byte buffer), write elements and escaped text with the free
// functions below, close. Element and attribute names are numeric ids looked up in a
// names table or obtained from a callback. One document at a time, on one thread.
#pragma once

#include <cstdarg>
#include <cstdint>

class QvBuff;

// The document encoding, shared with the reader (a parse overwrites it).
enum ENCD_type : int {
  ENCD_NONE = 0,
  ENCD_ISO_8859_2 = 1,
  ENCD_UTF_8 = 2,
};
// The names the declaration writes, in ENCD_type order.
extern const char* const encd_name[3];

// Newline mode of text: XML_NL_BR writes CR LF as "<br/>"; any other value drops CRs.
enum XML_NL_type : int {
  XML_NL_DROP_CR = 0,
  XML_NL_BR = 1,
};

// One entry of a sorted names table.
struct XML_NAME_ID {
  std::int32_t id;            // the name's index in the caller's array
  std::int32_t sorted_index;  // of entry k: where the entry with id k lies in the table
  const char* name;           // the caller's text, not copied

  // Case-insensitive order of the names.
  static int compare(const XML_NAME_ID& a, const XML_NAME_ID& b);
};

// Name of an id when no table is given.
using XML_NAME_CALLBACK = const char* (*)(int id);

// A new table of the count names sorted case-insensitively (free it with
// free_names_tbl); null for count 0.
XML_NAME_ID* prepare_names_tbl(const char* const* names, int count);
void free_names_tbl(XML_NAME_ID* table);
// The id of the name in a sorted table (case-insensitive); -1 when absent or empty.
int xml_bsearch_i(const char* name, const XML_NAME_ID* table, int count);
// The name of id in a sorted table; null when out of range.
const char* xml_name_of(int id, const XML_NAME_ID* table, int count);

// Opening and closing. Each open writes the declaration.
bool xml_open_file_for_save(const char16_t* path, const char* const* names, int count, XML_NAME_CALLBACK callback,
                            int newline_mode);
#if COLLISIONS_FILE_CONTAINERS
// A packed container (the 64-bit library only).
bool xml_open_file_for_qvzip_save(const char16_t* path, std::uint8_t file_type, const char* const* names, int count,
                                  const char* header_name, const char* description, std::int16_t version);
#endif
// The target becomes buff, emptied first.
void xml_set_buffer_for_save(QvBuff* buff, const char* const* names, int count);
// Takes the names and newline mode and writes the declaration into the current target.
void xml_initialize(const char* const* names, int count, XML_NAME_CALLBACK callback, int newline_mode);
// Ends the document: flushes and closes a file or packed target, forgets a buffer.
// True when every byte reached its target (file and packed targets).
bool xml_close_file();
bool xml_free_buffer_for_save();
void set_encoding_type(int encoding);
int get_encoding_type();
// The nesting count used for indentation.
int xml_get_depth();

// Output primitives.
void xml_print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void xml_vprint(const char* format, va_list args);
void xml_put(char c);
// Escaped text (the five entities, CRs by the newline mode, bytes by the encoding: under
// "none" unchanged, controls included; under a named encoding the controls that XML does
// not allow are replaced).
void xml_txt(const char* text);
void xml_txt_ap(const char* text);
void xml_txt_apnl(const char* text);
void xml_txt_nl(const char* text);
void xml_txt_raw(const char* text);

// Elements; indentation is two blanks per depth level.
void elem_start(int id);
void elem_stop(int id);
void elem_stop_txt(int id);
// Pairs of (attribute id, value text), ended by an attribute id of -1; the tag stays open.
void elem_arg_start(int id, ...);
void v_elem_start(int id, va_list pairs);
void elem_arg(int attribute_id, const char* value);
void welem_arg(int attribute_id, const char16_t* value);
void elem_arg_end();
void elem_arg_end_stop();
void elem_start_end_arg(int id, ...);
void elem_start_stop_arg(int id, ...);
void elem_start_stop_txt(int id, const char* text);
void elem_start_stop_txt(int id, const char16_t* text);
void elem_cdata(const char* text);
void elem_mime_cdata(const unsigned char* bytes, unsigned length);
