#include "framework/Zip_File.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assertions.h"
#include "base/path_parts.h"
#include "platform/win/regular_file.h"

namespace {

// Entries are read and written in pieces of at most 16 MiB.
constexpr unsigned long long kPiece = 0x1000000ULL;
// unzip_current_file copies through a buffer of 16 KiB.
constexpr unsigned kFilePiece = 0x4000;
// read_text_file reads in pieces of 1 MiB.
constexpr unsigned long long kTextPiece = 0x100000;
// What the written entries declare: host system 10 (Windows NTFS) and version 4.5
// (zip64), the version the archives of the Windows build carry.
constexpr uLong kVersionMadeBy = 0x0A2D;
// General-purpose flag bit 11: the entry's name is UTF-8.
constexpr uLong kFlagUtf8Names = 0x0800;
// The compression methods read: stored, and deflated. Others (bzip2 among them) the zip
// library would hand out as their compressed bytes.
constexpr uLong kStored = 0;
constexpr uLong kDeflated = Z_DEFLATED;
// General-purpose flag bits: 0, the entry's data is encrypted; 3, its checksum and sizes
// follow its data; 6, it is encrypted with the strong encryption, which is not read.
constexpr uLong kFlagEncrypted = 0x0001;
constexpr uLong kFlagDataDescriptor = 0x0008;
constexpr uLong kFlagStrongEncryption = 0x0040;
// An encrypted entry's data starts with 12 encrypted bytes: 11 random ones and a check
// byte that tells a wrong password (in 255 cases of 256).
constexpr unsigned kEncryptionHeader = 12;
// An encrypted entry's compressed data is read in pieces of 64 KiB.
constexpr unsigned kEncryptedPiece = 0x10000;
// Deflate at level 3: fast, and close to the best ratio on XML streams.
constexpr int kLevel = 3;

unzFile unz(void* handle) { return static_cast<unzFile>(handle); }
zipFile zipf(void* handle) { return static_cast<zipFile>(handle); }

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The traditional zip encryption: three keys, set from the password and then moved on by
// every plain byte, give the byte each encrypted byte is masked with. minizip's crypt.h
// has the same steps, but it takes zlib's table of checksums as unsigned long, which that
// table's 32-bit entries are not on a 64-bit system, and it is no valid C++17.
class TraditionalCipher {
 public:
  explicit TraditionalCipher(std::string_view password) {
    for (char c : password) update(static_cast<unsigned char>(c));
  }
  // Decrypts the bytes in place.
  void decrypt(unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      bytes[i] = static_cast<unsigned char>(bytes[i] ^ mask());
      update(bytes[i]);
    }
  }

 private:
  // One byte's step of the CRC-32, without the checksum's inversions.
  std::uint32_t crc_step(std::uint32_t crc, unsigned char byte) const {
    return static_cast<std::uint32_t>(table_[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
  }
  unsigned char mask() const {
    const std::uint32_t t = (keys_[2] & 0xFFFF) | 2;  // at most 0xFFFF: t * (t ^ 1) fits
    return static_cast<unsigned char>((t * (t ^ 1)) >> 8);
  }
  void update(unsigned char plain) {
    keys_[0] = crc_step(keys_[0], plain);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
    keys_[2] = crc_step(keys_[2], static_cast<unsigned char>(keys_[1] >> 24));
  }

  const z_crc_t* table_ = get_crc_table();
  std::uint32_t keys_[3] = {305419896u, 591751049u, 878082192u};  // the format's starting keys
};

// The archive at path, read from a stream opened here: a regular file only, so that a
// pipe is refused without waiting. The zip library takes the open stream over (its
// open function hands it out) and closes it, also when the file is no archive.
unzFile open_archive(const std::string& path) {
  std::FILE* file = win::fopen_regular_file(path);
  if (file == nullptr) return nullptr;
  zlib_filefunc64_def functions;
  fill_fopen64_filefunc(&functions);
  functions.zopen64_file = [](voidpf opaque, const void*, int) -> voidpf { return opaque; };
  functions.opaque = file;
  return unzOpen2_64(path.c_str(), &functions);
}

}  // namespace

// The reading of an encrypted entry: the zip library hands out its raw bytes, which are
// decrypted here, inflated when the entry is deflated, and summed for the checksum that
// the library checks for the other entries.
struct Zip_File::Decryption {
  Decryption(std::string_view password, bool is_deflated) : cipher(password), deflated(is_deflated) {}
  ~Decryption() {
    if (inflating) inflateEnd(&stream);
  }
  Decryption(const Decryption&) = delete;
  Decryption& operator=(const Decryption&) = delete;

