// The windows that the plug-in object opens through seams of their own: the main window
// and the library dialogs, so that the plug-in's core compiles without their headers.
#include "app/LibraryDialog.h"
#include "app/MainWindow.h"
#include "app/TformLibrary.h"
#include "app/TformMain.h"

// Made as every form is, so that its after-construction step restores its saved place.
TformMain* createMainWindow(Plugin* plugin) { return CreateForm<gui::TformMainWindow>(plugin); }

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
