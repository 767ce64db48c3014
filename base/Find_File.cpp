/*
 * Lists and tests files through POSIX calls while answering with Windows-style attribute bits, and
 * dates in local time. A Find_File builds its whole result in start: a pattern without wildcards
 * is one stat of the path, otherwise the folder is read through and each name is kept that matches
 * the mask case-insensitively and that the search attributes admit. Next then walks that list, and
 * the getters read the entry it stands on. The free file-test functions share the same entry
 * building and attribute rule through passes.
 */
#include "base/Find_File.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "base/path_parts.h"
#include "base/qvfl.h"
#include "base/str_func.h"
#include "platform/vcl/UnicodeString.h"
#include "platform/win/utf.h"

namespace {

// The entry of a path with its attributes; false when the path does not exist.
bool entry_of(const std::string& path, const std::u16string& name, Find_File::Entry& entry) {
  // A directory's size is 0. A name beginning with a dot counts as hidden, and anything that is
  // neither a folder nor a regular file counts as a system file.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  entry.name = name;
  entry.size = S_ISDIR(info.st_mode) ? 0 : static_cast<std::int64_t>(info.st_size);
  entry.attributes = S_ISDIR(info.st_mode) ? faDirectory : faArchive;
  if (!name.empty() && name[0] == u'.') entry.attributes |= faHidden;
  if (::access(path.c_str(), W_OK) != 0 && (info.st_mode & S_IWUSR) == 0) entry.attributes |= faReadOnly;
  if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) entry.attributes |= faSysFile;
  std::tm local{};
  localtime_r(&info.st_mtim.tv_sec, &local);
  // timegm of the local broken-down time stores local wall-clock time as if it were UTC, so
  // decode's gmtime_r gives back local date and time.
  entry.modified_ms = (static_cast<std::int64_t>(timegm(&local))) * 1000 + info.st_mtim.tv_nsec / 1000000;
  return true;
}

// Whether a search with these attributes finds the entry.
bool search_finds(int entry_attributes, int attributes) {
  // Hidden, system and directory entries are found only when the search asks for that bit. For
  // example, a folder searched with attributes 0 gives faDirectory & ~0, which is not 0, so the
  // folder is not found.
  return (entry_attributes & (faHidden | faSysFile | faDirectory) & ~attributes) == 0;
}

// The test of the file-test functions: found, and the mask 0 or one of its attributes set.
bool passes(const char16_t* path, int attributes, Find_File::Entry& entry) {
  if (path == nullptr || *path == 0) return false;
  const PathParts parts = split_path(path);
  if (!entry_of(native_path(path), parts.name + parts.ext, entry)) return false;
  if (!search_finds(entry.attributes, attributes)) return false;
  return attributes == 0 || (entry.attributes & attributes) != 0;
}

void decode(std::int64_t ms, FF_DATE* date, FF_TIME* time) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm t{};
  gmtime_r(&seconds, &t);
  if (date != nullptr) {
    date->year = t.tm_year + 1900;
    date->day = static_cast<std::uint8_t>(t.tm_mday);
    date->month = static_cast<std::uint8_t>(t.tm_mon + 1);
  }
  if (time != nullptr) {
    time->minute = static_cast<std::uint8_t>(t.tm_min);
    time->hour = static_cast<std::uint8_t>(t.tm_hour);
    // ms is below 1000 only within the second, so msec_low holds 0 to 999 and the cast keeps it
    // whole.
    time->msec_low = static_cast<std::uint8_t>(ms % 1000);
    time->second = static_cast<std::uint8_t>(t.tm_sec);
  }
}

}  // namespace

bool matches_file_mask(const std::u16string& name, const std::u16string& mask) {
  // Greedy wildcard match that backtracks to the last star: on a mismatch the star takes one more
  // name character and matching resumes just after it. '?' matches any single character.
  std::size_t n = 0, m = 0, star = std::u16string::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == u'?' || wide_lower(mask[m]) == wide_lower(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == u'*') {
      star = m++;
      resume = n;
    } else if (star != std::u16string::npos) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*') ++m;
  // "*.*" also finds names without a dot, as on Windows.
  if (m + 2 == mask.size() && mask[m] == u'.' && mask[m + 1] == u'*') return true;
  return m == mask.size();
}

Find_File::Find_File(const UnicodeString& mask, int attributes) { start(mask.str(), attributes); }

Find_File::Find_File(const char16_t* mask, int attributes) { start(mask != nullptr ? mask : u"", attributes); }

