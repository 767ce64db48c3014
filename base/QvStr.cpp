/*
 * Implements QvStr, a growable narrow string whose one pointer sits just past an 8-byte header
 * (capacity, then length) in a block obtained through qvstr_realloc. Setting methods funnel into
 * ensure_set and assign, while appends test old length + added + 1 through ensure_append;
 * add(char) and check_space use their own doubling formulas instead. Most methods first copy their
 * input into a std::string, because the input may lie inside this string's own block, which
 * realloc can move. Comparisons all pass through compare_text, which orders by Windows-1250 sort
 * weights before case and raw bytes.
 */
#include "base/QvStr.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "base/error_boxes.h"
#include "base/w1250.h"
#include "platform/assertions.h"
#include "platform/vcl/AnsiString.h"
#include "platform/win/codepage.h"
#include "platform/win/utf.h"

// Default-constructed, so it starts with no block.
QvStr qvstr_none;

namespace {

// Size of Header (two 32-bit fields); grow_to adds it to every byte request, and the text starts
// right after it.
constexpr int kHeaderSize = 8;

// The user's alphabetical order: letters by their Polish sort weight first; between
// texts equal so, small letters before capitals; then the bytes.
int compare_text(const char* a, const char* b, bool ignore_case) {
  const auto* x = reinterpret_cast<const unsigned char*>(a != nullptr ? a : "");
  const auto* y = reinterpret_cast<const unsigned char*>(b != nullptr ? b : "");
  int case_order = 0;
  int byte_order = 0;
  // Walks both texts in step; the first position whose sort weights differ decides at once, in
  // both case-sensitive and case-insensitive modes.
  for (std::size_t i = 0;; ++i) {
    const int wx = w1250_sort_weight(x[i]);
    const int wy = w1250_sort_weight(y[i]);
    if (wx != wy) return wx < wy ? -1 : 1;
    // Reached only with equal weights, so x's terminator ends the walk.
    if (x[i] == 0) break;
    if (x[i] != y[i]) {
      // Only the first case difference is kept, so "aB" against "Ab" is decided at index 0.
      if (case_order == 0) {
        // A byte counts as small only when it carries the lower-case flag and upper-casing it
        // changes it.
        const bool x_small = (w1250_ctype[x[i]] & W1250_LOWER) != 0 && w1250_to_u(static_cast<char>(x[i])) != static_cast<char>(x[i]);
        const bool y_small = (w1250_ctype[y[i]] & W1250_LOWER) != 0 && w1250_to_u(static_cast<char>(y[i])) != static_cast<char>(y[i]);
        if (x_small != y_small) case_order = x_small ? -1 : 1;
      }
      // The first differing byte is the last tiebreak, used only when no case difference was
      // found.
      if (byte_order == 0) byte_order = x[i] < y[i] ? -1 : 1;
    }
  }
  // With equal weights throughout, case-insensitive mode reports equality whatever the bytes; if
  // 'a' and 'A' share a weight, compare gives -1 for "a" against "A" and compare_i gives 0.
  if (ignore_case) return 0;
  return case_order != 0 ? case_order : byte_order;
}

// The first text and every further one up to the null argument, one after another; a
// null first text counts as empty.
std::string joined(const char* first, va_list args) {
  // va_arg keeps reading until it meets a null pointer, so each caller's list must end with one.
  std::string all(first != nullptr ? first : "");
  while (const char* next = va_arg(args, const char*)) all += next;
  return all;
}

}  // namespace

void* qvstr_realloc(void* block, int size) {
  void* grown = std::realloc(block, static_cast<std::size_t>(size));
  // Calls the out-of-memory handler instead of returning null, so callers use the result without a
  // null check.
  if (grown == nullptr) dispaly_out_of_memory_and_exit();
  return grown;
}

int QvStr::length() const { return text_ != nullptr ? header()->length : 0; }
int QvStr::capacity() const { return text_ != nullptr ? header()->capacity : 0; }

// Records capacity separately from the bytes it asks for: ensure_set(10) asks for 8 + 20 bytes but
// records capacity 10.
void QvStr::grow_to(int capacity, int bytes) {
  const bool fresh = text_ == nullptr;
  // realloc keeps the existing header and text, so the length and contents survive growth.
  auto* block = static_cast<Header*>(qvstr_realloc(fresh ? nullptr : header(), kHeaderSize + bytes));
  text_ = reinterpret_cast<char*>(block + 1);
  block->capacity = capacity;
  // A new block starts as the empty text with length 0.
  if (fresh) {
    block->length = 0;
    text_[0] = 0;
  }
}

