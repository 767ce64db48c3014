#include "platform/win/shellapi.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/regular_file.h"
#include "platform/win/utf.h"

extern char** environ;

namespace {

// The program that opens files and links in the user's default programs.
constexpr const char* kOpener = "xdg-open";

win::ShellOpenHandler& open_handler() {
  static win::ShellOpenHandler handler;
  return handler;
}

int& last_show() {
  static int show = -1;
  return show;
}

HINSTANCE result_code(long code) { return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(code)); }

// The full path of an executable program found on PATH; empty when there is none.
std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    const std::string candidate = folder + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// Starts the opener on the target in a grandchild, so that it is nobody's zombie and
// nothing waits for the program it starts; the child ends at once and is reaped here.
bool start_opener(const std::string& program, std::string argument) {
  if (argument[0] == '-') argument = "./" + argument;
  // Everything the child needs is made before the fork: between fork and exec only
  // async-signal-safe calls are allowed in a process with threads.
  char* argv[] = {const_cast<char*>(kOpener), argument.data(), nullptr};
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
      ::execve(program.c_str(), argv, environ);
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the program with the arguments, without a shell, and answers what it wrote on its
// standard output; false when it could not be run or did not end with exit code 0.
bool program_output(const std::string& program, const std::vector<std::string>& arguments, std::string& output) {
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return false;
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  output.clear();
  if (spawned == 0) {
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      output.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(pipe_ends[0]);
  if (spawned != 0) return false;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The first line of the text, without surrounding blanks.
std::string first_line(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  line.erase(0, line.find_first_not_of(" \t\r"));
  line.erase(line.find_last_not_of(" \t\r") + 1);
  return line;
}

// The folders of desktop entries, the user's first.
std::vector<std::filesystem::path> application_folders() {
  std::vector<std::filesystem::path> folders;
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (data_home != nullptr && *data_home != '\0')
    folders.emplace_back(std::filesystem::path(data_home) / "applications");
  else if (home != nullptr && *home != '\0')
    folders.emplace_back(std::filesystem::path(home) / ".local/share/applications");
  const char* data_dirs = std::getenv("XDG_DATA_DIRS");
  std::string dirs = data_dirs != nullptr && *data_dirs != '\0' ? data_dirs : "/usr/local/share:/usr/share";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    if (end > start) folders.emplace_back(std::filesystem::path(dirs.substr(start, end - start)) / "applications");
    start = end + 1;
  }
  return folders;
}

// The largest desktop entry read: 1 MiB, far beyond an entry with all its translations
// (some tens of kilobytes); a larger one is passed over as one that cannot be read.
constexpr std::uint64_t kMaxDesktopEntrySize = std::uint64_t{1} << 20;

// The program of a desktop entry's Exec line (its first word, without quotes); empty when
// the entry is not found or runs nothing, and when the program's name holds a NUL
// character, which names no file (the caller would see the name cut short).
std::string desktop_entry_program(const std::string& id) {
  for (const std::filesystem::path& folder : application_folders()) {
    std::string text;
    if (!win::read_regular_file((folder / id).string(), text, kMaxDesktopEntrySize)) continue;
    std::istringstream entry(text);
    bool in_entry = false;
    for (std::string line; std::getline(entry, line);) {
      if (!line.empty() && line[0] == '[') in_entry = line.rfind("[Desktop Entry]", 0) == 0;
      if (!in_entry || line.rfind("Exec=", 0) != 0) continue;
      std::string command = line.substr(5);
      command.erase(0, command.find_first_not_of(" \t"));
      const std::string program = !command.empty() && command[0] == '"'
                                      ? command.substr(1, command.find('"', 1) - 1)
                                      : command.substr(0, command.find_first_of(" \t"));
      return program.find('\0') == std::string::npos ? program : std::string{};
    }
    return {};
  }
  return {};
}

}  // namespace

HINSTANCE FindExecutableW(const char16_t* file, const char16_t* directory, char16_t* result) {
  if (result != nullptr) result[0] = u'\0';
  if (file == nullptr || *file == u'\0') return result_code(SE_ERR_FNF);
  std::filesystem::path path = win::to_utf8(file);
  if (directory != nullptr && *directory != u'\0' && path.is_relative()) path = win::to_utf8(directory) / path;
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return result_code(SE_ERR_FNF);
  const std::string mime_program = find_program("xdg-mime");
  if (mime_program.empty()) return result_code(SE_ERR_NOASSOC);
  std::string output;
  if (!program_output(mime_program, {"xdg-mime", "query", "filetype", path.string()}, output))
    return result_code(SE_ERR_NOASSOC);
  const std::string type = first_line(output);
  if (type.empty() || !program_output(mime_program, {"xdg-mime", "query", "default", type}, output))
    return result_code(SE_ERR_NOASSOC);
  const std::string entry = first_line(output.substr(0, output.find(';')));
  std::string program = entry.empty() ? std::string{} : desktop_entry_program(entry);
  if (program.empty()) return result_code(SE_ERR_NOASSOC);
  if (program.find('/') == std::string::npos) {
    const std::string found = find_program(program);
    if (!found.empty()) program = found;
  }
  const std::u16string wide = win::from_utf8(program);
  if (result != nullptr) {
    const std::size_t length = std::min<std::size_t>(wide.size(), MAX_PATH - 1);
    std::copy_n(wide.begin(), length, result);
    result[length] = u'\0';
  }
  return result_code(42);
}

HINSTANCE ShellExecuteW(HWND, const char16_t* operation, const char16_t* file, const char16_t*, const char16_t*,
                        int show) {
  last_show() = show;
  if (operation != nullptr && std::u16string_view(operation) != u"open") return result_code(SE_ERR_NOASSOC);
  if (file == nullptr || *file == u'\0') return result_code(SE_ERR_FNF);
  if (open_handler()) return result_code(open_handler()(file) ? 42 : SE_ERR_NOASSOC);
  const std::string program = find_program(kOpener);
  if (program.empty()) return result_code(SE_ERR_NOASSOC);
  return result_code(start_opener(program, win::to_utf8(file)) ? 42 : 0);
}

namespace win {

void set_shell_open_handler(ShellOpenHandler handler) { open_handler() = std::move(handler); }

int last_shell_show() { return last_show(); }

}  // namespace win
