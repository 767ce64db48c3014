/*
 * Turns numbers and dates into display text and rounds values to fixed steps. Nearly every
 * formatter takes its output from a ring of 20 static buffers that get_format_buffer hands out in
 * turn. The usual path is: round with round_double, print with snprintf, group thousands with
 * put_commas, then swap the dot for the user's decimal separator. The show_zero_* flags decide
 * whether a zero is printed or left as empty text. prepare_date writes into its own static buffer
 * instead of the ring. Qv_Short_Date packs a date into 16 bits.
 */
#include "base/number_format.h"

#include <sys/random.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "base/str_func.h"
#include "platform/vcl/AnsiString.h"
#include "platform/vcl/UnicodeString.h"

// show_zero_ilosc makes format_ilosc(x, decimals) use the zero-keeping formatter. show_zero_cena
// makes format_cena print a near-zero price as a two-decimal zero instead of empty text.
bool show_zero_ilosc = false;
bool show_zero_norma = false;
bool show_zero_cena = false;

namespace {

// Both tables are read at the same index d, which clamp_decimals keeps in 0-6: kSteps[d] is the
// rounding step and kFormats[d] the printf format for d decimals.
constexpr double kSteps[7] = {1, 0.1, 0.01, 0.001, 0.0001, 0.00001, 0.000001};
constexpr const char* kFormats[7] = {"%.0lf", "%.1lf", "%.2lf", "%.3lf", "%.4lf", "%.5lf", "%.6lf"};
// 0.5000001: the rounding bias of the library (0.4999999 rounds up).
constexpr double kRoundingBias = 0.5000001;
// Magnitudes above this are written in the exponent form.
constexpr double kExponentLimit = 1e18;
// Room for thousands separators: the ring buffer without its terminator.
constexpr int kCommaRoom = 100;
// Length of the narrow text in format_wartosc_exw. Its 50 UTF-16 units take 100 bytes, which fits
// in one 101-byte ring buffer.
constexpr int kWideFormatChars = 50;

// Aligned for char16_t because format_wartosc_exw and int_to_wstr reinterpret a buffer as UTF-16
// text.
struct alignas(alignof(char16_t)) FormatBuffer {
  char text[QV_FORMAT_BUFFER_SIZE];
};

FormatBuffer g_ring[QV_FORMAT_RING_SIZE];
// Starts at the ring size so the first get_format_buffer call steps down to the last buffer, index
// 19.
int g_ring_index = QV_FORMAT_RING_SIZE;
// Used only by prepare_date, outside the ring, so each prepare_date call overwrites the text of
// the previous one.
char g_prepare_date[10];

// Out-of-range counts are pinned to the table ends: -3 gives 0 and 9 gives 6.
int clamp_decimals(int decimals) { return decimals < 0 ? 0 : decimals > 6 ? 6 : decimals; }

// Narrow text can carry only one byte, so only the low byte of the UTF-16 separator is used.
char ds_byte() { return static_cast<char>(decimal_separator() & 0xFF); }

// Groups thousands first, then replaces the dot, working in place on the same buffer it returns.
char* finish(char* s, bool commas, bool ds) {
  if (commas) put_commas(s, kCommaRoom);
  if (ds) change_dot_to_DS(s);
  return s;
}

char* print(const char* fmt, double x) {
  char* out = get_format_buffer();
  std::snprintf(out, QV_FORMAT_BUFFER_SIZE, fmt, x);
  return out;
}

}  // namespace

// The bias absorbs binary error. For x = -2.345 and step 0.01, 2.345 / 0.01 may come out as
// 234.4999…; adding 0.5000001 lifts it past 235, so the floor is 235 and the result is -2.35. The
// sign is restored after rounding the magnitude, which makes halves round away from zero.
double round_double(double x, double step) {
  const double m = std::floor(std::fabs(x) / step + kRoundingBias) * step;
  return x < 0 ? -m : m;
}

double round_double(double x, int decimals) { return round_double(x, kSteps[clamp_decimals(decimals)]); }

// Rounds *x in place and returns the new value.
double round_double(double* x, int decimals) { return *x = round_double(*x, decimals); }

