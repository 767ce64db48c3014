/*
 * A growable byte buffer with typed appenders and bounded readers, plus a grow-only scratch block,
 * a fixed ring of pointers and base64. Writers append at length_ and grow the block with realloc.
 * Readers advance read_, an offset rather than a pointer, and check every size against length_ -
 * read_ before touching memory. A buffer either owns its block, and may then grow and free it, or
 * borrows one from a caller, a memory file or another buffer. A borrowed buffer can be read or
 * overwritten up to its capacity, but never grown or freed.
 */
#include "base/QvBuff.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/QvStr.h"
#include "base/error_boxes.h"
#include "base/mmsm.h"
#include "base/number_format.h"
#include "base/qvfl.h"
#include "base/std_stream.h"
#include "base/str_func.h"
#include "platform/vcl/AnsiString.h"
#include "platform/vcl/UnicodeString.h"

namespace qv {
// Compares the 16 raw bytes, so two GUIDs are equal only when every byte matches.
bool operator==(const Guid& a, const Guid& b) { return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0; }
}  // namespace qv

namespace {

// Asking for at least one byte means a zero size still yields a real block instead of a null
// result. A failed allocation ends the program, so callers never see null.
unsigned char* grow_block(unsigned char* block, std::uint32_t size) {
  auto* grown = static_cast<unsigned char*>(std::realloc(block, size > 0 ? size : 1));
  if (grown == nullptr) dispaly_out_of_memory_and_exit();
  return grown;
}

}  // namespace

// Zero or a negative size leaves the buffer empty, with no block and capacity 0.
QvBuff::QvBuff(int size) {
  if (size > 0) {
    data_ = grow_block(nullptr, static_cast<std::uint32_t>(size));
    capacity_ = static_cast<std::uint32_t>(size);
  }
}

// Borrowed memory belongs to whoever lent it, so only an owned block is freed.
QvBuff::~QvBuff() {
  if (owns_) std::free(data_);
}

void QvBuff::grow_capacity(std::uint32_t capacity) {
  data_ = grow_block(data_, capacity);
  capacity_ = capacity;
}

// Does nothing for a borrowed or empty buffer. Otherwise it frees the block and resets length,
// capacity and read position together.
void QvBuff::remove() {
  if (!owns_ || data_ == nullptr) return;
  std::free(data_);
  data_ = nullptr;
  length_ = capacity_ = read_ = 0;
}

void QvBuff::cpy(const void* p, unsigned n) {
  // The bytes are copied first because grow_capacity may realloc the block and free the old one
  // while p still points into it.
  const std::string copy(static_cast<const char*>(p), p != nullptr ? n : 0);  // p may lie inside this buffer
  // A borrowed block cannot grow, so a copy larger than its capacity throws. An owned block grows
  // by n when n reaches its capacity.
  if (!owns_) {
    if (n > capacity_) throw QvReadException();
  } else if (n >= capacity_) {
    grow_capacity(capacity_ + n);
  }
  if (n > 0) std::memcpy(data_, copy.data(), copy.size());
  length_ = n;
  read_ = 0;
}

// Makes room for n more bytes past length_ and returns the block's start. length_ is left
// unchanged, so the caller must account for what it writes. A negative n counts as 0.
unsigned char* QvBuff::set_buff_len(int n) {
  const std::uint32_t extra = n > 0 ? static_cast<std::uint32_t>(n) : 0;
  if (!owns_) {
    if (length_ + extra > capacity_) throw QvReadException();
  } else if (length_ + extra >= capacity_) {
    grow_capacity(capacity_ + extra);
  }
  return data_;
}

// Frees an owned block first. Length and capacity both become n, so the whole lent region counts
// as written and readable.
void QvBuff::borrow(unsigned char* p, std::uint32_t n) {
  if (owns_) std::free(data_);
  data_ = p;
  length_ = capacity_ = n;
  read_ = 0;
  owns_ = false;
}

void QvBuff::set_ext_buffer(char* p, unsigned n) { borrow(reinterpret_cast<unsigned char*>(p), n); }

