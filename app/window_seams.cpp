// The windows and exports that the plug-in's windows reach and that are built elsewhere:
// the main window, the library dialogs and the results view's exports. Until they are
// part of the plug-in, the plug-in object opens none of the windows (each answers null)
// and the export items of the results view do nothing.
#include "app/LibraryDialog.h"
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
T* showLibraryDialog(Library<T>&, const UnicodeString&, DialogMode, T*) {
  return nullptr;
}

template collision::Config* showLibraryDialog(CollisionLibrary&, const UnicodeString&, DialogMode, collision::Config*);
template predicate::Selector* showLibraryDialog(SelectorLibrary&, const UnicodeString&, DialogMode,
                                                predicate::Selector*);

}  // namespace library
