// The cell record's derivations (state, type, text format), its look (text element,
// state colours, canvas font), link detection, and the default look tables.
#include "components/grids/GridCellData.h"

#include <utility>

#include "components/grids/QV_standard_grid.h"

// Names are Windows-1250 text.
const FONTS_ELEM DefaultFontsElems[kDefaultFontCount] = {
    {"Tahoma", 8, 238, 0, 0},       // 0
    {"Tahoma", 8, 238, 0, 0},       // 1
    {"Tahoma", 8, 238, 0, 0},       // 2
    {"Tahoma", 8, 238, 0, 0},       // 3
    {"Arial", 10, 238, 0, 1},       // 4: bold
    {"Arial", 10, 238, 0, 1},       // 5: bold
    {"Arial", 10, 238, 0, 1},       // 6: bold
    {"Tahoma", 8, 238, 0, 2},       // 7: italic
    {"Courier New", 9, 238, 1, 0},  // 8: fixed pitch
    {"Arial", 10, 238, 0, 1},       // 9: bold
    {"Tahoma", 8, 238, 0, 8},       // 10: strike-out
    {"Tahoma", 8, 238, 0, 0},       // 11
};

// getTextElemIndex and the state overrides in UpdateFontAndColors index this table; entry 9 is the
// fallback for unknown cell types and, without a grid, for out-of-range indexes.
const TEXT_ELEM DefaultTextElems[kDefaultTextElemCount] = {
    {"Markowany tekst", 0, 0, clHighlightText, clHighlight},
    {"Nag\xB3\xF3wek tabeli", 0, 2, clBtnText, clBtnFace},
    {"Nak\xB3" "ad zablokowany", 0, 7, clBlack, clWhite},
    {"Pole aktywne", 0, 0, clBlack, clHighlight},
    {"Pole wyr\xF3\xBFnione", 0, 0, clBlack, 0xC0C0C0},
    {"Nazwa elementu", 0, 6, 0x0000FF, clWhite},
    {"Opis opcji", 0, 0, clBlack, clWhite},
    {"Pole edytowane", 0, 0, clBlack, 0x80FFFF},
    {"Pole niedost\xEApne", 0, 0, clBlack, 0xFAF1E9},
    {"Pole podstawowe", 0, 0, clBlack, clWhite},
    {"Tekst sta\xB3y", 0, 0, clBlack, clWhite},
    {"Teksty przegl\xB9" "dane", 0, 3, clBlack, clWhite},
    {"Zak\xB3" "adka aktywna", 0, 1, 0x0000FF, clBtnFace},
    {"Zak\xB3" "adka nieaktywna", 0, 1, clBlack, clBtnFace},
    {"Nazwa grupy", 0, 5, 0xFF0000, clWhite},
    {"Nazwa rozdzia\xB3u", 0, 4, 0x008000, clWhite},
    {"Notatka", 0, 8, clBlack, clWhite},
    {"Nazwa kosztorysu", 0, 9, 0xFF00FF, clWhite},
    {"Inspektor nadzoru", 0, 10, 0x808080, clWhite},
    {"Komentarz", 0, 11, clBlack, clWhite},
};

// The caller owns the new TFont until free_qv_font. The height and average character width come
// from the font's metrics in a scratch 1×1 context.
void init_qv_font(QV_FONT& font, const FONTS_ELEM& description) {
  font.Font = new TFont();
  font.Font->SetName(UnicodeString(description.Name));
  font.Font->SetSize(description.Size);
  font.Font->SetCharset(description.Charset);
  font.Font->SetPitch(description.Pitch);
  // The style bits are the VCL's font styles.
  font.Font->SetStyle(description.Style & (fsBold | fsItalic | fsUnderline | fsStrikeOut));
  const ScopedDC measuring(CreateImageDC(1, 1));
  SelectObject(measuring.dc, font.Font->Handle());
  TEXTMETRICW metrics{};
  GetTextMetricsW(measuring.dc, &metrics);
  font.Height = metrics.tmHeight;
  font.AveCharWidth = metrics.tmAveCharWidth;
}