// Rule of setting: in place while need < capacity, else 8 + 2 x need bytes, capacity need.
void QvStr::ensure_set(int need) {
  // The test is strict: with capacity 10, a need of 10 still reallocates. Example: need 6 on a
  // string without a block gives a 20-byte block with capacity 6.
  if (text_ != nullptr && need < header()->capacity) return;
  grow_to(need, 2 * need);
}

// Rule of appending a text: the same test on old length + added + 1.
void QvStr::ensure_append(int need) { ensure_set(need); }

// Sets the text to n bytes of text (which must not lie inside this string's block).
void QvStr::assign(const char* text, int n) {
  // One byte more than n for the terminator.
  ensure_set(n + 1);
  std::memcpy(text_, text, static_cast<std::size_t>(n));
  text_[n] = 0;
  header()->length = n;
}

QvStr& QvStr::set(const char* text) {
  // Empty or null input keeps any existing block and only empties it; a string without a block
  // stays without one.
  if (text == nullptr || *text == 0) {
    reset();
    return *this;
  }
  const std::string copy(text);  // the text may lie inside this string's block
  assign(copy.data(), static_cast<int>(copy.size()));
  return *this;
}

QvStr& QvStr::set(const AnsiString& text) { return set(text.c_str()); }

QvStr& QvStr::set(double value) {
  char scratch[128];
  // snprintf cuts the output at 127 characters; very large values such as 1e300 are truncated.
  std::snprintf(scratch, sizeof scratch, "%lf", value);
  return set(scratch);
}

QvStr& QvStr::operator=(const char16_t* text) {
  return set(win::wide_to_ansi(text != nullptr ? std::u16string_view(text) : std::u16string_view()).c_str());
}

QvStr& QvStr::operator=(const QvStr& other) {
  if (&other == this) return *this;
  // Resetting instead of destroying keeps this string's block for reuse.
  if (other.text_ == nullptr) {
    reset();
    return *this;
  }
  // other is a different string here, so its block cannot overlap the one assign may move.
  assign(other.text_, other.length());
  return *this;
}

QvStr& QvStr::operator=(QvStr&& other) noexcept {
  if (&other != this) move_into(other);
  return *this;
}

QvStr& QvStr::as_int(int value) { return sprintf("%d", value); }
QvStr& QvStr::as_double(double value) { return sprintf("%lf", value); }

QvStr& QvStr::set_utf8(const char* text, bool br) {
  if (text == nullptr) return *this;
  const std::string converted = win::wide_to_ansi(win::from_utf8(text));
  // Non-empty input that converts to nothing leaves the string unchanged; empty input falls
  // through to set and empties it.
  if (converted.empty() && *text != 0) return *this;  // the conversion yielded nothing
  if (!br) return set(converted.c_str());
  // Builds the result character by character, so "a\nb" becomes "a<br>b" and "\r\n" becomes
  // "\r<br>".
  reset();
  for (char c : converted) {
    if (c == '\n')
      add("<br>");
    else
      add(c);
  }
  return *this;
}

QvStr& QvStr::set_size(const char* data, int n) {
  if (n < 1) {
    reset();
    return *this;
  }
  // Copies n - 1 bytes exactly, embedded NULs included; n = 5 stores 4 bytes with length 4.
  const std::string copy(data, static_cast<std::size_t>(n - 1));
  // Same growth rule as ensure_set with need n.
  if (text_ == nullptr || n >= header()->capacity) grow_to(n, 2 * n);
  std::memcpy(text_, copy.data(), copy.size());
  text_[n - 1] = 0;
  header()->length = n - 1;
  return *this;
}

QvStr& QvStr::set_substr(const char* text, int n) {
  const int available = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
  // Takes at most the text's own length: "hello" with n = 3 gives "hel". A count of 0 or below
  // leaves the string unchanged rather than emptying it.
  const int count = n < available ? n : available;
  if (count <= 0) return *this;
  const std::string copy(text, static_cast<std::size_t>(count));
  assign(copy.data(), count);
  return *this;
}

QvStr& QvStr::cpyncat(const char* first, ...) {
  va_list args;
  va_start(args, first);
  const std::string all = joined(first, args);
  va_end(args);
  // An empty concatenation leaves the previous text in place.
  if (all.empty()) return *this;
  assign(all.data(), static_cast<int>(all.size()));
  return *this;
}

QvStr& QvStr::vsprintf(const char* fmt, va_list args) {
  va_list measure;
  // The measuring pass consumes its own copy, leaving args intact for the second pass.
  va_copy(measure, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, measure);
  va_end(measure);
  // A formatting error leaves the string unchanged.
  if (n < 0) return *this;
  std::string formatted(static_cast<std::size_t>(n) + 1, '\0');  // the arguments may lie inside this string
  std::vsnprintf(formatted.data(), formatted.size(), fmt, args);
  // A zero-length result still creates a block holding the empty text.
  assign(formatted.data(), n);
  return *this;
}

