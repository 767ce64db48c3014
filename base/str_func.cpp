/*
 * String helpers for NUL-terminated narrow and char16_t text: editing in place, trimming, bounded
 * copying and joining, comparison (case-folded and in natural number order), thousands grouping,
 * number parsing and wrapping into line arrays. Character classes come from w1250_ctype, and
 * narrow case folding comes from a 256-entry table built at compile time. Both wrappers rewrite a
 * copy of the text, and make_line_array hands it to line_no_length in one malloc'd block, which
 * free_cut_string releases through lines[0] and the array. The tokenizer keeps its state in one
 * static Tokenizer, so set_word_string must precede get_word_string.
 */
#include "base/str_func.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "base/error_boxes.h"
#include "base/w1250.h"
#include "platform/assertions.h"
#include "platform/vcl/DateTime.h"
#include "platform/vcl/UnicodeString.h"

namespace {

// The cast keeps bytes above 0x7F from giving negative indices into the 256-entry tables.
unsigned char u8(char c) { return static_cast<unsigned char>(c); }
bool is_space_class(char c) { return (w1250_ctype[u8(c)] & W1250_SPACE) != 0; }
bool is_digit(char c) { return (w1250_ctype[u8(c)] & W1250_DIGIT) != 0; }

// Starts as the identity, maps ASCII a-z to A-Z by subtracting 32, then maps each of the nine
// listed bytes to the byte at the same index of the second list.
constexpr std::array<unsigned char, 256> make_polish_upper() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 32);
  const unsigned char small[9] = {0x86, 0x8D, 0x91, 0x92, 0x9E, 0xA2, 0xA4, 0xA6, 0xA7};
  const unsigned char capital[9] = {0x8F, 0x95, 0x90, 0x9C, 0x98, 0xA3, 0xA5, 0xA0, 0xA1};
  for (int i = 0; i < 9; ++i) t[small[i]] = capital[i];
  return t;
}

template <typename Char>
std::size_t length_of(const Char* s) {
  return std::char_traits<Char>::length(s);
}

// Inserts thousands separators into the integer part s[0, point): before every third
// character counted leftward from the point while the character before the group is a digit.
template <typename Char>
void group_integer_part(Char* s, std::size_t point, Char separator) {
  // Three integer characters or fewer never need a separator.
  if (point < 4) return;
  std::size_t total = length_of(s);
  // Groups are cut from the point leftward, so each insertion leaves the indices still to be
  // visited unchanged. Example: "1234567", point 7: i = 4 gives "1234,567", then i = 1 gives
  // "1,234,567". For "-123", i = 1 sees '-' and stops.
  for (std::size_t i = point; i > 3;) {
    i -= 3;
    const Char before = s[i - 1];
    if (!(before >= '0' && before <= '9')) break;
    // The +1 moves the terminator too; the buffer needs a byte for each separator added.
    std::memmove(s + i + 1, s + i, (total - i + 1) * sizeof(Char));
    s[i] = separator;
    ++total;
  }
}

template <typename Char>
Char* put_commas_impl(Char* s, int room, Char separator) {
  if (s == nullptr) return s;
  const std::size_t length = length_of(s);
  // The first ',' or '.' marks the point; a comma found there is rewritten as '.', and later ones
  // are left as they are.
  std::size_t point = length;
  for (std::size_t i = 0; i < length; ++i) {
    if (s[i] == ',') {
      s[i] = '.';
    }
    if (s[i] == '.') {
      point = i;
      break;
    }
  }
  // (digits - 1) / 3 is the number of separators. Example: "-1234567", no point: 8 characters + 2
  // separators = 10, so room 10 groups the text and room 9 returns it unchanged. A room of 0 or
  // less sets no limit.
  int digits = 0;
  for (std::size_t i = 0; i < point; ++i)
    if (s[i] >= '0' && s[i] <= '9') ++digits;
  // The whole integer part with its separators must fit the room; a sign counts too, so
  // that the grouped text never passes the room.
  if (room > 0 && room - static_cast<int>(length - point) < static_cast<int>(point) + (digits - 1) / 3) return s;
  group_integer_part(s, point, separator);
  return s;
}

template <typename Char>
Char** make_line_array(std::basic_string<Char> text, int* count) {
  // line_no_length works on its own block, so the text is copied into malloc'd memory; if it
  // returns null the block is freed and *count is 0.
  auto* block = static_cast<Char*>(std::malloc((text.size() + 1) * sizeof(Char)));
  if (block == nullptr) dispaly_out_of_memory_and_exit();
  std::memcpy(block, text.c_str(), (text.size() + 1) * sizeof(Char));
  int longest = 0;
  Char** lines = line_no_length(count, &longest, block);
  if (lines == nullptr) {
    std::free(block);
    *count = 0;
  }
  return lines;
}

