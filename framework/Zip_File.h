// Zip archives over minizip's zip/unzip interface: Zip_File reads an archive entry by
// entry, Zip_Write_File writes one, and zip_copy_file_to_from copies an entry between
// them. Entry names are 8-bit texts as the archive stores them (the writer marks them as
// UTF-8); archive paths are wide texts, passed on as UTF-8. Readers answer false or 0
// and never raise; writers raise std::runtime_error naming the failing operation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/vcl/UnicodeString.h"

// The date and attributes of an entry.
struct zip_fileinfo_l {
  std::int32_t seconds = 0;
  std::int32_t minutes = 0;
  std::int32_t hours = 0;
  std::int32_t day = 0;
  std::int32_t month = 0;  // 0 to 11
  std::int32_t year = 0;   // in full
  std::uint64_t dos_date = 0;
  std::uint64_t internal_attributes = 0;  // 16 bits used
  std::uint64_t external_attributes = 0;  // 32 bits used
};

class Zip_File {
 public:
  // Entry names are cut to this many bytes less one.
  static constexpr std::size_t kNameSize = 260;

  // Opens the archive at path with an optional password (copied; null for none). Never
  // raises: an archive that cannot be opened, a path that names no regular file among
  // them (a pipe is not waited on), gives an object whose operations answer false or 0.
  Zip_File(const UnicodeString& path, const char* password);
  ~Zip_File();
  Zip_File(const Zip_File&) = delete;
  Zip_File& operator=(const Zip_File&) = delete;

  // Close an open entry and make the first, the next or the named entry current; false
  // without an archive or entries, for a null name or when there is no such entry.
  bool goto_first_file();
  bool goto_next_file();
  bool goto_file(const char* name);
  // Reads the current entry's name, size, date and attributes; false when that fails.
  bool get_current_file_info();

  // Opens the current entry for reading; true when it is open. An encrypted entry (the
  // traditional zip encryption) is decrypted with the archive's password, or with the
  // given one when the archive has a password, and is decrypted, inflated and checked
  // against its size and checksum whole as it opens, so that no byte of it is handed out
  // unchecked: it does not open without a password, with a wrong one (also one that
  // passes the check byte), when its data is damaged or when it is larger than
  // kMaxEncryptedFileSize. An entry compressed with another method than stored or
  // deflated, or with the strong encryption, never opens.
  bool begin_read_current_file();
  bool begin_read_current_file(const char* password);
  // Reads up to size bytes of the current entry (opening it first when it is not open)
  // and answers the bytes read: less than size only at the entry's end, and 0 once the
  // end was reached; 0 for a null buffer, size 0, an entry that cannot be opened or a
  // read error. The read that reaches the entry's end checks the entry's checksum: data
  // that fails it, or ends before the entry's size, is a read error.
  unsigned long long read_current_file(void* buffer, unsigned long long size);
  // Closes an open entry; false when the entry's data failed its checksum or ended early
  // or could not be closed (true when no entry is open).
  bool end_read_current_file();
  // Whether the last read_current_file met a read error.
  bool read_failed() const { return read_failed_; }

  // Writes the current entry to a file at path through a temporary file renamed over it
  // once the entry was read whole and sound; false when the entry cannot be opened, the
  // file cannot be created (the entry then stays open), a read or a write fails or the
  // entry fails its checksum: the file at path then stays as it was, or absent.
  bool unzip_current_file(const char16_t* path);
  bool unzip_current_file(const char16_t* path, const char* password);
  // Reads the named entry as UTF-16 little-endian text (a byte-order mark stays as the
  // first character, an odd last byte is no character); false when there is no such
  // entry, when it is larger than kMaxTextFileSize or when it cannot be read whole and
  // sound.
  bool read_text_file(const char* name, UnicodeString& text);
  // read_text_file refuses entries larger than this: 256 MiB, far beyond any text the
  // plug-in keeps in an archive, and small enough that a damaged size cannot exhaust memory.
  static constexpr unsigned long long kMaxTextFileSize = 0x10000000ULL;
  // An encrypted entry is held whole in memory while it is read (and while it is
  // written): one larger than this, the text entries' cap, does not open.
  static constexpr unsigned long long kMaxEncryptedFileSize = kMaxTextFileSize;

