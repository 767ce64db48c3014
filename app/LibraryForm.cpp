// The library dialog's form: its controls, images and filter line, and the helpers of
// its names, matches, keys and dates.
#include "app/LibraryForm.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/Plugin.h"
#include "app/Settings.h"
#include "app/gui_panel.h"
#include "base/DrawHTML.h"
#include "base/w1250.h"
#include "components/QV_Panel.h"
#include "components/QV_custom_button.h"
#include "components/edits/QV_line_edit.h"
#include "components/grids/QV_tree_grid.h"
#include "platform/assertions.h"
#include "platform/win/codepage.h"
#include "platform/win/message_box.h"
#include "platform/win/utf.h"
#include "selection/library_object.h"
#include "selection/text_case.h"
#include "selection/utils.h"

namespace library {

// ---- Names, matches, keys and dates -------------------------------------------------------

namespace detail {

namespace {

// The sort weight of a character: the Polish alphabetical weight of the code page's
// letters, and after them every other character by its small letter.
unsigned sortWeight(char16_t c) {
  // Characters that the code page holds are weighed by their single-byte code; every other
  // character gets 256 plus its case-folded code, so it sorts after the code page's characters as
  // long as the table's weights stay below 256.
  if (win::cp1250_has(c)) return w1250_sort_weight(static_cast<unsigned char>(win::utf16_to_cp1250(c)));
  return 256u + utils::foldCase(c);
}

}  // namespace

// Compares weight by weight up to the shorter name's length, and the first differing weight
// decides the order.
int compareNames(const UnicodeString& a, const UnicodeString& b) {
  const std::u16string_view x = a.view(), y = b.view();
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    const unsigned wx = sortWeight(x[i]), wy = sortWeight(y[i]);
    if (wx != wy) return wx < wy ? -1 : 1;
  }
  // A name that is a prefix of the other comes first: "ab" before "abc" gives -1. When even the
  // lengths agree, the raw UTF-16 units decide, so "Ab" comes before "ab" (0x41 < 0x61), and only
  // identical names give 0.
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  // Names equal but for letter case keep one order all the same.
  return x.compare(y) < 0 ? -1 : x.compare(y) > 0 ? 1 : 0;
}

// Each match found is stored as an int position and length in UTF-16 units, the units that
// getHighlightedText cuts the text by.
std::vector<Match> findMatches(const utils::Regex& pattern, const UnicodeString& text) {
  std::vector<Match> matches;
  // A failure partway through drops the matches already collected, so the caller gets all of the
  // matches or none.
  try {
    for (const utils::Found& match : utils::findAll(pattern, text.view()))
      matches.push_back({static_cast<int>(match.position), static_cast<int>(match.length)});
  } catch (const std::exception&) {
    // A pattern that cannot be searched with (a malformed filter, or one too complex to
    // search) matches nothing.
    matches.clear();
  }
  return matches;
}

// A pattern whose search throws counts as not found, just as findMatches then answers no match.
bool found(const utils::Regex& pattern, const UnicodeString& text) {
  try {
    return utils::searchIn(pattern, text.view());
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<UnicodeString> filterAfterKey(const UnicodeString& filter, char16_t key) {
  constexpr char16_t kBackspace = 8, kCtrlBackspace = 127;
  // Ctrl+Backspace's character empties the filter even when it is empty already; the empty value
  // is returned, not "no value", so the caller still takes the key.
  if (key == kCtrlBackspace) return UnicodeString();
  if (key == kBackspace) {
    if (filter.IsEmpty()) return std::nullopt;
    std::u16string text = filter.str();
    // A trailing high-then-low surrogate pair is one character, so Backspace removes both units:
    // "a" followed by U+1F600 (units D83D DE00) becomes "a".
    const bool pair =
        text.size() >= 2 && win::is_low_surrogate(text.back()) && win::is_high_surrogate(text[text.size() - 2]);
    text.resize(text.size() - (pair ? 2 : 1));
    return UnicodeString(text);
  }
  // The remaining control characters, Escape (27) and Tab (9) among them, are left to the grid.
  if (key < 32) return std::nullopt;
  // One UTF-16 unit is appended for each key press.
  return filter + UnicodeString(std::u16string(1, key));
}

UnicodeString dateTimeText(const TDateTime& date) {
  // A value of 0 means the item has no date, so no text is shown rather than the calendar's base
  // date.
  if (date.Val == 0) return UnicodeString();
  unsigned short year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  date.DecodeDate(&year, &month, &day);
  date.DecodeTime(&hour, &minute, &second, &msec);
  // The text is built with narrow characters, so a separator outside ASCII is replaced: '-' for
  // the date and ':' for the time; a date separator of '/' gives "yyyy/mm/dd".
  const char date_sep = static_cast<char>(FormatSettings.DateSeparator < 128 ? FormatSettings.DateSeparator : u'-');
  const char time_sep = static_cast<char>(FormatSettings.TimeSeparator < 128 ? FormatSettings.TimeSeparator : u':');
  // Even if all six fields printed five digits, 30 digits, 5 separators, the space and the
  // terminator take 37 characters, so 40 never truncates.
  char text[40];
  // The milliseconds are decoded but not shown; the text stops at seconds.
  std::snprintf(text, sizeof text, "%04u%c%02u%c%02u %02u%c%02u%c%02u", unsigned{year}, date_sep, unsigned{month},
                date_sep, unsigned{day}, unsigned{hour}, time_sep, unsigned{minute}, time_sep, unsigned{second});
  return UnicodeString(text);
}

}  // namespace detail

// ---- The form's controls ---------------------------------------------------------------------

namespace {

// The save-name line's gap to the panel's edges and between its label and its field.
constexpr int kSaveNameMargin = 8;

// The size becomes the width for left and right panels and the height for top and bottom ones; a
// client panel ignores it and takes the space that is left.
QV_Panel* makePanel(TWinControl* parent, TAlign align, int size) {
  auto* panel = new QV_Panel(parent);
  panel->SetParent(parent);
  panel->SetAlign(align);
  panel->SetBevelOuter(TBevelCut::bvNone);
  if (align == TAlign::alLeft || align == TAlign::alRight)
    panel->SetWidth(size);
  else if (align != TAlign::alClient)
    panel->SetHeight(size);
  return panel;
}

// Each toggle has its own group and allows all up, so a click turns it down or up without touching
// the other toggles.
QV_custom_button* makeToggle(TWinControl* parent, TCustomImageList* images, int image, int group,
                             const UnicodeString& hint) {
  auto* button = new QV_custom_button(parent);
  button->SetParent(parent);
  button->SetAlign(TAlign::alRight);
  button->SetWidth(27);
  button->setImageList(images);
  button->setImageIndex(image);
  button->SetGroupIndex(group);
  button->SetAllowAllUp(true);
  button->SetHint(hint);
  button->SetShowHint(true);
  return button;
}

// Every button sits at top 7 and is 75 by 25; anchored to the top and right, it keeps its gap to
// the panel's right edge when the dialog is resized.
TButton* makeButton(TWinControl* parent, const UnicodeString& caption, int left, int result) {
  auto* button = new TButton(parent);
  button->SetParent(parent);
  button->SetBounds(left, 7, 75, 25);
  button->SetAnchors(akTop | akRight);
  button->SetCaption(caption);
  button->SetModalResult(result);
  return button;
}
// ---- The images: 16 by 16 pictures drawn on transparent bitmaps ------------------------------

template <class Draw>
void addImage(TImageList* list, Draw draw) {
  // The bitmap lives only for this call, has an alpha channel and takes the list's image size.
  TBitmap bitmap;
  bitmap.SetAlpha(true);
  bitmap.SetSize(list->Width(), list->Height());
  draw(bitmap.Canvas());
  list->Add(&bitmap, nullptr);
}

void fill(TCanvas* c, TColor pen, TColor brush, int l, int t, int r, int b) {
  c->Pen()->SetColor(pen);
  c->Brush()->SetColor(brush);
  c->Rectangle(l, t, r, b);
}

// The pen width goes back to 1 afterwards, so a later fill on the same canvas draws a thin
// outline.
void line(TCanvas* c, TColor colour, int width, int x1, int y1, int x2, int y2) {
  c->Pen()->SetColor(colour);
  c->Pen()->SetWidth(width);
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
  c->Pen()->SetWidth(1);
}

// A clear brush leaves what was drawn before, such as the bar of image 5, visible behind the
// letters. The text is centred in a 16-pixel square: text 10 pixels wide starts at x = 3.
void letters(TCanvas* c, const UnicodeString& text, TColor colour, int height, bool bold) {
  c->Brush()->SetStyle(TBrushStyle::bsClear);
  c->Font()->SetName(u"DejaVu Sans");
  c->Font()->SetHeight(-height);
  c->Font()->SetColor(colour);
  c->Font()->SetStyle(bold ? TFontStyles(fsBold) : TFontStyles());
  const SIZE size = c->TextExtent(text);
  c->TextOut((16 - size.cx) / 2, (16 - size.cy) / 2, text);
}

// Each addImage call takes the next index, so the calls must follow the Image enum; the empty
// image 6 keeps the bin at index 7.
void drawImages(TImageList* images) {
  images->SetSize(LibraryForm::kImageSize, LibraryForm::kImageSize);
  // 0: a folder.
  addImage(images, [](TCanvas* c) {
    fill(c, 0x1A7FC9, 0x4DB8F2, 1, 3, 8, 6);
    fill(c, 0x1A7FC9, 0x7ACFF8, 1, 5, 15, 14);
  });
  // 1: a sheet with lines of text.
  addImage(images, [](TCanvas* c) {
    fill(c, 0x707070, clWhite, 3, 1, 13, 15);
    for (int y : {4, 7, 10}) line(c, 0xB07040, 1, 5, y, 11, y);
  });
  // 2: clear the filter: a red cross.
  addImage(images, [](TCanvas* c) {
    line(c, 0x3030C0, 2, 4, 4, 12, 12);
    line(c, 0x3030C0, 2, 12, 4, 4, 12);
  });
  // 3: match case.
  addImage(images, [](TCanvas* c) { letters(c, u"Aa", 0x404040, 10, true); });
  // 4: whole words: "ab" over a bracket.
  addImage(images, [](TCanvas* c) {
    letters(c, u"ab", 0x404040, 9, true);
    line(c, 0x404040, 1, 2, 13, 14, 13);
    line(c, 0x404040, 1, 2, 10, 2, 14);
    line(c, 0x404040, 1, 13, 10, 13, 14);
  });
  // 5: highlight: a marked bar under a letter.
  addImage(images, [](TCanvas* c) {
    fill(c, 0xC40FFF, 0xC40FFF, 1, 9, 15, 14);
    letters(c, u"a", 0x404040, 10, true);
  });
  // 6: not used.
  addImage(images, [](TCanvas*) {});
  // 7: delete: a bin.
  addImage(images, [](TCanvas* c) {
    fill(c, 0x404080, 0x6060C0, 3, 4, 13, 15);
    fill(c, 0x404080, 0x404080, 2, 2, 14, 4);
    fill(c, 0x404080, 0x404080, 6, 1, 10, 2);
    for (int x : {6, 9}) line(c, clWhite, 1, x, 6, x, 13);
  });
}

}  // namespace

// The settings pointer is borrowed from the plug-in object, which keeps ownership; the assertion
// requires the plug-in and its settings to exist before any library form is made.
LibraryForm::LibraryForm()
    : vcl_qv::Dialog(dynamic_cast<vcl::PluginBase*>(::plugin), static_cast<TForm*>(nullptr)) {
  Plugin* owner = Plugin::instance();
  COLL_ASSERT(owner != nullptr && owner->settings != nullptr);
  settings = owner->settings.get();
  SetName(u"formLibrary");
  buildControls();
}

// Aligned panels take space in the order they are created: the filter line at the top, the delete
// column at the right, the bottom panels upwards, and last the grid, which fills what is left.
void LibraryForm::buildControls() {
  SetBorderStyle(TFormBorderStyle::bsSizeable);
  SetPosition(TPosition::poScreenCenter);
  SetClientSize(635, 391);
  SetCaption(u"Library");
  Font()->SetName(u"Tahoma");
  Font()->SetHeight(-11);

  images = new TImageList(this);
  drawImages(images);

  panelFilter = makePanel(this, TAlign::alTop, 33);
  panelFilter->Font()->SetName(u"Tahoma");
  panelFilter->Font()->SetHeight(-13);
  panelFilter->SetTag(2);  // the common look's colour role

  buttonClearFilter = new QV_custom_button(panelFilter);
  buttonClearFilter->SetParent(panelFilter);
  buttonClearFilter->SetAlign(TAlign::alLeft);
  buttonClearFilter->SetWidth(29);
  buttonClearFilter->setImageList(images);
  buttonClearFilter->setImageIndex(ImageClear);

  labelFilterLabel = new TLabel(panelFilter);
  labelFilterLabel->SetParent(panelFilter);
  labelFilterLabel->SetAlign(TAlign::alLeft);
  labelFilterLabel->SetAlignment(TAlignment::taRightJustify);
  labelFilterLabel->SetLayout(TTextLayout::tlCenter);
  labelFilterLabel->SetWidth(44);
  labelFilterLabel->SetCaption(u"text.Filter");
  labelFilterLabel->SetTag(-1);

  // This panel fills the filter line between the label and the right edge; the toggles are aligned
  // right inside it and the edit fills the space that remains.
  QV_Panel3 = makePanel(panelFilter, TAlign::alClient, 0);
  QV_Panel3->SetBorderWidth(3);
  QV_Panel3->SetTag(-1);
  // Created right to left: the toggles read case, whole word, highlight.
  buttonHighlightFilter = makeToggle(QV_Panel3, images, ImageHighlight, 3, u"text.HighlightFilterResults");
  buttonWholeWords = makeToggle(QV_Panel3, images, ImageWholeWord, 2, u"hint.whole_words");
  buttonCaseSensitive = makeToggle(QV_Panel3, images, ImageCase, 1, u"hint.case_sensitive");
  filterEdit = new TEdit(QV_Panel3);
  filterEdit->SetParent(QV_Panel3);
  filterEdit->SetAlign(TAlign::alClient);

  // Despite its name, this panel is a 37-pixel column on the right that holds the delete button.
  panelTop = makePanel(this, TAlign::alRight, 37);
  panelTop->SetBorderWidth(4);
  panelTop->SetTag(2);
  buttonDelete = new QV_custom_button(panelTop);
  buttonDelete->SetParent(panelTop);
  buttonDelete->SetBounds(4, 4, 29, 29);
  buttonDelete->setImageList(images);
  buttonDelete->setImageIndex(ImageDelete);
  buttonDelete->SetHint(u"text.Delete");
  buttonDelete->SetShowHint(true);

  // Bottom-aligned panels stack upwards in the order they are made.
  panelBottom = makePanel(this, TAlign::alBottom, 39);
  panelBottom->SetTag(2);
  // OK and Replace share one place at left 467, and Insert stands left of them. Replace and Insert
  // have no modal result, so clicking them does not close the dialog by itself.
  buttonCancel = makeButton(panelBottom, u"text.Cancel", 548, mrCancel);
  buttonCancel->SetCancel(true);
  buttonOk = makeButton(panelBottom, u"text.OK", 467, mrOk);
  buttonReplace = makeButton(panelBottom, u"text.Replace", 467, mrNone);
  buttonInsert = makeButton(panelBottom, u"text.Insert", 386, mrNone);

  panelSaveName = makePanel(this, TAlign::alBottom, 39);
  panelSaveName->SetTag(2);
  labelSave = new TLabel(panelSaveName);
  labelSave->SetParent(panelSaveName);
  labelSave->SetLeft(kSaveNameMargin);
  labelSave->SetTop(12);
  labelSave->SetCaption(u"text.SaveWithNameColon");
  editSaveName = new TEdit(panelSaveName);
  editSaveName->SetParent(panelSaveName);
  editSaveName->SetAnchors(akLeft | akTop | akRight);
  // The save name is held to the library's text length limit at the keyboard.
  editSaveName->SetMaxLength(library::kMaxTextLength);

  // A 2-pixel lowered panel that lies between the grid and the save-name line as a separator.
  panelLine = makePanel(this, TAlign::alBottom, 2);
  panelLine->SetBevelOuter(TBevelCut::bvLowered);

  panelGrid = makePanel(this, TAlign::alClient, 0);
  grid = new QV_tree_grid(panelGrid);
  grid->SetParent(panelGrid);
  grid->SetAlign(TAlign::alClient);
  grid->setShowBorder(false);
  editName = new QV_line_edit(panelGrid);
  editName->SetParent(panelGrid);
  // The name editor starts hidden inside the grid's panel.
  editName->SetVisible(false);

  using gui::guarded;
  filterEdit->OnKeyDown = guarded([this](TObject* sender, WORD& key, TShiftState shift) {
    filterEditOnKeyDown(sender, key, shift);
  });
  filterEdit->OnKeyPress = guarded([this](TObject* sender, char16_t& key) { filterEditOnKeyPress(sender, key); });
  grid->OnKeyPress = guarded([this](TObject* sender, char16_t& key) { gridOnKeyPress(sender, key); });
  grid->OnDblClick = guarded([this](TObject* sender) { gridOnDblClick(sender); });
  buttonCaseSensitive->OnClick = guarded([this](TObject* sender) { buttonCaseSensitiveOnClick(sender); });
  buttonWholeWords->OnClick = guarded([this](TObject* sender) { buttonWholeWordsOnClick(sender); });
  buttonClearFilter->OnClick = guarded([this](TObject* sender) { buttonClearFilterOnClick(sender); });
  buttonHighlightFilter->OnClick = guarded([this](TObject* sender) { buttonHighlightFilterOnClick(sender); });
}

// The field starts one margin after the label and ends one margin before the panel's right edge: a
// label at 8 that is 100 wide, in a panel 635 wide, gives a field at 116 that is 511 wide.
void LibraryForm::placeSaveName() {
  const int left = labelSave->Left() + labelSave->Width() + kSaveNameMargin;
  editSaveName->SetBounds(left, 9, panelSaveName->ClientWidth() - left - kSaveNameMargin, 21);
}

// Copies the three saved toggle states onto the buttons and sets the case button's hint from the
// language text.
void LibraryForm::loadSettings() {
  buttonCaseSensitive->SetDown(settings->filterCaseSensitive);
  buttonCaseSensitive->SetHint(getText("hint.case_sensitive"));
  buttonWholeWords->SetDown(settings->filterWholeWords);
  buttonHighlightFilter->SetDown(settings->filterHighlightResults);
}

// The marker character at the front makes the grid read the text as mini-HTML; "abcab" filtered by
// "ab" becomes the marker, then "<sl>ab</sl>c<sl>ab</sl>".
UnicodeString LibraryForm::getHighlightedText(const UnicodeString& text) const {
  if (filterPattern == nullptr) return text;
  const std::vector<detail::Match> matches = detail::findMatches(*filterPattern, text);
  if (matches.empty()) return text;
  // The matches follow one another without overlapping: one pass from the start.
  const std::u16string& plain = text.str();
  std::u16string marked(1, kHtmlMarker);
  std::size_t done = 0;
  for (const detail::Match& match : matches) {
    // The matches come in increasing order without overlap, so position - done never wraps below
    // zero.
    const auto position = static_cast<std::size_t>(match.position), length = static_cast<std::size_t>(match.length);
    marked.append(plain, done, position - done).append(u"<sl>").append(plain, position, length).append(u"</sl>");
    done = position + length;
  }
  marked.append(plain, done, std::u16string::npos);
  return UnicodeString(marked);
}

// Modal on the dialog's window; any answer other than Yes, closing the box included, keeps the
// item.
bool LibraryForm::askDeleteQuestion(const UnicodeString& name) {
  // The language file's text is a format; our own formatter fills it, never printf.
  const std::u16string question = utils::detail::fillTextPlaces(getText("message.DoYouWantToDelete").view(),
                                                                 {name.view()});
  const UnicodeString caption = getText("text.Question");
  return MessageBoxW(Handle(), question.c_str(), caption.c_str(), MB_ICONQUESTION | MB_YESNO) == IDYES;
}

// The pattern is rebuilt before the redraw so the rows are drawn with the new filter; the buttons
// are then set again because the current row may now be hidden.
void LibraryForm::filterChanged() {
  updateFilter();
  grid->ForceRedraw(true);
  gridOnSelectCell(-1);
}

// Ctrl+Backspace empties the whole filter here; its character, which still arrives at the key
// press, is dropped there.
void LibraryForm::filterEditOnKeyDown(TObject*, WORD& key, TShiftState shift) {
  if (key != VK_BACK || (shift & ssCtrl) == 0) return;
  filterEdit->SetText(UnicodeString());
  key = 0;
}

void LibraryForm::filterEditOnKeyPress(TObject*, char16_t& key) {
  // The character that Ctrl+Backspace makes; the key itself emptied the line.
  if (key == 127) key = 0;
}

// Enter acts as a double-click. Other typed keys edit the filter line, so typing in the tree
// filters it; the key is cleared so the grid does not handle it as well.
void LibraryForm::gridOnKeyPress(TObject* sender, char16_t& key) {
  if (key == VK_RETURN) {
    key = 0;
    gridOnDblClick(sender);
    return;
  }
  const std::optional<UnicodeString> filter = detail::filterAfterKey(filterEdit->Text(), key);
  if (!filter) return;
  key = 0;
  filterEdit->SetText(*filter);
}

// The toggle is saved in the settings before the filter is rebuilt from them.
void LibraryForm::buttonCaseSensitiveOnClick(TObject*) {
  settings->filterCaseSensitive = buttonCaseSensitive->Down();
  filterChanged();
}

void LibraryForm::buttonWholeWordsOnClick(TObject*) {
  settings->filterWholeWords = buttonWholeWords->Down();
  filterChanged();
}

void LibraryForm::buttonClearFilterOnClick(TObject*) { filterEdit->SetText(UnicodeString()); }

// Highlighting changes only how rows are drawn, so a repaint is enough and the filter is not
// rebuilt.
void LibraryForm::buttonHighlightFilterOnClick(TObject*) {
  settings->filterHighlightResults = buttonHighlightFilter->Down();
  grid->Invalidate();
}

// In saving mode a double-click never closes the dialog; in loading mode it closes only while OK
// is enabled.
void LibraryForm::gridOnDblClick(TObject*) {
  if (mode != 1 && buttonOk->Enabled()) SetModalResult(mrOk);
}

// The image is placed at the node's indent and centred vertically: a row 20 pixels high with
// 16-pixel images gives a top of rect.top + 2.
void LibraryForm::drawNodeImage(TCanvas* canvas, const TRect& rect, Smp_Node* node, bool isItem) {
  const int left = rect.left + grid->GetNodeOffset(node, true);
  const int top = rect.top + (rect.Height() - images->Height()) / 2;
  images->Draw(canvas, left, top, isItem ? ImageItem : ImageRoot);
}

}  // namespace library
