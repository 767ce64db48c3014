/*
 * Moves typed values between the caller and a memory-file handle through mmsm_read, mmsm_write and
 * mmsm_lseek, in three calling styles built from four local helpers. put and get transfer a
 * value's in-memory bytes and succeed only when the whole width moved. chain and fold turn a
 * failure into a false *ok that no later call sets back to true, so a run of reads can be checked
 * once at the end. Strings carry a length prefix: a u16 for the narrow, QvStr and AnsiString
 * forms, and a u32 character count for UnicodeString.
 */
#include "base/std_stream.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/QvStr.h"
#include "base/mmsm.h"
#include "base/str_func.h"
#include "platform/assertions.h"
#include "platform/vcl/AnsiString.h"
#include "platform/vcl/UnicodeString.h"

namespace {

template <typename T>
bool put(int h, T value) {
  // A short count from mmsm_write, a negative error result included, makes the write fail; the
  // cast keeps the comparison in int.
  return mmsm_write(h, &value, sizeof(T)) == static_cast<int>(sizeof(T));
}

template <typename T>
bool get(int h, T* value) {
  return mmsm_read(h, value, sizeof(T)) == static_cast<int>(sizeof(T));
}

// Reads one value in the chain style: 0 and *ok false when it does not come.
template <typename T>
T chain(int h, bool* ok) {
  T value{};
  if (!get(h, &value)) {
    // get may have filled some bytes before it failed, so the value is reset to zero rather than
    // returned half read.
    value = T{};
    if (ok != nullptr) *ok = false;
  }
  return value;
}

// Passes result through unchanged; only a failure touches *ok, which is what keeps ok false across
// later calls.
bool fold(bool result, bool* ok) {
  if (!result && ok != nullptr) *ok = false;
  return result;
}

}  // namespace

bool std_write_uchar(int h, unsigned char value) { return put(h, value); }
// Any bool is stored as one byte, 1 or 0.
bool std_write_bool(int h, bool value) { return put<unsigned char>(h, value ? 1 : 0); }

unsigned char std_read_uchar(int h, bool* ok) {
  COLL_ASSERT(ok != nullptr);
  return chain<unsigned char>(h, ok);
}

unsigned char std_check_uchar(int h, bool* ok) {
  COLL_ASSERT(ok != nullptr);
  const unsigned char value = chain<unsigned char>(h, ok);
  // The step back follows only a successful read, so a failed peek leaves the position where the
  // read left it.
  if (*ok) mmsm_lseek(h, -1, 1);
  return value;
}

// Any nonzero byte reads as true; after a failed read *out is false.
bool std_read_bool(int h, bool* out) {
  unsigned char byte = 0;
  const bool ok = get(h, &byte);
  *out = ok && byte != 0;
  return ok;
}

bool std_write_short(int h, short value) { return put<std::int16_t>(h, value); }
bool std_read_short(int h, short* out) {
  std::int16_t value = 0;
  const bool ok = get(h, &value);
  if (ok) *out = value;
  return ok;
}
short std_read_short(int h, bool* ok) {
  COLL_ASSERT(ok != nullptr);
  return chain<std::int16_t>(h, ok);
}

bool std_write_int(int h, int value) { return put<std::int32_t>(h, value); }
bool std_write_uint32(int h, std::uint32_t value) { return put(h, value); }
// The value is cast to 32 bits before writing, so the field is 4 bytes whatever the width of long.
bool std_write_long(int h, long value) { return put(h, static_cast<std::int32_t>(value)); }

// *out is zeroed first, so a failed read leaves 0, while the short and long readers leave *out
// untouched on failure.
bool std_read_int(int h, int* out) {
  *out = 0;
  std::int32_t value = 0;
  const bool ok = get(h, &value);
  if (ok) *out = value;
  return ok;
}

int std_read_int(int h, bool* ok) { return chain<std::int32_t>(h, ok); }
std::uint32_t std_read_uint32(int h, bool* ok) { return chain<std::uint32_t>(h, ok); }

// Reads the 4-byte field and widens it into long.
bool std_read_long(int h, long* out) {
  std::int32_t value = 0;
  const bool ok = get(h, &value);
  if (ok) *out = value;
  return ok;
}

bool std_write_uint64(int h, std::uint64_t value) { return put(h, value); }
std::uint64_t std_read_uint64(int h, bool* ok) { return chain<std::uint64_t>(h, ok); }
bool std_write_double(int h, const double* value) { return put(h, *value); }
bool std_read_double(int h, double* value) { return get(h, value); }

bool std_write_buffer(int h, const void* data, unsigned n) {
  return data != nullptr && mmsm_write(h, data, n) == static_cast<int>(n);
}

bool std_read_buffer(int h, void* data, unsigned n) { return data != nullptr && mmsm_read(h, data, n) == static_cast<int>(n); }

// Reports true whatever mmsm_lseek returns.
bool std_skip_buffer(int h, int n) {
  mmsm_lseek(h, n, 1);
  return true;
}

std::uint64_t std_seek_back(int h, int n) { return mmsm_lseek(h, -n, 1); }

