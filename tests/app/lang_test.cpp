// The plug-in's English texts, data/lang.en: every text key that the sources ask the host
// for has a text there, so that no user ever sees a bare key.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/framework/test_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = COLLISIONS_SOURCE_DIR;

// The folders of the plug-in's own code (the stand-ins and the tests ask for no texts).
const char* const kFolders[] = {"app", "base", "components", "engine", "framework", "plan", "selection"};

// A text key in a string literal: a family of keys, a dot and a name, optionally followed
// by ".caption" or ".hint" (the keys of forms' captions and hints).
const std::regex kKey(
    "\"((?:text|message|button|label|form|column|extension|filter|warning|check|common|grid|editor|combo|day|"
    "schedule|month|number|open|hint|operation|separator|progress|download|print|error)\\.[A-Za-z0-9_]+"
    "(?:\\.(?:caption|hint))?)\"");

// The key of every "key=value" line of the language file.
std::map<std::string, std::string> texts_of(const std::string& path) {
  std::map<std::string, std::string> texts;
  std::istringstream in(test::read_file(path));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) texts[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return texts;
}

// Every key found in the sources, with the first file that asks for it.
std::map<std::string, std::string> keys_in_sources() {
  std::map<std::string, std::string> keys;
  for (const char* folder : kFolders) {
    if (!fs::is_directory(kSource / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      const std::string text = test::read_file(entry.path().string());
      for (auto it = std::sregex_iterator(text.begin(), text.end(), kKey); it != std::sregex_iterator(); ++it)
        keys.emplace((*it)[1].str(), fs::relative(entry.path(), kSource).string());
    }
  }
  return keys;
}

TEST(EnglishTexts, EveryKeyTheSourcesAskForHasAText) {
  const std::map<std::string, std::string> texts = texts_of((kSource / "data" / "lang.en").string());
  const std::map<std::string, std::string> keys = keys_in_sources();
  // The walk finds the keys it must: one of the plug-in, one of the components.
  ASSERT_EQ(keys.count("text.ProgramName"), 1u);
  ASSERT_EQ(keys.count("grid.choose_columns"), 1u);
  for (const auto& [key, file] : keys) {
    const auto text = texts.find(key);
    EXPECT_TRUE(text != texts.end() && !text->second.empty()) << key << " (asked for in " << file << ")";
  }
}

TEST(EnglishTexts, TheFileHasEachKeyOnce) {
  std::istringstream in(test::read_file((kSource / "data" / "lang.en").string()));
  std::set<std::string> seen;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t equals = line.find('=');
    ASSERT_NE(equals, std::string::npos) << line;
    EXPECT_TRUE(seen.insert(line.substr(0, equals)).second) << "twice: " << line.substr(0, equals);
  }
}

}  // namespace
