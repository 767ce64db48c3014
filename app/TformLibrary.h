// The library dialog: the items of a library of collision tests or of selectors as a
// tree of two folders (the built-in items and the user's own), narrowed by a filter line
// with wildcards and optionally highlighting what matched. In loading mode the user picks
// an item; in saving mode the given item is stored as a new user item or in place of a
// chosen one. The user's own items can be deleted in both modes.
#pragma once

#include <memory>
#include <optional>

#include "base/Smp_Node.h"
#include "framework/Window.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "selection/library.h"
#include "selection/regex.h"

class QV_Panel;
class QV_custom_button;
class QV_line_edit;
class QV_tree_grid;
class Settings;
struct GridCellData;
struct GridSelectCell;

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

namespace detail {

// Orders two names as a Polish reader expects, without letter case: negative, 0 or
// positive. Characters outside the Polish code page follow it, by their small letter.
int compareNames(const UnicodeString& a, const UnicodeString& b);

// The places of the pattern's matches in the text, each search starting where the last
// match ended; a pattern that cannot be searched with finds nothing.
struct Match {
  int position;
  int length;
};
std::vector<Match> findMatches(const utils::Regex& pattern, const UnicodeString& text);
// Whether the pattern is found in the text; false when it cannot be searched with.
bool found(const utils::Regex& pattern, const UnicodeString& text);

// The filter text after a character typed while the tree has the focus: 127 empties it,
// Backspace removes its last character (a whole surrogate pair), any other character
// from 32 up is appended. No value when the key is not the filter's: Backspace on an
// empty filter and the control characters.
std::optional<UnicodeString> filterAfterKey(const UnicodeString& filter, char16_t key);

// The date of an item as the user's date and time ("yyyy-mm-dd hh:nn:ss" with the
// process's separators); the empty text for the date 0.
UnicodeString dateTimeText(const TDateTime& date);

}  // namespace detail

// The form's controls and the behaviour that does not depend on the kind of item: the
// filter line with its toggles, the buttons, the save-name line and the image list.
class LibraryForm : public vcl_qv::Dialog {
 public:
  // The row heights and image places follow the images' size.
  static constexpr int kImageSize = 16;
  enum Image { ImageRoot = 0, ImageItem = 1, ImageClear = 2, ImageCase = 3, ImageWholeWord = 4, ImageHighlight = 5,
               ImageDelete = 7 };

  QV_Panel* panelFilter;
  QV_custom_button* buttonClearFilter;
  TLabel* labelFilterLabel;
  QV_Panel* QV_Panel3;
  TEdit* filterEdit;
  QV_custom_button* buttonCaseSensitive;
  QV_custom_button* buttonWholeWords;
  QV_custom_button* buttonHighlightFilter;
  QV_Panel* panelTop;
  QV_custom_button* buttonDelete;
  QV_Panel* panelGrid;
  QV_tree_grid* grid;
  QV_line_edit* editName;
  QV_Panel* panelLine;
  QV_Panel* panelSaveName;
  TLabel* labelSave;
  TEdit* editSaveName;
  QV_Panel* panelBottom;
  TButton* buttonOk;
  TButton* buttonCancel;
  TButton* buttonInsert;
  TButton* buttonReplace;
  TImageList* images;

  // The filter pattern: none while the filter line is empty.
  std::unique_ptr<utils::Regex> filterPattern;
  // The plug-in's settings: the filter toggles and the window geometry.
  Settings* settings;
  // 1 saving; any other value loading.
  int mode = 0;

  // The settings' toggles onto the buttons.
  void loadSettings();
  // The text with every match of the filter pattern wrapped for the highlight colour of
  // the grid's mini-HTML; the text itself when nothing matches.
  UnicodeString getHighlightedText(const UnicodeString& text) const;
  // Asks whether to delete the item of the name; true for Yes.
  bool askDeleteQuestion(const UnicodeString& name);

  void filterEditOnKeyDown(TObject* sender, WORD& key, TShiftState shift);
  void filterEditOnKeyPress(TObject* sender, char16_t& key);
  void gridOnKeyPress(TObject* sender, char16_t& key);
  void buttonCaseSensitiveOnClick(TObject* sender);
  void buttonWholeWordsOnClick(TObject* sender);
  void buttonClearFilterOnClick(TObject* sender);
  void buttonHighlightFilterOnClick(TObject* sender);
  // In loading mode with OK enabled: closes with OK.
  void gridOnDblClick(TObject* sender);

 protected:
  LibraryForm();

  // Recompiles the pattern from the filter line and marks the rows hidden or shown.
  virtual void updateFilter() = 0;
  // The filter again, then the rows recounted and the buttons set for the current row.
  void filterChanged();
  // The buttons for the node of the row (-1: the current row).
  virtual void gridOnSelectCell(int row) = 0;
  // The save-name field after its label, whose width follows its text.
  void placeSaveName();
  // Draws the folder or item image before the name.
  void drawNodeImage(TCanvas* canvas, const TRect& rect, Smp_Node* node, bool isItem);

 private:
  void buildControls();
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
