// A fresh window system and a registry of its own in a temporary folder for each test
// of the plan chart.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/vcl/TestDriver.h"

class RegistryFolder {
 public:
  RegistryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plan-registry-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    setenv("OSTREL_REGISTRY_FILE", file().c_str(), 1);
  }
  ~RegistryFolder() {
    unsetenv("OSTREL_REGISTRY_FILE");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::string& folder() const { return folder_; }
  std::string file() const { return folder_ + "/store/registry.dat"; }

 private:
  std::string folder_;
};

class PlanTest : public ::testing::Test {
 protected:
  void SetUp() override { vcl_test::reset(); }
  void TearDown() override { vcl_test::reset(); }
  RegistryFolder registry_;
};
