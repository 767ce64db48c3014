/*
 * Maps each TextId to a row of a constant table holding a dotted key and a built-in Polish text,
 * and sends every lookup through one process-wide callback pointer. row_of checks the id and turns
 * away empty rows, and every getter starts from it. The text getter asks the callback by key and
 * uses the built-in text only while no callback is installed. The default getter skips the
 * callback, and the format getter accepts the callback's answer only when reads_arguments_of finds
 * it matches the built-in format. The callback may be replaced at any time, and each lookup reads
 * it once.
 */
#include "base/TextId.h"

#include <atomic>

#include "base/wide_format.h"

namespace {

// A row of the table; a null key marks an id with no row.
struct TextRow {
  const char* key;
  const char16_t* text;
};

// One row per id, in id order; rows 52-54 are empty.
constexpr TextRow kRows[TXT_COUNT] = {
    {"common.close", u"Zamknij"},
    {"common.name", u"Nazwa"},
    {"grid.choose_columns", u"Wybierz kolumny"},
    {"grid.export_into_file", u"Eksportuj zawartość do pliku"},
    {"grid.one_row_list", u"Lista jednowierszowa"},
    {"grid.adjust_col_size", u"Dopasuj szerokości kolumn"},
    {"grid.print", u"Wydrukuj"},
    {"grid.selection", u"Zaznaczenie"},
    {"grid.calc_column", u"Dolicz kolumnę"},
    {"grid.calc_columns", u"Doliczaj kolumny"},
    {"grid.move_up", u"Przenieś w górę"},
    {"grid.move_down", u"Przenieś w dół"},
    {"grid.get_defaults", u"Przywróć domyślne"},
    {"grid.expand_all", u"Rozwiń wszystkie"},
    {"grid.collapse_all", u"Zwiń wszystkie"},
    {"grid.cant_write_file", u"Nie można zapisać pliku. Plik może być używany przez inny program."},
    {"editor.too_high_value", u"Zbyt duża wartość.\n\nMaksymalna wartość to %lf"},
    {"editor.too_low_value", u"Zbyt mała wartość.\n\nMinimalna wartość to %lf"},
    {"warning.ok", u"OK"},
    {"warning.cancel", u"Anuluj"},
    {"warning.ok_cancel", u"OK|Anuluj"},
    {"warning.abort_retry_ignore", u"Porzuć|Ponów|Ignoruj"},
    {"warning.yes_no_cancel", u"Tak|Nie|Anuluj"},
    {"warning.yes_no", u"Tak|Nie"},
    {"warning.retry_cancel", u"Ponów|Anuluj"},
    {"warning.fatal_error", u"Błąd Fatalny"},
    {"warning.error", u"Błąd"},
    {"warning.warning", u"Ostrzeżenie"},
    {"warning.message", u"Wiadomość"},
    {"warning.question", u"Pytanie"},
    {"warning.attention", u"Uwaga"},
    {"warning.auto_safe", u"Trwa automatyczny zapis kopii bezpieczeństwa ..."},
    {"progress.please_wait", u"Proszę czekać ..."},
    {"progress.in_progress", u"operacja w toku"},
    {"progress.break", u"&Przerwij"},
    {"download.minutes_left", u"Pozostało %d m %d s"},
    {"download.kbytes_downloaded", u"Ściągnięto %d z %d KB"},
    {"print.zoom", u"Powiększenie"},
    {"print.page", u"Strona"},
    {"print.index", u"Spis treści"},
    {"print.index_hint", u"Spis treści|Pokazuje panel ze spisem treści"},
    {"print.first_page", u"Pierwsza strona|Wyświetlaj od pierwszej strony"},
    {"print.prev_page", u"Poprzednia strona|Wyświetlaj poprzednią stronę"},
    {"print.next_page", u"Następna strona|Wyświetlaj następną stronę"},
    {"print.last_page", u"Ostatnia strona|Wyświetlaj ostatnią stronę"},
    {"print.preview", u"Podgląd wydruku"},
    {"print.page_width", u"szerokość strony"},
    {"print.whole_page", u"cała strona"},
    {"print.page_range", u"Zakres stron"},
    {"combo.show_menu", u"Wysuń menu"},
    {"check.dont_show_again", u"Nie pokazuj więcej komunikatu"},
    {"error.out_of_memory", u"Brak dostępnej pamięci."},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {"day.mo", u"Pn"},
    {"day.tu", u"Wt"},
    {"day.we", u"Śr"},
    {"day.th", u"Cz"},
    {"day.fr", u"Pt"},
    {"day.sa", u"So"},
    {"day.su", u"N"},
    {"schedule.day_no_short", u"%d. dzień"},
    {"schedule.week_no_short", u"%d. tyd."},
    {"schedule.week_no_long", u"%d. tydzień"},
    {"schedule.month_no_short", u"%d. m-c"},
    {"schedule.month_no_long", u"%d. miesiąc"},
    {"schedule.quarter_no_short", u"%d. kw."},
    {"schedule.quarter_no_long", u"%d. kwartał"},
    {"schedule.quarter_year_short", u"%s kw. %d"},
    {"month.january", u"Styczeń"},
    {"month.february", u"Luty"},
    {"month.march", u"Marzec"},
    {"month.april", u"Kwiecień"},
    {"month.may", u"Maj"},
    {"month.june", u"Czerwiec"},
    {"month.july", u"Lipiec"},
    {"month.august", u"Sierpień"},
    {"month.september", u"Wrzesień"},
    {"month.october", u"Październik"},
    {"month.november", u"Listopad"},
    {"month.december", u"Grudzień"},
    {"number.first", u"I"},
    {"number.second", u"II"},
    {"number.third", u"III"},
    {"number.fourth", u"IV"},
    {"open.open_in_default_app", u"Otwórz w domyślnym programie"},
};

// Atomic so that installing and reading the pointer from different threads does not race on it;
// null, the starting value, means the built-in texts are used.
std::atomic<LocalizationEvent> g_callback{nullptr};

// Returns null for a negative id, for TXT_COUNT (87) and beyond, and for an empty row: id 53 gives
// null because kRows[53].key is null.
const TextRow* row_of(TextId id) {
  // Taken as an int because callers pass ids as plain numbers, so any int value can arrive here.
  const int index = static_cast<int>(id);
  if (index < 0 || index >= TXT_COUNT || kRows[index].key == nullptr) return nullptr;
  return &kRows[index];
}

}  // namespace

