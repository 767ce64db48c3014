#include "platform/win/shellapi.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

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

HINSTANCE result(long code) { return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(code)); }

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

}  // namespace

HINSTANCE ShellExecuteW(HWND, const char16_t* operation, const char16_t* file, const char16_t*, const char16_t*,
                        int show) {
  last_show() = show;
  if (operation != nullptr && std::u16string_view(operation) != u"open") return result(SE_ERR_NOASSOC);
  if (file == nullptr || *file == u'\0') return result(SE_ERR_FNF);
  if (open_handler()) return result(open_handler()(file) ? 42 : SE_ERR_NOASSOC);
  const std::string program = find_program(kOpener);
  if (program.empty()) return result(SE_ERR_NOASSOC);
  return result(start_opener(program, win::to_utf8(file)) ? 42 : 0);
}

namespace win {

void set_shell_open_handler(ShellOpenHandler handler) { open_handler() = std::move(handler); }

int last_shell_show() { return last_show(); }

}  // namespace win