  // Reads the raw bytes of the entry (up to size) and decrypts them; what the library
  // answers: the bytes read, 0 at the end of the data, less on an error.
  int read_raw(unzFile file, unsigned char* bytes, unsigned size) {
    const int n = unzReadCurrentFile(file, bytes, size);
    if (n > 0) cipher.decrypt(bytes, static_cast<std::size_t>(n));
    return n;
  }

  // Reads the 12 bytes that start the data and compares their last with the check byte;
  // false for a wrong password, data too short or an inflater that cannot start.
  bool start(unzFile file, unsigned char check) {
    unsigned char header[kEncryptionHeader];
    if (read_raw(file, header, kEncryptionHeader) != static_cast<int>(kEncryptionHeader) ||
        header[kEncryptionHeader - 1] != check)
      return false;
    if (!deflated) return true;
    inflating = inflateInit2(&stream, -MAX_WBITS) == Z_OK;
    return inflating;
  }

  // Fills up to size bytes with the entry's plain data; the same answers as read_raw.
  int read(unzFile file, unsigned char* bytes, unsigned size) {
    int n = 0;
    if (!deflated) {
      n = read_raw(file, bytes, size);
    } else {
      stream.next_out = bytes;
      stream.avail_out = size;
      while (stream.avail_out > 0 && !ended) {
        if (stream.avail_in == 0) {
          input.resize(kEncryptedPiece);
          const int got = read_raw(file, input.data(), kEncryptedPiece);
          if (got < 0) return got;
          if (got == 0) break;  // the data ended before the deflated stream
          stream.next_in = input.data();
          stream.avail_in = static_cast<uInt>(got);
        }
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) ended = true;
        else if (status != Z_OK) return UNZ_BADZIPFILE;
      }
      n = static_cast<int>(size - stream.avail_out);
    }
    if (n > 0) checksum = crc32(checksum, bytes, static_cast<uInt>(n));
    return n;
  }

  TraditionalCipher cipher;
  bool deflated;
  z_stream stream{};
  bool inflating = false;
  bool ended = false;
  std::vector<unsigned char> input;
  uLong checksum = crc32(0, nullptr, 0);
};

// ---------------------------------------------------------------------------------------
// Zip_File

// Where each entry starts, by its full name.
struct Zip_File::Index {
  std::map<std::string, unz64_file_pos, std::less<>> entries;
};

Zip_File::Zip_File(const UnicodeString& path, const char* password)
    : password_(password != nullptr ? password : ""), has_password_(password != nullptr), path_(path) {
  const std::string utf8 = native_path(path.str());
  handle_ = open_archive(utf8);
  if (handle_ == nullptr) return;
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(unz(handle_), &global) == UNZ_OK)
    entry_count_ = static_cast<unsigned>(std::min<ZPOS64_T>(global.number_entry, 0xFFFFFFFFu));
}

Zip_File::~Zip_File() {
  if (handle_ == nullptr) return;
  if (reading_) unzCloseCurrentFile(unz(handle_));
  unzClose(unz(handle_));
}

bool Zip_File::goto_first_file() {
  end_read_current_file();
  if (handle_ == nullptr || entry_count_ == 0) return false;
  if (unzGoToFirstFile(unz(handle_)) != UNZ_OK) return false;
  return get_current_file_info();
}

bool Zip_File::goto_next_file() {
  end_read_current_file();
  if (handle_ == nullptr || entry_count_ == 0) return false;
  if (unzGoToNextFile(unz(handle_)) != UNZ_OK) return false;
  return get_current_file_info();
}

