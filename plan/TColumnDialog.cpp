// The column dialog: its controls built in code, the list of columns with their check
// images, the moves and the restore-defaults button, and the transfer of the user's
// choices back to the collection.
#include "plan/TColumnDialog.h"

#include "base/TextId.h"

namespace QV {

namespace {

// Check images of the list.
constexpr int kHidden = 0;
// Visible is odd and hidden even, so adding kFixed keeps the parity that SaveColumns reads with %
// 2: a fixed visible entry is 3.
constexpr int kVisible = 1;
// Added to the image of the first entry, which is always shown and never moves.
constexpr int kFixed = 2;
// Images of the buttons.
constexpr int kImageUp = 2;
constexpr int kImageDown = 3;
constexpr int kImageDefault = 4;
// Per list entry, and the rest of the dialog around the list.
constexpr int kEntryHeight = 21;
// The client height is the entries times 21 plus 60 for the header and the bottom parts, so ten
// entries give 270.
constexpr int kChromeHeight = 60;
constexpr int kClientWidth = 300;

QV_Panel* make_panel(TComponent* owner, TWinControl* parent, const char16_t* name, TAlign align) {
  auto* panel = new QV_Panel(owner);
  panel->SetName(name);
  panel->SetBevelOuter(TBevelCut::bvNone);
  panel->SetParent(parent);
  panel->SetAlign(align);
  return panel;
}

QV_custom_button* make_image_button(TComponent* owner, TWinControl* parent, const char16_t* name, int top,
                                    int height, int image, const UnicodeString& hint) {
  auto* button = new QV_custom_button(owner);
  button->SetName(name);
  button->SetBounds(0, top, parent->ClientWidth(), height);
  button->SetParent(parent);
  button->SetAlign(TAlign::alTop);
  button->SetFlat(true);
  button->setImageIndex(image);
  button->SetHint(hint);
  button->SetShowHint(true);
  return button;
}

// Each button is a fixed 90x25 at the given left offset. Its modal result ends the modal dialog
// with that value when it is clicked.
TButton* make_button(TComponent* owner, TWinControl* parent, const char16_t* name, const char16_t* caption, int left,
                     TModalResult result) {
  auto* button = new TButton(owner);
  button->SetName(name);
  button->SetBounds(left, 0, 90, 25);
  button->SetParent(parent);
  button->SetCaption(caption);
  button->SetModalResult(result);
  return button;
}

// The caption on one line: each line break (CR LF, CR or LF) becomes a space.
UnicodeString one_line(const UnicodeString& caption) {
  // A CR directly followed by an LF is skipped, so the pair becomes one space: "A\r\nB" gives "A
  // B", while "A\n\nB" gives two spaces.
  std::u16string out;
  const std::u16string_view s = caption.view();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
    out += (s[i] == u'\r' || s[i] == u'\n') ? u' ' : s[i];
  }
  return out;
}

}  // namespace

