/*
 * Moves named byte streams between plug-in code and either the host's project file or a zip
 * archive. The plugin reader and writer forward each call to the host functions, prefixing the
 * name. The file variants do the same against a Zip_File or Zip_Write_File and turn archive
 * exceptions into false. read_oqf_stream and write_oqf_stream drive either kind through the
 * interface in order: begin, then size and a single read, or begin and a single write.
 */
#include "framework/OQFStream.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <new>

#include "framework/viewer_functions.h"
#include "platform/win/utf.h"
#if COLLISIONS_FILE_CONTAINERS
#include "framework/Zip_File.h"
#endif

namespace {

// The prefix is joined with no separator, so prefix u"col/" and name u"t" give u"col/t".
std::u16string full_name(const UnicodeString& prefix, const char16_t* name) { return prefix.str() + name; }

}  // namespace

// ---------------------------------------------------------------------------------------
// The host's project file

bool PluginOQFReader::begin_read_oqf(const char16_t* name) {
  if (name == nullptr) return false;
  return ::begin_read_oqf(host_, full_name(prefix_, name).c_str());
}

unsigned PluginOQFReader::read_oqf(void* buffer, unsigned size) { return ::read_oqf(host_, buffer, size); }

unsigned PluginOQFReader::get_oqf_size() { return ::get_oqf_size(host_); }

bool PluginOQFWriter::begin_write_oqf(const char16_t* name) {
  if (name == nullptr) return false;
  return ::begin_write_oqf(host_, full_name(prefix_, name).c_str());
}

bool PluginOQFWriter::write_oqf(void* buffer, unsigned size) { return ::write_oqf(host_, buffer, size); }

#if COLLISIONS_FILE_CONTAINERS
// ---------------------------------------------------------------------------------------
// A zip archive on disk

FileOQFReader::FileOQFReader(const UnicodeString& file_name, UnicodeString prefix) : prefix_(std::move(prefix)) {
  if (!file_name.IsEmpty()) zip_ = std::make_unique<Zip_File>(file_name, nullptr);
}

FileOQFReader::~FileOQFReader() = default;

bool FileOQFReader::begin_read_oqf(const char16_t* name) {
  if (!zip_ || name == nullptr) return false;
  // Archive entry names are UTF-8, so the prefixed name is converted before the lookup.
  return zip_->goto_file(win::to_utf8(full_name(prefix_, name)).c_str());
}

unsigned FileOQFReader::read_oqf(void* buffer, unsigned size) {
  if (!zip_ || buffer == nullptr || size == 0) return 0;
  return static_cast<unsigned>(zip_->read_current_file(buffer, size));
}

unsigned FileOQFReader::get_oqf_size() {
  if (!zip_) return 0;
  // The size is clamped, so an entry of 2^32 bytes or more reports 4294967295, which
  // read_oqf_stream then refuses as too large.
  return static_cast<unsigned>(std::min<unsigned long long>(zip_->current_file_size(),
                                                            std::numeric_limits<unsigned>::max()));
}

void FileOQFReader::get_file_list(std::vector<UnicodeString>& list) {
  list.clear();
  if (!zip_) return;
  for (bool more = zip_->goto_first_file(); more; more = zip_->goto_next_file()) {
    // Each listed name comes from the archive as it is stored, prefix included.
    UnicodeString name = from_utf8(zip_->current_file_name());
    list.push_back(name);
  }
}

FileOQFWriter::FileOQFWriter(const UnicodeString& file_name, UnicodeString prefix, bool create)
    : prefix_(std::move(prefix)) {
  if (file_name.IsEmpty()) return;
  try {
    // A raised exception leaves zip_ null, and every later call checks for that.
    zip_ = std::make_unique<Zip_Write_File>(&file_name, create, nullptr);
  } catch (const std::exception&) {
    // No archive: every write answers false.
  }
}

FileOQFWriter::~FileOQFWriter() = default;

bool FileOQFWriter::begin_write_oqf(const char16_t* name) {
  if (!zip_ || name == nullptr) return false;
  try {
    zip_->begin_write_file(win::to_utf8(full_name(prefix_, name)).c_str(), nullptr);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool FileOQFWriter::write_oqf(void* buffer, unsigned size) {
  if (!zip_ || buffer == nullptr || size == 0) return false;
  try {
    zip_->write_file(buffer, size);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

#endif  // COLLISIONS_FILE_CONTAINERS

// ---------------------------------------------------------------------------------------
// Whole streams

OQFReadResult read_oqf_stream(OQFReader& reader, const char16_t* name, std::string& bytes) {
  if (!reader.begin_read_oqf(name)) return OQFReadResult::Missing;
  const unsigned size = reader.get_oqf_size();
  // The size is checked before any memory is reserved for the stream.
  if (size > kMaxOQFStreamSize) return OQFReadResult::Unreadable;
  std::string read;
  try {
    read.resize(size);
  } catch (const std::bad_alloc&) {
    // Memory ran out: the stream is not read, as one that the host could not deliver.
    return OQFReadResult::Unreadable;
  }
  // An empty stream is Read without any read call. A short read leaves bytes untouched, because
  // the data went into a local buffer.
  if (size > 0 && reader.read_oqf(read.data(), size) != size) return OQFReadResult::Unreadable;
  bytes = std::move(read);
  return OQFReadResult::Read;
}

bool write_oqf_stream(OQFWriter& writer, const char16_t* name, const std::string& bytes) {
  // The size is checked before the stream is started, so an oversized buffer leaves no empty
  // stream behind.
  if (bytes.size() > std::numeric_limits<unsigned>::max()) return false;
  if (!writer.begin_write_oqf(name)) return false;
  // The write is skipped for empty bytes because FileOQFWriter::write_oqf answers false for size
  // 0.
  if (bytes.empty()) return true;
  return writer.write_oqf(const_cast<char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
}
