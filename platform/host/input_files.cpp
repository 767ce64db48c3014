#include "platform/host/input_files.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/win/utf.h"

namespace ostrel {

std::string why_unreadable(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return "no such file";
  if (status.type() == std::filesystem::file_type::directory) return "a folder, not a file";
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    std::string reason = std::strerror(errno);
    if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    return reason;
  }
  std::fclose(file);
  return {};
}

bool is_utf8(std::string_view bytes) {
  // Malformed input becomes U+FFFD on the way in, so it does not come back the same.
  return win::to_utf8(win::from_utf8(bytes)) == bytes;
}

}  // namespace ostrel
