// The windows that the plug-in's windows reach and that are built elsewhere: the main
// window and the library dialogs. Until they are part of the plug-in, the plug-in object
// opens none of the windows (each answers null).
#include "app/LibraryDialog.h"
#include "app/TformMain.h"

TformMain* createMainWindow(Plugin*) { return nullptr; }

namespace library {

template <class T>
T* showLibraryDialog(Library<T>&, const UnicodeString&, DialogMode, T*) {
  return nullptr;
}

template collision::Config* showLibraryDialog(CollisionLibrary&, const UnicodeString&, DialogMode, collision::Config*);
template predicate::Selector* showLibraryDialog(SelectorLibrary&, const UnicodeString&, DialogMode,
                                                predicate::Selector*);

}  // namespace library
