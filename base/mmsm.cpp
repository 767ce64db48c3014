/*
 * Gives the file table's slots one set of read, write, seek and size operations that either go
 * straight to the qvfl_ calls or work on an in-memory image. Opening loads a memory file whole, or
 * unpacks a packed container into the image. From then on mmsm_read, mmsm_write and the typed
 * helpers move a position within the image, which grows in whole units, and mark the record dirty.
 * mmsm_save_file writes the image back or repacks it, then clears dirty and sets saved; mmsm_close
 * frees the image and closes the slot. Slots with no record, or a zeroed one, act as direct files.
 */
#include "base/mmsm.h"

#if COLLISIONS_FILE_CONTAINERS
#include <zlib.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "base/error_boxes.h"
#include "base/qv_header.h"
#include "base/qvfl.h"
#include "platform/vcl/UnicodeString.h"

namespace {

// The input and output blocks of unpacking; the chunk of a copy; the block of a checksum.
constexpr unsigned kInflateBlock = 32 * 1024;
constexpr unsigned kCopyChunk = 64 * 1024;
constexpr unsigned kChecksumBlock = 32 * 1024;
// Packing uses zlib's fastest level.
constexpr int kPackLevel = 1;

// One record per slot, indexed by slot number; count is how many slots have a record, so valid
// slots run from 0 to count - 1.
struct Records {
  QV_FH_str* items = nullptr;
  int count = 0;
};

// A function-local static is built on first use and lives for the whole program; the array is
// never released.
Records& records() {
  static Records r;
  return r;
}

// Rounds up to a whole number of units: 10000 becomes (10000 + 8191) / 8192 * 8192 = 16384, and 0
// stays 0.
std::uint64_t round_to_unit(std::uint64_t n) { return (n + MMSM_IMAGE_UNIT - 1) / MMSM_IMAGE_UNIT * MMSM_IMAGE_UNIT; }

// Grows the table to reach slot h. Because realloc may move the array, a record pointer taken
// earlier is invalid once a higher slot is covered.
QV_FH_str* cover(int h) {
  Records& r = records();
  if (h >= r.count) {
    auto* grown = static_cast<QV_FH_str*>(std::realloc(r.items, sizeof(QV_FH_str) * static_cast<std::size_t>(h + 1)));
    if (grown == nullptr) dispaly_out_of_memory_and_exit();
    // New records are zeroed, which makes their type MMSM_NO_FILE, their image null and all
    // counters 0.
    std::memset(grown + r.count, 0, sizeof(QV_FH_str) * static_cast<std::size_t>(h + 1 - r.count));
    r.items = grown;
    r.count = h + 1;
  }
  return &r.items[h];
}

// Frees the image and zeroes the record, so the slot reads as no file again.
void clear(QV_FH_str* record) {
  std::free(record->image);
  std::memset(record, 0, sizeof *record);
}

// Memory and packed records share every read, write and seek path; only opening and saving tell
// them apart.
bool is_memory(const QV_FH_str* record) { return record != nullptr && (record->type == MMSM_MEMORY || record->type == MMSM_PACKED); }

// Sets the capacity to n rounded up to whole units; exhausted memory throws.
void set_capacity(QV_FH_str* record, std::uint64_t n) {
  const std::uint64_t capacity = round_to_unit(n);
  // A zero capacity frees the image rather than calling realloc with size 0.
  if (capacity == 0) {
    std::free(record->image);
    record->image = nullptr;
    record->capacity = 0;
    return;
  }
  // A capacity that does not fit size_t is reported as bad_alloc, the same as exhausted memory,
  // which open_loaded catches.
  if (capacity > SIZE_MAX) throw std::bad_alloc();
  auto* grown = static_cast<char*>(std::realloc(record->image, static_cast<std::size_t>(capacity)));
  if (grown == nullptr) throw std::bad_alloc();
  record->image = grown;
  record->capacity = capacity;
}

// Reads the whole file of the slot into the record's image; false when it cannot be read.
bool load_whole(int h, QV_FH_str* record) {
  const std::uint64_t length = qvfl_filelength(h);
  set_capacity(record, length);
  std::uint64_t done = 0;
  // qvfl_read reads from the current position, so the file is rewound first.
  qvfl_lseek(h, 0, 0);
  while (done < length) {
    // Reads at most 1 GiB at a time so that the count fits both the unsigned argument and the int
    // result.
    const unsigned want = static_cast<unsigned>(std::min<std::uint64_t>(length - done, 1u << 30));
    const int got = qvfl_read(h, record->image + done, want);
    // A read that ends early fails the load, and the caller then clears the record.
    if (got <= 0) return false;
    done += static_cast<std::uint64_t>(got);
  }
  record->size = length;
  return true;
}

// One process-wide limit, checked only while a container unpacks.
std::uint64_t g_unpacked_limit = MMSM_MAX_UNPACKED_SIZE;

#if COLLISIONS_FILE_CONTAINERS
// Unpacks the packed container of the slot into the record's image; false when the
// stream is damaged, cut off, or unpacks to more than the limit.
bool mmsm_unzip(int h, QV_FH_str* record) {
  QV_HEADER header;
  if (qvfl_lread(h, 0, &header, QV_HEADER_SIZE) != QV_HEADER_SIZE) return false;
  // The extension of ext_size bytes follows the header directly and is read from the position the
  // header read left.
  std::vector<char> extension(header.ext_size);
  if (header.ext_size != 0 && qvfl_read(h, extension.data(), header.ext_size) != header.ext_size) return false;
  record->position = 0;
  // The header and extension go into the image unchanged, ahead of the unpacked data, so the image
  // keeps the container's layout.
  mmsm_write__(record, &header, QV_HEADER_SIZE);
  if (!extension.empty()) mmsm_write__(record, extension.data(), static_cast<unsigned>(extension.size()));
  record->dirty = 1;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  std::vector<unsigned char> in(kInflateBlock);
  std::vector<unsigned char> out(kInflateBlock);
  bool first = true;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    const int got = qvfl_read(h, in.data(), kInflateBlock);
    if (got <= 0) break;
    // Only the first four bytes of the stream are masked, so only the first block is unmasked; n
    // covers a file whose stream is shorter than four bytes.
    if (first) {
      std::uint32_t word = 0;
      const std::size_t n = std::min<std::size_t>(4, static_cast<std::size_t>(got));
      std::memcpy(&word, in.data(), n);
      word ^= MMSM_STREAM_MASK;
      std::memcpy(in.data(), &word, n);
      first = false;
    }
    stream.next_in = in.data();
    stream.avail_in = static_cast<uInt>(got);
    // Keeps inflating while input is left or the output block came back full, since a full block
    // can mean more output is waiting.
    do {
      stream.next_out = out.data();
      stream.avail_out = kInflateBlock;
      status = inflate(&stream, Z_NO_FLUSH);
      const std::uint64_t produced = kInflateBlock - stream.avail_out;
      // The limit is checked before the bytes are appended: with the image 10 KiB below the limit,
      // a block that produces 32 KiB is refused and the image never passes it.
      if ((status < 0 && status != Z_BUF_ERROR) || record->size + produced > g_unpacked_limit) {
        inflateEnd(&stream);
        return false;
      }
      mmsm_write__(record, out.data(), kInflateBlock - stream.avail_out);
      if (status == Z_BUF_ERROR) break;  // no progress possible without more input
    } while (status != Z_STREAM_END && (stream.avail_in > 0 || stream.avail_out == 0));
  }
  inflateEnd(&stream);
  return status == Z_STREAM_END;  // a cut-off stream is no container
}
#endif  // COLLISIONS_FILE_CONTAINERS

