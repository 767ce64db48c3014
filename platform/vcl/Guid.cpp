/*
 * Compares, creates and converts GUIDs to and from their braced text. CreateGUID draws two 64-bit
 * values from one shared generator and spreads them over the four fields, forcing the version and
 * variant bits. GUIDToString prints the fields in order as upper-case hex. StringToGUID reads back
 * the same 16 bytes in the same big-endian field order, so text made by GUIDToString parses to an
 * equal GUID.
 */
#include "platform/vcl/Guid.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>

#include "platform/vcl/SysUtils.h"

bool operator==(const TGUID& a, const TGUID& b) {
  // D4 is a plain byte array, so memcmp compares its eight bytes exactly.
  return a.D1 == b.D1 && a.D2 == b.D2 && a.D3 == b.D3 && std::memcmp(a.D4, b.D4, sizeof a.D4) == 0;
}

TGUID CreateGUID() {
  // One generator for the process, seeded once from the system's entropy.
  static std::mutex lock;
  // Static initialisation runs once even across threads, so every call shares this one generator;
  // two random_device draws make up the 64-bit seed.
  static std::mt19937_64 generator{(std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}()};
  std::uint64_t high, low;
  {
    // The engine is not safe to call from several threads at once, so both draws happen under the
    // lock.
    std::lock_guard<std::mutex> guard(lock);
    high = generator();
    low = generator();
  }
  TGUID guid;
  // D1 takes bits 32-63 of `high`, and D2 takes bits 16-31.
  guid.D1 = static_cast<std::uint32_t>(high >> 32);
  guid.D2 = static_cast<std::uint16_t>(high >> 16);
  // Version 4 (random) and the RFC 4122 variant.
  guid.D3 = static_cast<std::uint16_t>((high & 0x0FFF) | 0x4000);
  // D4[0] gets the top byte of `low` and D4[7] its bottom byte.
  for (int i = 0; i < 8; ++i) guid.D4[i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
  // The top two bits become 10, so for example 0xFF becomes 0xBF.
  guid.D4[0] = static_cast<std::uint8_t>((guid.D4[0] & 0x3F) | 0x80);
  return guid;
}

UnicodeString GUIDToString(const TGUID& guid) {
  // The text is 38 characters plus the terminator.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(guid.D1), static_cast<unsigned>(guid.D2), static_cast<unsigned>(guid.D3),
                guid.D4[0], guid.D4[1], guid.D4[2], guid.D4[3], guid.D4[4], guid.D4[5], guid.D4[6], guid.D4[7]);
  return UnicodeString(buffer);
}

namespace {

int hex_value(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

TGUID StringToGUID(const UnicodeString& text) {
  const std::u16string& s = text.str();
  const auto fail = [&s]() { return EConvertError(u"'" + quoted_piece(s) + u"' is not a valid GUID value"); };
  // 38 characters are two braces, 32 hex digits and four dashes.
  if (s.size() != 38 || s.front() != u'{' || s.back() != u'}') throw fail();
  std::uint8_t bytes[16];
  int count = 0;
  for (std::size_t i = 1; i < 37;) {
    // The dashes follow 8, 4, 4 and 4 digits. The pairs fall so that exactly 16 bytes are read and
    // s[i + 1] never reaches the closing brace.
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (s[i] != u'-') throw fail();
      ++i;
      continue;
    }
    const int high = hex_value(s[i]);
    const int low = hex_value(s[i + 1]);
    if (high < 0 || low < 0) throw fail();
    bytes[count++] = static_cast<std::uint8_t>(high * 16 + low);
    i += 2;
  }
  TGUID guid;
  // The first eight digits are read big-endian, so "{01234567-..." gives D1 0x01234567.
  guid.D1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
  guid.D2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  guid.D3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  std::memcpy(guid.D4, bytes + 8, 8);
  return guid;
}
