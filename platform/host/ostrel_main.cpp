// ostrel: the stand-in host. Loads the plug-in library, asks its version and
// information, loads it, opens a model (a scene file or a project file) and reports it,
// adds further scene files, runs a draw pass, saves a screenshot and the project when
// asked, unloads the plug-in, and prints one line per step.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "platform/host/Host.h"
#include "platform/host/PluginLibrary.h"
#include "platform/host/Renderer.h"
#include "platform/host/Session.h"
#include "platform/host/SolidStore.h"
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
  std::fprintf(stderr,
               "usage: ostrel [--plugin PATH] [--scene FILE.json | --project FILE.oqf] [--add FILE.json|FILE.oqf]...\n"
               "              [--save-project FILE.oqf] [--screenshot FILE.png] [--size WIDTHxHEIGHT]\n"
               "              [--language CODE] [--sibling LIBRARY]... [--session FILE]\n"
               "A session file holds one step a line, run after the model is opened:\n%s",
               ostrel::session_help().c_str());
  return 2;
}

struct Options {
  std::string plugin = default_plugin_path();
  std::string scene;
  std::string project;
  std::vector<std::string> added;
  std::string save_project;
  std::string screenshot;
  unsigned width = 1000;
  unsigned height = 750;
  std::string language;
  std::vector<std::string> siblings;
  std::string session;
};

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (option == "--plugin") options.plugin = value;
    else if (option == "--scene") options.scene = value;
    else if (option == "--project") options.project = value;
    else if (option == "--add") options.added.push_back(value);
    else if (option == "--save-project") options.save_project = value;
    else if (option == "--screenshot") options.screenshot = value;
    else if (option == "--language") options.language = value;
    else if (option == "--sibling") options.siblings.push_back(value);
    else if (option == "--session") options.session = value;
    else if (option == "--size") {
      if (std::sscanf(value.c_str(), "%ux%u", &options.width, &options.height) != 2 || options.width == 0 ||
          options.height == 0 || options.width > 10000 || options.height > 10000)
        return false;
    } else {
      return false;
    }
  }
  return options.scene.empty() || options.project.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) return usage();

  ostrel::Host host;
  if (!options.language.empty()) host.set_language(win::from_utf8(options.language));
  int status = 0;
  try {
    ostrel::PluginLibrary library(options.plugin);
    std::printf("loaded %s\n", library.path().c_str());

    const viewer::ApiVersion host_version{5, 48};
    viewer::ApiVersion version{0, 0};
    library.get_api_verion(&host_version, &version);
    std::printf("version %d.%d\n", version.major, version.minor);

    viewer::PluginInfo info{};
    library.get_plugin_info(&info);
    std::printf("plugin %s (%s), data folder %s\n", text(info.name).c_str(), text(info.producer).c_str(),
                text(info.data_folder).c_str());

    for (const std::string& sibling : options.siblings) {
      host.load_sibling(sibling);
      std::printf("sibling %s loaded\n", sibling.c_str());
    }

    library.on_plugin_load(host.handle(), true, nullptr);
    std::printf("on_plugin_load: %zu callbacks registered\n", host.registered().size());

    // A file that cannot be opened is reported and leaves the open model as it was.
    auto open = [&](const std::string& what, const std::string& path, auto load, bool added) {
      try {
        load(path);
      } catch (const std::exception& error) {
        std::fprintf(stderr, "ostrel: %s\n", error.what());
        status = 1;
        return;
      }
      std::printf("%s %s: %zu objects, %d files\n", what.c_str(), path.c_str(), host.objects().size(),
                  host.loaded_file_count());
      std::printf("model load: %s\n", host.report_model_load(added) ? "reported" : "no callback");
    };
    if (!options.project.empty())
      open("project", options.project, [&](const std::string& path) { host.load_project(path); }, false);
    if (!options.scene.empty())
      open("scene", options.scene, [&](const std::string& path) { host.load_scene(path); }, false);
    for (const std::string& path : options.added)
      open("added", path,
           [&](const std::string& path) {
             const bool project = path.size() >= 4 && (path.compare(path.size() - 4, 4, ".oqf") == 0 ||
                                                      path.compare(path.size() - 4, 4, ".OQF") == 0);
             project ? host.add_project(path) : host.add_scene(path);
           },
           true);

    if (!options.session.empty()) {
      ostrel::SessionContext context{host, library, options.width, options.height, stdout};
      try {
        ostrel::run_session_file(options.session, context);
      } catch (const ostrel::SessionError& error) {
        std::fprintf(stderr, "ostrel: %s\n", error.what());
        status = 1;
      }
    }

    std::printf("draw pass: %s, %zu triangles drawn\n", host.draw_pass() ? "reported" : "no callback",
                host.drawn().size());

    if (!options.screenshot.empty()) {
      ostrel::save_view_png(host, options.width, options.height, options.screenshot);
      std::printf("screenshot %s (%ux%u)\n", options.screenshot.c_str(), options.width, options.height);
    }
    if (!options.save_project.empty()) {
      const bool reported = host.save_project(options.save_project);
      std::printf("project save: %s, %zu streams, written to %s\n", reported ? "reported" : "no callback",
                  host.streams().size(), options.save_project.c_str());
    }

    library.on_plugin_unload();
    std::printf("on_plugin_unload\n");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ostrel: %s\n", error.what());
    return 1;
  }
  std::printf("unloaded, %zu host calls, %zu solids left\n", host.calls().size(), host.solids().size());
  return status;
}
