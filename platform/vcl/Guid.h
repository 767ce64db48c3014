// The platform's GUID: the 16-byte record, a new random GUID, and the braced text form
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with upper-case hexadecimal digits.
#pragma once

#include <cstdint>

#include "platform/vcl/UnicodeString.h"

struct TGUID {
  std::uint32_t D1 = 0;
  std::uint16_t D2 = 0;
  std::uint16_t D3 = 0;
  std::uint8_t D4[8] = {};

  friend bool operator==(const TGUID& a, const TGUID& b);
  friend bool operator!=(const TGUID& a, const TGUID& b) { return !(a == b); }
};

// A new random GUID (version 4).
TGUID CreateGUID();
// The 38-character braced text of the GUID, upper case.
UnicodeString GUIDToString(const TGUID& guid);
// Reads the braced text form, hexadecimal digits of either case; throws EConvertError
// for any other text.
TGUID StringToGUID(const UnicodeString& text);
