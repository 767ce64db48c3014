/*
 * Resolves the application-data and temporary folders, joins path parts with '/', and puts a
 * trailing separator on every path that names a folder. It creates missing folders without
 * reporting failures and makes new file names. Temporary names come from a per-thread Mersenne
 * Twister and are claimed by creating the file exclusively, so such a name is answered only once
 * its file exists; GUID names are only built. Functions that answer a folder give the empty text
 * when the base folder is unknown.
 */
#include "framework/folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

#include "base/folders.h"
#include "base/path_parts.h"
#include "platform/win/known_folders.h"
#include "platform/win/utf.h"

namespace {

bool ends_with_separator(const std::u16string& path) { return !path.empty() && is_path_separator(path.back()); }

// a and b with one separator between them, as the runtime's path join does; paths are
// built with '/', so a name written "A\B" joins as the two folders A/B.
std::u16string join(const std::u16string& a, std::u16string b) {
  // Backslashes in b become '/', so "A\B" joined to "root" gives "root/A/B"; a is left as it is.
  for (char16_t& c : b)
    if (c == u'\\') c = u'/';
  // An empty a answers b alone, without a leading separator.
  if (a.empty()) return b;
  return ends_with_separator(a) ? a + b : a + u"/" + b;
}

std::u16string with_trailing_separator(std::u16string path) {
  // An empty path stays empty, so a failed lookup never turns into the root "/".
  if (!path.empty() && !ends_with_separator(path)) path += u'/';
  return path;
}

void create_folders(const std::u16string& path) {
  if (path.empty()) return;
  std::error_code ignored;  // folders that cannot be created are not reported
  std::filesystem::create_directories(native_path(path), ignored);
}

std::mt19937& generator() {
  // Seeded once per thread from std::random_device, so threads neither share nor lock one
  // generator.
  thread_local std::mt19937 random{std::random_device{}()};
  return random;
}

std::u16string hex(std::uint32_t value, int digits, bool upper) {
  const char16_t* alphabet = upper ? u"0123456789ABCDEF" : u"0123456789abcdef";
  std::u16string text(static_cast<std::size_t>(digits), u'0');
  // Fills from the last digit back, four bits at a time: hex(0x2A, 4, true) gives "002A", and bits
  // beyond digits*4 are dropped.
  for (int i = digits - 1; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = alphabet[value & 0xF];
  return text;
}

// The name with its extension (from the last dot after the last separator) replaced.
std::u16string change_extension(const std::u16string& path, const std::u16string& ext) {
  // The scan stops at the first separator from the end. So "x/file.txt" with ".csv" gives
  // "x/file.csv", while "a.b/name" has no dot in its name and gets ".csv" appended.
  std::size_t dot = path.size();
  for (std::size_t i = path.size(); i > 0; --i) {
    if (is_path_separator(path[i - 1])) break;
    if (path[i - 1] == u'.') {
      dot = i - 1;
      break;
    }
  }
  return path.substr(0, dot) + ext;
}

// Creates the file if and only if no file of that name exists. 1 created, 0 exists, -1 error.
int create_exclusively(const std::u16string& path) {
  // O_EXCL makes the check and the creation one step, so two callers racing for one name cannot
  // both get 1; only the owner can read and write the file.
  const int handle = ::open(native_path(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (handle >= 0) {
    ::close(handle);
    return 1;
  }
  // Any other failure, such as a missing folder or a lack of permission, counts as an error.
  return errno == EEXIST ? 0 : -1;
}

}  // namespace

UnicodeString get_app_data_path(AppDataType type) {
  switch (type) {
    case RoamingAppData:
      return UnicodeString(win::known_folder(win::KnownFolder::RoamingAppData));
    case CommonAppData:
      return UnicodeString(win::known_folder(win::KnownFolder::CommonAppData));
    default:
      return UnicodeString(win::known_folder(win::KnownFolder::LocalAppData));
  }
}

UnicodeString create_app_data_path(AppDataType type, ...) {
  std::u16string path = get_app_data_path(type).str();
  // An unknown base folder answers empty, and no folders are created.
  if (path.empty()) return UnicodeString();
  va_list names;
  va_start(names, type);
  while (const char16_t* name = va_arg(names, const char16_t*)) path = with_trailing_separator(join(path, name));
  va_end(names);
  create_folders(path);
  return UnicodeString(std::move(path));
}

UnicodeString create_app_data_path(AppDataType type, std::initializer_list<const char16_t*> names) {
  std::u16string path = get_app_data_path(type).str();
  if (path.empty()) return UnicodeString();
  for (const char16_t* name : names)
    if (name != nullptr) path = with_trailing_separator(join(path, name));
  create_folders(path);
  return UnicodeString(std::move(path));
}

UnicodeString get_known_folder_path(int csidl) {
  switch (csidl) {
    case CSIDL_LOCAL_APPDATA:
      return get_app_data_path(LocalAppData);
    case CSIDL_APPDATA:
      return get_app_data_path(RoamingAppData);
    case CSIDL_COMMON_APPDATA:
      return get_app_data_path(CommonAppData);
    default:
      return UnicodeString();
  }
}

UnicodeString get_program_files_path() { return get_known_folder_path(CSIDL_PROGRAM_FILES); }
UnicodeString get_program_files32_path() { return get_known_folder_path(CSIDL_PROGRAM_FILESX86); }
UnicodeString get_common_documents_path() { return get_known_folder_path(CSIDL_COMMON_DOCUMENTS); }

UnicodeString get_temp_path() {
  const char* folder = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp, giving "/tmp/".
  const std::string path = folder != nullptr && *folder != '\0' ? folder : "/tmp";
  return UnicodeString(with_trailing_separator(win::from_utf8(path)));
}

UnicodeString get_temporary_filename() {
  char16_t path[QV_MAX_PATH];
  return get_temporary_filename(path, u"tmp") ? UnicodeString(path) : UnicodeString();
}

UnicodeString combine_paths(const UnicodeString& a, const UnicodeString& b) {
  return UnicodeString(with_trailing_separator(join(a.str(), b.str())));
}

UnicodeString combine_and_create_paths(const UnicodeString& a, const UnicodeString& b) {
  UnicodeString path = combine_paths(a, b);
  create_folders(path.str());
  return path;
}

UnicodeString combine_filename(const UnicodeString& dir, const UnicodeString& name, const UnicodeString& ext) {
  std::u16string path = join(dir.str(), name.str());
  if (!ext.IsEmpty()) path = change_extension(path, ext.str());
  return UnicodeString(std::move(path));
}

UnicodeString get_temp_filename(const UnicodeString& dir, const UnicodeString& ext, const UnicodeString& prefix) {
  const std::u16string base = prefix.IsEmpty() ? u"temp" : prefix.str();
  // 100 tries: a clash of 32 random bits is rare; a hundred in a row means a folder
  // that something else fills as fast as we look.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // With prefix "log" each try names dir/logXXXXXXXX plus ext, where the eight upper-case hex
    // digits come from 32 random bits.
    const UnicodeString candidate = combine_filename(dir, base + hex(generator()(), 8, true), ext);
    const int created = create_exclusively(candidate.str());
    if (created == 1) return candidate;
    // An error is not retried, since a different name would not help a missing or unwritable
    // folder.
    if (created < 0) return UnicodeString();
  }
  return UnicodeString();
}

UnicodeString get_guid_filename(const UnicodeString& dir, const UnicodeString& ext) {
  // A random (version 4, variant 1) GUID.
  std::uint32_t words[4];
  for (std::uint32_t& word : words) word = generator()();
  // The high nibble of the third group becomes 4, the version digit.
  words[1] = (words[1] & 0xFFFF0FFFu) | 0x00004000u;
  // The top two bits of the fourth group become 10, so that group starts with 8, 9, a or b.
  words[2] = (words[2] & 0x3FFFFFFFu) | 0x80000000u;
  const std::u16string guid = hex(words[0], 8, false) + u"-" + hex(words[1] >> 16, 4, false) + u"-" +
                              hex(words[1] & 0xFFFF, 4, false) + u"-" + hex(words[2] >> 16, 4, false) + u"-" +
                              hex(words[2] & 0xFFFF, 4, false) + hex(words[3], 8, false);
  // The name is only built: unlike get_temp_filename, no file is created.
  return combine_filename(dir, guid, ext);
}

UnicodeString extract_file_dir(const UnicodeString& path) {
  const PathParts parts = split_path(path.c_str());
  std::filesystem::path folder = std::filesystem::path(native_path(parts.drive + parts.dir));
  std::error_code error;
  // A relative folder is resolved against the current working directory, and lexically_normal
  // drops "." and ".." parts; when absolute fails the answer is empty.
  folder = std::filesystem::absolute(folder, error).lexically_normal();
  if (error) return UnicodeString();
  return UnicodeString(with_trailing_separator(win::from_utf8(folder.string())));
}

UnicodeString GetFilePath(const Exception& error) {
  const std::u16string& message = error.Message.str();
  const std::size_t first = message.find(u'"');
  // No quote, or only one, answers empty. A message such as 'Cannot open "a.txt"' gives a.txt.
  if (first == std::u16string::npos) return UnicodeString();
  const std::size_t second = message.find(u'"', first + 1);
  if (second == std::u16string::npos) return UnicodeString();
  return UnicodeString(message.substr(first + 1, second - first - 1));
}
