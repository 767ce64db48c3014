// For the tests of everything that writes XML: the characters of a written document as a
// strict XML 1.0 reader sees them. pugixml, which the tests parse with, takes any
// character, so a document that it reads can still be one that no other reader opens.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace xml_characters {

inline bool allowed(unsigned long c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

inline std::string describe(unsigned long c, std::size_t at) {
  char text[64];
  std::snprintf(text, sizeof text, "U+%04lX at byte %zu", c, at);
  return text;
}

// The first character of the UTF-8 document that XML 1.0 does not allow, written raw or
// as a character reference (&#1; &#xFFFE;), or a byte that is no UTF-8; empty when every
// character is allowed.
inline std::string first_disallowed(std::string_view xml) {
  std::size_t i = 0;
  while (i < xml.size()) {
    const auto lead = static_cast<unsigned char>(xml[i]);
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= xml.size())
      return "a byte that is no UTF-8 at byte " + std::to_string(i);
    unsigned long c = extra == 0 ? lead : extra == 1 ? (lead & 0x1Fu) : extra == 2 ? (lead & 0x0Fu) : (lead & 0x07u);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(xml[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return "a byte that is no UTF-8 at byte " + std::to_string(i);
      c = (c << 6) | (next & 0x3Fu);
    }
    if (!allowed(c)) return describe(c, i);
    if (c == '&' && i + 2 < xml.size() && xml[i + 1] == '#') {
      const bool hex = xml[i + 2] == 'x';
      const std::size_t digits = i + (hex ? 3 : 2);
      const std::size_t end = xml.find(';', digits);
      if (end == std::string_view::npos) return "an unfinished character reference at byte " + std::to_string(i);
      const std::string number(xml.substr(digits, end - digits));
      const unsigned long referenced = std::strtoul(number.c_str(), nullptr, hex ? 16 : 10);
      if (!allowed(referenced)) return describe(referenced, i) + " (a character reference)";
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return {};
}

}  // namespace xml_characters
