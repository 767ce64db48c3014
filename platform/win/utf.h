// UTF-8 and UTF-16 conversions at the edges of the platform: file names and JSON on
// Linux are UTF-8, wide text everywhere else is UTF-16. Malformed input becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace win {

std::string to_utf8(std::u16string_view text);
// The text as UTF-8 that an XML 1.0 document can hold: every character that XML does not
// allow (controls other than tab, line feed and carriage return, U+FFFE, U+FFFF, and
// unpaired surrogates) becomes U+FFFD, the rest is as to_utf8 gives it.
std::string to_xml_utf8(std::u16string_view text);
std::u16string from_utf8(std::string_view text);

}  // namespace win
