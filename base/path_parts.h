// Taking paths apart and putting them together as the C runtime of Windows does, with
// both '\' and '/' as separators, and the name under which the system finds a file.
#pragma once

#include <string>

// The largest path in characters, with the terminator.
constexpr int QV_MAX_PATH = 260;

// The four parts of a path: drive ("C:" or empty), folder (ending with its separator, or
// empty), name, extension (with its dot, or empty).
struct PathParts {
  std::u16string drive;
  std::u16string dir;
  std::u16string name;
  std::u16string ext;
};

bool is_path_separator(char16_t c);
PathParts split_path(const char16_t* path);
// The parts joined; a '/' is put between a folder that lacks a final separator and the
// name, and a dot before an extension that lacks one.
std::u16string merge_path(const PathParts& parts);
// The file name the system understands: UTF-8 with every '\' turned into '/'.
std::string native_path(const char16_t* path);
std::string native_path(const std::u16string& path);
// The length of a wide C string; 0 for null.
std::size_t wide_length(const char16_t* text);
// Copies the text into out of size characters, cut to size - 1 and terminated.
char16_t* copy_wide(char16_t* out, const std::u16string& text, int size = QV_MAX_PATH);
