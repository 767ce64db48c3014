// The library dialog's form, whatever kind of item it shows: the filter line with its
// toggles, the delete button, the save-name line, the buttons and the images, and how
// typing edits the filter; with the helpers of names, matches, keys and dates that the
// dialog (app/TformLibrary.h) uses.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/Smp_Node.h"
#include "framework/Window.h"
#include "platform/vcl/DateTime.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "selection/regex.h"

class QV_Panel;
class QV_custom_button;
class QV_line_edit;
class QV_tree_grid;
class Settings;

namespace library {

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
  // The row heights and image places follow the images' size; the text of a row starts
  // the gap after its image.
  static constexpr int kImageSize = 16;
  static constexpr int kImageGap = 4;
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

}  // namespace library
