// A stored test or selector as the fuzz targets compare it: its text, with the ids of each
// list in order (a list is a set, written in the order its table holds them).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

inline std::string with_lists_in_order(const std::vector<std::uint8_t>& bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  const auto is_id = [](std::string_view line) {
    return line.substr(std::min(line.find_first_not_of(' '), line.size())).rfind("<Id>", 0) == 0;
  };
  for (auto run = lines.begin(); run != lines.end();) {
    if (!is_id(*run)) {
      ++run;
      continue;
    }
    const auto end = std::find_if_not(run, lines.end(), is_id);
    std::sort(run, end);
    run = end;
  }
  std::string ordered;
  for (const std::string_view line : lines) ordered.append(line).push_back('\n');
  return ordered;
}

}  // namespace fuzz
