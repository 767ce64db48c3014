// The column grid's corner menu: the button over the corner cell, the menu and its four
// entries, the column chooser's list, the one-row list switch, and the export of the
// drawn cells to a CSV file or an XLSX workbook.
#include <algorithm>
#include <memory>
#include <new>
#include <typeinfo>

#include "base/QV_Colors.h"
#include "base/TextId.h"
#include "components/QV_guarded.h"
#include "components/Tdlg_message.h"
#include "components/grids/GridToXlsExporter.h"
#include "components/grids/QV_column_grid.h"
#include "components/grids/QV_save_dialog.h"
#include "components/grids/Tdlg_cols.h"
#include "platform/win/message_box.h"
#include "platform/win/shellapi.h"
#include "platform/xls/XLSReadWriteII.h"

namespace {

// One menu entry: the id of its localized text and its index into the Images list that
// popupGridMenu hands to the menu.
struct MenuEntry {
  TextId text;
  int image;
};

// The four entries in their order: text and image index.
constexpr MenuEntry kEntries[4] = {
    {TXT_GRID_CHOOSE_COLUMNS, 0},
    {TXT_GRID_EXPORT_INTO_FILE, 1},
    {TXT_GRID_ONE_ROW_LIST, 2},
    {TXT_GRID_ADJUST_COL_SIZE, 3},
};

// The export's file types; the second is CSV.
constexpr const char16_t* kExportFilter = u"Arkusz kalkulacyjny Excel|*.xlsx|Pliki CSV|*.csv";
// FilterIndex counts the filter pairs from 1, so 2 picks the second pair, the CSV one; any other
// index, the default 1 included, writes XLSX.
constexpr int kCsvFilter = 2;

// A line break of a caption becomes one blank in the chooser's list.
UnicodeString one_line(const UnicodeString& caption) {
  std::u16string text;
  const std::u16string& source = caption.str();
  for (std::size_t i = 0; i < source.size(); ++i) {
    const char16_t c = source[i];
    // For example "Net\r\nvalue" becomes "Net value", not "Net  value": a CR LF pair gives one
    // blank, and so does a lone CR or a lone LF.
    if (c == u'\r' || c == u'\n') {
      text += u' ';
      if (c == u'\r' && i + 1 < source.size() && source[i + 1] == u'\n') ++i;
    } else {
      text += c;
    }
  }
  return UnicodeString(text);
}

// A CSV field: quoted, with the quotes inside doubled, and its separator.
UnicodeString csv_field(const UnicodeString& text) {
  // For example He said "hi" becomes "He said ""hi"""; and every field, the last of a line too,
  // ends with the semicolon.
  std::u16string field = u"\"";
  for (char16_t c : text.str()) {
    if (c == u'"') field += u'"';
    field += c;
  }
  field += u"\";";
  return UnicodeString(field);
}

}  // namespace

// ---- The menu -------------------------------------------------------------------------

void QV_column_grid::createMenuItems() {
  // The grid owns the menu and the menu owns its items, so nothing here frees them.
  menu_ = new TPopupMenu(this);
  for (int i = 0; i < 4; ++i) {
    auto* item = new TMenuItem(menu_);
    item->Caption = GetLocalizationText(kEntries[i].text);
    item->ImageIndex = kEntries[i].image;
    // The sender is the clicked item; menuItemClick tells the entries apart by comparing it with
    // menu_items_.
    item->OnClick = qv::guarded([this](TObject* sender) { menuItemClick(static_cast<TMenuItem*>(sender)); });
    menu_->Items()->Add(item);
    // menu_items_ holds each entry at its index in kEntries; popupGridMenu and menuItemClick reach
    // them through the GME_ indices.
    menu_items_[i] = item;
  }
}

// Null for an index outside the menu's items, not an error.
TMenuItem* QV_column_grid::GridMenuItem(int index) const {
  if (index < 0 || index >= menu_->Items()->Count()) return nullptr;
  return menu_->Items()->Items(index);
}

bool QV_column_grid::pointInMenuButtonRect(int x, int y) {
  if (!show_button_and_menu_) return false;
  const TRect cell = CellRect(0, 0);
  if (cell.Width() < 0) return false;
  // The button is button_width_ wide but leaves 3 pixels of the corner cell: a cell from 0 to 20
  // with a 24-pixel button gives a right edge of 0 + min(24, 17) = 17; a negative cell width means
  // no button.
  const int right = cell.left + std::min(button_width_, cell.Width() - 3);
  return x >= cell.left && x <= right && y >= cell.top && y <= cell.bottom;
}

void QV_column_grid::finishCellDrawing() {
  QV_editors_grid::finishCellDrawing();
  const GridCellData& d = cell_data_;
  if (d.Col != 0 || d.Row != 0 || !show_button_and_menu_) return;
  // Drawn on the grid itself: the corner cell's own picture starts right of the button.
  const TRect cell = CellRect(0, 0);
  DrawColumnButton(Canvas(), TRect(0, 0, button_width_ + 1, cell.bottom + 1), menu_button_down_, Colors());
}

