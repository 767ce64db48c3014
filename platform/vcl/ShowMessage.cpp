// The VCL's plain modal message box over a recording sink.
#include "platform/vcl/ShowMessage.h"

#include <mutex>

namespace {

struct Sink {
  std::mutex lock;
  std::vector<std::u16string> messages;
};

// Constructed on first use, so that no static-order accident can bite.
Sink& sink() {
  static Sink* s = new Sink;
  return *s;
}

}  // namespace

void ShowMessage(const UnicodeString& text) {
  Sink& s = sink();
  std::lock_guard<std::mutex> guard(s.lock);
  s.messages.push_back(text.str());
}

namespace vcl {

std::vector<std::u16string> shown_messages() {
  Sink& s = sink();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.messages;
}

void clear_shown_messages() {
  Sink& s = sink();
  std::lock_guard<std::mutex> guard(s.lock);
  s.messages.clear();
}

}  // namespace vcl
