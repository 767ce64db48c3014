#include "platform/vcl/SysUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/vcl/DateTime.h"
#include "platform/vcl/Guid.h"

namespace {

TEST(QuotedPiece, AShortTextWholeALongOneCutWithAnEllipsis) {
  const std::u16string most(kMaxQuotedLength, u'a');
  struct Row {
    const char* name;
    std::u16string text;
    std::u16string quoted;
  };
  const Row rows[] = {
      {"empty", u"", u""},
      {"short", u"ściana", u"ściana"},
      {"at the most", most, most},
      {"one past the most", most + u"b", most + u"\u2026"},
      {"a megabyte", std::u16string(1 << 20, u'x'), std::u16string(kMaxQuotedLength, u'x') + u"\u2026"},
      // The pair that would be cut in two goes whole: no lone surrogate in a message.
      {"a surrogate pair at the cut", most.substr(1) + u"\U0001D11E" + u"c", most.substr(1) + u"\u2026"},
      {"a surrogate pair just within", most.substr(2) + u"\U0001D11E" + u"c", most.substr(2) + u"\U0001D11E\u2026"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(quoted_piece(row.text).str(), row.quoted);
  }
}

// A conversion error quotes the start of the text it was given, never the whole of a long
// one: a value of a document may fill megabytes.
TEST(QuotedPiece, ConversionErrorsQuoteAPieceOfTheirText) {
  const std::u16string text = u"{" + std::u16string(100000, u'7');
  struct Row {
    const char* name;
    std::function<void(const UnicodeString&)> convert;
    std::u16string message;
  };
  const std::u16string piece = u"'" + text.substr(0, kMaxQuotedLength) + u"\u2026'";
  const Row rows[] = {
      {"ToInt", [](const UnicodeString& t) { (void)t.ToInt(); }, piece + u" is not a valid integer value"},
      {"ToDouble", [](const UnicodeString& t) { (void)t.ToDouble(); }, piece + u" is not a valid floating point value"},
      {"StringToGUID", [](const UnicodeString& t) { (void)StringToGUID(t); }, piece + u" is not a valid GUID value"},
      {"StrToDateTime", [](const UnicodeString& t) { (void)StrToDateTime(t); }, piece + u" is not a valid date and time"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      row.convert(text);
      ADD_FAILURE() << "converted";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message.str(), row.message);
    }
    // A short text is quoted whole, as before.
    try {
      row.convert(u"{x");
      ADD_FAILURE() << "converted";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message.Pos(u"'{x'"), 1);
    }
  }
}

}  // namespace
