// Libraries of collision tests and of selectors: one XML file per item, named after the
// item's GUID, in a built-in folder that comes with the plug-in and a user folder under
// the user's application data. Both folders load into maps keyed by GUID; items are
// added, replaced and deleted in the user folder only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/OQFStream.h"
#include "platform/vcl/Guid.h"
#include "platform/vcl/SysUtils.h"
#include "selection/collision_config.h"
#include "selection/objects_info.h"
#include "selection/predicate.h"

namespace library {

// A library folder that cannot be entered; path names it.
class CantLoadFromPathException : public Exception {
 public:
  explicit CantLoadFromPathException(const UnicodeString& folder) : Exception(folder), path(folder) {}
  UnicodeString path;
};

// An item file that cannot be written; path names it.
class CantSaveToPathException : public Exception {
 public:
  explicit CantSaveToPathException(const UnicodeString& file) : Exception(file), path(file) {}
  UnicodeString path;
};

// An item that is not stored: it would pass a cap of the readers or of the library, named
// by beyond.
class BeyondCapsException : public Exception {
 public:
  explicit BeyondCapsException(const Beyond& passed) : Exception(u"beyond the caps"), beyond(passed) {}
  Beyond beyond;
};

// Orders GUIDs by their 16 bytes as they lie in memory, compared as unsigned bytes.
struct GuidComparator {
  bool operator()(const TGUID& a, const TGUID& b) const;
};

// The folder joined with the name by one "/"; a "\" in the folder counts as a separator.
UnicodeString joinPath(const UnicodeString& folder, const UnicodeString& name);
// The names of the ordinary files of the folder whose extension is the given one (any
// case), newest first by their last-write time, names of the same time in order; hidden
// files (a leading dot) are left out. The process's current folder is never changed.
// Throws CantLoadFromPathException when the folder cannot be read.
std::vector<UnicodeString> filesWithExtension(const UnicodeString& folder, const UnicodeString& extension);
// Whether the item file is small enough to be read, told from its size before anything
// of it is read: a larger file, or one whose size cannot be told, is not, and a log line
// names it (Object::loadFromFile keeps the cap while reading, for a file that reports
// less than it holds).
bool itemFileFits(const UnicodeString& path);

// What the items of each folder of a library may take in memory together, in bytes, as
// detail::itemMemory estimates them. The items stay in memory while the plug-in is
// loaded, so these totals, with the test of a project at its caps, keep the plug-in
// within 512 MiB (measured with every folder full).
struct LibraryCaps {
  std::uintmax_t user = 0;     // the user's folder
  std::uintmax_t builtIn = 0;  // the plug-in's own folder, apart from the user's
};
// The user's folder: room for what the previous release's libraries held (30 tests of
// 10,000 ids each take 13.8 MiB; 9 to 10 MB of item files of tests or selectors of rules
// with long values, some 20 MiB), and no more: with every folder full, a project's test
// of values at their cap saved to a file and loaded back takes 450 MiB, leaving room for
// what a calculation adds. The plug-in's own items take a few kilobytes.
inline constexpr LibraryCaps kLibraryCaps{std::uintmax_t{21} << 20, std::uintmax_t{512} << 10};

// The items of a folder that were not loaded: the items are read newest first, and at
// the first that would take the folder past its total, or that memory did not suffice
// for, it and every older item are left out, their files as they were.
struct LeftOut {
  enum class Reason { total, memory };
  UnicodeString folder;
  std::size_t count = 0;  // the item files left out (named by a GUID)
  Reason reason = Reason::total;
};

namespace detail {

// What an id of a list takes in memory: its node in the list's hash set (32 bytes, as
// the heap gives them) and at most two slots of the set's buckets (40.3 bytes measured
// for lists of 1,000 and 10,000 ids, 45.8 for 100,000).
inline constexpr std::uintmax_t kIdMemory = 48;
// What an item takes in memory as a library holds it, estimated from what it holds: its
// ids, its predicates and its texts (in UTF-16). At least what it takes in a 64-bit
// build (the figures in library.cpp, measured on loaded items), and the same in every
// build, so that a folder lists the same items.
std::uintmax_t itemMemory(const predicate::Selector& selector);
std::uintmax_t itemMemory(const collision::Config& test);
// The GUID that names an item file (the file's name without folder and extension); none
// when the name is no GUID.
std::optional<TGUID> guidOfItemFile(const UnicodeString& path);
// The last-write time of the file, in ticks of the file system's clock; the least value
// when it cannot be told.
std::int64_t lastWriteTime(const UnicodeString& path);
// Writes the text as the item file at the path (as Object::saveTextToFile does) and makes
// it sort first among the folder's item files, whose latest last-write time is newest:
// a file written no later than that (a file of the folder was copied from a machine
// whose clock is ahead) takes a time a second after it, and newest becomes the written
// file's time. Nothing is allocated once the file is written. False when it cannot be
// written.
bool writeItemFile(const UnicodeString& path, const std::string& text, std::int64_t& newest);
// Whether an item that takes the memory fits beside the items loaded before, which take
// loaded, within the folder's total most; a log line names the file when it does not.
bool itemFitsLibrary(const UnicodeString& path, std::uintmax_t loaded, std::uintmax_t memory, std::uintmax_t most);
// The library's total passed by items that take the memory together; none within it.
Beyond beyondLibraryCaps(std::uintmax_t memory, std::uintmax_t most);
// A log line naming an item file left out unread, and why; nothing when the line cannot
// be made.
void logLeftOut(const UnicodeString& path, LeftOut::Reason reason) noexcept;

}  // namespace detail

// Removes a file; a missing file is no error.
void removeFile(const UnicodeString& path);
// The user folder of a library: the user's application data joined with
// "Ostrel/plugins/collisions" and the library's folder name.
UnicodeString userLibraryFolder(const UnicodeString& libraryName);
// Creates the folder with its missing parents; false when it cannot be made.
bool createFolder(const UnicodeString& folder);

template <class T>
class Library {
 public:
  using Map = std::map<TGUID, T*, GuidComparator>;

