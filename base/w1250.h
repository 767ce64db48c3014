// Polish text in the library's code pages: Windows-1250 case mapping and character
// classes, the Polish letters of ISO-8859-2, Mazovia and IBM 852, UTF-8 input, and sort
// keys in Polish alphabetical order. Only the Polish letters are converted.
#pragma once

#include <cstddef>

// Character-class bits of w1250_ctype.
constexpr unsigned char W1250_SPACE = 0x01;
constexpr unsigned char W1250_DIGIT = 0x02;
constexpr unsigned char W1250_UPPER = 0x04;
constexpr unsigned char W1250_LOWER = 0x08;
constexpr unsigned char W1250_HEX = 0x10;
constexpr unsigned char W1250_CONTROL = 0x20;
constexpr unsigned char W1250_PUNCT = 0x40;
constexpr unsigned char W1250_BLANK = 0x80;

// The class bits of every Windows-1250 byte.
extern const unsigned char w1250_ctype[256];

// Upper / lower case in place of ASCII letters and the nine Polish letter pairs; returns
// the text (upper: null stays null; lower: the text must not be null).
char* w1250_to_upper(char* text);
char* w1250_to_lower(char* text);
char w1250_to_u(char c);
char w1250_to_l(char c);
// Upper-cases n bytes of src into dst.
void cvtn_w1250_u(void* dst, const void* src, std::size_t n);
// The first place of what in text, both sides compared upper-cased; text for an empty
// what, null for an empty text or when what does not occur.
const char* str_1250_upr_str(const char* text, const char* what);
// Removes the diacritics of the bytes from 0x80 up, in place.
char* w1250_ascii(char* text);

// The Polish letters that differ between Windows-1250 and ISO-8859-2, in place up to and
// including the NUL, from src into dst (NUL included), or exactly n bytes.
char* w1250_iso2(char* text);
char* iso2_w1250(char* text);
char* w1250_iso2_ds(char* dst, const char* src);
char* iso2_w1250_ds(char* dst, const char* src);
char* w1250_iso2_dsl(char* dst, const char* src, int n);
char* iso2_w1250_dsl(char* dst, const char* src, int n);
// Mazovia to Windows-1250 in place; null stays null.
char* maz_ibm(char* text);
// IBM 852 to Mazovia for the Polish letters, in place; null stays null.
char* dos_maz(char* text);
// UTF-8 to Windows-1250 in place for the characters of Polish text; the result is never
// longer than the input; null stays null. An unlisted sequence becomes '?'.
char* utf8_w1250_str(char* text);

// Writes the Polish sort weights of the bytes of src that are not of the space class,
// at most n of them, then a NUL (dst holds n + 1 bytes). Keys compared bytewise order
// texts alphabetically in Polish, case-insensitively, ignoring spaces.
char* convert_polish(char* dst, const char* src, int n);
// The sort weight of one Windows-1250 byte.
unsigned char w1250_sort_weight(unsigned char c);
// Sort comparator of two Mazovia C strings (each argument points at the text): the difference of the
// first differing sort weights.
int cmp_uascii_uascii(const void* a, const void* b);
