/*
 * Path helpers on UTF-16 strings over POSIX calls. Most split a path with split_path into drive,
 * folder, name and extension, edit the parts, rejoin them with merge_path and copy the result into
 * the caller's buffer with copy_wide. native_path converts text for each system call. The folder
 * part ends with its separator. Two helpers return the shared static buffer, which the next such
 * call overwrites. Lettered drives are not real here, so readiness checks accept only paths on the
 * one root.
 */
#include "base/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/Find_File.h"
#include "base/path_parts.h"
#include "platform/win/codepage.h"
#include "platform/win/utf.h"

namespace {

// Returned by extract_from_path when out is null and by extend_filename_to_current_path; its
// contents last only until the next of these calls.
char16_t g_path_buffer[QV_MAX_PATH];

// Null becomes the empty string, so callers need no check of their own.
std::u16string text_of(const char16_t* path) { return path != nullptr ? std::u16string(path) : std::u16string(); }

bool folder_exists(const std::u16string& path) {
  struct stat info {};
  // Only a directory counts: a file of that name gives false.
  return ::stat(native_path(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::u16string without_trailing_separator(std::u16string path) {
  // Size above 1 keeps a lone "/" root; only one separator goes, so "a//" becomes "a/".
  if (path.size() > 1 && is_path_separator(path.back())) path.pop_back();
  return path;
}

std::u16string current_dir() {
  std::error_code error;
  // On failure current_path gives an empty path, and the result is then "/".
  std::u16string dir = win::from_utf8(std::filesystem::current_path(error).string());
  if (dir.empty() || !is_path_separator(dir.back())) dir += u'/';
  return dir;
}

// The start of the folder walk of make_directories: two characters after the drive's
// colon, or after the first character.
std::size_t walk_start(const std::u16string& path) {
  // For "C:/a/b/" the colon is at 1, so the walk starts at 3 and skips the root "C:/". Without a
  // colon it starts at 1, which skips a leading "/".
  const std::size_t colon = path.find(u':');
  return colon != std::u16string::npos ? colon + 2 : 1;
}

}  // namespace

int make_dir(const char16_t* path) {
  // An empty or null path gives -1; an existing folder gives 0 without calling mkdir.
  const std::u16string folder = without_trailing_separator(text_of(path));
  if (folder.empty()) return -1;
  if (folder_exists(folder)) return 0;
  return ::mkdir(native_path(folder).c_str(), 0777) == 0 ? 0 : -1;
}

// With is_file_path, the name and extension are dropped and only the drive and folder are built.
// Each separator from walk_start ends a prefix to create. For "/x/y/z/" with only /x existing,
// "/x" is skipped, then "/x/y" and "/x/y/z" are made. Once creation has started, existence is not
// checked first. A failed mkdir still counts when the folder exists afterwards. An empty path
// returns true.
bool make_directories(const char16_t* path, bool is_file_path) {
  std::u16string folder;
  if (is_file_path) {
    const PathParts parts = split_path(path);
    folder = parts.drive + parts.dir;
  } else {
    folder = text_of(path);
    // Appending the separator makes the loop reach and create the last component.
    if (!folder.empty() && !is_path_separator(folder.back())) folder += u'/';
  }
  bool creating = false;
  for (std::size_t i = walk_start(folder); i < folder.size(); ++i) {
    if (!is_path_separator(folder[i])) continue;
    const std::u16string prefix = folder.substr(0, i);
    if (!creating && folder_exists(prefix)) continue;
    creating = true;
    if (::mkdir(native_path(prefix).c_str(), 0777) != 0 && !folder_exists(prefix)) return false;
  }
  return true;
}

char16_t* change_file_and_ext(char16_t* out, const char16_t* path, const char16_t* name, const char16_t* extension) {
  PathParts parts = split_path(path);
  // A null name or extension keeps the path's own; an empty string replaces it with nothing.
  if (name != nullptr) parts.name = name;
  if (extension != nullptr) parts.ext = extension;
  return copy_wide(out, merge_path(parts));
}

char16_t* add_dir(char16_t* out, const char16_t* path, const char16_t* subfolder) {
  PathParts parts = split_path(path);
  // The subfolder goes right after the folder part's separator and before the name, so it must end
  // with a separator of its own or it runs into the name.
  parts.dir += text_of(subfolder);
  return copy_wide(out, merge_path(parts));
}

// The narrow path is widened for splitting and narrowed back. For "a/b/c.txt" the folder is
// "a/b/", and start walks back from 3 to 2, so removed gets "b" and out gets "a/c.txt". removed
// must be large enough for that name; null skips it.
char* del_dir(char* out, const char* path, char* removed) {
  const PathParts parts = split_path(win::ansi_to_wide(path != nullptr ? path : "").c_str());
  std::u16string dir = parts.dir;
  std::u16string last;
  if (!dir.empty()) {
    std::size_t end = dir.size() - 1;  // the separator that ends the folder part
    std::size_t start = end;
    while (start > 0 && !is_path_separator(dir[start - 1])) --start;
    last = dir.substr(start, end - start);
    dir.erase(start);
  }
  if (removed != nullptr) std::strcpy(removed, win::wide_to_ansi(last).c_str());
  std::u16string result = parts.drive + dir + parts.name + parts.ext;
  const std::string narrow = win::wide_to_ansi(result);
  std::memcpy(out, narrow.c_str(), narrow.size() + 1);
  return out;
}

// Bit 1 keeps the drive, 2 the folder, 4 the name and 8 the extension: 12 gives the name with its
// extension, and 0 gives the empty text.
char16_t* extract_from_path(char16_t* out, const char16_t* path, int parts) {
  const PathParts all = split_path(path);
  PathParts chosen;
  if ((parts & 1) != 0) chosen.drive = all.drive;
  if ((parts & 2) != 0) chosen.dir = all.dir;
  if ((parts & 4) != 0) chosen.name = all.name;
  if ((parts & 8) != 0) chosen.ext = all.ext;
  return copy_wide(out != nullptr ? out : g_path_buffer, merge_path(chosen));
}

// Points inside path, just after the last separator; "a/b/" gives a pointer to the terminator. A
// null or empty path gives null.
const char16_t* get_file_name_ptr(const char16_t* path) {
  if (path == nullptr || *path == 0) return nullptr;
  const char16_t* name = path;
  for (const char16_t* p = path; *p != 0; ++p)
    if (is_path_separator(*p)) name = p + 1;
  return name;
}

char16_t* to_path(char16_t* path) {
  const std::size_t n = wide_length(path);
  // n + 1 below QV_MAX_PATH leaves room for the separator and the terminator; an empty path stays
  // empty.
  if (n > 0 && n + 1 < QV_MAX_PATH && !is_path_separator(path[n - 1])) {
    path[n] = u'/';
    path[n + 1] = 0;
  }
  return path;
}

char16_t* normalize_path(char16_t* target, const char16_t* source) {
  // target may be source itself, in which case the copy is skipped.
  if (target != source) copy_wide(target, text_of(source));
  return to_path(target);
}

char16_t* get_current_dir(char16_t* buffer) { return copy_wide(buffer, current_dir()); }

int set_current_dir(const char16_t* path) {
  const PathParts parts = split_path(path);
  // Only the folder part is used, so a file path changes to its folder; no folder part returns 0
  // without changing anything.
  if (parts.dir.empty()) return 0;
  const std::u16string folder = parts.dir.size() > 1 ? without_trailing_separator(parts.dir) : parts.dir;
  return ::chdir(native_path(parts.drive + folder).c_str()) == 0 ? 0 : -1;
}

int change_dir(const char16_t* path) {
  const std::u16string folder = text_of(path);
  // An empty path returns 0 without changing anything.
  if (folder.empty()) return 0;
  return ::chdir(native_path(without_trailing_separator(folder)).c_str()) == 0 ? 0 : -1;
}

// After each edit the whole scan starts again, until a pass changes nothing. For "/a/b/../c/./d",
// pass one erases "b/../" (start 3, i 4), giving "/a/c/./d"; pass two erases "./", giving
// "/a/c/d". A "./" at the very start is not matched, because only text after a separator is
// checked.
char16_t* repaire_path(char16_t* path) {
  std::u16string text = text_of(path);
  bool changed = true;
  while (changed) {
    changed = false;
    std::size_t previous = std::u16string::npos;  // the separator before the component, none at the start
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (!is_path_separator(text[i])) continue;
      if (text.compare(i + 1, 2, u".\\") == 0 || text.compare(i + 1, 2, u"./") == 0) {
        text.erase(i + 1, 2);
        changed = true;
        break;
      }
      if ((text.compare(i + 1, 3, u"..\\") == 0 || text.compare(i + 1, 3, u"../") == 0)) {
        const std::size_t start = previous == std::u16string::npos ? 0 : previous + 1;
        // A drive ("C:") is no component: ".." right after the root stays.
        const bool has_component = i > start && text[i - 1] != u':';
        if (has_component) {
          text.erase(start, i + 4 - start);
          changed = true;
          break;
        }
      }
      previous = i;
    }
  }
  // Edits only erase, so the result fits the buffer's original length.
  copy_wide(path, text, static_cast<int>(wide_length(path) + 1));
  return path;
}

char16_t* extend_path_to_current(char16_t* path) {
  std::u16string text = text_of(path);
  // The separator makes split_path take the whole text as a folder with no name.
  if (text.empty() || !is_path_separator(text.back())) text += u'/';
  const PathParts parts = split_path(text.c_str());
  const bool rooted = !parts.dir.empty() && is_path_separator(parts.dir.front());
  // An absolute path with a drive is returned unrepaired.
  if (rooted && !parts.drive.empty()) return copy_wide(path, text);
  const PathParts current = split_path(current_dir().c_str());
  // A rooted path keeps its folder under the current drive, and a relative one is appended to the
  // current folder. With the current folder "/home/u/", "docs/../x" becomes "/home/u/x/" after the
  // repair. The buffer must hold the longer result.
  const std::u16string folder = rooted ? parts.dir : current.dir + parts.dir;
  copy_wide(path, (parts.drive.empty() ? current.drive : parts.drive) + folder);
  return repaire_path(path);
}

char16_t* extend_filename_to_current_path(const char16_t* path) {
  // Only the folder is extended; the name and extension are reattached, and the result lives in
  // the shared buffer.
  const PathParts parts = split_path(path);
  char16_t folder[QV_MAX_PATH];
  copy_wide(folder, parts.drive + parts.dir);
  extend_path_to_current(folder);
  return copy_wide(g_path_buffer, std::u16string(folder) + parts.name + parts.ext);
}

bool drive_nb_ready(int number) { return number == 0; }  // no lettered drives: only the current one
// Always false, so check_full_name_ready rejects every path with a drive.
bool drive_ready(char) { return false; }

bool check_full_name_ready(const char16_t* path) {
  const std::u16string text = text_of(path);
  // Two leading separators count as ready without any check; a relative path gives false.
  if (text.size() >= 2 && is_path_separator(text[0]) && is_path_separator(text[1])) return true;
  const PathParts parts = split_path(path);
  if (parts.dir.empty()) return false;
  if (!parts.drive.empty()) return drive_ready(static_cast<char>(parts.drive[0]));
  return is_path_separator(parts.dir.front());  // an absolute path on the one root
}

char16_t* make_backup_dir_file_name(char16_t* out, const char16_t* folder, const char16_t* file, const char16_t* extension) {
  // "backup" is appended to folder as given, so folder must end with a separator.
  std::u16string backup = text_of(folder) + u"backup";
  // The result of make_dir is ignored: the name is built even when the folder could not be made.
  make_dir(backup.c_str());
  const PathParts parts = split_path(file);
  // The file's own extension is replaced by extension, and a null extension gives none.
  return copy_wide(out, backup + u"/" + parts.name + text_of(extension));
}

bool get_temporary_filename(char16_t* out, const char16_t* prefix) {
  const char* tmp = std::getenv("TMPDIR");
  // TMPDIR is used only when it is set and not empty.
  std::string folder = tmp != nullptr && *tmp != 0 ? tmp : "/tmp";
  if (folder.back() != '/') folder += '/';
  // At most the first three characters of the prefix are used; mkstemps fills the six X's and
  // keeps the four-character ".tmp" suffix.
  std::string pattern = folder + win::to_utf8(text_of(prefix).substr(0, 3)) + "XXXXXX.tmp";
  const int fd = ::mkstemps(pattern.data(), 4);
  if (fd < 0) return false;
  ::close(fd);
  copy_wide(out, win::from_utf8(pattern));
  return true;
}

char16_t* strip_invalid_chars(char16_t* name) {
  if (name == nullptr) return nullptr;
  for (char16_t* p = name; *p != 0; ++p)
    if (std::u16string_view(u"\n\r\"/:<>?\\|").find(*p) != std::u16string_view::npos) *p = u'_';
  return name;
}

char16_t* path_ansi_to_wide(char16_t* out, const char* text, int max) {
  // A null text counts as empty; max is passed on to copy_wide as the limit.
  return copy_wide(out, win::ansi_to_wide(text != nullptr ? text : ""), max);
}

bool remove_dir_files(const char16_t* folder, const char16_t* mask) {
  std::u16string dir = text_of(folder);
  if (!dir.empty() && !is_path_separator(dir.back())) dir += u'/';
  // The mask is appended to the folder, and each match is unlinked by its name in that folder.
  Find_File find((dir + text_of(mask)).c_str(), 0);
  for (bool found = find.found(); found; found = find.Next())
    if (::unlink(native_path(dir + find.get_name()).c_str()) != 0) return false;
  return true;
}

bool remove_directory_with_files(const char16_t* folder) {
  const std::u16string dir = without_trailing_separator(text_of(folder));
  if (dir.empty()) return false;
  std::error_code error;
  // The error is checked, and the folder's absence is confirmed as well; an empty path returns
  // false.
  std::filesystem::remove_all(native_path(dir), error);
  return !error && !folder_exists(dir);
}
