// The system's 8-bit code page, Windows-1250, by the project's own full table, so that
// no conversion depends on the machine's locale. The five bytes that Windows-1250
// leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98) map to the control characters of the
// same number, as Windows maps them; a character outside the code page becomes '?'.
#pragma once

#include <string>
#include <string_view>

namespace win {

char16_t cp1250_to_utf16(unsigned char byte);
// The byte of the character, or '?' when the code page has none.
char utf16_to_cp1250(char16_t c);
// Answers whether the character has a byte of its own in the code page.
bool cp1250_has(char16_t c);

std::u16string ansi_to_wide(std::string_view text);
std::string wide_to_ansi(std::u16string_view text);

}  // namespace win