// Returns to an empty owning state without freeing the current block.
void QvBuff::set_int_buffer() {
  data_ = nullptr;
  length_ = capacity_ = read_ = 0;
  owns_ = true;
}

bool QvBuff::add_file_name(const UnicodeString& name) {
  const int h = qvfl_open(name.c_str(), QVFL_O_RDONLY, 0);
  if (h < 0) return false;
  const std::uint32_t n = qvfl_filelength(h);
  bool whole = true;
  if (n > 0) {
    // Throws for a borrowed buffer before anything is read.
    writable();
    if (length_ + n >= capacity_) grow_capacity(capacity_ + n);
    std::uint32_t done = 0;
    // Reads can return fewer bytes than asked, so it loops until the file is read or a read fails.
    // The bytes land past length_, and length_ moves only when all n arrived. A short file
    // therefore leaves the length as it was, although capacity may have grown.
    while (done < n) {
      const int got = qvfl_read(h, data_ + length_ + done, n - done);
      if (got <= 0) break;
      done += static_cast<std::uint32_t>(got);
    }
    whole = done == n;
    if (whole) length_ += n;
  }
  qvfl_close(h);
  return whole;
}

bool QvBuff::get_file_name(const UnicodeString& name) const {
  const int h = qvfl_open(name.c_str(), QVFL_O_WRONLY | QVFL_O_CREAT | QVFL_O_TRUNC, 0x180);
  if (h < 0) return false;
  // An empty buffer still creates or empties the file and counts as written.
  const bool written = length_ == 0 || qvfl_write(h, data_, length_) == static_cast<int>(length_);
  qvfl_close(h);
  return written;
}

void QvBuff::add(const void* p, int n) {
  writable();
  if (n <= 0) return;
  const std::uint32_t count = static_cast<std::uint32_t>(n);
  // Copied for the same reason as in cpy, since p may point into this buffer. A null p appends n
  // zero bytes instead.
  const std::string copy(static_cast<const char*>(p), p != nullptr ? count : 0);
  if (length_ + count >= capacity_) grow_capacity(capacity_ + count);
  if (p != nullptr)
    std::memcpy(data_ + length_, copy.data(), count);
  else
    std::memset(data_ + length_, 0, count);
  length_ += count;
}

// The value goes through a byte array so that any type is appended as its in-memory bytes.
template <typename T>
void QvBuff::put(T value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  add(bytes, sizeof(T));
}

void QvBuff::add_uchar(unsigned char value) {
  writable();
  // Growing to 2 * capacity + 2 (0, 2, 6, 14, ...) keeps appending one byte at a time from calling
  // realloc for every byte.
  if (length_ >= capacity_) grow_capacity(2 * capacity_ + 2);
  data_[length_++] = value;
}

void QvBuff::add_bool(bool value) { add_uchar(value ? 1 : 0); }
void QvBuff::add_char(char value) { add_uchar(static_cast<unsigned char>(value)); }
void QvBuff::add_short(short value) { put<std::int16_t>(value); }
void QvBuff::add_ushort(unsigned short value) { put<std::uint16_t>(value); }
void QvBuff::add_int(int value) { put<std::int32_t>(value); }
void QvBuff::add_uint32(std::uint32_t value) { put(value); }
void QvBuff::add_uint64(std::uint64_t value) { put(value); }
void QvBuff::add_float(float value) { put(value); }
void QvBuff::add_double(double value) { put(value); }

// A null text is written as an empty text, a single NUL byte.
void QvBuff::add_cstr(const char* text) {
  if (text == nullptr) {
    add("", 1);
    return;
  }
  add(text, static_cast<int>(std::strlen(text) + 1));
}

void QvBuff::add_wstr(const char16_t* text) {
  static const char16_t kNone = 0;
  if (text == nullptr) text = &kNone;
  // The length is in bytes: two per character plus the two-byte terminator. For example, "ab"
  // takes 6 bytes.
  add(text, static_cast<int>(2 * (wcs_len(text) + 1)));
}

// The 16-bit prefix counts the text bytes including the NUL. Null writes only a 0 prefix, which
// get_len_cstr reads back as null.
void QvBuff::add_len_cstr(const char* text) {
  if (text == nullptr) {
    add_ushort(0);
    return;
  }
  const std::uint16_t n = static_cast<std::uint16_t>(std::strlen(text) + 1);
  add_ushort(n);
  add(text, n);
}