  // The totals are kLibraryCaps unless others are given.
  explicit Library(objects::Info& info, const LibraryCaps& caps = kLibraryCaps) : info(info), caps_(caps) {}
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Loads the built-in folder, then the user folder; a folder that cannot be entered
  // raises CantLoadFromPathException (a missing built-in folder before the user folder
  // is read).
  void load(const UnicodeString& builtInFolder, const UnicodeString& userFolder, const UnicodeString& extension);
  // Loads the item files of the folder newest first (findFiles) while they fit within the
  // folder's total. At the first item that would take the folder past it, or that memory
  // does not suffice for, the listing stops: it and every older item are left out
  // (leftOut says so), their files untouched. An item that cannot be read, or that alone
  // is past the total, is skipped and the listing goes on.
  void loadPathToMap(Map& map, const UnicodeString& folder);
  void findFiles(const UnicodeString& folder, std::vector<UnicodeString>& names) const;
  // Loads one file into the map under the GUID of its name. A file whose name is no GUID
  // or names an item listed before, that is larger than kMaxItemFileSize, whose content
  // is no item or whose item alone is past the folder's total is skipped. Returns why
  // the listing of the folder stops at the file (its item would take the folder past
  // its total, or memory ran out while it was read; the item is then not kept), none
  // when it goes on.
  std::optional<LeftOut::Reason> loadFile(const UnicodeString& path, Map& map);

  // Stores a copy of source as a user item and writes its file; a user item of the same
  // GUID is written over (its memory counts no more, and its files named in other cases
  // go). Throws BeyondCapsException when the item would not be read back (past a cap of
  // the readers, or taking the library past its total), CantSaveToPathException when the
  // file cannot be written; nothing changes then.
  T* addItem(const T& source);
  // Gives the user item old the content and GUID of source: the new file is written
  // first, then old's files are removed (but the one just written) and old is keyed
  // anew, with nothing allocated after the file is written. Throws as addItem does;
  // nothing changes then.
  void replaceItem(T* old, const T& source);
  // Removes the user item's files and entry and destroys the item; an item that is not
  // in the user map is left alone.
  void deleteItem(T* item);
  static void copyItem(T& target, const T& source);