template <typename Char>
Char** cut_chr_string_impl(const Char* s, int width, int* count, const Char* breakers) {
  *count = 0;
  // Null, empty text or a width below 1 gives no lines and *count 0.
  if (s == nullptr || *s == 0 || width < 1) return nullptr;
  std::basic_string<Char> t(s);
  auto is_breaker = [breakers](Char c) {
    if (breakers == nullptr) return false;
    for (const Char* b = breakers; *b != 0; ++b)
      if (*b == c) return true;
    return false;
  };
  std::size_t line_start = 0;
  std::ptrdiff_t brk = -1;  // the last break column of the line, absolute
  bool brk_is_space = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const Char c = t[i];
    if (c == '\n') {
      line_start = i + 1;
      brk = -1;
      continue;
    }
    if (c == ' ') {
      brk = static_cast<std::ptrdiff_t>(i);
      brk_is_space = true;
    }
    // Character i would make the line longer than width. Example, width 5 on "abc defgh": at i = 5
    // the space at 3 becomes '\n', giving "abc" and "defgh".
    if (i - line_start >= static_cast<std::size_t>(width)) {
      if (brk >= 0 && brk_is_space) {
        t[static_cast<std::size_t>(brk)] = '\n';
        line_start = static_cast<std::size_t>(brk) + 1;
      } else if (brk >= 0) {
        // The line feed goes after the breaker, so the breaker stays at the end of its line; ++i
        // follows the character that the insertion moved right.
        t.insert(static_cast<std::size_t>(brk) + 1, 1, Char('\n'));
        line_start = static_cast<std::size_t>(brk) + 2;
        ++i;
      } else {
        t.insert(i, 1, Char('\n'));  // cut the word at the width
        line_start = i + 1;
        brk = -1;
        continue;  // the character now after the line feed is looked at again
      }
      brk = -1;
      // After a break, a space at i becomes the next line's first break candidate.
      if (t[i] == ' ') {
        brk = static_cast<std::ptrdiff_t>(i);
        brk_is_space = true;
      }
    }
    // A space is never taken as a breaker; its break is recorded above as a character to replace.
    if (c != ' ' && is_breaker(c)) {
      brk = static_cast<std::ptrdiff_t>(i);
      brk_is_space = false;
    }
  }
  return make_line_array(t, count);
}

// The wrapping of how_many_lines on s in place; the number of lines, 0 when a word does
// not fit (the text then keeps the breaks made so far).
int wrap(char* s, int width, unsigned flags) {
  // Flag bit 1 turns existing line feeds into spaces first, bit 2 writes '\n' at each break, and
  // bit 4 keeps line feeds as forced breaks.
  if ((flags & 1) != 0)
    for (char* p = s; *p != 0; ++p)
      if (*p == '\n') *p = ' ';
  int lines = 1;
  std::ptrdiff_t line_start = 0;
  std::ptrdiff_t last = -1;
  for (std::ptrdiff_t i = 0;; ++i) {
    const char c = s[i];
    if (c == ' ' || c == '\n' || c == 0) {
      // Example, width 5 on "ab cd ef": at the end, 8 - 0 > 5, so the line breaks at the space at
      // 5, the next line starts at 6, 8 - 6 = 2 fits, and the result is 2 lines.
      if (i - line_start > width) {
        // The first word of the line is already wider than width.
        if (last < 0) return 0;
        if ((flags & 2) != 0) s[last] = '\n';
        ++lines;
        line_start = last + 1;
        // After the break the word alone is still wider than width.
        if (i - line_start > width) return 0;
      }
      if (c == '\n' && (flags & 4) != 0) {
        ++lines;
        line_start = i + 1;
        last = -1;
      } else {
        last = i;
      }
      if (c == 0) break;
    }
  }
  return lines;
}

// text and position locate the next token; cut is where a NUL replaced saved, so the byte can be
// put back; max caps the token length; cursor is an offset in text.
struct Tokenizer {
  char* text = nullptr;
  std::size_t position = 0;
  char* cut = nullptr;
  char saved = 0;
  std::string separators;
  int max = 1;
  int cursor = 0;
};

// A function-local static: every caller shares one tokenizer, so only one text can be tokenized at
// a time.
Tokenizer& tokenizer() {
  static Tokenizer state;
  return state;
}

}  // namespace

