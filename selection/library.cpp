#include "selection/library.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "base/Find_File.h"
#include "base/error_boxes.h"
#include "platform/assertions.h"
#include "platform/win/known_folders.h"
#include "platform/win/utf.h"

namespace library {

namespace {

std::filesystem::path fs_path(const UnicodeString& path) { return std::filesystem::path(detail::systemPath(path)); }

struct FoundFile {
  UnicodeString name;
  std::int64_t written;
};

// The plain files of the folder whose extension is the given one (any case), those named
// after the GUID alone when one is given, newest first by their last-write time, names of
// the same time in order; hidden files (a leading dot), folders and special files are
// left out. Returns 0, or the system's error number when the folder cannot be listed
// (Find_File::error): found is empty then. A folder that is not there holds no files: it
// is listed, empty.
int listItemFiles(const UnicodeString& folder, const UnicodeString& extension, const TGUID* guid,
                  std::vector<FoundFile>& found) {
  found.clear();
  Find_File file(joinPath(folder, u"*." + extension), 0);
  if (file.error() != 0) return file.error() == ENOENT || file.error() == ENOTDIR ? 0 : file.error();
  for (; file.found(); file.Next()) {
    UnicodeString name(file.get_name());
    if (guid != nullptr) {
      const std::optional<TGUID> named = detail::guidOfItemFile(name);
      if (!named || *named != *guid) continue;
    }
    const std::int64_t written = detail::lastWriteTime(joinPath(folder, name));
    found.push_back({std::move(name), written});
  }
  std::sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) {
    return a.written != b.written ? a.written > b.written : a.name < b.name;
  });
  return 0;
}

}  // namespace

bool GuidComparator::operator()(const TGUID& a, const TGUID& b) const {
  const auto bytes = [](const TGUID& g) {
    std::array<unsigned char, 16> out{};
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(g.D1 >> (8 * i));
    for (int i = 0; i < 2; ++i) out[4 + i] = static_cast<unsigned char>(g.D2 >> (8 * i));
    for (int i = 0; i < 2; ++i) out[6 + i] = static_cast<unsigned char>(g.D3 >> (8 * i));
    for (int i = 0; i < 8; ++i) out[8 + i] = g.D4[i];
    return out;
  };
  return bytes(a) < bytes(b);
}

UnicodeString joinPath(const UnicodeString& folder, const UnicodeString& name) {
  std::u16string text = folder.str();
  std::replace(text.begin(), text.end(), u'\\', u'/');
  if (!text.empty() && text.back() != u'/') text += u'/';
  return UnicodeString(text + name.str());
}

std::vector<UnicodeString> filesWithExtension(const UnicodeString& folder, const UnicodeString& extension) {
  std::error_code error;
  if (!std::filesystem::is_directory(fs_path(folder), error)) throw CantLoadFromPathException(folder);
  // A folder that cannot be listed lists nothing, as a file search finds nothing in it.
  std::vector<FoundFile> found;
  listItemFiles(folder, extension, nullptr, found);
  std::vector<UnicodeString> names;
  names.reserve(found.size());
  for (FoundFile& file : found) names.push_back(std::move(file.name));
  return names;
}

bool itemFileFits(const UnicodeString& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(fs_path(path), error);
  if (!error && size <= kMaxItemFileSize) return true;
  if (error)
    log_level_print(1, "library: %s skipped, its size cannot be told", win::to_utf8(path.str()).c_str());
  else
    log_level_print(1, "library: %s skipped, %ju bytes, more than the %ju an item may have",
                    win::to_utf8(path.str()).c_str(), size, kMaxItemFileSize);
  return false;
}

