// Gallery pages of the grid family: a tree grid with open and closed branches, tree
// lines, checked rows, check boxes and a sort arrow; its corner menu open; the column
// chooser.
#include "tests/gallery/gallery.h"

#include <memory>
#include <string>
#include <vector>

#include "base/Smp_Node.h"
#include "components/grids/QV_save_dialog.h"
#include "components/grids/QV_tree_grid.h"
#include "components/grids/Tdlg_cols.h"
#include "platform/vcl/TestMenu.h"

namespace {

// A row of the example tree: an element of a building with a volume and an active flag.
class Element : public Smp_Node {
 public:
  Element(const char16_t* name, double volume, bool active) : name(name), volume(volume), active(active) {}
  UnicodeString name;
  double volume;
  bool active;
};

// Hangs a new element under parent as its last child, or makes it a root of tree when parent is
// null. The tree is only read in that case, so callers pass nullptr for it otherwise. The element
// is returned so that children can be added to it.
Element* add(Smp_Node* parent, Smp_Tree* tree, const char16_t* name, double volume, bool active) {
  auto* e = new Element(name, volume, active);
  if (parent != nullptr) parent->add_last_child(e);
  else tree->add_root(e);
  return e;
}

// A small picture of the image lists: `draw` paints it on a transparent bitmap.
template <class Draw>
void add_picture(TImageList* list, Draw draw) {
  // The bitmap takes the list's current size, so the list's SetSize must come before the first
  // picture. Alpha leaves the unpainted area transparent.
  TBitmap bitmap;
  bitmap.SetAlpha(true);
  bitmap.SetSize(list->Width(), list->Height());
  TCanvas* c = bitmap.Canvas();
  draw(c);
  list->Add(&bitmap, nullptr);
}

void box(TCanvas* c, TColor frame, TColor face, int l, int t, int r, int b) {
  c->Brush()->SetColor(face);
  c->Pen()->SetColor(frame);
  c->Rectangle(l, t, r, b);
}

// The three check-box images of the grids: unchecked, checked, mixed.
void make_check_images(TImageList* list) {
  // The order of the pictures gives the indices 0 unchecked, 1 checked and 2 mixed that the
  // constructor assigns.
  list->SetSize(13, 13);
  add_picture(list, [](TCanvas* c) { box(c, 0x404040, clWhite, 0, 0, 13, 13); });
  add_picture(list, [](TCanvas* c) {
    box(c, 0x404040, clWhite, 0, 0, 13, 13);
    const TPoint tick[] = {{2, 6}, {5, 9}, {10, 3}, {10, 5}, {5, 11}, {2, 8}};
    c->Brush()->SetColor(0x206020);
    c->Pen()->SetColor(0x206020);
    c->Polygon(tick, 6);
  });
  add_picture(list, [](TCanvas* c) {
    box(c, 0x404040, clWhite, 0, 0, 13, 13);
    box(c, 0x808080, 0x909090, 3, 3, 10, 10);
  });
}

// The grid menu's images: columns, export, one-row list, fit widths, expand, collapse.
void make_menu_images(TImageList* list) {
  // Each add_picture call appends one image, so these six land at indices 0 to 5 in the listed
  // order.
  list->SetSize(16, 16);
  add_picture(list, [](TCanvas* c) {
    // Three bars 4 pixels wide start at x = 1, 6 and 11, leaving a one-pixel gap between them.
    for (int x : {1, 6, 11}) box(c, 0x604020, 0xE0B080, x, 2, x + 4, 14);
  });
  add_picture(list, [](TCanvas* c) {
    box(c, 0x207020, clWhite, 2, 1, 12, 15);
    for (int y : {4, 7, 10}) box(c, 0x207020, 0x207020, 4, y, 10, y + 1);
  });
  add_picture(list, [](TCanvas* c) {
    for (int y : {3, 7, 11}) box(c, 0x505050, 0x505050, 2, y, 14, y + 2);
  });
  add_picture(list, [](TCanvas* c) {
    box(c, 0x505050, clWhite, 1, 3, 15, 13);
    const TPoint arrows[] = {{3, 8}, {6, 5}, {6, 11}};
    c->Brush()->SetColor(0xA05020);
    c->Pen()->SetColor(0xA05020);
    c->Polygon(arrows, 3);
  });
  add_picture(list, [](TCanvas* c) {
    // A plus: a horizontal and a vertical one-pixel bar cross at 7. The next picture keeps only
    // the horizontal bar.
    box(c, 0x707070, clWhite, 3, 3, 12, 12);
    box(c, 0x202020, 0x202020, 5, 7, 10, 8);
    box(c, 0x202020, 0x202020, 7, 5, 8, 10);
  });
  add_picture(list, [](TCanvas* c) {
    box(c, 0x707070, clWhite, 3, 3, 12, 12);
    box(c, 0x202020, 0x202020, 5, 7, 10, 8);
  });
}

// Four entries, matching the ColCount of 4 given to init_grid; the first has a null name and a
// width of 20.
const GRID_COLUMN kColumns[] = {
    {nullptr, nullptr, nullptr, 20, 0},
    {"element", u"Element", nullptr, 0, 0},
    {"volume", u"Objętość [m³]", u"88888,88", 0, 0},
    {"active", u"Aktywny", nullptr, 60, 0},
};

// A form with a tree grid over a small building, owning its tree and image lists.
class TreeGridWindow {
 public:
  // Points the grid classes' static image slots at this window's lists. The destructor sets them
  // back to null, so no grid is left pointing at lists that are gone.
  TreeGridWindow() {
    make_check_images(&checks_);
    make_menu_images(&menu_images_);
    QV_standard_grid::CheckboxImages.Images = &checks_;
    QV_standard_grid::CheckboxImages.Index[0] = 0;
    QV_standard_grid::CheckboxImages.Index[1] = 1;
    QV_standard_grid::CheckboxImages.Index[2] = 2;
    QV_column_grid::Images = &menu_images_;

    // The building and its first floor are expanded while the stairs and the second floor stay
    // closed, and a second root follows, so the picture shows open and closed branches.
    Element* building = add(nullptr, &tree_, u"Budynek A", 0, true);
    Element* level1 = add(building, nullptr, u"Kondygnacja 1", 0, true);
    add(level1, nullptr, u"Ściana zewnętrzna W-01", 12.75, true);
    add(level1, nullptr, u"Strop S-02", 48.1, false);
    Element* stairs = add(level1, nullptr, u"Klatka schodowa", 0, true);
    add(stairs, nullptr, u"Bieg schodów B-1", 3.4, true);
    Element* level2 = add(building, nullptr, u"Kondygnacja 2", 0, true);
    add(level2, nullptr, u"Słup C-07", 0.9, true);
    add(nullptr, &tree_, u"Teren", 0, false);
    building->set_expanded(true);
    level1->set_expanded(true);

    form.SetClientSize(560, 250);
    form.SetCaption(u"Tree grid");
    grid = new QV_tree_grid(&form);
    grid->SetParent(&form);
    grid->SetBounds(8, 8, 544, 234);
    grid->OnCellData = [this](TObject*, GridCellData& d) { cell_data(d); };
    // Orders rows by volume: comparing 12.75 with 48.1 gives -1, and equal volumes give 0.
    grid->OnSortCol = [](TObject*, int, void* a, void* b) {
      const double va = static_cast<Element*>(a)->volume, vb = static_cast<Element*>(b)->volume;
      return va < vb ? -1 : va > vb ? 1 : 0;
    };
    // The braces zero every field not set below; snprintf keeps the id inside its buffer.
    INIT_GRID g{};
    g.ColCount = 4;
    g.RowCount = 2;
    g.AlignCol = 1;
    g.FixedCols = 1;
    g.FixedRows = 1;
    std::snprintf(g.Id, sizeof(g.Id), "%s", "GridElements");
    g.TreeCol = 1;
    grid->init_grid(&g, kColumns, building, false);
    grid->setTreeLines(tlGray);
    grid->sort(2);
    grid->ForceRedraw(true);
    form.Show();
    grid->SetFocus();
    grid->checkRow(3, true);
    grid->checkRow(4, true);
    grid->setRow(6);
    grid->SetCol(1);
  }
  ~TreeGridWindow() {
    QV_standard_grid::CheckboxImages.Images = nullptr;
    QV_column_grid::Images = nullptr;
  }