constexpr std::array<unsigned char, 256> polish_to_upper_seq = make_polish_upper();
namespace {
// kPolishUpper is the local name for the table defined outside the anonymous namespace.
constexpr const std::array<unsigned char, 256>& kPolishUpper = polish_to_upper_seq;
}

char* delete_char(char* s, int pos) {
  // strlen(s + pos) bytes from pos + 1 include the terminator; pos must lie inside the string.
  std::memmove(s + pos, s + pos + 1, std::strlen(s + pos));
  return s;
}

char* insert_char(char* s, unsigned ch, int pos) {
  // The +1 shifts the terminator too, so the buffer needs one spare byte.
  std::memmove(s + pos + 1, s + pos, std::strlen(s + pos) + 1);
  s[pos] = static_cast<char>(ch);
  return s;
}

char16_t* insert_char(char16_t* s, unsigned ch, int pos) {
  std::memmove(s + pos + 1, s + pos, (length_of(s + pos) + 1) * sizeof(char16_t));
  s[pos] = static_cast<char16_t>(ch);
  return s;
}

char* del_chr(char* s, char c) {
  char* p = std::strchr(s, c);
  // Returns where the first c was, now holding the next character; c == 0 gives null because
  // strchr matches the terminator.
  if (p == nullptr || c == 0) return nullptr;
  std::memmove(p, p + 1, std::strlen(p));
  return p;
}

char* str_chr_from_to(char* s, char from, char to) {
  // from must be nonzero, because strchr would match the terminator.
  COLL_ASSERT(from != 0);
  for (char* p = std::strchr(s, from); p != nullptr; p = std::strchr(p + 1, from)) *p = to;
  return s;
}

char* replace_chars(char* s, char from, char to) {
  for (char* p = s; *p != 0; ++p)
    if (*p == from) *p = to;
  return s;
}

// Keeps the order of the other characters; edit_commas passes one character twice to remove a
// single kind.
char* remove_chars(char* s, char a, char b) {
  if (s == nullptr) return nullptr;
  char* out = s;
  for (const char* p = s; *p != 0; ++p)
    if (*p != a && *p != b) *out++ = *p;
  *out = 0;
  return s;
}

char* change_end_line_to_space(char* s) {
  if (s == nullptr) return nullptr;
  char* out = s;
  for (const char* p = s; *p != 0; ++p) {
    // CR is dropped and LF becomes a space, so a CR LF pair ends as one space.
    if (*p == '\r') continue;
    *out++ = *p == '\n' ? ' ' : *p;
  }
  *out = 0;
  return s;
}

// Pads with spaces or cuts to exactly width - 1 characters and returns that count; the buffer must
// hold width bytes.
int insert_spaces_at_end(char* s, int width) {
  int n = static_cast<int>(std::strlen(s));
  while (n < width - 1) s[n++] = ' ';
  s[width - 1] = 0;
  return width - 1;
}

char* center_string(char* s, int width) {
  const int n = static_cast<int>(std::strlen(s));
  if (n >= width) return s;
  // The odd extra space goes to the left. Example: "ab" in width 5 gives before 2 and after 1, "
  // ab ". The buffer needs width + 1 bytes.
  const int before = (width - n + 1) / 2;
  std::memmove(s + before, s, static_cast<std::size_t>(n));
  std::memset(s, ' ', static_cast<std::size_t>(before));
  std::memset(s + before + n, ' ', static_cast<std::size_t>(width - before - n));
  s[width] = 0;
  return s;
}

char* str_copy_expand(char* dst, const char* src, int width) {
  int i = 0;
  // Copies at most width characters and pads the rest with spaces; a null src gives width spaces.
  for (; i < width && src != nullptr && src[i] != 0; ++i) dst[i] = src[i];
  for (; i < width; ++i) dst[i] = ' ';
  dst[width > 0 ? width : 0] = 0;
  return dst;
}

char* skip_space(char* s) {
  while (*s == ' ') ++s;
  // Only ' ' is skipped, not the whole w1250 space class; text of spaces alone gives null.
  return *s != 0 ? s : nullptr;
}

int len_without_spaces(const char* s) {
  int n = 0;
  for (; *s != 0; ++s)
    if (*s != ' ') ++n;
  return n;
}

const char* skip_spaces(const char* s) {
  while (*s != 0 && is_space_class(*s)) ++s;
  return s;
}

char* skip_till_space(char* s) {
  while (*s != 0 && !is_space_class(*s)) ++s;
  return s;
}

// Walks back from s + pos over space-class characters, at most pos steps, so the result never goes
// before s.
char* backskip_spaces(char* s, int pos) {
  char* p = s + pos;
  for (int steps = 0; steps < pos && is_space_class(*p); ++steps) --p;
  return p;
}

