// Names of files for the tests of saving: names from the shortest to the longest that a
// folder takes (255 bytes), in one-, two- and three-byte UTF-8 characters, and the
// names that a folder holds (so that a test sees no temporary left behind).
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

struct NameCase {
  std::string name;
  std::string file;
};

// A name of exactly `bytes` bytes ending in the suffix: as many of the UTF-8 character
// as fit in front of it, then 'a' for what is left.
inline std::string name_of_bytes(std::size_t bytes, const std::string& character, const std::string& suffix) {
  std::string name;
  while (name.size() + character.size() + suffix.size() <= bytes) name += character;
  name.append(bytes - name.size() - suffix.size(), 'a');
  return name + suffix;
}

// Names of 1, 200, 244 and 255 bytes, and of 254 and 255 bytes in two- and three-byte
// characters; all but the one-byte name end in the suffix.
inline std::vector<NameCase> names_of_every_length(const std::string& suffix = "") {
  return {
      {"1 byte", "a"},
      {"200 bytes", name_of_bytes(200, "n", suffix)},
      {"244 bytes", name_of_bytes(244, "n", suffix)},
      {"255 bytes", name_of_bytes(255, "n", suffix)},
      {"254 bytes of 2-byte characters", name_of_bytes(254, "\xC5\xBC", suffix)},
      {"255 bytes of 2-byte characters", name_of_bytes(255, "\xC5\xBC", suffix)},
      {"255 bytes of 3-byte characters", name_of_bytes(255, "\xE2\x82\xAC", suffix)},
  };
}

// The names in the folder, sorted.
inline std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}