  TForm form{nullptr};
  QV_tree_grid* grid = nullptr;

 private:
  void cell_data(GridCellData& d) {
    const auto* e = static_cast<const Element*>(d.Item);
    // Row 0 is the header, and a row with no element has nothing to show, so both are left as the
    // grid supplied them.
    if (d.Row == 0 || e == nullptr) return;
    switch (d.ColId) {
      case 0: d.CellType = GCT_FIXED; break;
      case 1:
        d.Text = e->name;
        if (e->first_child != nullptr) d.AddStateFlag(GSF_BOLD);
        break;
      case 2:
        // Volume is printed with a comma and two truncated decimals: 12.75 becomes 1275, giving
        // 12, 7 and 5, so "12,75". A volume of 0 leaves the text empty, yet right alignment is
        // still added.
        if (e->volume > 0) d.Text = UnicodeString(static_cast<int>(e->volume * 100) / 100) + u"," +
                                    UnicodeString(static_cast<int>(e->volume * 100) % 100 / 10) +
                                    UnicodeString(static_cast<int>(e->volume * 100) % 10);
        d.AddTextFlag(DT_RIGHT);
        break;
      case 3:
        d.AddStateFlag(GSF_CHECKBOX);
        // Parents get state 2 and leaves get 1 or 0 from their active flag: the three states whose
        // image indices the constructor sets.
        d.CheckboxState = e->first_child != nullptr ? 2 : e->active ? 1 : 0;
        break;
    }
  }

