// The base of the editor panels and the helpers they share.
#include "app/gui_panel.h"

#include <algorithm>
#include <utility>

#include "app/Plugin.h"
#include "components/QV_Panel.h"
#include "components/QV_custom_button.h"
#include "framework/viewer_functions.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/utf.h"
#include "selection/objects_info.h"
#include "selection/utils.h"

namespace gui {

namespace {

std::size_t matchingBudget = predicate::kPatternBudgetBytes;

// A rule's pattern as the error box names it: past a few lines of the box it is cut and
// ends with an ellipsis.
UnicodeString patternAsShown(const UnicodeString& pattern) {
  constexpr std::size_t kShownCharacters = 200;  // 200: about three lines of a message box
  if (pattern.view().size() <= kShownCharacters) return pattern;
  return UnicodeString(std::u16string(win::whole_prefix(pattern.view(), kShownCharacters)) + u"\u2026");
}

}  // namespace

// createControls runs only after both fields are stored, so an override can read parentControl and
// align. Each call builds the controls again on the parent given.
void Panel::setParentControl(TWinControl* parent, TAlign alignment) {
  parentControl = parent;
  align = alignment;
  createControls();
}

UnicodeString Panel::text(const char* key) const {
  // With a null plugin the key itself is shown, so a panel made without a plug-in object still has
  // readable texts.
  return plugin != nullptr ? plugin->getText(key) : UnicodeString(key);
}

void ObjectCountPanel::reportModification() {
  modified = true;
  // -1 marks the count as unknown. OnObjectCountChanged hears -1 before OnModified hears true, and
  // either event may be unset.
  objectCount = -1;
  if (OnObjectCountChanged) OnObjectCountChanged(this, -1);
  if (OnModified) OnModified(this, true);
}

void ObjectCountPanel::reportCount(int count) {
  // The modified flag is left as it is, so a count reported after a modification keeps the panel
  // marked modified.
  objectCount = count;
  if (OnObjectCountChanged) OnObjectCountChanged(this, count);
}

std::vector<predicate::ObjectId> matchingObjects(const predicate::Predicate& predicate) {
  std::vector<predicate::ObjectId> ids;
  // Visits every id in the store's order. Nothing is caught here, so an exception from evaluate
  // leaves the function without a result.
  for (viewer::ObjectId id : objectsInfo.objectIds)
    if (predicate.evaluate(id)) ids.push_back(id);
  return ids;
}

bool runMatching(HWND owner, std::initializer_list<const predicate::Predicate*> trees,
                 const std::function<void()>& match) {
  try {
    // The budget lives for the whole call of match and is destroyed on return and on throw alike,
    // which frees the trees' compiled patterns either way.
    const predicate::PatternBudget budget(trees, matchingBudget);
    match();
    return true;
  } catch (const predicate::PatternError& error) {
    // Only PatternError is caught here; any other exception, std::bad_alloc included, passes on to
    // the caller.
    utils::showError(owner, "message.PatternCannotBeMatched", patternAsShown(error.pattern));
    return false;
  }
}

namespace detail {

// std::exchange stores the new size and answers the old one. For example, setMatchingBudget(64)
// first answers kPatternBudgetBytes, and passing that answer back restores it.
std::size_t setMatchingBudget(std::size_t bytes) { return std::exchange(matchingBudget, bytes); }

}  // namespace detail

namespace {

// The error box over the owner that ownerOf gives, both made in the box's try.
template <class Owner>
void show_error_or_exit(Owner ownerOf, const char* key) noexcept {
  // ownerOf is called inside the try, so a failure while making a control's window is handled like
  // one in the box. Any exception at all ends in dispaly_out_of_memory_and_exit, which keeps the
  // function noexcept.
  try {
    utils::showError(ownerOf(), key, UnicodeString());
  } catch (...) {
    dispaly_out_of_memory_and_exit();
  }
}

}  // namespace

void showErrorOrExit(HWND owner, const char* key) noexcept {
  show_error_or_exit([owner] { return owner; }, key);
}

void showErrorOrExit(TWinControl* owner, const char* key) noexcept {
  // Handle() is read only when the box is made, inside show_error_or_exit's try.
  show_error_or_exit([owner] { return owner->Handle(); }, key);
}

void showCommandStopped(const std::exception& error) noexcept {
  try {
    // An Exception gives its own Message text; any other std::exception has its what() text
    // converted from UTF-8.
    const auto* own = dynamic_cast<const Exception*>(&error);
    utils::showError(Application->Handle(), "message.CommandStopped",
                     own != nullptr ? own->Message : from_utf8(error.what()));
  } catch (...) {
    dispaly_out_of_memory_and_exit();
  }
}

int hostSelectionCount() {
  // With no host the count is 0. A negative answer from get_selected, called with a null buffer of
  // size 0, is also turned into 0.
  const int count = objectsInfo.host != nullptr ? get_selected(objectsInfo.host, nullptr, 0) : 0;
  return count > 0 ? count : 0;
}

std::vector<predicate::ObjectId> hostSelection() {
  // The count and the copy are two separate calls, so the vector is sized from the first and then
  // trimmed to what the second wrote. For example, 5 slots with 3 written gives 3 ids, 7 written
  // keeps 5, and a negative answer gives none.
  std::vector<predicate::ObjectId> ids(static_cast<std::size_t>(hostSelectionCount()));
  // Returning here skips the second call when there is no host, so objectsInfo.host is never
  // passed on null.
  if (ids.empty()) return ids;
  const int written = get_selected(objectsInfo.host, ids.data(), static_cast<unsigned>(ids.size()));
  ids.resize(static_cast<std::size_t>(written < 0 ? 0 : std::min<std::size_t>(ids.size(), written)));
  return ids;
}

QV_Panel* makePanel(TWinControl* parent, TAlign alignment, int height, int border) {
  auto* panel = new QV_Panel(parent);
  panel->SetParent(parent);
  panel->SetBevelOuter(TBevelCut::bvNone);
  // A height of 0 or less keeps the height the panel was made with.
  if (height > 0) panel->SetHeight(height);
  panel->SetBorderWidth(border);
  panel->SetAlign(alignment);
  return panel;
}

QV_custom_button* ToolStrip::button(const UnicodeString& caption, const UnicodeString& hint, int image,
                                    TNotifyEvent onClick, int width) {
  auto* made = new QV_custom_button(strip_);
  made->SetParent(strip_);
  made->setImageIndex(image);
  made->SetHint(hint);
  made->SetShowHint(true);
  // With a caption the button sizes itself to it and width is ignored; without one the caption is
  // hidden and the button takes width pixels.
  if (caption.IsEmpty()) {
    made->setShowCaption(false);
    made->SetWidth(width);
  } else {
    made->SetCaption(caption);
    made->SetAutoSize(true);
  }
  // An empty onClick leaves OnClick unset instead of wrapping nothing.
  if (onClick) made->OnClick = guarded(std::move(onClick));
  return place(made);
}

QV_custom_button* ToolStrip::separator() {
  auto* made = new QV_custom_button(strip_);
  made->SetParent(strip_);
  made->setSeparator(true);
  made->SetEnabled(false);
  return place(made);
}

QV_custom_button* ToolStrip::place(QV_custom_button* button) {
  // Aligned controls keep the order of their positions: each goes beyond the last.
  button->SetLeft(align_ == TAlign::alLeft ? offset_ : strip_->Width() - offset_ - button->Width());
  // The extra pixel leaves a one-pixel gap before the next button.
  offset_ += button->Width() + 1;
  button->SetAlign(align_);
  return button;
}

TMenuItem* addMenuItem(TPopupMenu* menu, const UnicodeString& caption, int image, TNotifyEvent onClick) {
  // The menu is both the item's owner and, after Add, its container.
  auto* item = new TMenuItem(menu);
  item->Caption = caption;
  item->ImageIndex = image;
  if (onClick) item->OnClick = guarded(std::move(onClick));
  menu->Items()->Add(item);
  return item;
}

}  // namespace gui