void QvBuff::add_len_wstr(const char16_t* text) {
  if (text == nullptr) {
    add_ushort(0);
    return;
  }
  // Here the prefix counts bytes, two per character plus the terminator. For example, "ab" gets
  // prefix 6.
  const std::uint16_t n = static_cast<std::uint16_t>(2 * wcs_len(text) + 2);
  add_ushort(n);
  add(text, n);
}

void QvBuff::add_qv_str(const QvStr* text) {
  if (text == nullptr || text->is_null()) {
    add_ushort(0);
    return;
  }
  const std::uint16_t n = static_cast<std::uint16_t>(text->length() + 1);
  add_ushort(n);
  add(text->c_str(), n);
}

void QvBuff::add_ansi_str(const AnsiString* text) { add(text->c_str(), text->Length() + 1); }

void QvBuff::add_wide_str(const UnicodeString& text) { add(text.c_str(), 2 * (text.Length() + 1)); }

// Writes a 32-bit length and then the bytes, which is the form set_sub_buff and the
// *_read_len_buff methods read.
void QvBuff::add_qv_buff(const QvBuff* other) {
  add_uint32(other->length_);
  add(other->data_, static_cast<int>(other->length_));
}

void QvBuff::add_qv_date(const Qv_Short_Date* date) { put<std::uint16_t>(date->value); }

void QvBuff::add_guid(const qv::Guid& guid) { add(guid.bytes, sizeof guid.bytes); }

// The pointer is computed after add, because growth may have moved the block. It points at the n
// bytes just appended.
unsigned char* QvBuff::add_mem(int n, const void* p) {
  add(p, n);
  if (data_ == nullptr) return nullptr;
  return data_ + length_ - (n > 0 ? n : 0);
}

// Written as a 32-bit length and then the data. An empty buffer writes only the length.
bool QvBuff::std_write_len_buff(int handle) const {
  const bool counted = std_write_uint32(handle, length_);
  if (length_ == 0) return counted;
  return std_write_buffer(handle, data_, length_);
}

bool QvBuff::qvfl_write_len_buff(int handle) const {
  const bool counted = qvfl_write(handle, &length_, 4) == 4;
  if (length_ == 0) return counted;
  return qvfl_write(handle, data_, length_) == static_cast<int>(length_);
}

// need throws before any memory is read. The memcpy lets a value start at any offset, whatever its
// alignment.
template <typename T>
T QvBuff::take() {
  need(sizeof(T));
  T value;
  std::memcpy(&value, data_ + read_, sizeof(T));
  read_ += sizeof(T);
  return value;
}

// Checks the size first, so a missing value returns dflt and leaves the read position where it
// was.
template <typename T>
T QvBuff::take_or(T dflt) {
  if (!fits(sizeof(T))) return dflt;
  return take<T>();
}

bool QvBuff::get_bool() { return take<unsigned char>() != 0; }
char QvBuff::get_char() { return static_cast<char>(take<unsigned char>()); }
unsigned char QvBuff::get_uchar() { return take<unsigned char>(); }
short QvBuff::get_short() { return take<std::int16_t>(); }
unsigned short QvBuff::get_ushort() { return take<std::uint16_t>(); }
int QvBuff::get_int() { return take<std::int32_t>(); }
std::uint32_t QvBuff::get_uint32() { return take<std::uint32_t>(); }
std::uint64_t QvBuff::get_uint64() { return take<std::uint64_t>(); }
float QvBuff::get_float() { return take<float>(); }
double QvBuff::get_double() { return take<double>(); }

