// The window-system stand-in: a table of window targets keyed by handle numbers that
// are never reused, one posted-message queue, timers on the stand-in clock, and the
// logs and scripts that tests read and fill.
#include "platform/win/winuser.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "platform/win/gdi.h"

namespace {

struct Timer {
  HWND window;
  UINT_PTR id;
  DWORD period;
  DWORD due;
};

struct Styles {
  LONG style = 0;
  LONG ex_style = 0;
};

// All state the functions share. The target pointers are not owned: a target must be unregistered
// with DestroyWindowHandle before it goes away, or SendMessageW calls through a stale pointer.
struct WindowSystem {
  std::map<std::uintptr_t, WindowTarget*> windows;
  std::map<std::uintptr_t, Styles> styles;
  // Handles go up from 0x1000 in steps of 4 (0x1000, 0x1004, 0x1008, ...), so none is null.
  // Nothing lowers this counter, not even reset_window_system, so a handle number is never reused.
  std::uintptr_t next_handle = 0x1000;
  // Posted messages in the order they were posted, except for the characters that TranslateMessage
  // puts at the front.
  std::deque<MSG> queue;
  std::vector<Timer> timers;
  DWORD clock = 0;
  // One byte per virtual key; bit 0x80 set means down.
  std::array<BYTE, 256> keys{};
  POINT cursor{0, 0};
  HWND capture = nullptr;
  std::array<int, SYS_METRIC_COUNT> metrics{};
  std::vector<win::WinEventRecord> events;
};

std::array<int, SYS_METRIC_COUNT> default_metrics() {
  std::array<int, SYS_METRIC_COUNT> m{};
  m[SM_CXSCREEN] = 1920;
  m[SM_CYSCREEN] = 1080;
  m[SM_CXVSCROLL] = 17;
  m[SM_CYHSCROLL] = 17;
  m[SM_CYCAPTION] = 23;
  m[SM_CXFRAME] = 4;
  m[SM_CYFRAME] = 4;
  m[SM_CXDLGFRAME] = 3;
  m[SM_CYDLGFRAME] = 3;
  return m;
}

// Made on first use and kept until the library that holds it is unloaded (see
// win::release_window_system), so that no destructor runs in an order accident at exit.
WindowSystem*& window_system() {
  // Only a pointer is static, so no WindowSystem destructor runs at exit.
  static WindowSystem* system = nullptr;
  return system;
}

// Every function reaches the state through here, so the first call after release_window_system
// builds a fresh one with default metrics.
WindowSystem& ws() {
  WindowSystem*& system = window_system();
  if (system == nullptr) {
    system = new WindowSystem;
    system->metrics = default_metrics();
  }
  return *system;
}

std::uintptr_t key_of(HWND window) { return reinterpret_cast<std::uintptr_t>(window); }

}  // namespace

HWND CreateWindowHandle(WindowTarget* target) {
  const std::uintptr_t handle = ws().next_handle;
  ws().next_handle += 4;
  ws().windows[handle] = target;
  return reinterpret_cast<HWND>(handle);
}

// Drops the window's styles and timers, and its capture if it has it. Messages already posted to
// it stay queued; dispatching one finds no target and answers 0.
void DestroyWindowHandle(HWND window) {
  ws().windows.erase(key_of(window));
  ws().styles.erase(key_of(window));
  auto& timers = ws().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window; }), timers.end());
  if (ws().capture == window) ws().capture = nullptr;
}

// Answers 0 for a window whose style was never set and for any index other than GWL_STYLE and
// GWL_EXSTYLE.
LONG GetWindowLongW(HWND window, int index) {
  auto it = ws().styles.find(key_of(window));
  if (it == ws().styles.end()) return 0;
  return index == GWL_EXSTYLE ? it->second.ex_style : index == GWL_STYLE ? it->second.style : 0;
}

// Any index other than GWL_EXSTYLE writes the style. Answers the previous value, 0 on the first
// write.
LONG SetWindowLongW(HWND window, int index, LONG value) {
  if (!IsWindow(window)) return 0;
  Styles& s = ws().styles[key_of(window)];
  LONG& slot = index == GWL_EXSTYLE ? s.ex_style : s.style;
  return std::exchange(slot, value);
}

// Example: {0,0,100,100} with WS_THICKFRAME and all of WS_CAPTION gives frame 4*2 = 8 and
// {-8,-31,108,108}, since the top also loses the 23 of the caption. The caption height is added
// only when every bit of WS_CAPTION is set. The menu flag is not read.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD ex_style) {
  if (rect == nullptr) return FALSE;
  int frame = 0;
  if (style & WS_THICKFRAME) frame = GetSystemMetrics(SM_CXFRAME) * 2;
  else if ((style & WS_CAPTION) || (ex_style & WS_EX_DLGMODALFRAME)) frame = GetSystemMetrics(SM_CXDLGFRAME);
  rect->left -= frame;
  rect->right += frame;
  rect->bottom += frame;
  rect->top -= frame + (((style & WS_CAPTION) == WS_CAPTION) ? GetSystemMetrics(SM_CYCAPTION) : 0);
  return TRUE;
}