// Sets up the record of a freshly opened slot. On failure it frees the image, closes the slot and
// answers -1, so nothing stays open.
int open_loaded(int h, int type) {
  QV_FH_str* record = cover(h);
  record->type = type;
  // A direct file keeps only its type; there is no image.
  if (type == MMSM_DIRECT) return h;
  bool loaded = true;
  try {
    // A plain memory open refuses a file whose header flag byte carries the packed bit, the same
    // byte that mmsm_zip sets.
    if (type == MMSM_MEMORY) {
      loaded = load_whole(h, record) &&
               !(record->size >= static_cast<std::uint64_t>(QV_HEADER_SIZE) && (record->image[8] & QV_HEADER_PACKED) != 0);
    } else if (type == MMSM_PACKED) {
#if COLLISIONS_FILE_CONTAINERS
      QV_HEADER header;
      const bool whole_header = qvfl_lread(h, 0, &header, QV_HEADER_SIZE) == QV_HEADER_SIZE;
      // Unpacks only when the whole header reads, the file is at least header-and-extension long
      // and the flag is set. Any other file loads as it is and is packed the next time it is
      // saved.
      if (whole_header && qvfl_filelength(h) >= static_cast<std::uint32_t>(header.size_of_ex()) && (header.flags & QV_HEADER_PACKED) != 0)
        loaded = mmsm_unzip(h, record);
      else
        loaded = load_whole(h, record);
#else
      loaded = false;  // the 32-bit library has no packed container
#endif
    }
  } catch (const std::bad_alloc&) {
    loaded = false;
  }
  if (!loaded) {
    clear(record);
    qvfl_close(h);
    return -1;
  }
  // Unpacking writes through the image, so position, dirty and saved are reset after any load.
  record->position = 0;
  record->dirty = 0;
  record->saved = 0;
  return h;
}

