/*
 * Formats messages into fixed stack buffers and shows them in topmost, task-modal error boxes
 * through MessageBoxW. error_exit and the assertion helpers end the process when OK is chosen,
 * while error_message and the argument-list variant only report. The out-of-memory exit takes its
 * texts through the TextId lookups, falls back to the built-in ones, and ends the process in every
 * case. Logging keeps a lazily built threshold and print switch; log_level_print formats the
 * message, splits it into lines with split_lines and prints it with a clock prefix, and the other
 * log hooks do nothing.
 */
#include "base/error_boxes.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "base/TextId.h"
#include "base/wide_format.h"
#include "platform/win/message_box.h"

namespace {

// Sizes of the formatting buffers, in characters with the terminator.
constexpr std::size_t kErrorExitBuffer = 1024;
constexpr std::size_t kErrorMessageBuffer = 512;
constexpr std::size_t kLogBuffer = 518;

// The style shared by every box here; each caller adds its buttons.
constexpr UINT kErrorBoxStyle = MB_ICONERROR | MB_TOPMOST | MB_TASKMODAL;

// Messages whose level is above `level` are dropped; `print` starts off, so nothing reaches
// standard output until log_level_set turns it on.
struct LogState {
  int level = 1;
  bool flag = true;
  bool print = false;
};

// A function-local static, built on first use, so it exists even when the first call comes during
// static initialisation.
LogState& log_state() {
  static LogState state;
  return state;
}

int show_error_exit_box(const char16_t* fmt, va_list args) {
  char16_t text[kErrorExitBuffer];
  // Bounded to 1024 characters with the terminator, so longer texts are cut. This consumes args,
  // and the caller remains responsible for va_end.
  qv_vsnwprintf(text, kErrorExitBuffer, fmt, args);
  return MessageBoxW(nullptr, text, kErrorExitCaption, MB_OKCANCEL | kErrorBoxStyle);
}

// The first pass counts lines as line feeds plus one, and the second replaces each line feed with
// a terminator in place, so every pointer is a C string inside text, which must be writable. For
// "a\nbc", count is 2, the lines are "a" and "bc", and longest is 2. An empty text gives one empty
// line. On allocation failure, count is already set.
template <typename Char>
Char** split_lines(int* count, int* longest, Char* text) {
  int lines = 1;
  for (const Char* p = text; *p != 0; ++p)
    if (*p == '\n') ++lines;
  *count = lines;
  *longest = 0;
  auto** array = static_cast<Char**>(std::malloc(sizeof(Char*) * static_cast<std::size_t>(lines)));
  if (array == nullptr) return nullptr;
  int index = 0;
  Char* start = text;
  for (Char* p = text;; ++p) {
    if (*p == '\n' || *p == 0) {
      const bool end = *p == 0;
      *p = 0;
      array[index++] = start;
      if (p - start > *longest) *longest = static_cast<int>(p - start);
      if (end) break;
      start = p + 1;
    }
  }
  return array;
}

}  // namespace

int error_exit(const char16_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const int answer = show_error_exit_box(fmt, args);
  va_end(args);
  // Any answer other than OK, such as Cancel, returns to the caller.
  if (answer == IDOK) win::end_process(kErrorExitCode);
  return answer;
}

// Pressing OK just returns false here; unlike error_exit, this variant does not call end_process.
bool qvtxlib_vprint_error_exit(const char16_t* fmt, va_list args) { return show_error_exit_box(fmt, args) == IDCANCEL; }

int qv_assertfail(const char* expr, const char* file, int line) {
  // %hs reads the narrow expression and file name inside the wide format.
  return error_exit(u"\nAssertion failed: %hs\nfile %hs, line %d\n", expr, file, line);
}

int qv_assertfail_comments(const char* expr, const char* file, int line, const char* comment) {
  return error_exit(u"\nAssertion failed: %hs\nfile %hs, line %d\n%hs\n", expr, file, line, comment);
}

int error_message(const char16_t* fmt, ...) {
  char16_t text[kErrorMessageBuffer];
  va_list args;
  va_start(args, fmt);
  qv_vsnwprintf(text, kErrorMessageBuffer, fmt, args);
  va_end(args);
  return MessageBoxW(nullptr, text, kErrorExitCaption, MB_OK | kErrorBoxStyle);
}

void dispaly_error(const char16_t* text) {
  // The caption is looked up on every call; with a callback that answers null it is empty.
  MessageBoxW(nullptr, text, GetLocalizationText(TXT_WARNING_ERROR), MB_OK | kErrorBoxStyle);
}

void dispaly_out_of_memory_and_exit() {
  // A lookup that memory keeps from answering answers an empty text: the built-in one
  // then tells why the process ends.
  const auto text = [](TextId id) {
    const char16_t* text = GetLocalizationText(id);
    // The fallback also covers a callback that answers null, which GetLocalizationText turns into
    // the empty text.
    return *text != u'\0' ? text : GetLocalizationDefault(id);
  };
  // Keeps a throw from the box (for example bad_alloc) from skipping end_process.
  try {
    MessageBoxW(nullptr, text(TXT_ERROR_OUT_OF_MEMORY), text(TXT_WARNING_ERROR), MB_OK | kErrorBoxStyle);
  } catch (...) {
    // Not even the box could be made (memory ran out in it): the process ends all the same.
  }
  win::end_process(kOutOfMemoryExitCode);
}

// Empty bodies: the arguments are ignored, so calls cost only the call.
void log_print(const char16_t*, ...) {}
void log_keep_buffer() {}
void log_shift_print(const char16_t*, ...) {}
void log_time_print(const char16_t*, ...) {}
void log_memory_usage() {}
// Passing -1 makes std_commit_file fail at once, so this flushes nothing.
void log_flush_buffer() { std_commit_file(-1); }

// fsync runs only for a non-negative descriptor; every failure collapses to -1.
int std_commit_file(int fd) { return fd >= 0 && ::fsync(fd) == 0 ? 0 : -1; }

void log_level_set(int level, bool flag, bool print) {
  log_state().level = level;
  log_state().flag = flag;
  log_state().print = print;
}

void log_level_print(int level, const char* fmt, ...) {
  // The level is checked before formatting, so filtered messages cost no formatting.
  if (level > log_state().level) return;
  char text[kLogBuffer];
  va_list args;
  va_start(args, fmt);
  // vsnprintf cuts the message to 517 bytes plus the terminator.
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  int count = 0;
  int longest = 0;
  char** lines = line_no_length(&count, &longest, text);
  // When the line array cannot be allocated, the message is dropped without a trace.
  if (lines == nullptr) return;
  if (log_state().print) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char clock[16];
    // The hour is padded with a space: 9:05:07 prints as " 9:05:07", which is eight characters.
    std::snprintf(clock, sizeof clock, "%2d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    std::printf("%s  %s\n", clock, lines[0]);
    // Ten spaces line continuation lines up under the first line's text: the eight-character clock
    // plus two spaces.
    for (int i = 1; i < count; ++i) std::printf("          %s\n", lines[i]);
    std::fflush(stdout);
  }
  // Only the array is freed; the lines point into the stack buffer.
  std::free(lines);
}

// Both overloads share the split_lines template.
char** line_no_length(int* count, int* longest, char* text) { return split_lines(count, longest, text); }
char16_t** line_no_length(int* count, int* longest, char16_t* text) { return split_lines(count, longest, text); }
