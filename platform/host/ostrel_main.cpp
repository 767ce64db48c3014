// ostrel: the stand-in host. Loads the plug-in library, asks its version and
// information, loads it, reports a model load and a project save through the callbacks
// it registered, unloads it, and prints one line per step.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "platform/host/Host.h"
#include "platform/host/PluginLibrary.h"
#include "platform/win/module.h"
#include "platform/win/utf.h"

namespace {

std::string text(const char16_t* value) { return value != nullptr ? win::to_utf8(value) : std::string{}; }

std::string default_plugin_path() {
  std::string executable = win::to_utf8(win::module_file_name(nullptr));
  const auto slash = executable.rfind('/');
  return (slash == std::string::npos ? std::string{"."} : executable.substr(0, slash)) + "/collisions.so";
}

int usage() {
  std::fprintf(stderr, "usage: ostrel [--plugin PATH]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string plugin_path = default_plugin_path();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--plugin") == 0 && i + 1 < argc) plugin_path = argv[++i];
    else return usage();
  }

  ostrel::Host host;
  try {
    ostrel::PluginLibrary library(plugin_path);
    std::printf("loaded %s\n", library.path().c_str());

    const viewer::ApiVersion host_version{5, 48};
    viewer::ApiVersion version{0, 0};
    library.get_api_verion(&host_version, &version);
    std::printf("version %d.%d\n", version.major, version.minor);

    viewer::PluginInfo info{};
    library.get_plugin_info(&info);
    std::printf("plugin %s (%s), data folder %s\n", text(info.name).c_str(), text(info.producer).c_str(),
                text(info.data_folder).c_str());

    library.on_plugin_load(host.handle(), true, nullptr);
    std::printf("on_plugin_load: %zu callbacks registered\n", host.registered().size());

    std::printf("model load: %s\n", host.fire("on_model_load") ? "reported" : "no callback");
    std::printf("project save: %s\n", host.fire("on_save_oqf") ? "reported" : "no callback");

    library.on_plugin_unload();
    std::printf("on_plugin_unload\n");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ostrel: %s\n", error.what());
    return 1;
  }
  std::printf("unloaded, %zu host calls\n", host.calls().size());
  return 0;
}