BOOL IsWindow(HWND window) { return ws().windows.count(key_of(window)) != 0 ? TRUE : FALSE; }

WindowTarget* window_target(HWND window) {
  auto it = ws().windows.find(key_of(window));
  return it == ws().windows.end() ? nullptr : it->second;
}

// Calls the target at once, in the caller's thread of control; an unknown handle answers 0.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowTarget* target = window_target(window);
  return target != nullptr ? target->window_proc(message, wparam, lparam) : 0;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (window != nullptr && !IsWindow(window)) return FALSE;
  MSG msg;
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wparam;
  msg.lParam = lparam;
  msg.time = ws().clock;
  msg.pt = ws().cursor;
  ws().queue.push_back(msg);
  return TRUE;
}

// No window or message filter: the front message is always the one answered. With remove false it
// stays at the front.
BOOL PeekMessageW(MSG* message, bool remove) {
  if (ws().queue.empty()) return FALSE;
  if (message != nullptr) *message = ws().queue.front();
  if (remove) ws().queue.pop_front();
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* message) {
  if (message == nullptr) return 0;
  return SendMessageW(message->hwnd, message->message, message->wParam, message->lParam);
}

// The character is derived from the keyboard state at translation time, not when the key was
// posted. It goes to the front of the queue so that it is read next, ahead of anything already
// waiting.
BOOL TranslateMessage(const MSG* message) {
  if (message == nullptr || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)) return FALSE;
  BYTE state[256];
  GetKeyboardState(state);
  WORD character = 0;
  if (ToAscii(static_cast<UINT>(message->wParam), 0, state, &character, 0) != 1) return FALSE;
  MSG translated = *message;
  translated.message = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  translated.wParam = character;
  ws().queue.push_front(translated);
  return TRUE;
}

// Example: elapse 0 at clock 500 gives period 10, due 510. Answers 0 when the window is unknown.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse_ms, void*) {
  if (!IsWindow(window)) return 0;
  KillTimer(window, id);
  const DWORD period = std::max<DWORD>(elapse_ms, 10);  // 10 ms: the system's shortest timer
  ws().timers.push_back({window, id, period, ws().clock + period});
  return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  auto& timers = ws().timers;
  const auto before = timers.size();
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; }),
               timers.end());
  return timers.size() != before ? TRUE : FALSE;
}

DWORD GetTickCount() { return ws().clock; }

// Only the down bit is given, from the key's low byte; no toggle state is kept.
short GetKeyState(int key) { return (ws().keys[static_cast<std::size_t>(key & 0xFF)] & 0x80) ? static_cast<short>(0x8000) : 0; }
short GetAsyncKeyState(int key) { return GetKeyState(key); }

BOOL GetKeyboardState(BYTE* state) {
  if (state == nullptr) return FALSE;
  std::copy(ws().keys.begin(), ws().keys.end(), state);
  return TRUE;
}

BOOL SetKeyboardState(const BYTE* state) {
  if (state == nullptr) return FALSE;
  std::copy(state, state + 256, ws().keys.begin());
  return TRUE;
}

int ToAscii(UINT key, UINT, const BYTE* state, WORD* out, UINT) {
  if (out == nullptr) return 0;
  const bool shift = state != nullptr && (state[VK_SHIFT] & 0x80);
  const bool ctrl = state != nullptr && (state[VK_CONTROL] & 0x80);
  // The punctuation keys from VK_OEM_1 (0xBA) to VK_OEM_3 (0xC0) and from VK_OEM_4
  // (0xDB) to VK_OEM_7 (0xDE), plain and shifted.
  static constexpr char kOem1[] = ";=,-./`", kOem1Shifted[] = ":+<_>?~";
  static constexpr char kOem4[] = "[\\]'", kOem4Shifted[] = "{|}\"";
  // Examples: Ctrl+C gives 'C'-'A'+1 = 3; A gives 'a' (key+32), Shift+A gives 'A'; Shift+'2' gives
  // '@'. Ctrl with a digit or an OEM key gives no character. Caps Lock is not read.
  char c = 0;
  if (key >= 'A' && key <= 'Z') c = static_cast<char>(ctrl ? key - 'A' + 1 : shift ? key : key + 32);
  else if (ctrl && ((key >= '0' && key <= '9') || key >= VK_OEM_1)) return 0;
  else if (key >= '0' && key <= '9') c = static_cast<char>(shift ? ")!@#$%^&*("[key - '0'] : key);
  else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) c = static_cast<char>('0' + key - VK_NUMPAD0);
  else if (key >= VK_MULTIPLY && key <= VK_DIVIDE && key != 0x6C) c = "*+?-./"[key - VK_MULTIPLY];
  else if (key >= VK_OEM_1 && key <= VK_OEM_3) c = (shift ? kOem1Shifted : kOem1)[key - VK_OEM_1];
  else if (key >= VK_OEM_4 && key <= VK_OEM_7) c = (shift ? kOem4Shifted : kOem4)[key - VK_OEM_4];
  else if (key == VK_SPACE) c = ' ';
  else if (key == VK_RETURN) c = state != nullptr && (state[VK_CONTROL] & 0x80) ? '\n' : '\r';
  else if (key == VK_TAB) c = '\t';
  else if (key == VK_BACK) c = '\b';
  else if (key == VK_ESCAPE) c = 27;
  // Keys outside the cases above give no character and answer 0.
  if (c == 0) return 0;
  *out = static_cast<WORD>(static_cast<unsigned char>(c));
  return 1;
}

