// Finding files by a name mask (with '*' and '?', letters of either case) in one folder,
// and the tests of a file's existence, size and date that go with it. Attributes are those
// of the VCL: read-only 1, hidden 2 (a name beginning with a dot), system 4, folder 16,
// archive 32 (every plain file). A search always finds plain files and adds hidden and
// system files and folders only when their bits are asked for.
#pragma once

#include <dirent.h>

#include <cstdint>
#include <string>
#include <vector>

class UnicodeString;

constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faSysFile = 0x04;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;

// The date and time of a found entry, as its fields lie.
struct FF_DATE {
  std::int32_t year;
  std::uint8_t day;
  std::uint8_t month;
};
struct FF_TIME {
  std::uint8_t minute;
  std::uint8_t hour;
  std::uint8_t msec_low;  // the low 8 bits of the milliseconds
  std::uint8_t second;
};

class Find_File {
 public:
  Find_File(const UnicodeString& mask, int attributes);
  Find_File(const char16_t* mask, int attributes);
  virtual ~Find_File() = default;

  // Moves to the next entry; whether there is one.
  bool Next();
  // The system's error number when the search could not look through its folder (the
  // folder could not be opened, or reading it failed, ENOENT when it is not there): it
  // then finds nothing. 0 when it looked through the whole folder, whatever it found.
  int error() const { return error_; }
  bool found() const { return found_; }
  // The entry's name without folder; null when nothing was found.
  const char16_t* get_name() const;
  // The entry's size (low 32 bits); -1 when nothing was found.
  int get_size() const;
  int get_attributes() const;
  void GetDate(FF_DATE* date) const;
  void GetTime(FF_TIME* time) const;
  bool IsDirectory() const;

  struct Entry {
    std::u16string name;
    std::int64_t size = 0;
    int attributes = 0;
    std::int64_t modified_ms = 0;  // milliseconds since 1970, local time
  };

 private:
  void start(const std::u16string& mask, int attributes);

  std::vector<Entry> entries_;
  std::size_t index_ = 0;
  bool found_ = false;
  int error_ = 0;
};

// What opens the folder of a search with a mask: ::opendir. A test puts a function of its
// own here to refuse a search as the system may (for root as well, and when memory runs
// out): null with errno set.
extern DIR* (*find_file_open_folder)(const char* path);

// Whether the wide name matches the mask ('*' any run, '?' one character), ignoring case.
bool matches_file_mask(const std::u16string& name, const std::u16string& mask);
// The first drive of type CD-ROM; there are no lettered drives here, so false.
bool find_cd_rom(char* letter);

bool is_file(const char16_t* path, int attributes);
long long file_size(const char16_t* path, int attributes);
long long file_size_kb(const char16_t* path, int attributes);
long long file_size_date_time(const char16_t* path, int attributes, FF_DATE* date, FF_TIME* time);
// Whether the file could be renamed (nothing holds it open without sharing).
bool file_enable_exclusive_open(const char16_t* path);
// True when the file exists or could be created empty.
bool create_file(const char16_t* path);