  // The path of a user item file named after the GUID, as a save writes it. An item's
  // files are that one and those of its GUID in other cases that the folder listed.
  UnicodeString userPath(const TGUID& guid) const;

  UnicodeString extension;
  UnicodeString mask;
  UnicodeString userFolder;
  objects::Info& info;
  Map builtIn;
  Map user;
  typename Map::iterator builtInCursor = builtIn.end();
  typename Map::iterator userCursor = user.end();
  // What the user's items take in memory together (detail::itemMemory): those loaded
  // from the user folder and those stored since.
  std::uintmax_t loaded = 0;
  // What the built-in items take together.
  std::uintmax_t builtInLoaded = 0;
  // The folders whose items were not all loaded, in the order loaded.
  std::vector<LeftOut> leftOut;

 private:
  // Writes the item's file under its GUID, when it fits in the library without the item
  // that takes the memory without (0: a new item); throws as addItem does. Returns the
  // memory that the item takes.
  std::uintmax_t store(const T& item, std::uintmax_t without);
  // Refuses an item that store would refuse, told from the source before it is copied or
  // its text is made, so that an item far past the library's room takes no copy: throws
  // BeyondCapsException with what store would say. A selector is copied without its
  // list: its stored document is measured as its copy's, without the list's ids and
  // flags; one whose own list is past its cap is left to store.
  void refuseBeforeCopy(const T& source, std::uintmax_t without) const;
  typename Map::iterator findUserEntry(const T* item);
  // Removes the files of the GUID named in other cases and forgets them; allocates
  // nothing but to remove them, and a file that cannot be removed for want of memory
  // stays.
  void removeOtherFiles(const TGUID& guid) noexcept;

