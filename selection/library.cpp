#include "selection/library.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/Find_File.h"
#include "base/error_boxes.h"
#include "platform/assertions.h"
#include "platform/win/known_folders.h"
#include "platform/win/utf.h"

namespace library {

namespace {

std::filesystem::path fs_path(const UnicodeString& path) {
  std::u16string text = path.str();
  std::replace(text.begin(), text.end(), u'\\', u'/');
  return std::filesystem::path(win::to_utf8(text));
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
  std::vector<UnicodeString> names;
  // Plain files only: hidden ones (a leading dot), folders and special files are left out.
  for (Find_File found(joinPath(folder, u"*." + extension), 0); found.found(); found.Next()) names.emplace_back(found.get_name());
  std::sort(names.begin(), names.end());
  return names;
}

bool itemFileFits(const UnicodeString& path, std::uintmax_t* fileSize) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(fs_path(path), error);
  if (!error && fileSize != nullptr) *fileSize = size;
  if (!error && size <= kMaxItemFileSize) return true;
  if (error)
    log_level_print(1, "library: %s skipped, its size cannot be told", win::to_utf8(path.str()).c_str());
  else
    log_level_print(1, "library: %s skipped, %ju bytes, more than the %ju an item may have",
                    win::to_utf8(path.str()).c_str(), size, kMaxItemFileSize);
  return false;
}

namespace detail {

ItemTotals& ItemTotals::operator+=(const ItemTotals& other) {
  bytes += other.bytes;
  ids += other.ids;
  predicates += other.predicates;
  return *this;
}

std::uintmax_t fileSize(const UnicodeString& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(fs_path(path), error);
  return error ? 0 : size;
}

ItemTotals& ItemTotals::operator-=(const ItemTotals& other) {
  bytes -= std::min(bytes, other.bytes);
  ids -= std::min(ids, other.ids);
  predicates -= std::min(predicates, other.predicates);
  return *this;
}

Beyond ItemTotals::beyondLibraryCaps(const LibraryCaps& caps) const {
  if (bytes > caps.bytes) return {Beyond::Cap::libraryBytes, bytes, caps.bytes};
  if (ids > caps.ids) return {Beyond::Cap::libraryIds, ids, caps.ids};
  if (predicates > caps.predicates) return {Beyond::Cap::libraryPredicates, predicates, caps.predicates};
  return {};
}

namespace {

// The predicates of a group and of the groups and selectors inside it, and the ids of
// the lists of those selectors.
void add_group(ItemTotals& totals, const predicate::Multi& group) {
  for (const auto& child : group.children) {
    ++totals.predicates;
    if (const auto* inner = dynamic_cast<const predicate::Multi*>(child.get()))
      add_group(totals, *inner);
    else if (const auto* selector = dynamic_cast<const predicate::Selector*>(child.get()))
      totals += itemTotals(*selector);
  }
}

}  // namespace

ItemTotals itemTotals(const predicate::Selector& selector) {
  ItemTotals totals;
  add_group(totals, selector.Include);
  add_group(totals, selector.Exclude);
  totals.ids += selector.List.ids.size();
  return totals;
}

ItemTotals itemTotals(const collision::Config& test) {
  ItemTotals totals = itemTotals(test.FirstGroup);
  totals += itemTotals(test.SecondGroup);
  return totals;
}

bool itemFitsLibrary(const UnicodeString& path, const ItemTotals& loaded, const ItemTotals& item,
                     const LibraryCaps& caps) {
  COLL_ASSERT(caps.bytes > 0);
  ItemTotals together = loaded;
  together += item;
  if (!together.beyondLibraryCaps(caps)) return true;
  log_level_print(1,
                  "library: %s skipped, the library would hold more than %ju bytes, %zu ids or %zu predicates "
                  "(%ju, %zu and %zu with it)",
                  win::to_utf8(path.str()).c_str(), caps.bytes, caps.ids, caps.predicates, together.bytes,
                  together.ids, together.predicates);
  return false;
}

}  // namespace detail

void removeFile(const UnicodeString& path) {
  std::error_code ignored;
  std::filesystem::remove(fs_path(path), ignored);
}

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