bool QvBuff::get_bool(bool dflt) { return fits(1) ? take<unsigned char>() != 0 : dflt; }
char QvBuff::get_char(char dflt) { return fits(1) ? static_cast<char>(take<unsigned char>()) : dflt; }
unsigned char QvBuff::get_uchar(unsigned char dflt) { return take_or(dflt); }
unsigned short QvBuff::get_ushort(unsigned short dflt) { return take_or<std::uint16_t>(dflt); }
int QvBuff::get_int(int dflt) { return take_or<std::int32_t>(dflt); }
std::uint32_t QvBuff::get_uint32(std::uint32_t dflt) { return take_or(dflt); }
std::uint64_t QvBuff::get_uint64(std::uint64_t dflt) { return take_or(dflt); }
float QvBuff::get_float(float dflt) { return take_or(dflt); }
double QvBuff::get_double(double dflt) { return take_or(dflt); }

// memchr looks no further than the written end. The result excludes the NUL.
std::uint32_t QvBuff::text_length() const {
  const std::uint32_t left = remaining();
  const void* nul = data_ != nullptr ? std::memchr(data_ + read_, 0, left) : nullptr;
  if (nul == nullptr) throw QvReadException();
  return static_cast<std::uint32_t>(static_cast<const unsigned char*>(nul) - (data_ + read_));
}

// Scans two bytes at a time from the read position for a zero pair. For example, bytes 'A',0,0,0
// give characters = 1. It returns false when the end comes before a terminator.
bool QvBuff::wide_text_length(std::uint32_t* characters) const {
  const std::uint32_t left = remaining();
  for (std::uint32_t i = 0; i + 1 < left; i += 2)
    if (data_[read_ + i] == 0 && data_[read_ + i + 1] == 0) {
      *characters = i / 2;
      return true;
    }
  return false;
}

const char* QvBuff::get_cstr() {
  const std::uint32_t n = text_length();
  const char* text = reinterpret_cast<const char*>(data_ + read_);
  read_ += n + 1;
  return text;
}

// An empty text moves past its terminator but returns null. A missing terminator returns null
// without moving.
const char16_t* QvBuff::get_wstr() {
  std::uint32_t characters = 0;
  if (!fits(2) || !wide_text_length(&characters)) return nullptr;
  const auto* text = reinterpret_cast<const char16_t*>(data_ + read_);
  read_ += 2 * characters + 2;
  return characters == 0 ? nullptr : text;
}

char* QvBuff::dup_cstr() { return str_dup(get_cstr()); }

// A zero prefix returns null and moves past the prefix only. need(2u + n) works in 64 bits, so the
// sum cannot wrap.
const char* QvBuff::get_len_cstr() {
  need(2);
  std::uint16_t n = 0;
  std::memcpy(&n, data_ + read_, 2);
  need(2u + n);
  if (n > 0 && data_[read_ + 2 + n - 1] != 0) throw QvReadException();  // the text must end inside its bytes
  const char* text = n == 0 ? nullptr : reinterpret_cast<const char*>(data_ + read_ + 2);
  read_ += 2u + n;
  return text;
}

// Checks the same conditions get_len_cstr throws on, so every failure returns dflt without moving.
const char* QvBuff::get_len_cstr(const void* dflt) {
  if (!fits(2)) return static_cast<const char*>(dflt);
  std::uint16_t n = 0;
  std::memcpy(&n, data_ + read_, 2);
  if (!fits(2u + n) || (n > 0 && data_[read_ + 2 + n - 1] != 0)) return static_cast<const char*>(dflt);
  return get_len_cstr();
}

char* QvBuff::dup_len_cstr() { return str_dup(get_len_cstr()); }

const char16_t* QvBuff::get_len_wstr() {
  if (!fits(2)) return nullptr;
  std::uint16_t n = 0;
  std::memcpy(&n, data_ + read_, 2);
  // A zero prefix means a null text; the read moves past the prefix.
  if (n == 0) {
    read_ += 2;
    return nullptr;
  }
  // The prefix counts bytes. Anything too short, past the end or without a final zero pair returns
  // null without moving.
  if (!fits(2u + n) || n < 2 || data_[read_ + 2 + n - 1] != 0 || data_[read_ + 2 + n - 2] != 0) return nullptr;
  const auto* text = reinterpret_cast<const char16_t*>(data_ + read_ + 2);
  read_ += 2u + n;
  return text;
}

