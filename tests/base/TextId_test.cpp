#include "base/TextId.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TextLookup : public ::testing::Test {
 protected:
  void TearDown() override { SetLocalizationEvent(nullptr); }
};

const char16_t* empty_answer(const char*) { return u""; }
const char16_t* null_answer(const char*) { return nullptr; }
const char16_t* echo_key(const char* key) {
  static std::u16string last;
  last.assign(key, key + std::char_traits<char>::length(key));
  return last.c_str();
}

TEST_F(TextLookup, BuiltInTextsWithoutCallback) {
  struct Row {
    TextId id;
    const char16_t* text;
  };
  const Row rows[] = {{TXT_COMMON_CLOSE, u"Zamknij"},
                      {TXT_WARNING_ERROR, u"Błąd"},
                      {TXT_ERROR_OUT_OF_MEMORY, u"Brak dostępnej pamięci."},
                      {TXT_DAY_WE, u"Śr"},
                      {TXT_OPEN_IN_DEFAULT_APP, u"Otwórz w domyślnym programie"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.id));
    EXPECT_EQ(std::u16string(GetLocalizationText(row.id)), row.text);
  }
  EXPECT_STREQ(GetLocalizationKey(TXT_DAY_MO), "day.mo");
}

TEST_F(TextLookup, IdsWithoutRowGiveTheEmptyText) {
  for (int id : {-1, 52, 53, 54, 87, 1000}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(std::u16string(GetLocalizationText(static_cast<TextId>(id))), u"");
    EXPECT_EQ(GetLocalizationKey(static_cast<TextId>(id)), nullptr);
  }
}

TEST_F(TextLookup, CallbackAnswersEveryKeyWithoutFallback) {
  SetLocalizationEvent(&empty_answer);
  EXPECT_EQ(std::u16string(GetLocalizationText(TXT_WARNING_ERROR)), u"");
  SetLocalizationEvent(&null_answer);  // a null answer counts as the empty text
  EXPECT_EQ(std::u16string(GetLocalizationText(TXT_WARNING_ERROR)), u"");
  EXPECT_EQ(std::u16string(GetLocalizationText("x", u"dflt")), u"");
  SetLocalizationEvent(&echo_key);
  EXPECT_EQ(std::u16string(GetLocalizationText(TXT_PRINT_ZOOM)), u"print.zoom");
}

TEST_F(TextLookup, KeyWithDefaultUsesDefaultOnlyWithoutCallback) {
  EXPECT_EQ(std::u16string(GetLocalizationText("any.key", u"dflt")), u"dflt");
  SetLocalizationEvent(&echo_key);
  EXPECT_EQ(std::u16string(GetLocalizationText("any.key", u"dflt")), u"any.key");
}

TEST_F(TextLookup, TheBuiltInTextStaysReachableUnderACallback) {
  SetLocalizationEvent(&echo_key);
  EXPECT_EQ(std::u16string(GetLocalizationDefault(TXT_EDITOR_TOO_HIGH_VALUE)),
            u"Zbyt du\u017ca warto\u015b\u0107.\n\nMaksymalna warto\u015b\u0107 to %lf");
  EXPECT_EQ(std::u16string(GetLocalizationDefault(static_cast<TextId>(53))), u"");
}

const char16_t* week_texts(const char* key) {
  const std::string k = key;
  if (k == "schedule.week_no_short") return u"wk %s";
  if (k == "schedule.week_no_long") return u"week %d";
  if (k == "schedule.day_no_short") return u"day";
  if (k == "schedule.quarter_year_short") return u"%s Q";
  if (k == "schedule.quarter_no_short") return u"Q %d of %d";
  if (k == "schedule.month_no_short") return u"%2147483647d. m";
  if (k == "schedule.month_no_long") return u"month %.2147483647d";
  if (k == "schedule.quarter_no_long") return u"%99999999999999999999d. Q";
  return u"";
}

// A text used as a format is the callback's only when it reads the first of the built-in
// text's arguments (or none) as the built-in reads them, with fields of bounded width. The
// rows of huge fields only look the format up: formatted, they would build texts of two
// thousand million characters.
TEST_F(TextLookup, AFormatIsTheTranslationOnlyWhenItReadsTheBuiltInTextsArguments) {
  EXPECT_EQ(std::u16string(GetLocalizationFormat(TXT_SCHEDULE_WEEK_NO_LONG)), u"%d. tydzie\u0144");
  SetLocalizationEvent(&week_texts);
  struct Row {
    const char* name;
    TextId id;
    const char16_t* format;
  } rows[] = {
      {"the same number", TXT_SCHEDULE_WEEK_NO_LONG, u"week %d"},
      {"a text for the number", TXT_SCHEDULE_WEEK_NO_SHORT, u"%d. tyd."},
      // Reading fewer arguments than the built-in text is harmless (it was once refused).
      {"no number", TXT_SCHEDULE_DAY_NO_SHORT, u"day"},
      {"the first of two only", TXT_SCHEDULE_QUARTER_YEAR_SHORT, u"%s Q"},
      {"a number too many", TXT_SCHEDULE_QUARTER_NO_SHORT, u"%d. kw."},
      {"a width of two thousand million", TXT_SCHEDULE_MONTH_NO_SHORT, u"%d. m-c"},
      {"a precision of two thousand million", TXT_SCHEDULE_MONTH_NO_LONG, u"%d. miesi\u0105c"},
      {"a width of more digits than an int holds", TXT_SCHEDULE_QUARTER_NO_LONG, u"%d. kwarta\u0142"},
      // A text of no directives stays the callback's, even empty.
      {"no directives", TXT_COMMON_CLOSE, u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(std::u16string(GetLocalizationFormat(row.id)), row.format);
  }
}

}  // namespace