  Smp_Tree tree_;
  TImageList checks_{nullptr};
  TImageList menu_images_{nullptr};
};

void tree_grid() {
  TreeGridWindow window;
  gallery::save(&window.form, "tree_grid", true);
}

// The popup handler is queued before the click at (6, 6), inside the 20-pixel first column. It
// runs when the menu opens and saves the picture at the last logged popup position. The save
// dialog lives only in this function, so the static pointer is cleared afterwards.
void grid_menu() {
  TreeGridWindow window;
  QV_save_dialog dialog(nullptr);
  QV_column_grid::SaveDialog = &dialog;
  window.grid->setDblClickAdjustColumnSize(true);
  window.grid->setOneLineList(true);
  vcl_script::queue_popup([&window](TPopupMenu& menu) {
    const vcl_script::PopupRecord& shown = vcl_script::popup_log().back();
    const std::string path = gallery::output_path("grid_menu");
    gallery::wrote(path, vcl_test::save_png_with_popup(&window.form, &menu, shown.x, shown.y, path));
  });
  vcl_test::click(window.grid, 6, 6);
  QV_column_grid::SaveDialog = nullptr;
}

// Column item 3 is disabled and column 2 hidden before prepareColumnDialog, so the dialog is
// filled with both states.
void column_dialog() {
  TreeGridWindow window;
  window.grid->Columns()->Items(3)->Disabled = true;
  window.grid->setColHidden(2, true);
  std::unique_ptr<Tdlg_cols> dialog(CreateForm<Tdlg_cols>(window.grid));
  window.grid->prepareColumnDialog(dialog.get());
  dialog->Show();
  dialog->list->SetItemIndex(2);
  gallery::save(dialog.get(), "column_dialog", true);
}

}  // namespace

GALLERY_PAGE(tree_grid)
GALLERY_PAGE(grid_menu)
GALLERY_PAGE(column_dialog)
