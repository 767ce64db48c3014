// Language files of the host: UTF-8 lines "key = text", with '#' comments, blank lines
// and an optional byte-order mark; the escapes \n, \t and \\ in a text. A file that holds
// no text at all (empty, binary, UTF-16, a folder, a pipe) is no language file, so that the
// plug-in falls back to its default language instead of showing every key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ostrel {

// A key's hash, by its characters, so that a key is looked up without being copied (a
// lookup that takes no memory answers while memory runs out, the out-of-memory box's text
// among them).
struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};
using Texts = std::unordered_map<std::string, std::u16string, KeyHash, std::equal_to<>>;

// Language files are a few hundred kilobytes; a larger file is no language file.
inline constexpr std::uint64_t kMaxLanguageFileSize = std::uint64_t{64} << 20;  // 64 MiB

// The texts of a language file's content; false, with texts untouched, when it is no
// language file: not UTF-8 text, a zero byte in it, or not one "key = text" line.
// Lines without '=' are skipped; a key given twice keeps its last text.
bool parse_language_file(std::string_view content, Texts& texts);
// The same for the file at path; false also when it cannot be read or is larger than
// kMaxLanguageFileSize.
bool read_language_file(const std::string& path, Texts& texts);

}  // namespace ostrel