// Bottom-aligned panels come first, then the right-aligned tools, and the client list last, so the
// list takes the space that is left. The first height fits ten entries until LoadColumns sets it
// from the column count.
TColumnDialog::TColumnDialog() {
  SetName(u"ColumnDialog");
  SetBorderIcons(biSystemMenu);
  SetPosition(TPosition::poMainFormCenter);
  SetCaption(u"Zarządzanie kolumnami");
  SetClientSize(kClientWidth, 10 * kEntryHeight + kChromeHeight);

  // OK and Cancel at the bottom right.
  QV_Panel* bottom = make_panel(this, this, u"panelBottom", TAlign::alBottom);
  bottom->SetBorderWidth(4);
  bottom->SetHeight(33);
  bottom->SetParentColor(true);
  bottom->SetTag(2);
  QV_Panel* buttons = make_panel(this, bottom, u"panelButtons", TAlign::alRight);
  buttons->SetWidth(195);
  buttons->SetParentColor(true);
  buttons->SetTag(-1);
  button_ok_ = make_button(this, buttons, u"buttonOk", u"OK", 0, mrOk);
  // Default and Cancel make Enter and Escape end the dialog with mrOk and mrCancel.
  button_ok_->SetDefault(true);
  button_cancel_ = make_button(this, buttons, u"buttonCancel", u"Anuluj", 100, mrCancel);
  button_cancel_->SetCancel(true);

  QV_Panel* line = make_panel(this, this, u"panelLine", TAlign::alBottom);
  line->SetBevelOuter(TBevelCut::bvLowered);
  line->SetHeight(2);

  // The tool buttons at the right, from the top.
  QV_Panel* tools = make_panel(this, this, u"panelTools", TAlign::alRight);
  tools->SetBorderWidth(2);
  tools->SetWidth(32);
  // The text before the bar is the short hint and the text after it the long one. The button tops
  // follow each other at 0, 28, 56 and 64.
  button_up_ = make_image_button(this, tools, u"buttonUp", 0, 28, kImageUp,
                                 u"Przesuń w górę|Przesuwa kolumnę w górę");
  button_up_->SetVertical(true);
  button_up_->SetPosition(BP_LEFT);
  button_down_ = make_image_button(this, tools, u"buttonDown", 28, 28, kImageDown,
                                   u"Przesuń w dół|Przesuwa kolumnę w dół");
  button_down_->SetVertical(true);
  button_down_->SetPosition(BP_RIGHT);
  QV_custom_button* separator = make_image_button(this, tools, u"separator", 56, 8, -1, UnicodeString());
  separator->setSeparator(true);
  separator->SetHeight(8);
  separator->SetEnabled(false);
  button_default_ = make_image_button(this, tools, u"buttonDefault", 64, 28, kImageDefault,
                                      u"Przywróć domyślne|Przywraca domyślne ustawienie kolumn");
  button_up_->OnClick = [this](TObject* sender) { buttonUpClick(sender); };
  button_down_->OnClick = [this](TObject* sender) { buttonDownClick(sender); };
  button_default_->OnClick = [this](TObject* sender) { buttonDefaultClick(sender); };
  QV_Panel* tools_line = make_panel(this, this, u"panelToolsLine", TAlign::alRight);
  tools_line->SetBevelOuter(TBevelCut::bvLowered);
  tools_line->SetWidth(2);

  // The list fills the rest.
  QV_Panel* client = make_panel(this, this, u"panelClient", TAlign::alClient);
  client->SetBorderWidth(0);
  client->SetTabOrder(0);
  client->SetTag(1);
  list_ = new detail::TStateListView(this);
  list_->SetName(u"list");
  list_->SetParent(client);
  list_->SetAlign(TAlign::alClient);
  list_->SetTabOrder(0);
  list_->SetParentColor(false);
  list_->SetColumnCaption(GetLocalizationText(TXT_COMMON_NAME));
  // The list selects the pressed entry before its base MouseDown runs, so listMouseDown sees the
  // new selection.
  list_->OnSelectItem = [this](TObject* sender, TListItem* item, bool selected) {
    listSelectItem(sender, item, selected);
  };
  list_->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    listMouseDown(sender, button, shift, x, y);
  };
  list_->OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    listMouseUp(sender, button, shift, x, y);
  };
  SetActiveControl(list_);
}

// The image list goes to the three tool buttons; the separator gets none.
void TColumnDialog::setImages(TCustomImageList* list) {
  images_ = list;
  button_up_->setImageList(list);
  button_down_->setImageList(list);
  button_default_->setImageList(list);
}

// The check images become the list's state images, indexed by kHidden, kVisible and their kFixed
// variants.
void TColumnDialog::setCheckImages(TCustomImageList* list) {
  check_images_ = list;
  list_->SetStateImages(list);
}

// A negative index appends; otherwise the entry goes to that position, clipped by the list. The
// column is stored as the entry's data, and its check comes from the column's current visibility.
TColumnDialog::TListItem* TColumnDialog::addItem(TColumn* column, int index) {
  TListItem* item = index < 0 ? list_->Add() : list_->Insert(index);
  item->SetCaption(one_line(column->Caption()));
  item->SetStateIndex(column->Visible() ? kVisible : kHidden);
  item->SetData(column);
  return item;
}

// The entries are built in one bulk update, so the list repaints once. Only then does the first
// entry get kFixed and the selection. Calling listSelectItem directly also covers an empty
// collection, where both move buttons end up disabled.
void TColumnDialog::LoadColumns(TColumns* columns) {
  columns_ = columns;
  list_->BeginUpdate();
  list_->Clear();
  for (int i = 0; i < columns->Count(); ++i) addItem(columns->getItem(i), -1);
  list_->EndUpdate();
  if (TListItem* first = list_->Item(0)) {
    first->SetStateIndex(first->StateIndex() + kFixed);
    list_->SetSelected(first);
  }
  listSelectItem(list_, list_->Selected(), list_->Selected() != nullptr);
  // The height follows the column count: 8 columns give 8*21+60=228.
  SetClientHeight(columns->Count() * kEntryHeight + kChromeHeight);
}

bool TColumnDialog::Execute() { return ShowModal() == mrOk; }

// The list's order and checks are written back inside one collection update. Odd states count as
// visible, so the fixed first entry (2 or 3) keeps its own check.
void TColumnDialog::SaveColumns() {
  if (columns_ == nullptr) return;
  columns_->BeginUpdate();
  for (int i = 0; i < list_->Count(); ++i) {
    const TListItem* item = list_->Item(i);
    TColumn* column = getColumn(item);
    column->SetIndex(i);
    column->setVisible(item->StateIndex() % 2 == 1);
  }
  columns_->EndUpdate();
}