// Rewrites the file from offset 0 in pieces of at most 1 GiB, then cuts it to the image size so a
// shrunk image leaves no old tail on disk.
bool write_whole_image(int h, const QV_FH_str* record) {
  std::uint64_t done = 0;
  qvfl_lseek(h, 0, 0);
  while (done < record->size) {
    const unsigned want = static_cast<unsigned>(std::min<std::uint64_t>(record->size - done, 1u << 30));
    const int put = qvfl_write(h, record->image + done, want);
    if (put <= 0) return false;
    done += static_cast<std::uint64_t>(put);
  }
  return qvfl_chsize(h, static_cast<std::uint32_t>(record->size)) == 0;
}

// Values move as raw bytes in memory order through mmsm_read and mmsm_write, so they work on every
// file type.
template <typename T>
bool read_value(int h, T* value) {
  return mmsm_read(h, value, sizeof(T)) == static_cast<int>(sizeof(T));
}

template <typename T>
bool write_value(int h, T value) {
  return mmsm_write(h, &value, sizeof(T)) == static_cast<int>(sizeof(T));
}

}  // namespace

std::uint64_t mmsm_unpacked_limit() { return g_unpacked_limit; }

// Answers the previous limit so a caller can restore it afterwards.
std::uint64_t mmsm_set_unpacked_limit(std::uint64_t limit) {
  const std::uint64_t previous = g_unpacked_limit;
  g_unpacked_limit = limit;
  return previous;
}

QV_FH_str* mmsm_record(int h) { return h >= 0 && h < records().count ? &records().items[h] : nullptr; }

int mmsm_open(const char16_t* name, int type, unsigned flags, int permissions) {
  const int h = qvfl_open(name, flags, permissions);
  if (h < 0) return -1;
  return open_loaded(h, type);
}

int mmsm_sopen(const char16_t* name, int type, unsigned flags, unsigned share, int permissions) {
  // For a memory or packed file the share bits are simply ORed into the open flags and passed to
  // mmsm_open.
  if (type != MMSM_DIRECT) return mmsm_open(name, type, flags | share, permissions);
  const int h = qvfl_sopen(name, flags, share, permissions);
  if (h < 0) return -1;
  return open_loaded(h, type);
}

// Frees any image before the slot is closed; unsaved changes are dropped.
bool mmsm_close(int h) {
  if (QV_FH_str* record = mmsm_record(h)) clear(record);
  return qvfl_close(h);
}