  LibraryCaps caps_;
  // The user folder's item files whose names are not as userPath makes them (the GUID or
  // the extension in other cases), by GUID: the one an item was read from, and older
  // ones of its GUID that the listing passed over. Few or none, so that nothing is kept
  // for the rest.
  std::multimap<TGUID, UnicodeString, GuidComparator> otherFiles_;
  // The latest last-write time of the user folder's item files: a file written later
  // must sort after none of them (detail::writeItemFile).
  std::int64_t newestUserWrite_ = std::numeric_limits<std::int64_t>::min();
};

template <class T>
Library<T>::~Library() {
  for (Map* map : {&builtIn, &user})
    for (auto& [key, item] : *map) delete item;
}

template <class T>
void Library<T>::load(const UnicodeString& builtInFolder, const UnicodeString& userFolderPath,
                      const UnicodeString& itemExtension) {
  extension = itemExtension;
  userFolder = userFolderPath;
  mask = u"*." + extension;
  loadPathToMap(builtIn, builtInFolder);
  loadPathToMap(user, userFolder);
}

template <class T>
void Library<T>::loadPathToMap(Map& map, const UnicodeString& folder) {
  std::vector<UnicodeString> names;
  findFiles(folder, names);
  if (&map == &user && !names.empty())
    newestUserWrite_ = std::max(newestUserWrite_, detail::lastWriteTime(joinPath(folder, names.front())));
  for (auto name = names.begin(); name != names.end(); ++name) {
    const std::optional<LeftOut::Reason> stop = loadFile(joinPath(folder, *name), map);
    if (!stop) continue;
    LeftOut left{folder, 0, *stop};
    for (auto older = name; older != names.end(); ++older) {
      const UnicodeString path = joinPath(folder, *older);
      if (!detail::guidOfItemFile(path)) continue;
      ++left.count;
      if (older != name) detail::logLeftOut(path, *stop);
    }
    leftOut.push_back(std::move(left));
    return;
  }
}

template <class T>
void Library<T>::findFiles(const UnicodeString& folder, std::vector<UnicodeString>& names) const {
  names = filesWithExtension(folder, extension);
}

template <class T>
std::optional<LeftOut::Reason> Library<T>::loadFile(const UnicodeString& path, Map& map) {
  const bool own = &map == &builtIn;
  std::uintmax_t& totals = own ? builtInLoaded : loaded;
  const std::uintmax_t most = own ? caps_.builtIn : caps_.user;
  try {
    const std::optional<TGUID> key = detail::guidOfItemFile(path);
    if (!key) return std::nullopt;
    // A user item's files named in other cases are its own: they go when it is saved or
    // deleted. A file of the same GUID listed before is newer.
    const bool otherName = !own && path != userPath(*key);
    if (map.count(*key) != 0) {
      if (otherName) otherFiles_.emplace(*key, path);
      return std::nullopt;
    }
    if (!itemFileFits(path)) return std::nullopt;
    auto item = std::make_unique<T>();
    item->guid = *key;
    try {
      if (!static_cast<Object&>(*item).readFile(Object::newDocumentToLoad(), path, Object::Root::any))
        return std::nullopt;
    } catch (const std::bad_alloc&) {
      throw;
    } catch (...) {
      return std::nullopt;
    }
    const std::uintmax_t memory = detail::itemMemory(*item);
    if (!detail::itemFitsLibrary(path, totals, memory, most)) {
      if (memory > most) return std::nullopt;
      return LeftOut::Reason::total;
    }
    const auto entry = map.emplace(*key, item.get()).first;
    if (otherName) {
      try {
        otherFiles_.emplace(*key, path);
      } catch (const std::bad_alloc&) {
        map.erase(entry);
        throw;
      }
    }
    item.release();
    totals += memory;
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    detail::logLeftOut(path, LeftOut::Reason::memory);
    return LeftOut::Reason::memory;
  }
}

template <class T>
void Library<T>::copyItem(T& target, const T& source) {
  if constexpr (std::is_same_v<T, predicate::Selector>)
    target.copyFrom(source, false);
  else
    target.copyFrom(source);
}

template <class T>
UnicodeString Library<T>::userPath(const TGUID& guid) const {
  return joinPath(userFolder, GUIDToString(guid) + u"." + extension);
}

template <class T>
void Library<T>::removeOtherFiles(const TGUID& guid) noexcept {
  const auto [first, last] = otherFiles_.equal_range(guid);
  for (auto other = first; other != last; ++other) {
    try {
      removeFile(other->second);
    } catch (const std::bad_alloc&) {
      // The file stays, as one that could not be removed.
    }
  }
  otherFiles_.erase(first, last);
}

template <class T>
std::uintmax_t Library<T>::store(const T& item, std::uintmax_t without) {
  std::string text;
  if (const Beyond beyond = item.storedText(text)) throw BeyondCapsException(beyond);
  const std::uintmax_t memory = detail::itemMemory(item);
  if (const Beyond beyond = detail::beyondLibraryCaps(loaded - without + memory, caps_.user))
    throw BeyondCapsException(beyond);
  const UnicodeString path = userPath(item.guid);
  if (!detail::writeItemFile(path, text, newestUserWrite_)) throw CantSaveToPathException(path);
  return memory;
}

template <class T>
void Library<T>::refuseBeforeCopy(const T& source, std::uintmax_t without) const {
  constexpr bool isSelector = std::is_same_v<T, predicate::Selector>;
  std::uintmax_t memory = detail::itemMemory(source);
  if constexpr (isSelector) memory -= source.List.ids.size() * detail::kIdMemory;
  // The checks of store, in its order (Object::beyondStored, then the library's total).
  if (const Beyond beyond = source.beyondReaders()) {
    // The list past its cap may be the selector's own, which the copy has not.
    if (isSelector && beyond.cap == Beyond::Cap::listIds) return;
    throw BeyondCapsException(beyond);
  }
  TXMLDocument::Measure saved;
  {
    _di_IXMLDocument document = source.createDocumentToSave();
    source.write(document->DocumentElement());
    if constexpr (isSelector) {
      if (!source.List.ids.empty())
        if (const _di_IXMLNode list = document->DocumentElement()->ChildNodes().FindNode(u"List")) list->SetText(u"");
    }
    saved = document->MeasureSaved();
  }
  if constexpr (isSelector) {
    // The copy has a new list: the flags of the source's count as a new list's, each
    // measured alone in a document of its own.
    const auto alone = [&source](const predicate::List& list) {
      const _di_IXMLDocument document = source.createDocumentToSave();
      list.writeAsChild(document->DocumentElement());
      return document->MeasureSaved();
    };
    predicate::List flagged;
    flagged.Negation = source.List.Negation;
    flagged.Active = source.List.Active;
    const TXMLDocument::Measure withFlags = alone(flagged), asNew = alone(predicate::List());
    saved.bytes = saved.bytes - withFlags.bytes + asNew.bytes;
    saved.nodes = saved.nodes - withFlags.nodes + asNew.nodes;
  }
  if (saved.bytes > kMaxOQFStreamSize) throw BeyondCapsException({Beyond::Cap::bytes, saved.bytes, kMaxOQFStreamSize});
  if (saved.nodes > predicate::kMaxDocumentNodes)
    throw BeyondCapsException({Beyond::Cap::nodes, saved.nodes, predicate::kMaxDocumentNodes});
  if (const Beyond beyond = detail::beyondLibraryCaps(loaded - without + memory, caps_.user))
    throw BeyondCapsException(beyond);
}

template <class T>
T* Library<T>::addItem(const T& source) {
  // An item of the same GUID is written over: its memory goes.
  const auto same = user.find(source.guid);
  const std::uintmax_t replaced = same != user.end() ? detail::itemMemory(*same->second) : 0;
  refuseBeforeCopy(source, replaced);
  auto item = std::make_unique<T>();
  copyItem(*item, source);
  // The entry is made before the file is written, so that nothing is left to allocate
  // (and fail when memory runs out) once the file is there.
  const auto [entry, made] = user.try_emplace(item->guid, nullptr);
  std::uintmax_t memory = 0;
  try {
    memory = store(*item, replaced);
  } catch (...) {
    if (made) user.erase(entry);
    throw;
  }
  loaded = loaded - replaced + memory;
  removeOtherFiles(entry->first);
  delete entry->second;
  entry->second = item.release();
  return entry->second;
}

template <class T>
void Library<T>::replaceItem(T* old, const T& source) {
  const auto entry = findUserEntry(old);
  if (entry == user.end()) return;
  const TGUID oldKey = entry->first;
  // The new content is written in full before anything of the old item goes, and
  // everything that allocates comes before it is written: afterwards the old item takes
  // the written content over and is keyed anew without a copy, so the replacement
  // cannot stop half-way when memory runs out. A replacement past the library's room is
  // refused before the copy is made.
  const UnicodeString oldPath = userPath(oldKey);
  const std::uintmax_t oldMemory = detail::itemMemory(*old);
  refuseBeforeCopy(source, oldMemory);
  auto written = std::make_unique<T>();
  copyItem(*written, source);
  const std::uintmax_t memory = store(*written, oldMemory);
  loaded = loaded - oldMemory + memory;
  if (oldKey != written->guid) {
    try {
      removeFile(oldPath);
    } catch (const std::bad_alloc&) {
      // The old file stays, as one that could not be removed.
    }
  }
  removeOtherFiles(oldKey);
  // An item keyed so already gives way, and its files with it.
  removeOtherFiles(written->guid);
  static_cast<Object&>(*old).adopt(*written);
  auto node = user.extract(entry);
  node.key() = old->guid;
  auto inserted = user.insert(std::move(node));
  if (!inserted.inserted) {
    // An item under the new key already: the replaced item takes its place.
    if (inserted.position->second != old) {
      loaded -= detail::itemMemory(*inserted.position->second);
      delete inserted.position->second;
    }
    inserted.position->second = old;
  }
}

template <class T>
void Library<T>::deleteItem(T* item) {
  const auto entry = findUserEntry(item);
  if (entry == user.end()) return;
  removeFile(userPath(entry->first));
  removeOtherFiles(entry->first);
  loaded -= detail::itemMemory(*item);
  if (userCursor == entry) userCursor = user.end();
  user.erase(entry);
  delete item;
}

template <class T>
typename Library<T>::Map::iterator Library<T>::findUserEntry(const T* item) {
  for (auto it = user.begin(); it != user.end(); ++it)
    if (it->second == item) return it;
  return user.end();
}

using CollisionLibrary = Library<collision::Config>;
using SelectorLibrary = Library<predicate::Selector>;

}  // namespace library
