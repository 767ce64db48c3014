// Moving a file without replacing: one rename that refuses a taken name, or a second
// link and the old name removed where the file system has no such rename.
#include "platform/win/file_move.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace win {

namespace detail {

MoveResult move_file_by_link(const std::string& from, const std::string& to) {
  // linkat without AT_SYMLINK_FOLLOW links a symbolic link itself, as rename moves it.
  if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0)
    return errno == EEXIST ? MoveResult::NameTaken : MoveResult::Failed;
  // Should the old name stay, the file is still at the new one, which is what counts.
  ::unlink(from.c_str());
  return MoveResult::Moved;
}

}  // namespace detail

MoveResult move_file(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return MoveResult::Moved;
  const int error = errno;
  if (error == EEXIST) return MoveResult::NameTaken;
  // EINVAL: the file system takes no RENAME_NOREPLACE (the names are those of two
  // files, never a folder and one inside it); ENOSYS: a kernel before 3.15.
  if (error == EINVAL || error == ENOSYS) return detail::move_file_by_link(from, to);
  return MoveResult::Failed;
}

}  // namespace win
