// ostrel: the stand-in host. Reads its command line (ostrel --help), loads the plug-in
// library, runs the session (platform/host/ostrel_session.h) and prints the message
// boxes that the plug-in shows on standard error, as a user would see them.
#include <atomic>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "platform/host/Host.h"
#include "platform/host/PluginLibrary.h"
#include "platform/host/SolidStore.h"
#include "platform/host/ostrel_options.h"
#include "platform/host/ostrel_screen.h"
#include "platform/host/ostrel_session.h"
#include "platform/host/out_of_memory.h"
#include "platform/win/gdi.h"
#include "platform/win/message_box.h"
#include "platform/win/module.h"
#include "platform/win/utf.h"

namespace {

// The message boxes shown with an error icon; the run then exits with status 1.
std::atomic<int> g_error_boxes{0};

std::string default_plugin_path() {
  std::string executable = win::to_utf8(win::module_file_name(nullptr));
  const auto slash = executable.rfind('/');
  return (slash == std::string::npos ? std::string{"."} : executable.substr(0, slash)) + "/collisions.so";
}

}  // namespace

// The screen of the stand-in host: the window-system stand-in of a plug-in calls this
// function of the executable that loaded it for every message box it shows.
extern "C" __attribute__((visibility("default"))) void ostrel_message_box_shown(const char16_t* text,
                                                                                 const char16_t* caption,
                                                                                 unsigned type) {
  if ((type & 0xF0u) == MB_ICONERROR) ++g_error_boxes;
  ostrel::print_message_box(stderr, text, caption);
}

namespace {

int run(int argc, char** argv) {
  ostrel::ParsedCommandLine line = ostrel::parse_command_line(argc, argv);
  if (line.options.help) {
    std::fputs(ostrel::help_text().c_str(), stdout);
    return 0;
  }
  if (!line.error.empty()) {
    std::fprintf(stderr, "ostrel: %s\nusage: ostrel [OPTION]... (ostrel --help lists the options)\n", line.error.c_str());
    return 2;
  }
  ostrel::Options& options = line.options;
  if (options.plugin.empty()) options.plugin = default_plugin_path();
  if (!win::set_up_fonts()) {
    std::fputs("ostrel: the fonts cannot be set up: the font library, the font configuration (fontconfig) or a font "
               "file could not be read (too little memory, or a damaged file)\n",
               stderr);
    return 1;
  }

  ostrel::Host host;
  if (!options.language.empty()) host.set_language(win::from_utf8(options.language));
  int status = 0;
  try {
    ostrel::PluginLibrary library(options.plugin);
    std::printf("loaded %s\n", library.path().c_str());
    status = ostrel::run_session(options, library, host, stdout, stderr);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ostrel: %s\n", error.what());
    return 1;
  }
  if (g_error_boxes > 0) status = 1;
  std::printf("unloaded, %zu host calls, %zu solids left\n", host.call_count(), host.solids().size());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Memory ran out in the host itself, outside the plug-in (which ends the process
    // through its own box).
    std::fputs(ostrel::kOutOfMemoryLine, stderr);
    return 1;
  }
}
