// The column chooser: its controls and pictures, its height that fits the list, the
// state-image clicks that hide and show columns, and the moves and the default layout.
#include "components/grids/Tdlg_cols.h"

#include "base/TextId.h"
#include "components/QV_guarded.h"
#include "components/grids/QV_column_grid.h"
#include "platform/assertions.h"

namespace {

// The form's client size from its design, and its smallest window size.
constexpr int kClientWidth = 352;
// Only the form's starting height: FormShow sets the client height again so that the list fits its
// rows.
constexpr int kClientHeight = 332;
constexpr int kMinWidth = 240;
constexpr int kMinHeight = 212;
// The pictures' size.
constexpr int kImageSize = 16;

// A picture of the image lists: drawn on a transparent bitmap by `draw`.
template <class Draw>
void add_picture(TImageList* list, Draw draw) {
  // The bitmap has an alpha channel and the image list's own size, so whatever `draw` leaves
  // unpainted stays transparent in the picture.
  TBitmap bitmap;
  bitmap.SetAlpha(true);
  bitmap.SetSize(list->Width(), list->Height());
  HDC dc = bitmap.Canvas()->Handle();
  draw(dc);
  // The stock pen and brush are selected again after `draw`, so the bitmap reaches the list with
  // no pen or brush of the drawing still selected in its device context.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  list->Add(&bitmap, nullptr);
}

void filled_polygon(HDC dc, const POINT* points, int count, COLORREF colour) {
  // The brush and the pen are freed, and the stock ones selected again, on every exit.
  struct Drawing {
    HDC dc;
    HBRUSH brush = nullptr;
    HPEN pen = nullptr;
    ~Drawing() {
      // The stock objects go back into the device context before the deletes, because a pen or
      // brush must not be deleted while it is still selected.
      SelectObject(dc, GetStockObject(BLACK_PEN));
      SelectObject(dc, GetStockObject(WHITE_BRUSH));
      DeleteObject(brush);
      DeleteObject(pen);
    }
  } drawing{dc};
  // The pen takes the fill's colour, so the polygon's outline matches its inside and no black edge
  // shows.
  drawing.brush = CreateSolidBrush(colour);
  drawing.pen = CreatePen(PS_SOLID, 1, colour);
  SelectObject(dc, drawing.brush);
  SelectObject(dc, drawing.pen);
  Polygon(dc, points, count);
}

// A check box: white (light grey when greyed) in a frame, with a tick when shown.
void check_box(HDC dc, bool shown, bool greyed) {
  const COLORREF frame = greyed ? RGB(0xA0, 0xA0, 0xA0) : RGB(0x33, 0x33, 0x33);
  const COLORREF face = greyed ? RGB(0xE8, 0xE8, 0xE8) : RGB(0xFF, 0xFF, 0xFF);
  // The frame is a full square from 2 to 14, and the face, from 3 to 13, covers all of it but a
  // one-pixel border in the frame colour.
  const POINT box[] = {{2, 2}, {14, 2}, {14, 14}, {2, 14}};
  filled_polygon(dc, box, 4, frame);
  const POINT inside[] = {{3, 3}, {13, 3}, {13, 13}, {3, 13}};
  filled_polygon(dc, inside, 4, face);
  if (!shown) return;
  const POINT tick[] = {{4, 8}, {6, 8}, {7, 10}, {11, 4}, {13, 4}, {7, 12}};
  filled_polygon(dc, tick, 6, greyed ? RGB(0x90, 0x90, 0x90) : RGB(0x10, 0x60, 0x10));
}

// An arrow of the move buttons, pointing up or down.
void arrow(HDC dc, bool up) {
  const COLORREF colour = RGB(0x20, 0x50, 0xA0);
  // The two arrows mirror each other about y = 8: a head across the 2 to 14 width and a 4-pixel
  // shaft from x 6 to 10.
  const POINT head_up[] = {{8, 2}, {14, 8}, {10, 8}, {10, 14}, {6, 14}, {6, 8}, {2, 8}};
  const POINT head_down[] = {{8, 14}, {14, 8}, {10, 8}, {10, 2}, {6, 2}, {6, 8}, {2, 8}};
  filled_polygon(dc, up ? head_up : head_down, 7, colour);
}

// The default-layout button: three column bars under a bent arrow.
void defaults(HDC dc) {
  const COLORREF bar = RGB(0x50, 0x50, 0x50);
  // Three bars, each 3 pixels wide and spaced 5 apart, fill the lower half from y 7 to 14 and
  // leave the top for the bent arrow.
  for (int x : {2, 7, 12}) {
    const POINT column[] = {{x, 7}, {x + 3, 7}, {x + 3, 14}, {x, 14}};
    filled_polygon(dc, column, 4, bar);
  }
  const POINT bend[] = {{2, 3}, {6, 0}, {6, 2}, {13, 2}, {13, 5}, {11, 5}, {11, 4}, {6, 4}, {6, 6}};
  filled_polygon(dc, bend, 9, RGB(0x20, 0x50, 0xA0));
}

QV_Panel* panel(Tdlg_cols* form, TWinControl* parent, TAlign align, int size, const char16_t* name) {
  auto* p = new QV_Panel(form);
  p->SetName(name);
  p->SetBevelOuter(TBevelCut::bvNone);
  p->SetParent(parent);
  // `size` is a height for top and bottom panels and a width for left and right ones; for a
  // client-aligned panel it is ignored, so callers pass 0.
  if (align == TAlign::alBottom || align == TAlign::alTop) p->SetHeight(size);
  else if (align == TAlign::alRight || align == TAlign::alLeft) p->SetWidth(size);
  p->SetAlign(align);
  return p;
}

QV_custom_button* tool_button(Tdlg_cols* form, QV_Panel* parent, int top, int image, TextId hint) {
  auto* b = new QV_custom_button(form);
  b->SetParent(parent);
  // The buttons are 28 pixels square at x 2 in the 32-pixel right panel; the tops 2, 30 and 58
  // stack them 28 apart with no gap.
  b->SetBounds(2, top, 28, 28);
  b->setImageList(form->images_cols);
  b->setImageIndex(image);
  b->setShowCaption(false);
  b->SetHint(GetLocalizationText(hint));
  b->SetShowHint(true);
  return b;
}

}  // namespace

