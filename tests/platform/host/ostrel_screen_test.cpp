// The message boxes on the host's screen: one line each, in UTF-8, printed whole while
// memory runs out.
#include "platform/host/ostrel_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/win/utf.h"
#include "tests/failing_allocation.h"

namespace {

std::string printed(const char16_t* text, const char16_t* caption) {
  std::FILE* file = std::tmpfile();
  {
    test::FailingAllocation failing(1);  // the first allocation fails, whatever its size
    ostrel::print_message_box(file, text, caption);
    EXPECT_FALSE(failing.failed()) << "printing the line allocated";
  }
  std::string line;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) line += static_cast<char>(c);
  std::fclose(file);
  return line;
}

TEST(OstrelScreen, ABoxIsOneLineInUtf8PrintedWithoutMemory) {
  const std::u16string long_text(700, u'ż');  // past the line's buffer
  const struct {
    const char* name;
    const char16_t* text;
    const char16_t* caption;
    std::string line;
  } rows[] = {
      {"plain", u"There is not enough memory for this.", u"Meshguard - Error",
       "ostrel: message box \"Meshguard - Error\": There is not enough memory for this.\n"},
      {"beyond the basic plane", u"Wall \U0001F9F1 ż", u"", "ostrel: message box \"\": Wall \xF0\x9F\xA7\xB1 \xC5\xBC\n"},
      // An unpaired surrogate is shown as U+FFFD, as every conversion of the stand-ins shows it.
      {"an unpaired surrogate", u"a\xD800" u"b", u"\xDC00", "ostrel: message box \"\xEF\xBF\xBD\": a\xEF\xBF\xBD" "b\n"},
      {"null texts", nullptr, nullptr, "ostrel: message box \"\": \n"},
      {"a long text", long_text.c_str(), u"Long",
       "ostrel: message box \"Long\": " + win::to_utf8(long_text) + "\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(printed(row.text, row.caption), row.line);
  }
}

}  // namespace
