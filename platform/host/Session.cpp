#include "platform/host/Session.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <new>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/host/Host.h"
#include "platform/host/PluginLibrary.h"
#include "platform/host/Renderer.h"
#include "platform/host/SolidStore.h"
#include "platform/host/window_driver.h"
#include "platform/win/regular_file.h"
#include "platform/win/utf.h"

namespace ostrel {

namespace {

using Clock = std::chrono::steady_clock;

// wait-solids: the plug-in counts as done once it has asked for no solid for this long,
// and gives up after the limit (a calculation of a large model takes well under it).
constexpr std::chrono::milliseconds kSolidsQuiet{300};
constexpr std::chrono::seconds kSolidsLimit{120};
// After the solids, the time the plug-in's windows are given to show them (their timers
// tick every half second).
constexpr std::chrono::milliseconds kWindowsCatchUp{2000};

constexpr char kWait[] = "wait";

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// The argument with $OUT replaced by the output folder.
std::string expand_output(std::string argument, const std::string& folder) {
  static const std::string kOut = "$OUT";
  for (std::size_t at = argument.find(kOut); at != std::string::npos; at = argument.find(kOut, at + folder.size()))
    argument.replace(at, kOut.size(), folder);
  return argument;
}

void need_argument(const std::string& argument, const char* what) {
  if (argument.empty()) throw SessionError(std::string("needs ") + what);
}

// A whole number of the text, in the base; throws SessionError naming what it is.
std::uint64_t number(const std::string& text, int base, const char* what) {
  std::size_t used = 0;
  std::uint64_t value = 0;
  try {
    value = std::stoull(text, &used, base);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || text[0] == '-') throw SessionError("\"" + text + "\" is not " + what);
  return value;
}

void click(SessionContext& c, const std::string& caption) {
  need_argument(caption, "the caption of a ribbon button");
  const std::u16string wanted = win::from_utf8(caption);
  for (unsigned id = 1; Host::Button* button = c.host.button(id); ++id) {
    if (button->text != wanted) continue;
    if (!c.host.click_button(id)) throw SessionError("the ribbon button \"" + caption + "\" does nothing when clicked");
    std::fprintf(c.out, "clicked %s\n", caption.c_str());
    return;
  }
  throw SessionError("no ribbon button is captioned \"" + caption + "\"");
}

void list_buttons(SessionContext& c, const std::string&) {
  for (unsigned id = 1; Host::Button* button = c.host.button(id); ++id)
    std::fprintf(c.out, "button %u \"%s\" images %s, %s\n", id, win::to_utf8(button->text).c_str(),
                 win::to_utf8(button->image).c_str(), win::to_utf8(button->small_image).c_str());
}

void select_objects(SessionContext& c, const std::string& argument) {
  need_argument(argument, "object ids or \"none\"");
  std::vector<viewer::ObjectId> ids;
  if (argument != "none")
    for (const std::string& word : words(argument)) {
      const viewer::ObjectId id = number(word, 10, "an object id");
      if (c.host.find(id) == nullptr) throw SessionError("the model has no object " + word);
      ids.push_back(id);
    }
  c.host.user_select(ids);
  std::fprintf(c.out, "selected %zu objects\n", ids.size());
}

void draw(SessionContext& c, const std::string&) {
  const bool reported = c.host.draw_pass();
  std::fprintf(c.out, "draw pass: %s, %zu triangles drawn\n", reported ? "reported" : "no callback",
               c.host.drawn().size());
}

void screenshot(SessionContext& c, const std::string& path) {
  need_argument(path, "a file name");
  // The view is painted anew first, with what the plug-in draws into it.
  c.host.draw_pass();
  try {
    save_view_png(c.host, c.width, c.height, path);
  } catch (const std::bad_alloc&) {
    throw;  // memory that runs out ends the session
  } catch (const std::exception& error) {
    throw SessionError(error.what());
  }
  std::fprintf(c.out, "screenshot %s (%ux%u)\n", path.c_str(), c.width, c.height);
}

// Takes a step in the plug-in's windows by the driver that the plug-in's window system
// offered; answers what the step printed (a grid's rows) and did outside the windows (a
// file opened), empty for nothing.
std::string drive(const char* command, const std::string& argument) {
  const WindowDriver driver = window_driver();
  if (driver == nullptr) throw SessionError("the plug-in offers no window driver");
  char piece[2048] = "";
  const bool done = driver(command, argument.c_str(), piece, static_cast<int>(sizeof(piece)));
  std::string message = piece;
  // An answer longer than the piece comes piece by piece.
  while (std::strlen(piece) == sizeof(piece) - 1) {
    driver("rest", "", piece, static_cast<int>(sizeof(piece)));
    message += piece;
  }
  if (!done) throw SessionError(!message.empty() ? message : "the step cannot be taken");
  return message;
}

void wait_solids(SessionContext& c, const std::string&) {
  const Clock::time_point start = Clock::now();
  std::uint64_t seen = c.host.solid_requests();
  Clock::time_point quiet_since = Clock::now();
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::uint64_t now = c.host.solid_requests();
    if (now != seen || c.host.solids_in_progress() != 0) {
      seen = now;
      quiet_since = Clock::now();
    } else if (Clock::now() - quiet_since >= kSolidsQuiet) {
      break;
    }
    if (Clock::now() - start > kSolidsLimit) throw SessionError("the plug-in is still asking for solids");
  }
  std::fprintf(c.out, "solids: %zu made\n", c.host.solids().size());
  // Meanwhile the plug-in's windows ran too: their timers see the solids.
  if (window_driver() != nullptr) drive(kWait, std::to_string(kWindowsCatchUp.count()));
}

void message(SessionContext& c, const std::string& argument) {
  const std::vector<std::string> parts = words(argument);
  if (parts.empty() || parts.size() > 2) throw SessionError("needs a message code and, optionally, the sender");
  viewer::PluginMessage record{};
  const auto code = static_cast<std::int32_t>(number(parts[0], 10, "a message code"));
  record.code = code;
  const std::u16string sender = win::from_utf8(parts.size() == 2 ? parts[1] : "ostrel");
  const bool answered = c.host.fire_plugin_message(sender.c_str(), &record);
  std::fprintf(c.out, "message %d from %s: %s, answer code %d\n", static_cast<int>(code), win::to_utf8(sender).c_str(),
               answered ? "answered" : "not answered", static_cast<int>(record.code));
}

void colours_changed(SessionContext& c) {
  if (c.library.on_gui_colors_change != nullptr) c.library.on_gui_colors_change();
}

void theme(SessionContext& c, const std::string& argument) {
  need_argument(argument, "a theme number");
  c.host.set_gui_theme(static_cast<int>(number(argument, 10, "a theme number")));
  colours_changed(c);
  std::fprintf(c.out, "theme %d\n", c.host.gui_theme());
}

void gui_color(SessionContext& c, const std::string& argument) {
  const std::vector<std::string> parts = words(argument);
  if (parts.size() != 2) throw SessionError("needs an index and a colour (hexadecimal, as the host encodes it)");
  const int index = static_cast<int>(number(parts[0], 10, "a colour index"));
  const std::uint64_t colour = number(parts[1], 16, "a hexadecimal colour");
  if (colour > 0xFFFFFFFFu) throw SessionError("\"" + parts[1] + "\" has more than 32 bits");
  c.host.set_gui_color(index, static_cast<std::uint32_t>(colour));
  colours_changed(c);
  std::fprintf(c.out, "interface colour %d: %08X\n", index, static_cast<unsigned>(colour));
}

void touch(SessionContext& c, const std::string& argument) {
  if (argument != "on" && argument != "off") throw SessionError("needs on or off");
  c.host.set_touch_mode(argument == "on");
  colours_changed(c);
  std::fprintf(c.out, "touch mode %s\n", argument.c_str());
}

void clear_model(SessionContext& c, const std::string&) {
  c.host.load_model(Model{});
  const bool reported = c.host.fire("on_model_clear");
  std::fprintf(c.out, "model clear: %s\n", reported ? "reported" : "no callback");
}

void save_project(SessionContext& c, const std::string& path) {
  need_argument(path, "a file name");
  bool reported = false;
  try {
    reported = c.host.save_project(path);
  } catch (const std::bad_alloc&) {
    throw;  // memory that runs out ends the session
  } catch (const std::exception& error) {
    throw SessionError(error.what());
  }
  std::fprintf(c.out, "project save: %s, %zu streams, written to %s\n", reported ? "reported" : "no callback",
               c.host.streams().size(), path.c_str());
}

void log(SessionContext& c, const std::string& prefix) {
  for (const HostCall& call : c.host.calls()) {
    if (call.name.compare(0, prefix.size(), prefix) != 0) continue;
    std::fprintf(c.out, "call %s%s%s\n", call.name.c_str(), call.detail.empty() ? "" : " ", call.detail.c_str());
  }
}

void echo(SessionContext& c, const std::string& text) { std::fprintf(c.out, "%s\n", text.c_str()); }

// A step in the plug-in's windows; what it printed and did outside the windows follows
// its line.
void window_step(SessionContext& c, const char* command, const std::string& argument) {
  const std::string done = drive(command, argument);
  std::fprintf(c.out, "%s%s%s\n", command, argument.empty() ? "" : " ", argument.c_str());
  if (!done.empty()) std::fprintf(c.out, "%s\n", done.c_str());
}

// The row of a window step: the driver takes it.
SessionCommand window_command(const char* name, const char* argument, const char* help) {
  return {name, argument, help, [name](SessionContext& c, const std::string& rest) { window_step(c, name, rest); },
          StepKind::Window};
}

constexpr char kDialog[] = "dialog";
constexpr char kEnd[] = "end";
constexpr char kAnswer[] = "answer";
constexpr char kChooseFile[] = "choose-file";
constexpr char kCancelFile[] = "cancel-file";
// The driver's count of the answers that the steps taken in a dialog gave and nothing took.
constexpr char kUnusedAnswers[] = "unused-answers";

// A line of a script as read: its command (none for a blank or comment line) and its
// argument with $OUT replaced.
struct ScriptStep {
  const SessionCommand* command = nullptr;
  std::string argument;
};

// Calls each(number, at, next, line) for every line of the text from offset `begin` to
// `end`, numbered from `first`, the line trimmed, `at` its offset and `next` the next
// line's; stops where `each` answers false.
template <class Each>
void each_line(const std::string& text, std::size_t begin, std::size_t end, int first, Each each) {
  int number = first;
  for (std::size_t at = begin; at < end; ++number) {
    const std::size_t stop = std::min(text.find('\n', at), end);
    const std::size_t next = std::min(stop + 1, end);
    if (!each(number, at, next, trim(text.substr(at, stop - at)))) return;
    at = next;
  }
}

// The window steps from a line "dialog" to its "end", kept for the next modal dialog: the
// block's lines, read again when the dialog opens, so that a block costs no copy of its
// steps whatever its length.
struct DialogBlock {
  int line;              // of "dialog"
  std::size_t begin;     // the offset of the line after it
  std::size_t end = 0;   // the offset of "end"
  std::size_t steps = 0;
};

// One run of a script: takes each step as its line is read, keeps a dialog block for the
// next modal dialog of the plug-in and takes its steps when the dialog opens, from
// inside the step that opened it. A kept step that fails is reported once that step is
// done, with its own line; meanwhile the dialog closes (with Cancel, when the failed step
// left it open) and no further kept step is taken.
class ScriptRun {
 public:
  ScriptRun(const std::string& text, const std::string& name, SessionContext& context)
      : text_(text), name_(name), context_(context),
        previous_(set_dialog_opened([this](const std::string& dialog) { dialogOpened(dialog); })) {}
  ScriptRun(const ScriptRun&) = delete;
  ScriptRun& operator=(const ScriptRun&) = delete;
  ~ScriptRun() {
    set_dialog_opened(std::move(previous_));
    // The plug-in forgets what no dialog took, so that no later dialog asks for it.
    if (!kept_.empty() && window_driver() != nullptr) {
      try {
        drive("forget-dialogs", std::string());
      } catch (const SessionError&) {
      }
    }
  }

