// The results view's exports: the workbook report (its columns following the grid's
// shown columns in their order) with the file dialog and the retry after a failed
// write, and the exports to the sibling plug-ins after their status check. Each export
// holds the view's pruning off while it reads the tree by collision. An export that shows
// each collision in the host view (the pictures, the siblings) leaves the last one it
// showed as the current result: the view, its colours and its solids stay on it.
#include "app/TformResults.h"

#include "app/Plugin.h"
#include "app/sibling_export.h"
#include "app/xlsx_export.h"
#include "components/grids/QV_tree_grid.h"
#include "selection/utils.h"

namespace gui {

namespace {

// The report's column of each grid column; -1 for the grid's own columns.
constexpr int kReportColumn[TformResults::ColumnCount] = {
    -1,                          // None
    -1,                          // Check
    xlsx::Columns::Entity1,      xlsx::Columns::Name1,        xlsx::Columns::Guid1,
    xlsx::Columns::ProjectName1, xlsx::Columns::SourceFile1,  xlsx::Columns::Entity2,
    xlsx::Columns::Name2,        xlsx::Columns::Guid2,        xlsx::Columns::ProjectName2,
    xlsx::Columns::SourceFile2,  xlsx::Columns::Count,        xlsx::Columns::VolumeCm3,
    xlsx::Columns::AreaCm2,      xlsx::Columns::ClashPoint,
};

// The sibling's status answered by a warning; false when it is not ready.
bool siblingReady(Plugin& plugin, HWND owner, const char16_t* dll, const char16_t* name, int major, int minor) {
  switch (plugin.getPluginStatus(dll, major, minor)) {
    case 0: return true;
    case 1:
      utils::showWarning(owner, "warning.PluginVersionToOld", name, UnicodeString(major), UnicodeString(minor));
      return false;
    case 3: utils::showWarning(owner, "warning.PluginIsNotLoaded", name, UnicodeString(), UnicodeString()); return false;
    default:
      utils::showWarning(owner, "warning.PluginIsNotInstalled", name, UnicodeString(), UnicodeString());
      return false;
  }
}

}  // namespace

bool TformResults::isColumnExported(int column) {
  // The tree by object hides the second object's columns; the report, written from the
  // tree by collision, keeps them as the user left them.
  const auto saved = hiddenColumns.find(column);
  if (saved != hiddenColumns.end()) return !saved->second;
  return !grid->getColHidden(column);
}

void TformResults::prepareExportedColumnsOrder(bool withImages) {
  exportedColumnsOrder.clear();
  exportedColumnsOrder.push_back(xlsx::Columns::No);
  for (int position = 0; position < grid->getColCount(); ++position) {
    const int column = grid->get_col_id(position);
    if (column < 0 || column >= ColumnCount || kReportColumn[column] < 0 || !isColumnExported(column)) continue;
    exportedColumnsOrder.push_back(static_cast<xlsx::Columns::ColumnId>(kReportColumn[column]));
  }
  if (withImages) exportedColumnsOrder.push_back(xlsx::Columns::Image);
}

void TformResults::exportToFile(const UnicodeString& proposedName, bool withImages) {
  ExportGuard guard(*this);
  xlsx::Exporter exporter(&collisionsRoot);
  prepareExportedColumnsOrder(withImages);
  // The proposed name gets the workbook's extension, so that the dialog's taking away
  // an extension leaves a name with dots of its own ("model.v2 - ...") whole.
  const UnicodeString suggestion = proposedName + u".xlsx";
  for (;;) {
    const UnicodeString fileName = pluginObject->getXlsSaveFileName(suggestion);
    if (fileName.IsEmpty()) return;
    try {
      exporter.doExport(fileName, &exportedColumnsOrder, nullptr);
    } catch (const EXLSWriteError&) {
      // The file that was there is as it was; the user may choose another name.
      if (utils::askYesNoQuestion(Handle(), "message.CantWriteFile", fileName, UnicodeString())) continue;
      return;
    }
    utils::openFileInDefaultProgram(Handle(), fileName);
    return;
  }
}

void TformResults::exportToSibling(common::Exporter& exporter, int major, int minor) {
  if (!siblingReady(*pluginObject, Handle(), exporter.getPluginDll(), exporter.getPluginName(), major, minor)) return;
  ExportGuard guard(*this);
  exporter.clearPreviouslyExported();
  try {
    exporter.exportCollisions();
  } catch (...) {
    exporter.refreshAfterExport();
    throw;
  }
  exporter.refreshAfterExport();
}

void TformResults::itemExportBcfOnClick(TObject*) {
  bcf::Exporter exporter(&collisionsRoot);
  exportToSibling(exporter, bcf::RequiredMajor, bcf::RequiredMinor);
}

void TformResults::itemExportVitrailOnClick(TObject*) {
  vitrail::Exporter exporter(&collisionsRoot);
  exportToSibling(exporter, vitrail::RequiredMajor, vitrail::RequiredMinor);
}

}  // namespace gui
