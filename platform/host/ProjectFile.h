// Project files of the stand-in host: a zip archive whose entries are named streams.
// The host keeps its model in the entry kModelEntry; every other entry is a stream of
// a plug-in under its own name.
#pragma once

#include <map>
#include <stdexcept>
#include <string>

namespace ostrel {

inline constexpr const char* kModelEntry = "ostrel/model.json";

class ProjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every entry of the archive, by its UTF-8 name. Throws ProjectError naming the file
// and the failing step when the archive cannot be read.
std::map<std::string, std::string> read_archive(const std::string& path);

// Writes the entries as a new archive: first to a temporary file beside it, which is
// then renamed into place, so that a failed write leaves the old file untouched.
// Throws ProjectError naming the file and the failing step.
void write_archive(const std::string& path, const std::map<std::string, std::string>& entries);

}  // namespace ostrel
