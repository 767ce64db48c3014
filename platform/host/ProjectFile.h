// Project files of the stand-in host: a zip archive whose entries are named streams.
// The host keeps its model in the entry kModelEntry; every other entry is a stream of
// a plug-in under its own name.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/Host.h"
#include "platform/host/Scene.h"

namespace ostrel {

inline constexpr const char* kModelEntry = "ostrel/model.json";

class ProjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How much an archive may hold once inflated. One entry holds as much as the largest
// scene the host opens (kMaxSceneBytes, 192 MiB), so that every model the host shows can
// be saved and opened again; all entries together, that model with one plug-in stream at
// the plug-in's own cap of 64 MiB. The host holds every entry in memory and a save writes
// them from where they are held (only the model's text is made for it), so the entries
// stay well within 512 MiB; parsing the model costs what opening a scene file of its size does
// (kMaxSceneBytes). What the entries to be read declare is added up over the whole list
// before anything is inflated, and no entry is inflated past what it declares, so a
// small file can never make the host allocate more than its caps. A save that would
// exceed them is refused (write_archive).
struct ArchiveLimits {
  std::uint64_t entry = kMaxSceneBytes;                             // 192 MiB: one entry, inflated
  std::uint64_t total = kMaxSceneBytes + (std::uint64_t{64} << 20);  // 256 MiB: all entries read, together
};

// What an archive held: every entry that was read whole and sound, by its UTF-8 name,
// and the entries that were left out, each with the reason.
struct Archive {
  struct LeftOut {
    std::string name;    // as the archive stores it
    std::string reason;  // "its data fails its checksum", ...
  };
  std::map<std::string, std::string> entries;
  std::vector<LeftOut> left_out;
};

// Reads every entry of the archive. An entry that cannot be read (damaged data, a
// checksum that fails, more than limits.entry, a compression method other than stored
// or deflated, encrypted data, a name that is not UTF-8, a name used before) is left out
// with its reason and the others are read; no entry is inflated before the sizes of all
// were checked. Throws ProjectError naming the file and the failing step when the
// archive as a whole cannot be read: no such file, a folder, not a zip archive, a
// damaged list of entries, or entries to be read that declare more than limits.total.
Archive read_archive(const std::string& path, const ArchiveLimits& limits = {});

// The model and the streams of a project file.
struct Project {
  Model model;
  std::map<std::u16string, std::string> streams;
  std::vector<std::string> left_out;  // a message for each stream that could not be read
};

// Reads a project file. A stream that cannot be read costs only that stream, and is
// named in left_out; throws ProjectError (or SceneError for the model's place) when the
// file cannot be read or its model cannot: missing, damaged or there twice.
Project read_project(const std::string& path, const ArchiveLimits& limits = {});

// Writes the entries as a new archive: first to a temporary file beside it, which is
// then renamed into place, so that a failed write leaves the old file untouched (a link
// is followed to its file, the file's permissions are kept, and a folder or device in
// its place is refused). Entries that read_archive with the same limits would not read
// back (one larger than limits.entry, all together larger than limits.total) are refused
// before the file is touched. Throws ProjectError naming the file and the failing step.
void write_archive(const std::string& path, const std::map<std::string, std::string>& entries,
                   const ArchiveLimits& limits = {});
// The same for entries whose bytes are held elsewhere: a save copies none of them.
using ArchiveViews = std::map<std::string, std::string_view>;
void write_archive_views(const std::string& path, const ArchiveViews& entries, const ArchiveLimits& limits = {});

}  // namespace ostrel