// The arguments are ignored and the selection is read instead. Up is enabled from the third entry
// on, and down from the second entry to the one before the last. With 5 entries and index 1, up is
// off and down is on.
void TColumnDialog::listSelectItem(TObject*, TListItem*, bool) {
  const TListItem* selected = list_->Selected();
  const int index = selected != nullptr ? selected->Index() : -1;
  button_up_->SetEnabled(index > 1);
  button_down_->SetEnabled(index > 0 && index < list_->Count() - 1);
}

// The entry is remembered only when a left press lands on its check image; the toggle waits for
// the release.
void TColumnDialog::listMouseDown(TObject*, TMouseButton button, TShiftState, int x, int y) {
  if (button == TMouseButton::mbLeft && list_->OnStateImage(x, y)) pressed_ = list_->GetItemAt(x, y);
}

// The press is cleared first, so every release ends it. The toggle happens only when the release
// is on the check image of the same entry, so dragging off the image cancels it.
void TColumnDialog::listMouseUp(TObject*, TMouseButton button, TShiftState, int x, int y) {
  TListItem* pressed = pressed_;
  pressed_ = nullptr;
  if (button != TMouseButton::mbLeft || pressed == nullptr || !list_->OnStateImage(x, y) ||
      list_->GetItemAt(x, y) != pressed)
    return;
  const int state = pressed->StateIndex();
  if (state != kHidden && state != kVisible) return;  // the fixed first entry
  // 0 becomes 1 and 1 becomes 0.
  const int toggled = state == kHidden ? kVisible : kHidden;
  pressed->SetStateIndex(toggled);
  // The linked column's entry takes the same new state whatever its own state was. Only this one
  // link is followed.
  if (TListItem* linked = getLinkedItem(pressed)) linked->SetStateIndex(toggled);
}

// A linkedId of -1 means no link. Otherwise the list is scanned for the entry whose column ID
// matches, giving null when none does.
TColumnDialog::TListItem* TColumnDialog::getLinkedItem(TListItem* item) const {
  const TColumn* column = item != nullptr ? getColumn(item) : nullptr;
  if (column == nullptr || column->linkedId == -1) return nullptr;
  for (int i = 0; i < list_->Count(); ++i)
    if (TListItem* other = list_->Item(i); getColumn(other)->ID() == column->linkedId) return other;
  return nullptr;
}

// The move deletes the entry and adds it again at index+step, so entry 3 moving up is re-added at
// 2. The state is copied over because addItem sets it from the column's saved visibility, not from
// the unsaved check. Both the delete and the new selection fire OnSelectItem, so the button states
// follow the move.
void TColumnDialog::move_selected(int step) {
  TListItem* item = list_->Selected();
  if (item == nullptr) return;
  const int index = item->Index();
  // The first entry never moves and no entry moves above it.
  if (step < 0 ? index < 2 : (index < 1 || index >= list_->Count() - 1)) return;
  list_->BeginUpdate();
  const int state = item->StateIndex();
  TColumn* column = getColumn(item);
  list_->Delete(index);
  TListItem* moved = addItem(column, index + step);
  moved->SetStateIndex(state);
  list_->SetSelected(moved);
  list_->EndUpdate();
}

void TColumnDialog::buttonUpClick(TObject*) { move_selected(-1); }

void TColumnDialog::buttonDownClick(TObject*) { move_selected(1); }

// Sorting by column ID restores the order, and each entry gets its default check, with the first
// entry fixed again. The sort fires no selection event, so the buttons are updated by calling
// listSelectItem at the end.
void TColumnDialog::buttonDefaultClick(TObject*) {
  list_->BeginUpdate();
  list_->Sort([](const TListItem* a, const TListItem* b) { return getColumn(a)->ID() < getColumn(b)->ID(); });
  for (int i = 0; i < list_->Count(); ++i) {
    TListItem* item = list_->Item(i);
    TColumn* column = getColumn(item);
    item->SetStateIndex((column->defaultVisible ? kVisible : kHidden) + (i == 0 ? kFixed : 0));
    // The widths are measured again at once, also when the dialog is then cancelled.
    column->UpdateWidth();
  }
  list_->EndUpdate();
  listSelectItem(list_, list_->Selected(), list_->Selected() != nullptr);
}

// After the base design update, the list gets a white background and a font one size larger.
void TColumnDialog::update_design() {
  TSizeForm::update_design();
  list_->SetColor(clWhite);
  list_->Font()->SetSize(list_->Font()->Size() + 1);
}

}  // namespace QV
