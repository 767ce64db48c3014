// Libraries of collision tests and of selectors: one XML file per item, named after the
// item's GUID, in a built-in folder that comes with the plug-in and a user folder under
// the user's application data. Both folders load into maps keyed by GUID; items are
// added, replaced and deleted in the user folder only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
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
// case), sorted; hidden files (a leading dot) are left out. The process's current folder
// is never changed. Throws CantLoadFromPathException when the folder cannot be read.
std::vector<UnicodeString> filesWithExtension(const UnicodeString& folder, const UnicodeString& extension);
// Whether the item file is small enough to be read, told from its size before anything
// of it is read: a larger file, or one whose size cannot be told, is not, and a log line
// names it (Object::loadFromFile keeps the cap while reading, for a file that reports
// less than it holds). The size is given in size when it is not null.
bool itemFileFits(const UnicodeString& path, std::uintmax_t* size = nullptr);

// What the items of one folder of a library may hold together: the bytes of their files,
// the ids of their lists and the predicates of their groups. The items stay in memory
// while the plug-in is loaded, a rule's value in UTF-16 (twice its bytes in the file) and
// an id in a node of some 48 bytes, so these totals, with the test of a project at its
// caps, keep the plug-in within 512 MiB (measured with every folder full). An item that
// would pass a total is skipped like a damaged file, and a log line names it.
struct LibraryCaps {
  std::uintmax_t bytes = 0;
  std::size_t ids = 0;
  std::size_t predicates = 0;
};
// The user's folder of each library: room for tests of hand-made rules and lists of a few
// hundred thousand objects (a test of two full lists is kept in a file or the project).
inline constexpr LibraryCaps kUserLibraryCaps{8u << 20, 200000, 20000};
// The plug-in's own folder of each library, whose items take a few kilobytes: they count
// apart and take nothing of the user's room.
inline constexpr LibraryCaps kBuiltInLibraryCaps{1u << 20, 20000, 2000};

namespace detail {

// What a library's items hold: the bytes of their files, the ids of their lists and the
// predicates of their groups, nested ones included.
struct ItemTotals {
  std::uintmax_t bytes = 0;
  std::size_t ids = 0;
  std::size_t predicates = 0;

  ItemTotals& operator+=(const ItemTotals& other);
  // Takes an item's totals out again (none below 0).
  ItemTotals& operator-=(const ItemTotals& other);
  // The first total that is beyond the caps; none when all are within.
  Beyond beyondLibraryCaps(const LibraryCaps& caps = kUserLibraryCaps) const;
};
ItemTotals itemTotals(const predicate::Selector& selector);
ItemTotals itemTotals(const collision::Config& test);
// The size of the file; 0 when it cannot be told.
std::uintmax_t fileSize(const UnicodeString& path);
// What the item holds, with the bytes of its file at the path.
template <class T>
ItemTotals itemTotals(const T& item, const UnicodeString& path) {
  ItemTotals totals = itemTotals(item);
  totals.bytes = fileSize(path);
  return totals;
}
// Whether the item of the file, holding what item says, fits beside the items loaded
// before within the folder's caps; a log line names it when it does not.
bool itemFitsLibrary(const UnicodeString& path, const ItemTotals& loaded, const ItemTotals& item,
                     const LibraryCaps& caps = kUserLibraryCaps);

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

  explicit Library(objects::Info& info) : info(info) {}
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Loads the built-in folder, then the user folder; a folder that cannot be entered
  // raises CantLoadFromPathException (a missing built-in folder before the user folder
  // is read).
  void load(const UnicodeString& builtInFolder, const UnicodeString& userFolder, const UnicodeString& extension);
  void loadPathToMap(Map& map, const UnicodeString& folder);
  void findFiles(const UnicodeString& folder, std::vector<UnicodeString>& names) const;
  // Loads one file into the map under the GUID of its name; a file whose name is no
  // GUID, that is larger than kMaxItemFileSize, whose content is no item or that would
  // take the library beyond its totals is skipped.
  void loadFile(const UnicodeString& path, Map& map);

  // Stores a copy of source as a user item and writes its file; throws
  // BeyondCapsException when the item would not be read back (past a cap of the readers,
  // or taking the library past its totals), CantSaveToPathException when the file cannot
  // be written; nothing changes then.
  T* addItem(const T& source);
  // Gives the user item old the content and GUID of source: the new file is written
  // first, then the old file is removed and old is keyed anew, with nothing allocated
  // after the file is written. Throws as addItem does; nothing changes then.
  void replaceItem(T* old, const T& source);
  // Removes the user item's file and entry and destroys the item; an item that is not
  // in the user map is left alone.
  void deleteItem(T* item);
  static void copyItem(T& target, const T& source);

  // The path of a user item file named after the GUID.
  UnicodeString userPath(const TGUID& guid) const;

  UnicodeString extension;
  UnicodeString mask;
  UnicodeString userFolder;
  objects::Info& info;
  Map builtIn;
  Map user;
  typename Map::iterator builtInCursor = builtIn.end();
  typename Map::iterator userCursor = user.end();
  // What the user's items hold together: those loaded from the user folder and those
  // stored since.
  detail::ItemTotals loaded;
  // What the built-in items hold together.
  detail::ItemTotals builtInLoaded;

