// Named streams of the host's project file (an OQF file), read and written through two
// small interfaces so that the code that fills or reads a stream does not know where the
// bytes go: to the host's project file, or to a zip archive standing in for it. Every
// implementation puts its name prefix in front of the stream names it is given.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/UnicodeString.h"

#if COLLISIONS_FILE_CONTAINERS
class Zip_File;
class Zip_Write_File;
#endif

class OQFReader {
 public:
  // Opens the stream of that name; false when there is none.
  virtual bool begin_read_oqf(const char16_t* name) = 0;
  // Reads up to size bytes of the open stream; answers what the underlying read answers.
  virtual unsigned read_oqf(void* buffer, unsigned size) = 0;
  // The size in bytes of the stream opened last.
  virtual unsigned get_oqf_size() = 0;

 protected:
  ~OQFReader() = default;
};

class OQFWriter {
 public:
  // Starts the stream of that name; false when it cannot be started.
  virtual bool begin_write_oqf(const char16_t* name) = 0;
  // Appends size bytes to the stream; false when they were not written.
  virtual bool write_oqf(void* buffer, unsigned size) = 0;

 protected:
  ~OQFWriter() = default;
};

// The streams of the host's project file: valid inside the host's model-load callback
// (reading) and project-save callback (writing).
class PluginOQFReader final : public OQFReader {
 public:
  PluginOQFReader(void* host, UnicodeString prefix) : host_(host), prefix_(std::move(prefix)) {}
  // A null name answers false without asking the host.
  bool begin_read_oqf(const char16_t* name) override;
  unsigned read_oqf(void* buffer, unsigned size) override;
  unsigned get_oqf_size() override;

 private:
  void* host_;
  UnicodeString prefix_;
};

class PluginOQFWriter final : public OQFWriter {
 public:
  PluginOQFWriter(void* host, UnicodeString prefix) : host_(host), prefix_(std::move(prefix)) {}
  // A null name answers false without asking the host.
  bool begin_write_oqf(const char16_t* name) override;
  bool write_oqf(void* buffer, unsigned size) override;

 private:
  void* host_;
  UnicodeString prefix_;
};

#if COLLISIONS_FILE_CONTAINERS
// The streams as entries of a zip archive on disk. With an empty file name there is no
// archive, and every operation answers false, 0 or an empty list.
class FileOQFReader final : public OQFReader {
 public:
  FileOQFReader(const UnicodeString& file_name, UnicodeString prefix);
  ~FileOQFReader();
  FileOQFReader(const FileOQFReader&) = delete;
  FileOQFReader& operator=(const FileOQFReader&) = delete;

  bool begin_read_oqf(const char16_t* name) override;
  // 0 without an archive, for a null buffer or size 0.
  unsigned read_oqf(void* buffer, unsigned size) override;
  unsigned get_oqf_size() override;
  // Replaces the list by the names of all entries of the archive, first to last, prefix
  // included.
  void get_file_list(std::vector<UnicodeString>& list);

 private:
  UnicodeString prefix_;
  std::unique_ptr<Zip_File> zip_;
};

class FileOQFWriter final : public OQFWriter {
 public:
  // create true: a new archive replaces the file; false: entries are added to it. An
  // archive that cannot be opened leaves no writer, and every write answers false.
  FileOQFWriter(const UnicodeString& file_name, UnicodeString prefix, bool create);
  // Closes the archive.
  ~FileOQFWriter();
  FileOQFWriter(const FileOQFWriter&) = delete;
  FileOQFWriter& operator=(const FileOQFWriter&) = delete;

  bool begin_write_oqf(const char16_t* name) override;
  // false without an archive, for a null buffer or size 0.
  bool write_oqf(void* buffer, unsigned size) override;

 private:
  UnicodeString prefix_;
  std::unique_ptr<Zip_Write_File> zip_;
};
#endif  // COLLISIONS_FILE_CONTAINERS: the 64-bit library only

// What read_oqf_stream found.
enum class OQFReadResult {
  Missing,     // the project file has no such stream
  Read,        // the whole stream was read
  Unreadable,  // the stream exists but could not be read whole
};

// The largest stream that read_oqf_stream reads: 64 MiB, far beyond any stream the
// plug-in writes (a test of a few kilobytes; a list of a million ids is 25 MB), and
// small enough that a damaged size cannot exhaust memory.
inline constexpr unsigned kMaxOQFStreamSize = 0x4000000u;

// Reads the whole stream of that name into bytes. The bytes are replaced only when the
// answer is Read; a short read, a stream larger than kMaxOQFStreamSize (refused before
// anything is reserved for it), and one whose buffer cannot be made (memory runs out;
// nothing of it is read) are Unreadable.
OQFReadResult read_oqf_stream(OQFReader& reader, const char16_t* name, std::string& bytes);
// Writes bytes as the stream of that name; when the stream cannot be started nothing is
// written. False when the stream was not started or not written.
bool write_oqf_stream(OQFWriter& writer, const char16_t* name, const std::string& bytes);
