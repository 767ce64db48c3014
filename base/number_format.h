// Numbers and dates as the user reads them: rounding to a fixed number of decimals,
// thousands separated by a no-break space, the user's decimal separator (DS), small date
// formats and the packed date Qv_Short_Date. Every formatter returns one of 20 ring
// buffers of 101 bytes: a text stays valid until 20 more buffers have been taken.
#pragma once

#include <cstdint>

#include "platform/vcl/DateTime.h"

class AnsiString;
class UnicodeString;

// Rounding kinds: the value is the number of decimals.
enum SRV_RND_type : int { SRV_RND_0 = 0, SRV_RND_1, SRV_RND_2, SRV_RND_3, SRV_RND_4, SRV_RND_5, SRV_RND_6 };

// Size of one ring buffer in bytes, with the terminator.
constexpr int QV_FORMAT_BUFFER_SIZE = 101;
constexpr int QV_FORMAT_RING_SIZE = 20;

// Show a zero as a formatted zero instead of the empty text: quantities, norms, prices.
extern bool show_zero_ilosc;
extern bool show_zero_norma;
extern bool show_zero_cena;

// Rounding half away from zero with the bias 0.5000001; decimals are clamped to 0-6.
double round_double(double x, int decimals);
double round_double(double* x, int decimals);
double round_double(double x, double step);
double* round_double(double* x, double step);
double round_cena(double x);
double* round_cena(double* x);
// Away from zero to a whole number, ignoring an excess below 1e-10.
double round_up_to_int(double x);

char* get_format_buffer();
const char* format_wartosc(double x, int decimals);
const char* format_percent(double x);
const char* format_cena(double x);
const char* format_wartosc_zero(double x, int decimals, bool commas, bool ds);
const char* format_ilosc(double x);
const char* format_ilosc(double x, int decimals);
const char* format_krotnosc(double x, int decimals);
const char* format_wartosc_ex(double x, int max_decimals, int min_decimals);
const char16_t* format_wartosc_exw(double x, int max_decimals, int min_decimals);
const char* format_int_not_zero(int n);
const char* format_int_with_delimiter(unsigned n);
const char* int_to_str(int n);
const char16_t* int_to_wstr(int n);
const char* cena_to_str(double x);
const char* double_to_str(double x, bool ds);
const char* double_to_str_dokl(double x, int precision, bool ds);
const char* value_to_str(double x);
const char* int64_to_hex_str(const std::uint64_t* v);
const char* format_date(int year, int month, int day);
const char* format_date(TDateTime date);
struct Qv_Short_Date;
// Null for a date whose day is 0.
const char* format_date(const Qv_Short_Date& date);
// Six digits yymmdd to the ISO form; null for null or a text shorter than six characters.
const char* format_to_yyyy_mm_dd(const char* yymmdd);

// The date as "yymmdd" in a static 10-byte buffer; empty when it cannot be formatted.
const char* prepare_date(TDateTime date);
// Null when any part is 0.
const char* prepare_date(int year, int month, int day);
const char16_t* get_excel_number_format(SRV_RND_type t);
// The user's decimal separator, and its byte in narrow text.
char16_t decimal_separator();
char* change_dot_to_DS(char* s);
char16_t* change_dot_to_DS(char16_t* s);
char* change_DS_to_dot(char* s);
void change_dot_to_DS(AnsiString& out, const char* s);
void change_DS_to_dot(AnsiString& out, const char* s);
void change_ds_separator_to_DS(UnicodeString* s);
int find_value_round(const char* s);
int find_value_round(const char16_t* s);
unsigned set_text_left_right_flags(unsigned* flags, unsigned align);
std::uint64_t hex_str_to_int64(const char* s);
std::uint32_t create_id32();
bool create_id64(std::uint64_t* out);

// A date packed into 16 bits: (year - 2000) x 512 + day x 16 + month; 0 is no date.
struct Qv_Short_Date {
  void* reserved = nullptr;  // unused by these operations
  std::uint16_t value = 0;

  void set(int year, int month, int day);
  // A day number of the date-time type; 0 gives the empty date.
  void set(int serial);
  void set_today();
  void get(int* year, int* month, int* day) const;
};
