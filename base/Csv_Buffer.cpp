/*
 * Splits one line of delimited text into fields in place, with optional quotes, a strict rule for
 * closing them and backslash-escaped separators, and reads fields as text, int or double. Csv_File
 * fills the buffer one record at a time. It joins physical lines when a line ends with the
 * separator or leaves a quote open. It stops with an error on a record too long for the buffer, a
 * zero byte or a quote still open at the end of the file. Fields point into the buffer, so they
 * stay valid only until the next line replaces it.
 */
#include "base/Csv_Buffer.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include <stdio.h>  // fseeko, ftello: 64-bit positions

#include "base/path_parts.h"
#include "base/str_func.h"
#include "platform/assertions.h"
#include "platform/win/regular_file.h"

Csv_Buffer::Csv_Buffer(char separator_char, bool strict_rule) : strict(strict_rule), separator(separator_char) {}

// The text is cut in place, so the caller's buffer is changed. Null or empty text leaves no
// fields.
void Csv_Buffer::set_buffer(char* text) {
  fields_.clear();
  if (text != nullptr && *text != 0) cut_line_into_fields(text);
}

void Csv_Buffer::copy_into_buffer(const char* text) {
  str_n_cpy(buffer_, text, kBufferSize + 1);
  fields_.clear();
  cut_line_into_fields(buffer_);
}

// Under the strict rule a quote closes only before a splitting separator or before CRLF. In
// `"a"b",x` the quote after a is followed by b and stays open; the quote after b closes.
bool Csv_Buffer::closes(const char* position, bool next_splits) const {
  return next_splits || (position[1] == '\r' && position[2] == '\n');
}

void Csv_Buffer::update_quotes(const char* position, bool& inside, char separator_char) const {
  if (!strict) {
    inside = !inside;
  } else if (!inside) {
    inside = true;
  } else if (closes(position, position[1] == separator_char && separator_char != 0)) {
    inside = false;
  }
}

void Csv_Buffer::cut_line_into_fields(char* text) {
  // Escapes: a backslash before the separator makes it a literal separator, which never
  // splits. Which separators split is kept apart from the text, so every byte of the
  // input, the separator inside quotes included, reaches the fields as it was.
  std::vector<bool> literal;
  std::size_t out = 0;
  // First pass: compacts each escaped separator into one byte and marks it literal. `a\,b` becomes
  // `a,b` with its comma marked, so it stays one field.
  for (std::size_t in = 0; text[in] != 0; ++out) {
    if (escapes && text[in] == '\\' && text[in + 1] == separator) {
      text[out] = separator;
      literal.push_back(true);
      in += 2;
    } else {
      text[out] = text[in++];
      literal.push_back(false);
    }
  }
  text[out] = 0;
  auto splits = [&](std::size_t i) { return text[i] == separator && !literal[i]; };
  bool inside = false;
  char* start = text;
  for (std::size_t i = 0; i < out; ++i) {
    // Quotes only switch the inside state; they stay in the text for strip_quotes to remove.
    if (quotes && text[i] == quote_char) {
      if (!strict)
        inside = !inside;
      else if (!inside)
        inside = true;
      else if (closes(text + i, i + 1 < out && splits(i + 1)))
        inside = false;
      continue;
    }
    if (!inside && splits(i)) {
      // The separator becomes the field's terminator, and the next field starts just after it.
      text[i] = 0;
      fields_.push_back(start);
      start = text + i + 1;
    }
  }
  // An empty last field is dropped, but empty inner ones are kept: "a,,b" gives three fields,
  // "a,b," gives two.
  if (*start != 0) fields_.push_back(start);
  if (quotes)
    for (char* field : fields_) strip_quotes(field);
}

void Csv_Buffer::strip_quotes(char* field) const {
  std::size_t n = std::strlen(field);
  // The outer quotes come off only when both ends have one; then each doubled quote is collapsed.
  // For example, `"a""b"` becomes `a"b`.
  if (n >= 2 && field[0] == quote_char && field[n - 1] == quote_char) {
    std::memmove(field, field + 1, n - 2);
    n -= 2;
    field[n] = 0;
  }
  char* write = field;
  for (const char* read = field; *read != 0; ++read) {
    *write++ = *read;
    if (read[0] == quote_char && read[1] == quote_char) ++read;
  }
  *write = 0;
}

const char* Csv_Buffer::Col(int index) const {
  // An index outside the fields gives null, which get_int turns into its default.
  if (index < 0 || index >= static_cast<int>(fields_.size())) return nullptr;
  return fields_[static_cast<std::size_t>(index)];
}

int Csv_Buffer::get_int(int index, int dflt) const {
  const char* field = Col(index);
  int value = 0;
  // A number beyond an int is not read, rather than cut to one.
  return field != nullptr && scan_number(field, value) == std::errc() ? value : dflt;
}

