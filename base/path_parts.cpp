/*
 * Splits a wide path into drive, folder, name and extension, and joins those parts back together.
 * It also turns a path into the UTF-8 form with forward slashes that the system opens, and copies
 * wide text into a fixed-size buffer.
 */
#include "base/path_parts.h"

#include <cstring>

#include "platform/win/utf.h"

bool is_path_separator(char16_t c) { return c == u'\\' || c == u'/'; }

std::size_t wide_length(const char16_t* text) { return text != nullptr ? std::char_traits<char16_t>::length(text) : 0; }

PathParts split_path(const char16_t* path) {
  PathParts parts;
  if (path == nullptr) return parts;
  std::u16string_view rest(path);
  // A drive is present only when the second character is ':'.
  if (rest.size() >= 2 && rest[1] == u':') {
    parts.drive = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  std::size_t last_separator = std::u16string_view::npos;
  // Looks for the last separator of either kind, so "a/b\c.txt" gives the folder "a/b\".
  for (std::size_t i = 0; i < rest.size(); ++i)
    if (is_path_separator(rest[i])) last_separator = i;
  if (last_separator != std::u16string_view::npos) {
    parts.dir = rest.substr(0, last_separator + 1);
    rest.remove_prefix(last_separator + 1);
  }
  // The last dot splits name from extension: "a.tar.gz" gives name "a.tar" and extension ".gz",
  // and ".cfg" gives an empty name.
  const std::size_t dot = rest.rfind(u'.');
  if (dot != std::u16string_view::npos) {
    parts.ext = rest.substr(dot);
    rest = rest.substr(0, dot);
  }
  parts.name = rest;
  return parts;
}

std::u16string merge_path(const PathParts& parts) {
  std::u16string out = parts.drive;
  out += parts.dir;
  // A folder given without a final separator gets '/' before the name.
  if (!parts.dir.empty() && !is_path_separator(parts.dir.back())) out += u'/';
  out += parts.name;
  if (!parts.ext.empty() && parts.ext.front() != u'.') out += u'.';
  out += parts.ext;
  return out;
}

std::string native_path(const std::u16string& path) {
  std::string out = win::to_utf8(path);
  // The drive prefix stays as it is. Only backslashes become slashes.
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string native_path(const char16_t* path) { return native_path(std::u16string(path != nullptr ? path : u"")); }

char16_t* copy_wide(char16_t* out, const std::u16string& text, int size) {
  // A null buffer or a size of zero or less leaves out untouched.
  if (out == nullptr || size <= 0) return out;
  const std::size_t n = text.size() < static_cast<std::size_t>(size - 1) ? text.size() : static_cast<std::size_t>(size - 1);
  std::memcpy(out, text.data(), n * sizeof(char16_t));
  out[n] = 0;
  return out;
}