 private:
  // Writes the item's file under its GUID, when it fits in the library without the item
  // whose totals are without (none: a new item); throws as addItem does. Returns the
  // item's totals.
  detail::ItemTotals store(const T& item, const detail::ItemTotals& without);
  // Refuses an item that store would refuse, told from the source before it is copied or
  // its text is made, so that an item far past the library's room takes no copy: throws
  // BeyondCapsException with what store would say. A selector is copied without its
  // list: its stored document is measured as its copy's, without the list's ids and
  // flags; one whose own list is past its cap is left to store.
  void refuseBeforeCopy(const T& source, const detail::ItemTotals& without) const;
  typename Map::iterator findUserEntry(const T* item);
  // Puts the item under the key, destroying an item that held the key before.
  void put(Map& map, const TGUID& key, T* item);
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
  for (const UnicodeString& name : names) loadFile(joinPath(folder, name), map);
}

template <class T>
void Library<T>::findFiles(const UnicodeString& folder, std::vector<UnicodeString>& names) const {
  names = filesWithExtension(folder, extension);
}

template <class T>
void Library<T>::loadFile(const UnicodeString& path, Map& map) {
  const int separator = path.LastDelimiter(u"/\\");
  UnicodeString name = path.SubString(separator + 1, path.Length());
  const int dot = name.LastDelimiter(u".");
  if (dot > 0) name = name.SubString(1, dot - 1);
  TGUID key;
  try {
    key = StringToGUID(name);
  } catch (const EConvertError&) {
    return;
  }
  detail::ItemTotals size;
  detail::ItemTotals& totals = &map == &builtIn ? builtInLoaded : loaded;
  const LibraryCaps& caps = &map == &builtIn ? kBuiltInLibraryCaps : kUserLibraryCaps;
  if (!itemFileFits(path, &size.bytes) || !detail::itemFitsLibrary(path, totals, size, caps)) return;
  auto item = std::make_unique<T>();
  item->guid = key;
  if (!item->loadFromFile(path)) return;
  size += detail::itemTotals(*item);
  if (!detail::itemFitsLibrary(path, totals, size, caps)) return;
  totals += size;
  put(map, key, item.release());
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
detail::ItemTotals Library<T>::store(const T& item, const detail::ItemTotals& without) {
  std::string text;
  if (const Beyond beyond = item.storedText(text)) throw BeyondCapsException(beyond);
  detail::ItemTotals size = detail::itemTotals(item);
  size.bytes = text.size();
  detail::ItemTotals together = loaded;
  together -= without;
  together += size;
  if (const Beyond beyond = together.beyondLibraryCaps(kUserLibraryCaps)) throw BeyondCapsException(beyond);
  const UnicodeString path = userPath(item.guid);
  if (!T::saveTextToFile(path, text)) throw CantSaveToPathException(path);
  return size;
}

template <class T>
void Library<T>::refuseBeforeCopy(const T& source, const detail::ItemTotals& without) const {
  constexpr bool isSelector = std::is_same_v<T, predicate::Selector>;
  detail::ItemTotals size = detail::itemTotals(source);
  if constexpr (isSelector) size.ids -= std::min(size.ids, source.List.ids.size());
  // The checks of store, in its order (Object::beyondStored, then the library's totals).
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
  detail::ItemTotals together = loaded;
  together -= without;
  size.bytes = saved.bytes;
  together += size;
  if (const Beyond beyond = together.beyondLibraryCaps(kUserLibraryCaps)) throw BeyondCapsException(beyond);
}

template <class T>
T* Library<T>::addItem(const T& source) {
  refuseBeforeCopy(source, {});
  auto item = std::make_unique<T>();
  copyItem(*item, source);
  // The entry is made before the file is written, so that nothing is left to allocate
  // (and fail when memory runs out) once the file is there.
  const auto [entry, made] = user.try_emplace(item->guid, nullptr);
  detail::ItemTotals size;
  try {
    size = store(*item, {});
  } catch (...) {
    if (made) user.erase(entry);
    throw;
  }
  loaded += size;
  if (entry->second != item.get()) delete entry->second;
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
  const detail::ItemTotals oldSize = detail::itemTotals(*old, oldPath);
  refuseBeforeCopy(source, oldSize);
  auto written = std::make_unique<T>();
  copyItem(*written, source);
  const detail::ItemTotals size = store(*written, oldSize);
  loaded -= oldSize;
  loaded += size;
  if (oldKey != written->guid) {
    try {
      removeFile(oldPath);
    } catch (const std::bad_alloc&) {
      // The old file stays, as one that could not be removed.
    }
  }
  static_cast<Object&>(*old).adopt(*written);
  auto node = user.extract(entry);
  node.key() = old->guid;
  auto inserted = user.insert(std::move(node));
  if (!inserted.inserted) {
    // An item under the new key already: the replaced item takes its place.
    if (inserted.position->second != old) delete inserted.position->second;
    inserted.position->second = old;
  }
}

template <class T>
void Library<T>::deleteItem(T* item) {
  const auto entry = findUserEntry(item);
  if (entry == user.end()) return;
  loaded -= detail::itemTotals(*item, userPath(entry->first));
  removeFile(userPath(entry->first));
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

template <class T>
void Library<T>::put(Map& map, const TGUID& key, T* item) {
  auto [it, inserted] = map.emplace(key, item);
  if (inserted) return;
  if (it->second != item) delete it->second;
  it->second = item;
}

using CollisionLibrary = Library<collision::Config>;
using SelectorLibrary = Library<predicate::Selector>;

}  // namespace library
