// Moving a file to a new name, never over another file, as MoveFile does without its
// replace-existing flag: the file keeps its bytes and its identity (it is renamed, never
// copied), so the move takes the same moment whatever the file's size.
#pragma once

#include <string>

namespace win {

// What a move came to.
enum class MoveResult {
  Moved,      // the file is now at the new name only
  NameTaken,  // something is at the new name already: nothing changed
  Failed,     // the system refused (no such file, another file system, no permission): nothing changed
};

// Gives the directory entry at `from` (a UTF-8 path; a symbolic link is moved itself,
// not the file it names) the name `to`, on the same file system, never replacing what is
// at `to`. The rename refuses a taken name by itself (renameat2 with RENAME_NOREPLACE),
// so no other process can slip a file in between a check and the move. Where the file
// system cannot rename so (NFS, some FUSE file systems), the file is linked under the new
// name, which fails on a taken name as well, and its old name removed; where it holds no
// second links either, the move fails rather than risk a file at the new name.
MoveResult move_file(const std::string& from, const std::string& to);

namespace detail {
// The second way of move_file alone: a hard link under `to`, then `from` removed. Moved
// also when the old name cannot be removed (the file is at both names then).
MoveResult move_file_by_link(const std::string& from, const std::string& to);
}  // namespace detail

}  // namespace win
