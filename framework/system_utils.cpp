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
#include "platform/win/shellapi.h"
#include "platform/win/utf.h"
#include "platform/win/winuser.h"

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

bool shell_execute_open(const UnicodeString& target, HWND parent) {
  return win::shell_result(ShellExecuteW(parent, u"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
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