  bool is_open() const { return handle_ != nullptr; }
  unsigned entry_count() const { return entry_count_; }
  const char* current_file_name() const { return name_; }
  unsigned long long current_file_size() const { return uncompressed_size_; }
  const zip_fileinfo_l& current_file_info() const { return info_; }
  const UnicodeString& path() const { return path_; }

 private:
  struct Decrypted;

  bool open_current_file(const char* password);
  // Reads up to size bytes of the open entry's data (an encrypted one's from its checked
  // plain data): the bytes read, 0 at the end of the data, less than 0 on an error.
  int read_piece(unsigned char* bytes, unsigned size);
  // Closes the open entry; false when its data failed its checksum or ended early.
  bool close_current_file();
  // Finds the named entry through the index of names, made on the first look-up: the
  // archive is walked once, not once per name. The first of equal names is found.
  bool locate(const char* name);

  void* handle_ = nullptr;
  unsigned entry_count_ = 0;
  char name_[kNameSize] = {};
  unsigned long long uncompressed_size_ = 0;
  bool readable_method_ = true;  // stored or deflated, and not with the strong encryption
  bool encrypted_ = false;
  bool deflated_ = false;
  unsigned long checksum_ = 0;      // the CRC-32 the entry declares
  unsigned char check_byte_ = 0;    // what an encrypted entry's header ends with
  std::unique_ptr<Decrypted> decrypted_;  // while an encrypted entry is open
  // The state of the current entry: open for reading, with the bytes not read yet; or
  // read to its end and closed, sound or not.
  bool reading_ = false;
  unsigned long long left_ = 0;
  bool read_through_ = false;
  bool sound_ = true;
  bool read_failed_ = false;
  struct Index;
  std::unique_ptr<Index> index_;
  std::string password_;
  bool has_password_ = false;
  UnicodeString path_;
  zip_fileinfo_l info_;
};

class Zip_Write_File {
 public:
  // Opens the archive at *path: create true makes a new archive that replaces the file,
  // false adds entries to the existing archive. password: copied; null for none.
  // Raises std::runtime_error("zipOpen") when the archive cannot be opened.
  Zip_Write_File(const UnicodeString* path, bool create, const char* password);
  // Closes the archive, and with it an open entry.
  ~Zip_Write_File();
  Zip_Write_File(const Zip_Write_File&) = delete;
  Zip_Write_File& operator=(const Zip_Write_File&) = delete;

  // Starts a new deflated entry named name (UTF-8), with the date and attributes of info
  // (null: none), with the writer's or the given password (null: not encrypted). An open
  // entry is closed first. An encrypted entry (the traditional zip encryption, its check
  // byte the checksum's) is deflated into memory as it is written, up to
  // Zip_File::kMaxEncryptedFileSize bytes, and goes to the archive when it is closed.
  // Raises std::runtime_error("begin_write_file") when the archive refuses the entry, and
  // std::runtime_error("write_file") when the closed encrypted entry cannot be written.
  void begin_write_file(const char* name, zip_fileinfo_l* info);
  void begin_write_file(const char* name, const char* password, zip_fileinfo_l* info);
  // Appends size bytes to the current entry; raises std::runtime_error("write_file"),
  // also when an encrypted entry would grow past Zip_File::kMaxEncryptedFileSize (it then
  // keeps the bytes written before).
  void write_file(const void* data, unsigned long long size);
  // A new entry holding the text as UTF-16 little-endian bytes, after the bytes FF FE
  // when bom is true.
  void write_text_file(const char* name, const UnicodeString& text, bool bom);

 private:
  struct Encryption;

  const char* password() const { return has_password_ ? password_.c_str() : nullptr; }
  // Writes bytes to the archive's open entry as they are, in pieces of at most 16 MiB.
  void write_to_entry(const unsigned char* bytes, unsigned long long size);
  // Writes the open encrypted entry, held until now, to the archive and closes it.
  void finish_encrypted_entry();

  void* handle_ = nullptr;
  std::unique_ptr<Encryption> encryption_;  // while an encrypted entry is written
  std::string password_;
  bool has_password_ = false;
};

// Copies the named entry of from into a new entry of the same name in to (no date or
// attributes of its own). False when from has no such entry, or when reading it fails
// (to then holds a partial entry); the writer's exceptions pass to the caller.
bool zip_copy_file_to_from(Zip_Write_File* to, Zip_File* from, const char* name);
