// Texts of the library's components by key: a fixed table of dotted keys with their
// built-in Polish texts, and one process-wide callback through which a localising host
// answers every key in the user's language.
#pragma once

// The rows of the text table; the numbers are fixed (callers pass them as numbers).
enum TextId : int {
  TXT_COMMON_CLOSE = 0,
  TXT_COMMON_NAME = 1,
  TXT_GRID_CHOOSE_COLUMNS = 2,
  TXT_GRID_EXPORT_INTO_FILE = 3,
  TXT_GRID_ONE_ROW_LIST = 4,
  TXT_GRID_ADJUST_COL_SIZE = 5,
  TXT_GRID_PRINT = 6,
  TXT_GRID_SELECTION = 7,
  TXT_GRID_CALC_COLUMN = 8,
  TXT_GRID_CALC_COLUMNS = 9,
  TXT_GRID_MOVE_UP = 10,
  TXT_GRID_MOVE_DOWN = 11,
  TXT_GRID_GET_DEFAULTS = 12,
  TXT_GRID_EXPAND_ALL = 13,
  TXT_GRID_COLLAPSE_ALL = 14,
  TXT_GRID_CANT_WRITE_FILE = 15,
  TXT_EDITOR_TOO_HIGH_VALUE = 16,
  TXT_EDITOR_TOO_LOW_VALUE = 17,
  TXT_WARNING_OK = 18,
  TXT_WARNING_CANCEL = 19,
  TXT_WARNING_OK_CANCEL = 20,
  TXT_WARNING_ABORT_RETRY_IGNORE = 21,
  TXT_WARNING_YES_NO_CANCEL = 22,
  TXT_WARNING_YES_NO = 23,
  TXT_WARNING_RETRY_CANCEL = 24,
  TXT_WARNING_FATAL_ERROR = 25,
  TXT_WARNING_ERROR = 26,
  TXT_WARNING_WARNING = 27,
  TXT_WARNING_MESSAGE = 28,
  TXT_WARNING_QUESTION = 29,
  TXT_WARNING_ATTENTION = 30,
  TXT_WARNING_AUTO_SAFE = 31,
  TXT_PROGRESS_PLEASE_WAIT = 32,
  TXT_PROGRESS_IN_PROGRESS = 33,
  TXT_PROGRESS_BREAK = 34,
  TXT_DOWNLOAD_MINUTES_LEFT = 35,
  TXT_DOWNLOAD_KBYTES_DOWNLOADED = 36,
  TXT_PRINT_ZOOM = 37,
  TXT_PRINT_PAGE = 38,
  TXT_PRINT_INDEX = 39,
  TXT_PRINT_INDEX_HINT = 40,
  TXT_PRINT_FIRST_PAGE = 41,
  TXT_PRINT_PREV_PAGE = 42,
  TXT_PRINT_NEXT_PAGE = 43,
  TXT_PRINT_LAST_PAGE = 44,
  TXT_PRINT_PREVIEW = 45,
  TXT_PRINT_PAGE_WIDTH = 46,
  TXT_PRINT_WHOLE_PAGE = 47,
  TXT_PRINT_PAGE_RANGE = 48,
  TXT_COMBO_SHOW_MENU = 49,
  TXT_CHECK_DONT_SHOW_AGAIN = 50,
  TXT_ERROR_OUT_OF_MEMORY = 51,
  // 52-54 have no row.
  TXT_DAY_MO = 55,
  TXT_DAY_TU = 56,
  TXT_DAY_WE = 57,
  TXT_DAY_TH = 58,
  TXT_DAY_FR = 59,
  TXT_DAY_SA = 60,
  TXT_DAY_SU = 61,
  TXT_SCHEDULE_DAY_NO_SHORT = 62,
  TXT_SCHEDULE_WEEK_NO_SHORT = 63,
  TXT_SCHEDULE_WEEK_NO_LONG = 64,
  TXT_SCHEDULE_MONTH_NO_SHORT = 65,
  TXT_SCHEDULE_MONTH_NO_LONG = 66,
  TXT_SCHEDULE_QUARTER_NO_SHORT = 67,
  TXT_SCHEDULE_QUARTER_NO_LONG = 68,
  TXT_SCHEDULE_QUARTER_YEAR_SHORT = 69,
  TXT_MONTH_JANUARY = 70,
  TXT_MONTH_FEBRUARY = 71,
  TXT_MONTH_MARCH = 72,
  TXT_MONTH_APRIL = 73,
  TXT_MONTH_MAY = 74,
  TXT_MONTH_JUNE = 75,
  TXT_MONTH_JULY = 76,
  TXT_MONTH_AUGUST = 77,
  TXT_MONTH_SEPTEMBER = 78,
  TXT_MONTH_OCTOBER = 79,
  TXT_MONTH_NOVEMBER = 80,
  TXT_MONTH_DECEMBER = 81,
  TXT_NUMBER_FIRST = 82,
  TXT_NUMBER_SECOND = 83,
  TXT_NUMBER_THIRD = 84,
  TXT_NUMBER_FOURTH = 85,
  TXT_OPEN_IN_DEFAULT_APP = 86,
  TXT_COUNT = 87
};

// The callback of a localising host: the text of a key, owned by the callback's owner.
using LocalizationEvent = const char16_t* (*)(const char* key);

// Installs the process-wide callback (null removes it); the last call wins.
void SetLocalizationEvent(LocalizationEvent callback);
// The text of a row: the callback's answer for the row's key (an empty answer stays
// empty, a null answer counts as the empty text); without a callback the row's built-in
// text. An id outside the table, or without a row (52-54), gives the empty text.
const char16_t* GetLocalizationText(TextId id);
// The callback's answer for any key (null counts as the empty text); dflt while no
// callback is installed.
const char16_t* GetLocalizationText(const char* key, const char16_t* dflt);
// The built-in text of a row, whatever the callback answers; the empty text for an id
// without a row. A caller falls back to it when a host's text does not fit its use.
const char16_t* GetLocalizationDefault(TextId id);
// The text of a row for use as a format: the callback's answer when it reads the first
// arguments of the row's built-in text, or none, as that text reads them, with fields of
// bounded width (reads_arguments_of), else the built-in text, so that no translation makes
// the formatter read an argument as what it is not or build a text without bound.
const char16_t* GetLocalizationFormat(TextId id);
// The key of a row; null for an id without a row.
const char* GetLocalizationKey(TextId id);
