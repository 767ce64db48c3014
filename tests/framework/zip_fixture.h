// Zip archives made by a test, with the faults a damaged or hostile archive carries: an
// entry may declare another size or checksum than its data has, and names may be any
// bytes (long, not UTF-8, used twice). Entries are written raw, so that what the
// archive declares is exactly what the test says.
#pragma once

#include <minizip/zip.h>
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace test {

struct ZipEntry {
  ZipEntry(std::string name_, std::string data_, std::optional<std::uint64_t> declared_ = {},
           std::optional<std::uint32_t> checksum_ = {}, bool deflated_ = true)
      : name(std::move(name_)), data(std::move(data_)), declared(declared_), checksum(checksum_), deflated(deflated_) {}

  std::string name;
  std::string data;                       // the entry's uncompressed bytes
  std::optional<std::uint64_t> declared;  // the size the archive declares (default: the data's)
  std::optional<std::uint32_t> checksum;  // the CRC-32 it declares (default: the data's)
  bool deflated;                          // deflate, or store the bytes as they are
};

// The data deflated as a raw stream (no zlib header), as zip entries hold it.
inline std::string raw_deflate(const std::string& data) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 1, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

inline void write_zip(const std::string& path, const std::vector<ZipEntry>& entries) {
  zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (archive == nullptr) throw std::runtime_error("zipOpen64 " + path);
  for (const ZipEntry& entry : entries) {
    const std::string bytes = entry.deflated ? raw_deflate(entry.data) : entry.data;
    const std::uint64_t declared = entry.declared.value_or(entry.data.size());
    const auto checksum = entry.checksum.value_or(static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size()))));
    zip_fileinfo info{};
    if (zipOpenNewFileInZip4_64(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                entry.deflated ? Z_DEFLATED : 0, Z_BEST_COMPRESSION, 1, -MAX_WBITS, 8,
                                Z_DEFAULT_STRATEGY, nullptr, 0, 0, 1u << 11, declared >= 0xFFFFFFFFu) != ZIP_OK ||
        zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
        zipCloseFileInZipRaw64(archive, declared, checksum) != ZIP_OK)
      throw std::runtime_error("writing the entry " + entry.name);
  }
  if (zipClose(archive, nullptr) != ZIP_OK) throw std::runtime_error("zipClose " + path);
}

}  // namespace test