#if COLLISIONS_FILE_CONTAINERS
// Needs at least a whole header in the image. It writes the header and extension plainly, then the
// compressed body, to offset 0 of the target.
bool mmsm_zip(int target, QV_FH_str* source) {
  if (source == nullptr || source->image == nullptr || source->size < static_cast<std::uint64_t>(QV_HEADER_SIZE)) return false;
  QV_HEADER header;
  std::memcpy(&header, source->image, QV_HEADER_SIZE);
  const std::uint64_t head = static_cast<std::uint64_t>(header.size_of_ex());
  if (source->size < head) return false;
  // The packed flag is set in the image's header byte before that header is written, so the file
  // written here is recognized as packed when it is reopened.
  source->image[8] = static_cast<char>(source->image[8] | QV_HEADER_PACKED);
  const std::uint64_t body = source->size - head;
  // The output buffer takes the larger of two bounds; for a 100000-byte image the first is 100000
  // + 100 + 12 = 100112.
  uLongf packed_size = static_cast<uLongf>(std::max<std::uint64_t>(source->size + source->size / 1000 + 12, compressBound(static_cast<uLong>(body))));
  auto* packed = static_cast<unsigned char*>(std::malloc(packed_size));
  if (packed == nullptr) return false;
  const bool compressed =
      compress2(packed, &packed_size, reinterpret_cast<const Bytef*>(source->image + head), static_cast<uLong>(body), kPackLevel) == Z_OK;
  bool written = false;
  if (compressed) {
    // Packed in memory first: the file is touched only once the data is ready.
    std::uint32_t word = 0;
    // Masks the first word just as mmsm_unzip unmasks it, clamped to the packed length.
    const std::size_t n = std::min<std::size_t>(4, packed_size);
    std::memcpy(&word, packed, n);
    word ^= MMSM_STREAM_MASK;
    std::memcpy(packed, &word, n);
    // After the header and body are written, chsize trims any longer old content past head +
    // packed_size.
    written = qvfl_lwrite(target, 0, source->image, static_cast<unsigned>(head)) == static_cast<int>(head) &&
              qvfl_write(target, packed, static_cast<unsigned>(packed_size)) == static_cast<int>(packed_size) &&
              qvfl_chsize(target, static_cast<std::uint32_t>(head + packed_size)) == 0;
    if (written) qvfl_commit_file(target);
  }
  std::free(packed);
  return written;
}
#endif  // COLLISIONS_FILE_CONTAINERS

bool mmsm_save_file(int h) {
  QV_FH_str* record = mmsm_record(h);
  // A clean record, or a slot without one, counts as saved and nothing is written.
  if (record == nullptr || record->dirty == 0) return true;
  bool ok = true;
  // A direct file is already on disk, so it is only committed before the flags change.
  if (record->type == MMSM_MEMORY)
    ok = write_whole_image(h, record);
#if COLLISIONS_FILE_CONTAINERS
  else if (record->type == MMSM_PACKED)
    ok = mmsm_zip(h, record);
#endif
  if (!ok) return false;  // the image stays dirty
  qvfl_commit_file(h);
  record->dirty = 0;
  record->saved = 1;
  return true;
}

// Moves a record from one slot to another and frees the target's old image. The source is copied
// and zeroed before the target is covered, because covering a higher slot may move the table and
// leave the from pointer dangling.
void mmsm_change_file_handle(int target, int source) {
  QV_FH_str* from = cover(source);
  QV_FH_str moved = *from;
  std::memset(from, 0, sizeof *from);
  QV_FH_str* to = cover(target);
  std::free(to->image);
  *to = moved;
}

int mmsm_read__(QV_FH_str* record, void* buffer, unsigned n) {
  // At or past the end nothing is read and 0 is answered, with the count clamped to the bytes that
  // remain.
  if (record->position >= record->size) return 0;
  const std::uint64_t count = std::min<std::uint64_t>(n, record->size - record->position);
  std::memcpy(buffer, record->image + record->position, static_cast<std::size_t>(count));
  record->position += count;
  return static_cast<int>(count);
}

int mmsm_write__(QV_FH_str* record, const void* buffer, unsigned n) {
  const std::uint64_t end = record->position + n;
  // Grows only past both size and capacity, to position + max(n, 1 MiB) rounded to units: writing
  // 100 bytes at 0 into an empty image reserves 1048576 bytes.
  if (end > record->size && end > record->capacity)
    set_capacity(record, record->position + std::max<std::uint64_t>(n, MMSM_MIN_GROWTH));
  // A seek past the end leaves a gap that is filled with zeros before the new bytes go in.
  if (record->position > record->size) std::memset(record->image + record->size, 0, static_cast<std::size_t>(record->position - record->size));
  if (n > 0) std::memcpy(record->image + record->position, buffer, n);
  record->position = end;
  if (end > record->size) record->size = end;
  return static_cast<int>(n);
}

void mmsm_realoc__(QV_FH_str* record, std::uint64_t n) { set_capacity(record, n); }

std::uint64_t mmsm_lseek__(int h, std::int64_t distance, int origin) {
  QV_FH_str* record = mmsm_record(h);
  if (record == nullptr) return 0;
  // Origin 2 counts from the end, 1 from the current position and anything else from the start.
  // The position may end past the data, where reads answer 0.
  if (origin == 2)
    record->position = record->size + static_cast<std::int32_t>(distance);
  else if (origin == 1)
    record->position = record->position + static_cast<std::int32_t>(distance);
  else
    record->position = static_cast<std::uint64_t>(distance);
  return record->position;
}