char16_t* QvBuff::dup_len_wstr() {
  const char16_t* text = get_len_wstr();
  if (text == nullptr) return nullptr;
  std::u16string copy;
  // Each character is built from two bytes, low byte first, so the read is independent of the
  // text's alignment in the block.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text);; p += 2) {
    const char16_t c = static_cast<char16_t>(p[0] | p[1] << 8);
    if (c == 0) break;
    copy += c;
  }
  return wcs_dup(copy.c_str());
}

bool QvBuff::set_len_cstr(char* out, int size) {
  if (size > 0) out[0] = 0;
  if (!fits(2)) return false;
  // The prefix is consumed even when the text then proves missing.
  const std::uint16_t n = take<std::uint16_t>();
  if (n == 0 || !fits(n)) return false;
  if (size > 0) {
    // A text longer than out is cut. For example, prefix 6 ("hello" with its NUL) and size 4 give
    // "hel" and false, and the read still moves past all 6 bytes.
    const std::uint32_t copied = std::min<std::uint32_t>(n, static_cast<std::uint32_t>(size));
    std::memcpy(out, data_ + read_, copied);
    out[copied - 1] = 0;  // the stored NUL, or the last place of a text cut to fit
  }
  read_ += n;
  return size > 0 && n <= static_cast<std::uint32_t>(size);
}

bool QvBuff::set_len_wstr(char16_t* out, int size) {
  if (size > 0) out[0] = 0;
  if (!fits(2)) return false;
  const std::uint16_t n = take<std::uint16_t>();
  if (n == 0 || !fits(n)) return false;
  // The prefix counts bytes, so n / 2 gives characters. size is also counted in characters.
  const std::uint32_t characters = n / 2u;
  if (size > 0 && characters > 0) {
    const std::uint32_t copied = std::min<std::uint32_t>(characters, static_cast<std::uint32_t>(size));
    std::memcpy(out, data_ + read_, 2 * copied);
    out[copied - 1] = 0;
  }
  read_ += n;
  return size > 0 && characters <= static_cast<std::uint32_t>(size);
}

int QvBuff::set_qv_str(QvStr* text) {
  // A missing prefix counts as 0, so an empty text is set and nothing throws. A prefix running
  // past the end throws.
  const std::uint16_t n = fits(2) ? take<std::uint16_t>() : 0;
  need(n);
  text->set_size(reinterpret_cast<const char*>(data_ + read_), n);
  read_ += n;
  return n;
}

int QvBuff::set_qv_str(QvStr* text, const char* dflt) {
  if (!fits(2)) {
    text->set(dflt);
    return 0;
  }
  const std::uint16_t n = take<std::uint16_t>();
  if (n == 0 || !fits(n)) {
    text->set(dflt);
    return 0;
  }
  text->set_size(reinterpret_cast<const char*>(data_ + read_), n);
  read_ += n;
  return n;
}

// A negative n counts as 0. The pointer points into this buffer's block.
const unsigned char* QvBuff::get_mem(int n) {
  const std::uint32_t count = n > 0 ? static_cast<std::uint32_t>(n) : 0;
  need(count);
  const unsigned char* at = data_ + read_;
  read_ += count;
  return at;
}

void QvBuff::set_mem(void* p, int n) {
  const unsigned char* at = get_mem(n);
  if (p != nullptr && n > 0) std::memcpy(p, at, static_cast<std::size_t>(n));
}

// Returns the bytes consumed, including the NUL.
int QvBuff::set_ansi_str(AnsiString* text) {
  const std::uint32_t n = text_length();
  *text = AnsiString(std::string(reinterpret_cast<const char*>(data_ + read_), n));
  read_ += n + 1;
  return static_cast<int>(n + 1);
}

void QvBuff::set_wide_str(UnicodeString* text) {
  std::uint32_t characters = 0;
  // Needs a complete two-byte terminator. Otherwise the text is left untouched and the read
  // position does not move.
  if (!fits(1) || !wide_text_length(&characters)) return;
  std::u16string read(characters, u'\0');
  std::memcpy(read.data(), data_ + read_, 2 * characters);
  *text = UnicodeString(read);
  read_ += 2 * characters + 2;
}

