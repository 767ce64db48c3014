// The windows and exports that the plug-in's windows reach and that are built elsewhere:
// the main window, the library dialogs and the results view's exports. Until they are
// part of the plug-in, createMainWindow answers null and the export items of the results
// view do nothing; the library dialogs are shown.
#include "app/LibraryDialog.h"
#include "app/TformLibrary.h"
#include "app/TformMain.h"
#include "app/TformResults.h"

TformMain* createMainWindow(Plugin*) { return nullptr; }

namespace gui {

void TformResults::exportToFile(const UnicodeString&, bool) {}
void TformResults::itemExportBcfOnClick(TObject*) {}
void TformResults::itemExportVitrailOnClick(TObject*) {}

}  // namespace gui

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