void SetLocalizationEvent(LocalizationEvent callback) { g_callback.store(callback); }

const char16_t* GetLocalizationText(TextId id) {
  const TextRow* row = row_of(id);
  // A static empty literal, so callers never get null from this getter.
  if (row == nullptr) return u"";
  return GetLocalizationText(row->key, row->text);
}

const char16_t* GetLocalizationText(const char* key, const char16_t* dflt) {
  // Loaded once so that the null check and the call use the same pointer even if another thread
  // installs a new one in between.
  const LocalizationEvent callback = g_callback.load();
  if (callback == nullptr) return dflt;
  const char16_t* text = callback(key);
  // Once a callback is installed, a key it does not answer shows as empty rather than as dflt;
  // dispaly_out_of_memory_and_exit relies on this empty text to fall back to the built-in one.
  return text != nullptr ? text : u"";
}

const char16_t* GetLocalizationDefault(TextId id) {
  const TextRow* row = row_of(id);
  return row != nullptr ? row->text : u"";
}

const char16_t* GetLocalizationFormat(TextId id) {
  const char16_t* text = GetLocalizationText(id);
  // The built-in text is the reference that the translation's arguments must match. For
  // TXT_DOWNLOAD_MINUTES_LEFT the built-in text reads two %d, so a translation reading a %s first
  // is rejected and the built-in text is returned. An empty answer reads no arguments and is kept.
  return reads_arguments_of(text, GetLocalizationDefault(id)) ? text : GetLocalizationDefault(id);
}

const char* GetLocalizationKey(TextId id) {
  const TextRow* row = row_of(id);
  // Unlike the text getters, an id without a row gives null here, not the empty text.
  return row != nullptr ? row->key : nullptr;
}
