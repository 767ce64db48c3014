// Saving a string list as a text file of the system's 8-bit code page.
#include "platform/vcl/Classes.h"
#include "platform/win/codepage.h"
#include "platform/win/file_replace.h"
#include "platform/win/utf.h"

void TStrings::SaveToFile(const UnicodeString& path) const {
  std::string bytes;
  for (const UnicodeString& line : items_) {
    bytes += win::wide_to_ansi(line.view());
    bytes += "\r\n";
  }
  std::string why;
  if (!win::replace_file(win::to_utf8(path.view()), bytes, &why))
    throw EFCreateError(u"The file " + path + u" " + UnicodeString(win::from_utf8(why)));
}