void Find_File::start(const std::u16string& mask, int attributes) {
  const PathParts parts = split_path(mask.c_str());
  const std::u16string pattern = parts.name + parts.ext;
  const std::u16string folder = parts.drive + parts.dir;
  const std::string native_folder = folder.empty() ? std::string(".") : native_path(folder);
  // Without a wildcard the folder is not listed, so a name given exactly is found even when it is
  // hidden.
  if (pattern.find_first_of(u"*?") == std::u16string::npos) {
    Entry entry;
    if (!pattern.empty() && entry_of(native_path(mask), pattern, entry) && search_finds(entry.attributes, attributes))
      entries_.push_back(entry);
  } else if (DIR* dir = find_file_open_folder(native_folder.c_str())) {
    for (;;) {
      // errno is cleared first because readdir returns null both at the end of the folder and on
      // an error, and only errno tells these apart.
      errno = 0;
      const dirent* item = ::readdir(dir);
      if (item == nullptr) {
        error_ = errno;
        break;
      }
      const std::string name = item->d_name;
      if (name == "." || name == "..") continue;
      const std::u16string wide = win::from_utf8(name);
      if (!matches_file_mask(wide, pattern)) continue;
      Entry entry;
      if (entry_of(native_folder + "/" + name, wide, entry) && search_finds(entry.attributes, attributes)) entries_.push_back(entry);
    }
    ::closedir(dir);
    // A folder not read through finds nothing rather than part of what it holds.
    if (error_ != 0) entries_.clear();
  } else {
    // A failed open with errno still 0 is reported as EIO, so error_ is never 0 after a failure.
    error_ = errno != 0 ? errno : EIO;
  }
  found_ = !entries_.empty();
}

// Folders are opened through this pointer, which may be replaced by another opener; by default it
// is opendir.
DIR* (*find_file_open_folder)(const char* path) = &::opendir;

bool Find_File::Next() {
  // Next moves past the current entry only while one is found, so once the list is used up,
  // further calls keep answering false.
  if (found_) ++index_;
  found_ = index_ < entries_.size();
  return found_;
}

const char16_t* Find_File::get_name() const { return found_ ? entries_[index_].name.c_str() : nullptr; }
// Only the low 32 bits of the size are kept. For example, 5368709120 bytes (5 GiB) gives
// 1073741824.
int Find_File::get_size() const { return found_ ? static_cast<int>(static_cast<std::uint32_t>(entries_[index_].size)) : -1; }
int Find_File::get_attributes() const { return found_ ? entries_[index_].attributes : 0; }
bool Find_File::IsDirectory() const { return found_ && (entries_[index_].attributes & faDirectory) != 0; }

void Find_File::GetDate(FF_DATE* date) const {
  if (found_ && date != nullptr) decode(entries_[index_].modified_ms, date, nullptr);
}

void Find_File::GetTime(FF_TIME* time) const {
  if (found_ && time != nullptr) decode(entries_[index_].modified_ms, nullptr, time);
}

bool find_cd_rom(char*) { return false; }

bool is_file(const char16_t* path, int attributes) {
  Find_File::Entry entry;
  return passes(path, attributes, entry);
}

long long file_size(const char16_t* path, int attributes) {
  Find_File::Entry entry;
  return passes(path, attributes, entry) ? entry.size : -1;
}

long long file_size_kb(const char16_t* path, int attributes) {
  const long long size = file_size(path, attributes);
  // Whole kilobytes rounded down: 1023 bytes gives 0, and -1 still means the file did not pass.
  return size < 0 ? -1 : size / 1024;
}

long long file_size_date_time(const char16_t* path, int attributes, FF_DATE* date, FF_TIME* time) {
  Find_File::Entry entry;
  if (!passes(path, attributes, entry)) return -1;
  decode(entry.modified_ms, date, time);
  return entry.size;
}

bool file_enable_exclusive_open(const char16_t* path) {
  if (path == nullptr || qvfl_is_file_in_use(path)) return false;
  const std::string from = native_path(path);
  const std::string to = from + ".temp";
  // The file is renamed to path + ".temp" as a test of exclusive access, and the test is refused
  // if that name already exists, so no other file is overwritten.
  if (::access(to.c_str(), F_OK) == 0 || std::rename(from.c_str(), to.c_str()) != 0) return false;
  std::rename(to.c_str(), from.c_str());
  return true;
}

bool create_file(const char16_t* path) {
  const std::string name = native_path(path);
  // An existing file counts as created and is never opened, so its contents are not truncated.
  if (::access(name.c_str(), F_OK) == 0) return true;
  if (std::FILE* file = std::fopen(name.c_str(), "w")) std::fclose(file);
  return ::access(name.c_str(), F_OK) == 0;
}
