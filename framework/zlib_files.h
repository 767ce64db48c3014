// Whole files compressed or decompressed as one raw zlib stream (the zlib format with
// its header: neither gzip nor a zip archive). The answers are zlib's codes: 0 success,
// -1 a file error, -3 a data error, or the code of the stream's initialisation.
#pragma once

#include <cstdio>

// Compresses the file at source into a new file at target with the zlib level. -1 when
// the source cannot be opened (no target is created then) or the target cannot be created.
int zip(const char16_t* source, const char16_t* target, int level);
// Compresses the rest of source into target.
int zip(std::FILE* source, std::FILE* target, int level);
// Decompresses the file at source into a new file at target; file errors as zip.
int unzip(const char16_t* source, const char16_t* target);
// Decompresses the stream at source's position into target; -3 when the data is not a
// zlib stream or ends before the stream does.
int unzip(std::FILE* source, std::FILE* target);
// The same decompression between two handles of the base library's file table, in
// pieces of 128 KiB; -1 when a read fails or a write writes fewer bytes than asked.
int unzip_into_from(int target, int source);
