// Window-system stand-in: window objects behind handles (a stale handle is detected),
// sent and posted messages, timers on a clock that tests advance, keyboard state, a
// virtual cursor and capture, system metrics and a log of accessibility notifications.
// Message boxes are those of platform/win/message_box.h.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/windows.h"

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt{0, 0};
};

enum : UINT {
  WM_NULL = 0x0000,
  WM_SIZE = 0x0005,
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_ERASEBKGND = 0x0014,
  WM_GETOBJECT = 0x003D,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_SYSCHAR = 0x0106,
  WM_TIMER = 0x0113,
  WM_CTLCOLORSTATIC = 0x0138,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_MOUSEWHEEL = 0x020A,
  WM_SIZING = 0x0214,
  WM_ENTERSIZEMOVE = 0x0231,
  WM_EXITSIZEMOVE = 0x0232,
  WM_PRINTCLIENT = 0x0318,
  WM_USER = 0x0400,
  // The VCL's private messages used by the stand-in controls.
  CM_MOUSEENTER = 0xB013,
  CM_MOUSELEAVE = 0xB014,
};

// Edges of WM_SIZING.
enum : WPARAM { WMSZ_LEFT = 1, WMSZ_RIGHT = 2, WMSZ_TOP = 3, WMSZ_TOPLEFT = 4, WMSZ_TOPRIGHT = 5, WMSZ_BOTTOM = 6,
                WMSZ_BOTTOMLEFT = 7, WMSZ_BOTTOMRIGHT = 8 };

// Virtual keys.
enum : int {
  VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04, VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D,
  VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_LEFT = 0x25,
  VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F4 = 0x73,
};
enum : int { VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24 };
// The number pad's digits and signs, and the punctuation keys of the US layout.
enum : int {
  VK_NUMPAD0 = 0x60, VK_NUMPAD9 = 0x69, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F, VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
  VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD,
  VK_OEM_7 = 0xDE,
};

// Window styles.
enum : DWORD { WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000, WS_CAPTION = 0x00C00000,
               WS_THICKFRAME = 0x00040000, WS_SYSMENU = 0x00080000, WS_POPUP = 0x80000000u };
enum : DWORD { WS_EX_TOPMOST = 0x8, WS_EX_DLGMODALFRAME = 0x1 };


// System metrics.
enum : int { SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4, SM_CXFRAME = 32,
             SM_CYFRAME = 33, SM_CXDLGFRAME = 7, SM_CYDLGFRAME = 8, SYS_METRIC_COUNT = 100 };

// The window procedure behind a handle.
class WindowTarget {
 public:
  virtual ~WindowTarget() = default;
  virtual LRESULT window_proc(UINT message, WPARAM wparam, LPARAM lparam) = 0;
};

HWND CreateWindowHandle(WindowTarget* target);
// Window styles kept per handle.
enum : int { GWL_EXSTYLE = -20, GWL_STYLE = -16 };
LONG GetWindowLongW(HWND window, int index);
LONG SetWindowLongW(HWND window, int index, LONG value);
// Grows a client rectangle to the window rectangle of the styles: a thick frame is 8
// pixels on each side, a caption or dialog frame 3, and a caption adds 23 at the top.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style);
// Frees the handle; later uses of it are detected (IsWindow false, messages dropped).
void DestroyWindowHandle(HWND window);
BOOL IsWindow(HWND window);
WindowTarget* window_target(HWND window);

LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Takes the next posted message (timers are posted as the clock passes them); false
// when the queue is empty.
BOOL PeekMessageW(MSG* message, bool remove);
LRESULT DispatchMessageW(const MSG* message);
// For a key-down message that gives a character with the keyboard state (ToAscii), the
// character message for the same window, placed first in the queue so that the next
// message taken is that character; TRUE then, else FALSE.
BOOL TranslateMessage(const MSG* message);


// Timers: WM_TIMER is posted to the window each time the clock passes the period.
using UINT_PTR = std::uintptr_t;
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse_ms, void* unused);
BOOL KillTimer(HWND window, UINT_PTR id);
// Milliseconds on the stand-in clock; it moves only when a test advances it.
DWORD GetTickCount();

// Keyboard state: 256 bytes, the high bit set for a key that is down.
short GetKeyState(int key);
short GetAsyncKeyState(int key);
BOOL GetKeyboardState(BYTE* state);
BOOL SetKeyboardState(const BYTE* state);
// The character a key gives with the keyboard state (a US layout): 1 and the
// character, or 0. With Ctrl held a letter gives its control character (1 to 26) and
// Enter a line feed.
int ToAscii(UINT key, UINT scan, const BYTE* state, WORD* out, UINT flags);
UINT MapVirtualKeyW(UINT code, UINT map_type);

// Cursor position (screen coordinates), capture and focus handle.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

int GetSystemMetrics(int index);
// The desktop's work area.
BOOL GetDesktopRect(RECT* rect);
void NotifyWinEvent(DWORD event, HWND window, LONG object, LONG child);
enum : DWORD { EVENT_SYSTEM_DIALOGSTART = 0x0010, EVENT_OBJECT_FOCUS = 0x8005, EVENT_OBJECT_SELECTION = 0x8006 };


namespace win {

// What a test sees and sets of the window system.
struct WinEventRecord {
  DWORD event;
  HWND window;
  LONG object;
  LONG child;
};

// Frees the window system at the unload of the library that holds it, after its last
// window went; a later use makes a fresh one.
void release_window_system();

void advance_clock(DWORD milliseconds);
void set_sys_metric(int index, int value);
void set_key_down(int key, bool down);
const std::vector<WinEventRecord>& win_events();
void clear_win_events();
// Posted messages waiting in the queue.
std::size_t posted_count();
// Back to a fresh window system: empty queue, no timers, clock at 0, keys up, default
// metrics and colours, empty logs (windows stay).
void reset_window_system();

}  // namespace win
