// Zip archives made by a test, with the faults a damaged or hostile archive carries: an
// entry may declare another size or checksum than its data has, and names may be any
// bytes (long, not UTF-8, used twice), and an entry may name a compression method no
// reader knows. Entries are written raw, so that what the archive declares is exactly
// what the test says.
#pragma once

#include <minizip/zip.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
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
  bool raw = false;                       // data is already a raw deflate stream: written as it is
  // Encrypted with this password (the traditional zip encryption), its header's check
  // byte the checksum's top byte; none: not encrypted.
  std::optional<std::string> password;
};

// The traditional zip encryption, the encrypting side, from the format's description: the
// keys start from fixed values, the password's bytes and then every plain byte move them on.
class ZipEncryption {
 public:
  explicit ZipEncryption(const std::string& password) {
    for (char c : password) update(static_cast<unsigned char>(c));
  }
  std::string encrypt(const std::string& plain) {
    std::string out;
    for (char c : plain) {
      const auto byte = static_cast<unsigned char>(c);
      out.push_back(static_cast<char>(byte ^ mask()));
      update(byte);
    }
    return out;
  }
  // What a reader with this password makes of encrypted bytes.
  std::string decrypt(const std::string& encrypted) {
    std::string out;
    for (char c : encrypted) {
      const auto byte = static_cast<unsigned char>(static_cast<unsigned char>(c) ^ mask());
      out.push_back(static_cast<char>(byte));
      update(byte);
    }
    return out;
  }

 private:
  unsigned char mask() const {
    const std::uint32_t t = (keys_[2] & 0xFFFF) | 2;
    return static_cast<unsigned char>((t * (t ^ 1)) >> 8);
  }
  static std::uint32_t crc_byte(std::uint32_t crc, unsigned char byte) {
    // crc32 of one byte from a running value that is not inverted at either end.
    return static_cast<std::uint32_t>(~crc32(~crc & 0xFFFFFFFFu, &byte, 1));
  }
  void update(unsigned char byte) {
    keys_[0] = crc_byte(keys_[0], byte);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
    keys_[2] = crc_byte(keys_[2], static_cast<unsigned char>(keys_[1] >> 24));
  }
  std::uint32_t keys_[3] = {305419896u, 591751049u, 878082192u};
};

// The 12 plain bytes that start an encrypted entry of write_zip: eleven that stand for
// random ones, then the check byte, the checksum's top byte.
inline std::string encryption_header(std::uint32_t checksum) {
  std::string header = "eleven byte";
  header.push_back(static_cast<char>(checksum >> 24));
  return header;
}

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

// A raw deflate stream of size zeros (a whole number of MiB) and its CRC-32, made from
// one deflated MiB repeated, so that a gigabyte costs a megabyte and no time: after a
// full flush the deflater starts afresh, so every MiB after the first deflates alike.
inline ZipEntry zeros_entry(std::string name, std::uint64_t size) {
  constexpr std::uint64_t kMiB = 1u << 20;
  if (size == 0 || size % kMiB != 0) throw std::invalid_argument("zeros_entry: a whole number of MiB");
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string zeros(kMiB, '\0');
  const auto deflate_piece = [&](const std::string& in, int flush) {
    std::string out(deflateBound(&stream, static_cast<uLong>(in.size())) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, flush);
    out.resize(out.size() - stream.avail_out);
    return out;
  };
  const std::string first = deflate_piece(zeros, Z_FULL_FLUSH);
  const std::string next = size > kMiB ? deflate_piece(zeros, Z_FULL_FLUSH) : std::string();
  const std::string last = deflate_piece({}, Z_FINISH);
  deflateEnd(&stream);
  std::string data = first;
  data.reserve(first.size() + next.size() * (size / kMiB - 1) + last.size());
  for (std::uint64_t i = 1; i < size / kMiB; ++i) data += next;
  data += last;
  // The CRC-32 of 2n zeros from that of n, doubling from one MiB.
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(kMiB));
  uLong total = crc32(0, nullptr, 0);
  for (std::uint64_t left = size / kMiB, length = kMiB; left > 0; left >>= 1, length *= 2) {
    if ((left & 1) != 0) total = crc32_combine64(total, crc, static_cast<z_off64_t>(length));
    crc = crc32_combine64(crc, crc, static_cast<z_off64_t>(length));
  }
  ZipEntry entry(std::move(name), std::move(data), size, static_cast<std::uint32_t>(total));
  entry.raw = true;
  return entry;
}

inline void write_zip(const std::string& path, const std::vector<ZipEntry>& entries) {
  zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (archive == nullptr) throw std::runtime_error("zipOpen64 " + path);
  for (const ZipEntry& entry : entries) {
    std::string bytes = entry.deflated && !entry.raw ? raw_deflate(entry.data) : entry.data;
    const std::uint64_t declared = entry.declared.value_or(entry.data.size());
    const auto checksum = entry.checksum.value_or(static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size()))));
    if (entry.password) bytes = ZipEncryption(*entry.password).encrypt(encryption_header(checksum) + bytes);
    const uLong flags = (1u << 11) | (entry.password ? 1u : 0u);  // UTF-8 names; encrypted
    zip_fileinfo info{};
    if (zipOpenNewFileInZip4_64(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                entry.deflated ? Z_DEFLATED : 0, Z_BEST_COMPRESSION, 1, -MAX_WBITS, 8,
                                Z_DEFAULT_STRATEGY, nullptr, 0, 0, flags, declared >= 0xFFFFFFFFu) != ZIP_OK ||
        zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
        zipCloseFileInZipRaw64(archive, declared, checksum) != ZIP_OK)
      throw std::runtime_error("writing the entry " + entry.name);
  }
  if (zipClose(archive, nullptr) != ZIP_OK) throw std::runtime_error("zipClose " + path);
}

// Sets a 16-bit field of the named entry's headers in the archive at path: in the list
// of entries at record_offset, and in the local header at local_offset. The entry's data
// stays as it is.
inline void set_header_field(const std::string& path, const std::string& name, std::size_t record_offset,
                             std::size_t local_offset, std::uint16_t value) {
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const auto u16 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at)) |
                                      static_cast<unsigned char>(bytes.at(at + 1)) << 8);
  };
  const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  const auto put16 = [&](std::size_t at, std::uint16_t field) {
    bytes.at(at) = static_cast<char>(field & 0xFF);
    bytes.at(at + 1) = static_cast<char>(field >> 8);
  };
  // A record of the list of entries: its name's length at 28, its local header's offset
  // at 42, its name from 46.
  const std::string record("PK\x01\x02", 4);
  for (std::size_t at = bytes.find(record); at != std::string::npos; at = bytes.find(record, at + 4)) {
    if (u16(at + 28) != name.size() || bytes.compare(at + 46, name.size(), name) != 0) continue;
    put16(at + record_offset, value);
    put16(u32(at + 42) + local_offset, value);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return;
  }
  throw std::runtime_error("no entry " + name + " in " + path);
}

// Makes the named entry declare another compression method.
inline void set_method(const std::string& path, const std::string& name, std::uint16_t method) {
  set_header_field(path, name, 10, 8, method);
}

// Makes the named entry declare its data encrypted (general-purpose flag bit 0, next to
// the UTF-8 names bit that write_zip sets).
inline void set_encrypted(const std::string& path, const std::string& name) {
  set_header_field(path, name, 8, 6, (1u << 11) | 1u);
}

}  // namespace test