  // Takes or keeps every step; then fails for a block left open or kept for a dialog
  // that never opened.
  void run() {
    each_line(text_, 0, text_.size(), 1, [this](int line, std::size_t at, std::size_t next, const std::string& text) {
      read(line, at, next, text);
      return true;
    });
    if (open_) throw SessionError(place(open_->line) + kDialog + ": the block has no end");
    if (!kept_.empty())
      throw SessionError(place(kept_.front().line) + kDialog + ": no dialog opened for the steps kept here");
  }

 private:
  std::string place(int line) const { return name_ + ":" + std::to_string(line) + ": "; }

  // The step of a line; none for a blank or comment line. Throws for an unknown command.
  ScriptStep parse(int line, const std::string& text) const {
    if (text.empty() || text[0] == '#') return {};
    const std::size_t blank = text.find_first_of(" \t");
    const std::string command = text.substr(0, blank);
    ScriptStep step;
    for (const SessionCommand& candidate : session_commands())
      if (command == candidate.name) step.command = &candidate;
    if (step.command == nullptr) throw SessionError(place(line) + "unknown command \"" + command + "\"");
    step.argument =
        expand_output(blank == std::string::npos ? std::string{} : trim(text.substr(blank)), context_.output);
    return step;
  }

  // Reads a line of the script and takes its step, or counts it into the open block.
  void read(int line, std::size_t at, std::size_t next, const std::string& text) {
    const ScriptStep step = parse(line, text);
    if (step.command == nullptr) return;
    if (step.command->kind == StepKind::Block) {
      block(line, at, next, step);
    } else if (open_) {
      if (step.command->kind != StepKind::Window)
        throw SessionError(place(line) + step.command->name + ": a dialog block takes window steps only");
      ++open_->steps;
    } else {
      takeAtTop(line, step);
    }
  }

