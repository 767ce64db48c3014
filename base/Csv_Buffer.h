// Splitting one line of 8-bit text into fields at a separator, honouring quotes (with
// doubled quotes inside) and backslash escapes of the separator; fields read as text,
// integer or real number. Csv_File reads a file record by record, where a quoted field
// may run over several physical lines.
#pragma once

#include <cstdio>
#include <vector>

class Csv_Buffer {
 public:
  // The size of the own line buffer, without its terminator.
  static constexpr int kBufferSize = 64512;

  Csv_Buffer(char separator, bool strict);
  virtual ~Csv_Buffer() = default;
  Csv_Buffer(const Csv_Buffer&) = delete;
  Csv_Buffer& operator=(const Csv_Buffer&) = delete;

  // Cuts the caller's text in place; the fields point into it.
  void set_buffer(char* text);
  // Cuts a copy (at most kBufferSize characters) in the own buffer.
  void copy_into_buffer(const char* text);
  void cut_line_into_fields(char* text);
  // The quote rule for the quote character at position, against the separator.
  void update_quotes(const char* position, bool& inside, char separator) const;
  void strip_quotes(char* field) const;

  // The field at index (from 0); null beyond the last.
  const char* Col(int index) const;
  int field_count() const { return static_cast<int>(fields_.size()); }
  int get_int(int index, int dflt) const;
  double get_double(int index, double dflt);

  bool quotes = true;
  char quote_char = '"';
  // A record continues on the next line unless it ends with the separator (Csv_File).
  bool continuation = false;
  bool strict;
  char separator;
  bool escapes = true;

 protected:
  char* buffer() { return buffer_; }

 private:
  // Whether a quote character leaves the quotes under the strict rule, given what follows it.
  bool closes(const char* position, bool next_splits) const;

  char buffer_[kBufferSize + 1] = {};
  std::vector<char*> fields_;
};

class Csv_File : public Csv_Buffer {
 public:
  // Why get_line gave no record although the file goes on. Once set, the file is read
  // no further.
  enum class Error {
    none,
    record_too_long,  // a record of more than kBufferSize - 1 bytes: never cut into two
    open_quote,       // a quoted field still open at the end of the file
    zero_byte,        // a zero byte, which no text holds (a binary or UTF-16 file)
  };

  Csv_File(char separator, bool strict) : Csv_Buffer(separator, strict) {}
  ~Csv_File() override { close_file(); }

  // Opens the file for reading from its start; false when it cannot be opened or is no
  // regular file (a pipe, a folder), refused without waiting.
  bool open_file(const char16_t* name);
  void close_file();
  // Reads the next record into the buffer and cuts it; false at the end of the file, or
  // when the record is refused (error() says why).
  bool get_line();
  Error error() const { return error_; }
  // The physical line, counted from 1, on which the refused record starts.
  long long error_line() const { return record_line_; }

  // Reads the next record into text, which is the own buffer; false at the end of the
  // file or when the record is refused.
  bool try_get_line(char* text);
  bool is_separator_at_end(const char* text, int length) const;
  // Appends the next physical line at length; false at the end of the file, and when
  // the line is refused (it does not fit the buffer, or holds a zero byte).
  bool read_another_line(int length);
  void cut_cr_nl(int length);
  // Whether the text so far ends inside quotes; a backslash before a quote becomes a quote.
  bool check_change_open_quotes(char* text) const;

  long long file_length() const { return length_; }
  long long file_position() const { return position_; }

 private:
  std::FILE* file_ = nullptr;
  long long length_ = 0;
  long long position_ = 0;
  Error error_ = Error::none;
  long long lines_read_ = 0;
  long long record_line_ = 0;
};
