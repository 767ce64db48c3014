// The command line of ostrel: every option read, every refusal naming the argument and
// saying why, and a help that lists every option of the table.
#include "platform/host/ostrel_options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Puts "ostrel" in front as the program name, so the given arguments arrive as they would after it
// in main; argc is counted after that insert.
ostrel::ParsedCommandLine parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "ostrel");
  return ostrel::parse_command_line(static_cast<int>(arguments.size()), arguments.data());
}

TEST(OstrelOptions, EveryOptionIsRead) {
  // The size 1x10000 uses both ends of the range from 1 to 10000 that the refusals below give, and
  // --add appears twice so that both files must be kept.
  const ostrel::ParsedCommandLine line =
      parse({"--plugin", "/opt/c.so", "--project", "p.oqf", "--add", "a.json", "--add", "b.oqf", "--save-project",
             "s.oqf", "--screenshot", "v.png", "--size", "1x10000", "--language", "pl", "--sibling", "q.dll",
             "--session", "s.txt", "--out", "files"});
  ASSERT_EQ(line.error, "");
  const ostrel::Options& o = line.options;
  EXPECT_EQ(o.plugin, "/opt/c.so");
  EXPECT_EQ(o.project, "p.oqf");
  // Repeated --add values are collected in the order given, not overwritten.
  EXPECT_EQ(o.added, (std::vector<std::string>{"a.json", "b.oqf"}));
  EXPECT_EQ(o.save_project, "s.oqf");
  EXPECT_EQ(o.screenshot, "v.png");
  EXPECT_EQ(o.width, 1u);
  EXPECT_EQ(o.height, 10000u);
  EXPECT_EQ(o.language, "pl");
  EXPECT_EQ(o.siblings, std::vector<std::string>{"q.dll"});
  EXPECT_EQ(o.session, "s.txt");
  EXPECT_EQ(o.output, "files");
  EXPECT_FALSE(o.help);
}

TEST(OstrelOptions, EveryRefusalNamesTheArgumentAndWhy) {
  struct Row {
    std::vector<const char*> arguments;
    std::string error;
  };
  // Each row pairs a command line with the exact message expected: the offending argument first,
  // then the reason. Files ending in .json or .oqf given bare get a hint naming the option that
  // opens them.
  const Row rows[] = {
      {{"scene.json"}, "scene.json: not an option; a scene is opened with --scene scene.json"},
      {{"site.oqf"}, "site.oqf: not an option; a project is opened with --project site.oqf"},
      {{"extra"}, "extra: not an option (ostrel --help lists them)"},
      {{"--scenes", "a.json"}, "--scenes: unknown option (ostrel --help lists them)"},
      {{"--scene"}, "--scene: needs a value (FILE.json)"},
      {{"--scene", ""}, "--scene: needs a file name"},
      {{"--scene", "a.json", "--project", "p.oqf"},
       "--scene and --project: one model is opened; add further files with --add"},
      {{"--scene", "a.json", "--scene", "b.json"}, "--scene b.json: given twice (add further files with --add)"},
      {{"--size", "100000x5"}, "--size 100000x5: expected WIDTHxHEIGHT, each a whole number of pixels from 1 to 10000"},
      {{"--size", "0x5"}, "--size 0x5: expected WIDTHxHEIGHT, each a whole number of pixels from 1 to 10000"},
      {{"--size", "640x480x2"},
       "--size 640x480x2: expected WIDTHxHEIGHT, each a whole number of pixels from 1 to 10000"},
      {{"--size", "-640x480"}, "--size -640x480: expected WIDTHxHEIGHT, each a whole number of pixels from 1 to 10000"},
      {{"--language", "../../etc"},
       "--language ../../etc: expected a language code such as en or pl (letters, digits, - and _)"},
      // The first refusal is the one reported.
      {{"--size", "5", "--scene"}, "--size 5: expected WIDTHxHEIGHT, each a whole number of pixels from 1 to 10000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.error);
    const ostrel::ParsedCommandLine line = parse(row.arguments);
    EXPECT_EQ(line.error, row.error);
    // A refusal never sets help, so a caller can tell a bad command line from a request for help.
    EXPECT_FALSE(line.options.help);
  }
}

TEST(OstrelOptions, HelpWinsOverEverythingElse) {
  // The third case holds two arguments that would each be refused, yet --help at the end still
  // sets help.
  for (const auto& arguments : {std::vector<const char*>{"--help"}, std::vector<const char*>{"-h"},
                                std::vector<const char*>{"bad", "--size", "5", "--help"}}) {
    SCOPED_TRACE(arguments.size());
    EXPECT_TRUE(parse(arguments).options.help);
  }
}

TEST(OstrelOptions, TheHelpListsEveryOptionWithItsValueAndExamples) {
  const std::string help = ostrel::help_text();
  // rfind from position 0 only matches at the very start, so the help must begin with the usage
  // line.
  EXPECT_EQ(help.rfind("usage: ostrel [OPTION]...\n", 0), 0u);
  for (const ostrel::OptionSpec& row : ostrel::option_table()) {
    SCOPED_TRACE(row.name);
    // The left column is two spaces and the name, plus a space and the value's placeholder when
    // the option takes one. An option with a null value yields just "  " and its name.
    const std::string left = std::string("  ") + row.name + (row.value != nullptr ? std::string(" ") + row.value : "");
    // The leading newline and trailing space tie the match to a whole entry at the start of a
    // line, not to a name that is a prefix of a longer one.
    const auto line = help.find("\n" + left + " ");
    ASSERT_NE(line, std::string::npos);
    // The description is searched from that entry on, so it must follow its own option's line.
    EXPECT_NE(help.find(row.help, line), std::string::npos);
  }
  EXPECT_NE(help.find("Exit status"), std::string::npos);
  EXPECT_NE(help.find("Examples:\n  ostrel --scene"), std::string::npos);
}

TEST(OstrelOptions, APluginNameWithoutAFolderIsTheFileInTheCurrentFolderWhenThereIsOne) {
  const std::string name = "ostrel-options-test-plugin.so";
  EXPECT_EQ(ostrel::plugin_path(name), name);  // refused when opened: looked for nowhere else
  // Once the file exists in the current folder, the bare name gains a "./" prefix.
  std::ofstream(name) << "x";
  EXPECT_EQ(ostrel::plugin_path(name), "./" + name);
  // Parsing --plugin passes its value through the same lookup.
  EXPECT_EQ(parse({"--plugin", name.c_str()}).options.plugin, "./" + name);
  // A name that already has a folder is returned unchanged, whatever exists on disk.
  EXPECT_EQ(ostrel::plugin_path("lib/" + name), "lib/" + name);
  std::remove(name.c_str());
}

}  // namespace