  // Takes the step; its failure names its line.
  void take(int line, const ScriptStep& step) {
    try {
      step.command->run(context_, step.argument);
    } catch (const SessionError& error) {
      throw SessionError(place(line) + step.command->name + ": " + error.what());
    }
  }

  // A step outside the blocks; a kept step that failed meanwhile, in a dialog that it
  // opened, is reported first.
  void takeAtTop(int line, const ScriptStep& step) {
    try {
      take(line, step);
    } catch (const SessionError&) {
      if (!failed_ && !memory_ran_out_) throw;
    }
    if (memory_ran_out_) throw std::bad_alloc();
    if (failed_) throw SessionError(*failed_);
  }

  void block(int line, std::size_t at, std::size_t next, const ScriptStep& step) {
    const std::string command = step.command->name;
    if (!step.argument.empty()) throw SessionError(place(line) + command + ": takes nothing after it");
    if (command == kDialog) {
      if (open_)
        throw SessionError(place(line) + command + ": blocks do not nest, and the block of line " +
                           std::to_string(open_->line) + " has no end before this line");
      open_ = DialogBlock{line, next};
      return;
    }
    if (!open_) throw SessionError(place(line) + command + ": no dialog block is open");
    DialogBlock kept = *open_;
    kept.end = at;
    open_.reset();
    try {
      drive(kDialog, std::string());
    } catch (const SessionError& error) {
      throw SessionError(place(kept.line) + kDialog + ": " + error.what());
    }
    kept_.push_back(kept);
    std::fprintf(context_.out, "dialog: %zu step%s kept for the next dialog\n", kept.steps, kept.steps == 1 ? "" : "s");
  }

