#include "platform/vcl/DateTime.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTime, EncodeAndDecode) {
  struct Row {
    unsigned short y, m, d;
    double serial;
  };
  const Row rows[] = {{1899, 12, 30, 0}, {1900, 1, 1, 2}, {2024, 3, 15, 45366}, {1899, 12, 29, -1}, {2000, 2, 29, 36585}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.serial);
    EXPECT_EQ(EncodeDate(row.y, row.m, row.d).Val, row.serial);
    unsigned short y = 0, m = 0, d = 0;
    // The time of day is the fraction away from zero: -1.75 is 29 December 1899, 18:00.
    TDateTime(row.serial + (row.serial < 0 ? -0.75 : 0.75)).DecodeDate(&y, &m, &d);
    EXPECT_EQ(y, row.y);
    EXPECT_EQ(m, row.m);
    EXPECT_EQ(d, row.d);
  }
  TDateTime out;
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, out));
  EXPECT_FALSE(TryEncodeDate(2023, 13, 1, out));
  unsigned short h = 0, mi = 0, s = 0, ms = 0;
  TDateTime(0.5 + EncodeTime(0, 30, 15, 250).Val).DecodeTime(&h, &mi, &s, &ms);
  EXPECT_EQ(h, 12);
  EXPECT_EQ(mi, 30);
  EXPECT_EQ(s, 15);
  EXPECT_EQ(ms, 250);
  EXPECT_GT(Now().Val, 45000.0);
}

}  // namespace
