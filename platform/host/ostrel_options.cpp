/*
 * Reads the command line into Options through one table whose rows pair an option's name, the name
 * of its value and its help line with a function that takes the value in and answers why it is
 * refused. parse_command_line walks argv, finds the row whose name matches the argument exactly,
 * takes the next argument as the value when the row names one, and keeps only the first error.
 * help_text lays out the same rows in aligned columns, so an option appears in the parser and in
 * the help from a single row. plugin_path, applied by --plugin, decides whether a bare library
 * name points into the current folder.
 */
#include "platform/host/ostrel_options.h"

#include "platform/host/Session.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace ostrel {

namespace {

// The largest picture side: 10,000 pixels (300 MB of pixels), beyond any screen.
constexpr unsigned kMaxPictureSide = 10000;

// Takes a file name into a field that holds one; a second one is refused.
std::string one_file(std::string& field, const std::string& value, const char* again) {
  // An empty name is refused first. Because an accepted name is never empty, a non-empty field
  // always means an earlier value, and that is how a repeat is caught.
  if (value.empty()) return "needs a file name";
  if (!field.empty()) return std::string("given twice (") + again + ")";
  field = value;
  return {};
}

// Repeatable options append in command-line order, duplicates included; only an empty name is
// refused.
std::string add_file(std::vector<std::string>& list, const std::string& value) {
  if (value.empty()) return "needs a file name";
  list.push_back(value);
  return {};
}

// A side of the picture: decimal digits only, from 1 to kMaxPictureSide.
bool read_side(std::string_view text, unsigned& side) {
  // from_chars takes no sign and no blanks for an unsigned, and it stops at the first non-digit.
  // Comparing end with the text's end refuses trailing text such as "12px", and a number too big
  // for unsigned comes back as an error. Leading zeros pass, so "007" is 7.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
  return !text.empty() && error == std::errc() && end == text.data() + text.size() && side >= 1 &&
         side <= kMaxPictureSide;
}

std::string read_size(Options& options, const std::string& value) {
  // Splits at the first 'x': "1600x1200" gives "1600" and "1200", while "1600x1200x3" leaves
  // "1200x3" as the height, which read_side refuses. An upper-case 'X' finds no split.
  const auto x = value.find('x');
  unsigned width = 0, height = 0;
  if (x == std::string::npos || !read_side(std::string_view(value).substr(0, x), width) ||
      !read_side(std::string_view(value).substr(x + 1), height))
    return "expected WIDTHxHEIGHT, each a whole number of pixels from 1 to " + std::to_string(kMaxPictureSide);
  // Both sides are stored only once both are valid, so a refused size leaves the defaults of
  // 1000x750 untouched.
  options.width = width;
  options.height = height;
  return {};
}

// The language code names a file of the plug-in's data folder ("lang." + code): letters,
// digits, '-' and '_' only, so that it can name no other file.
std::string read_language(Options& options, const std::string& value) {
  // One to sixteen ASCII letters, digits, '-' or '_': "pt_BR" passes, while "../x" is refused at
  // its '.' and '/'.
  if (value.empty() || value.size() > 16 ||
      value.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") != std::string::npos)
    return "expected a language code such as en or pl (letters, digits, - and _)";
  options.language = value;
  return {};
}

// The hint for an argument that is no option.
std::string not_an_option(const std::string& argument) {
  const auto ends_with = [&](const char* end) {
    const std::string e = end;
    return argument.size() >= e.size() && argument.compare(argument.size() - e.size(), e.size(), e) == 0;
  };
  // Only a lower-case ".json" gets the scene hint, while a project is matched as ".oqf" or ".OQF".
  // Anything else gets the general hint.
  if (ends_with(".json")) return argument + ": not an option; a scene is opened with --scene " + argument;
  if (ends_with(".oqf") || ends_with(".OQF"))
    return argument + ": not an option; a project is opened with --project " + argument;
  return argument + ": not an option (ostrel --help lists them)";
}

}  // namespace

// The table is built once, on the first call, as a function-local static; its row order is the
// order the help prints. Each name must be unique, because the lookup in parse_command_line keeps
// the last row that matches.
const std::vector<OptionSpec>& option_table() {
  static const std::vector<OptionSpec> table = {
      {"--plugin", "PATH", "the plug-in library (default: collisions.so beside ostrel)",
       [](Options& o, const std::string& v) -> std::string {
         // Unlike the one_file options, --plugin may be given again, and the last value wins.
         if (v.empty()) return "needs a file name";
         o.plugin = plugin_path(v);
         return {};
       }},
      {"--scene", "FILE.json", "open the model of a scene file (docs/scene-format.md)",
       [](Options& o, const std::string& v) { return one_file(o.scene, v, "add further files with --add"); }},
      {"--project", "FILE.oqf", "open a project file: its model and the plug-ins' streams",
       [](Options& o, const std::string& v) { return one_file(o.project, v, "add further files with --add"); }},
      {"--add", "FILE", "add a scene (.json) or a project (.oqf) to the model (repeatable)",
       [](Options& o, const std::string& v) { return add_file(o.added, v); }},
      {"--save-project", "FILE.oqf", "at the end, save the model and the plug-ins' streams",
       [](Options& o, const std::string& v) { return one_file(o.save_project, v, "one project is saved"); }},
      {"--screenshot", "FILE.png", "at the end, save a picture of the 3D view",
       [](Options& o, const std::string& v) { return one_file(o.screenshot, v, "one picture is saved"); }},
      {"--size", "WIDTHxHEIGHT", "the picture's size, 1 to 10000 pixels each (default: 1000x750)", read_size},
      {"--language", "CODE", "the host's language; the plug-in reads lang.CODE (default: en)",
       read_language},
      {"--sibling", "LIBRARY", "load a sibling plug-in library first (repeatable)",
       [](Options& o, const std::string& v) { return add_file(o.siblings, v); }},
      {"--session", "FILE", "after opening the model, run the steps of a session script (below)",
       [](Options& o, const std::string& v) { return one_file(o.session, v, "one script is run"); }},
      {"--out", "FOLDER", "the folder that $OUT names in the session's steps, made when missing (default: .)",
       [](Options& o, const std::string& v) { return one_file(o.output, v, "one folder is the output"); }},
      {"--help", nullptr, "print this help and exit",
       [](Options& o, const std::string&) -> std::string {
         // Only a flag is set here. run checks it before the error, so "--help" prints the help
         // even on a line that also holds a refused argument.
         o.help = true;
         return {};
       }},
  };
  return table;
}

ParsedCommandLine parse_command_line(int argc, const char* const* argv) {
  ParsedCommandLine result;
  Options& options = result.options;
  for (int i = 1; i < argc; ++i) {
    // "-h" is the only short form. It is turned into "--help" before the lookup, so it uses the
    // same row and also passes the after-error check.
    const std::string argument = std::string(argv[i]) == "-h" ? "--help" : argv[i];
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& row : option_table())
      if (argument == row.name) spec = &row;
    // After an error only --help is taken: the first error is the one reported.
    if (!result.error.empty() && (spec == nullptr || spec->value != nullptr)) continue;
    // An unknown argument that starts with '-' is reported as an unknown option. Any other
    // argument gets a hint from not_an_option, for example pointing a bare "a.json" to --scene.
    if (spec == nullptr) {
      result.error = argument.rfind("-", 0) == 0 ? argument + ": unknown option (ostrel --help lists them)"
                                                 : not_an_option(argument);
      continue;
    }
    std::string value;
    if (spec->value != nullptr) {
      // A value option as the last argument is an error. The loop then ends, because i + 1 already
      // reaches argc.
      if (i + 1 >= argc) {
        result.error = argument + ": needs a value (" + spec->value + ")";
        continue;
      }
      // The value is taken as it stands even when it looks like an option, so "--scene --help"
      // asks for a scene file named "--help".
      value = argv[++i];
    }
    // The error names the argument and its value in front of the reason, e.g. "--size 0x5:
    // expected WIDTHxHEIGHT, each a whole number of pixels from 1 to 10000".
    if (const std::string why = spec->apply(options, value); !why.empty())
      result.error = argument + (value.empty() ? std::string() : " " + value) + ": " + why;
  }
  // The scene/project conflict is checked only after the whole line is read without another error,
  // so it is reported the same way whichever option comes first.
  if (result.error.empty() && !options.scene.empty() && !options.project.empty())
    result.error = "--scene and --project: one model is opened; add further files with --add";
  return result;
}

