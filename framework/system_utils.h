// The framework's helpers that reach the operating system: key states, opening a file or
// link in its default program, the system's texts of error codes, and facts about the
// process.
#pragma once

#include "platform/vcl/UnicodeString.h"
#include "platform/win/windows.h"

// Opens the file or link in its default program: starts "xdg-open" with the target as its
// one argument, never through a shell, and does not wait for it. A target that starts
// with '-' is passed as "./target", so that it cannot read as an option. parent: unused
// here (the owner window of the Windows shell's dialogs). True when the program started.
bool shell_execute_open(const UnicodeString& target, HWND parent);

// Whether Ctrl, Shift or Alt is down in the thread's current input state.
bool is_ctrl_pressed();
bool is_shift_pressed();
bool is_alt_pressed();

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