QvStr& QvStr::sprintf(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  vsprintf(fmt, args);
  va_end(args);
  return *this;
}

QvStr& QvStr::add(const char* text) {
  if (text == nullptr) return *this;
  // A string without a block takes the text through set, so adding "" leaves it without a block.
  if (text_ == nullptr) return set(text);
  const std::string copy(text);
  const int old = length();
  const int n = static_cast<int>(copy.size());
  // Example: length 3, capacity 6, adding "abcd" needs 8, so grow_to(8, 16) reallocates to 24
  // bytes.
  ensure_append(old + n + 1);
  // The +1 also copies the terminator.
  std::memcpy(text_ + old, copy.data(), copy.size() + 1);
  header()->length = old + n;
  return *this;
}

QvStr& QvStr::add(const char16_t* text) {
  if (text == nullptr) return *this;
  return add(win::wide_to_ansi(text).c_str());
}

QvStr& QvStr::add(const QvStr& other) {
  if (other.text_ == nullptr) return *this;
  // A string without a block takes a copy of other.
  if (text_ == nullptr) return *this = other;
  const int old = length();
  const int n = other.length();
  ensure_append(old + n + 1);
  // Reading other.text_ after growth matters when other is this string: the old pointer may be
  // freed. The two ranges never overlap, so "abc" added to itself gives "abcabc".
  std::memmove(text_ + old, other.text_, static_cast<std::size_t>(n));  // read after the growth: self-append doubles
  text_[old + n] = 0;
  header()->length = old + n;
  return *this;
}

QvStr& QvStr::add(char c) {
  // NUL would end the text, so it is ignored.
  if (c == 0) return *this;
  const int old = length();
  const int cap = capacity();
  // The capacity goes 0, 3, 9, 21, and so on; the block holds exactly that many text bytes after
  // the header.
  if (text_ == nullptr || old + 1 >= cap) grow_to(2 * cap + 3, 2 * cap + 3);
  text_[old] = c;
  text_[old + 1] = 0;
  header()->length = old + 1;
  return *this;
}

QvStr& QvStr::add(const void* data, int n) {
  // Negative counts append nothing, but check_space still runs.
  if (n < 0) n = 0;
  const std::string copy(static_cast<const char*>(data), data != nullptr ? static_cast<std::size_t>(n) : 0);
  // Embedded NULs are copied too, so length can exceed what c_str shows.
  check_space(n);
  const int old = length();
  std::memcpy(text_ + old, copy.data(), copy.size());
  header()->length = old + static_cast<int>(copy.size());
  text_[header()->length] = 0;
  return *this;
}

QvStr& QvStr::ncat(const char* first, ...) {
  va_list args;
  va_start(args, first);
  const std::string all = joined(first, args);
  va_end(args);
  if (all.empty()) return *this;
  const int old = length();
  ensure_append(old + static_cast<int>(all.size()) + 1);
  std::memcpy(text_ + old, all.data(), all.size() + 1);
  header()->length = old + static_cast<int>(all.size());
  return *this;
}