char* backskip_till_space(char* s, int pos) {
  char* p = s + pos;
  // Stops on a space-class character or a NUL.
  for (int steps = 0; steps < pos && *p != 0 && !is_space_class(*p); ++steps) --p;
  return p;
}

char* remove_all_spaces(char* s) {
  char* out = s;
  for (const char* p = s; *p != 0; ++p)
    if (!is_space_class(*p)) *out++ = *p;
  *out = 0;
  return s;
}

char* remove_duplicate_spaces(char* s) {
  char* out = s;
  for (const char* p = s; *p != 0; ++p)
    if (!(is_space_class(p[0]) && p[1] != 0 && is_space_class(p[1]))) *out++ = *p;
  *out = 0;
  return s;
}

// Positions are 1-based, as the bounds here use; end = -1 means the whole text. Each run of spaces
// shrinks to one, and end drops by the deleted count so it still marks the same character.
void remove_multiple_spaces(UnicodeString& s, int start, int end) {
  if (end == -1) end = s.Length();
  for (int pos = start < 1 ? 1 : start; pos < end && pos < s.Length(); ++pos) {
    if (s[pos] != u' ') continue;
    int run = 0;
    while (pos + 1 + run <= s.Length() && s[pos + 1 + run] == u' ') ++run;
    if (run > 0) {
      s.Delete(pos + 1, run);
      end -= run;
    }
  }
}

// Trailing thousands separators are stripped along with spaces.
char* trim_right(char* s) {
  std::size_t n = std::strlen(s);
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == QV_THOUSANDS_SEPARATOR)) --n;
  s[n] = 0;
  return s;
}

char16_t* wtrim_right(char16_t* s) {
  std::size_t n = length_of(s);
  while (n > 0 && (s[n - 1] == u' ' || s[n - 1] == QV_WIDE_THOUSANDS_SEPARATOR)) --n;
  s[n] = 0;
  return s;
}

// The right side drops spaces and separators, the left side drops ' ' only.
char* trim(char* s) {
  if (s == nullptr) return nullptr;
  trim_right(s);
  std::size_t run = 0;
  while (s[run] == ' ') ++run;
  if (run > 0) std::memmove(s, s + run, std::strlen(s + run) + 1);
  return s;
}

char16_t* wtrim(char16_t* s) {
  if (s == nullptr) return nullptr;
  wtrim_right(s);
  std::size_t run = 0;
  while (s[run] == u' ') ++run;
  if (run > 0) std::memmove(s, s + run, (length_of(s + run) + 1) * sizeof(char16_t));
  return s;
}

// At most n characters are copied and then trimmed; dst needs n + 1 bytes.
char* strcpy_and_norm(char* dst, const char* src, std::size_t n) {
  if (dst == nullptr) return nullptr;
  if (src == nullptr) {
    dst[0] = 0;
    return dst;
  }
  std::size_t i = 0;
  for (; i < n && src[i] != 0; ++i) dst[i] = src[i];
  dst[i] = 0;
  return trim(dst);
}

// Skips the rest of the current word, then the gap; returns the next word's start or the
// terminator's index.
int find_next_word(const char* s, int pos) {
  while (s[pos] != 0 && !is_space_class(s[pos])) ++pos;
  while (s[pos] != 0 && is_space_class(s[pos])) ++pos;
  return pos;
}

// Example: "ab  cd" with pos 4 skips the spaces at 3 and 2, then "ab", and returns 0.
int find_prev_word(const char* s, int pos) {
  int i = pos - 1;
  while (i >= 0 && is_space_class(s[i])) --i;
  while (i >= 0 && !is_space_class(s[i])) --i;
  return i + 1;
}

// Removes from pos up to the start of the next word, the gap included.
unsigned char* del_next_word(unsigned char* s, int pos) {
  char* text = reinterpret_cast<char*>(s);
  const int end = find_next_word(text, pos);
  std::memmove(text + pos, text + end, std::strlen(text + end) + 1);
  return s;
}

// Removes from the previous word's start up to pos and returns that start for the cursor.
int del_prev_word(char* s, int pos) {
  const int start = find_prev_word(s, pos);
  std::memmove(s + start, s + pos, std::strlen(s + pos) + 1);
  return start;
}