  // A modal dialog opened: the first kept block's steps are taken in it, until one fails.
  // Then an answer to a message box or a file dialog's step that the block gave and
  // nothing took fails at its line: it goes with the block.
  // Memory that runs out meanwhile stops the steps; it ends the session once the step
  // that opened the dialog is done, since nothing may leave this call to the plug-in's
  // window system.
  void dialogOpened(const std::string& dialog) {
    if (kept_.empty() || failed_ || memory_ran_out_) return;
    try {
      takeKeptSteps(dialog);
    } catch (const std::bad_alloc&) {
      memory_ran_out_ = true;
    }
  }

  void takeKeptSteps(const std::string& dialog) {
    const DialogBlock taken = kept_.front();
    kept_.pop_front();
    std::fprintf(context_.out, "dialog %s opened\n", dialog.c_str());
    // The answers given, in order, by the kind of window that takes them.
    std::vector<GivenAnswer> boxAnswers, fileSteps;
    each_line(text_, taken.begin, taken.end, taken.line + 1,
              [&](int line, std::size_t, std::size_t, const std::string& text) {
                try {
                  const ScriptStep step = parse(line, text);
                  if (step.command == nullptr) return true;
                  take(line, step);
                  const std::string name = step.command->name;
                  if (name == kAnswer) boxAnswers.push_back({line, step.command->name});
                  if (name == kChooseFile || name == kCancelFile) fileSteps.push_back({line, step.command->name});
                } catch (const SessionError& error) {
                  if (!failed_) failed_ = error.what();
                }
                return !failed_ && !memory_ran_out_;
              });
    if (!failed_ && !memory_ran_out_ && (!boxAnswers.empty() || !fileSteps.empty()))
      failUnused(taken, boxAnswers, fileSteps);
  }

  // An answer or file dialog's step of a block, as given.
  struct GivenAnswer {
    int line;
    const char* command;
  };

  // Fails at the first answer that the block gave and nothing took (the driver counts
  // them: the last ones given of each kind).
  void failUnused(const DialogBlock& block, const std::vector<GivenAnswer>& boxAnswers,
                  const std::vector<GivenAnswer>& fileSteps) {
    std::size_t boxes = 0, files = 0;
    try {
      std::istringstream(drive(kUnusedAnswers, std::string())) >> boxes >> files;
    } catch (const SessionError& error) {
      failed_ = place(block.line) + kDialog + ": " + error.what();
      return;
    }
    const GivenAnswer* first = nullptr;
    const char* why = nullptr;
    if (boxes > 0 && boxes <= boxAnswers.size()) {
      first = &boxAnswers[boxAnswers.size() - boxes];
      why = "no message box took the answer before the block's steps were done; it goes with the block";
    }
    if (files > 0 && files <= fileSteps.size() && (first == nullptr || fileSteps[fileSteps.size() - files].line < first->line)) {
      first = &fileSteps[fileSteps.size() - files];
      why = "no file dialog took it before the block's steps were done; it goes with the block";
    }
    if (first != nullptr) failed_ = place(first->line) + first->command + ": " + why;
  }