namespace detail {

namespace {

// What an item takes in memory, measured in the 64-bit build on items loaded from their
// files (the heap in use before and after, mallinfo2): a figure a little above each
// measure, so that the estimate is at least what an item takes.
// An item with nothing in it and its entry in the library's map: a test 726 bytes (its
// two selectors), a selector 356.
constexpr std::uintmax_t kItemMemory = 768;
// A predicate in a group, with its place in the group's children, without its texts: a
// rule of one value 104 bytes, a property rule 216 (two values), a type-style rule 296
// (three), a nested selector 280 (its groups and list, empty), a group 72.
constexpr std::uintmax_t kRuleMemory = 112;
constexpr std::uintmax_t kPropertyMemory = 224;
constexpr std::uintmax_t kStylePropertyMemory = 304;
constexpr std::uintmax_t kSelectorMemory = 288;
constexpr std::uintmax_t kGroupMemory = 80;
// A text that is not empty: two bytes a UTF-16 code unit and its block of the heap (a
// value of 8 units takes 48 bytes, of 100 units 224, of 1,000 units 2,016).
constexpr std::uintmax_t kTextMemory = 32;
// A value that is not empty has the holder of its search pattern besides (48 bytes; the
// pattern is compiled only when a match needs it).
constexpr std::uintmax_t kPatternMemory = 48;

std::uintmax_t text_memory(const UnicodeString& text) {
  return text.IsEmpty() ? 0 : 2 * static_cast<std::uintmax_t>(text.Length()) + kTextMemory;
}

std::uintmax_t value_memory(const predicate::PredicateWithValue& part) {
  return part.value.IsEmpty() ? 0 : text_memory(part.value) + kPatternMemory;
}

std::uintmax_t selector_content(const predicate::Selector& selector);

// The predicates of a group, nested groups and selectors with all they hold.
std::uintmax_t group_memory(const predicate::Multi& group) {
  std::uintmax_t memory = 0;
  for (const auto& child : group.children) {
    if (const auto* inner = dynamic_cast<const predicate::Selector*>(child.get()))
      memory += kSelectorMemory + selector_content(*inner);
    else if (const auto* nested = dynamic_cast<const predicate::Multi*>(child.get()))
      memory += kGroupMemory + group_memory(*nested);
    else if (const auto* property = dynamic_cast<const predicate::Property*>(child.get()))
      memory += kPropertyMemory + value_memory(property->namePart) + value_memory(property->valuePart);
    else if (const auto* style = dynamic_cast<const predicate::StyleProperty*>(child.get()))
      memory += kStylePropertyMemory + value_memory(style->namePart) + value_memory(style->valuePart) +
                value_memory(style->setPart);
    else if (const auto* rule = dynamic_cast<const predicate::PredicateWithValue*>(child.get()))
      memory += kRuleMemory + value_memory(*rule);
    else
      memory += kRuleMemory;
  }
  return memory;
}

// What a selector holds beside its own object: its name, its groups and its list.
std::uintmax_t selector_content(const predicate::Selector& selector) {
  return text_memory(selector.name) + group_memory(selector.Include) + group_memory(selector.Exclude) +
         kIdMemory * selector.List.ids.size();
}

}  // namespace

std::uintmax_t itemMemory(const predicate::Selector& selector) { return kItemMemory + selector_content(selector); }

std::uintmax_t itemMemory(const collision::Config& test) {
  return kItemMemory + text_memory(test.name) + selector_content(test.FirstGroup) + selector_content(test.SecondGroup);
}

std::optional<TGUID> guidOfItemFile(const UnicodeString& path) {
  const int separator = path.LastDelimiter(u"/\\");
  UnicodeString name = path.SubString(separator + 1, path.Length());
  const int dot = name.LastDelimiter(u".");
  if (dot > 0) name = name.SubString(1, dot - 1);
  try {
    return StringToGUID(name);
  } catch (const EConvertError&) {
    return std::nullopt;
  }
}

std::int64_t lastWriteTime(const UnicodeString& path) {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(fs_path(path), error);
  if (error) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(written.time_since_epoch().count());
}

bool writeItemFile(const UnicodeString& path, const std::string& text, std::int64_t& newest) {
  using std::filesystem::file_time_type;
  const std::filesystem::path file = fs_path(path);
  if (!Object::saveTextToFile(path, text)) return false;
  // From here on nothing allocates: the file is there, whatever follows.
  std::error_code error;
  const file_time_type written = std::filesystem::last_write_time(file, error);
  if (error) return true;
  if (written.time_since_epoch().count() > newest) {
    newest = static_cast<std::int64_t>(written.time_since_epoch().count());
    return true;
  }
  // A second: more than the file times' step on any file system the plug-in writes to.
  const file_time_type after = file_time_type(file_time_type::duration(newest)) + std::chrono::seconds(1);
  std::filesystem::last_write_time(file, after, error);
  const file_time_type set = error ? after : std::filesystem::last_write_time(file, error);
  newest = static_cast<std::int64_t>((error ? after : set).time_since_epoch().count());
  return true;
}

Beyond beyondLibraryCaps(std::uintmax_t memory, std::uintmax_t most) {
  if (memory > most) return {Beyond::Cap::libraryMemory, memory, most};
  return {};
}

bool itemFitsLibrary(const UnicodeString& path, std::uintmax_t loaded, std::uintmax_t memory, std::uintmax_t most) {
  if (memory <= most && loaded <= most - memory) return true;
  if (memory > most)
    log_level_print(1, "library: %s skipped, its item alone would take %ju bytes of memory, more than the %ju the "
                    "library's items may take together", win::to_utf8(path.str()).c_str(), memory, most);
  else
    log_level_print(1, "library: %s skipped, the library would hold more than %ju bytes of memory (%ju with it): it "
                    "and the older items are left out", win::to_utf8(path.str()).c_str(), most, loaded + memory);
  return false;
}

void logLeftOut(const UnicodeString& path, LeftOut::Reason reason) noexcept {
  try {
    log_level_print(1, "library: %s left out, %s", win::to_utf8(path.str()).c_str(),
                    reason == LeftOut::Reason::memory ? "memory ran out as the items were read"
                                                      : "the newer items fill the library");
  } catch (...) {
    // The line is not written.
  }
}

std::string systemPath(const UnicodeString& path) {
  std::u16string text = path.str();
  std::replace(text.begin(), text.end(), u'\\', u'/');
  return win::to_utf8(text);
}

UnicodeString itemPath(const UnicodeString& folder, const TGUID& guid, const UnicodeString& extension) {
  return joinPath(folder, GUIDToString(guid) + u"." + extension);
}

std::vector<ItemFile> itemFilesOf(const UnicodeString& folder, const UnicodeString& extension, const TGUID& guid,
                                  int& notListed) {
  std::vector<FoundFile> found;
  notListed = listItemFiles(folder, extension, &guid, found);
  std::vector<ItemFile> files;
  if (notListed != 0) {
    files.push_back({systemPath(itemPath(folder, guid, extension))});
    log_level_print(1, "library: %s cannot be listed (%s); of the item files of its GUID only %s is known",
                    systemPath(folder).c_str(), std::strerror(notListed), files.front().path.c_str());
    return files;
  }
  for (const FoundFile& file : found) files.push_back({systemPath(joinPath(folder, file.name))});
  return files;
}

UnicodeString pathText(const ItemFile& file) { return UnicodeString(win::from_utf8(file.path)); }

int (*unlinkFile)(const char* path) = &::unlink;

Removal removeItemFiles(const std::vector<ItemFile>& files, const std::string& kept) noexcept {
  for (std::size_t i = files.size(); i-- > 0;) {
    if (files[i].path == kept || unlinkFile(files[i].path.c_str()) == 0 || errno == ENOENT) continue;
    return {i, errno};
  }
  return {};
}

void removeOlderFiles(const std::vector<ItemFile>& files, const std::string& written) noexcept {
  const Removal removal = removeItemFiles(files, written);
  if (!removal.stays) return;
  try {
    log_level_print(1, "library: %s cannot be removed (%s); it is older than %s, so it lists nothing",
                    files[*removal.stays].path.c_str(), std::strerror(removal.error), written.c_str());
  } catch (...) {
    // The line is not written.
  }
}

void throwNotRemoved(const std::vector<ItemFile>& files, const Removal& removal, CantRemoveFileException::Left left) {
  COLL_ASSERT(removal.stays && *removal.stays < files.size());
  const UnicodeString reason(win::from_utf8(std::strerror(removal.error)));
  throw CantRemoveFileException(pathText(files[*removal.stays]), reason, left);
}

void throwNotListed(const UnicodeString& folder, int notListed, CantRemoveFileException::Left left) {
  COLL_ASSERT(notListed != 0);
  const UnicodeString reason(win::from_utf8(std::strerror(notListed)));
  throw CantRemoveFileException(folder, reason, left, CantRemoveFileException::Refused::listing);
}

}  // namespace detail

UnicodeString userLibraryFolder(const UnicodeString& libraryName) {
  const UnicodeString base(win::known_folder(win::KnownFolder::RoamingAppData));
  return joinPath(joinPath(joinPath(joinPath(base, u"Ostrel"), u"plugins"), u"collisions"), libraryName);
}

bool createFolder(const UnicodeString& folder) {
  std::error_code error;
  std::filesystem::create_directories(fs_path(folder), error);
  return !error && std::filesystem::is_directory(fs_path(folder), error);
}

}  // namespace library
