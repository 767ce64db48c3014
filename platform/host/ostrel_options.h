// The command line of ostrel: the options as one table (a name, the name of its value,
// one line of help and what it sets), read into Options, and the help built from the
// same table. Another option is one more row of the table and one more field here.
#pragma once

#include <string>
#include <vector>

namespace ostrel {

struct Options {
  std::string plugin;                 // the plug-in library (default: collisions.so beside ostrel)
  std::string scene;                  // the scene to open, or
  std::string project;                // the project to open
  std::vector<std::string> added;     // scenes and projects added to the open model, in order
  std::string save_project;           // where to save the project at the end
  std::string screenshot;             // where to save a picture of the view
  unsigned width = 1000;              // the picture's size in pixels
  unsigned height = 750;
  std::string language;               // the host's interface language (default: en)
  std::vector<std::string> siblings;  // sibling plug-in libraries to load first
  std::string session;                // a session script run after the model is opened
  std::string output;                 // the folder that $OUT names in the session's steps
  bool help = false;                  // --help: print the help and do nothing else
};

// One option of the command line.
struct OptionSpec {
  const char* name;   // "--scene"
  const char* value;  // the name of its value ("FILE.json"), or null for a switch
  const char* help;   // one line saying what it does
  // Takes the value into the options; answers why the value is refused, or "".
  std::string (*apply)(Options& options, const std::string& value);
};

// Every option, in the order the help lists them.
const std::vector<OptionSpec>& option_table();

// The options of a command line (argv[0] is the program). The error, empty when the
// line was read, names the argument and says why it is refused.
struct ParsedCommandLine {
  Options options;
  std::string error;
};
ParsedCommandLine parse_command_line(int argc, const char* const* argv);

// The help that --help prints: what ostrel does, every option with its line, the exit
// statuses and examples.
std::string help_text();

// A plug-in path without a folder names the file in the current folder when there is
// one there ("./collisions.so"); otherwise it stays as given, and opening it is refused
// (open_plugin_library looks for a name without a folder nowhere else).
std::string plugin_path(const std::string& path);

}  // namespace ostrel