int mmsm_read(int h, void* buffer, unsigned n) {
  QV_FH_str* record = mmsm_record(h);
  // Records that are null, direct or no-file fall through to the disk calls.
  if (is_memory(record)) return mmsm_read__(record, buffer, n);
  return qvfl_read(h, buffer, n);
}

int mmsm_lread(int h, std::uint64_t offset, void* buffer, unsigned n) {
  QV_FH_str* record = mmsm_record(h);
  if (is_memory(record)) {
    // Sets the position to the offset and reads from there, leaving the position just after the
    // bytes read, as a seek followed by a read would.
    record->position = offset;
    return mmsm_read__(record, buffer, n);
  }
  return qvfl_lread(h, static_cast<std::uint32_t>(offset), buffer, n);
}

int mmsm_write(int h, const void* buffer, unsigned n) {
  QV_FH_str* record = mmsm_record(h);
  // Marks dirty for every recorded slot, direct ones too, so mmsm_save_file will at least commit
  // them.
  if (record != nullptr) record->dirty = 1;
  if (is_memory(record)) return mmsm_write__(record, buffer, n);
  return qvfl_write(h, buffer, n);
}

int mmsm_lwrite(int h, std::uint64_t offset, const void* buffer, unsigned n) {
  QV_FH_str* record = mmsm_record(h);
  if (record != nullptr) record->dirty = 1;
  if (is_memory(record)) {
    record->position = offset;
    return mmsm_write__(record, buffer, n);
  }
  return qvfl_lwrite(h, static_cast<std::uint32_t>(offset), buffer, n);
}

std::uint64_t mmsm_lseek(int h, std::int64_t distance, int origin) {
  if (is_memory(mmsm_record(h))) return mmsm_lseek__(h, distance, origin);
  return qvfl_lseek(h, static_cast<std::int32_t>(distance), origin);
}

std::uint64_t mmsm_filelength(int h) {
  QV_FH_str* record = mmsm_record(h);
  if (is_memory(record)) return record->size;
  return qvfl_filelength(h);
}

int mmsm_chsize(int h, std::uint64_t n) {
  QV_FH_str* record = mmsm_record(h);
  if (record != nullptr) record->dirty = 1;
  if (!is_memory(record)) return qvfl_chsize(h, static_cast<std::uint32_t>(n));
  // Growing zero-fills the new bytes; shrinking keeps the capacity and leaves the position where
  // it was.
  if (n > record->capacity) set_capacity(record, n);
  if (n > record->size) std::memset(record->image + record->size, 0, static_cast<std::size_t>(n - record->size));
  record->size = n;
  return 0;
}

void mmsm_commit_file(int h) {
  // A memory image is not on disk, so only mmsm_save_file can write it there.
  if (!is_memory(mmsm_record(h))) qvfl_commit_file(h);
}

std::uint64_t mmsm_get_file_offset(int h) {
  QV_FH_str* record = mmsm_record(h);
  return record != nullptr ? record->position : 0;
}

char* mmsm_get_file_buffer(int h, std::uint64_t offset) {
  QV_FH_str* record = mmsm_record(h);
  // An offset equal to the size is accepted and gives the end of the data.
  if (!is_memory(record) || record->image == nullptr || offset > record->size) return nullptr;
  return record->image + offset;
}

char* mmsm_get_mem_buff(int h, unsigned n) {
  QV_FH_str* record = mmsm_record(h);
  // The remaining bytes are compared with n rather than adding n to the position, which could
  // overflow.
  if (!is_memory(record) || record->position > record->size || record->size - record->position < n) return nullptr;
  char* at = record->image + record->position;
  record->position += n;
  return at;
}

void mmsm_realoc(int h, std::uint64_t n) {
  if (QV_FH_str* record = mmsm_record(h)) mmsm_realoc__(record, n);
}

