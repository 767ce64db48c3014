// Path and folder utilities on wide paths of at most 259 characters, '\' and '/' both
// separators: rebuilding paths, making folder trees, the current folder, resolving
// relative paths, temporary and backup file names, deleting folders' files.
#pragma once

// 0 when the folder exists or was made, -1 when it cannot be made.
int make_dir(const char16_t* path);
// Creates every missing folder along the path; with is_file_path the last component is a
// file name. False as soon as a creation fails.
bool make_directories(const char16_t* path, bool is_file_path);
char16_t* change_file_and_ext(char16_t* out, const char16_t* path, const char16_t* name, const char16_t* extension);
char16_t* add_dir(char16_t* out, const char16_t* path, const char16_t* subfolder);
// 8-bit path without the last folder of its folder part; the removed name to removed.
char* del_dir(char* out, const char* path, char* removed);
// The parts chosen by the bits 1 drive, 2 folder, 4 name, 8 extension; into out (260
// characters) or, for a null out, into a static buffer shared with
// extend_filename_to_current_path.
char16_t* extract_from_path(char16_t* out, const char16_t* path, int parts);
const char16_t* get_file_name_ptr(const char16_t* path);
char16_t* to_path(char16_t* path);
char16_t* normalize_path(char16_t* target, const char16_t* source);
// The current folder with a trailing separator.
char16_t* get_current_dir(char16_t* buffer);
int set_current_dir(const char16_t* path);
int change_dir(const char16_t* path);
// Makes a folder path absolute in place (the buffer holds 260 characters).
char16_t* extend_path_to_current(char16_t* path);
// Removes the components "." and, with the one before, "..".
char16_t* repaire_path(char16_t* path);
// The file path with its folder made absolute, in the shared static buffer.
char16_t* extend_filename_to_current_path(const char16_t* path);
bool drive_nb_ready(int number);
bool drive_ready(char letter);
bool check_full_name_ready(const char16_t* path);
char16_t* make_backup_dir_file_name(char16_t* out, const char16_t* folder, const char16_t* file, const char16_t* extension);
// A new empty file with a unique name in the temporary folder; false when none can be made.
bool get_temporary_filename(char16_t* out, const char16_t* prefix);
char16_t* strip_invalid_chars(char16_t* name);
// An 8-bit Windows-1250 path to wide text, at most max characters with the terminator.
char16_t* path_ansi_to_wide(char16_t* out, const char* text, int max);
// Deletes every plain file of the folder that matches the mask; false at the first that
// cannot be deleted.
bool remove_dir_files(const char16_t* folder, const char16_t* mask);
// Deletes the folder with its whole content.
bool remove_directory_with_files(const char16_t* folder);
