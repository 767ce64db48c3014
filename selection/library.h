// Libraries of collision tests and of selectors: one XML file per item, named after the
// item's GUID, in a built-in folder that comes with the plug-in and a user folder under
// the user's application data. Both folders load into maps keyed by GUID; items are
// added, replaced and deleted in the user folder only.
#pragma once

#include <algorithm>
#include <cerrno>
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

// An item file that cannot be removed: path names it, reason gives the system's words for
// why, and left says what the library lists after the delete or replacement that met it.
// When the folder cannot be listed to find the item's files, path names the folder
// instead (refused is listing): a file of the item may stay unseen.
class CantRemoveFileException : public Exception {
 public:
  enum class Refused {
    removal,  // the file at path cannot be removed
    listing,  // the folder at path cannot be listed (an item stays, or nothing is replaced)
  };
  enum class Left {
    item,         // the item stays listed, as its file stays (a delete)
    notReplaced,  // the replacement is undone: the item stays as it was, nothing new is stored
    besideIt,     // the item stays as it was, and the new one is stored beside it
    noItem,       // the file holds no item that the library reads: the delete or replacement is done
  };
  CantRemoveFileException(const UnicodeString& file, const UnicodeString& why, Left what,
                          Refused step = Refused::removal)
      : Exception(file), path(file), reason(why), left(what), refused(step) {}
  UnicodeString path;
  UnicodeString reason;
  Left left;
  Refused refused;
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

// An item file, by its path as the system's calls take it.
struct ItemFile {
  std::string path;
};
// The path of the item file named after the GUID as a save names it: the folder joined with
// the GUID's text (braces, upper case), "." and the extension.
UnicodeString itemPath(const UnicodeString& folder, const TGUID& guid, const UnicodeString& extension);
// The files of the folder that its listing finds (filesWithExtension) and that are named
// after the GUID, in any case of the GUID and the extension, in the listing's order
// (newest first); notListed is 0. When the folder cannot be listed (opened or read), the
// file named as a save names it (itemPath) stands alone for them, whether it exists or
// not, notListed is the system's error number of why, and a log line names the folder.
std::vector<ItemFile> itemFilesOf(const UnicodeString& folder, const UnicodeString& extension, const TGUID& guid,
                                  int& notListed);
// The path as the system's calls take it: in UTF-8, with "/" for every "\".
std::string systemPath(const UnicodeString& path);
// The file's path as a text.
UnicodeString pathText(const ItemFile& file);
// What came of removing files: the one that stays (an index of the files; none when every
// file went) and the system's error number of why.
struct Removal {
  std::optional<std::size_t> stays;
  int error = 0;
};
// Removes the files but the one at the path kept (empty: none), from the oldest (the last)
// to the newest, through unlinkFile, and stops at the first that cannot be removed (a
// missing file is removed already): when files stay, the newest of them do, and the item
// that a start lists of them stays what it was. Allocates nothing.
Removal removeItemFiles(const std::vector<ItemFile>& files, const std::string& kept) noexcept;
// What removes the name of a file: ::unlink, which never removes a folder, and removes a
// symbolic link itself, never the file it names; 0, or -1 with errno set. A test puts a
// function of its own here to refuse removals as the system may (for root as well).
extern int (*unlinkFile)(const char* path);
// Removes the files of a GUID but the one just written for it, which is newer than all of
// them: one that cannot be removed lists nothing, and a log line names it.
void removeOlderFiles(const std::vector<ItemFile>& files, const std::string& written) noexcept;
// Throws CantRemoveFileException for the file of the removal that stays, with the
// system's words for why and what the library lists.
[[noreturn]] void throwNotRemoved(const std::vector<ItemFile>& files, const Removal& removal,
                                  CantRemoveFileException::Left left);
// Throws CantRemoveFileException for the folder that could not be listed (itemFilesOf's
// notListed), with the system's words for why and what the library lists.
[[noreturn]] void throwNotListed(const UnicodeString& folder, int notListed, CantRemoveFileException::Left left);

}  // namespace detail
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

  // An item's files are those of the user folder named after its GUID, in any case of the
  // GUID and the extension (detail::itemFilesOf), found when they are to go: the file a
  // save writes, the one the item was read from, older ones, and ones past where the
  // folder's listing stopped. When the folder cannot be listed, only the file named as a
  // save names it is known.

  // Stores a copy of source as a user item and writes its file; a user item of the same
  // GUID is written over (its memory counts no more, and its other files go: one that
  // cannot be removed is older than the written file, lists nothing and is named in the
  // log). Throws BeyondCapsException when the item would not be read back (past a cap of
  // the readers, or taking the library past its total), CantSaveToPathException when the
  // file cannot be written; nothing changes then. A folder that cannot be listed keeps
  // the other files unseen: older than the written file, they list nothing.
  T* addItem(const T& source);
  // Gives the user item old the content and GUID of source: the new file is written
  // first, then old's files are removed, then the other files of the new GUID, and old is
  // keyed anew, with nothing allocated after the file is written but to tell a file that
  // stays. Throws as addItem does; nothing changes then. When a file of old cannot be
  // removed, throws CantRemoveFileException naming it, and the library lists what the
  // folder holds: while a file of old that reads as an item stays, old stays as it was and
  // the new file is removed again (notReplaced), or, when that cannot be, the new item is
  // stored beside old (besideIt); the replacement is done when none does (noItem). When
  // the folder cannot be listed to find old's files, nothing is written or removed and
  // CantRemoveFileException names the folder (listing, notReplaced): a file of old left
  // unseen could list old beside the new item at the next start, and the file named after
  // old, once removed, could not be brought back were the replacement undone.
  void replaceItem(T* old, const T& source);
  // Removes the user item's files and entry and destroys the item; an item that is not
  // in the user map is left alone. When one of its files cannot be removed, throws
  // CantRemoveFileException naming it: the item stays when a file of it that reads as an
  // item stays (item), and goes when none does (noItem). A missing file is no error. When
  // the folder cannot be listed, the file named after the item is removed all the same,
  // the item stays (a file of it may stay unseen) and CantRemoveFileException names the
  // folder (listing, item), unless that file cannot be removed: then it is named.
  void deleteItem(T* item);
  static void copyItem(T& target, const T& source);

  // The path of a user item file named after the GUID, as a save writes it.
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
  // The item that the file holds, read as loadFile reads it, with key as its GUID until
  // the file says another; none when it is too large or cannot be read. Memory that runs
  // out raises std::bad_alloc.
  static std::unique_ptr<T> readItem(const UnicodeString& path, const TGUID& key);
  // Whether a file of the GUID that stays after the removal (the one that could not be
  // removed and the newer ones) reads as an item: what a start lists of them. Yes when
  // memory runs out to tell.
  bool anyStaysAsItem(const std::vector<detail::ItemFile>& files, const detail::Removal& removal,
                      const TGUID& guid) const noexcept;

  LibraryCaps caps_;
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
    // The items left out: the GUIDs of the files from here on that no listed item has, each
    // once (an older file of a listed item is none, and two files of a GUID are one).
    std::vector<TGUID> left;
    for (auto older = name; older != names.end(); ++older) {
      const UnicodeString path = joinPath(folder, *older);
      const std::optional<TGUID> guid = detail::guidOfItemFile(path);
      if (!guid || map.count(*guid) != 0) continue;
      left.push_back(*guid);
      if (older != name) detail::logLeftOut(path, *stop);
    }
    std::sort(left.begin(), left.end(), GuidComparator());
    const auto count = static_cast<std::size_t>(std::unique(left.begin(), left.end()) - left.begin());
    leftOut.push_back(LeftOut{folder, count, *stop});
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
    // A file of the same GUID (its name in other cases) listed before is newer.
    if (!key || map.count(*key) != 0) return std::nullopt;
    std::unique_ptr<T> item = readItem(path, *key);
    if (!item) return std::nullopt;
    const std::uintmax_t memory = detail::itemMemory(*item);
    if (!detail::itemFitsLibrary(path, totals, memory, most)) {
      if (memory > most) return std::nullopt;
      return LeftOut::Reason::total;
    }
    map.emplace(*key, item.get());
    item.release();
    totals += memory;
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    detail::logLeftOut(path, LeftOut::Reason::memory);
    return LeftOut::Reason::memory;
  }
}