// The pointer is nulled, so a second call deletes null.
void free_qv_font(QV_FONT& font) {
  delete font.Font;
  font.Font = nullptr;
}

int getTextElemIndex(GRID_CELL_TYPE type) {
  // Type 4 maps to kElements[3] = 17; any type outside 1..10 maps to 9.
  static const int kElements[10] = {1, 9, 9, 17, 15, 14, 5, 2, 11, 19};
  if (type >= 1 && type <= 10) return kElements[type - 1];
  return 9;
}

namespace {

// A grid answers from its own table. Without one, the static override table is used when set,
// otherwise the built-in one, and an index outside 0..count-1 falls back to 9.
const TEXT_ELEM& element(const QV_standard_grid* grid, int index) {
  if (grid != nullptr) return grid->textElem(index);
  const TEXT_ELEM* table =
      QV_standard_grid::DefaultTextElemTable != nullptr ? QV_standard_grid::DefaultTextElemTable : DefaultTextElems;
  return table[index >= 0 && index < kDefaultTextElemCount ? index : 9];
}

const QV_FONT* font_of(const QV_standard_grid* grid, int index) {
  if (grid != nullptr) return grid->getQvFont(index);
  // Returns null without a grid when there is no font table or the index is negative;
  // setCanvasFont then uses a plain font.
  if (QV_standard_grid::DefaultFontTable == nullptr || index < 0) return nullptr;
  return &QV_standard_grid::DefaultFontTable[index];
}

// substr clamps, so a text shorter than the prefix just compares unequal. The match is
// case-sensitive.
bool starts_with(const UnicodeString& text, std::u16string_view prefix) { return text.view().substr(0, prefix.size()) == prefix; }

}  // namespace

GridCellData::GridCellData() = default;

// Resets every field first so nothing from the previous cell survives. The order matters:
// initCellType reads DrawState and Row set here.
void GridCellData::init(QV_standard_grid* grid, int col, int row, const TRect& rect, TGridDrawState state) {
  *this = GridCellData();
  Grid = grid;
  Col = col;
  ColId = col;
  Row = row;
  Rect = rect;
  DrawFlags = GDF_DEFAULT;
  DrawState = state;
  initCellState();
  initCellType();
  initTextFormat();
}

void GridCellData::initCellState() {
  // Fixed wins over focused and selected.
  if (DrawState & gdFixed) {
    StateFlags = GSF_FIXED;
  } else if (DrawState & gdFocused) {
    StateFlags = GSF_SELECTED | GSF_FOCUSED;
  } else if (DrawState & gdSelected) {
    // In row-select mode the selected cells of a focused grid also count as focused, so the whole
    // current row looks focused.
    const bool row_focus = Grid != nullptr && (Grid->Options() & goRowSelect) && Grid->Focused();
    StateFlags = row_focus ? GSF_SELECTED | GSF_FOCUSED : GSF_SELECTED;
  } else {
    StateFlags = 0;
  }
}

// Only fixed cells in row 0 are headers; fixed cells in other rows stay data cells.
void GridCellData::initCellType() { CellType = (Row == 0 && (DrawState & gdFixed)) ? GCT_HEADER : GCT_DATA; }

void GridCellData::initTextFormat() { TextFlags = DT_WORDBREAK; }

TColor GridCellData::GetTextColor() const {
  // The error state overrides any text colour; without a grid it is red.
  if (IsStateFlag(GSF_ERROR)) return Grid != nullptr ? Grid->Colors()->ErrorColor() : clRed;
  return TextElem.TextColor;
}

void GridCellData::ReleaseTexts() {
  // Moved out, not assigned: an assigned empty text keeps the old one's storage.
  const UnicodeString text = std::move(Text), sub_text = std::move(SubText);
}

void GridCellData::SetEmptyText(const UnicodeString& text) {
  if (Grid != nullptr) {
    // The cell spans all columns from 0: three columns of 64 with line width 1 give a right edge
    // of 195.
    Rect.left = 0;
    int right = 0;
    for (int c = 0; c < Grid->ColCount(); ++c) right += Grid->ColWidths(c) + Grid->GridLineWidth();
    Rect.right = right;
  }
  CellType = GCT_MESSAGE;
  // Replaces all earlier state flags.
  StateFlags = GSF_MERGED | GSF_NO_EDITOR;
  Text = text;
  SubText = UnicodeString();
  AddTextFlag(DT_CENTER);
}

