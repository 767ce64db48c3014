// Files that are read: only a regular file is opened as one. A pipe (FIFO) would hold the
// reader until a writer came, a socket cannot be opened at all, and a device or a folder
// holds no file's bytes; each is refused at once with words that say what it is, so that
// every reader of the plug-in and of the host says the same.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace win {

// What a file of this mode (st_mode) is when it is no regular file, in words that follow
// its name and a colon: "a folder, not a file", "a pipe (FIFO), not a file", "a device,
// not a file", "a socket, not a file" or "not a regular file"; empty for a regular file.
std::string not_a_file(mode_t mode);

// Opens the file at path (UTF-8) with the open flags (O_RDONLY unless more are given;
// close-on-exec always), never waiting on a pipe: the file is opened without blocking,
// checked on its descriptor to be a regular file, and only then made blocking again.
// Answers the descriptor, or -1 with errno set and why (when given) saying why in words
// that follow the file's name and a colon: "no such file", what not_a_file says, or the
// system's reason ("permission denied").
int open_regular_file(const std::string& path, int flags, std::string* why = nullptr, mode_t new_file_mode = 0644);
// The same opened for reading as a C stream ("rb"); null with why on failure.
std::FILE* fopen_regular_file(const std::string& path, std::string* why = nullptr);
// Reads the whole regular file at path into bytes when it holds at most max_size bytes
// (every reader has a cap of its own):
// refused on its size before anything is read, and, whatever size the file reports (a
// file of /proc reports 0 and may yield gigabytes), once it yields a byte past max_size:
// it is read no further (at most 64 KiB past the cap) and held no larger than max_size,
// in a buffer that never grows past max_size either (grown_capacity).
// False with errno and why ("larger than N bytes" with EFBIG, or as
// open_regular_file says), bytes then untouched.
bool read_regular_file(const std::string& path, std::string& bytes, std::uint64_t max_size, std::string* why = nullptr);
// The capacity that the buffer of a capped reader grows to when it must hold `needed`
// bytes and has room for `capacity`: twice that room, so that what is read a piece at a
// time moves a few times only, yet never more than `most`, the most the reader holds (its
// cap, or a size it knows). A string's or vector's own growth doubles past it: a scene
// of 192 MiB read from a file that reported less took a buffer of 256 MiB, and 384 MiB
// while the bytes moved into it. Needs needed <= most; answers capacity when it has room.
std::size_t grown_capacity(std::size_t capacity, std::size_t needed, std::size_t most);

namespace detail {
// What read_regular_file does once the file is open: reads the descriptor from where it
// stands to its end into bytes, taking `reported` (the size the file reported) as a hint
// only, under the same cap and with the same answers.
bool read_capped(int fd, std::uint64_t reported, std::string& bytes, std::uint64_t max_size, std::string* why);
}  // namespace detail

// Why the file at path cannot be opened for reading as a regular file, in the words of
// open_regular_file and with its errno; empty when it can. For the readers that hand the
// path to a library that opens the file itself (the loader of shared libraries, the zip
// library).
std::string why_unreadable(const std::string& path);

}  // namespace win
