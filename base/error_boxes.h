// The library's last-resort error reporting: message boxes that may end the process,
// assertion failures, the out-of-memory exit every allocating routine relies on, log
// hooks that are present but switched off, and splitting texts into lines.
#pragma once

#include <cstdarg>

// Caption of the boxes that may end the process.
inline constexpr const char16_t* kErrorExitCaption = u"Error Exit";
// Exit code of a process ended from the "Error Exit" box.
constexpr int kErrorExitCode = 22;
// Exit code of a process ended by exhausted memory.
constexpr int kOutOfMemoryExitCode = 1;

// Shows the formatted text (at most 1023 characters) in the "Error Exit" box with OK and
// Cancel; OK ends the process with exit code 22, Cancel returns 2 (IDCANCEL).
int error_exit(const char16_t* fmt, ...);
// The same box from an argument list, never ending the process: true when Cancel was pressed.
bool qvtxlib_vprint_error_exit(const char16_t* fmt, va_list args);
// error_exit with the failed expression and its place.
int qv_assertfail(const char* expr, const char* file, int line);
int qv_assertfail_comments(const char* expr, const char* file, int line, const char* comment);
// Shows the formatted text (at most 511 characters) in the "Error Exit" box with an OK
// button; returns the box's answer; never ends the process.
int error_message(const char16_t* fmt, ...);
// Shows the text in a box captioned with the localized "Błąd" and an OK button.
void dispaly_error(const char16_t* text);
// Shows the localized out-of-memory text and ends the process with exit code 1; a box
// that cannot be shown (memory runs out in it) ends the process all the same. It lets
// nothing out but what an end-process hook of a test throws.
[[noreturn]] void dispaly_out_of_memory_and_exit();

// Log hooks: switched off, free to call.
void log_print(const char16_t* fmt, ...);
void log_keep_buffer();
void log_shift_print(const char16_t* fmt, ...);
void log_time_print(const char16_t* fmt, ...);
void log_memory_usage();
void log_flush_buffer();
// Flushes a C-runtime file handle to disk; 0 on success, -1 on failure.
int std_commit_file(int fd);
// Sets the level threshold, the flag no one reads and the print switch.
void log_level_set(int level, bool flag, bool print);
// Formats the message (at most 517 bytes) and, when level is within the threshold and
// the print switch is on, writes it to standard output with the time before its first line.
void log_level_print(int level, const char* fmt, ...);

// Splits the text in place at line feeds; count gets the number of lines and longest the
// length of the longest; returns a new C-heap array of count line pointers (the caller
// frees it), or null when it cannot be allocated (longest then 0).
char** line_no_length(int* count, int* longest, char* text);
char16_t** line_no_length(int* count, int* longest, char16_t* text);
