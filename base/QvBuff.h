// QvBuff: the library's growable byte buffer with typed little-endian writers and
// bounded readers. A buffer owns its memory (and grows it) or borrows someone else's (a
// memory file, a region of another buffer) and may then only be read. A read that does
// not fit before the written end throws QvReadException or gives the caller's default.
// Beside it: Qv_Dyn_Buff, a scratch area that only grows, and Qv_Circular_Buffer, a
// fixed ring of pointers with an optional lock; and base64.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

class AnsiString;
class QvStr;
class UnicodeString;
struct Qv_Short_Date;

// A read past the written end, or a write into borrowed memory.
struct QvReadException {};

namespace qv {
// A GUID as its 16 bytes lie in memory.
struct Guid {
  unsigned char bytes[16] = {};
  friend bool operator==(const Guid& a, const Guid& b);
};
}  // namespace qv

class QvBuff {
 public:
  QvBuff() = default;
  explicit QvBuff(int size);
  virtual ~QvBuff();
  // A buffer is not copied: it would share or duplicate its memory behind its owner's back.
  QvBuff(const QvBuff&) = delete;
  QvBuff& operator=(const QvBuff&) = delete;

  std::uint32_t length() const { return length_; }
  std::uint32_t capacity() const { return capacity_; }
  unsigned char* data() const { return data_; }
  bool owns() const { return owns_; }
  // Where the next read starts (the start of the data until a read moves it).
  const unsigned char* read_position() const { return data_ != nullptr ? data_ + read_ : nullptr; }
  // The bytes still to read.
  std::uint32_t remaining() const { return read_ <= length_ ? length_ - read_ : 0; }

  // Storage.
  void remove();
  void cpy(const void* p, unsigned n);
  unsigned char* set_buff_len(int n);
  void set_ext_buffer(char* p, unsigned n);
  void set_int_buffer();
  // Appends the whole named file; false (nothing appended) when it cannot be read whole.
  bool add_file_name(const UnicodeString& name);
  // Writes the buffer into the named file, created or emptied first.
  bool get_file_name(const UnicodeString& name) const;

  // Writers: each appends at the end.
  void add(const void* p, int n);
  void add_bool(bool value);
  void add_uchar(unsigned char value);
  void add_char(char value);
  void add_short(short value);
  void add_ushort(unsigned short value);
  void add_int(int value);
  void add_uint32(std::uint32_t value);
  void add_uint64(std::uint64_t value);
  void add_float(float value);
  void add_double(double value);
  void add_cstr(const char* text);
  void add_wstr(const char16_t* text);
  void add_len_cstr(const char* text);
  void add_len_wstr(const char16_t* text);
  void add_qv_str(const QvStr* text);
  void add_ansi_str(const AnsiString* text);
  void add_wide_str(const UnicodeString& text);
  void add_qv_buff(const QvBuff* other);
  void add_qv_date(const Qv_Short_Date* date);
  void add_guid(const qv::Guid& guid);
  unsigned char* add_mem(int n, const void* p);
  bool std_write_len_buff(int handle) const;
  bool qvfl_write_len_buff(int handle) const;

  // Plain readers: throw QvReadException when the value does not fit.
  bool get_bool();
  char get_char();
  unsigned char get_uchar();
  short get_short();
  unsigned short get_ushort();
  int get_int();
  std::uint32_t get_uint32();
  std::uint64_t get_uint64();
  float get_float();
  double get_double();
  // Default readers: the default, without moving, when the value does not fit.
  bool get_bool(bool dflt);
  char get_char(char dflt);
  unsigned char get_uchar(unsigned char dflt);
  unsigned short get_ushort(unsigned short dflt);
  int get_int(int dflt);
  std::uint32_t get_uint32(std::uint32_t dflt);
  std::uint64_t get_uint64(std::uint64_t dflt);
  float get_float(float dflt);
  double get_double(double dflt);