namespace {

// At most size - 1 characters of src and a terminator; a null src gives the empty text.
template <typename Char>
Char* n_cpy(Char* dst, const Char* src, int size) {
  // A size of 0 or less writes nothing, not even a terminator.
  if (dst == nullptr || size <= 0) return dst;
  int i = 0;
  if (src != nullptr)
    for (; i < size - 1 && src[i] != 0; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

}  // namespace

char* str_n_cpy(char* dst, const char* src, int size) { return n_cpy(dst, src, size); }

char16_t* wcs_n_cpy(char16_t* dst, const char16_t* src, int size) { return n_cpy(dst, src, size); }

// size is the whole dst buffer, not the space left; the text is cut at size - 1 characters.
char* str_n_cat(char* dst, const char* src, int size) {
  if (src == nullptr || dst == nullptr) return dst;
  int n = static_cast<int>(std::strlen(dst));
  for (; n < size - 1 && *src != 0; ++n, ++src) dst[n] = *src;
  dst[n] = 0;
  return dst;
}

namespace {

// The list must end with a null pointer. All arguments are read even after dst fills; copying
// simply stops at size - 1.
template <typename Char>
Char* n_cpycat(Char* dst, int size, va_list args) {
  if (dst == nullptr || size <= 0) return dst;
  int n = 0;
  while (const Char* next = va_arg(args, const Char*))
    for (; *next != 0 && n < size - 1; ++next) dst[n++] = *next;
  dst[n] = 0;
  return dst;
}

}  // namespace

char* str_n_cpycat(char* dst, int size, ...) {
  va_list args;
  va_start(args, size);
  n_cpycat(dst, size, args);
  va_end(args);
  return dst;
}

char16_t* wcs_n_cpycat(char16_t* dst, int size, ...) {
  va_list args;
  va_start(args, size);
  n_cpycat(dst, size, args);
  va_end(args);
  return dst;
}

char* strcpycat(char* dst, const char* a, const char* b) {
  // Joining into a std::string before copying lets a or b point into dst; dst must hold both texts
  // and the NUL.
  const std::string joined = std::string(a != nullptr ? a : "") + (b != nullptr ? b : "");
  std::memcpy(dst, joined.c_str(), joined.size() + 1);
  return dst;
}

char16_t* wcscpycat(char16_t* dst, const char16_t* a, const char16_t* b) {
  const std::u16string joined = std::u16string(a != nullptr ? a : u"") + (b != nullptr ? b : u"");
  std::memcpy(dst, joined.c_str(), (joined.size() + 1) * sizeof(char16_t));
  return dst;
}

// The list ends with a null pointer; the result is malloc'd through str_dup.
char* strdup_n_cpycat(const char* first, ...) {
  std::string all(first != nullptr ? first : "");
  va_list args;
  va_start(args, first);
  while (const char* next = va_arg(args, const char*)) all += next;
  va_end(args);
  return str_dup(all.c_str());
}

char* strdup_n_cat(char* s, ...) {
  std::string all(s != nullptr ? s : "");
  va_list args;
  va_start(args, s);
  while (const char* next = va_arg(args, const char*)) all += next;
  va_end(args);
  // s must be null or malloc'd, and it must not be used after the call; the grown block is
  // returned.
  auto* grown = static_cast<char*>(std::realloc(s, all.size() + 1));
  if (grown == nullptr) dispaly_out_of_memory_and_exit();
  std::memcpy(grown, all.c_str(), all.size() + 1);
  return grown;
}

char* str_dup(const char* s) {
  if (s == nullptr) return nullptr;
  return static_cast<char*>(memdup(s, static_cast<unsigned>(std::strlen(s) + 1)));
}

char16_t* wcs_dup(const char16_t* s) {
  if (s == nullptr) return nullptr;
  return static_cast<char16_t*>(memdup(s, static_cast<unsigned>((length_of(s) + 1) * sizeof(char16_t))));
}

void* memdup(const void* p, unsigned n) {
  // Asks for at least 1 byte, so a zero size still gets a block; failure returns null and does not
  // exit.
  void* copy = std::malloc(n > 0 ? n : 1);
  if (copy != nullptr && n > 0) std::memcpy(copy, p, n);
  return copy;
}

// Halves the size until malloc succeeds or the size reaches minimum. Example: wanted 800, minimum
// 100 tries 800, 400, 200, 100 and then returns null; *got holds the last size tried.
void* malloc_max(std::size_t minimum, std::size_t wanted, std::size_t* got) {
  std::size_t size = wanted;
  for (;;) {
    void* block = std::malloc(size);
    if (got != nullptr) *got = size;
    if (block != nullptr) return block;
    if (size <= minimum) return nullptr;
    size /= 2;
  }
}

int str_cmp(const char* a, const char* b) {
  // A null pointer sorts before any text, and two nulls are equal.
  if (a == nullptr || b == nullptr) return a == b ? 0 : a == nullptr ? -1 : 1;
  return std::strcmp(a, b);
}

int wcs_cmp(const char16_t* a, const char16_t* b) {
  if (a == nullptr || b == nullptr) return a == b ? 0 : a == nullptr ? -1 : 1;
  for (;; ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
    if (*a == 0) return 0;
  }
}

int str_icmp(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b ? 0 : a == nullptr ? -1 : 1;
  return strcasecmp(a, b);
}

int wcs_icmp(const char16_t* a, const char16_t* b) {
  if (a == nullptr || b == nullptr) return a == b ? 0 : a == nullptr ? -1 : 1;
  for (;; ++a, ++b) {
    const char16_t x = wide_lower(*a);
    const char16_t y = wide_lower(*b);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

// A qsort-style comparator over an array of char pointers.
int str_ptr_cmp(const void* a, const void* b) {
  return std::strcmp(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}

bool str_start_with(const char* text, const char* prefix) {
  // strncmp stops at a NUL, so a shorter text fails; an empty prefix always matches.
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Compares through the Polish upper-case table; a text that ends first fails when its terminator
// meets a prefix character.
bool stri_start_with(const char* text, const char* prefix) {
  for (; *prefix != 0; ++prefix, ++text)
    if (kPolishUpper[u8(*text)] != kPolishUpper[u8(*prefix)]) return false;
  return true;
}

int to_upper_pl(int c) { return kPolishUpper[static_cast<unsigned char>(c)]; }

// Copies through the terminator and stops there; dst is terminated only when src ends within n
// bytes.
char* str_pl_to_upper(char* dst, const char* src, int n) {
  for (int i = 0; i < n; ++i) {
    dst[i] = static_cast<char>(kPolishUpper[u8(src[i])]);
    if (src[i] == 0) break;
  }
  return dst;
}

namespace {

// The digit area of one number in the natural comparison: 1216 bytes with the terminator.
constexpr std::size_t kNumberArea = 1216;

// Collects the number at s (digits and at most one decimal point '.' or ','), moving s
// past it; the digits beyond the area are skipped.
double collect_number(const char*& s) {
  // A comma is stored as '.' because std::from_chars takes only '.'; a second point ends the
  // number. Example: "12,5x" gives 12.5 and leaves s at 'x'.
  char area[kNumberArea];
  std::size_t n = 0;
  bool point = false;
  for (;; ++s) {
    char c = *s;
    if (!is_digit(c)) {
      if ((c == '.' || c == ',') && !point) {
        point = true;
        c = '.';
      } else {
        break;
      }
    }
    if (n < kNumberArea - 1) area[n++] = c;
  }
  double value = 0.0;
  std::from_chars(area, area + n, value);
  return value;
}

}  // namespace

int strcmp_pl_i_dig(const char* a, const char* b) {
  // Skips the common prefix of equal non-digit bytes; digit runs are then compared as numbers, the
  // rest by w1250_sort_weight. Example: "a9" against "a10" compares 9 with 10 and gives -1.
  while (*a != 0 && *a == *b && !is_digit(*a)) {
    ++a;
    ++b;
  }
  for (;;) {
    if (is_digit(*a) && is_digit(*b)) {
      const double x = collect_number(a);
      const double y = collect_number(b);
      if (x != y) return x < y ? -1 : 1;
      continue;
    }
    const int wa = w1250_sort_weight(u8(*a));
    const int wb = w1250_sort_weight(u8(*b));
    if (wa != wb || *a == 0) return wa - wb;
    ++a;
    ++b;
  }
}

bool str_is_empty(const char* s) { return s == nullptr || *s == 0; }
bool str_is_empty(const char16_t* s) { return s == nullptr || *s == 0; }
void str_set_empty(char* s) { s[0] = 0; }
void str_set_empty(char16_t* s) { s[0] = 0; }
std::size_t wcs_len(const char16_t* s) { return s != nullptr ? length_of(s) : 0; }

char16_t wide_lower(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  // Latin-1 capitals 0xC0 to 0xDE, except 0xD7, map to the code 32 higher.
  if (c < 0xC0) return c;
  if (c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    // Latin Extended-A: capitals and small letters alternate; the parity changes at 0x139 and 0x179.
    const bool even_is_capital = (c < 0x138) || (c >= 0x14A && c < 0x178);
    // Example: 0x141 lies in the odd-capital span, so it maps to 0x142; 0x104 is even and below
    // 0x138, so it maps to 0x105.
    const bool capital = even_is_capital ? (c % 2 == 0) : (c % 2 == 1);
    if (capital) return static_cast<char16_t>(c + 1);
  }
  return c;
}

char* put_commas(char* s, int room) { return put_commas_impl(s, room, QV_THOUSANDS_SEPARATOR); }
char16_t* put_commas(char16_t* s, int room) { return put_commas_impl(s, room, QV_WIDE_THOUSANDS_SEPARATOR); }

// Strips separators, regroups the integer part and moves *cursor by the change in length: "1234"
// with the cursor at 4 becomes "1,234" with the cursor at 5. A leading '.' counts as no point. A
// cursor of 0 stays and the new length is returned.
int edit_commas(char* s, int* cursor) {
  const int old_length = static_cast<int>(std::strlen(s));
  remove_chars(s, QV_THOUSANDS_SEPARATOR, QV_THOUSANDS_SEPARATOR);
  const char* dot = std::strchr(s, '.');
  const std::size_t point = dot == nullptr || dot == s ? std::strlen(s) : static_cast<std::size_t>(dot - s);
  group_integer_part(s, point, QV_THOUSANDS_SEPARATOR);
  const int new_length = static_cast<int>(std::strlen(s));
  if (*cursor == 0) return new_length;
  *cursor += new_length - old_length;
  if (*cursor < 0) *cursor = 0;
  return *cursor;
}

char* clear_all_commas(char* dst, const char* src) {
  char* out = dst;
  for (; *src != 0; ++src)
    if (*src != QV_THOUSANDS_SEPARATOR) *out++ = *src;
  *out = 0;
  return dst;
}

char* change_comma_into_period(char* s) { return s != nullptr ? replace_chars(s, ',', '.') : nullptr; }

double double_from_str(const UnicodeString& s) {
  std::string ascii;
  for (char16_t c : s.str()) {
    // Both separator kinds are dropped, and any non-ASCII unit becomes '?' so parsing stops there;
    // a failed parse gives 0.
    if (c == FormatSettings.ThousandSeparator || c == QV_WIDE_THOUSANDS_SEPARATOR) continue;
    if (c == FormatSettings.DecimalSeparator) c = u'.';
    ascii += c < 0x80 ? static_cast<char>(c) : '?';
  }
  double value = 0.0;
  return scan_number(ascii, value) == std::errc() ? value : 0.0;
}

namespace {

template <class Number>
std::errc scan_leading(std::string_view text, Number& value) {
  // Leading whitespace is skipped; the value is written only on success, and text after the number
  // is ignored.
  std::size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])) != 0) ++start;
  // std::from_chars takes a '-' but no '+'; "+-1" is no number.
  if (start + 1 < text.size() && text[start] == '+' && text[start + 1] != '-') ++start;
  Number read{};
  const auto result = std::from_chars(text.data() + start, text.data() + text.size(), read);
  if (result.ec == std::errc()) value = read;
  return result.ec;
}

}  // namespace

std::errc scan_number(std::string_view text, int& value) { return scan_leading(text, value); }
std::errc scan_number(std::string_view text, std::int64_t& value) { return scan_leading(text, value); }
std::errc scan_number(std::string_view text, double& value) { return scan_leading(text, value); }

// Example: "MCMXC" adds M = 1000, CM = 900 with limit 999, XC = 90 with limit 99, for 1990.
// Unknown characters or a symbol above the limit give -1; the empty text gives 0.
int roman2arabic(const char* s) {
  auto value_of = [](char c) {
    switch (c) {
      case 'M': return 1000;
      case 'D': return 500;
      case 'C': return 100;
      case 'L': return 50;
      case 'X': return 10;
      case 'V': return 5;
      case 'I': return 1;
      default: return 0;
    }
  };
  int total = 0;
  int limit = 1000;  // the largest symbol allowed next
  for (const char* p = s; *p != 0; ++p) {
    const int v = value_of(*p);
    if (v == 0 || v > limit) return -1;
    const int next = p[1] != 0 ? value_of(p[1]) : 0;
    const bool subtractive = next > v && (next == 5 * v || next == 10 * v) && (v == 1 || v == 10 || v == 100);
    if (subtractive) {
      total += next - v;
      limit = next - 1;  // only symbols smaller than the pair's larger symbol
      ++p;
    } else {
      total += v;
      limit = v;
    }
  }
  return total;
}

char* str_to_hex(char* dst, const char* src, int n) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < n; ++i) {
    // Two upper-case digits per byte, the high nibble first; dst needs 2n + 1 bytes.
    dst[2 * i] = kDigits[u8(src[i]) >> 4];
    dst[2 * i + 1] = kDigits[u8(src[i]) & 0xF];
  }
  dst[n > 0 ? 2 * n : 0] = 0;
  return dst;
}

