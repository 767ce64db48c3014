/*
 * Tests the menu behind a QV_column_grid's corner button and the CSV and Excel exports that the
 * menu starts. The fixture sends requests to open a file to a recorder instead of the shell,
 * writes files into a temporary folder, and restores the static SaveDialog and EnableExport after
 * each test. vcl_script queues answer the popup menus, file dialogs and modal boxes in the user's
 * place, and its logs record what was shown. The tests cover opening the menu on press and release
 * of the button, the visibility, enabled state and check mark of each entry, the entries' actions,
 * the export formats and their error boxes, and what happens when memory runs out.
 */
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "base/TextId.h"
#include "column_grid_fixture.h"
#include "components/grids/QV_save_dialog.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Menus.h"
#include "platform/win/shellapi.h"
#include "platform/xls/XLSReadWriteII.h"
#include "tests/app/handler_memory.h"
#include "tests/base/temp_dir.h"
#include "tests/failing_library_allocation.h"
#include "tests/platform/xls/xlsx_probe.h"

namespace {

namespace fs = std::filesystem;

class GridMenuTest : public ColumnGridFixture<> {
 protected:
  void SetUp() override {
    ColumnGridFixture::SetUp();
    // Returning true reports the opening as done, without starting any program.
    win::set_shell_open_handler([this](const std::u16string& target) {
      opened.push_back(target);
      return true;
    });
  }
  void TearDown() override {
    // These settings are static and shared by every grid, so they are reset to no save dialog and
    // export switched on for the next test.
    QV_column_grid::SaveDialog = nullptr;
    QV_column_grid::EnableExport = true;
    win::set_shell_open_handler(nullptr);
    ColumnGridFixture::TearDown();
  }

  // Cells: "r<row>c<id>", the header the captions.
  void fill_cells() {
    cg->OnCellData = [](TObject*, GridCellData& d) {
      // Row 0 is left alone so that the header keeps its captions; row 1 of column Id 0, for
      // example, reads "r1c0".
      if (d.Row > 0) d.Text = u"r" + UnicodeString(d.Row) + u"c" + UnicodeString(d.ColId);
    };
  }
  // The centre of the corner button, in client coordinates.
  TPoint button_point() const {
    const TRect cell = cg->CellRect(0, 0);
    return TPoint(cell.left + 7, (cell.top + cell.bottom) / 2);
  }
  void click_button() {
    const TPoint p = button_point();
    vcl_test::click(cg, p.x, p.y);
  }
  std::vector<std::string> lines(const std::string& name) const {
    std::vector<std::string> out;
    const std::string text = dir.read(name);
    std::size_t start = 0;
    // The file is split at each CR LF. Afterwards start points just past the last one, so equality
    // with the size means there is no unterminated tail.
    for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
      out.push_back(text.substr(start, at - start));
    EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
    return out;
  }
  // A save dialog whose next run chooses the file with the filter.
  void choose(const std::string& name, int filter) {
    // The answer is used by the next file dialog that runs; returning true accepts it as if the
    // user chose to save.
    vcl_script::queue_file_dialog([this, name, filter](TOpenDialog& d) {
      d.FileName = UnicodeString(dir.wide(name));
      d.FilterIndex = filter;
      return true;
    });
  }

