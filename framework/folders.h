// Folders and file names of the framework: the application-data folders (the user's
// local and roaming ones and the machine's common one, mapped to the XDG folders),
// paths joined with a trailing separator, and new temporary and GUID file names. Folder
// queries answer the empty text when the folder cannot be found.
#pragma once

#include <initializer_list>

#include "platform/vcl/SysUtils.h"
#include "platform/vcl/UnicodeString.h"

// Which application-data folder: any other value counts as LocalAppData.
enum AppDataType : int { LocalAppData = 0, RoamingAppData = 1, CommonAppData = 2 };

// The folder, without a trailing separator.
UnicodeString get_app_data_path(AppDataType type);
// The folder joined with each name in turn (a name such as "A\B" is two folders), with a
// trailing separator; every missing folder of it is created. Folders that cannot be
// created are not reported. The names end with a null pointer.
UnicodeString create_app_data_path(AppDataType type, ...);
UnicodeString create_app_data_path(AppDataType type, std::initializer_list<const char16_t*> names);

// Windows shell folder numbers that have a place here.
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;
constexpr int CSIDL_PROGRAM_FILESX86 = 0x002A;
constexpr int CSIDL_COMMON_DOCUMENTS = 0x002E;
// A shell folder by its number; the application-data folders only: program files and
// common documents have no counterpart here, and answer the empty text.
UnicodeString get_known_folder_path(int csidl);
UnicodeString get_program_files_path();
UnicodeString get_program_files32_path();
UnicodeString get_common_documents_path();
// The temporary folder, with a trailing separator.
UnicodeString get_temp_path();
// A new, empty temporary file with the prefix "tmp" in the temporary folder; empty on failure.
UnicodeString get_temporary_filename();

// a joined with b, with a trailing separator.
UnicodeString combine_paths(const UnicodeString& a, const UnicodeString& b);
// The same, and every missing folder of it is created.
UnicodeString combine_and_create_paths(const UnicodeString& a, const UnicodeString& b);
// dir joined with name; a non-empty ext (with its dot) replaces the result's extension.
UnicodeString combine_filename(const UnicodeString& dir, const UnicodeString& name, const UnicodeString& ext);
// A new file in dir named prefix (or "temp") followed by 8 random hexadecimal digits,
// with ext: created empty and exclusively, so that no other caller gets the same name.
// Empty when no such file can be created.
UnicodeString get_temp_filename(const UnicodeString& dir, const UnicodeString& ext, const UnicodeString& prefix);
// A new file in dir named by a new GUID (lower case, with hyphens, without braces) with ext.
UnicodeString get_guid_filename(const UnicodeString& dir, const UnicodeString& ext);
// The folder of the path, absolute, with a trailing separator.
UnicodeString extract_file_dir(const UnicodeString& path);
// The text between the first and the second double quote of the error's message (the
// file name that file-stream errors quote); empty with fewer than two.
UnicodeString GetFilePath(const Exception& error);

inline constexpr const char16_t* Path_Ext_temp = u".temp";
