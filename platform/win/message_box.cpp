#include "platform/win/message_box.h"

#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace win {

namespace {

struct MessageBoxState {
  std::mutex lock;
  std::deque<int> answers;
  std::vector<ShownMessageBox> shown;
  std::function<void(int)> end_hook;
};

MessageBoxState& state() {
  static MessageBoxState* instance = new MessageBoxState;  // never destroyed: boxes may come at exit
  return *instance;
}

std::atomic<int> g_sounds{0};

}  // namespace

int sound_count() { return g_sounds.load(); }

void script_message_box_answers(const std::vector<int>& answers) {
  std::lock_guard<std::mutex> guard(state().lock);
  state().answers.insert(state().answers.end(), answers.begin(), answers.end());
}

std::vector<ShownMessageBox> shown_message_boxes() {
  std::lock_guard<std::mutex> guard(state().lock);
  return state().shown;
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
  {
    std::lock_guard<std::mutex> guard(state().lock);
    hook = state().end_hook;
  }
  if (hook) hook(exit_code);
  std::exit(exit_code);
}

}  // namespace win

int MessageBoxW(HWND, const char16_t* text, const char16_t* caption, UINT type) {
  auto& s = win::state();
  std::lock_guard<std::mutex> guard(s.lock);
  int answer = IDCANCEL;
  if (!s.answers.empty()) {
    answer = s.answers.front();
    s.answers.pop_front();
  }
  s.shown.push_back({text != nullptr ? text : u"", caption != nullptr ? caption : u"", type, answer});
  return answer;
}

void Beep(unsigned, unsigned) { ++win::g_sounds; }
void MessageBeep(unsigned) { ++win::g_sounds; }