bool Zip_File::goto_file(const char* name) {
  end_read_current_file();
  if (handle_ == nullptr || entry_count_ == 0 || name == nullptr) return false;
  if (!locate(name)) return false;
  return get_current_file_info();
}

bool Zip_File::locate(const char* name) {
  if (!index_) {
    index_ = std::make_unique<Index>();
    // The walk moves the current entry; a name that is not found leaves it where it was.
    unz64_file_pos current{};
    const bool has_current = unzGetFilePos64(unz(handle_), &current) == UNZ_OK;
    for (int status = unzGoToFirstFile(unz(handle_)); status == UNZ_OK; status = unzGoToNextFile(unz(handle_))) {
      unz_file_info64 file{};
      if (unzGetCurrentFileInfo64(unz(handle_), &file, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) break;
      std::vector<char> full(static_cast<std::size_t>(file.size_filename) + 1, '\0');
      unz64_file_pos position{};
      if (unzGetCurrentFileInfo64(unz(handle_), nullptr, full.data(), static_cast<uLong>(full.size()), nullptr, 0,
                                  nullptr, 0) != UNZ_OK ||
          unzGetFilePos64(unz(handle_), &position) != UNZ_OK)
        break;
      index_->entries.emplace(std::string(full.data(), static_cast<std::size_t>(file.size_filename)), position);
    }
    if (has_current) unzGoToFilePos64(unz(handle_), &current);
  }
  const auto found = index_->entries.find(std::string_view(name));
  return found != index_->entries.end() && unzGoToFilePos64(unz(handle_), &found->second) == UNZ_OK;
}

bool Zip_File::get_current_file_info() {
  if (handle_ == nullptr) return false;
  unz_file_info64 file{};
  if (unzGetCurrentFileInfo64(unz(handle_), &file, name_, kNameSize - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
    return false;
  name_[std::min<std::size_t>(file.size_filename, kNameSize - 1)] = '\0';
  uncompressed_size_ = file.uncompressed_size;
  readable_method_ = (file.compression_method == kStored || file.compression_method == kDeflated) &&
                     (file.flag & kFlagStrongEncryption) == 0;
  encrypted_ = (file.flag & kFlagEncrypted) != 0;
  deflated_ = file.compression_method == kDeflated;
  checksum_ = file.crc;
  // The check byte of an encrypted entry: the checksum's top byte, or, when the checksum
  // follows the data, the top byte of the entry's time.
  check_byte_ = static_cast<unsigned char>((file.flag & kFlagDataDescriptor) != 0 ? file.dosDate >> 8 : file.crc >> 24);
  info_.seconds = static_cast<std::int32_t>(file.tmu_date.tm_sec);
  info_.minutes = static_cast<std::int32_t>(file.tmu_date.tm_min);
  info_.hours = static_cast<std::int32_t>(file.tmu_date.tm_hour);
  info_.day = static_cast<std::int32_t>(file.tmu_date.tm_mday);
  info_.month = static_cast<std::int32_t>(file.tmu_date.tm_mon);
  info_.year = static_cast<std::int32_t>(file.tmu_date.tm_year);
  info_.dos_date = file.dosDate;
  info_.internal_attributes = file.internal_fa;
  info_.external_attributes = file.external_fa;
  return true;
}

bool Zip_File::open_current_file(const char* password) {
  end_read_current_file();
  if (handle_ == nullptr || !readable_method_) return false;
  left_ = uncompressed_size_;
  if (!encrypted_) {
    // A password plays no part in an entry that is not encrypted.
    reading_ = unzOpenCurrentFile(unz(handle_)) == UNZ_OK;
    return reading_;
  }
  // The zip library of the system decrypts nothing: the entry is opened raw and
  // decrypted here, with the archive's password or the one given in its place.
  if (!has_password_ || password == nullptr) return false;
  int method = 0;
  int level = 0;
  if (unzOpenCurrentFile3(unz(handle_), &method, &level, 1, nullptr) != UNZ_OK) return false;
  reading_ = true;
  decryption_ = std::make_unique<Decryption>(password, deflated_);
  if (!decryption_->start(unz(handle_), check_byte_)) {
    close_current_file();
    return false;
  }
  return true;
}

bool Zip_File::begin_read_current_file() { return open_current_file(password_.c_str()); }

bool Zip_File::begin_read_current_file(const char* password) { return open_current_file(password); }

bool Zip_File::close_current_file() {
  reading_ = false;
  // The library checks the checksum only when the whole declared size was read, and not
  // of an entry read raw: an encrypted entry's is checked here.
  const bool closed = unzCloseCurrentFile(unz(handle_)) == UNZ_OK;
  const bool checked = decryption_ == nullptr || decryption_->checksum == checksum_;
  decryption_.reset();
  return closed && left_ == 0 && checked;
}

int Zip_File::read_piece(unsigned char* bytes, unsigned size) {
  return decryption_ != nullptr ? decryption_->read(unz(handle_), bytes, size)
                                : unzReadCurrentFile(unz(handle_), bytes, size);
}

unsigned long long Zip_File::read_current_file(void* buffer, unsigned long long size) {
  read_failed_ = false;
  if (buffer == nullptr || size == 0 || read_through_) return 0;
  if (!reading_ && !begin_read_current_file()) {
    read_failed_ = true;
    return 0;
  }
  auto* bytes = static_cast<unsigned char*>(buffer);
  unsigned long long done = 0;
  int n = 0;
  while (done < size && left_ > 0) {
    const unsigned piece = static_cast<unsigned>(std::min({size - done, kPiece, left_}));
    n = read_piece(bytes + done, piece);
    if (n <= 0) break;
    done += static_cast<unsigned>(n);
    left_ -= std::min<unsigned long long>(left_, static_cast<unsigned>(n));
  }
  // The end of the entry: all its bytes read, its data ended early, or a read error.
  if (left_ == 0 || n <= 0) {
    sound_ = close_current_file() && n >= 0;
    read_through_ = true;
    if (!sound_) {
      read_failed_ = true;
      return 0;
    }
  }
  return done;
}

bool Zip_File::end_read_current_file() {
  if (read_through_) {
    read_through_ = false;
    const bool sound = sound_;
    sound_ = true;
    return sound;
  }
  if (!reading_) return true;
  return close_current_file();
}

bool Zip_File::unzip_current_file(const char16_t* path) { return unzip_current_file(path, password_.c_str()); }

bool Zip_File::unzip_current_file(const char16_t* path, const char* password) {
  if (path == nullptr || !open_current_file(password)) return false;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(native_path(path).c_str(), "wb"));
  if (!file) return false;
  std::vector<unsigned char> buffer(kFilePiece);
  for (;;) {
    const unsigned long long n = read_current_file(buffer.data(), kFilePiece);
    if (read_failed_ || std::fwrite(buffer.data(), 1, static_cast<std::size_t>(n), file.get()) != n) {
      end_read_current_file();
      return false;
    }
    if (n < kFilePiece) break;
  }
  // The last read checked the entry's checksum; closing the file flushes it.
  const bool entry_sound = end_read_current_file();
  return std::fclose(file.release()) == 0 && entry_sound;
}

bool Zip_File::read_text_file(const char* name, UnicodeString& text) {
  if (!goto_file(name)) return false;
  if (uncompressed_size_ > kMaxTextFileSize) return false;
  // The whole entry is read, an odd last byte too, so that its checksum is checked; the
  // buffer grows with the data that arrives, not with what the entry declares.
  std::vector<unsigned char> bytes;
  while (bytes.size() < uncompressed_size_) {
    const std::size_t done = bytes.size();
    bytes.resize(done + static_cast<std::size_t>(std::min<unsigned long long>(uncompressed_size_ - done, kTextPiece)));
    const unsigned long long n = read_current_file(bytes.data() + done, bytes.size() - done);
    if (n != bytes.size() - done) {
      end_read_current_file();
      return false;
    }
  }
  if (!end_read_current_file()) return false;
  // Two bytes per character; an odd last byte is no character.
  const std::size_t characters = bytes.size() / 2;
  std::u16string wide(characters, u'\0');
  for (std::size_t i = 0; i < characters; ++i)
    wide[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  text = UnicodeString(std::move(wide));
  return true;
}

// ---------------------------------------------------------------------------------------
// Zip_Write_File

Zip_Write_File::Zip_Write_File(const UnicodeString* path, bool create, const char* password)
    : password_(password != nullptr ? password : ""), has_password_(password != nullptr) {
  COLL_ASSERT(path != nullptr);
  const std::string utf8 = native_path(path->str());
  handle_ = zipOpen64(utf8.c_str(), create ? APPEND_STATUS_CREATE : APPEND_STATUS_ADDINZIP);
  if (handle_ == nullptr) throw std::runtime_error("zipOpen");
}

Zip_Write_File::~Zip_Write_File() { zipClose(zipf(handle_), nullptr); }

void Zip_Write_File::begin_write_file(const char* name, zip_fileinfo_l* info) {
  begin_write_file(name, password(), info);
}

void Zip_Write_File::begin_write_file(const char* name, const char* password, zip_fileinfo_l* info) {
  zip_fileinfo file{};
  if (info != nullptr) {
    file.tmz_date.tm_sec = static_cast<uInt>(info->seconds);
    file.tmz_date.tm_min = static_cast<uInt>(info->minutes);
    file.tmz_date.tm_hour = static_cast<uInt>(info->hours);
    file.tmz_date.tm_mday = static_cast<uInt>(info->day);
    file.tmz_date.tm_mon = static_cast<uInt>(info->month);
    file.tmz_date.tm_year = static_cast<uInt>(info->year);
    file.dosDate = static_cast<uLong>(info->dos_date);
    file.internal_fa = static_cast<uLong>(info->internal_attributes & 0xFFFFu);
    file.external_fa = static_cast<uLong>(info->external_attributes & 0xFFFFFFFFu);
  }
  // An encrypted entry needs its checksum before its data, which a streamed entry does
  // not have: minizip would write a check byte that every reader rejects, so the data
  // could never be read back. Such an entry is refused rather than written unreadable.
  if (password != nullptr) throw std::runtime_error("begin_write_file");
  const int result = zipOpenNewFileInZip4_64(zipf(handle_), name, info != nullptr ? &file : nullptr, nullptr, 0,
                                             nullptr, 0, nullptr, Z_DEFLATED, kLevel, 0, -MAX_WBITS, 8,
                                             Z_DEFAULT_STRATEGY, nullptr, 0, kVersionMadeBy, kFlagUtf8Names, 1);
  if (result != ZIP_OK) throw std::runtime_error("begin_write_file");
}

void Zip_Write_File::write_file(const void* data, unsigned long long size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  unsigned long long done = 0;
  do {
    const unsigned piece = static_cast<unsigned>(std::min(size - done, kPiece));
    if (zipWriteInFileInZip(zipf(handle_), bytes != nullptr ? bytes + done : nullptr, piece) != ZIP_OK)
      throw std::runtime_error("write_file");
    done += piece;
  } while (done < size);
}

void Zip_Write_File::write_text_file(const char* name, const UnicodeString& text, bool bom) {
  begin_write_file(name, password(), nullptr);
  std::vector<unsigned char> bytes;
  bytes.reserve(static_cast<std::size_t>(text.Length()) * 2 + 2);
  if (bom) {
    bytes.push_back(0xFF);
    bytes.push_back(0xFE);
  }
  for (char16_t c : text.view()) {
    bytes.push_back(static_cast<unsigned char>(c & 0xFF));
    bytes.push_back(static_cast<unsigned char>(c >> 8));
  }
  write_file(bytes.data(), bytes.size());
}

// ---------------------------------------------------------------------------------------

bool zip_copy_file_to_from(Zip_Write_File* to, Zip_File* from, const char* name) {
  COLL_ASSERT(to != nullptr && from != nullptr);
  if (!from->goto_file(name)) return false;
  to->begin_write_file(name, nullptr);
  std::vector<unsigned char> buffer(static_cast<std::size_t>(kPiece));
  for (;;) {
    const unsigned long long n = from->read_current_file(buffer.data(), buffer.size());
    if (from->read_failed()) return false;
    to->write_file(buffer.data(), n);
    if (n < buffer.size()) break;
  }
  return from->end_read_current_file();
}
