// The shell's execute operation, as far as the plug-in uses it: the verb "open" starts
// the user's default program for a file or a link. On Linux that is "xdg-open", started
// with the target as its one argument, never through a shell. The program that opens a
// file comes from the desktop's handlers ("xdg-mime") and their desktop entries.
#pragma once

#include <functional>
#include <string>

#include "platform/win/windows.h"

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;

// Results below 33 are failures, as the shell reports them.
constexpr int SE_ERR_FNF = 2;        // no file or link was named
constexpr int SE_ERR_NOASSOC = 31;   // no program opens it (or the verb is not "open")

// Starts the default program for the file (the verb "open", or none) and does not wait
// for it. parameters and directory are not used here, and show is only remembered
// (last_shell_show). A file that starts with '-' is passed as "./file", so that it
// cannot read as an option of the opener. Answers a value above 32 when the program
// started.
HINSTANCE ShellExecuteW(HWND parent, const char16_t* operation, const char16_t* file, const char16_t* parameters,
                        const char16_t* directory, int show);

// The longest path the shell's answers hold, terminator included.
constexpr int MAX_PATH = 260;

// The program that opens the file (relative to directory, when given): the file's type,
// that type's default handler and the program its desktop entry runs, as a full path
// when it is found on PATH, in result (at most MAX_PATH characters). Answers a value above
// 32 when there is one; SE_ERR_FNF when the file does not exist; SE_ERR_NOASSOC when no
// handler is known.
HINSTANCE FindExecutableW(const char16_t* file, const char16_t* directory, char16_t* result);

namespace win {

// The result of ShellExecuteW as a number.
inline long shell_result(HINSTANCE result) { return static_cast<long>(reinterpret_cast<std::intptr_t>(result)); }

// Tests: takes the place of starting the opener; answers whether the program started.
// An empty handler starts the real opener again.
using ShellOpenHandler = std::function<bool(const std::u16string& target)>;
void set_shell_open_handler(ShellOpenHandler handler);
// Tests: the show command of the last ShellExecuteW call (-1 before any).
int last_shell_show();

}  // namespace win
