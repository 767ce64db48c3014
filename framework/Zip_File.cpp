#include "framework/Zip_File.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assertions.h"
#include "base/path_parts.h"
#include "platform/win/file_replace.h"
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
// An encrypted entry's data is read, inflated and deflated in pieces of 64 KiB.
constexpr unsigned kEncryptedPiece = 0x10000;
// Deflate at level 3: fast, and close to the best ratio on XML streams.
constexpr int kLevel = 3;

unzFile unz(void* handle) { return static_cast<unzFile>(handle); }
zipFile zipf(void* handle) { return static_cast<zipFile>(handle); }

// The traditional zip encryption, both ways: three keys, set from the password and then
// moved on by every plain byte, give the byte each encrypted byte is masked with.
// minizip's crypt.h has the same steps, but it takes zlib's table of checksums as
// unsigned long, which that table's 32-bit entries are not on a 64-bit system, and it is
// no valid C++17.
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
  // Encrypts the bytes in place.
  void encrypt(unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      const unsigned char plain = bytes[i];
      bytes[i] = static_cast<unsigned char>(plain ^ mask());
      update(plain);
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

// What an encrypted entry declares, against which its data is checked.
struct EncryptedEntry {
  unsigned char check_byte;
  bool deflated;
  unsigned long long size;
  uLong checksum;
};

// Inflates raw deflated data with inflateEnd guaranteed.
struct Inflater {
  Inflater() { started = inflateInit2(&stream, -MAX_WBITS) == Z_OK; }
  ~Inflater() {
    if (started) inflateEnd(&stream);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  z_stream stream{};
  bool started = false;
};

// Reads the whole data of the current entry, opened raw, into plain: decrypted with the
// password, its header's last byte compared with the check byte, inflated when the entry
// is deflated, and checked against the declared size and checksum. plain grows with the
// data that arrives, never past the declared size. False on a wrong password, damaged or
// short data, or a read error.
bool read_encrypted_entry(unzFile file, std::string_view password, const EncryptedEntry& entry,
                          std::vector<unsigned char>& plain) {
  TraditionalCipher cipher(password);
  std::vector<unsigned char> raw(kEncryptedPiece);
  // The raw bytes read, decrypted: what the library answers, 0 at the end, less on an error.
  const auto read_raw = [&](unsigned size) {
    const int n = unzReadCurrentFile(file, raw.data(), size);
    if (n > 0) cipher.decrypt(raw.data(), static_cast<std::size_t>(n));
    return n;
  };
  if (read_raw(kEncryptionHeader) != static_cast<int>(kEncryptionHeader) ||
      raw[kEncryptionHeader - 1] != entry.check_byte)
    return false;
  plain.clear();
  // One byte more than the declared size tells data that runs past it. The reservation
  // takes address space only: pages are used as the data arrives.
  plain.reserve(static_cast<std::size_t>(entry.size) + 1);
  if (!entry.deflated) {
    for (int n; (n = read_raw(kEncryptedPiece)) != 0;) {
      if (n < 0 || plain.size() + static_cast<unsigned>(n) > entry.size) return false;
      plain.insert(plain.end(), raw.begin(), raw.begin() + n);
    }
  } else {
    Inflater inflater;
    if (!inflater.started) return false;
    z_stream& stream = inflater.stream;
    bool input_ended = false;
    for (int status = Z_OK; status != Z_STREAM_END;) {
      if (stream.avail_in == 0 && !input_ended) {
        const int n = read_raw(kEncryptedPiece);
        if (n < 0) return false;
        input_ended = n == 0;
        stream.next_in = raw.data();
        stream.avail_in = static_cast<uInt>(n);
      }
      // Room up to the declared size and one byte more, to tell data that runs past it;
      // inflate hands out what it holds also after the input ended.
      const std::size_t done = plain.size();
      const auto room = static_cast<std::size_t>(std::min<unsigned long long>(kEncryptedPiece, entry.size + 1 - done));
      plain.resize(done + room);
      stream.next_out = plain.data() + done;
      stream.avail_out = static_cast<uInt>(room);
      status = inflate(&stream, Z_NO_FLUSH);
      plain.resize(done + room - stream.avail_out);
      if (plain.size() > entry.size) return false;
      // Z_BUF_ERROR: no progress, which with input left and room cannot happen, so the
      // data ended before the deflated stream.
      if (status != Z_OK && status != Z_STREAM_END) return false;
    }
  }
  return plain.size() == entry.size &&
         crc32(crc32(0, nullptr, 0), plain.data(), static_cast<uInt>(plain.size())) == entry.checksum;
}

}  // namespace

// An open encrypted entry: its plain data, checked whole, and how much of it was handed out.
struct Zip_File::Decrypted {
  std::vector<unsigned char> plain;
  std::size_t handed_out = 0;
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
  if (reading_) close_current_file();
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
  // decrypted here, with the archive's password or the one given in its place. The check
  // byte lets one wrong password in 256 through, and only the checksum at the data's end
  // tells it: the entry is read and checked whole before any byte is handed out.
  if (!has_password_ || password == nullptr || uncompressed_size_ > kMaxEncryptedFileSize) return false;
  int method = 0;
  int level = 0;
  if (unzOpenCurrentFile3(unz(handle_), &method, &level, 1, nullptr) != UNZ_OK) return false;
  auto decrypted = std::make_unique<Decrypted>();
  const EncryptedEntry entry{check_byte_, deflated_, uncompressed_size_, checksum_};
  const bool sound = read_encrypted_entry(unz(handle_), password, entry, decrypted->plain);
  // The library checks no checksum of an entry read raw: closing it says nothing more.
  unzCloseCurrentFile(unz(handle_));
  if (!sound) return false;
  decrypted_ = std::move(decrypted);
  reading_ = true;
  return true;
}

bool Zip_File::begin_read_current_file() { return open_current_file(password_.c_str()); }

bool Zip_File::begin_read_current_file(const char* password) { return open_current_file(password); }

bool Zip_File::close_current_file() {
  reading_ = false;
  // The library checks the checksum only when the whole declared size was read; an
  // encrypted entry's was checked as it opened, and the library's entry closed then.
  const bool closed = decrypted_ != nullptr || unzCloseCurrentFile(unz(handle_)) == UNZ_OK;
  decrypted_.reset();
  return closed && left_ == 0;
}

int Zip_File::read_piece(unsigned char* bytes, unsigned size) {
  if (decrypted_ == nullptr) return unzReadCurrentFile(unz(handle_), bytes, size);
  const std::size_t n = std::min<std::size_t>(size, decrypted_->plain.size() - decrypted_->handed_out);
  std::memcpy(bytes, decrypted_->plain.data() + decrypted_->handed_out, n);
  decrypted_->handed_out += n;
  return static_cast<int>(n);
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
  // The entry goes to a temporary file that replaces the file at path only once the
  // entry was read whole and sound: a failure leaves no file, or the old one whole.
  win::FileReplacement file(native_path(path));
  if (!file.ok()) return false;
  std::vector<char> buffer(kFilePiece);
  for (;;) {
    const unsigned long long n = read_current_file(buffer.data(), kFilePiece);
    if (read_failed_ || !file.write(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
      end_read_current_file();
      return false;
    }
    if (n < kFilePiece) break;
  }
  // The last read checked the entry's checksum.
  return end_read_current_file() && file.commit();
}

bool Zip_File::read_text_file(const char* name, UnicodeString& text) {
  if (!goto_file(name)) return false;
  if (uncompressed_size_ > kMaxTextFileSize) return false;
  // The whole entry is read, an odd last byte too, so that its checksum is checked; the
  // buffer grows with the data that arrives, not with what the entry declares, and never
  // past that (a vector left to grow itself doubles past it).
  std::vector<unsigned char> bytes;
  const auto declared = static_cast<std::size_t>(uncompressed_size_);
  while (bytes.size() < declared) {
    const std::size_t done = bytes.size();
    const std::size_t needed = done + static_cast<std::size_t>(std::min<unsigned long long>(declared - done, kTextPiece));
    bytes.reserve(win::grown_capacity(bytes.capacity(), needed, declared));
    bytes.resize(needed);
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

// An encrypted entry being written: its header's check byte is its checksum's top byte,
// known only once all its data is, so the data is deflated into memory as it arrives and
// encrypted and written when the entry closes. The archive's entry is open raw meanwhile.
struct Zip_Write_File::Encryption {
  explicit Encryption(std::string_view password_) : password(password_) {
    started = deflateInit2(&stream, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~Encryption() {
    if (started) deflateEnd(&stream);
  }
  Encryption(const Encryption&) = delete;
  Encryption& operator=(const Encryption&) = delete;

  // Deflates the bytes (flush: Z_NO_FLUSH, or Z_FINISH for the end) onto data; false
  // when the deflater fails.
  bool deflate_bytes(const unsigned char* bytes, unsigned size, int flush) {
    stream.next_in = const_cast<unsigned char*>(bytes);
    stream.avail_in = size;
    for (;;) {
      const std::size_t done = data.size();
      data.resize(done + kEncryptedPiece);
      stream.next_out = data.data() + done;
      stream.avail_out = kEncryptedPiece;
      const int status = deflate(&stream, flush);
      data.resize(done + kEncryptedPiece - stream.avail_out);
      if (status == Z_STREAM_END) return true;
      // Z_BUF_ERROR: no progress, which only a piece without input can meet.
      if (status != Z_OK && (status != Z_BUF_ERROR || flush == Z_FINISH)) return false;
      // Done when the input was taken and the output area was not filled.
      if (stream.avail_in == 0 && stream.avail_out > 0 && flush != Z_FINISH) return true;
    }
  }

  std::string password;
  z_stream stream{};
  bool started = false;
  // The encryption header's 12 bytes, then the deflated data.
  std::vector<unsigned char> data = std::vector<unsigned char>(kEncryptionHeader);
  unsigned long long size = 0;
  uLong checksum = crc32(0, nullptr, 0);
};

Zip_Write_File::Zip_Write_File(const UnicodeString* path, bool create, const char* password)
    : password_(password != nullptr ? password : ""), has_password_(password != nullptr) {
  COLL_ASSERT(path != nullptr);
  const std::string utf8 = native_path(path->str());
  handle_ = zipOpen64(utf8.c_str(), create ? APPEND_STATUS_CREATE : APPEND_STATUS_ADDINZIP);
  if (handle_ == nullptr) throw std::runtime_error("zipOpen");
}

Zip_Write_File::~Zip_Write_File() {
  try {
    finish_encrypted_entry();
  } catch (const std::exception&) {
    // Nothing can be reported from here: the archive is closed with what it holds.
  }
  zipClose(zipf(handle_), nullptr);
}

void Zip_Write_File::begin_write_file(const char* name, zip_fileinfo_l* info) {
  begin_write_file(name, password(), info);
}

void Zip_Write_File::begin_write_file(const char* name, const char* password, zip_fileinfo_l* info) {
  finish_encrypted_entry();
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
  // An encrypted entry is written raw, marked encrypted, and encrypted here: minizip
  // would take the checksum for the check byte before the data is known.
  std::unique_ptr<Encryption> encryption;
  if (password != nullptr) {
    encryption = std::make_unique<Encryption>(password);
    if (!encryption->started) throw std::runtime_error("begin_write_file");
  }
  const bool encrypted = encryption != nullptr;
  const int result = zipOpenNewFileInZip4_64(zipf(handle_), name, info != nullptr ? &file : nullptr, nullptr, 0,
                                             nullptr, 0, nullptr, Z_DEFLATED, kLevel, encrypted ? 1 : 0, -MAX_WBITS, 8,
                                             Z_DEFAULT_STRATEGY, nullptr, 0, kVersionMadeBy,
                                             kFlagUtf8Names | (encrypted ? kFlagEncrypted : 0), 1);
  if (result != ZIP_OK) throw std::runtime_error("begin_write_file");
  encryption_ = std::move(encryption);
}

void Zip_Write_File::write_file(const void* data, unsigned long long size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (encryption_ == nullptr) {
    write_to_entry(bytes, size);
    return;
  }
  if (size > Zip_File::kMaxEncryptedFileSize - encryption_->size) throw std::runtime_error("write_file");
  if (size == 0) return;
  // size fits an unsigned: it is within the cap.
  if (bytes == nullptr || !encryption_->deflate_bytes(bytes, static_cast<unsigned>(size), Z_NO_FLUSH))
    throw std::runtime_error("write_file");
  encryption_->size += size;
  encryption_->checksum = crc32(encryption_->checksum, bytes, static_cast<uInt>(size));
}

void Zip_Write_File::write_to_entry(const unsigned char* bytes, unsigned long long size) {
  unsigned long long done = 0;
  do {
    const unsigned piece = static_cast<unsigned>(std::min(size - done, kPiece));
    if (zipWriteInFileInZip(zipf(handle_), bytes != nullptr ? bytes + done : nullptr, piece) != ZIP_OK)
      throw std::runtime_error("write_file");
    done += piece;
  } while (done < size);
}

void Zip_Write_File::finish_encrypted_entry() {
  if (encryption_ == nullptr) return;
  const std::unique_ptr<Encryption> entry = std::move(encryption_);
  if (!entry->deflate_bytes(nullptr, 0, Z_FINISH)) throw std::runtime_error("write_file");
  // Eleven random bytes, so that no two entries start their encryption alike, and the
  // check byte that tells a wrong password.
  std::random_device random;
  for (unsigned i = 0; i + 1 < kEncryptionHeader; ++i) entry->data[i] = static_cast<unsigned char>(random());
  entry->data[kEncryptionHeader - 1] = static_cast<unsigned char>(entry->checksum >> 24);
  TraditionalCipher(entry->password).encrypt(entry->data.data(), entry->data.size());
  write_to_entry(entry->data.data(), entry->data.size());
  if (zipCloseFileInZipRaw64(zipf(handle_), entry->size, entry->checksum) != ZIP_OK)
    throw std::runtime_error("write_file");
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