// Only 0-9 and A-F are read, other characters count as 0; a trailing odd character is ignored.
// Returns the byte count and writes no terminator.
int hex_to_str(char* dst, const char* hex) {
  auto nibble = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
  };
  int n = 0;
  for (; hex[0] != 0 && hex[1] != 0; hex += 2) dst[n++] = static_cast<char>(nibble(hex[0]) << 4 | nibble(hex[1]));
  return n;
}

int how_many_lines(char* s, int width, unsigned flags) {
  // Flag bits 1 or 2 change the text, so s itself is wrapped; otherwise the count runs on a copy
  // and s is untouched.
  if ((flags & 3) != 0) return wrap(s, width, flags);
  std::string copy(s);
  return wrap(copy.data(), width, flags);
}

char** cut_string_ext(const char* s, int width, int* count, unsigned flags) {
  *count = 0;
  if (s == nullptr || *s == 0) return nullptr;
  std::string copy(s);
  wrap(copy.data(), width, flags);
  return make_line_array(copy, count);
}

// Flags 3 turn line feeds into spaces and write the breaks.
char** cut_string(const char* s, int width, int* count) { return cut_string_ext(s, width, count, 3); }

char** cut_chr_string(const char* s, int width, int* count, const char* breakers, int) {
  return cut_chr_string_impl(s, width, count, breakers);
}

