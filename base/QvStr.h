// QvStr: the library's own growable C string of narrow Windows-1250 text. It is one
// pointer wide: null is the string without a block (the empty text everywhere);
// otherwise it points at the text inside one C-heap block whose header (capacity, then
// length, signed 32-bit each) lies just before the text.
#pragma once

#include <cstdarg>
#include <cstdint>

class AnsiString;
class UnicodeString;

class QvStr {
 public:
  QvStr() = default;
  // Copies deeply: each string owns its own block.
  QvStr(const QvStr& other) { *this = other; }
  QvStr(QvStr&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
  explicit QvStr(const char* text) { set(text); }
  ~QvStr() { destroy(); }

  // The text, or the empty text for a string without a block.
  const char* c_str() const { return text_ != nullptr ? text_ : ""; }
  // The text inside the block, null without one.
  char* data() const { return text_; }
  bool is_null() const { return text_ == nullptr; }
  int length() const;
  // The capacity recorded at the last growth; 0 without a block.
  int capacity() const;

  // Setting: each returns the string itself.
  QvStr& set(const char* text);
  QvStr& set(const AnsiString& text);
  QvStr& set(double value);
  QvStr& operator=(const char16_t* text);
  QvStr& operator=(const QvStr& other);
  QvStr& operator=(QvStr&& other) noexcept;
  QvStr& as_int(int value);
  QvStr& as_double(double value);
  // UTF-8 text to Windows-1250; with br every line feed becomes "<br>".
  QvStr& set_utf8(const char* text, bool br);
  // n counts the terminating NUL: the first n - 1 bytes of data.
  QvStr& set_size(const char* data, int n);
  QvStr& set_substr(const char* text, int n);
  // Sets the texts of the list, which ends with a null pointer.
  QvStr& cpyncat(const char* first, ...);
  QvStr& sprintf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  QvStr& vsprintf(const char* fmt, va_list args);

  // Appending.
  QvStr& add(const char* text);
  QvStr& add(const char16_t* text);
  QvStr& add(const QvStr& other);
  QvStr& add(char c);
  QvStr& add(const void* data, int n);
  QvStr& ncat(const char* first, ...);
  QvStr& add_sprintf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  // Room: makes room for n more characters; returns the block (header address).
  void* check_space(int n);
  // Makes the block able to take n bytes without touching the length; the block or null.
  void* alloc_buff_size(int n);
  // Sets the length to len after the caller wrote into the text.
  QvStr& set_buff_len(int len);
  void reset();
  char* reset(unsigned n);
  void destroy();
  void move_into(QvStr& other);

  // Editing.
  QvStr& trim();
  QvStr& trim_right();
  QvStr& delete_last_n_char(int n);
  void delete_all_r_n_char(QvStr& out) const;

  // Comparing in the user's alphabetical order (negative, zero, positive); null as the
  // empty text.
  int compare(const char* text) const;
  int compare(const QvStr& other) const;
  int compare(const AnsiString& text) const;
  int compare_i(const char* text) const;
  int compare_i(const QvStr& other) const;
  int compare_i(const AnsiString& text) const;
  int compare_i(const UnicodeString& text) const;
  bool equals(const char* text) const { return compare(text) == 0; }
  bool equals_i(const char* text) const { return compare_i(text) == 0; }
  // Byte equality with a null string as the empty text; false for a null text.
  bool equals_bytes(const QvStr& other) const;
  bool equals_bytes(const char* text) const;
  // Case-insensitive test of the end of the text.
  bool ends_with(const char* suffix) const;
  // The first occurrence, or null (also when either side is null).
  const char* contains(const char* text) const;
  const char* contains(const QvStr& other) const;

 private:
  struct Header {
    std::int32_t capacity;
    std::int32_t length;
  };
  Header* header() const { return reinterpret_cast<Header*>(text_) - 1; }
  void grow_to(int capacity, int bytes);
  void ensure_set(int need);
  void ensure_append(int need);
  void assign(const char* text, int n);

  char* text_ = nullptr;
};

static_assert(sizeof(QvStr) == sizeof(void*), "a QvStr is one pointer wide");

// Byte equality; a null text equals only a string without a block.
bool operator==(const QvStr& string, const char* text);
// When the right string has no block, true only when the left has none either.
bool operator==(const QvStr& left, const QvStr& right);
bool operator!=(const QvStr& string, const char* text);
bool operator!=(const QvStr& left, const QvStr& right);

// realloc of a block; exhausted memory ends the process through the out-of-memory box.
void* qvstr_realloc(void* block, int size);

// The library's shared string without a block.
extern QvStr qvstr_none;