double* round_double(double* x, double step) {
  *x = round_double(*x, step);
  return x;
}

double round_cena(double x) { return round_double(x, 0.01); }
double* round_cena(double* x) { return round_double(x, 0.01); }

// For 2.3 the sum is 3.2999999999, which truncates to 3. For 2 + 1e-11 the sum stays below 3, so
// the result is 2.
double round_up_to_int(double x) {
  // 0.9999999999: an excess below 1e-10 does not count.
  return std::trunc(x >= 0 ? x + 0.9999999999 : x - 0.9999999999);
}

char* get_format_buffer() {
  // Counts down and wraps from 0 to 19, so a text stays intact until 20 later calls.
  g_ring_index = g_ring_index == 0 ? QV_FORMAT_RING_SIZE - 1 : g_ring_index - 1;
  return g_ring[g_ring_index].text;
}

const char* format_wartosc(double x, int decimals) {
  // An exact zero gives empty text. Use format_wartosc_zero to print it.
  if (x == 0) {
    char* out = get_format_buffer();
    out[0] = 0;
    return out;
  }
  const int d = clamp_decimals(decimals);
  const double rounded = round_double(x, d);
  // Magnitudes above 1e18 switch to exponent form, so the text fits the 101-byte buffer.
  char* out = print(std::fabs(rounded) > kExponentLimit ? "%.18e" : kFormats[d], rounded);
  return finish(out, true, true);
}

const char* format_percent(double x) { return format_wartosc(x, 2); }

const char* format_cena(double x) {
  // Any price below 0.001 in magnitude counts as zero.
  if (std::fabs(x) < 0.001) {
    if (show_zero_cena) return format_wartosc_zero(0, 2, true, true);
    char* out = get_format_buffer();
    out[0] = 0;
    return out;
  }
  // The price is not rounded first. %.2lf does its own rounding.
  return finish(print(std::fabs(x) > kExponentLimit ? "%.18e" : "%.2lf", x), true, true);
}

// Prints even a zero. The grouping and the separator swap are each optional.
const char* format_wartosc_zero(double x, int decimals, bool commas, bool ds) {
  return finish(print(kFormats[clamp_decimals(decimals)], x), commas, ds);
}

const char* format_ilosc(double x) {
  // Zero test only: a value below 0.0000005 in magnitude gives empty text.
  const double rounded = round_double(x, 0.000001);
  char* out = get_format_buffer();
  if (rounded == 0) {
    out[0] = 0;
    return out;
  }
  std::snprintf(out, QV_FORMAT_BUFFER_SIZE, "%.6lf", x);
  // Trailing zeros are cut only when there is a fraction part: "1.500000" becomes "1.5", and
  // "2.000000" becomes "2" once its bare dot is also dropped.
  if (std::strchr(out, '.') != nullptr) {
    std::size_t n = std::strlen(out);
    while (n > 0 && out[n - 1] == '0') out[--n] = 0;
    if (n > 0 && out[n - 1] == '.') out[--n] = 0;
  }
  put_commas(out, kCommaRoom);
  std::size_t n = std::strlen(out);
  // If grouping made the text longer than 100 characters, only the last 100 and the terminator are
  // kept, moved to the start.
  if (n > static_cast<std::size_t>(kCommaRoom)) std::memmove(out, out + (n - kCommaRoom), kCommaRoom + 1);
  return change_dot_to_DS(out);
}

const char* format_ilosc(double x, int decimals) {
  // With show_zero_ilosc a zero prints as a number. Otherwise it is empty text.
  return show_zero_ilosc ? format_wartosc_zero(x, decimals, true, true) : format_wartosc(x, decimals);
}

const char* format_krotnosc(double x, int decimals) {
  // A factor of exactly 1 gives empty text. Every other value, zero included, is printed.
  if (x == 1) {
    char* out = get_format_buffer();
    out[0] = 0;
    return out;
  }
  return format_wartosc_zero(x, decimals, true, true);
}