QvStr& QvStr::add_sprintf(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list measure;
  va_copy(measure, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, measure);
  va_end(measure);
  // Only output of at least one byte is appended; errors and empty output change nothing.
  if (n > 0) {
    std::string formatted(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(formatted.data(), formatted.size(), fmt, args);
    const int old = length();
    ensure_append(old + n + 1);
    std::memcpy(text_ + old, formatted.data(), static_cast<std::size_t>(n) + 1);
    header()->length = old + n;
  }
  va_end(args);
  return *this;
}

void* QvStr::check_space(int n) {
  const int old = length();
  const int cap = capacity();
  // Grows when old + n would reach capacity: capacity 0 with n = 5 gives capacity 11, with 11
  // bytes after the header.
  if (text_ == nullptr || old + n >= cap) {
    const int grown = 2 * (cap + n) + 1;
    grow_to(grown, grown);
  }
  return header();
}

void* QvStr::alloc_buff_size(int n) {
  // n = 0 never creates a block, so a string without one gets null back.
  if (n != 0 && (text_ == nullptr || n >= header()->capacity)) grow_to(n, 2 * n);
  return text_ != nullptr ? header() : nullptr;
}

QvStr& QvStr::set_buff_len(int len) {
  COLL_ASSERT(len >= 0);
  // The text written earlier survives the growth, because realloc keeps block contents.
  ensure_set(len + 1);
  header()->length = len;
  text_[len] = 0;
  return *this;
}

void QvStr::reset() {
  // Keeps the block and its capacity for reuse.
  if (text_ == nullptr) return;
  header()->length = 0;
  text_[0] = 0;
}

char* QvStr::reset(unsigned n) {
  // Reserves room for n characters plus NUL and returns the writable text; the caller then fixes
  // the length through set_buff_len.
  ensure_set(static_cast<int>(n) + 1);
  header()->length = 0;
  text_[0] = 0;
  return text_;
}

void QvStr::destroy() {
  // The header address is what realloc returned, so that is the address freed.
  if (text_ != nullptr) std::free(header());
  text_ = nullptr;
}

void QvStr::move_into(QvStr& other) {
  // Guards against freeing the block being taken.
  if (&other == this) return;
  destroy();
  text_ = other.text_;
  other.text_ = nullptr;
}

QvStr& QvStr::trim_right() {
  if (text_ == nullptr) return *this;
  int end = length();
  while (end > 0 && text_[end - 1] == ' ') --end;
  // Only spaces are stripped, not tabs or line ends.
  text_[end] = 0;
  header()->length = end;
  return *this;
}

QvStr& QvStr::trim() {
  trim_right();
  // After trim_right an all-space text is already empty, so text_[0] is 0 here.
  if (text_ == nullptr || text_[0] != ' ') return *this;
  int run = 0;
  while (text_[run] == ' ') ++run;
  const int end = length();
  // The ranges overlap, hence memmove; the +1 moves the terminator. "  ab " becomes "ab" with
  // length 2.
  std::memmove(text_, text_ + run, static_cast<std::size_t>(end - run) + 1);
  header()->length = end - run;
  return *this;
}

QvStr& QvStr::delete_last_n_char(int n) {
  if (text_ == nullptr || n <= 0) return *this;
  // Any n of at least the length empties the text; "hello" with n = 2 gives "hel".
  const int end = n >= length() ? 0 : length() - n;
  text_[end] = 0;
  header()->length = end;
  return *this;
}

void QvStr::delete_all_r_n_char(QvStr& out) const {
  // out keeps any block it had and is rebuilt one character at a time.
  out.reset();
  for (const char* p = c_str(); *p != 0; ++p)
    if (*p != '\r' && *p != '\n') out.add(*p);
}

int QvStr::compare(const char* text) const { return compare_text(c_str(), text, false); }
int QvStr::compare(const QvStr& other) const { return compare_text(c_str(), other.c_str(), false); }
int QvStr::compare(const AnsiString& text) const { return compare_text(c_str(), text.c_str(), false); }
int QvStr::compare_i(const char* text) const { return compare_text(c_str(), text, true); }
int QvStr::compare_i(const QvStr& other) const { return compare_text(c_str(), other.c_str(), true); }
int QvStr::compare_i(const AnsiString& text) const { return compare_text(c_str(), text.c_str(), true); }
// The UnicodeString is converted to narrow text first, then compared case-insensitively.
int QvStr::compare_i(const UnicodeString& text) const { return compare_text(c_str(), to_ansi(text).c_str(), true); }

// c_str maps a string without a block to "", so it equals an empty string that has a block.
bool QvStr::equals_bytes(const QvStr& other) const { return std::strcmp(c_str(), other.c_str()) == 0; }
bool QvStr::equals_bytes(const char* text) const { return text != nullptr && std::strcmp(c_str(), text) == 0; }

bool QvStr::ends_with(const char* suffix) const {
  COLL_ASSERT(suffix != nullptr);
  if (text_ == nullptr) return false;
  const int n = static_cast<int>(std::strlen(suffix));
  if (n > length()) return false;
  // Case folding comes from strcasecmp, not the Windows-1250 tables compare_text uses; "photo.JPG"
  // ends with ".jpg".
  return strcasecmp(text_ + length() - n, suffix) == 0;
}

const char* QvStr::contains(const char* text) const {
  if (text_ == nullptr || text == nullptr) return nullptr;
  // The result points into this string's block, so any later growth can invalidate it; an empty
  // needle yields the text itself.
  return std::strstr(text_, text);
}

const char* QvStr::contains(const QvStr& other) const { return contains(other.data()); }

bool operator==(const QvStr& string, const char* text) {
  if (text == nullptr) return string.is_null();
  // A string without a block compares as "" here, so it equals a non-null empty text.
  return std::strcmp(string.c_str(), text) == 0;
}

bool operator==(const QvStr& left, const QvStr& right) {
  // A left string without a block still equals a right string holding the empty text, through
  // c_str.
  if (right.is_null()) return left.is_null();
  return std::strcmp(left.c_str(), right.c_str()) == 0;
}

bool operator!=(const QvStr& string, const char* text) { return !(string == text); }
bool operator!=(const QvStr& left, const QvStr& right) { return !(left == right); }
