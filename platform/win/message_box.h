// Message boxes and the end of the process, as the plug-in's last-resort error reporting
// sees them. No window is shown: every box is logged (the newest thousand are kept) and
// answered from a script that tests fill; with no answer scripted a box answers Cancel,
// so that no test can hang. When the process's executable exports
// ostrel_message_box_shown(text, caption, type), as the stand-in host does, every box is
// also handed to it, to be shown to the user.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/windows.h"

// Buttons, icons and placement of a box, in the Windows message-box form.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_TOPMOST = 0x40000;

// The button that closed a box.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a modal box with the text and caption; returns the button that closed it.
int MessageBoxW(HWND owner, const char16_t* text, const char16_t* caption, UINT type);

// Sounds a tone / the default system sound. Nothing is heard: the sounds are counted.
void Beep(unsigned frequency, unsigned milliseconds);
void MessageBeep(unsigned type);

namespace win {

// The number of sounds made since the process started.
int sound_count();

// One box as it was shown.
struct ShownMessageBox {
  std::u16string text;
  std::u16string caption;
  UINT type = 0;
  int answer = 0;
};

// Queues the answers of the next boxes, first answer first.
void script_message_box_answers(const std::vector<int>& answers);
// The number of queued answers not yet used.
std::size_t pending_message_box_answers();
// Exchanges the queued answers with `answers`, without copying or allocating: a caller
// sets the queued answers aside and puts them back (the answers queued meanwhile then go).
void swap_message_box_answers(std::deque<int>& answers);
// The boxes shown since the last clear, oldest first (at most the newest thousand).
std::vector<ShownMessageBox> shown_message_boxes();
// Forgets the shown boxes and the answers not yet used.
void clear_message_boxes();

// Ends the process with the exit code; the one way the plug-in's code ends it. Never returns.
// The process ends at once, its standard streams flushed: no exit handler and no library
// destructor runs, as the plug-in may be deep in its work (memory ran out), and at a
// process's exit its objects would go after the statics they use (a library's detach
// runs after them on Linux, before them on Windows).
[[noreturn]] void end_process(int exit_code);
// Replaces what end_process does before the process ends (a test can record the code
// and throw instead); an empty function restores the plain end.
void set_end_process_hook(std::function<void(int exit_code)> hook);

}  // namespace win
