// A sibling plug-in for the host's tests, built twice: as "quillon.dll", which keeps
// issue topics, and as "vitrail.dll", which collects views. It answers the messages of
// the collision export as those plug-ins do, keeps the codes it received, and can be
// scripted: its version, and a code that it refuses.
#include <cstdint>
#include <vector>

#include "framework/viewer_records.h"

namespace {

void* g_host = nullptr;
int g_major = SIBLING_MAJOR, g_minor = SIBLING_MINOR;
int g_refused = -1;
#ifdef SIBLING_QUILLON
std::uint64_t g_topics = 0;
#endif
std::vector<int> g_received;

bool WINAPI receive(const char16_t*, viewer::PluginMessage* message) {
  const int code = message->code;
  g_received.push_back(code);
  if (code == g_refused) {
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

}  // namespace

extern "C" void WINAPI on_plugin_message(void* host, viewer::PluginMessageCallback callback);

extern "C" __attribute__((visibility("default"))) void WINAPI get_api_verion(const viewer::ApiVersion*,
                                                                               viewer::ApiVersion* version) {
  *version = {5, 48};
}

extern "C" __attribute__((visibility("default"))) void WINAPI get_plugin_version(int* major, int* minor) {
  *major = g_major;
  *minor = g_minor;
}

extern "C" __attribute__((visibility("default"))) void WINAPI on_plugin_load(void* host, bool, HWND) {
  g_host = host;
  on_plugin_message(host, receive);
}

extern "C" __attribute__((visibility("default"))) void WINAPI on_plugin_unload() { g_host = nullptr; }

// Scripting from a test: the version reported at the next load, and a refused code (-1: none).
extern "C" __attribute__((visibility("default"))) void sibling_script(int major, int minor, int refused) {
  g_major = major;
  g_minor = minor;
  g_refused = refused;
}

// The codes received so far; null asks for their number.
extern "C" __attribute__((visibility("default"))) int sibling_received(int* codes, int capacity) {
  for (int i = 0; codes != nullptr && i < capacity && i < static_cast<int>(g_received.size()); ++i) codes[i] = g_received[i];
  return static_cast<int>(g_received.size());
}