double Csv_Buffer::get_double(int index, double dflt) {
  if (index < 0 || index >= static_cast<int>(fields_.size())) return dflt;
  const char* field = change_comma_into_period(fields_[static_cast<std::size_t>(index)]);
  double value = 0;
  return scan_number(field, value) == std::errc() ? value : dflt;
}

bool Csv_File::open_file(const char16_t* name) {
  // Any open file is closed first, and every counter and the error start over.
  close_file();
  file_ = win::fopen_regular_file(native_path(name));
  if (file_ == nullptr) return false;
  // ftello: a position past 2 GiB, which a long of the 32-bit build does not hold.
  ::fseeko(file_, 0, SEEK_END);
  length_ = ::ftello(file_);
  std::rewind(file_);
  position_ = 0;
  error_ = Error::none;
  lines_read_ = 0;
  record_line_ = 0;
  return true;
}

void Csv_File::close_file() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

bool Csv_File::get_line() {
  if (file_ == nullptr) return false;
  char* text = buffer();
  if (!try_get_line(text)) return false;
  // The file position just past the record.
  position_ = ::ftello(file_);
  set_buffer(text);
  return true;
}

bool Csv_File::try_get_line(char* text) {
  COLL_ASSERT(text == buffer());
  if (file_ == nullptr || error_ != Error::none) return false;
  record_line_ = lines_read_ + 1;
  text[0] = 0;
  if (!read_another_line(0)) return false;
  int length = static_cast<int>(std::strlen(text));
  // A line ending with the separator, trailing whitespace ignored, is joined to the next line
  // without its line break. For example, "a,\r\n" then "b\r\n" give "a,b".
  if (continuation) {
    while (!is_separator_at_end(text, length)) {
      cut_cr_nl(length);
      length = static_cast<int>(std::strlen(text));
      if (!read_another_line(length)) return false;
      length = static_cast<int>(std::strlen(text));
    }
  }
  if (quotes) {
    // While a quote is open, the next line is appended with its line break kept, so a quoted field
    // can span lines.
    while (check_change_open_quotes(text)) {
      if (!read_another_line(length)) {
        // The end of the file inside a quote is an open_quote error, unless an earlier error was
        // already set.
        if (error_ == Error::none) error_ = Error::open_quote;
        return false;
      }
      length = static_cast<int>(std::strlen(text));
    }
  }
  if (length >= 2 && text[length - 2] == '\r')
    text[length - 2] = 0;
  else if (length >= 1 && text[length - 1] == '\n')
    text[length - 1] = 0;
  return true;
}

bool Csv_File::is_separator_at_end(const char* text, int length) const {
  int i = length - 1;
  while (i >= 0 && std::isspace(static_cast<unsigned char>(text[i])) != 0) --i;
  return i >= 0 && text[i] == separator;
}

bool Csv_File::read_another_line(int length) {
  if (file_ == nullptr || error_ != Error::none) return false;
  // fgets stores at most room - 1 bytes and a terminator, so with room 1 or less nothing more can
  // be read.
  const int room = kBufferSize - length;
  if (room <= 1) {
    error_ = Error::record_too_long;
    return false;
  }
  char* at = buffer() + length;
  const off_t before = ::ftello(file_);
  if (std::fgets(at, room, file_) == nullptr) return false;
  ++lines_read_;
  // The bytes read, zero bytes included (a stream without positions: up to the first).
  const off_t after = ::ftello(file_);
  // The position difference counts bytes after a zero byte too, where strlen would stop at it.
  const std::size_t read = before >= 0 && after > before ? static_cast<std::size_t>(after - before) : std::strlen(at);
  if (std::memchr(at, 0, read) != nullptr) {
    error_ = Error::zero_byte;
    return false;
  }
  // A full buffer without the line's end: the line goes on, and would be cut in two.
  if (read == static_cast<std::size_t>(room - 1) && at[read - 1] != '\n') {
    const int next = std::getc(file_);
    if (next != EOF) {
      std::ungetc(next, file_);
      error_ = Error::record_too_long;
      return false;
    }
  }
  return read > 0;
}

void Csv_File::cut_cr_nl(int length) {
  char* text = buffer();
  if (length >= 2 && text[length - 2] == '\r')
    text[length - 2] = 0;
  else if (length >= 1 && text[length - 1] == '\n')
    text[length - 1] = 0;
}

bool Csv_File::check_change_open_quotes(char* text) const {
  bool inside = false;
  for (char* p = text; *p != 0; ++p) {
    if (*p != quote_char) continue;
    if (p > text && p[-1] == '\\') {
      // A backslash-quote becomes a doubled quote, and both characters pass through update_quotes.
      // `"a\"b"` reads as `"a""b"`.
      p[-1] = quote_char;  // the pair reads as a doubled quote
      update_quotes(p - 1, inside, separator);
    }
    update_quotes(p, inside, separator);
  }
  return inside;
}
