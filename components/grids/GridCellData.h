// The record of one grid cell that a grid fills and hands to its owner for every cell it
// draws, measures, copies or exports, with its state, text and draw flags, and the font
// and text-element tables through which the cell type picks the look of a cell.
#pragma once

#include <cstdint>

#include "platform/vcl/Grids.h"

class QV_standard_grid;

// "No colour given", everywhere in the grid family.
constexpr TColor kGridNoColor = 0x1FFFFFFF;

// The cell type: selects the text element and the background. The grid itself makes
// types 0, 1 and 8; owners set the others.
using GRID_CELL_TYPE = int;
enum : GRID_CELL_TYPE {
  GCT_DATA = 0,
  GCT_HEADER = 1,
  GCT_FIXED_REVERSED = 2,
  GCT_FIXED = 3,
  GCT_MESSAGE = 8,
};

// Check-box image 0, 1 or 2, or no box (3).
using GridCheckboxState = int;
constexpr GridCheckboxState GCB_NONE = 3;
// How a check box was clicked: 1 Space, 2 left, 3 right, 4 middle button, 0 other.
using GridCheckboxButton = int;

// State flag bits.
enum : std::uint32_t {
  GSF_SELECTED = 0x1,
  GSF_FOCUSED = 0x2,
  GSF_FIXED = 0x4,
  GSF_NO_EDITOR = 0x8,
  GSF_EDITOR = 0x10,
  GSF_MERGED = 0x20,
  GSF_BOLD = 0x40,
  GSF_ERROR = 0x80,
  GSF_HIGHLIGHT = 0x100,
  GSF_TREE = 0x200,
  GSF_STRIKE_OUT = 0x800,
  GSF_CHECKBOX = 0x1000,
  GSF_EDITOR_RECT = 0x2000,
  GSF_ITALIC = 0x4000,
  GSF_LINK = 0x8000,
  GSF_EMAIL = 0x10000,
};

// Draw flag bits: which drawing steps run (0x4 and 0x10 are set by default, not read).
enum : std::uint32_t {
  GDF_TEXT = 0x1,
  GDF_BACKGROUND = 0x2,
  GDF_BOTTOM_LINE = 0x8,
  GDF_RIGHT_LINE = 0x20,
  GDF_DEFAULT = 63,
};

// A font of a grid's font table, with its text-metric height and its average character
// width (the horizontal text margin: text is inset by half of it on each side).
struct QV_FONT {
  TFont* Font = nullptr;
  int Height = 0;
  int AveCharWidth = 0;
};

// The description from which a QV_FONT is made. Style bits: 1 bold, 2 italic,
// 4 underline, 8 strike-out.
struct FONTS_ELEM {
  const char* Name;
  int Size;
  std::uint8_t Charset;
  std::uint8_t Pitch;
  std::uint32_t Style;
};

// A text element: the font (an index into the font table) and the two colours of one
// kind of cell.
struct TEXT_ELEM {
  const char* Name = "";
  int Reserved = 0;
  int FontIndex = 0;
  TColor TextColor = 0;
  TColor BackColor = 0;
};

// The font descriptions (12) and text elements (20) of the grids of this system.
constexpr int kDefaultFontCount = 12;
constexpr int kDefaultTextElemCount = 20;
extern const FONTS_ELEM DefaultFontsElems[kDefaultFontCount];
extern const TEXT_ELEM DefaultTextElems[kDefaultTextElemCount];

// Makes the font of the description and measures it (height and average character
// width of its text metrics); the caller frees it with free_qv_font.
void init_qv_font(QV_FONT& font, const FONTS_ELEM& description);
void free_qv_font(QV_FONT& font);

// The text element of a cell type: types 1 to 10 through a fixed table, any other
// value element 9.
int getTextElemIndex(GRID_CELL_TYPE type);

struct GridCellData {
  GridCellData();

  // Fills the record for a cell of the grid: position, the rectangle, the drawing state
  // and what follows from them (state flags, cell type, text flags); the rest of the
  // record back to its defaults.
  void init(QV_standard_grid* grid, int col, int row, const TRect& rect, TGridDrawState state);
  void initCellState();
  void initCellType();
  void initTextFormat();

  void AddStateFlag(std::uint32_t flags) { StateFlags |= flags; }
  void RemoveStateFlag(std::uint32_t flags) { StateFlags &= ~flags; }
  // Any of the bits.
  bool IsStateFlag(std::uint32_t flags) const { return (StateFlags & flags) != 0; }
  void AddTextFlag(std::uint32_t flags) { TextFlags |= flags; }
  void RemoveTextFlag(std::uint32_t flags) { TextFlags &= ~flags; }
  // All of the bits.
  bool IsTextFlag(std::uint32_t flags) const { return (TextFlags & flags) == flags; }
  void AddDrawFlag(std::uint32_t flags) { DrawFlags |= flags; }
  void RemoveDrawFlag(std::uint32_t flags) { DrawFlags &= ~flags; }
  bool IsDrawFlag(std::uint32_t flags) const { return (DrawFlags & flags) == flags; }
  void EnableEditor() {
    AddStateFlag(GSF_EDITOR);
    RemoveStateFlag(GSF_NO_EDITOR);
  }
  void DisableEditor() {
    AddStateFlag(GSF_NO_EDITOR);
    RemoveStateFlag(GSF_EDITOR);
  }

  // The error colour of the grid's colours with the error bit, else the element's text
  // colour.
  TColor GetTextColor() const;
  TColor GetBorderColor(TColor fallback) const { return BorderColor != kGridNoColor ? BorderColor : fallback; }
  int getTextElemIndex() const { return ::getTextElemIndex(CellType); }

  // The single message line of a grid without data: the record spans every column,
  // becomes type 8 with exactly the merged and no-editor bits, and is centred.
  void SetEmptyText(const UnicodeString& text);
  // Gives back the memory of the texts once the cell is drawn or measured: a cell may
  // show a long value, which the record would otherwise hold until the next cell.
  void ReleaseTexts();
  // The text spans the row; with `select`, the current row also shows as selected (and
  // focused while the grid has the focus).
  void SetMergedCell(bool select);
  // Marks a web, file, mail or document link (0x8000) or a bare e-mail address
  // (0x10000) by the text.
  void CheckIsTextLink();
  // The text element of the cell type, then the colours of the states, the link colour
  // and the owner's colours, later ones winning.
  void UpdateFontAndColors();
  // The canvas font: the element's font with the styles of the state bits and the size.
  void setCanvasFont(TCanvas* canvas) const;
  // Asks the grid for the owner's custom editor; nothing without a grid.
  void InvokeCustomEditor() const;

  int Col = 0;
  int ColId = 0;
  int Row = 0;
  UnicodeString Text;
  UnicodeString SubText;
  TRect Rect;
  GRID_CELL_TYPE CellType = GCT_DATA;
  std::uint32_t StateFlags = 0;
  std::uint32_t TextFlags = 0;
  std::uint32_t DrawFlags = 0;
  bool Editing = false;
  TColor TextColor = kGridNoColor;
  TColor BackgroundColor = kGridNoColor;
  TColor BorderColor = kGridNoColor;
  int FontSize = 0;
  GridCheckboxState CheckboxState = 0;
  bool CheckboxEnabled = true;
  GridCheckboxButton CheckboxButton = 0;
  void* Item = nullptr;
  TEXT_ELEM TextElem;
  TGridDrawState DrawState = 0;
  QV_standard_grid* Grid = nullptr;
};