namespace {

template <typename Char>
void drop_trailing_zeros(Char* s, int max_decimals, int min_decimals) {
  // With no decimals there is nothing to cut.
  if (max_decimals <= 0) return;
  // The first '.' or ',' is taken as the decimal point.
  Char* separator = nullptr;
  for (Char* p = s; *p != 0; ++p)
    if (*p == '.' || *p == ',') {
      separator = p;
      break;
    }
  if (separator == nullptr) return;
  std::size_t n = std::char_traits<Char>::length(s);
  // Removes at most max - min zeros, and only those right of the separator. "2,500" with max 3,
  // min 1 becomes "2,5". "2,000" with min 0 becomes "2,", and the next line then removes the bare
  // separator.
  for (int removed = 0; removed < max_decimals - min_decimals && n > 0 && s[n - 1] == '0' && s + n - 1 > separator; ++removed) s[--n] = 0;
  if (s + n - 1 == separator) s[--n] = 0;
}

}  // namespace

// The cast is valid because the pointer comes from the writable ring.
const char* format_wartosc_ex(double x, int max_decimals, int min_decimals) {
  char* out = const_cast<char*>(format_wartosc_zero(x, max_decimals, true, true));
  drop_trailing_zeros(out, clamp_decimals(max_decimals), min_decimals);
  return out;
}

const char16_t* format_wartosc_exw(double x, int max_decimals, int min_decimals) {
  // Takes the whole ring buffer as UTF-16 text.
  auto* out = reinterpret_cast<char16_t*>(get_format_buffer());
  char narrow[kWideFormatChars];
  std::snprintf(narrow, sizeof narrow, kFormats[clamp_decimals(max_decimals)], x);
  std::size_t i = 0;
  // Formatted output holds only ASCII, so widening each byte gives the same characters.
  for (; narrow[i] != 0; ++i) out[i] = static_cast<unsigned char>(narrow[i]);
  out[i] = 0;
  // Leaves room for grouping within the 50-unit wide text.
  put_commas(out, kWideFormatChars - 1);
  change_dot_to_DS(out);
  drop_trailing_zeros(out, clamp_decimals(max_decimals), min_decimals);
  return out;
}

// Zero gives empty text.
const char* format_int_not_zero(int n) {
  char* out = get_format_buffer();
  if (n == 0)
    out[0] = 0;
  else
    std::snprintf(out, QV_FORMAT_BUFFER_SIZE, "%d", n);
  return out;
}

// Zero gives empty text. Other values get thousands grouping but no separator swap.
const char* format_int_with_delimiter(unsigned n) {
  char* out = get_format_buffer();
  if (n == 0) {
    out[0] = 0;
    return out;
  }
  std::snprintf(out, QV_FORMAT_BUFFER_SIZE, "%u", n);
  return put_commas(out, kCommaRoom);
}

const char* int_to_str(int n) {
  char* out = get_format_buffer();
  std::snprintf(out, QV_FORMAT_BUFFER_SIZE, "%d", n);
  return out;
}

// A 16-byte buffer holds any int in decimal with its sign.
const char16_t* int_to_wstr(int n) {
  auto* out = reinterpret_cast<char16_t*>(get_format_buffer());
  char narrow[16];
  std::snprintf(narrow, sizeof narrow, "%d", n);
  std::size_t i = 0;
  for (; narrow[i] != 0; ++i) out[i] = static_cast<char16_t>(narrow[i]);
  out[i] = 0;
  return out;
}

// Always a dot and no grouping, so other code can read it back.
const char* cena_to_str(double x) { return print("%.2lf", x); }

// Up to 15 significant digits, no grouping. The dot is swapped only when ds is set.
const char* double_to_str(double x, bool ds) { return finish(print("%.15lg", x), false, ds); }

// A caller-given number of decimals, no grouping.
const char* double_to_str_dokl(double x, int precision, bool ds) {
  char* out = get_format_buffer();
  std::snprintf(out, QV_FORMAT_BUFFER_SIZE, "%.*lf", precision, x);
  return finish(out, false, ds);
}

// Six decimals, always with the user's separator.
const char* value_to_str(double x) { return finish(print("%lf", x), false, true); }