  const std::string& text_;
  const std::string& name_;
  SessionContext& context_;
  std::optional<DialogBlock> open_;
  std::deque<DialogBlock> kept_;
  // The first kept step that failed, with its line and reason.
  std::optional<std::string> failed_;
  // Whether memory ran out while kept steps were taken.
  bool memory_ran_out_ = false;
  DialogOpened previous_;
};

}  // namespace

const std::vector<SessionCommand>& session_commands() {
  static const std::vector<SessionCommand> commands = {
      {"click", "<button text>", "clicks the ribbon button with this caption", click},
      {"buttons", "", "lists the ribbon buttons with their captions and images", list_buttons},
      {"select", "<id>... | none", "selects these objects as the user does (the plug-in is told)", select_objects},
      {"draw", "", "repaints the 3D view (the plug-in draws into it)", draw},
      {"screenshot", "<file.png>", "repaints the 3D view and saves it as a PNG picture", screenshot},
      {"wait-solids", "", "waits until the plug-in has stopped asking for intersection solids", wait_solids},
      {"message", "<code> [<sender>]", "sends the plug-in a plug-in message with the code", message},
      {"theme", "<number>", "switches the interface theme (the plug-in is told)", theme},
      {"gui-color", "<index> <hex>", "changes an interface colour (the plug-in is told)", gui_color},
      {"touch", "on | off", "switches the touch mode (the plug-in is told)", touch},
      {"clear-model", "", "closes the model (the plug-in is told)", clear_model},
      {"save-project", "<file.oqf>", "saves the model and the plug-ins' streams as a project file", save_project},
      {"log", "[<call name prefix>]", "prints the host calls the plug-in made so far", log},
      {"echo", "<text>", "prints the text", echo},
      // Steps in the plug-in's windows; <window> is a window's name or caption, and the
      // controls are the ones the user sees (a name with blanks in double quotes).
      window_command("press", "<window> <text>",
                     "presses the button, tab, radio button, bar button or menu item showing the text; "
                     "<place>/<text>: the one on that page or control"),
      window_command("type", "<window> <control> <text>",
                     "types the text over the control's (named or labelled so), then Tab"),
      window_command("edit-cell", "<window> <grid> <N> <column> <text>",
                     "opens the editor of a grid's cell (scrolled into view): picks the text from its list or types "
                     "it; Enter"),
      window_command("select-row", "<window> <N>",
                     "clicks row N (0: the first under the header) of the window's first grid, scrolled into view"),
      window_command("rows", "<window>",
                     "prints each row under the header of the window's first grid, one line each, cells apart by tabs"),
      window_command(kChooseFile, "<path>", "the next file dialog of the plug-in chooses the path"),
      window_command(kCancelFile, "", "the next file dialog of the plug-in is cancelled"),
      window_command(kAnswer, "yes | no | ok | cancel", "the next message box of the plug-in is answered so"),
      window_command("save-window", "<window> <file.png>", "saves a picture of the plug-in's window with its frame"),
      window_command("close", "<window>", "closes the plug-in's window"),
      window_command(kWait, "<milliseconds>", "lets the plug-in's windows run for the time (their timers tick)"),
      // A dialog block: its window steps are taken in the next modal dialog of the plug-in.
      {kDialog, "", "keeps the window steps up to end for the next modal dialog, taken in it as it opens", {},
       StepKind::Block},
      {kEnd, "", "ends the steps kept for a dialog; the dialog then closes with Cancel if still open", {},
       StepKind::Block},
  };
  return commands;
}

std::string session_help() {
  std::string help;
  for (const SessionCommand& command : session_commands()) {
    std::string usage = std::string(command.name) + (*command.argument != '\0' ? " " : "") + command.argument;
    if (usage.size() < 30) usage.resize(30, ' ');
    help += "  " + usage + " " + command.help + "\n";
  }
  return help;
}

void run_session_text(const std::string& text, const std::string& name, SessionContext& context) {
  ScriptRun(text, name, context).run();
}

void run_session_file(const std::string& path, SessionContext& context, std::uint64_t max_bytes) {
  std::string text, why;
  if (!win::read_regular_file(path, text, max_bytes, &why))
    throw SessionError(path + ": the session script cannot be read: " + why);
  run_session_text(text, path, context);
}

}  // namespace ostrel
