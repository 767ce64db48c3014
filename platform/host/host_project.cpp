// The host functions of project-file streams and of the other plug-ins of the host.
#include <string>
#include <string_view>

#include "platform/host/Host.h"
#include "platform/host/PluginLibrary.h"
#include "platform/host/host_functions.h"
#include "platform/host/host_serve.h"
#include "platform/win/utf.h"

using ostrel::guarded;
using ostrel::Host;
using ostrel::serve;

namespace {

std::u16string text_of(const char16_t* text) { return text != nullptr ? text : u""; }

}  // namespace

extern "C" bool WINAPI begin_read_oqf(void* host, const char16_t* name) {
  return guarded([&]() -> bool {
    Host* h = serve(host, "begin_read_oqf", win::to_utf8(text_of(name)));
    return h != nullptr && name != nullptr && h->begin_read_stream(name);
  });
}

extern "C" unsigned WINAPI get_oqf_size(void* host) {
  return guarded([&]() -> unsigned {
    Host* h = serve(host, "get_oqf_size");
    return h != nullptr ? h->stream_size() : 0;
  });
}

extern "C" unsigned WINAPI read_oqf(void* host, void* buffer, unsigned size) {
  return guarded([&]() -> unsigned {
    Host* h = serve(host, "read_oqf", std::to_string(size));
    return h != nullptr ? h->read_stream(buffer, size) : 0;
  });
}

extern "C" bool WINAPI begin_write_oqf(void* host, const char16_t* name) {
  return guarded([&]() -> bool {
    Host* h = serve(host, "begin_write_oqf", win::to_utf8(text_of(name)));
    return h != nullptr && name != nullptr && h->begin_write_stream(name);
  });
}

extern "C" bool WINAPI write_oqf(void* host, void* buffer, unsigned size) {
  return guarded([&]() -> bool {
    Host* h = serve(host, "write_oqf", std::to_string(size));
    return h != nullptr && h->write_stream(buffer, size);
  });
}

extern "C" void WINAPI get_plugin_status(void* host, const char16_t* library, PluginStatus* status) {
  guarded([&] {
    // The answer takes no memory, so that memory running out cannot leave the plug-in
    // without it (and reading an installed sibling as not installed): the call's log
    // goes without the name then.
    const std::u16string_view name = library != nullptr ? std::u16string_view(library) : std::u16string_view();
    Host* h = serve(host, "get_plugin_status", guarded([name] { return win::to_utf8(name); }));
    if (h != nullptr && status != nullptr) *status = h->plugin_status(name);
  });
}

extern "C" bool WINAPI send_plugin_massage(void* host, const char16_t* library, viewer::PluginMessage* message) {
  // The host's part answers false when it fails. The sibling's answer is the sibling's
  // own: what a sibling that a test stands in raises reaches the sender as it was
  // raised (a sibling loaded from a library answers through its C callback).
  std::u16string name;
  Host* h = guarded([&]() -> Host* {
    name = text_of(library);
    return serve(host, "send_plugin_massage",
                 win::to_utf8(name) + " " + std::to_string(message != nullptr ? message->code : -1));
  });
  return h != nullptr && h->send_plugin_message(name, message);
}

// --- Sibling plug-ins loaded from libraries -------------------------------------------

#include <dlfcn.h>

#include <stdexcept>

namespace ostrel {

void Host::load_sibling(const std::string& path) {
  void* handle = open_plugin_library(path);
  auto load = reinterpret_cast<void(WINAPI*)(void*, bool, HWND)>(dlsym(handle, "on_plugin_load"));
  auto unload = reinterpret_cast<void(WINAPI*)()>(dlsym(handle, "on_plugin_unload"));
  auto version = reinterpret_cast<void(WINAPI*)(int*, int*)>(dlsym(handle, "get_plugin_version"));
  if (load == nullptr || unload == nullptr || dlsym(handle, "get_api_verion") == nullptr) {
    dlclose(handle);
    throw std::runtime_error(path + ": not a plug-in library (get_api_verion, on_plugin_load, on_plugin_unload)");
  }
  const auto slash = path.find_last_of("/\\");
  const std::u16string library = win::from_utf8(slash == std::string::npos ? path : path.substr(slash + 1));
  SiblingPlugin sibling;
  sibling.status = {2, 1, 0};
  SiblingPlugin& kept = siblings_[library] = std::move(sibling);
  if (version != nullptr) sibling_versions_[library] = version;
  sibling_libraries_.push_back({handle, unload});
  loading_sibling_ = &kept;
  load(this, true, nullptr);
  loading_sibling_ = nullptr;
}

void Host::unload_siblings() {
  for (auto it = sibling_libraries_.rbegin(); it != sibling_libraries_.rend(); ++it) {
    it->unload();
    dlclose(it->handle);
  }
  sibling_libraries_.clear();
  sibling_versions_.clear();
}

}  // namespace ostrel