char16_t** cut_chr_string(const char16_t* s, int width, int* count, const char16_t* breakers, int) {
  return cut_chr_string_impl(s, width, count, breakers);
}

void free_cut_string(char** lines) {
  if (lines == nullptr) return;
  std::free(lines[0]);
  std::free(lines);
}

void free_cut_string(char16_t** lines) {
  if (lines == nullptr) return;
  std::free(lines[0]);
  std::free(lines);
}

void set_word_string(char* s, int max, const char* separators, int cursor) {
  Tokenizer& t = tokenizer();
  // Puts back the byte that the last token's NUL replaced in the previous text.
  if (t.cut != nullptr) *t.cut = t.saved;
  t.text = s;
  t.position = 0;
  t.cut = nullptr;
  t.separators = separators != nullptr ? separators : "";
  COLL_ASSERT(max > 0);
  t.max = max > 0 ? max : 1;
  t.cursor = cursor;
}

// Returns the next token in place, NUL-terminated until the next call. A separator at the start is
// a token of its own, and the separator after a word is consumed with it: with "," on "ab,,c" the
// tokens are "ab", ",", "c". Words longer than max are split.
char* get_word_string(int* len, int* cursor_in_token) {
  Tokenizer& t = tokenizer();
  if (t.cut != nullptr) {
    *t.cut = t.saved;
    t.cut = nullptr;
  }
  *len = 0;
  *cursor_in_token = -1;
  if (t.text == nullptr) return nullptr;
  char* start = t.text + t.position;
  if (*start == 0) return start;
  auto is_separator = [&t](char c) { return c != 0 && t.separators.find(c) != std::string::npos; };
  std::size_t n = 0;
  std::size_t consumed = 0;
  if (is_separator(*start)) {
    n = consumed = 1;
  } else {
    while (start[n] != 0 && !is_separator(start[n])) ++n;
    if (n > static_cast<std::size_t>(t.max)) {
      n = consumed = static_cast<std::size_t>(t.max);
    } else {
      consumed = n + (start[n] != 0 ? 1 : 0);
    }
  }
  t.position += consumed;
  t.cut = start + n;
  t.saved = *t.cut;
  *t.cut = 0;
  *len = static_cast<int>(n);
  const int offset = static_cast<int>(start - t.text);
  // Set whenever the cursor lies before the token's end, so a cursor before the token gives a
  // negative offset; -1 stays only when the cursor is at or past the end.
  if (t.cursor - offset < *len) *cursor_in_token = t.cursor - offset;
  return start;
}

std::vector<UnicodeString> cut_search_mask(const UnicodeString& mask) {
  std::vector<UnicodeString> words;
  const std::u16string_view text = mask.view();
  if (text.empty()) return words;
  std::size_t start = 0;
  for (;;) {
    const std::size_t space = text.find(u' ', start);
    // Splits at every single space, so "a  b" gives "a", "" and "b".
    words.push_back(UnicodeString(text.substr(start, space == std::u16string_view::npos ? std::u16string_view::npos : space - start)));
    if (space == std::u16string_view::npos) break;
    start = space + 1;
  }
  return words;
}