void mmsm_set_clean(int h) {
  if (QV_FH_str* r = mmsm_record(h)) r->dirty = 0;
}
void mmsm_set_dirty(int h) {
  if (QV_FH_str* r = mmsm_record(h)) r->dirty = 1;
}
bool mmsm_is_clean(int h) { return !mmsm_is_dirty(h); }
bool mmsm_is_dirty(int h) {
  QV_FH_str* r = mmsm_record(h);
  return r != nullptr && r->dirty != 0;
}
bool mmsm_changed_lastly(int h) { return mmsm_is_dirty(h); }
// dirty means changes not yet saved; saved means a save happened since opening. Either one makes
// the file count as changed.
bool mmsm_was_changed(int h) {
  QV_FH_str* r = mmsm_record(h);
  return r != nullptr && (r->dirty != 0 || r->saved != 0);
}
void mmsm_set_changed(int h, bool value) {
  if (QV_FH_str* r = mmsm_record(h)) r->dirty = r->saved = value ? 1 : 0;
}

bool mmsm_read_byte(int h, std::uint8_t* value) { return read_value(h, value); }
bool mmsm_write_byte(int h, std::uint8_t value) { return write_value(h, value); }
bool mmsm_read_bool(int h, bool* value) {
  std::uint8_t byte = 0;
  const bool ok = read_value(h, &byte);
  *value = ok && byte != 0;
  return ok;
}
bool mmsm_write_bool(int h, bool value) { return write_value<std::uint8_t>(h, value ? 1 : 0); }
bool mmsm_read_short(int h, std::int16_t* value) { return read_value(h, value); }
bool mmsm_write_short(int h, std::int16_t value) { return write_value(h, value); }
bool mmsm_read_int(int h, std::int32_t* value) { return read_value(h, value); }
bool mmsm_write_int(int h, std::int32_t value) { return write_value(h, value); }
bool mmsm_read_uint32(int h, std::uint32_t* value) { return read_value(h, value); }
bool mmsm_write_uint32(int h, std::uint32_t value) { return write_value(h, value); }
bool mmsm_read_uint64(int h, std::uint64_t* value) { return read_value(h, value); }
bool mmsm_write_uint64(int h, std::uint64_t value) { return write_value(h, value); }
bool mmsm_read_double(int h, double* value) { return read_value(h, value); }
bool mmsm_write_double(int h, double value) { return write_value(h, value); }

bool mmsm_read_buffer(int h, void* buffer, unsigned n) { return mmsm_read(h, buffer, n) == static_cast<int>(n); }
bool mmsm_write_buffer(int h, const void* buffer, unsigned n) { return mmsm_write(h, buffer, n) == static_cast<int>(n); }

bool mmsm_read_char_tbl(int h, char* buffer, int size) {
  std::uint16_t n = 0;
  // With n = 10 and size 10 the 11 bytes do not fit, so it fails after consuming only the length.
  if (!read_value(h, &n) || buffer == nullptr || n + 1 > size) return false;
  return mmsm_read_buffer(h, buffer, n + 1u) && (buffer[n] = 0, true);
}

bool mmsm_write_char_tbl(int h, const char* text) {
  // A null text is written as the empty text: length 0 followed by one zero byte.
  const char* t = text != nullptr ? text : "";
  const std::uint16_t n = static_cast<std::uint16_t>(std::strlen(t));
  std::vector<char> bytes(t, t + n);
  bytes.push_back(0);
  return write_value(h, n) && mmsm_write_buffer(h, bytes.data(), n + 1u);
}

bool mmsm_read_char_str(int h, char** text) {
  std::free(*text);
  *text = nullptr;
  std::uint16_t n = 0;
  if (!read_value(h, &n)) return false;
  if (n == 0) return true;
  *text = static_cast<char*>(std::malloc(n + 1u));
  if (*text == nullptr) dispaly_out_of_memory_and_exit();
  const bool ok = mmsm_read_buffer(h, *text, n + 1u);
  (*text)[n] = 0;
  return ok;
}

bool mmsm_write_char_str(int h, const char* text) {
  const std::uint16_t n = text != nullptr ? static_cast<std::uint16_t>(std::strlen(text)) : 0;
  if (!write_value(h, n)) return false;
  // An empty or null text is written as the length alone, with no zero byte, unlike
  // mmsm_write_char_tbl.
  if (n == 0) return true;
  std::vector<char> bytes(text, text + n);
  bytes.push_back(0);
  return mmsm_write_buffer(h, bytes.data(), n + 1u);
}

