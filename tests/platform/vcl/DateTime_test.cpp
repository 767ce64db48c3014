#include "platform/vcl/DateTime.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

TEST(DateTime, NowAndFileAgeCountDaysSince1899InLocalTime) {
  const TDateTime now = Now();
  // 25569: 1 January 1970; the value is later than that and has a time of day.
  EXPECT_GT(now.Val, 25569.0);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("datetime_test_" + std::to_string(::getpid()));
  { std::ofstream(file) << "x"; }
  TDateTime age;
  ASSERT_TRUE(FileAge(from_utf8(file.string()), age));
  // 1.0 / 1440: one minute.
  EXPECT_NEAR(age.Val, now.Val, 1.0 / 1440);
  std::filesystem::remove(file);
  EXPECT_FALSE(FileAge(from_utf8(file.string()), age));
}

}  // namespace
