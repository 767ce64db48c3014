#include "platform/host/ProjectFile.h"

#include <unzip.h>
#include <zip.h>

#include <cstdio>
#include <vector>

namespace ostrel {

namespace {

constexpr unsigned long kUtf8NamesFlag = 1u << 11;

}  // namespace

std::map<std::string, std::string> read_archive(const std::string& path) {
  unzFile archive = unzOpen64(path.c_str());
  if (archive == nullptr) throw ProjectError(path + ": not a readable project file (zip archive)");
  struct Close {
    unzFile archive;
    ~Close() { unzClose(archive); }
  } close{archive};

  std::map<std::string, std::string> entries;
  for (int status = unzGoToFirstFile(archive); status != UNZ_END_OF_LIST_OF_FILE; status = unzGoToNextFile(archive)) {
    if (status != UNZ_OK) throw ProjectError(path + ": damaged entry list");
    unz_file_info64 info{};
    char name[1024];
    if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
      throw ProjectError(path + ": damaged entry header");
    if (unzOpenCurrentFile(archive) != UNZ_OK) throw ProjectError(path + ": entry " + name + " cannot be opened");
    std::string bytes;
    std::vector<char> chunk(1 << 16);
    int read = 0;
    while ((read = unzReadCurrentFile(archive, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0)
      bytes.append(chunk.data(), static_cast<std::size_t>(read));
    // Closing checks the entry's checksum.
    const int closed = unzCloseCurrentFile(archive);
    if (read < 0 || closed != UNZ_OK || bytes.size() != info.uncompressed_size)
      throw ProjectError(path + ": entry " + name + " is damaged");
    entries[name] = std::move(bytes);
  }
  return entries;
}

void write_archive(const std::string& path, const std::map<std::string, std::string>& entries) {
  const std::string temporary = path + ".saving";
  zipFile archive = zipOpen64(temporary.c_str(), APPEND_STATUS_CREATE);
  if (archive == nullptr) throw ProjectError(path + ": cannot be created");
  bool written = true;
  std::string failed;
  for (const auto& [name, bytes] : entries) {
    zip_fileinfo info{};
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
  if (!written) {
    std::remove(temporary.c_str());
    throw ProjectError(path + ": " + failed);
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw ProjectError(path + ": cannot be replaced");
  }
}

}  // namespace ostrel
