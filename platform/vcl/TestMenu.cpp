// Pictures of open pop-up menus for the gallery and the tests.
#include "platform/vcl/TestMenu.h"

#include <algorithm>
#include <vector>

#include "platform/vcl/ImgList.h"
#include "platform/vcl/TestDriver.h"

namespace vcl_test {

namespace {

// The look of a menu: rows, the gutter that holds images and check marks, borders.
constexpr int kItemHeight = 22;
constexpr int kSeparatorHeight = 9;
constexpr int kGutter = 28;
constexpr int kTextRight = 24;
constexpr COLORREF kBorder = RGB(0x99, 0x99, 0x99);
constexpr COLORREF kFace = RGB(0xFC, 0xFC, 0xFC);
constexpr COLORREF kGutterFace = RGB(0xF0, 0xF0, 0xF0);
constexpr COLORREF kText = RGB(0x1E, 0x1E, 0x1E);
constexpr COLORREF kGreyText = RGB(0x9A, 0x9A, 0x9A);

// Only a caption of exactly one hyphen makes a separator; a caption such as "--" is drawn as an
// ordinary item.
bool separator(const TMenuItem* item) { return item->Caption == UnicodeString(u"-"); }

// Hidden items are left out, so they take neither height nor width; the order stays that of Items.
std::vector<TMenuItem*> shown_items(TPopupMenu* menu) {
  std::vector<TMenuItem*> items;
  for (int i = 0; i < menu->Items()->Count(); ++i)
    if (menu->Items()->Items(i)->Visible) items.push_back(menu->Items()->Items(i));
  return items;
}

void fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

// Works in two passes. Captions are measured with the default TFont in a one-pixel DC to find the
// height and the widest caption, then the panel is painted row by row.
HDC render_popup(TPopupMenu* menu) {
  const std::vector<TMenuItem*> items = shown_items(menu);
  TFont font;
  HDC measure = CreateImageDC(1, 1);
  SelectObject(measure, font.Handle());
  int text_width = 0;
  // Starts at 2 for the top and bottom border pixels: two items and a separator give 2 + 22 + 22 +
  // 9 = 55.
  int height = 2;
  for (const TMenuItem* item : items) {
    height += separator(item) ? kSeparatorHeight : kItemHeight;
    if (separator(item)) continue;
    RECT r{0, 0, 0, 0};
    DrawTextW(measure, item->Caption.c_str(), item->Caption.Length(), &r, DT_CALCRECT | DT_SINGLELINE);
    text_width = std::max(text_width, static_cast<int>(r.right));
  }
  DeleteDC(measure);
  // A widest caption of 60 pixels gives 2 + 28 + 8 + 60 + 24 = 122.
  const int width = 2 + kGutter + 8 + text_width + kTextRight;
  HDC dc = CreateImageDC(width, std::max(height, 3));
  // The border is the whole panel filled, with the face laid one pixel inside it and the gutter
  // over the face's left part.
  fill(dc, RECT{0, 0, width, height}, kBorder);
  fill(dc, RECT{1, 1, width - 1, height - 1}, kFace);
  fill(dc, RECT{1, 1, 1 + kGutter, height - 1}, kGutterFace);
  SelectObject(dc, font.Handle());
  SetBkMode(dc, TRANSPARENT);
  TCanvas canvas;
  // The canvas only lends the DC to the image list's Draw; its handle is cleared before the DC is
  // returned.
  canvas.SetHandle(dc);
  int y = 1;
  for (const TMenuItem* item : items) {
    if (separator(item)) {
      // A separator's line sits at the middle of its row, 9 / 2 = 4 pixels below the row's top.
      line(dc, kGutter + 4, y + kSeparatorHeight / 2, width - 2, y + kSeparatorHeight / 2, RGB(0xD7, 0xD7, 0xD7));
      y += kSeparatorHeight;
      continue;
    }
    const bool has_image = menu->Images != nullptr && item->ImageIndex >= 0 && item->ImageIndex < menu->Images->Count();
    if (item->Checked) {
      // A check mark, or a frame around the image.
      const RECT box{3, y + 2, 3 + kGutter - 6, y + kItemHeight - 2};
      fill(dc, box, RGB(0x90, 0xC8, 0xF6));
      fill(dc, RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, RGB(0xCC, 0xE8, 0xFF));
      if (!has_image) {
        const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
        line(dc, cx - 4, cy, cx - 1, cy + 3, kText);
        line(dc, cx - 1, cy + 3, cx + 5, cy - 3, kText);
      }
    }
    if (has_image) {
      // Centres the image in the gutter: a 16-pixel image gives ix = 1 + (28 - 16) / 2 = 7.
      const int ix = 1 + (kGutter - menu->Images->Width()) / 2;
      const int iy = y + (kItemHeight - menu->Images->Height()) / 2;
      menu->Images->Draw(&canvas, ix, iy, item->ImageIndex, item->Enabled);
    }
    SetTextColor(dc, item->Enabled ? kText : kGreyText);
    RECT text{1 + kGutter + 8, y, width - kTextRight, y + kItemHeight};
    DrawTextW(dc, item->Caption.c_str(), item->Caption.Length(), &text, DT_SINGLELINE | DT_VCENTER);
    y += kItemHeight;
  }
  canvas.SetHandle(nullptr);
  return dc;
}

bool save_png_with_popup(TCustomForm* form, TPopupMenu* menu, int screen_x, int screen_y, const std::string& path) {
  HDC picture = render(form);
  HDC popup = render_popup(menu);
  const TPoint at = form->ScreenToClient(TPoint(screen_x, screen_y));
  // The menu's shadow, then the menu.
  HDC shadow = CreateImageDC(dc_width(popup), dc_height(popup));
  // A flat grey block of the popup's size, blitted 3 pixels right and down, shows only along the
  // edges the popup does not cover.
  fill(shadow, RECT{0, 0, dc_width(popup), dc_height(popup)}, RGB(0xB0, 0xB0, 0xB0));
  BitBlt(picture, at.x + 3, at.y + 3, dc_width(popup), dc_height(popup), shadow, 0, 0, SRCCOPY);
  BitBlt(picture, at.x, at.y, dc_width(popup), dc_height(popup), popup, 0, 0, SRCCOPY);
  // All three DCs are freed whether or not the write succeeds; its result is returned afterwards.
  const bool ok = dc_write_png(picture, path);
  DeleteDC(shadow);
  DeleteDC(popup);
  DeleteDC(picture);
  return ok;
}

}  // namespace vcl_test
