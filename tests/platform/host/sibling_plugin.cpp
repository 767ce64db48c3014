// A sibling plug-in for the host's tests, built twice: as "quillon.dll", which keeps
// issue topics, and as "vitrail.dll", which collects views. It answers the messages of
// the collision export as those plug-ins do, keeps every message it received (its code,
// the texts and numbers of its slots and the object ids of a topic) for the test to read
// back, and can be scripted: its version, and the messages that it refuses.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/viewer_records.h"

namespace {

// One message as it came.
struct Received {
  int code = 0;
  std::uint64_t slots[3] = {0, 0, 0};
  std::u16string texts[3];
  std::vector<std::uint64_t> objects;
};

void* g_host = nullptr;
int g_major = SIBLING_MAJOR, g_minor = SIBLING_MINOR;
// The code refused, from its g_refused_from-th message on (1-based); -1: none. With
// g_refuse_empty a refused code 1 of quillon is answered with code 1 and no topic.
int g_refused = -1;
int g_refused_from = 1;
bool g_refuse_empty = false;
#ifdef SIBLING_QUILLON
std::uint64_t g_topics = 0;
#endif
std::vector<Received> g_received;

#ifdef SIBLING_QUILLON
// Which slots of a code carry a text: code 1 the title and the description.
bool is_text(int code, int slot) { return code == 1 && slot < 2; }
#else
// Code 1: the category, the title and the description.
bool is_text(int code, int) { return code == 1; }
#endif

std::u16string text_at(std::uint64_t slot) {
  const auto* text = reinterpret_cast<const char16_t*>(static_cast<std::uintptr_t>(slot));
  return text != nullptr ? std::u16string(text) : std::u16string();
}

void keep(const viewer::PluginMessage& message) {
  Received r;
  r.code = message.code;
  r.slots[0] = message.slot1;
  r.slots[1] = message.slot2;
  r.slots[2] = message.slot3;
  for (int slot = 0; slot < 3; ++slot)
    if (is_text(r.code, slot)) r.texts[slot] = text_at(r.slots[slot]);
#ifdef SIBLING_QUILLON
  // Code 2: the topic, the count, and the object ids.
  const auto* ids = reinterpret_cast<const std::uint64_t*>(static_cast<std::uintptr_t>(message.slot3));
  if (r.code == 2 && ids != nullptr && message.slot2 <= 1000) r.objects.assign(ids, ids + message.slot2);
#endif
  g_received.push_back(std::move(r));
}

int received_of_code(int code) {
  int n = 0;
  for (const Received& r : g_received) n += r.code == code ? 1 : 0;
  return n;
}

bool WINAPI receive(const char16_t*, viewer::PluginMessage* message) {
  // A message that cannot be kept (memory runs out) is refused: nothing may leave this
  // callback of a C interface.
  try {
    keep(*message);
  } catch (...) {
    message->code = 0;
    return false;
  }
  const int code = message->code;
  if (code == g_refused && received_of_code(code) >= g_refused_from) {
#ifdef SIBLING_QUILLON
    if (g_refuse_empty && code == 1) {
      message->code = 1;
      message->slot1 = 0;
      return true;
    }
#endif
    message->code = 0;
    return false;
  }
#ifdef SIBLING_QUILLON
  if (code == 1) message->slot1 = ++g_topics;  // the new topic
  if (code == 1 || code == 2) message->code = 1;
#else
  if (code == 1) message->code = 1;
#endif
  return true;
}

const Received* at(int index) {
  if (index < 0 || index >= static_cast<int>(g_received.size())) return nullptr;
  return &g_received[static_cast<std::size_t>(index)];
}

}  // namespace

#define SIBLING_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" void WINAPI on_plugin_message(void* host, viewer::PluginMessageCallback callback);

SIBLING_EXPORT void WINAPI get_api_verion(const viewer::ApiVersion*, viewer::ApiVersion* version) {
  *version = {5, 48};
}

SIBLING_EXPORT void WINAPI get_plugin_version(int* major, int* minor) {
  *major = g_major;
  *minor = g_minor;
}

SIBLING_EXPORT void WINAPI on_plugin_load(void* host, bool, HWND) {
  g_host = host;
  on_plugin_message(host, receive);
}

SIBLING_EXPORT void WINAPI on_plugin_unload() { g_host = nullptr; }

// Scripting from a test: the version it reports from now on, and a code that it refuses
// (-1: none).
SIBLING_EXPORT void sibling_script(int major, int minor, int refused) {
  g_major = major;
  g_minor = minor;
  g_refused = refused;
  g_refused_from = 1;
  g_refuse_empty = false;
}

// Refuses the code from its `from`-th message on (1-based); with `empty`, quillon answers
// a refused code 1 with code 1 and no topic.
SIBLING_EXPORT void sibling_refuse(int code, int from, bool empty) {
  g_refused = code;
  g_refused_from = from;
  g_refuse_empty = empty;
}

// Forgets the messages received and the scripted refusal.
SIBLING_EXPORT void sibling_clear() {
  g_received.clear();
  g_refused = -1;
  g_refused_from = 1;
  g_refuse_empty = false;
}

// The codes received so far; null asks for their number.
SIBLING_EXPORT int sibling_received(int* codes, int capacity) {
  for (int i = 0; codes != nullptr && i < capacity && i < static_cast<int>(g_received.size()); ++i)
    codes[i] = g_received[static_cast<std::size_t>(i)].code;
  return static_cast<int>(g_received.size());
}

// The text of a slot (0 to 2) of the index-th message, cut to the capacity with its
// terminator; answers its length, -1 when the slot holds no text.
SIBLING_EXPORT int sibling_text(int index, int slot, char16_t* out, int capacity) {
  const Received* r = at(index);
  if (r == nullptr || slot < 0 || slot > 2 || !is_text(r->code, slot)) return -1;
  const std::u16string& text = r->texts[slot];
  if (out != nullptr && capacity > 0) {
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
    text.copy(out, n);
    out[n] = u'\0';
  }
  return static_cast<int>(text.size());
}

// The value of a slot of the index-th message; 0 outside.
SIBLING_EXPORT unsigned long long sibling_value(int index, int slot) {
  const Received* r = at(index);
  return r != nullptr && slot >= 0 && slot <= 2 ? r->slots[slot] : 0;
}

// The object ids of the index-th message (a topic's objects); answers their number.
SIBLING_EXPORT int sibling_objects(int index, unsigned long long* ids, int capacity) {
  const Received* r = at(index);
  if (r == nullptr) return 0;
  for (int i = 0; ids != nullptr && i < capacity && i < static_cast<int>(r->objects.size()); ++i)
    ids[i] = r->objects[static_cast<std::size_t>(i)];
  return static_cast<int>(r->objects.size());
}
