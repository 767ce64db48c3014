/*
 * Compresses and decompresses with zlib's deflate and inflate streams. The path overloads open the
 * source (a regular file only) and the target. They run the matching stream overload, and a failed
 * close of the target counts as a file error. The stream loops read fixed chunks, feed them to
 * zlib and write every byte it produces. unzip_into_from runs the same inflate loop over handles
 * of the file table. Results are Z_OK, -1 for a file error, Z_DATA_ERROR for corrupt or cut-off
 * data, or the init call's own zlib code.
 */
#include "framework/zlib_files.h"

#include <zlib.h>

#include <memory>
#include <vector>

#include "platform/assertions.h"
#include "base/path_parts.h"
#include "base/qvfl.h"
#include "platform/win/regular_file.h"

namespace {

// Files are compressed and decompressed in steps of 16 KiB, and of 128 KiB between
// handles of the file table.
constexpr std::size_t kChunk = 0x4000;
constexpr unsigned kHandleChunk = 0x20000;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The source, a regular file: a pipe or a folder is refused without waiting.
File open_source(const char16_t* path) {
  if (path == nullptr) return nullptr;
  return File(win::fopen_regular_file(native_path(path)));
}

File open_target(const char16_t* path) {
  if (path == nullptr) return nullptr;
  return File(std::fopen(native_path(path).c_str(), "wb"));
}

bool write_all(std::FILE* target, const unsigned char* bytes, std::size_t count) {
  // A short write or an error flag on the stream both fail; a count of 0 succeeds.
  return std::fwrite(bytes, 1, count, target) == count && !std::ferror(target);
}

}  // namespace

int zip(const char16_t* source, const char16_t* target, int level) {
  File in = open_source(source);
  if (!in) return -1;
  File out = open_target(target);
  // The target is opened, and so emptied, only after the source opened; on this return `in` closes
  // the source.
  if (!out) return -1;
  const int result = zip(in.get(), out.get(), level);
  // A target that cannot be flushed is a file error too.
  const bool closed = std::fclose(out.release()) == 0;
  // A zlib or file error from the stream pass wins; only a clean pass with a failed close becomes
  // -1.
  return result == Z_OK && !closed ? -1 : result;
}

int zip(std::FILE* source, std::FILE* target, int level) {
  COLL_ASSERT(source != nullptr && target != nullptr);
  z_stream stream{};
  int result = deflateInit(&stream, level);
  if (result != Z_OK) return result;
  std::vector<unsigned char> in(kChunk);
  std::vector<unsigned char> out(kChunk);
  int flush = Z_NO_FLUSH;
  do {
    stream.avail_in = static_cast<uInt>(std::fread(in.data(), 1, kChunk, source));
    if (std::ferror(source)) {
      deflateEnd(&stream);
      return -1;
    }
    // After the short read at the end, the last chunk, even an empty one, goes in with Z_FINISH,
    // so an empty source still yields a complete stream.
    flush = std::feof(source) ? Z_FINISH : Z_NO_FLUSH;
    stream.next_in = in.data();
    do {
      stream.avail_out = kChunk;
      stream.next_out = out.data();
      deflate(&stream, flush);
      if (!write_all(target, out.data(), kChunk - stream.avail_out)) {
        deflateEnd(&stream);
        return -1;
      }
    } while (stream.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&stream);
  return Z_OK;
}

int unzip(const char16_t* source, const char16_t* target) {
  File in = open_source(source);
  if (!in) return -1;
  File out = open_target(target);
  if (!out) return -1;
  const int result = unzip(in.get(), out.get());
  const bool closed = std::fclose(out.release()) == 0;
  return result == Z_OK && !closed ? -1 : result;
}

int unzip(std::FILE* source, std::FILE* target) {
  COLL_ASSERT(source != nullptr && target != nullptr);
  z_stream stream{};
  int result = inflateInit(&stream);
  if (result != Z_OK) return result;
  std::vector<unsigned char> in(kChunk);
  std::vector<unsigned char> out(kChunk);
  do {
    stream.avail_in = static_cast<uInt>(std::fread(in.data(), 1, kChunk, source));
    if (std::ferror(source)) {
      inflateEnd(&stream);
      return -1;
    }
    // End of file before Z_STREAM_END, an empty source included, leaves the loop and gets
    // Z_DATA_ERROR below.
    if (stream.avail_in == 0) break;
    stream.next_in = in.data();
    do {
      stream.avail_out = kChunk;
      stream.next_out = out.data();
      result = inflate(&stream, Z_NO_FLUSH);
      // Z_BUF_ERROR is not listed: it only means no progress this round, and reading continues.
      if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR) {
        inflateEnd(&stream);
        return Z_DATA_ERROR;
      }
      if (!write_all(target, out.data(), kChunk - stream.avail_out)) {
        inflateEnd(&stream);
        return -1;
      }
    } while (stream.avail_out == 0);
  } while (result != Z_STREAM_END);
  inflateEnd(&stream);
  return result == Z_STREAM_END ? Z_OK : Z_DATA_ERROR;
}

int unzip_into_from(int target, int source) {
  z_stream stream{};
  int result = inflateInit(&stream);
  if (result != Z_OK) return result;
  std::vector<unsigned char> in(kHandleChunk);
  std::vector<unsigned char> out(kHandleChunk);
  do {
    const int n = qvfl_read(source, in.data(), kHandleChunk);
    if (n < 0) {
      inflateEnd(&stream);
      return -1;
    }
    // A read of 0 is the end of the source; a negative one is a read error.
    if (n == 0) break;
    stream.avail_in = static_cast<uInt>(n);
    stream.next_in = in.data();
    do {
      stream.avail_out = kHandleChunk;
      stream.next_out = out.data();
      result = inflate(&stream, Z_NO_FLUSH);
      if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR) {
        inflateEnd(&stream);
        return Z_DATA_ERROR;
      }
      // For example, avail_out 0 gives have = 131072 and another round of inflate.
      const unsigned have = kHandleChunk - stream.avail_out;
      if (have > 0 && qvfl_write(target, out.data(), have) != static_cast<int>(have)) {
        inflateEnd(&stream);
        return -1;
      }
    } while (stream.avail_out == 0);
  } while (result != Z_STREAM_END);
  inflateEnd(&stream);
  return result == Z_STREAM_END ? Z_OK : Z_DATA_ERROR;
}
