/*
 * Turns a language file's bytes into texts by key. After a byte-order mark is cut, content with a
 * zero byte or invalid UTF-8 is refused. Each line is then trimmed, and blank lines, '#' lines and
 * lines without '=' are skipped. The text after the first '=' is unescaped and converted to
 * UTF-16. Texts gather in a local map and reach the caller's map only when at least one was read.
 */
#include "platform/host/LanguageFile.h"

#include "platform/host/input_files.h"
#include "platform/win/regular_file.h"
#include "platform/win/utf.h"

namespace ostrel {

namespace {

// Spaces, tabs and carriage returns are cut from both ends, so CRLF lines parse like LF lines;
// all-blank text gives an empty view.
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The escapes of language files: \n, \t and \\; any other backslash stays as it is.
std::string unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == 'n' || next == 't' || next == '\\') {
        out += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

bool parse_language_file(std::string_view content, Texts& texts) {
  if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
  if (content.find('\0') != std::string_view::npos || !is_utf8(content)) return false;
  Texts read;
  while (!content.empty()) {
    const auto end = content.find('\n');
    const std::string_view line = trim(content.substr(0, end));
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    if (line.empty() || line[0] == '#') continue;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    read[std::string(trim(line.substr(0, equals)))] = win::from_utf8(unescape(trim(line.substr(equals + 1))));
  }
  if (read.empty()) return false;
  for (auto& [key, text] : read) texts[key] = std::move(text);
  return true;
}

bool read_language_file(const std::string& path, Texts& texts) {
  std::string content;
  return win::read_regular_file(path, content, kMaxLanguageFileSize) && parse_language_file(content, texts);
}

}  // namespace ostrel