  // Texts and blocks. Each is bounded by the written end.
  const char* get_cstr();
  const char16_t* get_wstr();
  char* dup_cstr();
  const char* get_len_cstr();
  const char* get_len_cstr(const void* dflt);
  char* dup_len_cstr();
  const char16_t* get_len_wstr();
  char16_t* dup_len_wstr();
  // Copies the length-prefixed text into out of size bytes (characters for the wide
  // form), cut to fit and terminated; false when it was not there whole.
  bool set_len_cstr(char* out, int size);
  bool set_len_wstr(char16_t* out, int size);
  int set_qv_str(QvStr* text);
  int set_qv_str(QvStr* text, const char* dflt);
  const unsigned char* get_mem(int n);
  void set_mem(void* p, int n);
  int set_ansi_str(AnsiString* text);
  void set_wide_str(UnicodeString* text);
  UnicodeString get_wide_str(const UnicodeString& dflt);
  bool set_sub_buff(QvBuff* sub);
  void set_qv_date(Qv_Short_Date* date);
  qv::Guid get_guid(const qv::Guid& dflt);
  bool std_read_len_buff(int handle);
  bool std_read_mem_len_buff(int handle);
  bool qvfl_read_len_buff(int handle);

 private:
  bool fits(std::uint64_t n) const { return read_ <= length_ && n <= length_ - read_; }
  void need(std::uint64_t n) const {
    if (!fits(n)) throw QvReadException();
  }
  template <typename T>
  T take();
  template <typename T>
  T take_or(T dflt);
  template <typename T>
  void put(T value);
  void grow_capacity(std::uint32_t capacity);
  void reserve_for_load(std::uint32_t n);
  void writable() const {
    if (!owns_) throw QvReadException();
  }
  // The length of the NUL-ended text at the read position; throws when it runs to the end.
  std::uint32_t text_length() const;
  bool wide_text_length(std::uint32_t* characters) const;
  void borrow(unsigned char* p, std::uint32_t n);

  std::uint32_t length_ = 0;
  std::uint32_t capacity_ = 0;
  unsigned char* data_ = nullptr;
  std::uint32_t read_ = 0;  // the read position as an offset, so that growth never leaves it stale
  bool owns_ = true;
};

// A scratch area that only grows.
class Qv_Dyn_Buff {
 public:
  Qv_Dyn_Buff() = default;
  ~Qv_Dyn_Buff() { reset(); }
  Qv_Dyn_Buff(const Qv_Dyn_Buff&) = delete;
  Qv_Dyn_Buff& operator=(const Qv_Dyn_Buff&) = delete;

  void* make_space(unsigned n);
  void reset();
  unsigned capacity() const { return capacity_; }
  void* data() const { return data_; }

 private:
  unsigned capacity_ = 0;
  void* data_ = nullptr;
};

// A fixed ring of pointers; with locked, a producer and a consumer thread may share it.
class Qv_Circular_Buffer {
 public:
  Qv_Circular_Buffer(unsigned capacity, bool locked);
  ~Qv_Circular_Buffer();
  Qv_Circular_Buffer(const Qv_Circular_Buffer&) = delete;
  Qv_Circular_Buffer& operator=(const Qv_Circular_Buffer&) = delete;

  bool push_head(void* p);
  void* pop_tail();
  bool is_empty();
  bool is_full();
  void set_end_of_buffer();
  bool get_end_of_buffer();

 private:
  std::unique_lock<std::mutex> guard();

  unsigned capacity_;
  void** slots_;
  unsigned count_ = 0;
  unsigned tail_ = 0;
  unsigned head_;
  bool locked_;
  bool end_of_buffer_ = false;
  std::mutex lock_;
};

// The base64 text of n bytes (no terminator, no line breaks); the caller deletes it.
QvBuff* base64_encode(const unsigned char* data, unsigned n);
// Decodes at most n characters, stopping at '=' or at a character outside the alphabet.
QvBuff* base64_decode(const unsigned char* text, unsigned n);
