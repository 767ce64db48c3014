// The application-data folders of a test that loads the plug-in: the local and roaming
// folders point into a new temporary folder while the object lives, so that settings and
// user libraries are written there and never into a real home.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/framework/test_files.h"

namespace test {

class AppData {
 public:
  AppData() : local_(saved("OSTREL_LOCAL_APPDATA")), roaming_(saved("OSTREL_ROAMING_APPDATA")) {
    setenv("OSTREL_LOCAL_APPDATA", local().c_str(), 1);
    setenv("OSTREL_ROAMING_APPDATA", roaming().c_str(), 1);
  }
  ~AppData() {
    restore("OSTREL_LOCAL_APPDATA", local_);
    restore("OSTREL_ROAMING_APPDATA", roaming_);
  }
  AppData(const AppData&) = delete;
  AppData& operator=(const AppData&) = delete;

  std::string local() const { return folder_.file("local"); }
  std::string roaming() const { return folder_.file("roaming"); }
  // The settings file of the plug-in.
  std::string settingsFile() const { return local() + "/Tarnvell/Collisions/settings.xml"; }
  // The user folder of a library ("CollisionLibrary" or "SelectorLibrary").
  std::string userLibrary(const std::string& name) const { return roaming() + "/Ostrel/plugins/collisions/" + name; }

 private:
  static std::optional<std::string> saved(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  }
  static void restore(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }

  TempFolder folder_;
  std::optional<std::string> local_;
  std::optional<std::string> roaming_;
};

}  // namespace test