bool std_write_len_str(int h, const char* text, bool* ok) {
  if (text == nullptr) return fold(put<std::uint16_t>(h, 0), ok);
  // The +1 counts the NUL, which is written too: "abc" gives L = 4 followed by 4 bytes.
  const std::uint16_t length = static_cast<std::uint16_t>(std::strlen(text) + 1);
  return fold(put(h, length) && std_write_buffer(h, text, length), ok);
}

bool std_read_len_str(int h, char* buf, int size, bool* ok) {
  std::uint16_t length = 0;
  if (!get(h, &length)) return fold(false, ok);
  if (length == 0) return true;
  // L counts the NUL, so a buffer of size bytes takes L up to size - 1: for size 10, L = 9 fits,
  // and L = 10 fails before any string byte is read.
  if (length >= size) return fold(false, ok);
  const bool read = std_read_buffer(h, buf, length);
  // The NUL goes at L - 1, over the stored terminator, so the text ends there whatever the file
  // held; after a short read buf[0] is cleared instead.
  buf[read ? length - 1 : 0] = 0;
  return fold(read, ok);
}

bool std_write_len_wstr(int h, const char16_t* text, bool* ok) {
  if (text == nullptr) return fold(put<std::uint16_t>(h, 0), ok);
  // Example: "ab" gives L = 2 * 2 + 2 = 6 bytes, the terminator included.
  const std::uint16_t length = static_cast<std::uint16_t>(2 * wcs_len(text) + 2);
  return fold(put(h, length) && std_write_buffer(h, text, length), ok);
}

bool std_read_len_wstr(int h, char16_t* buf, int size, bool* ok) {
  std::uint16_t length = 0;
  if (!get(h, &length)) return fold(false, ok);
  if (length == 0) return true;
  // L is in bytes and size in characters; for size 4, L may be at most 7.
  if (length >= 2 * size) return fold(false, ok);
  const bool read = std_read_buffer(h, buf, length);
  // Example: L = 8 reads four char16_t units, and unit 3, the stored terminator, is set to 0. The
  // length >= 2 test keeps L = 1 from indexing -1.
  buf[read && length >= 2 ? length / 2 - 1 : 0] = 0;
  return fold(read, ok);
}

bool std_write_qvstr(int h, const QvStr* text) {
  const int length = text->length();
  if (length == 0) return put<std::uint16_t>(h, 0);
  // L is the length without the NUL, but L + 1 bytes are written, so the reader expects a
  // terminator after the text.
  return put(h, static_cast<std::uint16_t>(length)) && std_write_buffer(h, text->c_str(), static_cast<unsigned>(length) + 1);
}

bool std_read_qvstr(int h, QvStr* text) {
  std::uint16_t length = 0;
  if (!get(h, &length)) return false;
  if (length == 0) {
    text->reset();
    return true;
  }
  // Room for L + 1 bytes, because the stored terminator is read into the buffer too.
  text->alloc_buff_size(length + 1);
  text->set_buff_len(length);
  const int got = mmsm_read(h, text->data(), length + 1u);
  if (got < length + 1) {
    text->set_buff_len(got > 0 ? std::min<int>(got, length) : 0);  // only what arrived
    return false;
  }
  text->data()[length] = 0;  // the text ends here whatever the file held
  return true;
}

bool std_write_string(int h, const AnsiString* text) {
  const int length = text->Length();
  if (length == 0) return put<std::uint16_t>(h, 0);
  return put(h, static_cast<std::uint16_t>(length)) && std_write_buffer(h, text->c_str(), static_cast<unsigned>(length) + 1);
}

bool std_read_string(int h, AnsiString* text) {
  std::uint16_t length = 0;
  if (!get(h, &length)) return false;
  // An empty record leaves text as it was, while std_read_qvstr resets it.
  if (length == 0) return true;
  // The text is sized to L characters; the terminator byte that follows is read into a local and
  // dropped.
  text->SetLength(length);
  char terminator = 0;
  return std_read_buffer(h, text->data(), length) && std_read_buffer(h, &terminator, 1);
}

bool std_write_wstring(int h, const UnicodeString& text) {
  // No terminator is written: the count is followed by 2 * count bytes of char16_t units, and a
  // zero count is written alone.
  const std::uint32_t count = static_cast<std::uint32_t>(text.Length());
  const bool counted = put(h, count);
  if (count == 0) return counted;
  return std_write_buffer(h, text.c_str(), 2 * count);
}

bool std_read_wstring(int h, UnicodeString& text) {
  std::uint32_t count = 0;
  if (!get(h, &count)) return false;
  if (count == 0) return true;
  if (count > mmsm_filelength(h)) return false;  // more characters than the file holds
  text.SetLength(static_cast<int>(count));
  // The units are read into a zero-filled buffer and assigned afterwards, so after a short read
  // text still gets the buffer, with the unread units 0.
  std::u16string read(count, u'\0');
  const bool ok = std_read_buffer(h, read.data(), 2 * count);
  text = UnicodeString(read);
  return ok;
}