// Answers the code's low byte, whatever the map type.
UINT MapVirtualKeyW(UINT code, UINT) {
  // A fixed scan-code table is not needed by any caller; the key code stands in.
  return code & 0xFF;
}

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  *point = ws().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  ws().cursor = {x, y};
  return TRUE;
}

// Answers the previous capture; the window is not checked.
HWND SetCapture(HWND window) { return std::exchange(ws().capture, window); }
BOOL ReleaseCapture() {
  ws().capture = nullptr;
  return TRUE;
}
HWND GetCapture() { return ws().capture; }

int GetSystemMetrics(int index) {
  if (index < 0 || index >= SYS_METRIC_COUNT) return 0;
  return ws().metrics[static_cast<std::size_t>(index)];
}

// Right and bottom are the screen's width and height, so the desktop starts at the origin.
BOOL GetDesktopRect(RECT* rect) {
  if (rect == nullptr) return FALSE;
  *rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return TRUE;
}

// Kept until clear_win_events or reset_window_system, so tests can read it through win_events.
void NotifyWinEvent(DWORD event, HWND window, LONG object, LONG child) { ws().events.push_back({event, window, object, child}); }

namespace win {

// Windows registered before are forgotten along with the rest of the state; handle numbers start
// again at 0x1000.
void release_window_system() {
  delete window_system();
  window_system() = nullptr;
}

// Example: a 100 ms timer due at 100, with clock 0 and advance_clock(250). It posts at 100 and
// moves to due 200. If that WM_TIMER is still queued at 200, nothing is posted and due becomes
// 300. The clock ends at 250. Among timers due at the same time, the earliest set fires first,
// because the comparison is strict.
void advance_clock(DWORD milliseconds) {
  const DWORD end = ws().clock + milliseconds;
  // Each timer fires once per period passed, in time order; a timer does not queue a
  // second WM_TIMER while one of it is still waiting (as Windows coalesces them).
  while (true) {
    Timer* next = nullptr;
    for (auto& t : ws().timers)
      if (t.due <= end && (next == nullptr || t.due < next->due)) next = &t;
    if (next == nullptr) break;
    // The clock stands at each firing time, so the posted message carries that time.
    ws().clock = next->due;
    next->due += next->period;
    const bool waiting = std::any_of(ws().queue.begin(), ws().queue.end(), [&](const MSG& m) {
      return m.message == WM_TIMER && m.hwnd == next->window && m.wParam == next->id;
    });
    if (!waiting) PostMessageW(next->window, WM_TIMER, next->id, 0);
  }
  ws().clock = end;
}

void set_sys_metric(int index, int value) {
  if (index >= 0 && index < SYS_METRIC_COUNT) ws().metrics[static_cast<std::size_t>(index)] = value;
}

void set_key_down(int key, bool down) { ws().keys[static_cast<std::size_t>(key & 0xFF)] = down ? 0x80 : 0; }
const std::vector<WinEventRecord>& win_events() { return ws().events; }
void clear_win_events() { ws().events.clear(); }
std::size_t posted_count() { return ws().queue.size(); }

// Windows, styles and the handle counter are left as they are, so registered windows stay valid.
// The system colours are reset along with the rest.
void reset_window_system() {
  WindowSystem& s = ws();
  s.queue.clear();
  s.timers.clear();
  s.clock = 0;
  s.keys.fill(0);
  s.cursor = {0, 0};
  s.capture = nullptr;
  s.metrics = default_metrics();
  s.events.clear();
  reset_sys_colors();
}

}  // namespace win
