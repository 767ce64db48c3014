// Gallery pages of the library dialog: loading with both folders and a user's test
// chosen, the filter narrowing the tree with its matches highlighted, and saving a
// selector among the user's own.
#include "tests/gallery/gallery.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "app/Plugin.h"
#include "app/TformLibrary.h"
#include "components/grids/QV_tree_grid.h"
#include "platform/host/Host.h"
#include "platform/win/utf.h"
#include "tests/framework/test_files.h"

namespace {

// The host's texts that the dialog shows.
const char kTexts[] =
    "text.OK=OK\ntext.Cancel=Cancel\ntext.Insert=Insert\ntext.Replace=Replace\ntext.Delete=Delete\n"
    "text.Library=Built-in\ntext.UserLibrary=My items\ntext.Filter=Filter\n"
    "text.HighlightFilterResults=Highlight the matches\ntext.SaveWithNameColon=Save as:\n"
    "hint.case_sensitive=Match case\nhint.whole_words=Whole words only\ncolumn.Name=Name\ncolumn.Date=Date\n";

// The plug-in loaded into a host with its settings in a temporary folder, and a library
// of items of T with a built-in and a user folder.
template <class T>
class LibraryScene {
 public:
  LibraryScene() {
    setenv("OSTREL_LOCAL_APPDATA", folder_.file("local").c_str(), 1);
    setenv("OSTREL_ROAMING_APPDATA", folder_.file("roaming").c_str(), 1);
    plugin = &plugin_;
    plugin_.on_plugin_load(host_.handle(), true, nullptr);
    test::write_file(folder_.file("lang.gallery"), kTexts);
    host_.load_texts(folder_.wfile("lang.gallery"));
    std::filesystem::create_directories(folder_.file("built-in"));
    std::filesystem::create_directories(folder_.file("user"));
    library.load(UnicodeString(win::from_utf8(folder_.file("built-in"))),
                 UnicodeString(win::from_utf8(folder_.file("user"))), u"item");
  }
  ~LibraryScene() {
    dialog.reset();
    plugin_.on_plugin_unload();
    plugin = nullptr;
  }

  // An item in the built-in or the user map, dated at the day and minute.
  void add(const char16_t* name, bool user, int day, int minute) {
    auto* item = new T();
    item->name = name;
    item->guid = CreateGUID();
    item->date = EncodeDate(2026, 11, static_cast<unsigned short>(day)) +
                 EncodeTime(static_cast<unsigned short>(8 + minute / 60), static_cast<unsigned short>(minute % 60), 12, 0);
    (user ? library.user : library.builtIn)[item->guid] = item;
  }
  // The dialog in the mode, shown with the row of the name current.
  library::TformLibrary<T>* open(int mode, T* item, const char16_t* caption) {
    dialog.reset(CreateForm<library::TformLibrary<T>>(&library));
    dialog->SetCaption(caption);
    dialog->mode = mode;
    dialog->itemToSave = item;
    dialog->Show();
    vcl_test::pump();
    return dialog.get();
  }
  void select(const char16_t* name) {
    for (int row = dialog->grid->FixedRows(); row < dialog->grid->RowCount(); ++row) {
      auto* node = static_cast<library::Node<T>*>(dialog->grid->getNode(row));
      if (node == nullptr || node->displayName() != name) continue;
      const TRect cell = dialog->grid->CellRect(1, row);
      vcl_test::click(dialog->grid, cell.left + 60, (cell.top + cell.bottom) / 2);
      vcl_test::leave();
      return;
    }
  }

  library::Library<T> library{objectsInfo};
  std::unique_ptr<library::TformLibrary<T>> dialog;

 private:
  test::TempFolder folder_;
  ostrel::Host host_;
  Plugin plugin_{nullptr};
};

template <class T>
void fillTests(LibraryScene<T>& scene) {
  scene.add(u"Instalacje a konstrukcja", false, 2, 10);
  scene.add(u"Kanały wentylacyjne a ściany", false, 2, 11);
  scene.add(u"Rury przez stropy", false, 2, 12);
  scene.add(u"Ściany działowe a drzwi", false, 2, 13);
  scene.add(u"Belki a kanały — kondygnacja 2", true, 14, 95);
  scene.add(u"Moje ściany i słupy", true, 20, 130);
  scene.add(u"Przejścia instalacyjne w ścianach", true, 27, 45);
}

void library_load() {
  LibraryScene<collision::Config> scene;
  fillTests(scene);
  scene.open(0, nullptr, u"Library of collision tests");
  scene.select(u"Moje ściany i słupy");
  gallery::save(scene.dialog.get(), "library_load", true);
}

void library_filter() {
  LibraryScene<collision::Config> scene;
  fillTests(scene);
  auto* dialog = scene.open(0, nullptr, u"Library of collision tests");
  vcl_test::focus(dialog->filterEdit);
  vcl_test::type(dialog, u"ścian");
  scene.select(u"Przejścia instalacyjne w ścianach");
  vcl_test::focus(dialog->filterEdit);
  dialog->filterEdit->SetSelStart(dialog->filterEdit->Text().Length());
  gallery::save(dialog, "library_filter", true);
}

void library_save() {
  LibraryScene<predicate::Selector> scene;
  scene.add(u"Wszystkie ściany", false, 3, 0);
  scene.add(u"Słupy żelbetowe", true, 9, 30);
  scene.add(u"Kanały wentylacyjne", true, 12, 75);
  predicate::Selector item;
  item.name = u"Drzwi i okna parteru";
  scene.open(1, &item, u"Library of selectors");
  gallery::save(scene.dialog.get(), "library_save", true);
}

}  // namespace

GALLERY_PAGE(library_load)
GALLERY_PAGE(library_filter)
GALLERY_PAGE(library_save)