// Upper-case hex without leading zeros.
const char* int64_to_hex_str(const std::uint64_t* v) {
  char* out = get_format_buffer();
  std::snprintf(out, QV_FORMAT_BUFFER_SIZE, "%llX", static_cast<unsigned long long>(*v));
  return out;
}

// The year is padded to four with spaces, the month and day to two with zeros.
const char* format_date(int year, int month, int day) {
  char* out = get_format_buffer();
  std::snprintf(out, QV_FORMAT_BUFFER_SIZE, "%4d-%02d-%02d", year, month, day);
  return out;
}

const char* format_date(TDateTime date) {
  unsigned short y = 0, m = 0, d = 0;
  date.DecodeDate(&y, &m, &d);
  return format_date(y, m, d);
}

const char* format_date(const Qv_Short_Date& date) {
  int y = 0, m = 0, d = 0;
  date.get(&y, &m, &d);
  // A zero day marks the empty date.
  if (d == 0) return nullptr;
  return format_date(y, m, d);
}

const char* format_to_yyyy_mm_dd(const char* yymmdd) {
  if (yymmdd == nullptr || std::strlen(yymmdd) < 6) return nullptr;
  char* out = get_format_buffer();
  // Only the first six characters are read, and the century is always taken as 20.
  std::snprintf(out, QV_FORMAT_BUFFER_SIZE, "20%2.2s-%2.2s-%2.2s", yymmdd, yymmdd + 2, yymmdd + 4);
  return out;
}

const char* prepare_date(TDateTime date) {
  // Cleared first, so every early return yields empty text.
  std::memset(g_prepare_date, 0, sizeof g_prepare_date);
  unsigned short y = 0, m = 0, d = 0;
  date.DecodeDate(&y, &m, &d);
  // A month or day out of range leaves the buffer empty.
  if (m < 1 || m > 12 || d < 1 || d > 31) return g_prepare_date;
  char formatted[32];
  // Each part gets two digits, and only the year's last two digits are kept.
  std::snprintf(formatted, sizeof formatted, "%02d%02d%02d", y % 100, m, d);
  std::memcpy(g_prepare_date, formatted, sizeof g_prepare_date - 1);  // at most the buffer, still terminated
  return g_prepare_date;
}

const char* prepare_date(int year, int month, int day) {
  // A zero part gives null. A negative or impossible date gives empty text in the static buffer.
  if (year == 0 || month == 0 || day == 0) return nullptr;
  TDateTime date;
  if (year < 0 || month < 0 || day < 0 ||
      !TryEncodeDate(static_cast<unsigned short>(year), static_cast<unsigned short>(month), static_cast<unsigned short>(day), date)) {
    std::memset(g_prepare_date, 0, sizeof g_prepare_date);
    return g_prepare_date;
  }
  return prepare_date(date);
}

// Spaces group thousands in the pattern. SRV_RND_3 and any value not listed get three decimals.
const char16_t* get_excel_number_format(SRV_RND_type t) {
  switch (t) {
    case 0: return u"# ### ### ##0";
    case 1: return u"# ### ### ##0.0";
    case 2: return u"# ### ### ##0.00";
    case 4: return u"# ### ### ##0.0000";
    case 5: return u"# ### ### ##0.00000";
    case 6: return u"# ### ### ##0.000000";
    default: return u"# ### ### ##0.000";
  }
}

char16_t decimal_separator() { return FormatSettings.DecimalSeparator; }

// Skips the pass when the separator is already a dot.
char* change_dot_to_DS(char* s) {
  const char ds = ds_byte();
  if (ds != '.') replace_chars(s, '.', ds);
  return s;
}

char16_t* change_dot_to_DS(char16_t* s) {
  const char16_t ds = decimal_separator();
  if (ds != u'.')
    for (char16_t* p = s; *p != 0; ++p)
      if (*p == u'.') *p = ds;
  return s;
}

char* change_DS_to_dot(char* s) {
  const char ds = ds_byte();
  if (ds != '.') replace_chars(s, ds, '.');
  return s;
}