Tdlg_cols::Tdlg_cols(QV_column_grid* grid) : grid_(grid) {
  COLL_ASSERT(grid != nullptr);
  SetName(u"dlg_cols");
  SetBorderStyle(TFormBorderStyle::bsSizeable);
  SetBorderIcons(biSystemMenu);
  SetPosition(TPosition::poMainFormCenter);
  Font()->SetName(u"Tahoma");
  Font()->SetSize(8);
  SetClientSize(kClientWidth, kClientHeight);
  Constraints().MinWidth = kMinWidth;
  Constraints().MinHeight = kMinHeight;
  SetCaption(GetLocalizationText(TXT_GRID_CHOOSE_COLUMNS));
  OnShow = qv::guarded([this](TObject* sender) { FormShow(sender); });

  images_checks = new TImageList(this);
  images_checks->SetSize(kImageSize, kImageSize);
  // The order of these pictures gives their indices, which must match COLUMN_STATE_IMAGE: hidden,
  // shown, hidden greyed, shown greyed.
  add_picture(images_checks, [](HDC dc) { check_box(dc, false, false); });
  add_picture(images_checks, [](HDC dc) { check_box(dc, true, false); });
  add_picture(images_checks, [](HDC dc) { check_box(dc, false, true); });
  add_picture(images_checks, [](HDC dc) { check_box(dc, true, true); });
  images_cols = new TImageList(this);
  images_cols->SetSize(kImageSize, kImageSize);
  // Indices 0, 1 and 2 here are the picture numbers that the tool buttons pass below: defaults,
  // up, down.
  add_picture(images_cols, defaults);
  add_picture(images_cols, [](HDC dc) { arrow(dc, true); });
  add_picture(images_cols, [](HDC dc) { arrow(dc, false); });

  pnl_bottom = panel(this, this, TAlign::alBottom, 33, u"pnl_bottom");
  pnl_bottom->SetBorderWidth(4);
  pnl_buttons = panel(this, pnl_bottom, TAlign::alRight, 124, u"pnl_buttons");
  btn_ok = new TButton(this);
  btn_ok->SetName(u"btn_ok");
  btn_ok->SetParent(pnl_buttons);
  // The button is 90 wide at x 34, so its right edge meets the 124-pixel panel's edge; as default
  // and cancel button, both Enter and Escape close with mrOk.
  btn_ok->SetBounds(34, 0, 90, 25);
  btn_ok->SetCaption(GetLocalizationText(TXT_COMMON_CLOSE));
  btn_ok->SetDefault(true);
  btn_ok->SetCancel(true);
  btn_ok->SetModalResult(mrOk);
  pnl_separator_bottom = panel(this, this, TAlign::alBottom, 2, u"pnl_separator_bottom");
  pnl_separator_bottom->SetBevelOuter(TBevelCut::bvLowered);

  pnl_right = panel(this, this, TAlign::alRight, 32, u"pnl_right");
  pnl_separator_right = panel(this, this, TAlign::alRight, 2, u"pnl_separator_right");
  pnl_separator_right->SetBevelOuter(TBevelCut::bvLowered);
  btn_move_up = tool_button(this, pnl_right, 2, 1, TXT_GRID_MOVE_UP);
  btn_move_down = tool_button(this, pnl_right, 30, 2, TXT_GRID_MOVE_DOWN);
  btn_default = tool_button(this, pnl_right, 58, 0, TXT_GRID_GET_DEFAULTS);
  btn_move_up->OnClick = qv::guarded([this](TObject* sender) { btn_move_upClick(sender); });
  btn_move_down->OnClick = qv::guarded([this](TObject* sender) { btn_move_downClick(sender); });
  btn_default->OnClick = qv::guarded([this](TObject* sender) { btn_defaultClick(sender); });

  pnl_client = panel(this, this, TAlign::alClient, 0, u"pnl_client");
  pnl_client->SetBorderWidth(4);
  pnl_check = panel(this, pnl_client, TAlign::alBottom, 26, u"pnl_check");
  btn_dolicz = new TCheckBox(this);
  btn_dolicz->SetName(u"btn_dolicz");
  btn_dolicz->SetParent(pnl_check);
  btn_dolicz->SetBounds(2, 6, 300, 17);
  btn_dolicz->SetAnchors(akLeft | akTop | akRight);
  list = new TListView(this);
  list->SetName(u"list");
  list->SetParent(pnl_client);
  list->SetAlign(TAlign::alClient);
  list->ViewStyle = TViewStyle::vsReport;
  list->ColumnClick = false;
  list->ReadOnly = true;
  list->RowSelect = true;
  list->DoubleBuffered = true;
  list->StateImages = images_checks;
  // The narrow first column holds the state image that a click flips; the second column shows the
  // column's name and takes the remaining width.
  list->AddColumn()->Width = 25;
  TListColumn* name = list->AddColumn();
  name->Caption = GetLocalizationText(TXT_COMMON_NAME);
  name->AutoSize = true;
  list->OnMouseDown = qv::guarded(
      [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { listMouseDown(s, b, sh, x, y); });
  list->OnMouseUp = qv::guarded(
      [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { listMouseUp(s, b, sh, x, y); });
  list->OnCustomDrawItem = qv::guarded([this](TObject* s, TListItem* item, TCanvas* canvas, bool& draw) {
    listCustomDrawItem(s, item, canvas, draw);
  });
}

void Tdlg_cols::FormShow(TObject*) {
  // The list shows every row without scrolling, with one row to spare.
  SetClientHeight(list->HeaderHeight() + list->RowHeight() * (list->ItemCount() + 1) + pnl_bottom->Height() +
                  2 * pnl_client->BorderWidth() + pnl_check->Height());
  // Row 1 is selected because it is the first row that the move buttons act on; row 0 stays in
  // place.
  list->SetItemIndex(1);
  list->SetColor(clWhite);
}

void Tdlg_cols::listMouseDown(TObject*, TMouseButton button, TShiftState, int x, int y) {
  pressed_row_ = -1;
  if (button != TMouseButton::mbLeft || (list->GetHitTestInfoAt(x, y) & htOnStateIcon) == 0) return;
  // The row is recorded only for a left press on a state image; any other press leaves -1, so no
  // release can flip a row.
  pressed_row_ = list->GetItemAt(x, y)->Index();
}

void Tdlg_cols::listMouseUp(TObject*, TMouseButton button, TShiftState, int x, int y) {
  // The press is read and cleared first, so every release ends it, whatever it then does.
  const int pressed = pressed_row_;
  pressed_row_ = -1;
  if (button != TMouseButton::mbLeft || (list->GetHitTestInfoAt(x, y) & htOnStateIcon) == 0) return;
  TListItem* item = list->GetItemAt(x, y);
  // A row flips only when the release lands on the same row's image as the press, and only when
  // its state is 0 or 1: greyed rows never change.
  if (item->Index() != pressed || item->StateIndex > CSI_SHOWN) return;
  item->StateIndex = item->StateIndex == CSI_SHOWN ? CSI_HIDDEN : CSI_SHOWN;
  list->Invalidate();
  const int id = grid_->get_col_id(item->Data);
  const bool hide = item->StateIndex == CSI_HIDDEN;
  // The grid is told only when its column's hidden state really differs from the new image.
  if (grid_->getColHidden(id) != hide) grid_->setColHidden(id, hide);
}

void Tdlg_cols::listCustomDrawItem(TObject*, TListItem* item, TCanvas* canvas, bool&) {
  // Greyed rows, whose state the user cannot change, are drawn in grey text.
  if (item->StateIndex > CSI_SHOWN) canvas->Font()->SetColor(clGrayText);
}

void Tdlg_cols::moveSelected(int step) {
  const int i = list->ItemIndex();
  const int j = i + step;
  TListItem* a = list->Item(i);
  TListItem* b = list->Item(j);
  // The grid swaps the two columns first; the rows then follow it by trading their state and
  // caption, and the selection moves with the moved column to row j.
  grid_->ExchangeColumns(a->Data, b->Data, true);
  // The rows keep their positions; the columns at them traded places.
  std::swap(a->StateIndex, b->StateIndex);
  std::swap(a->Caption, b->Caption);
  list->SetItemIndex(j);
  list->Invalidate();
}

void Tdlg_cols::btn_move_upClick(TObject*) {
  // The first row (position 0) never moves, and nothing moves into it.
  if (list->ItemIndex() >= 2) moveSelected(-1);
}

void Tdlg_cols::btn_move_downClick(TObject*) {
  const int i = list->ItemIndex();
  // Only rows 1 to count - 2 move down: with 5 rows, rows 1, 2 and 3 can, but row 0 and the last
  // row cannot.
  if (i > 0 && i < list->ItemCount() - 1) moveSelected(+1);
}

void Tdlg_cols::btn_defaultClick(TObject*) {
  grid_->set_to_default();
  // After the grid returns to its default layout, the list is filled again from the grid, so its
  // order and states show the restored columns.
  grid_->load_cols_to_list(this);
}
