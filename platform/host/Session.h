// Session scripts of the stand-in host: a text file of steps that a user takes in the
// viewer while the plug-in is loaded, one command per line ("click Collisions",
// "screenshot view.png", "wait-solids"), run in order. Blank lines and lines starting
// with '#' are skipped; $OUT in a step's argument stands for the session's output folder.
// Window steps between a line "dialog" and a line "end" are kept for the next modal
// dialog of the plug-in and taken in it when it opens. Each command is one row of a
// table with a one-line description, so that a new command is one new row and the help
// lists it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ostrel {

class Host;
struct PluginEntries;

// A step that cannot be taken; the message names the script's file and line.
class SessionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the steps act on.
struct SessionContext {
  Host& host;
  const PluginEntries& library;
  // The size of screenshots.
  unsigned width = 1000;
  unsigned height = 750;
  // Where the steps report what they did.
  std::FILE* out = stdout;
  // The folder that $OUT stands for in the steps' arguments.
  std::string output = ".";
};

// Where a step may stand: a host step acts on the viewer, which a modal dialog of the
// plug-in keeps from the user, so it stands outside dialog blocks; a window step stands
// anywhere; a block's own lines ("dialog", "end") open and close a dialog block.
enum class StepKind { Host, Window, Block };

struct SessionCommand {
  const char* name;
  // The argument as the help shows it ("<file.png>"); empty for none.
  const char* argument;
  // What the command does, in one line.
  const char* help;
  // Runs the step with the rest of the line (trimmed); throws SessionError with the
  // reason when it cannot be taken. Empty for a block's own lines.
  std::function<void(SessionContext& context, const std::string& argument)> run;
  StepKind kind = StepKind::Host;
};

// Every command, in the order the help lists them.
const std::vector<SessionCommand>& session_commands();
// One line per command: "  name argument   help".
std::string session_help();

// The largest session script read: 64 MiB (the plug-in's stream cap), far beyond any
// script written by hand or made by a test (a few kilobytes), and small enough that the
// host holding it with its lines stays within a few hundred megabytes.
inline constexpr std::uint64_t kMaxSessionFileSize = std::uint64_t{64} << 20;

// Runs every step of the script; throws SessionError naming the file and the line of
// the first step that fails (an unknown command, a bad argument, a failed step, also one
// kept for a dialog), or the file when it cannot be read, or holds more than max_bytes
// whatever size it reports: then no step is taken. Steps before a failed one have been
// taken. A dialog block fails at its line "dialog" when it has no end, or when no dialog
// opened for it by the end of the script; a line "end" fails without a block, a line
// "dialog" inside one (blocks do not nest) and a host step inside one. In the dialog, a
// kept step on a window behind it fails, and so does an answer to a message box or a
// file dialog's step that the block gave and nothing took once its steps are done.
void run_session_file(const std::string& path, SessionContext& context,
                      std::uint64_t max_bytes = kMaxSessionFileSize);
// The same for a script given as text; `name` names it in messages.
void run_session_text(const std::string& text, const std::string& name, SessionContext& context);

}  // namespace ostrel
