// Typed reads and writes on the memory-file layer's handles: fixed-width little-endian
// numbers and length-prefixed strings, the same byte layouts as the byte buffer's typed
// writers. Three styles: a result (true when every byte moved), a chain (the value is
// returned and *ok turns false, and stays false, when a transfer fails), and out (the
// value through a pointer, true on success). long is always 4 bytes in the file.
#pragma once

#include <cstdint>

class AnsiString;
class QvStr;
class UnicodeString;

bool std_write_uchar(int h, unsigned char value);
bool std_write_bool(int h, bool value);
unsigned char std_read_uchar(int h, bool* ok);
// Peeks the next byte: reads it and, while ok stays true, steps back by one.
unsigned char std_check_uchar(int h, bool* ok);
bool std_read_bool(int h, bool* out);
bool std_write_short(int h, short value);
bool std_read_short(int h, short* out);
short std_read_short(int h, bool* ok);
bool std_write_int(int h, int value);
bool std_write_uint32(int h, std::uint32_t value);
bool std_write_long(int h, long value);
bool std_read_int(int h, int* out);
int std_read_int(int h, bool* ok);
std::uint32_t std_read_uint32(int h, bool* ok);
bool std_read_long(int h, long* out);
bool std_write_uint64(int h, std::uint64_t value);
std::uint64_t std_read_uint64(int h, bool* ok);
bool std_write_double(int h, const double* value);
bool std_read_double(int h, double* value);
bool std_write_buffer(int h, const void* data, unsigned n);
bool std_read_buffer(int h, void* data, unsigned n);
bool std_skip_buffer(int h, int n);
std::uint64_t std_seek_back(int h, int n);
// u16 L = strlen + 1, then the string and its NUL; null is u16 0 alone.
bool std_write_len_str(int h, const char* text, bool* ok);
// Reads the len_str form into buf of size bytes; false when L does not fit (the string's
// bytes are then left unread) or fewer bytes come. The text always ends with a NUL.
bool std_read_len_str(int h, char* buf, int size, bool* ok);
// u16 L = 2 x characters + 2, then the characters and the terminator.
bool std_write_len_wstr(int h, const char16_t* text, bool* ok);
// buf holds size characters; L must be below 2 x size.
bool std_read_len_wstr(int h, char16_t* buf, int size, bool* ok);
// u16 L = length, then L + 1 bytes; empty is u16 0 alone.
bool std_write_qvstr(int h, const QvStr* text);
bool std_read_qvstr(int h, QvStr* text);
bool std_write_string(int h, const AnsiString* text);
bool std_read_string(int h, AnsiString* text);
// u32 N characters, then 2N bytes.
bool std_write_wstring(int h, const UnicodeString& text);
bool std_read_wstring(int h, UnicodeString& text);
