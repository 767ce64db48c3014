// The host functions of project-file streams and of the other plug-ins of the host.
#include <string>

#include "platform/host/Host.h"
#include "platform/host/host_functions.h"
#include "platform/host/host_serve.h"
#include "platform/win/utf.h"

using ostrel::Host;
using ostrel::serve;

namespace {

std::u16string text_of(const char16_t* text) { return text != nullptr ? text : u""; }

}  // namespace

extern "C" bool WINAPI begin_read_oqf(void* host, const char16_t* name) {
  Host* h = serve(host, "begin_read_oqf", win::to_utf8(text_of(name)));
  return h != nullptr && name != nullptr && h->begin_read_stream(name);
}

extern "C" unsigned WINAPI get_oqf_size(void* host) {
  Host* h = serve(host, "get_oqf_size");
  return h != nullptr ? h->stream_size() : 0;
}

extern "C" unsigned WINAPI read_oqf(void* host, void* buffer, unsigned size) {
  Host* h = serve(host, "read_oqf", std::to_string(size));
  return h != nullptr ? h->read_stream(buffer, size) : 0;
}

extern "C" bool WINAPI begin_write_oqf(void* host, const char16_t* name) {
  Host* h = serve(host, "begin_write_oqf", win::to_utf8(text_of(name)));
  return h != nullptr && name != nullptr && h->begin_write_stream(name);
}

extern "C" bool WINAPI write_oqf(void* host, void* buffer, unsigned size) {
  Host* h = serve(host, "write_oqf", std::to_string(size));
  return h != nullptr && h->write_stream(buffer, size);
}

extern "C" void WINAPI get_plugin_status(void* host, const char16_t* library, PluginStatus* status) {
  Host* h = serve(host, "get_plugin_status", win::to_utf8(text_of(library)));
  if (h != nullptr && status != nullptr) *status = h->plugin_status(text_of(library));
}

extern "C" bool WINAPI send_plugin_massage(void* host, const char16_t* library, viewer::PluginMessage* message) {
  Host* h = serve(host, "send_plugin_massage",
                  win::to_utf8(text_of(library)) + " " + std::to_string(message != nullptr ? message->code : -1));
  return h != nullptr && h->send_plugin_message(text_of(library), message);
}
