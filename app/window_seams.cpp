// The windows that the plug-in's windows reach and that are built elsewhere: the main
// window and the library dialogs. Until the main window is part of the plug-in,
// createMainWindow answers null; the library dialogs are shown.
#include "app/LibraryDialog.h"
#include "app/TformLibrary.h"
#include "app/TformMain.h"

TformMain* createMainWindow(Plugin*) { return nullptr; }

namespace library {

template <class T>
T* showLibraryDialog(Library<T>& library, const UnicodeString& caption, DialogMode mode, T* item) {
  std::unique_ptr<TformLibrary<T>> dialog(CreateForm<TformLibrary<T>>(&library));
  dialog->SetCaption(caption);
  dialog->mode = static_cast<int>(mode);
  dialog->itemToSave = item;
  if (dialog->ShowModal() != mrOk || mode != DialogMode::Load) return nullptr;
  Node<T>* chosen = dialog->currentNode();
  return chosen != nullptr ? chosen->item : nullptr;
}

template collision::Config* showLibraryDialog(CollisionLibrary&, const UnicodeString&, DialogMode, collision::Config*);
template predicate::Selector* showLibraryDialog(SelectorLibrary&, const UnicodeString&, DialogMode,
                                                predicate::Selector*);

}  // namespace library