void GridCellData::SetMergedCell(bool select) {
  AddStateFlag(GSF_MERGED);
  // Only the grid's current row is selected, and it is focused only while the grid has focus.
  if (select && Grid != nullptr && Row == Grid->Row()) {
    AddStateFlag(GSF_SELECTED);
    if (Grid->Focused()) AddStateFlag(GSF_FOCUSED);
  }
}

void GridCellData::CheckIsTextLink() {
  if (starts_with(Text, u"http://") || starts_with(Text, u"https://") || starts_with(Text, u"file:") ||
      starts_with(Text, u"mailto:")) {
    AddStateFlag(GSF_LINK);
    return;
  }
  // The e-mail and file checks trim the text; the scheme checks above use it as it stands.
  const UnicodeString t = Text.Trim();
  const int at = t.LastDelimiter(u"@");
  if (at >= 2 && t.LastDelimiter(u".") > at && t.view().find_first_of(u"[]{}:,+*") == std::u16string_view::npos) {
    AddStateFlag(GSF_EMAIL);
    return;
  }
  // The extension may appear anywhere in the text, case-sensitive.
  if (t.Pos(u".pdf") > 0 || t.Pos(u".jpg") > 0 || t.Pos(u".png") > 0) AddStateFlag(GSF_LINK);
}

void GridCellData::UpdateFontAndColors() {
  // Later steps override earlier ones: no-editor, fixed, selected, focused, link colour, then the
  // cell's own colours.
  TextElem = element(Grid, getTextElemIndex());
  auto take = [this](int index, bool text) {
    const TEXT_ELEM& e = element(Grid, index);
    if (text) TextElem.TextColor = e.TextColor;
    TextElem.BackColor = e.BackColor;
  };
  // Entry 8 always sets the background, but the text colour only for data cells; headers and
  // messages keep their own.
  if (IsStateFlag(GSF_NO_EDITOR)) take(8, CellType == GCT_DATA);
  if (IsStateFlag(GSF_FIXED)) take(1, true);
  if (IsStateFlag(GSF_SELECTED)) take(4, true);
  if (IsStateFlag(GSF_FOCUSED)) take(3, true);
  if (IsStateFlag(GSF_LINK | GSF_EMAIL)) TextElem.TextColor = clBlue;
  // kGridNoColor means no per-cell colour was set.
  if (TextColor != kGridNoColor) TextElem.TextColor = TextColor;
  if (BackgroundColor != kGridNoColor) TextElem.BackColor = BackgroundColor;
}

void GridCellData::setCanvasFont(TCanvas* canvas) const {
  if (canvas == nullptr) return;
  TFont* font = canvas->Font();
  const QV_FONT* entry = font_of(Grid, TextElem.FontIndex);
  if (entry != nullptr && entry->Font != nullptr) {
    font->Assign(entry->Font);
  } else {
    // Without a font table the grid's own font, so that no style of an earlier cell stays.
    TFont plain;
    font->Assign(Grid != nullptr ? Grid->Font() : &plain);
  }
  // State flags only add styles to the font's own; they never remove any.
  TFontStyles style = font->Style();
  if (IsStateFlag(GSF_BOLD)) style |= fsBold;
  if (IsStateFlag(GSF_ITALIC)) style |= fsItalic;
  if (IsStateFlag(GSF_STRIKE_OUT)) style |= fsStrikeOut;
  if (IsStateFlag(GSF_LINK | GSF_EMAIL)) style |= fsUnderline;
  font->SetStyle(style);
  // A FontSize of 0 keeps the table font's size.
  if (FontSize != 0) font->SetSize(FontSize);
}

void GridCellData::InvokeCustomEditor() const {
  // Without a grid there is no editor to open, so nothing happens.
  if (Grid != nullptr) Grid->InvokeCustomEditor(*this);
}
