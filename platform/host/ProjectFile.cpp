#include "platform/host/ProjectFile.h"

#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "platform/host/Scene.h"
#include "platform/host/input_files.h"
#include "platform/win/file_replace.h"
#include "platform/win/utf.h"

namespace ostrel {

namespace {

constexpr unsigned long kUtf8NamesFlag = 1u << 11;
// Entries are inflated through a buffer of this size.
constexpr unsigned kChunk = 1u << 16;

std::string size_text(std::uint64_t bytes) { return std::to_string(bytes) + " bytes"; }

// The name of the current entry, whatever its length.
bool current_name(unzFile archive, const unz_file_info64& info, std::string& name) {
  std::vector<char> buffer(static_cast<std::size_t>(info.size_filename) + 1, '\0');
  if (unzGetCurrentFileInfo64(archive, nullptr, buffer.data(), static_cast<uLong>(buffer.size()), nullptr, 0, nullptr,
                              0) != UNZ_OK)
    return false;
  name.assign(buffer.data(), static_cast<std::size_t>(info.size_filename));
  return true;
}

// The compression methods an entry may use: stored, and deflated.
constexpr unsigned long kMethodStored = 0;
constexpr unsigned long kMethodDeflated = 8;
// General-purpose flag bit 0: the entry's data is encrypted.
constexpr unsigned long kEncryptedFlag = 1u;

// Inflates the current entry, which declares info.uncompressed_size bytes; empty when
// it was read whole and sound, else why not.
std::string read_entry(unzFile archive, const unz_file_info64& info, std::string& bytes) {
  if (unzOpenCurrentFile(archive) != UNZ_OK) return "it cannot be opened";
  std::vector<char> chunk(kChunk);
  int read = 0;
  // Never more than the declared size is asked for, whatever the data holds past it:
  // the caps checked on that size hold for the data too. Room for it is set aside at
  // once (pages are not touched before data arrives), so that a large entry is not
  // copied over and over as it grows.
  bytes.reserve(static_cast<std::size_t>(info.uncompressed_size));
  for (std::uint64_t left = info.uncompressed_size; left > 0; left -= static_cast<std::uint64_t>(read)) {
    read = unzReadCurrentFile(archive, chunk.data(), static_cast<unsigned>(std::min<std::uint64_t>(left, kChunk)));
    if (read <= 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(read));
  }
  // Closing checks the checksum once the declared size was read.
  const int closed = unzCloseCurrentFile(archive);
  if (read < 0) return "its data is damaged";
  if (bytes.size() != info.uncompressed_size)
    return "its data ends after " + size_text(bytes.size()) + " of " + size_text(info.uncompressed_size);
  if (closed == UNZ_CRCERROR) return "its data fails its checksum";
  if (closed != UNZ_OK) return "it cannot be closed";
  return {};
}

// Reads the header of the current entry; throws ProjectError when it is damaged.
void current_header(unzFile archive, const std::string& path, unz_file_info64& info, std::string& name) {
  info = {};
  if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
      !current_name(archive, info, name))
    throw ProjectError(path + ": damaged entry header");
}

// Why the entry is left out without inflating it, or empty when it is to be read.
// seen: the names of the entries to be read before it, to which its name is added.
std::string why_not_read(const std::string& name, const unz_file_info64& info, const ArchiveLimits& limits,
                         std::set<std::string>& seen) {
  if (!is_utf8(name)) return "its name is not UTF-8 text";
  if (name.find('\0') != std::string::npos) return "its name holds a zero byte";
  if (info.compression_method != kMethodStored && info.compression_method != kMethodDeflated)
    return "compression method " + std::to_string(info.compression_method) + " is not supported";
  if ((info.flag & kEncryptedFlag) != 0) return "it is encrypted";
  if (info.uncompressed_size > limits.entry)
    return "it declares " + size_text(info.uncompressed_size) + ", more than the " + size_text(limits.entry) +
           " an entry may hold";
  if (!seen.insert(name).second) return "the name is used by an earlier entry, which is kept";
  return {};
}

}  // namespace