  TempDir dir;
  QV_save_dialog save_dialog{nullptr};
  std::vector<std::u16string> opened;
};

TEST_F(GridMenuTest, TheCornerButtonOpensTheMenuUnderTheCornerCell) {
  init();
  const TPoint p = button_point();
  vcl_test::mouse_down(cg, p.x, p.y);
  EXPECT_TRUE(cg->getIsMenuButtonDown());
  // The pressed state is set on the press and cleared on the release, and the menu opens only at
  // the release.
  vcl_test::mouse_up(cg, p.x, p.y);
  EXPECT_FALSE(cg->getIsMenuButtonDown());
  ASSERT_EQ(vcl_script::popup_log().size(), 1u);
  const vcl_script::PopupRecord& popup = vcl_script::popup_log()[0];
  EXPECT_EQ(popup.menu, cg->GridMenu());
  const TRect cell = cg->CellRect(0, 0);
  // The menu is placed at the bottom-left corner of the corner cell, converted to screen
  // coordinates.
  const TPoint corner = cg->ClientToScreen(TPoint(cell.left, cell.bottom));
  EXPECT_EQ(popup.x, corner.x);
  EXPECT_EQ(popup.y, corner.y);
  // Opening the menu also gives the grid the focus.
  EXPECT_EQ(form->ActiveControl(), cg);
}

TEST_F(GridMenuTest, AReleaseOutsideTheButtonOpensNothing) {
  init();
  const TPoint p = button_point();
  vcl_test::mouse_down(cg, p.x, p.y);
  // A release 100 pixels to the right, off the button, only clears the pressed state.
  vcl_test::mouse_up(cg, p.x + 100, p.y);
  EXPECT_FALSE(cg->getIsMenuButtonDown());
  EXPECT_TRUE(vcl_script::popup_log().empty());
}

TEST_F(GridMenuTest, WithoutTheButtonTheCornerCellIsAnOrdinaryCell) {
  init();
  cg->setShowButtonAndMenu(false);
  EXPECT_FALSE(cg->pointInMenuButtonRect(button_point().x, button_point().y));
  int head_clicks = 0;
  cg->OnClickHead = [&](TObject*, int col, int row) { head_clicks += col == 0 && row == 0; };
  click_button();
  EXPECT_FALSE(cg->getIsMenuButtonDown());
  EXPECT_TRUE(vcl_script::popup_log().empty());
  // The click goes through as an ordinary header click on cell (0, 0), reported once.
  EXPECT_EQ(head_clicks, 1);
}

TEST_F(GridMenuTest, TheButtonIsDrawnOverTheCornerCell) {
  init();
  const TPoint p = button_point();
  // A pixel near the top of the corner cell, under the button, changes once the button is switched
  // off.
  const COLORREF with_button = client_pixel(p.x, cg->CellRect(0, 0).top + 2);
  cg->setShowButtonAndMenu(false);
  const COLORREF without = client_pixel(p.x, cg->CellRect(0, 0).top + 2);
  EXPECT_NE(with_button, without);
}

TEST_F(GridMenuTest, EntriesShowAsTheGridAllows) {
  struct Row {
    const char* name;
    bool init;
    bool save_dialog;
    bool enable_export;
    bool one_line;
    bool adjust;
    std::vector<bool> visible;
    bool export_enabled;
    bool one_line_checked;
  };
  // visible lists entries 0 to 3. Before init_grid only entry 2 shows; init adds entry 0, a save
  // dialog adds entry 1 and the double-click adjust adds entry 3. Entry 1 still shows with export
  // switched off, only disabled.
  const Row rows[] = {
      {"before init_grid", false, false, true, false, false, {false, false, true, false}, true, false},
      {"after init_grid", true, false, true, false, false, {true, false, true, false}, true, false},
      {"with a save dialog", true, true, true, true, true, {true, true, true, true}, true, true},
      {"export switched off", true, true, false, false, false, {true, true, true, false}, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh grid for each row, so no state set by an earlier row carries over.
    delete cg;
    cg = make_grid<QV_column_grid>();
    grid = cg;
    if (row.init) init();
    QV_column_grid::SaveDialog = row.save_dialog ? &save_dialog : nullptr;
    QV_column_grid::EnableExport = row.enable_export;
    cg->setOneLineList(row.one_line);
    cg->setDblClickAdjustColumnSize(row.adjust);
    // The entries' visibility, enabled state and check mark are read right after this call.
    cg->popupGridMenu();
    ASSERT_EQ(cg->GridMenu()->Items()->Count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cg->GridMenuItem(i)->Visible, row.visible[i]) << i;
    EXPECT_EQ(cg->GridMenuItem(GME_EXPORT)->Enabled, row.export_enabled);
    EXPECT_EQ(cg->GridMenuItem(GME_ONE_ROW_LIST)->Checked, row.one_line_checked);
    EXPECT_EQ(cg->GridMenuItem(GME_CHOOSE_COLUMNS)->Caption, UnicodeString(u"Wybierz kolumny"));
  }
}

TEST_F(GridMenuTest, OneRowListEntrySwitchesTheModeAndTellsTheOwner) {
  init();
  int told = 0;
  cg->OnOneLineListChanged = [&](TObject*) { ++told; };
  int before_popup = 0;
  cg->OnBeforePopupGridMenu = [&](TObject*) { ++before_popup; };
  // The queued answer clicks the one-row entry as soon as the menu opens at the button's release.
  vcl_script::queue_popup([](TPopupMenu& menu) { menu.Items()->Items(GME_ONE_ROW_LIST)->Click(); });
  click_button();
  EXPECT_TRUE(cg->OneLineList());
  EXPECT_TRUE(cg->isValidData());
  EXPECT_EQ(told, 1);
  EXPECT_EQ(before_popup, 1);
  // Clicking the same entry directly switches the mode back.
  cg->menuItemClick(cg->GridMenuItem(GME_ONE_ROW_LIST));
  EXPECT_FALSE(cg->OneLineList());
}

TEST_F(GridMenuTest, AdjustEntryFitsTheColumnsToTheirCells) {
  init();
  cg->OnCellData = [](TObject*, GridCellData& d) {
    if (d.Row > 0 && d.ColId == 4) d.Text = u"a rather long note in this column";
  };
  cg->UpdateView();
  cg->menuItemClick(cg->GridMenuItem(GME_ADJUST_COL_SIZE));
  // Column Id 4 sits at position 4 here and takes the width measured from its cells, which are
  // longer than its 70 pixels before the fit.
  EXPECT_EQ(cg->ColWidths(4), cg->getCellsMaxWidth(4, 0));
  EXPECT_GT(cg->ColWidths(4), 70);
}

// Memory runs out at each of the first allocations in turn as the user opens the grid's
// menu from its corner button and picks an entry: the process ends through the
// out-of-memory box, as in the windows' own handlers. Before, std::bad_alloc left the
// menu, and the session's step stopped at it.
TEST_F(GridMenuTest, MemoryRunningOutInTheMenuEndsThroughTheOutOfMemoryBox) {
  // Rebuilds a set-up grid with filled cells and the adjust entry shown, so each attempt starts
  // from the same state.
  const auto remake = [this] {
    delete cg;
    cg = make_grid<QV_column_grid>();
    grid = cg;
    init();
    fill_cells();
    cg->setDblClickAdjustColumnSize(true);
  };
  remake();
  // The button pressed, the entry to be picked from the menu that its release opens.
  const auto press = [this](int entry) {
    // Each call makes an action that queues the pick of one entry and presses the button; the
    // release below opens the menu and runs the pick.
    return [this, entry] {
      vcl_script::reset_popups();
      vcl_script::queue_popup([entry](TPopupMenu& menu) { menu.Items()->Items(entry)->Click(); });
      vcl_test::mouse_down(cg, button_point().x, button_point().y);
    };
  };
  const auto release = [this] { vcl_test::mouse_up(cg, button_point().x, button_point().y); };
  const struct Row {
    const char* name;
    int entry;
  } rows[] = {
      {"choose columns", GME_CHOOSE_COLUMNS},
      {"one-line list", GME_ONE_ROW_LIST},
      {"fit the column widths", GME_ADJUST_COL_SIZE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_GT(test::handlerEndsWhenMemoryRunsOut(press(row.entry), release, remake, 24), 0);
  }
}

TEST_F(GridMenuTest, GridTitleJoinsTheDocumentAndTheId) {
  struct Row {
    const char* name;
    const char16_t* document;
    const char16_t* id;
    const char16_t* title;
  };
  const Row rows[] = {
      {"both", u"House", u"GridResults", u"House - GridResults"},
      {"document only", u"House", u"", u"House"},
      {"id only", u"", u"GridResults", u"GridResults"},
      {"neither", u"", u"", u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The title joins the document name and the Id with " - " only when both are present;
    // otherwise it is the one that is present, or empty.
    cg->DocumentName = row.document;
    cg->setId(row.id);
    EXPECT_EQ(cg->getGridTitle(), UnicodeString(row.title));
  }
  // Only the folder and the last extension are removed (dom.v2.oqf gives dom.v2), and the folder
  // keeps its trailing backslash.
  cg->SetDocumentNameFromFileName(u"C:\\Projekty\\dom.v2.oqf");
  EXPECT_EQ(cg->DocumentName, UnicodeString(u"dom.v2"));
  EXPECT_EQ(cg->DocumentFolder(), UnicodeString(u"C:\\Projekty\\"));
}

TEST_F(GridMenuTest, CsvLeavesTheSelectionColumnOutAndQuotesEveryField) {
  init();
  cg->OnCellData = [](TObject*, GridCellData& d) {
    if (d.Row == 1 && d.ColId == 1) d.Text = u"a\"b";
    else if (d.Row == 2 && d.ColId == 2) d.Text = u"źdźbło";
    else if (d.Row == 3 && d.ColId == 4) {
      // A merged cell is written as an empty field, so "merged" does not appear in the file.
      d.SetMergedCell(false);
      d.Text = u"merged";
    } else if (d.Row > 0) {
      d.Text = u"x";
    }
  };
  // A height of -1 hides row 2.
  cg->SetRowHeights(2, -1);
  ASSERT_TRUE(cg->ExportToCsv(UnicodeString(dir.wide("grid.csv"))));
  // Columns 1, 2 and 4 (3 is hidden); the hidden row is an empty line.
  const std::vector<std::string> got = lines("grid.csv");
  const std::vector<std::string> want = {
      "\"Name\";\"Size\";\"Note\";",
      "\"a\"\"b\";\"x\";\"x\";",
      "",
      "\"x\";\"x\";\"\";",
  };
  EXPECT_EQ(got, want);
  // The text is in the system's 8-bit code page.
  cg->SetRowHeights(2, cg->DefaultRowHeight());
  ASSERT_TRUE(cg->ExportToCsv(UnicodeString(dir.wide("grid.csv"))));
  EXPECT_EQ(lines("grid.csv")[2], "\"x\";\"\x9F" "d\x9F" "b\xB3o\";\"x\";");
}

TEST_F(GridMenuTest, OwnerMayWriteTheCsvLines) {
  init();
  // The owner's lines replace all of the grid's own, the header included.
  cg->OnExportCsv = [](TObject*, TStrings* lines) { lines->Add(u"own;line"); };
  ASSERT_TRUE(cg->ExportToCsv(UnicodeString(dir.wide("own.csv"))));
  EXPECT_EQ(lines("own.csv"), std::vector<std::string>{"own;line"});
}

TEST_F(GridMenuTest, CsvThatCannotTakeItsPlaceShowsTheErrorBoxAndLeavesNoPartialFile) {
  init();
  fill_cells();
  // A folder stands where the file would go: nothing can be renamed over it.
  fs::create_directory(dir.file("taken.csv"));
  bool written = true;
  // The failure comes back as false and a box titled "Błąd", never as an exception.
  EXPECT_NO_THROW(written = cg->ExportToCsv(UnicodeString(dir.wide("taken.csv"))));
  EXPECT_FALSE(written);
  EXPECT_EQ(vcl_script::modal_log(), std::vector<UnicodeString>{u"Błąd"});
  EXPECT_TRUE(fs::is_directory(dir.file("taken.csv")));
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dir.path())) files.push_back(e.path().filename().string());
  // Only the folder is in the directory: no temporary or partial file is left beside it.
  EXPECT_EQ(files, std::vector<std::string>{"taken.csv"});
}

TEST_F(GridMenuTest, CsvIntoAMissingFolderShowsTheErrorBox) {
  init();
  fill_cells();
  EXPECT_FALSE(cg->ExportToCsv(UnicodeString(dir.wide("missing/grid.csv"))));
  EXPECT_EQ(vcl_script::modal_log(), std::vector<UnicodeString>{u"Błąd"});
  // The export creates no folder on its own.
  EXPECT_FALSE(fs::exists(dir.file("missing")));
}

TEST_F(GridMenuTest, ExportAsksForTheFileAndWritesTheWorkbook) {
  init();
  fill_cells();
  cg->DocumentName = u"House";
  // The dialog starts in this folder, as the recorded initial_dir shows.
  cg->setDocumentFolder(UnicodeString(dir.wide("")));
  QV_column_grid::SaveDialog = &save_dialog;
  // Filter 1 is the Excel workbook.
  choose("grid.xlsx", 1);
  vcl_script::queue_popup([](TPopupMenu& menu) { menu.Items()->Items(GME_EXPORT)->Click(); });
  click_button();

  ASSERT_EQ(vcl_script::file_dialog_log().size(), 1u);
  const vcl_script::FileDialogRecord& shown = vcl_script::file_dialog_log()[0];
  EXPECT_EQ(shown.filter, UnicodeString(u"Arkusz kalkulacyjny Excel|*.xlsx|Pliki CSV|*.csv"));
  EXPECT_EQ(shown.filter_index, 1);
  EXPECT_EQ(shown.initial_dir, UnicodeString(dir.wide("")));
  EXPECT_EQ(save_dialog.DefaultExt, UnicodeString(u"xlsx"));
  // The open-after box starts checked, which is why the file is opened below.
  EXPECT_TRUE(save_dialog.CheckBoxChecked());
  EXPECT_EQ(save_dialog.CheckBoxCaption(), UnicodeString(u"Otwórz w domyślnym programie"));
  const xlsx_probe::Workbook xlsx(dir.file("grid.xlsx"));
  // The selection column is in the sheet, the hidden column is not.
  EXPECT_EQ(xlsx.cell("A2").value, "r1c0");
  EXPECT_EQ(xlsx.cell("B1").value, "Name");
  // Sheet row 3 holds grid row 2; column Id 4 lands in D because the hidden column Id 3 is left
  // out.
  EXPECT_EQ(xlsx.cell("D3").value, "r2c4");
  // The file opens shown in its default program.
  EXPECT_EQ(opened, std::vector<std::u16string>{dir.wide("grid.xlsx")});
  EXPECT_EQ(win::last_shell_show(), SW_SHOWNORMAL);
}

TEST_F(GridMenuTest, ExportProposesTheGridTitle) {
  init();
  cg->DocumentName = u"House";
  QV_column_grid::SaveDialog = &save_dialog;
  UnicodeString proposed;
  vcl_script::queue_file_dialog([&](TOpenDialog& d) {
    proposed = d.FileName;
    // Returning false cancels the dialog after the proposed file name has been read.
    return false;
  });
  cg->ExportGridToFile();
  // The proposed name is the grid's title, made from the document name and the grid Id
  // "grid.test".
  EXPECT_EQ(proposed, UnicodeString(u"House - grid.test"));
  EXPECT_TRUE(opened.empty());
}

TEST_F(GridMenuTest, TheSecondFilterWritesCsvAndTheCheckBoxDecidesTheOpening) {
  init();
  fill_cells();
  QV_column_grid::SaveDialog = &save_dialog;
  vcl_script::queue_file_dialog([this](TOpenDialog& d) {
    // Clicking the box unchecks it, so OpenAfter ends false and nothing is opened.
    static_cast<QV_save_dialog&>(d).ClickCheckBox();
    d.FileName = UnicodeString(dir.wide("grid.csv"));
    d.FilterIndex = 2;
    return true;
  });
  cg->ExportGridToFile();
  EXPECT_FALSE(save_dialog.OpenAfter);
  EXPECT_EQ(lines("grid.csv")[0], "\"Name\";\"Size\";\"Note\";");
  EXPECT_TRUE(opened.empty());
  // Unchecked, the box keeps its template's text the next time.
  choose("again.csv", 2);
  cg->ExportGridToFile();
  EXPECT_FALSE(save_dialog.CheckBoxChecked());
  EXPECT_TRUE(opened.empty());
}

TEST_F(GridMenuTest, AFailedExportShowsTheErrorBoxAndOpensNothing) {
  init();
  fill_cells();
  QV_column_grid::SaveDialog = &save_dialog;
  // The folder does not exist, so writing fails.
  choose("missing/grid.xlsx", 1);
  EXPECT_NO_THROW(cg->ExportGridToFile());
  EXPECT_EQ(vcl_script::modal_log(), std::vector<UnicodeString>{u"Błąd"});
  EXPECT_TRUE(opened.empty());
  // The grid keeps valid data after the failure.
  EXPECT_TRUE(cg->isValidData());
}

// Memory that runs out in the workbook writer is no fault of the file: the export lets
// std::bad_alloc out to the menu's handler, which ends the process through the
// out-of-memory box, and shows no box of its own; nothing is written. Before, the box said
// that the file could not be written.
TEST_F(GridMenuTest, MemoryRunningOutInTheWriterIsNotToldAsTheFile) {
  init();
  fill_cells();
  {
    // While this object is in scope, allocation fails inside libxlsxwriter's workbook_new_opt.
    test::FailingLibraryAllocation failing("libxlsxwriter", 0, "workbook_new_opt");
    EXPECT_THROW(cg->ExportToXls(UnicodeString(dir.wide("grid.xlsx"))), std::bad_alloc);
  }
  EXPECT_TRUE(vcl_script::modal_log().empty());
  // The folder is still empty: no partial workbook is left behind.
  EXPECT_TRUE(fs::is_empty(dir.path()));
  // With memory back, the same export writes the file.
  EXPECT_TRUE(cg->ExportToXls(UnicodeString(dir.wide("grid.xlsx"))));
  EXPECT_EQ(xlsx_probe::Workbook(dir.file("grid.xlsx")).cell("A2").value, "r1c0");
}

TEST_F(GridMenuTest, OwnerMayFillTheWorkbook) {
  init();
  cg->OnExportXls = [](TObject*, TXLSReadWriteII* book) {
    // The owner receives the workbook in Excel 2007 format.
    EXPECT_EQ(book->Version, xvExcel2007);
    book->Sheets(0)->AsString(0, 0, u"own sheet");
  };
  ASSERT_TRUE(cg->ExportToXls(UnicodeString(dir.wide("own.xlsx"))));
  const xlsx_probe::Workbook xlsx(dir.file("own.xlsx"));
  EXPECT_EQ(xlsx.cell("A1").value, "own sheet");
  // When the owner fills the workbook, the grid writes none of its own cells.
  EXPECT_FALSE(xlsx.cell("B1").exists);
}

TEST_F(GridMenuTest, ExportWithoutASaveDialogDoesNothing) {
  init();
  // With no save dialog set, the entry's action returns without showing any file dialog.
  cg->menuItemClick(cg->GridMenuItem(GME_EXPORT));
  EXPECT_TRUE(vcl_script::file_dialog_log().empty());
}

TEST_F(GridMenuTest, SwitchedOffExportHasNoAction) {
  init();
  QV_column_grid::SaveDialog = &save_dialog;
  QV_column_grid::EnableExport = false;
  // Export switched off stops the action even though a save dialog is set.
  cg->menuItemClick(cg->GridMenuItem(GME_EXPORT));
  EXPECT_TRUE(vcl_script::file_dialog_log().empty());
}

}  // namespace