UnicodeString QvBuff::get_wide_str(const UnicodeString& dflt) {
  std::uint32_t characters = 0;
  if (!fits(1) || !wide_text_length(&characters)) return dflt;
  UnicodeString text;
  set_wide_str(&text);
  return text;
}

// The sub-buffer borrows this buffer's bytes without copying. It must not be used once this buffer
// is removed, destroyed or grown, since those free the block or may move it. A missing length
// counts as 0 and returns false.
bool QvBuff::set_sub_buff(QvBuff* sub) {
  const std::uint32_t n = fits(4) ? take<std::uint32_t>() : 0;
  need(n);
  sub->borrow(data_ + read_, n);
  read_ += n;
  return n != 0;
}

// A missing date reads as 0.
void QvBuff::set_qv_date(Qv_Short_Date* date) { date->value = take_or<std::uint16_t>(0); }

qv::Guid QvBuff::get_guid(const qv::Guid& dflt) {
  if (!fits(sizeof(qv::Guid::bytes))) return dflt;
  qv::Guid guid;
  std::memcpy(guid.bytes, data_ + read_, sizeof guid.bytes);
  read_ += sizeof guid.bytes;
  return guid;
}

// Owned buffers grow by n when n reaches capacity. Borrowed ones throw if n exceeds capacity.
void QvBuff::reserve_for_load(std::uint32_t n) {
  if (!owns_) {
    if (n > capacity_) throw QvReadException();
  } else if (n >= capacity_) {
    grow_capacity(capacity_ + n);
  }
}

bool QvBuff::std_read_len_buff(int handle) {
  bool ok = true;
  const std::uint32_t n = std_read_uint32(handle, &ok);
  if (!ok) return false;
  // std::min keeps the subtraction from wrapping when the position lies beyond the length.
  const std::uint64_t left = mmsm_filelength(handle) - std::min(mmsm_filelength(handle), mmsm_lseek(handle, 0, 1));
  // Emptied before the checks, so every later failure leaves an empty buffer.
  length_ = 0;
  read_ = 0;
  if (n > left) return false;  // the announced length runs past the end of the file
  reserve_for_load(n);
  // length_ is set only after a full read.
  const bool read = n == 0 || std_read_buffer(handle, data_, n);
  if (read) length_ = n;
  return read;
}

bool QvBuff::std_read_mem_len_buff(int handle) {
  const char* counted = mmsm_get_mem_buff(handle, 4);
  if (counted == nullptr) return false;
  std::uint32_t n = 0;
  std::memcpy(&n, counted, 4);
  // The buffer borrows the bytes mmsm_get_mem_buff returns and does not copy them. An empty block
  // returns false even though it was read.
  char* bytes = mmsm_get_mem_buff(handle, n);
  if (bytes == nullptr) return false;  // fewer bytes than announced
  borrow(reinterpret_cast<unsigned char*>(bytes), n);
  return n != 0;
}

bool QvBuff::qvfl_read_len_buff(int handle) {
  std::uint32_t n = 0;
  if (qvfl_read(handle, &n, 4) != 4) return false;
  const std::uint32_t size = qvfl_filelength(handle);
  const std::uint32_t position = qvfl_tell(handle);
  length_ = 0;
  read_ = 0;
  // The length is checked against the bytes left in the file before any memory is reserved. The
  // position check keeps size - position from wrapping.
  if (position > size || n > size - position) return false;
  reserve_for_load(n);
  std::uint32_t done = 0;
  while (done < n) {
    const int got = qvfl_read(handle, data_ + done, n - done);
    if (got <= 0) break;
    done += static_cast<std::uint32_t>(got);
  }
  if (done == n) length_ = n;
  return done == n;
}

// Grows only, with realloc, which keeps the old contents. A request within capacity returns the
// same block.
void* Qv_Dyn_Buff::make_space(unsigned n) {
  if (capacity_ >= n) return data_;
  void* grown = std::realloc(data_, n);
  if (grown == nullptr) dispaly_out_of_memory_and_exit();
  data_ = grown;
  capacity_ = n;
  return data_;
}

void Qv_Dyn_Buff::reset() {
  std::free(data_);
  data_ = nullptr;
  capacity_ = 0;
}

