// The framework's helpers that reach the operating system: key states, the mouse wheel
// for the control under the cursor, opening a file or link in its default program,
// choosing a file, the system's texts of error codes, and facts about the process.
#pragma once

#include "platform/vcl/UnicodeString.h"
#include "platform/win/windows.h"
#include "platform/win/winuser.h"

class TEdit;

// Opens the file or link in its default program: starts "xdg-open" with the target as its
// one argument, never through a shell, and does not wait for it. A target that starts
// with '-' is passed as "./target", so that it cannot read as an option. parent: unused
// here (the owner window of the Windows shell's dialogs). True when the program started.
bool shell_execute_open(const UnicodeString& target, HWND parent);

// Whether Ctrl, Shift or Alt is down in the thread's current input state.
bool is_ctrl_pressed();
bool is_shift_pressed();
bool is_alt_pressed();

// Sends the message (message, wParam, lParam) to the control under the mouse cursor,
// disabled ones included, and sets handled; answers the control's reply. Without a
// control there, answers 0 and leaves handled as it was.
LRESULT pass_mouse_wheel_message_to_control(const MSG& message, bool& handled);

// Empties the edit's text without firing its change event; the event stays assigned.
// edit: not null.
void clear_edit_without_on_change(TEdit* edit);

// Lets the user choose a file with the open dialog, filtered to the extension (without
// its dot: "Plik XML|*.xml" for "xml"); the chosen file, or empty when cancelled.
UnicodeString get_open_file_name(const UnicodeString& ext);

// The system's text for the error number (an errno value here), with "code: " before it
// when with_code; empty when the system has no text for it.
UnicodeString get_windows_error_message(int code, bool with_code);
// The same for the calling thread's last error.
UnicodeString get_last_error_message(bool with_code);
// The text of the last error in a message box captioned "WinError", with an OK button.
void show_win_last_error();

// Whether the process runs with administrator rights (as root).
bool is_admin();
// Whether the process is a 32-bit process on a 64-bit system; computed once.
bool is_wow_64();
// The bytes the memory manager has handed out, in small and in large blocks.
int get_total_memory_usage();
