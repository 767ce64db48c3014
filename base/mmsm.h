// One set of file operations over three kinds of open file: a file read and written on
// disk (direct), a file loaded whole into memory and written back on request, and a
// packed container (the library's file header, then zlib-compressed data) held unpacked
// in memory while open. Files are named by their file-table slot; this layer keeps one
// record per slot beside the table.
#pragma once

#include <cstdint>

class UnicodeString;

enum MMSM_FILE_type : std::int32_t {
  MMSM_NO_FILE = 0,
  MMSM_DIRECT = 1,
  MMSM_MEMORY = 2,
  MMSM_PACKED = 3,
};

// The record of one slot.
struct QV_FH_str {
  std::int32_t type;
  std::uint64_t position;
  char* image;  // in whole units of 8 KiB; owned
  std::uint64_t size;
  std::uint64_t capacity;
  std::uint8_t dirty;
  std::uint8_t saved;
};

// The unit of an image's capacity and the least growth of a write.
constexpr std::uint64_t MMSM_IMAGE_UNIT = 8192;
constexpr std::uint64_t MMSM_MIN_GROWTH = 1024 * 1024;
// The fixed mask of the first 32-bit word of a packed stream.
constexpr std::uint32_t MMSM_STREAM_MASK = 0x6A1C3E95u;
// The largest image that a packed container unpacks to: 1 GiB, beyond any document the
// library packs (settings and XML of a few megabytes at most). A container that would
// unpack to more (a damaged or hostile file of a few kilobytes can claim gigabytes) is
// refused as it unpacks, before its image passes the limit.
constexpr std::uint64_t MMSM_MAX_UNPACKED_SIZE = std::uint64_t{1} << 30;

// The limit that unpacking applies now (MMSM_MAX_UNPACKED_SIZE unless changed), and a
// lower one for a caller that knows its files are small; answers the one it replaces.
std::uint64_t mmsm_unpacked_limit();
std::uint64_t mmsm_set_unpacked_limit(std::uint64_t limit);

// The record of a slot; null beyond the records.
QV_FH_str* mmsm_record(int h);

int mmsm_open(const char16_t* name, int type, unsigned flags, int permissions);
int mmsm_sopen(const char16_t* name, int type, unsigned flags, unsigned share, int permissions);
bool mmsm_close(int h);
// Writes a changed image back (packing a container first); false, with the file left as
// it was and the image still dirty, when packing or writing fails.
bool mmsm_save_file(int h);
void mmsm_change_file_handle(int target, int source);

int mmsm_read(int h, void* buffer, unsigned n);
int mmsm_lread(int h, std::uint64_t offset, void* buffer, unsigned n);
int mmsm_write(int h, const void* buffer, unsigned n);
int mmsm_lwrite(int h, std::uint64_t offset, const void* buffer, unsigned n);
std::uint64_t mmsm_lseek(int h, std::int64_t distance, int origin);
std::uint64_t mmsm_filelength(int h);
int mmsm_chsize(int h, std::uint64_t n);
void mmsm_commit_file(int h);
std::uint64_t mmsm_get_file_offset(int h);
// The image byte at offset; null for a direct file or an offset past the data.
char* mmsm_get_file_buffer(int h, std::uint64_t offset);
// The next n bytes of the image, moving past them; null when fewer remain.
char* mmsm_get_mem_buff(int h, unsigned n);
void mmsm_realoc(int h, std::uint64_t n);
int mmsm_read__(QV_FH_str* record, void* buffer, unsigned n);
int mmsm_write__(QV_FH_str* record, const void* buffer, unsigned n);
void mmsm_realoc__(QV_FH_str* record, std::uint64_t n);
std::uint64_t mmsm_lseek__(int h, std::int64_t distance, int origin);
#if COLLISIONS_FILE_CONTAINERS
// Packs the record's image into the file of the target slot (the 64-bit library only).
bool mmsm_zip(int target, QV_FH_str* source);
#endif

void mmsm_set_clean(int h);
void mmsm_set_dirty(int h);
bool mmsm_is_clean(int h);
bool mmsm_is_dirty(int h);
bool mmsm_changed_lastly(int h);
bool mmsm_was_changed(int h);
void mmsm_set_changed(int h, bool value);

bool mmsm_read_byte(int h, std::uint8_t* value);
bool mmsm_write_byte(int h, std::uint8_t value);
bool mmsm_read_bool(int h, bool* value);
bool mmsm_write_bool(int h, bool value);
bool mmsm_read_short(int h, std::int16_t* value);
bool mmsm_write_short(int h, std::int16_t value);
bool mmsm_read_int(int h, std::int32_t* value);
bool mmsm_write_int(int h, std::int32_t value);
bool mmsm_read_uint32(int h, std::uint32_t* value);
bool mmsm_write_uint32(int h, std::uint32_t value);
bool mmsm_read_uint64(int h, std::uint64_t* value);
bool mmsm_write_uint64(int h, std::uint64_t value);
bool mmsm_read_double(int h, double* value);
bool mmsm_write_double(int h, double value);
bool mmsm_read_buffer(int h, void* buffer, unsigned n);
bool mmsm_write_buffer(int h, const void* buffer, unsigned n);
// u16 length n, then the text and its zero; the reader fails, reading nothing more,
// when the buffer of size bytes cannot take n + 1.
bool mmsm_read_char_tbl(int h, char* buffer, int size);
bool mmsm_write_char_tbl(int h, const char* text);
// As above for a C-heap text: the reader frees *text and allocates the new one (null for 0).
bool mmsm_read_char_str(int h, char** text);
bool mmsm_write_char_str(int h, const char* text);
// u16 byte count n (2 x characters), then the text and one zero byte; the reader's
// buffer holds size characters and must take n + 2 bytes.
bool mmsm_read_wchar_tbl(int h, char16_t* buffer, int size);
bool mmsm_write_wchar_tbl(int h, const char16_t* text);
bool mmsm_read_string(int h, UnicodeString& text);
bool mmsm_write_string(int h, const UnicodeString& text);

// Progress of a copy: called with each chunk's byte count; false cancels.
using MMSM_PROGRESS = bool (*)(unsigned bytes, void* data);
// 0 copied, 1 failed, 4 cancelled.
int mmsm_copy_file_h_h(int target, int source, MMSM_PROGRESS progress, void* data);
// Grows the file by n bytes; the old length, where the new space begins.
std::uint64_t qvfl_expand_file(int h, std::uint64_t n);
bool calc_file_checksum_uint32(int h, std::uint64_t offset, std::uint32_t* sum);