bool mmsm_read_wchar_tbl(int h, char16_t* buffer, int size) {
  std::uint16_t n = 0;
  // For "ab" n = 4, and with size 3 the check 6 > 6 passes; five bytes are read and buffer[5 / 2],
  // that is buffer[2], is set to zero.
  if (!read_value(h, &n) || buffer == nullptr || n + 2 > 2 * size) return false;
  const bool ok = mmsm_read_buffer(h, buffer, n + 1u);
  buffer[(n + 1u) / 2] = 0;  // the zero character at byte n + 1 rounded down to even
  return ok;
}

bool mmsm_write_wchar_tbl(int h, const char16_t* text) {
  const std::u16string t = text != nullptr ? std::u16string(text) : std::u16string();
  // The length counts bytes: "ab" writes 4, then four text bytes and a single zero byte.
  const std::uint16_t n = static_cast<std::uint16_t>(2 * t.size());
  std::vector<char> bytes(n + 1u, 0);
  std::memcpy(bytes.data(), t.data(), n);
  return write_value(h, n) && mmsm_write_buffer(h, bytes.data(), n + 1u);
}

bool mmsm_read_string(int h, UnicodeString& text) {
  std::uint16_t n = 0;
  if (!read_value(h, &n)) return false;
  // For "ab" n = 4, which gives a two-character string.
  std::u16string read((n + 1u) / 2, u'\0');
  // The n text bytes go into the string, the closing zero byte is read apart.
  if (!mmsm_read_buffer(h, read.data(), n)) return false;
  char zero = 0;
  const bool ok = mmsm_read_buffer(h, &zero, 1);
  text = UnicodeString(read);
  return ok;
}

bool mmsm_write_string(int h, const UnicodeString& text) { return mmsm_write_wchar_tbl(h, text.c_str()); }

// Copies through mmsm_read and mmsm_write in 64 KiB chunks, so either side may be memory or
// direct; both positions start at 0.
int mmsm_copy_file_h_h(int target, int source, MMSM_PROGRESS progress, void* data) {
  QV_FH_str* from = mmsm_record(source);
#if COLLISIONS_FILE_CONTAINERS
  // A packed or null source is not copied byte for byte; its image is packed into the target, and
  // a null source makes mmsm_zip fail, which answers 1.
  if (from == nullptr || from->type == MMSM_PACKED || from->type == MMSM_NO_FILE) return mmsm_zip(target, from) ? 0 : 1;
#else
  if (from == nullptr || from->type == MMSM_NO_FILE) return 1;
#endif
  mmsm_lseek(source, 0, 0);
  mmsm_lseek(target, 0, 0);
  std::vector<char> chunk(kCopyChunk);
  int result = 0;
  for (;;) {
    const int got = mmsm_read(source, chunk.data(), kCopyChunk);
    if (got < 0) {
      result = 1;  // a failed read is a failed copy
      break;
    }
    if (got == 0) break;
    const int put = mmsm_write(target, chunk.data(), static_cast<unsigned>(got));
    // Progress is called before the short-write check, so a cancel reports 4 even when that
    // chunk's write came short.
    if (progress != nullptr && !progress(static_cast<unsigned>(got), data)) {
      result = 4;
      break;
    }
    if (put < got) {
      result = 1;
      break;
    }
  }
  QV_FH_str* to = mmsm_record(target);
  // A memory target is not committed here; it reaches disk only through mmsm_save_file.
  if (to == nullptr || to->type == MMSM_DIRECT) qvfl_commit_file(target);
  return result;
}

// With a length of 1000 and n of 24 the file becomes 1024 and 1000 is answered. A failed resize
// ends the program through error_exit.
std::uint64_t qvfl_expand_file(int h, std::uint64_t n) {
  const std::uint64_t old = mmsm_filelength(h);
  if (mmsm_chsize(h, old + n) != 0) error_exit(u"expand_file");
  return old;
}

// Adds every byte from offset to the end onto the caller's *sum, wrapping modulo 2^32. A read
// error ends the sum just as the end of the file does, so false means only that the block could
// not be allocated.
bool calc_file_checksum_uint32(int h, std::uint64_t offset, std::uint32_t* sum) {
  auto* block = static_cast<unsigned char*>(std::malloc(kChecksumBlock));
  if (block == nullptr) return false;
  int got = mmsm_lread(h, offset, block, kChecksumBlock);
  while (got > 0) {
    for (int i = 0; i < got; ++i) *sum += block[i];
    got = mmsm_read(h, block, kChecksumBlock);
  }
  std::free(block);
  return true;
}
