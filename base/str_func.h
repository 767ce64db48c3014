// The library's toolbox for narrow (Windows-1250) and wide C strings: in-place editing,
// spaces and words, bounded copies, null-safe and Polish-aware comparison, thousands
// separators in numbers, word wrapping into line arrays, a resumable tokenizer, Roman
// numerals and hexadecimal dumps. Unless said otherwise a function works in place on a
// caller's buffer that is large enough, and returns its first argument.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

class UnicodeString;

// The thousands separator: the no-break space.
constexpr char QV_THOUSANDS_SEPARATOR = '\xA0';
constexpr char16_t QV_WIDE_THOUSANDS_SEPARATOR = u'\u00A0';

// Upper case of Mazovia-coded text: ASCII and the nine Polish small letters.
extern const std::array<unsigned char, 256> polish_to_upper_seq;

// Editing in place.
char* delete_char(char* s, int pos);
char* insert_char(char* s, unsigned ch, int pos);
char16_t* insert_char(char16_t* s, unsigned ch, int pos);
char* del_chr(char* s, char c);
char* str_chr_from_to(char* s, char from, char to);
char* replace_chars(char* s, char from, char to);
char* remove_chars(char* s, char a, char b);
char* change_end_line_to_space(char* s);
int insert_spaces_at_end(char* s, int width);
char* center_string(char* s, int width);
char* str_copy_expand(char* dst, const char* src, int width);

// Spaces, trimming and words. "Space class": the class bit 0x01 of w1250_ctype.
char* skip_space(char* s);
int len_without_spaces(const char* s);
const char* skip_spaces(const char* s);
char* skip_till_space(char* s);
char* backskip_spaces(char* s, int pos);
char* backskip_till_space(char* s, int pos);
char* remove_all_spaces(char* s);
char* remove_duplicate_spaces(char* s);
void remove_multiple_spaces(UnicodeString& s, int start, int end);
char* trim_right(char* s);
char16_t* wtrim_right(char16_t* s);
char* trim(char* s);
char16_t* wtrim(char16_t* s);
char* strcpy_and_norm(char* dst, const char* src, std::size_t n);
int find_next_word(const char* s, int pos);
int find_prev_word(const char* s, int pos);
unsigned char* del_next_word(unsigned char* s, int pos);
int del_prev_word(char* s, int pos);

// Bounded copies, concatenations and duplicates.
char* str_n_cpy(char* dst, const char* src, int size);
char16_t* wcs_n_cpy(char16_t* dst, const char16_t* src, int size);
char* str_n_cat(char* dst, const char* src, int size);
// The texts of the list (ended by a null pointer), at most size - 1 characters in all.
char* str_n_cpycat(char* dst, int size, ...);
char16_t* wcs_n_cpycat(char16_t* dst, int size, ...);
char* strcpycat(char* dst, const char* a, const char* b);
char16_t* wcscpycat(char16_t* dst, const char16_t* a, const char16_t* b);
char* strdup_n_cpycat(const char* first, ...);
char* strdup_n_cat(char* s, ...);
char* str_dup(const char* s);
char16_t* wcs_dup(const char16_t* s);
void* memdup(const void* p, unsigned n);
void* malloc_max(std::size_t minimum, std::size_t wanted, std::size_t* got);

// Comparison and case.
int str_cmp(const char* a, const char* b);
int wcs_cmp(const char16_t* a, const char16_t* b);
int str_icmp(const char* a, const char* b);
int wcs_icmp(const char16_t* a, const char16_t* b);
int str_ptr_cmp(const void* a, const void* b);
bool str_start_with(const char* text, const char* prefix);
bool stri_start_with(const char* text, const char* prefix);
int to_upper_pl(int c);
char* str_pl_to_upper(char* dst, const char* src, int n);
// Natural Polish comparison: alphabetical, case-insensitive, numbers by value.
int strcmp_pl_i_dig(const char* a, const char* b);
bool str_is_empty(const char* s);
bool str_is_empty(const char16_t* s);
void str_set_empty(char* s);
void str_set_empty(char16_t* s);
// Lower case of a UTF-16 character (Latin letters), the same on every machine.
char16_t wide_lower(char16_t c);
std::size_t wcs_len(const char16_t* s);

// Numbers in text.
char* put_commas(char* s, int room);
char16_t* put_commas(char16_t* s, int room);
int edit_commas(char* s, int* cursor);
char* clear_all_commas(char* dst, const char* src);
char* change_comma_into_period(char* s);
double double_from_str(const UnicodeString& s);

// The number at the start of the text as the C library's "%d", "%lld" and "%lf" read it,
// in no locale: blanks, a sign, then the number. std::errc() when one was read,
// std::errc::invalid_argument when the text starts with none (value untouched),
// std::errc::result_out_of_range when it does not fit the type (value untouched): a
// reader refuses such a number rather than narrowing it.
std::errc scan_number(std::string_view text, int& value);
std::errc scan_number(std::string_view text, std::int64_t& value);
std::errc scan_number(std::string_view text, double& value);
int roman2arabic(const char* s);
char* str_to_hex(char* dst, const char* src, int n);
// Pairs of hexadecimal digits into bytes, stopping at the terminator (an odd last digit
// is dropped); returns the number of bytes written.
int hex_to_str(char* dst, const char* hex);

// Wrapping, lines and tokens. Flags: 1 line feeds become spaces first, 2 a line feed is
// written at each break, 4 existing line feeds are kept as breaks.
int how_many_lines(char* s, int width, unsigned flags);
char** cut_string_ext(const char* s, int width, int* count, unsigned flags);
char** cut_string(const char* s, int width, int* count);
char** cut_chr_string(const char* s, int width, int* count, const char* breakers, int extra);
char16_t** cut_chr_string(const char16_t* s, int width, int* count, const char16_t* breakers, int extra);
void free_cut_string(char** lines);
void free_cut_string(char16_t** lines);
void set_word_string(char* s, int max, const char* separators, int cursor);
char* get_word_string(int* len, int* cursor_in_token);
// The words of the mask separated by single spaces (two spaces give an empty word).
std::vector<UnicodeString> cut_search_mask(const UnicodeString& mask);
