#include "platform/vcl/Classes.h"

#include <gtest/gtest.h>

#include "platform/vcl/SysUtils.h"

namespace {

TEST(MemoryStream, ReadsWhatWasWrittenFromItsPosition) {
  TMemoryStream stream;
  stream.WriteBuffer("abcdef", 6);
  EXPECT_EQ(stream.Size(), 6);
  EXPECT_EQ(stream.Position(), 6);
  stream.SetPosition(2);
  char buffer[8] = {};
  EXPECT_EQ(stream.Read(buffer, 8), 4);
  EXPECT_STREQ(buffer, "cdef");
  EXPECT_EQ(stream.Read(buffer, 8), 0);
  EXPECT_THROW(stream.ReadBuffer(buffer, 1), Exception);
  stream.SetPosition(4);
  stream.WriteBuffer("XYZ", 3);  // overwrites and grows
  EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()), "abcdXYZ");
  EXPECT_EQ(stream.Seek(-1, TSeekOrigin::soEnd), 6);
  EXPECT_EQ(stream.Seek(-100, TSeekOrigin::soCurrent), 0);
}

}  // namespace
