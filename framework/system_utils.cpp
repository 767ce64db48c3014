#include "framework/system_utils.h"

#include <malloc.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/assertions.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/message_box.h"
#include "platform/win/utf.h"
#include "platform/win/winuser.h"

extern char** environ;

namespace {

// The program that opens files and links in the user's default programs.
constexpr const char* kOpener = "xdg-open";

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

}  // namespace

bool is_ctrl_pressed() { return GetKeyState(VK_CONTROL) < 0; }
bool is_shift_pressed() { return GetKeyState(VK_SHIFT) < 0; }
bool is_alt_pressed() { return GetKeyState(VK_MENU) < 0; }

LRESULT pass_mouse_wheel_message_to_control(const MSG& message, bool& handled) {
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  TControl* control = FindDragTarget(TPoint(cursor.x, cursor.y), true);
  if (control == nullptr) return 0;
  handled = true;
  return control->Perform(message.message, message.wParam, message.lParam);
}

void clear_edit_without_on_change(TEdit* edit) {
  COLL_ASSERT(edit != nullptr);
  // Detached for the moment, and put back however the clearing ends.
  struct Detached {
    TEdit* edit;
    TNotifyEvent saved;
    ~Detached() { edit->OnChange = std::move(saved); }
  } detached{edit, std::move(edit->OnChange)};
  edit->OnChange = nullptr;
  edit->SetText(UnicodeString());
}

UnicodeString get_open_file_name(const UnicodeString& ext) {
  TOpenDialog dialog(nullptr);
  dialog.Filter = u"Plik " + ext.UpperCase() + u"|*." + ext;
  return dialog.Execute() ? dialog.FileName : UnicodeString();
}

bool shell_execute_open(const UnicodeString& target, HWND) {
  if (target.IsEmpty()) return false;
  const std::string program = find_program(kOpener);
  if (program.empty()) return false;
  std::string argument = win::to_utf8(target.view());
  if (argument[0] == '-') argument = "./" + argument;
  // Everything the child needs is made before the fork: between fork and exec only
  // async-signal-safe calls are allowed in a process with threads.
  char* argv[] = {const_cast<char*>(kOpener), argument.data(), nullptr};
  // The opener runs in a grandchild, so that it is nobody's zombie and nothing waits
  // for the program it starts; the child ends at once and is reaped here.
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

UnicodeString get_windows_error_message(int code, bool with_code) {
  char buffer[256];
  const char* text = ::strerror_r(code, buffer, sizeof buffer);
  // The C library names every number it does not know "Unknown error N".
  if (text == nullptr || *text == '\0' || std::strncmp(text, "Unknown error", 13) == 0) return UnicodeString();
  UnicodeString message = UnicodeString(win::from_utf8(text));
  return with_code ? UnicodeString(code) + u": " + message : message;
}

UnicodeString get_last_error_message(bool with_code) { return get_windows_error_message(errno, with_code); }

void show_win_last_error() {
  const UnicodeString text = get_last_error_message(false);
  MessageBoxW(nullptr, text.c_str(), u"WinError", MB_OK);
}

bool is_admin() { return ::geteuid() == 0; }

bool is_wow_64() {
  static bool computed = false;
  static bool answer = false;
  if (!computed) {
    struct utsname system {};
    answer = sizeof(void*) == 4 && ::uname(&system) == 0 && std::strcmp(system.machine, "x86_64") == 0;
    computed = true;
  }
  return answer;
}

int get_total_memory_usage() {
  const struct mallinfo2 info = ::mallinfo2();
  const unsigned long long bytes = static_cast<unsigned long long>(info.uordblks) + info.hblkhd;
  return bytes > static_cast<unsigned long long>(INT_MAX) ? INT_MAX : static_cast<int>(bytes);
}
