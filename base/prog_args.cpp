/*
 * Holds the program's arguments in the global win_argc and win_argv. They are read from
 * /proc/self/cmdline when the library loads, can be replaced later by a split Windows command
 * line, and are freed at unload. get_prog_arg and make_full_file_name read that vector to find
 * switches and the program's folder. The file also opens files by name inside that folder,
 * translating C-runtime flags to POSIX ones. It also provides positioned reads and writes,
 * sleeping, the alarm beep and integer comparators.
 */
#include "base/prog_args.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "base/path_parts.h"
#include "platform/win/message_box.h"
#include "platform/win/regular_file.h"
#include "platform/win/utf.h"

int win_argc = 0;
char16_t** win_argv = nullptr;

namespace {

// Frees each argument and then the vector, and resets both globals so a later free does nothing.
void free_arguments() {
  if (win_argv == nullptr) return;
  for (int i = 0; i < win_argc; ++i) std::free(win_argv[i]);
  std::free(win_argv);
  win_argv = nullptr;
  win_argc = 0;
}

// The arguments copied; when memory runs out for a copy, there are none.
void set_arguments(const std::vector<std::u16string>& arguments) {
  free_arguments();
  // One extra zeroed slot ends the vector with a null pointer. win_argc grows only as each copy
  // succeeds, so free_arguments releases exactly the copies already made.
  win_argv = static_cast<char16_t**>(std::calloc(arguments.size() + 1, sizeof(char16_t*)));
  if (win_argv == nullptr) return;
  for (const std::u16string& argument : arguments) {
    auto* copy = static_cast<char16_t*>(std::malloc((argument.size() + 1) * sizeof(char16_t)));
    if (copy == nullptr) {
      free_arguments();
      return;
    }
    std::memcpy(copy, argument.c_str(), (argument.size() + 1) * sizeof(char16_t));
    win_argv[win_argc++] = copy;
  }
}

// The process's own arguments, as the system handed them over. When memory runs out as
// they are read (the library is loaded), there are none: nothing leaves the library's
// constructor.
__attribute__((constructor)) void load_arguments() try {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  // Arguments arrive separated by NUL bytes and are converted from UTF-8. A final NUL adds no
  // empty argument, because the loop stops when start reaches the end.
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::u16string> arguments;
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t end = all.find('\0', start);
    arguments.push_back(win::from_utf8(all.substr(start, end == std::string::npos ? std::string::npos : end - start)));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  set_arguments(arguments);
} catch (const std::bad_alloc&) {
  free_arguments();
}

__attribute__((destructor)) void unload_arguments() { free_arguments(); }

}  // namespace

void qv_set_command_line(const char16_t* command_line) {
  std::vector<std::u16string> arguments;
  const char16_t* p = command_line != nullptr ? command_line : u"";
  for (;;) {
    while (*p == u' ') ++p;
    if (*p == 0) break;
    std::u16string argument;
    if (*p == u'"') {
      ++p;
      while (*p != 0 && *p != u'"') argument += *p++;
      if (*p == u'"') ++p;
    } else {
      while (*p != 0 && *p != u' ') argument += *p++;
    }
    arguments.push_back(argument);
  }
  set_arguments(arguments);
}

const char16_t* get_prog_arg(char key) {
  // Starts at 1 to skip the program path.
  for (int i = 1; i < win_argc; ++i) {
    const char16_t* argument = win_argv[i];
    // "-o12" with key 'o' gives "12". An empty argument stops at its first character, so
    // argument[1] is never read. The key goes through unsigned char so bytes above 127 are not
    // sign-extended.
    if ((argument[0] == u'/' || argument[0] == u'-') && argument[1] == static_cast<char16_t>(static_cast<unsigned char>(key)))
      return argument + 2;
  }
  return nullptr;
}

char16_t* make_full_file_name(char16_t* out, const char16_t* name) {
  const PathParts program = split_path(win_argc > 0 ? win_argv[0] : u"");
  const PathParts file = split_path(name);
  // Takes drive and folder from win_argv[0] and name and extension from name; any folder in name
  // is dropped. A program at "C:\app\p.exe" and name "data\x.dat" give "C:\app\x.dat". The result
  // is cut to QV_MAX_PATH characters.
  return copy_wide(out, merge_path({program.drive, program.dir, file.name, file.ext}));
}

int posix_open_flags(int flags) {
  // The low two bits choose the access mode: 1 is write-only, 2 read-write, 0 and 3 read-only.
  // 0x102 gives O_RDWR | O_CREAT | O_CLOEXEC. Close-on-exec is always added.
  int out = (flags & 3) == 1 ? O_WRONLY : (flags & 3) == 2 ? O_RDWR : O_RDONLY;
  if ((flags & 0x8) != 0) out |= O_APPEND;
  if ((flags & 0x100) != 0) out |= O_CREAT;
  if ((flags & 0x200) != 0) out |= O_TRUNC;
  if ((flags & 0x400) != 0) out |= O_EXCL;
  return out | O_CLOEXEC;
}

namespace {

// 0444: a file created with permission 0 is read-only, as on Windows.
constexpr mode_t kReadOnlyFile = 0444;

int open_full(const char16_t* name, int flags) {
  char16_t full[QV_MAX_PATH];
  make_full_file_name(full, name);
  return win::open_regular_file(native_path(full), posix_open_flags(flags), nullptr, kReadOnlyFile);
}

}  // namespace

int path_open(const char16_t* name, int flags) { return open_full(name, flags); }

// The share mode is ignored.
int path_sopen(const char16_t* name, int flags, int) { return open_full(name, flags); }

bool is_full_file_name(const char16_t* name) {
  const PathParts parts = split_path(name);
  // "\x\y.dat" is full, "x\y.dat" and "C:y.dat" are not.
  if (parts.dir.empty()) return false;
  return !parts.drive.empty() || is_path_separator(parts.dir.front());
}

int std_lread(int fd, long long offset, void* buffer, unsigned size) {
  // Both helpers move the file position. A failed seek gives -1 without any transfer, and the
  // returned count may be shorter than size.
  if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return -1;
  return static_cast<int>(::read(fd, buffer, size));
}

int std_lwrite(int fd, long long offset, const void* data, unsigned size) {
  if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return -1;
  return static_cast<int>(::write(fd, data, size));
}

// Negative times sleep for zero.
void qv_sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms > 0 ? ms : 0)); }

void win_beep() {
  static std::atomic<bool> sounded{false};
  // The exchange lets only one caller through, even when threads race.
  if (sounded.exchange(true)) return;
  for (int i = 0; i < 100; ++i) MessageBeep(0);
  Beep(1000, 500);  // three tones of half a second: 1000, 500 and 1500 Hz
  Beep(500, 500);
  Beep(1500, 500);
}

// Gives the order through the sign of the difference.
int cmp_int_int(const void* a, const void* b) { return *static_cast<const int*>(a) - *static_cast<const int*>(b); }
int cmp_int_int(int* a, int* b) { return *a - *b; }
