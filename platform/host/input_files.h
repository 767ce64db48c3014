// Files that the user hands the host: why one cannot be read, in words for the user,
// and whether a text is UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/regular_file.h"

namespace ostrel {

// Why the file at path cannot be opened for reading: "no such file", "a folder, not a
// file", "a pipe (FIFO), not a file" and the other kinds of file that are no regular
// file, or the system's reason ("permission denied"); empty when it can be opened. Told
// without waiting on a pipe.
using win::why_unreadable;

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool is_utf8(std::string_view bytes);

}  // namespace ostrel
