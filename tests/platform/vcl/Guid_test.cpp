/*
 * Checks that a GUID converts to its braced text form and back, in either letter case, and that
 * badly formed text raises EConvertError.
 */
#include "platform/vcl/Guid.h"

#include <gtest/gtest.h>

#include "platform/vcl/SysUtils.h"

namespace {

TEST(Guid, TextFormRoundTripsInEitherCase) {
  const TGUID guid = CreateGUID();
  const UnicodeString text = GUIDToString(guid);
  // 32 hex digits, 4 dashes and 2 braces make 38 characters.
  ASSERT_EQ(text.Length(), 38);
  EXPECT_EQ(StringToGUID(text), guid);
  EXPECT_EQ(StringToGUID(text.LowerCase()), guid);
  EXPECT_NE(CreateGUID(), guid);
  EXPECT_EQ(GUIDToString(StringToGUID(u"{00112233-4455-6677-8899-AABBCCDDEEFF}")),
            UnicodeString(u"{00112233-4455-6677-8899-AABBCCDDEEFF}"));
  // The bad inputs: empty text, missing braces, a non-hex digit and a wrong separator.
  for (const char16_t* bad : {u"", u"00112233-4455-6677-8899-AABBCCDDEEFF", u"{00112233-4455-6677-8899-AABBCCDDEEFG}",
                              u"{00112233+4455-6677-8899-AABBCCDDEEFF}"}) {
    SCOPED_TRACE(to_utf8(bad));
    EXPECT_THROW(StringToGUID(bad), EConvertError);
  }
}

}  // namespace
