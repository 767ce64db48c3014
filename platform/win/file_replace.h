// Replacing a file's contents safely: the new bytes go to a temporary file in the same
// folder, which is renamed over the target only once every byte reached the disk, so a
// failed write leaves the target as it was and no temporary behind.
#pragma once

#include <string>
#include <string_view>

namespace win {

// A name for a new temporary file beside `target` (a UTF-8 path): the target's name with
// ".~<process>-<counter>.tmp" appended, unique within the process.
std::string temporary_path_beside(const std::string& target);

// Renames `temporary` over `target`; on failure the temporary is removed and the
// answer is false.
bool commit_temporary(const std::string& temporary, const std::string& target);

// Writes the bytes to a temporary file beside `target`, flushes it to the disk and
// renames it over the target; false, with the target untouched and no temporary left,
// on any failure.
bool replace_file(const std::string& target, std::string_view bytes);

}  // namespace win
