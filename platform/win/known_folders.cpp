/*
 * Resolves a known folder to a UTF-8 path, then trims trailing slashes and converts it to UTF-16.
 * Each folder's OSTREL_ variable is tried first. The two user folders then try their XDG variable,
 * then HOME plus the XDG default suffix; the machine folder falls back to /var/lib.
 */
#include "platform/win/known_folders.h"

#include <cstdlib>

#include "platform/win/utf.h"

namespace win {

namespace {

std::string environment(const char* name) {
  // An unset variable and one set to empty both give "", so either falls through to the next
  // source.
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string under_home(const char* xdg_variable, const char* fallback) {
  std::string path = environment(xdg_variable);
  if (!path.empty()) return path;
  const std::string home = environment("HOME");
  // Without HOME the answer is empty, not a path under the root such as "/.config".
  return home.empty() ? std::string{} : home + fallback;
}

// "/var/lib//" becomes "/var/lib", while a lone "/" stays as it is.
std::string strip_trailing_separator(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::u16string known_folder(KnownFolder folder) {
  std::string path;
  switch (folder) {
    case KnownFolder::LocalAppData:
      path = environment("OSTREL_LOCAL_APPDATA");
      if (path.empty()) path = under_home("XDG_DATA_HOME", "/.local/share");
      break;
    case KnownFolder::RoamingAppData:
      path = environment("OSTREL_ROAMING_APPDATA");
      if (path.empty()) path = under_home("XDG_CONFIG_HOME", "/.config");
      break;
    case KnownFolder::CommonAppData:
      path = environment("OSTREL_COMMON_APPDATA");
      if (path.empty()) path = "/var/lib";
      break;
  }
  return from_utf8(strip_trailing_separator(path));
}

}  // namespace win