void QV_column_grid::popupGridMenu() {
  // The handler runs before the entries read EnableExport, SaveDialog and the other settings, so a
  // change it makes shows in this popup.
  if (OnBeforePopupGridMenu) OnBeforePopupGridMenu(this);
  menu_items_[GME_CHOOSE_COLUMNS]->Visible = menu_cols_visible_;
  menu_items_[GME_EXPORT]->Visible = SaveDialog != nullptr;
  menu_items_[GME_EXPORT]->Enabled = EnableExport;
  menu_items_[GME_ONE_ROW_LIST]->Checked = OneLineList();
  menu_items_[GME_ADJUST_COL_SIZE]->Visible = DblClickAdjustColumnSize();
  menu_->Images = Images;
  const TRect cell = CellRect(0, 0);
  // The menu opens below the corner cell's bottom left, turned into screen coordinates.
  const TPoint at = ClientToScreen(TPoint(cell.left, cell.bottom));
  menu_->Popup(at.x, at.y);
}

void QV_column_grid::menuItemClick(TMenuItem* entry) {
  if (entry == menu_items_[GME_CHOOSE_COLUMNS]) {
    executeColumnDialog();
  } else if (entry == menu_items_[GME_EXPORT]) {
    // A disabled entry has no action (the menu does not click it either).
    if (EnableExport) ExportGridToFile();
  } else if (entry == menu_items_[GME_ONE_ROW_LIST]) {
    switchOneLineList();
  } else if (entry == menu_items_[GME_ADJUST_COL_SIZE]) {
    AdjustAllColSizes(0);
  }
}

// Views stay frozen while the mode flips and the handler runs, then one update follows; the layout
// is saved so that the switch persists.
void QV_column_grid::switchOneLineList() {
  DontUpdateView();
  setOneLineList(!OneLineList());
  if (OnOneLineListChanged) OnOneLineListChanged(this);
  UpdateView();
  WriteColumnsToConfig();
}

// ---- The column chooser -------------------------------------------------------------------

void QV_column_grid::prepareColumnDialog(Tdlg_cols* dialog) {
  load_cols_to_list(dialog);
  dialog->SetColor(Colors()->GradientLo());
  for (int i = 0; i < dialog->ControlCount(); ++i) {
    TControl* child = dialog->Controls(i);
    // Only controls whose exact type is QV_Panel are recoloured; a subclass of it keeps its
    // colours.
    if (typeid(*child) != typeid(QV_Panel)) continue;
    auto* panel = static_cast<QV_Panel*>(child);
    panel->set_colors(1, Colors()->BorderHi());
    panel->set_colors(0, Colors()->BorderLo());
  }
}

void QV_column_grid::executeColumnDialog() {
  std::unique_ptr<Tdlg_cols> dialog(CreateForm<Tdlg_cols>(this));
  prepareColumnDialog(dialog.get());
  dialog->ShowModal();
  WriteColumnsToConfig();
  // The checkbox is enabled only when the grid has an align column, so a grid without one keeps
  // its align state; checked restores it with its column's width as the minimum.
  if (dialog->btn_dolicz->Enabled()) {
    if (dialog->btn_dolicz->Checked()) {
      setAlignColId(init_.AlignCol);
      if (const QV_column* column = columns_.Items(init_.AlignCol)) setAlignColMinWidth(column->Width);
    } else {
      setAlignColId(-1);
    }
  }
  // The dialog is freed before OnColumnDialogClose runs.
  dialog.reset();
  if (OnColumnDialogClose) OnColumnDialogClose(this);
}

void QV_column_grid::load_cols_to_list(Tdlg_cols* dialog) {
  TListView* list = dialog->list;
  list->ClearItems();
  for (int p = 0; p < ColCount(); ++p) {
    const int id = get_col_id(p);
    const QV_column* column = columns_.Items(id);
    // Rows follow the display order; invisible or missing columns get no row.
    if (column == nullptr || !column->Visible()) continue;
    TListItem* item = list->AddItem();
    item->Caption = one_line(column->Caption);
    if (p == 0 && item->Caption.IsEmpty()) item->Caption = GetLocalizationText(TXT_GRID_SELECTION);
    // Data keeps the display position, not the column id.
    item->Data = p;
    const bool greyed = id == init_.AlignCol || id == 0 || column->Disabled || column->Align;
    // Greyed rows add 2 to the state: a hidden align column gets CSI_HIDDEN + 2.
    item->StateIndex = (getColHidden(id) ? CSI_HIDDEN : CSI_SHOWN) + (greyed ? 2 : 0);
  }
  TCheckBox* check = dialog->btn_dolicz;
  check->SetEnabled(init_.AlignCol != -1);
  // Checked while an align column is in use now.
  check->SetChecked(getAlignColId() != -1);
  if (init_.AlignCol < 0) {
    check->SetCaption(GetLocalizationText(TXT_GRID_CALC_COLUMNS));
  } else {
    const QV_column* column = columns_.Items(init_.AlignCol);
    check->SetCaption(UnicodeString(GetLocalizationText(TXT_GRID_CALC_COLUMN)) + u" " +
                      (column != nullptr ? column->Caption : UnicodeString()));
  }
}

