// Process services of the library: the program's command line as an argument vector
// with a switch lookup, file names in the program's folder, positioned reads and writes
// on C-runtime file handles, sleeping, the alarm beep and integer sort comparators.
#pragma once

#include <cstddef>

// The arguments of the program (win_argv[0] its path), ended by a null pointer.
extern int win_argc;
extern char16_t** win_argv;

// Replaces the argument vector by the split of a Windows command line: arguments are
// separated by spaces; one that begins with a double quote runs to the next double quote
// (which is dropped). The process's own arguments are taken when the library is loaded.
void qv_set_command_line(const char16_t* command_line);
// The rest of the first argument after the program's path that starts with '/' or '-'
// followed by key; null when there is none.
const char16_t* get_prog_arg(char key);

// out = the drive and folder of the program joined with the name and extension of name
// (out holds QV_MAX_PATH characters); returns out.
char16_t* make_full_file_name(char16_t* out, const char16_t* name);
// Opens that full name with C-runtime flags (_O_RDONLY 0, _O_WRONLY 1, _O_RDWR 2,
// _O_APPEND 8, _O_CREAT 0x100, _O_TRUNC 0x200, _O_EXCL 0x400); a created file is
// read-only (permission 0), and what is no regular file (a pipe, a folder) is refused at
// once. The handle, or -1.
int path_open(const char16_t* name, int flags);
int path_sopen(const char16_t* name, int flags, int share);
// Whether the name has both a drive (or the root of an absolute path) and a folder.
bool is_full_file_name(const char16_t* name);
// Seek to the offset from the start, then read / write; the C runtime's count or -1.
int std_lread(int fd, long long offset, void* buffer, unsigned size);
int std_lwrite(int fd, long long offset, const void* data, unsigned size);

// Suspends the calling thread for ms milliseconds.
void qv_sleep(int ms);
// The first call in a process sounds the alarm; every later call does nothing.
void win_beep();
// Sort comparators: *a - *b.
int cmp_int_int(const void* a, const void* b);
int cmp_int_int(int* a, int* b);

// Translates C-runtime open flags of Windows into those of the system.
int posix_open_flags(int flags);