template <class T>
std::unique_ptr<T> Library<T>::readItem(const UnicodeString& path, const TGUID& key) {
  if (!itemFileFits(path)) return nullptr;
  auto item = std::make_unique<T>();
  item->guid = key;
  try {
    if (!static_cast<Object&>(*item).readFile(Object::newDocumentToLoad(), path, Object::Root::any)) return nullptr;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    return nullptr;
  }
  return item;
}

template <class T>
bool Library<T>::anyStaysAsItem(const std::vector<detail::ItemFile>& files, const detail::Removal& removal,
                                const TGUID& guid) const noexcept {
  if (!removal.stays) return false;
  try {
    for (std::size_t i = 0; i <= *removal.stays; ++i) {
      const std::unique_ptr<T> item = readItem(detail::pathText(files[i]), guid);
      if (item && detail::itemMemory(*item) <= caps_.user) return true;
    }
    return false;
  } catch (...) {
    return true;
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
  return detail::itemPath(userFolder, guid, extension);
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
  // The files of the GUID are found and the entry is made before the file is written, so
  // that nothing is left to allocate (and fail when memory runs out) once it is there.
  // A folder that cannot be listed leaves the older files of the GUID unseen; the written
  // file is newer than them, so what is saved is what the next start lists.
  int notListed = 0;
  const std::vector<detail::ItemFile> files = detail::itemFilesOf(userFolder, extension, item->guid, notListed);
  const std::string written = detail::systemPath(userPath(item->guid));
  const auto [entry, made] = user.try_emplace(item->guid, nullptr);
  std::uintmax_t memory = 0;
  try {
    memory = store(*item, replaced);
  } catch (...) {
    if (made) user.erase(entry);
    throw;
  }
  loaded = loaded - replaced + memory;
  detail::removeOlderFiles(files, written);
  delete entry->second;
  entry->second = item.release();
  return entry->second;
}

template <class T>
void Library<T>::replaceItem(T* old, const T& source) {
  using Left = CantRemoveFileException::Left;
  const auto entry = findUserEntry(old);
  if (entry == user.end()) return;
  const TGUID oldKey = entry->first;
  // The new content is written in full before anything of the old item goes, and
  // everything that allocates comes before it is written (the files to remove are found,
  // the new key's entry made): afterwards the old item takes the written content over and
  // is keyed anew without a copy, so the replacement cannot stop half-way when memory runs
  // out. A replacement past the library's room is refused before the copy is made.
  const std::uintmax_t oldMemory = detail::itemMemory(*old);
  refuseBeforeCopy(source, oldMemory);
  auto written = std::make_unique<T>();
  copyItem(*written, source);
  const TGUID newKey = written->guid;
  // When old's files cannot all be found, the replacement is not made: removing the one
  // named after old could not be undone, and one unseen would list old at the next start.
  int notListed = 0;
  std::vector<detail::ItemFile> oldFiles;
  if (newKey != oldKey) oldFiles = detail::itemFilesOf(userFolder, extension, oldKey, notListed);
  if (notListed != 0) detail::throwNotListed(userFolder, notListed, Left::notReplaced);
  // The other files of the new key are older than the written file: unseen, they list
  // nothing. When they cannot be listed, the written file stands for them, so that an undo
  // leaves it, as it may have been there before.
  const std::vector<detail::ItemFile> newFiles = detail::itemFilesOf(userFolder, extension, newKey, notListed);
  const std::string writtenPath = detail::systemPath(userPath(newKey));
  const auto [slot, made] = user.try_emplace(newKey, nullptr);
  std::uintmax_t memory = 0;
  try {
    memory = store(*written, oldMemory);
  } catch (...) {
    if (made) user.erase(slot);
    throw;
  }
  const detail::Removal removal = detail::removeItemFiles(oldFiles, std::string());
  // An item keyed so already gives way, and its files with it.
  const auto giveWay = [this, &slot = slot] {
    if (slot->second == nullptr) return;
    loaded -= detail::itemMemory(*slot->second);
    delete slot->second;
  };
  if (anyStaysAsItem(oldFiles, removal, oldKey)) {
    // The old item stays listed, as its file does. The new file goes again when it was
    // written new; else the new item is listed beside the old one, as its file is.
    if (newFiles.empty() && (detail::unlinkFile(writtenPath.c_str()) == 0 || errno == ENOENT)) {
      if (made) user.erase(slot);
      detail::throwNotRemoved(oldFiles, removal, Left::notReplaced);
    }
    detail::removeOlderFiles(newFiles, writtenPath);
    giveWay();
    slot->second = written.release();
    loaded += memory;
    detail::throwNotRemoved(oldFiles, removal, Left::besideIt);
  }
  loaded = loaded - oldMemory + memory;
  detail::removeOlderFiles(newFiles, writtenPath);
  static_cast<Object&>(*old).adopt(*written);
  if (slot != entry) {
    giveWay();
    slot->second = old;
    if (userCursor == entry) userCursor = user.end();
    user.erase(entry);
  }
  if (removal.stays) detail::throwNotRemoved(oldFiles, removal, Left::noItem);
}

template <class T>
void Library<T>::deleteItem(T* item) {
  const auto entry = findUserEntry(item);
  if (entry == user.end()) return;
  int notListed = 0;
  const std::vector<detail::ItemFile> files = detail::itemFilesOf(userFolder, extension, entry->first, notListed);
  const detail::Removal removal = detail::removeItemFiles(files, std::string());
  // A folder that cannot be listed may hold a file of the item unseen, which would list it
  // at the next start: the item stays.
  const bool stays = notListed != 0 || anyStaysAsItem(files, removal, entry->first);
  if (!stays) {
    loaded -= detail::itemMemory(*item);
    if (userCursor == entry) userCursor = user.end();
    user.erase(entry);
    delete item;
  }
  if (removal.stays)
    detail::throwNotRemoved(files, removal,
                            stays ? CantRemoveFileException::Left::item : CantRemoveFileException::Left::noItem);
  if (notListed != 0) detail::throwNotListed(userFolder, notListed, CantRemoveFileException::Left::item);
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