// head_ starts one slot before slot 0, so the first push lands in slot 0, where tail_ starts. The
// slot array holds at least one entry.
Qv_Circular_Buffer::Qv_Circular_Buffer(unsigned capacity, bool locked)
    : capacity_(capacity), slots_(new void*[capacity > 0 ? capacity : 1]()), head_(capacity - 1), locked_(locked) {}

Qv_Circular_Buffer::~Qv_Circular_Buffer() { delete[] slots_; }

// Without locking, this returns a lock that holds no mutex, so every method can use the same code
// either way.
std::unique_lock<std::mutex> Qv_Circular_Buffer::guard() {
  return locked_ ? std::unique_lock<std::mutex>(lock_) : std::unique_lock<std::mutex>();
}

// A full ring refuses the pointer and returns false. head_ moves first and then stores the
// pointer.
bool Qv_Circular_Buffer::push_head(void* p) {
  auto held = guard();
  if (count_ >= capacity_) return false;
  head_ = (head_ + 1) % capacity_;
  slots_[head_] = p;
  ++count_;
  return true;
}

// An empty ring returns null. A stored null pointer cannot be told apart from an empty ring.
void* Qv_Circular_Buffer::pop_tail() {
  auto held = guard();
  if (count_ == 0) return nullptr;
  void* p = slots_[tail_];
  tail_ = (tail_ + 1) % capacity_;
  --count_;
  return p;
}

bool Qv_Circular_Buffer::is_empty() {
  auto held = guard();
  return count_ == 0;
}

bool Qv_Circular_Buffer::is_full() {
  auto held = guard();
  return count_ == capacity_;
}

// Once set, the flag stays set, because nothing here clears it.
void Qv_Circular_Buffer::set_end_of_buffer() {
  auto held = guard();
  end_of_buffer_ = true;
}

bool Qv_Circular_Buffer::get_end_of_buffer() {
  auto held = guard();
  return end_of_buffer_;
}

namespace {

// Position in this string is the 6-bit value. sextet maps a character back to it.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

// Each group of up to 3 bytes gives 4 characters, with '=' for each missing byte. For example,
// "Ma" packs 0x4D6100, which gives sextets 19, 22, 4 and the text "TWE=".
QvBuff* base64_encode(const unsigned char* data, unsigned n) {
  auto* out = new QvBuff();
  for (unsigned i = 0; i < n; i += 3) {
    const unsigned left = n - i;
    const std::uint32_t group = static_cast<std::uint32_t>(data[i]) << 16 | (left > 1 ? data[i + 1] << 8 : 0) | (left > 2 ? data[i + 2] : 0);
    char text[4] = {kAlphabet[group >> 18 & 63], kAlphabet[group >> 12 & 63], left > 1 ? kAlphabet[group >> 6 & 63] : '=',
                    left > 2 ? kAlphabet[group & 63] : '='};
    out->add(text, 4);
  }
  return out;
}

QvBuff* base64_decode(const unsigned char* text, unsigned n) {
  auto* out = new QvBuff();
  std::uint32_t group = 0;
  int count = 0;
  for (unsigned i = 0; i < n; ++i) {
    const int value = sextet(text[i]);
    if (value < 0) break;  // '=', a line break or any other character ends the data
    group = group << 6 | static_cast<std::uint32_t>(value);
    if (++count == 4) {
      const unsigned char bytes[3] = {static_cast<unsigned char>(group >> 16), static_cast<unsigned char>(group >> 8),
                                      static_cast<unsigned char>(group)};
      out->add(bytes, 3);
      group = 0;
      count = 0;
    }
  }
  // Leftover characters carry partial bytes. Two characters hold 12 bits, giving one byte (group
  // >> 4). Three hold 18 bits, giving two bytes: "TWE" packs 79236, and >> 10 and >> 2 give 'M'
  // and 'a'. A single leftover character is dropped.
  if (count == 2) {
    out->add_uchar(static_cast<unsigned char>(group >> 4));
  } else if (count == 3) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(group >> 10), static_cast<unsigned char>(group >> 2)};
    out->add(bytes, 2);
  }
  return out;
}