// Copies s into out, then swaps the dots inside out's own storage; an empty string is left as it
// is.
void change_dot_to_DS(AnsiString& out, const char* s) {
  out = AnsiString(s);
  if (!out.IsEmpty()) change_dot_to_DS(out.data());
}

void change_DS_to_dot(AnsiString& out, const char* s) {
  out = AnsiString(s);
  if (!out.IsEmpty()) change_DS_to_dot(out.data());
}

// Pos gives 0 when the character is absent, so a dot is sought first, then a comma. Only that
// first one is replaced.
void change_ds_separator_to_DS(UnicodeString* s) {
  int place = s->Pos(u".");
  if (place == 0) place = s->Pos(u",");
  if (place != 0) (*s)[place] = decimal_separator();
}

namespace {

template <typename Char>
int decimals_written(const Char* s) {
  // The separator is tried first, then a plain dot.
  const Char ds = static_cast<Char>(decimal_separator());
  const Char* p = s;
  while (*p != 0 && *p != ds) ++p;
  if (*p == 0) {
    p = s;
    while (*p != 0 && *p != '.') ++p;
    if (*p == 0) return 0;
  }
  int digits = 0;
  // Counts the digits right after the separator, at most 6: "12,345" with a comma separator gives
  // 3, and "12" gives 0.
  for (++p; *p >= '0' && *p <= '9' && digits < 6; ++p) ++digits;
  return digits;
}

}  // namespace

int find_value_round(const char* s) { return decimals_written(s); }
int find_value_round(const char16_t* s) { return decimals_written(s); }

// Keeps every bit of *flags but the low two, which are taken from align. Flags 0b1101 with align 2
// gives 0b1110.
unsigned set_text_left_right_flags(unsigned* flags, unsigned align) { return *flags = (*flags & ~3u) | (align & 3u); }

// Reads hex with strtoull. Null gives 0.
std::uint64_t hex_str_to_int64(const char* s) { return s != nullptr ? std::strtoull(s, nullptr, 16) : 0; }

namespace {

bool new_uuid(unsigned char (&bytes)[16]) {
  // Anything short of 16 random bytes counts as failure.
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return false;
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // variant 1
  return true;
}

}  // namespace

// Sums the four 32-bit words of a random identifier, wrapping on overflow. Returns 0 when no
// random bytes could be read.
std::uint32_t create_id32() {
  unsigned char bytes[16];
  if (!new_uuid(bytes)) return 0;
  std::uint32_t words[4];
  std::memcpy(words, bytes, sizeof words);
  return words[0] + words[1] + words[2] + words[3];
}

bool create_id64(std::uint64_t* out) {
  unsigned char bytes[16];
  if (!new_uuid(bytes)) {
    *out = 0;
    return false;
  }
  // The first 8 bytes of the identifier.
  std::memcpy(out, bytes, sizeof *out);
  return true;
}

void Qv_Short_Date::set(int year, int month, int day) {
  // Year offset 5, day 17 and month 3 give 5 × 512 + 17 × 16 + 3 = 2835. The cast keeps only 16
  // bits, so only years 2000-2127 survive the round trip.
  value = static_cast<std::uint16_t>((year - 2000) * 512 + day * 16 + month);
}

// Serial 0 gives the empty value 0. Any other serial is decoded as a TDateTime day.
void Qv_Short_Date::set(int serial) {
  if (serial == 0) {
    value = 0;
    return;
  }
  unsigned short y = 0, m = 0, d = 0;
  TDateTime(serial).DecodeDate(&y, &m, &d);
  set(y, m, d);
}

void Qv_Short_Date::set_today() {
  unsigned short y = 0, m = 0, d = 0;
  Date().DecodeDate(&y, &m, &d);
  set(y, m, d);
}

// Unpacks the three fields: 2835 gives year 2000 + 2835 / 512 = 2005, month 2835 % 16 = 3, and day
// (2835 / 16) % 32 = 17.
void Qv_Short_Date::get(int* year, int* month, int* day) const {
  *year = value / 512 + 2000;
  *month = value % 16;
  *day = (value / 16) % 32;
}
