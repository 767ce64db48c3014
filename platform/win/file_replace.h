// Replacing a file's contents safely: the new bytes go to a temporary file in the same
// folder, which is renamed over the target only once every byte reached the disk, so a
// failed write leaves the target as it was and no temporary behind. A symbolic link is
// followed to the file it names (the link stays), the replaced file's permissions are
// kept, and a target that is not a regular file (a folder, a device, a pipe) is refused,
// never renamed over.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace win {

// The permissions of a file that a replacement makes new (less the process's umask).
constexpr mode_t kNewFileMode = 0644;

// One replacement of a file. The constructor prepares it: it follows symbolic links from
// `target` (a UTF-8 path) to the file they finally name, refuses that file when it is
// there but is not a regular file, and creates the empty temporary beside it with the
// file's permissions (new_file_mode for a file made new). The new contents are then
// written with write(), or by a library to temporary() by path; commit() puts them in
// place. A replacement that is not committed removes its temporary when destroyed.
class FileReplacement {
 public:
  explicit FileReplacement(const std::string& target, mode_t new_file_mode = kNewFileMode);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // False once a step failed; error() then says why.
  bool ok() const { return error_.empty(); }
  // Why the replacement failed, in words that follow the file's name in a message ("is a
  // folder, not a file", "cannot be created in its folder (Permission denied)"); empty
  // while it goes on.
  const std::string& error() const { return error_; }
  // The file that is replaced: the target with its symbolic links followed.
  const std::string& final_target() const { return final_; }
  // The temporary file that takes the new contents: a short name of its own in the
  // final target's folder, whatever the length of the target's name.
  const std::string& temporary() const { return temporary_; }

  // Appends the bytes to the temporary; false (and error() set) on failure.
  bool write(std::string_view bytes);
  // Flushes the temporary to the disk and renames it over the final target, after
  // checking again that the target is no other kind of file; false (and error() set,
  // the temporary removed, the target untouched) on failure.
  bool commit();

 private:
  bool fail(const std::string& why);

  std::string final_;
  std::string temporary_;
  std::string error_;
  int fd_ = -1;
};

// Writes every byte to the descriptor, going on after an interrupted or partial write;
// false with errno set when a write fails (ENOSPC when the device takes no more).
bool write_all(int fd, std::string_view bytes);

// Writes the bytes to a temporary file beside `target` (its links followed), flushes it
// to the disk and renames it over the target; false, with the target untouched and no
// temporary left, on any failure, and `why` (when given) says what failed, as error()
// does.
bool replace_file(const std::string& target, std::string_view bytes, std::string* why = nullptr,
                  mode_t new_file_mode = kNewFileMode);

}  // namespace win