std::string help_text() {
  std::string text =
      "usage: ostrel [OPTION]...\n"
      "\n"
      "The stand-in building-model viewer: loads the collisions plug-in, opens a model from a\n"
      "scene or a project file, reports every step the plug-in takes part in (one line each on\n"
      "standard output; errors, warnings and the plug-in's message boxes on standard error),\n"
      "and can save a picture of its 3D view and the project.\n"
      "\n"
      "Options:\n";
  // The left column is as wide as the longest "NAME VALUE". Here that is "--save-project FILE.oqf"
  // at 14 + 1 + 8 = 23 characters, so "--help" is padded to 23.
  std::size_t width = 0;
  for (const OptionSpec& row : option_table())
    width = std::max(width, std::string(row.name).size() + (row.value != nullptr ? 1 + std::string(row.value).size() : 0));
  for (const OptionSpec& row : option_table()) {
    std::string left = std::string(row.name) + (row.value != nullptr ? std::string(" ") + row.value : "");
    // resize only pads, since width is the maximum of the left columns, so no name is ever cut.
    left.resize(width, ' ');
    text += "  " + left + "  " + row.help + "\n";
  }
  // The steps' own lines come from session_help, so the script syntax is described where the steps
  // are parsed.
  text += "\nA session script holds one step a line (blank lines and lines starting with # are\nskipped); a step that fails stops the script, naming its file and line:\n" + session_help();
  text +=
      "\n"
      "The steps from press to close act in the plug-in's windows as a user does: a window is\n"
      "named by its name (formMain, formResults) or its caption; a control among those the\n"
      "user sees (on a page control only the active page's) by the text it shows, its name, or\n"
      "for an edit the label in front of it; a name with blanks stands in double quotes where\n"
      "more words follow. press takes a component by the place it lies on too, PLACE/TEXT:\n"
      "PLACE a page by its tab's caption or a control by its name or caption (places within\n"
      "places apart by / too), used where nothing in the window shows the whole text; so\n"
      "\"First group/Load\" is the first group's Load, where Load alone is the test's. A file\n"
      "dialog or message box takes the answer given before the step that opens it. $OUT in a\n"
      "step stands for the --out folder. A file that the plug-in opens in its default program\n"
      "is named after the step and never opened. For example:\n"
      "  press formMain \"First group\"\n"
      "  press formMain Rules\n"
      "  edit-cell formMain GridObjectSelector 0 Type Entity\n"
      "  type formMain Tolerance 5\n"
      "  choose-file $OUT/report.xlsx\n"
      "  press formResults Export to a workbook with pictures\n"
      "\n"
      "Window steps between a line dialog and a line end are kept for the next modal dialog\n"
      "of the plug-in (the library dialog is formLibrary) and taken in it as it opens, from\n"
      "inside the step that opens it. They reach the dialog and the windows that it opens\n"
      "only: a step on a window behind it (formMain) fails. A message box or file dialog that\n"
      "they open takes only an answer given inside the block; an answer given there that\n"
      "nothing took fails at its line and goes with the block, and one given before the\n"
      "block's dialog opened waits for the boxes after it. When they are done the dialog, if\n"
      "still open, closes with Cancel. Blocks do not nest, and hold window steps only. To save\n"
      "the first group's selector to the selectors' library:\n"
      "  press formMain \"First group\"\n"
      "  dialog\n"
      "  type formLibrary \"Save as\" Pipes\n"
      "  press formLibrary Insert\n"
      "  end\n"
      "  press formMain \"First group/Save\"\n";
  text +=
      "\n"
      "Exit status: 0 when every step succeeded; 1 when a file could not be opened or saved,\n"
      "a stream of a project was left out, or the plug-in showed an error; 2 for a command\n"
      "line that cannot be read. After a failed open no picture is saved, and the file that\n"
      "could not be opened (whole) is never saved over.\n"
      "\n"
      "Examples:\n"
      "  ostrel --scene samples/sample-office.json --screenshot office.png\n"
      "  ostrel --scene walls.json --add pipes.json --save-project site.oqf\n"
      "  ostrel --plugin build/collisions.so --project site.oqf --language pl --size 1600x1200 \\\n"
      "         --screenshot site.png\n"
      "  ostrel --scene samples/sample-office.json --sibling quillon.dll --sibling vitrail.dll \\\n"
      "         --session samples/session-office.txt --out session\n";
  return text;
}

std::string plugin_path(const std::string& path) {
  // Any '/' (as in "build/collisions.so") leaves the path as given; only a bare name is looked for
  // in the current folder.
  if (path.find('/') != std::string::npos) return path;
  // With the error_code overload, a failed check answers false without throwing, and the name
  // stays bare.
  std::error_code error;
  // Whatever the name is there (a pipe, a folder), so that the check of the file names it.
  return std::filesystem::exists(path, error) ? "./" + path : path;
}

}  // namespace ostrel
