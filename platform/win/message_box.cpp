#include "platform/win/message_box.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>

namespace win {

namespace {

// The boxes kept for shown_message_boxes: the newest ones, so that a long run that
// shows box after box does not grow without end.
constexpr std::size_t kKeptBoxes = 1000;

// Set when the state is destroyed (at the end of the process, or when a plug-in that
// holds this code is unloaded): boxes that come later are still answered and shown, but
// no longer logged. Constant-initialised, so it outlives everything.
bool g_state_gone = false;

struct MessageBoxState {
  MessageBoxState() = default;
  ~MessageBoxState() { g_state_gone = true; }
  std::mutex lock;
  std::deque<int> answers;
  std::deque<ShownMessageBox> shown;
  std::function<void(int)> end_hook;
};

MessageBoxState& state() {
  static MessageBoxState instance;
  return instance;
}

// The screen: a host executable that shows boxes to its user (ostrel prints them)
// exports this function; in any other process boxes are only logged.
using ShowOnScreen = void (*)(const char16_t* text, const char16_t* caption, unsigned type);
ShowOnScreen screen() {
  static const ShowOnScreen show = [] {
    void* main_program = dlopen(nullptr, RTLD_NOW);
    auto found = reinterpret_cast<ShowOnScreen>(main_program != nullptr ? dlsym(main_program, "ostrel_message_box_shown")
                                                                        : nullptr);
    if (main_program != nullptr) dlclose(main_program);
    return found;
  }();
  return show;
}

std::atomic<int> g_sounds{0};

}  // namespace

int sound_count() { return g_sounds.load(); }

void script_message_box_answers(const std::vector<int>& answers) {
  std::lock_guard<std::mutex> guard(state().lock);
  state().answers.insert(state().answers.end(), answers.begin(), answers.end());
}

std::size_t pending_message_box_answers() {
  std::lock_guard<std::mutex> guard(state().lock);
  return state().answers.size();
}

void swap_message_box_answers(std::deque<int>& answers) {
  std::lock_guard<std::mutex> guard(state().lock);
  state().answers.swap(answers);
}

std::vector<ShownMessageBox> shown_message_boxes() {
  std::lock_guard<std::mutex> guard(state().lock);
  return {state().shown.begin(), state().shown.end()};
}

void clear_message_boxes() {
  std::lock_guard<std::mutex> guard(state().lock);
  state().answers.clear();
  state().shown.clear();
}

void set_end_process_hook(std::function<void(int exit_code)> hook) {
  std::lock_guard<std::mutex> guard(state().lock);
  state().end_hook = std::move(hook);
}

void end_process(int exit_code) {
  std::function<void(int)> hook;
  try {
    if (!g_state_gone) {
      std::lock_guard<std::mutex> guard(state().lock);
      hook = state().end_hook;
    }
  } catch (const std::bad_alloc&) {
    // Memory ran out as the boxes' state was first made: no hook was set.
  }
  if (hook) hook(exit_code);
  std::fflush(nullptr);
  ::_exit(exit_code);
}

}  // namespace win

int MessageBoxW(HWND, const char16_t* text, const char16_t* caption, UINT type) {
  if (const win::ShowOnScreen show = win::screen()) show(text, caption, type);
  if (win::g_state_gone) return IDCANCEL;
  auto& s = win::state();
  std::lock_guard<std::mutex> guard(s.lock);
  int answer = IDCANCEL;
  if (!s.answers.empty()) {
    answer = s.answers.front();
    s.answers.pop_front();
  }
  s.shown.push_back({text != nullptr ? text : u"", caption != nullptr ? caption : u"", type, answer});
  if (s.shown.size() > win::kKeptBoxes) s.shown.pop_front();
  return answer;
}

void Beep(unsigned, unsigned) { ++win::g_sounds; }
void MessageBeep(unsigned) { ++win::g_sounds; }
