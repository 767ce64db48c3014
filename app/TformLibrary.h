// The library dialog: the items of a library of collision tests or of selectors as a
// tree of two folders (the built-in items and the user's own), narrowed by a filter line
// with wildcards and optionally highlighting what matched. In loading mode the user picks
// an item; in saving mode the given item is stored as a new user item or in place of a
// chosen one. The user's own items can be deleted in both modes.
#pragma once

#include "app/LibraryForm.h"
#include "base/Smp_Node.h"
#include "selection/library.h"

struct GridCellData;

namespace library {

// A row of the dialog's tree: a folder (a name and no item) or an item of the library
// (not owned).
template <class T>
class Node : public Smp_Node {
 public:
  explicit Node(T* item = nullptr, const UnicodeString& name = UnicodeString()) : item(item), name(name) {}

  // The item's name for an item row, the folder's own name otherwise.
  const UnicodeString& displayName() const { return item != nullptr ? item->name : name; }
  // Orders two nodes (qsort style: pointers to node pointers) by their display names.
  static int comparator(const void* a, const void* b);

  T* item;
  UnicodeString name;
};

template <class T>
class TformLibrary : public LibraryForm {
 public:
  // The dialog over the library (not owned), with its tree built and the filter toggles
  // read from the plug-in's settings. Precondition: the plug-in object has its settings.
  explicit TformLibrary(Library<T>* library);
  // Remembers the size and place; the items stay the library's.
  ~TformLibrary() override;

  // The two folders anew from the library's maps, each sorted by name.
  void createTree();
  // The rows of the mode: loading shows both folders, saving only the user's.
  void updateMode();
  // The node of the grid's current row; null for none.
  Node<T>* currentNode() const;

  void gridCellData(TObject* sender, GridCellData& data);
  void gridOnCellFinish(TObject* sender, TCanvas* canvas, TRect rect, GridCellData& data);
  void gridOnCellTextRect(TObject* sender, TRect& rect, GridCellData& data);
  void gridOnSelectCell(int row) override;
  void filterEditOnChange(TObject* sender);
  void buttonInsertOnClick(TObject* sender);
  void buttonReplaceOnClick(TObject* sender);
  void buttonDeleteOnClick(TObject* sender);
  void formOnShow(TObject* sender);

  Node<T> root;
  Node<T>* builtInRoot = nullptr;
  Node<T>* userRoot = nullptr;
  // Saving mode: the caller's item to store.
  T* itemToSave = nullptr;
  Library<T>* itemLibrary;

 protected:
  void updateFilter() override;

 private:
  // Whether the node is one of the user's items: it has an item and the user's folder
  // for its parent.
  bool isUserItem(const Node<T>* node) const;
  // Stores the caller's item under the typed name and a new GUID by `store`; a failure
  // is shown in the error box of "message.CantSaveToLibrary". Closes with OK.
  template <class Store>
  void saveItem(Store store);
};

}  // namespace library