Archive read_archive(const std::string& path, const ArchiveLimits& limits) {
  if (const std::string why = why_unreadable(path); !why.empty()) throw ProjectError(path + ": " + why);
  unzFile archive = unzOpen64(path.c_str());
  if (archive == nullptr) throw ProjectError(path + ": not a readable project file (zip archive)");
  struct Close {
    unzFile archive;
    ~Close() { unzClose(archive); }
  } close{archive};

  // Two walks over the list of entries: the first adds up what the entries to be read
  // declare, so that an archive declaring more than a project holds is refused before
  // anything is inflated; the second inflates them.
  std::vector<std::string> left_out_why;
  std::uint64_t total = 0;
  {
    std::set<std::string> seen;
    for (int status = unzGoToFirstFile(archive); status != UNZ_END_OF_LIST_OF_FILE;
         status = unzGoToNextFile(archive)) {
      if (status != UNZ_OK) throw ProjectError(path + ": damaged list of entries");
      unz_file_info64 info;
      std::string name;
      current_header(archive, path, info, name);
      left_out_why.push_back(why_not_read(name, info, limits, seen));
      if (!left_out_why.back().empty()) continue;
      if (info.uncompressed_size > limits.total - total)
        throw ProjectError(path + ": its entries declare more than " + size_text(limits.total) +
                           ", more than a project holds");
      total += info.uncompressed_size;
    }
  }

  Archive result;
  std::size_t index = 0;
  for (int status = unzGoToFirstFile(archive); status != UNZ_END_OF_LIST_OF_FILE && index < left_out_why.size();
       status = unzGoToNextFile(archive), ++index) {
    if (status != UNZ_OK) throw ProjectError(path + ": damaged list of entries");
    unz_file_info64 info;
    std::string name;
    current_header(archive, path, info, name);
    std::string why = std::move(left_out_why[index]);
    std::string bytes;
    if (why.empty()) why = read_entry(archive, info, bytes);
    if (why.empty())
      result.entries.emplace(name, std::move(bytes));
    else
      result.left_out.push_back({name, why});
  }
  return result;
}

Project read_project(const std::string& path, const ArchiveLimits& limits) {
  Archive archive = read_archive(path, limits);
  Project project;
  for (const Archive::LeftOut& entry : archive.left_out) {
    if (entry.name == kModelEntry)
      throw ProjectError(path + ": the model (" + kModelEntry + ") cannot be read: " + entry.reason);
    project.left_out.push_back(path + ": the stream " + entry.name + " was left out: " + entry.reason);
  }
  const auto model_entry = archive.entries.find(kModelEntry);
  if (model_entry == archive.entries.end()) throw ProjectError(path + ": the project file holds no model");
  project.model = read_scene_text(model_entry->second, path + ": " + kModelEntry);
  archive.entries.erase(model_entry);
  for (auto& [name, bytes] : archive.entries) project.streams[win::from_utf8(name)] = std::move(bytes);
  return project;
}

void write_archive(const std::string& path, const std::map<std::string, std::string>& entries,
                   const ArchiveLimits& limits) {
  write_archive_views(path, ArchiveViews(entries.begin(), entries.end()), limits);
}

void write_archive_views(const std::string& path, const ArchiveViews& entries, const ArchiveLimits& limits) {
  // A project that could not be opened again is not saved: the old file stays.
  std::uint64_t total = 0;
  for (const auto& [name, bytes] : entries) {
    if (bytes.size() > limits.entry)
      throw ProjectError(path + ": not saved: " + (name == kModelEntry ? "the model (" + name + ")" : "the stream " + name) +
                         " is " + size_text(bytes.size()) + ", more than the " + size_text(limits.entry) +
                         " an entry may hold");
    total += bytes.size();
  }
  if (total > limits.total)
    throw ProjectError(path + ": not saved: its entries hold " + size_text(total) + ", more than the " +
                       size_text(limits.total) + " a project may hold");
  // The archive is written to a temporary beside the file that the path finally names
  // and put in its place only when whole; a folder or device there is never replaced.
  win::FileReplacement replacement(path);
  if (!replacement.ok()) throw ProjectError(path + ": " + replacement.error());
  const std::string& temporary = replacement.temporary();
  zipFile archive = zipOpen64(temporary.c_str(), APPEND_STATUS_CREATE);
  if (archive == nullptr) throw ProjectError(path + ": cannot be created");
  bool written = true;
  std::string failed;
  for (const auto& [name, bytes] : entries) {
    zip_fileinfo info{};
    info.tmz_date.tm_year = 1980;  // a fixed date: the same project gives the same file
    info.tmz_date.tm_mday = 1;
    if (zipOpenNewFileInZip4_64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                kUtf8NamesFlag, bytes.size() >= 0xFFFFFFFFu) != ZIP_OK ||
        zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
        zipCloseFileInZip(archive) != ZIP_OK) {
      written = false;
      failed = "entry " + name + " cannot be written";
      break;
    }
  }
  if (zipClose(archive, nullptr) != ZIP_OK && written) {
    written = false;
    failed = "cannot be completed";
  }
  if (!written) throw ProjectError(path + ": " + failed);
  if (!replacement.commit()) throw ProjectError(path + ": " + replacement.error());
}

}  // namespace ostrel
