// The collision report's columns and its writer over the workbook platform.
#include "app/xlsx_export.h"

#include <new>

#include "app/Plugin.h"
#include "app/node.h"
#include "app/sibling_export.h"
#include "framework/Screenshots.h"
#include "platform/assertions.h"

namespace xlsx {

namespace {

// The header's and the data cells' looks.
constexpr TXLSColorRGB kHeaderBorder = 0x9C9C9C;
constexpr TXLSColorRGB kHeaderFill = 0xE6E6E6;
constexpr TXLSColorRGB kDataBorder = 0xC0C0C0;
// Row heights in pixels: a row of texts, and a row with a picture.
constexpr int kRowHeight = 65;
constexpr int kImageRowHeight = 200;
// The picture: rendered at 500 x 400, shown at half that size a hundredth of the cell
// from its top left corner.
constexpr unsigned kImageWidth = 500;
constexpr unsigned kImageHeight = 400;
constexpr double kImageOffset = 0.01;
constexpr double kImageScale = 0.5;
// Cubic metres to cm³ and square metres to cm².
constexpr double kCubicCentimetres = 1000000.0;
constexpr double kSquareCentimetres = 10000.0;

struct DefaultColumn {
  const char* key;
  int width;
};

// Indexed by ColumnId, so the entries must follow the enum's order: 16 entries, No first and Image
// last.
const DefaultColumn kDefaults[Columns::ColumnIdCount] = {
    {"column.No", 40},           {"column.Entity1", 220},      {"column.Name1", 320},
    {"column.Guid1", 220},       {"column.ProjectName1", 160}, {"column.Entity2", 220},
    {"column.Name2", 320},       {"column.Guid2", 220},        {"column.ProjectName2", 160},
    {"column.Count", 100},       {"column.VolumeCm3", 100},    {"column.AreaCm2", 100},
    {"column.ClashPoint", 100},  {"column.SourceFile1", 160},  {"column.SourceFile2", 160},
    {"column.Image", 254},
};

}  // namespace

// ---- Columns ---------------------------------------------------------------------------------

Columns::Config Columns::Config::getDefault(ColumnId id) {
  // An id outside the enum gets a value-initialised Config: width 0 and an empty caption.
  if (id < 0 || id >= ColumnIdCount) return {};
  Plugin* plugin = Plugin::instance();
  const DefaultColumn& column = kDefaults[id];
  // The caption is looked up each time this is called. Without a plug-in object the caption is
  // empty.
  return {column.width, plugin != nullptr ? plugin->getText(column.key) : UnicodeString()};
}

void Columns::Order::setDefault() {
  clear();
  for (int id = 0; id < ColumnIdCount; ++id) push_back(static_cast<ColumnId>(id));
}

void Columns::Configs::setDefault() {
  clear();
  // The map is cleared first, because emplace would keep any existing entry for the id.
  for (int id = 0; id < ColumnIdCount; ++id) emplace(static_cast<ColumnId>(id), Config::getDefault(static_cast<ColumnId>(id)));
}

void Columns::Settings::setDefault() {
  order.setDefault();
  configs.setDefault();
}

void Columns::Settings::clear() {
  order.clear();
  configs.clear();
}

void Columns::Settings::eraseColumnsWithoutConfig() {
  // Without this, exportHeaderRow's configs.at would throw for an ordered id with no
  // configuration. For example, order {No, Image} with a configuration only for No leaves {No}.
  // Repeated ids stay and are written twice.
  std::erase_if(order, [this](ColumnId id) { return configs.count(id) == 0; });
}

// ---- The writer ------------------------------------------------------------------------------

Exporter::Exporter(node::Root* root) : root_(root), plugin_(Plugin::instance()) {
  COLL_ASSERT(root != nullptr && plugin_ != nullptr);
}

Exporter::~Exporter() = default;

void Exporter::doExport(const UnicodeString& fileName, const Columns::Order* order, const Columns::Configs* configs) {
  prepareAll(fileName, order, configs);
  exportAll();
  saveToFile();
}

void Exporter::prepareAll(const UnicodeString& fileName, const Columns::Order* order,
                          const Columns::Configs* configs) {
  // Each given order or configuration map replaces the default one whole, not entry by entry.
  settings_.setDefault();
  if (order != nullptr) settings_.order = *order;
  if (configs != nullptr) settings_.configs = *configs;
  settings_.eraseColumnsWithoutConfig();
  prepareSheet(fileName);
}

void Exporter::prepareSheet(const UnicodeString& fileName) {
  // Cleared before the old workbook is freed by the assignment below, since the sheet belongs to
  // that workbook.
  sheet_ = nullptr;
  workbook_ = std::make_unique<TXLSReadWriteII>(nullptr);
  workbook_->Version = xvExcel2007;
  workbook_->Filename = fileName;
  sheet_ = workbook_->Sheets(0);
  sheet_->Name = u"Collisions";
}

void Exporter::exportAll() {
  COLL_ASSERT(sheet_ != nullptr);
  // The header goes in row 0 and the collisions from row 1 on.
  resetCol();
  resetRow();
  exportHeaderRow();
  // The same filter that the sibling exports use, with the plug-in's minimum volume.
  for (node::Collision* collision : common::exportedCollisions(root_, plugin_->collision.MinVolume))
    exportCollisionRow(collision);
}

void Exporter::exportHeaderRow() {
  for (Columns::ColumnId id : settings_.order) {
    const Columns::Config& config = settings_.configs.at(id);
    exportHeaderCell(config.width, config.caption);
    nextCol();
  }
  resetCol();
  nextRow();
}

void Exporter::exportCollisionRow(node::Collision* collision) {
  COLL_ASSERT(collision != nullptr);
  // Every row starts at the text height; an Image column later raises the same row to 200 pixels.
  sheet_->SetRowPixelHeight(row_, kRowHeight);
  const solid::Object* a = collision->objectA->getObject();
  const solid::Object* b = collision->objectB->getObject();
  for (Columns::ColumnId id : settings_.order) {
    // The columns ending in 2 describe object b. Every other column uses a, or no object at all.
    const solid::Object* object = id == Columns::Entity2 || id == Columns::Name2 || id == Columns::Guid2 ||
                                          id == Columns::ProjectName2 || id == Columns::SourceFile2
                                      ? b
                                      : a;
    switch (id) {
      case Columns::No: exportTextCell(UnicodeString(collision->number)); break;
      case Columns::Entity1:
      case Columns::Entity2: exportTextCell(object->entity); break;
      case Columns::Name1:
      case Columns::Name2: exportTextCell(object->name); break;
      case Columns::Guid1:
      case Columns::Guid2: exportHyperlinkCell(object->getLink(), object->guid); break;
      case Columns::ProjectName1:
      case Columns::ProjectName2: exportTextCell(solid::Object::getName(object->ids[2])); break;
      case Columns::Count: exportNumberCell(static_cast<double>(collision->childCount)); break;
      // Cubic metres become cm³; for example, 0.0005 m³ is written as 500.
      case Columns::VolumeCm3: exportNumberCell(collision->getVolume() * kCubicCentimetres); break;
      case Columns::AreaCm2: exportNumberCell(collision->getArea() * kSquareCentimetres); break;
      case Columns::ClashPoint: exportPointCell(collision->solid->getCenter()); break;
      case Columns::SourceFile1:
      case Columns::SourceFile2: exportTextCell(object->fileName); break;
      case Columns::Image:
        sheet_->SetRowPixelHeight(row_, kImageRowHeight);
        exportImageCell(collision);
        break;
      // Writes nothing, but the cursor still moves past the column.
      case Columns::ColumnIdCount: break;
    }
    nextCol();
  }
  resetCol();
  nextRow();
}

TXLSCell& Exporter::getCell() {
  COLL_ASSERT(sheet_ != nullptr);
  return sheet_->Cell(col_, row_);
}

void Exporter::exportHeaderCell(int width, const UnicodeString& caption) {
  sheet_->SetColumnPixelWidth(col_, width);
  sheet_->AsString(col_, row_, caption);
  setCellAlignment(true, TXLSHorizAlignment::Center, TXLSVertAlignment::Center);
  setCellBorders(cbsThin, kHeaderBorder);
  setCellColors(kHeaderFill);
}

void Exporter::exportTextCell(const UnicodeString& text) {
  sheet_->AsString(col_, row_, text);
  setCellAlignment(true, TXLSHorizAlignment::Left, TXLSVertAlignment::Top);
  setCellBorders(cbsThin, kDataBorder);
}

void Exporter::exportHyperlinkCell(const UnicodeString& address, const UnicodeString& text) {
  sheet_->AsHyperlink(col_, row_, address, text);
  setCellAlignment(true, TXLSHorizAlignment::Left, TXLSVertAlignment::Top);
  setCellBorders(cbsThin, kDataBorder);
}

void Exporter::exportNumberCell(double value) {
  sheet_->AsFloat(col_, row_, value);
  setCellAlignment(true, TXLSHorizAlignment::Right, TXLSVertAlignment::Bottom);
  setCellBorders(cbsThin, kDataBorder);
}

void Exporter::exportPointCell(const viewer::Vector3d& point) { exportTextCell(node::pointText(point)); }

void Exporter::exportImageCell(node::Collision* collision) {
  // The view and zoom are set before the screenshot, so the picture shows this collision.
  plugin_->updateView(collision);
  plugin_->updateZoom(collision);
  const std::unique_ptr<TdxPNGImage> image(plugin_->getScreenShotAsPng(kImageWidth, kImageHeight));
  // When the host renders nothing, the cell gets no picture but still gets its text formatting
  // below.
  if (image != nullptr) {
    TMemoryStream stream;
    image->SaveToStream(&stream);
    // A whole picture always has a PNG form: only memory running out in its encoding
    // leaves none.
    if (stream.Size() == 0) throw std::bad_alloc();
    // At scale 0.5 the 500 x 400 render shows as 250 x 200. That fits the 200-pixel row and the
    // column's default width of 254.
    sheet_->InsertImage(col_, row_, kImageOffset, kImageOffset, kImageScale,
                        UnicodeString(collision->number) + u".png", &stream);
  }
  // An empty text cell gives the picture's cell the same alignment and borders as the data cells.
  exportTextCell(UnicodeString());
}

void Exporter::setCellBorders(TXLSBorderStyle style, TXLSColorRGB colour) {
  // Every border of the cell at the cursor gets the same style and colour.
  for (TXLSBorder& border : getCell().Format.Borders) border = {style, colour};
}

void Exporter::setCellAlignment(bool wrap, TXLSHorizAlignment horizontal, TXLSVertAlignment vertical) {
  TXLSCellFormat& format = getCell().Format;
  format.WrapText = wrap;
  format.HorizAlignment = horizontal;
  format.VertAlignment = vertical;
}

void Exporter::setCellColors(TXLSColorRGB fill) { getCell().Format.FillPatternForeColor = fill; }

void Exporter::saveToFile() {
  COLL_ASSERT(workbook_ != nullptr);
  // Writes to the Filename that prepareSheet set.
  workbook_->Write();
}

}  // namespace xlsx