// ---- Export ---------------------------------------------------------------------------------------

UnicodeString QV_column_grid::getGridTitle() const {
  // "Orders" and "list" give "Orders - list"; with one empty the other is used alone; both empty
  // give an empty title.
  if (!DocumentName.IsEmpty() && !id_.IsEmpty()) return DocumentName + u" - " + id_;
  return !DocumentName.IsEmpty() ? DocumentName : id_;
}

void QV_column_grid::SetDocumentNameFromFileName(const UnicodeString& file_name) {
  const std::u16string& path = file_name.str();
  // For example "data\report.v2.xlsx" gives the folder "data\" with its separator and the name
  // "report.v2": only the last dot of the name part is cut, and a name without a dot stays whole.
  const std::size_t slash = path.find_last_of(u"\\/");
  const std::size_t start = slash == std::u16string::npos ? 0 : slash + 1;
  document_folder_ = UnicodeString(path.substr(0, start));
  std::u16string name = path.substr(start);
  const std::size_t dot = name.rfind(u'.');
  if (dot != std::u16string::npos) name.erase(dot);
  DocumentName = UnicodeString(name);
}

void QV_column_grid::ExportGridToFile() {
  // Without a save dialog nothing is exported; popupGridMenu hides the entry then.
  if (SaveDialog == nullptr) return;
  SaveDialog->Filter = kExportFilter;
  SaveDialog->DefaultExt = u"xlsx";
  SaveDialog->FilterIndex = 1;
  SaveDialog->FileName = getGridTitle();
  SaveDialog->InitialDir = document_folder_;
  if (!SaveDialog->Execute()) return;
  const UnicodeString file = SaveDialog->FileName;
  // The dialog's FilterIndex after Execute tells the format the user chose.
  const bool written = SaveDialog->FilterIndex == kCsvFilter ? ExportToCsv(file) : ExportToXls(file);
  // The file opens shown, and only when it was written.
  if (written && SaveDialog->OpenAfter) ShellExecuteW(nullptr, u"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void QV_column_grid::exportCsvContent(TStrings* lines) {
  // Fixed rows are written too, so the header becomes the first lines.
  for (int r = 0; r < RowCount(); ++r) {
    UnicodeString line;
    // Position 0, the selection column, is left out.
    for (int p = 1; p < ColCount(); ++p) {
      // A cell that initCellDrawing refuses adds no field, so such a line has fewer fields; a
      // merged cell keeps its place with an empty field.
      if (!initCellDrawing(p, r, TRect(), getGridDrawState(p, r))) continue;
      invokeCellDataEvent();
      line += csv_field(cell_data_.IsStateFlag(GSF_MERGED) ? UnicodeString() : cell_data_.Text);
    }
    lines->Add(line);
  }
}

bool QV_column_grid::ExportToCsv(const UnicodeString& file_name) {
  TStringList lines;
  // An assigned OnExportCsv fills the lines instead of the drawn cells.
  if (OnExportCsv) OnExportCsv(this, &lines);
  else exportCsvContent(&lines);
  try {
    lines.SaveToFile(file_name);
  } catch (const Exception&) {
    showCantWriteFile();
    return false;
  }
  return true;
}

bool QV_column_grid::ExportToXls(const UnicodeString& file_name) {
  checkAllRowsHeight();
  TXLSReadWriteII workbook(nullptr);
  workbook.Version = xvExcel2007;
  // An assigned OnExportXls fills the workbook in place of GridToXlsExporter; either way the
  // workbook is written in the Excel 2007 format.
  if (OnExportXls) OnExportXls(this, &workbook);
  else GridToXlsExporter().Export(this, &workbook);
  return trySaveXls(&workbook, file_name);
}

bool QV_column_grid::trySaveXls(TXLSReadWriteII* workbook, const UnicodeString& file_name) {
  workbook->Filename = file_name;
  try {
    workbook->Write();
  } catch (const std::bad_alloc&) {
    // Memory running out is not the file's fault: it goes on to the handler, which ends
    // the process through the out-of-memory box.
    throw;
  } catch (...) {
    showCantWriteFile();
    return false;
  }
  return true;
}

void QV_column_grid::showCantWriteFile() {
  MessageBoxQV(GetLocalizationText(TXT_GRID_CANT_WRITE_FILE), GetLocalizationText(TXT_WARNING_ERROR),
               MB_ICONERROR | MB_OK);
}
