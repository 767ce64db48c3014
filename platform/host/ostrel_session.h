// One run of ostrel with a loaded plug-in: the plug-in is loaded into the host, the
// model is opened, a draw pass runs, the picture and the project are saved when asked,
// and the plug-in is unloaded, whatever failed on the way. Every step prints one line
// on the output; errors and warnings go to the error output.
#pragma once

#include <cstdio>

#include "platform/host/Host.h"
#include "platform/host/PluginLibrary.h"
#include "platform/host/ostrel_options.h"

namespace ostrel {

// Runs the session and answers the exit status: 0 when every step succeeded, 1 when a
// file could not be opened or saved or a project's stream was left out. After a failed
// open no picture is saved, and a file that could not be opened whole is not saved over.
// Memory that runs out in the host ends the session: std::bad_alloc, after the plug-in
// is unloaded. Installs the host's allocation functions of the exact arithmetic once the
// siblings are loaded (install_exact_arithmetic_memory).
int run_session(const Options& options, const PluginEntries& plugin, Host& host, std::FILE* out, std::FILE* err);

}  // namespace ostrel
