// Gallery pages of the basic house controls: panels, buttons, progress bars, splitters,
// message dialogs and the mini-HTML text.
#include "tests/gallery/gallery.h"

#include <string>
#include <utility>

#include "base/DrawHTML.h"
#include "components/QV_Button.h"
#include "components/QV_CaptionPanel.h"
#include "components/QV_custom_button.h"
#include "components/QV_edit_button.h"
#include "components/QV_Panel.h"
#include "components/QV_progress_bar.h"
#include "components/QV_splitter.h"
#include "components/Tdlg_message.h"

namespace {

// A small image: a coloured disc on transparency.
void add_disc(TImageList* list, COLORREF colour) {
  // The bitmap takes the list's image size, so the list's size must be set before the first disc
  // is added. With alpha on, the area outside the disc is meant to stay transparent.
  TBitmap bitmap;
  bitmap.SetAlpha(true);
  bitmap.SetSize(list->Width(), list->Height());
  HDC dc = bitmap.Canvas()->Handle();
  HBRUSH brush = CreateSolidBrush(colour);
  // Pen and brush share the colour so no outline of another colour shows, and the ellipse is inset
  // one pixel on each side.
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  SelectObject(dc, brush);
  SelectObject(dc, pen);
  Ellipse(dc, 1, 1, list->Width() - 1, list->Height() - 1);
  // Stock objects go back into the DC before the brush and pen are deleted, since a GDI object
  // still selected into a DC must not be deleted.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
  DeleteObject(pen);
  list->Add(&bitmap, nullptr);
}

void panels() {
  // Each page uses one form, with every control created with the form as its owner. Show comes
  // before save so the picture shows a drawn window.
  TForm form(nullptr);
  form.SetClientSize(420, 200);
  form.SetColor(0xE0C8A0);
  form.SetCaption(u"Panels");
  auto* raised = new QV_Panel(&form);
  raised->SetParent(&form);
  raised->SetBounds(10, 10, 120, 50);
  raised->SetCaption(u"raised");
  auto* lowered = new QV_Panel(&form);
  lowered->SetParent(&form);
  lowered->SetBounds(140, 10, 120, 50);
  lowered->SetBevelOuter(TBevelCut::bvLowered);
  lowered->SetCaption(u"lowered");
  auto* gradient = new QV_Panel(&form);
  gradient->SetParent(&form);
  gradient->SetBounds(270, 10, 140, 50);
  gradient->set_grad(1, 0xFFE0C0);
  gradient->set_grad(0, 0xC08040);
  gradient->SetCaption(u"gradient");
  auto* transparent = new QV_Panel(&form);
  transparent->SetParent(&form);
  transparent->SetBounds(10, 70, 120, 50);
  transparent->SetBevelOuter(TBevelCut::bvNone);
  // This panel has no bevel and is transparent. The label below lies inside its bounds (panel
  // 10..130 by 70..120, label 20..120 by 85..98), so the picture shows what the panel lets
  // through.
  transparent->set_transparent(true);
  auto* label = new TLabel(&form);
  label->SetParent(&form);
  label->SetBounds(20, 85, 100, 13);
  label->SetCaption(u"under a transparent panel");
  auto* check = new QV_check_box(&form);
  // The check box's parent is the gradient panel, so its bounds are relative to that panel: y 28
  // with height 17 ends at 45, inside the panel's 50.
  check->SetParent(gradient);
  check->SetBounds(8, 28, 120, 17);
  check->SetCaption(u"QV_check_box");
  check->SetChecked(true);
  // A stock TCheckBox beside it, to compare with.
  auto* plain_check = new TCheckBox(&form);
  plain_check->SetParent(&form);
  plain_check->SetBounds(140, 80, 120, 17);
  plain_check->SetCaption(u"TCheckBox");
  auto* caption = new QV_CaptionPanel(&form);
  caption->SetParent(&form);
  caption->SetBounds(10, 130, 190, 60);
  caption->SetCaption(u"Caption panel");
  auto* collapsed = new QV_CaptionPanel(&form);
  collapsed->SetParent(&form);
  collapsed->SetBounds(210, 130, 190, 60);
  collapsed->SetCaption(u"Collapsed");
  collapsed->set_expanded(false);
  form.Show();
  gallery::save(&form, "panels", true);
}

void tool_buttons() {
  // The normal hook also runs over a disabled button's content: a frame only.
  QV_custom_button::m_draw_normal = [](QV_custom_button* b, TCanvas* c) {
    HBRUSH frame = CreateSolidBrush(0xD0D0D0);
    RECT r = b->ClientRect();
    FrameRect(c->Handle(), &r, frame);
    DeleteObject(frame);
  };
  QV_custom_button::m_draw_hover = [](QV_custom_button* b, TCanvas* c) {
    FastFillRect(c, b->ClientRect(), 0xFBE5C4);
    HBRUSH frame = CreateSolidBrush(0xD7A35E);
    RECT r = b->ClientRect();
    FrameRect(c->Handle(), &r, frame);
    DeleteObject(frame);
  };
  QV_custom_button::m_draw_down = [](QV_custom_button* b, TCanvas* c) { FastFillRect(c, b->ClientRect(), 0xE0B87A); };
  TForm form(nullptr);
  form.SetClientSize(520, 110);
  form.SetCaption(u"Tool buttons");
  auto* images = new TImageList(&form);
  add_disc(images, RGB(40, 160, 60));
  add_disc(images, RGB(200, 60, 40));
  auto* menu = new TPopupMenu(&form);
  QV_custom_button* hot = nullptr;
  const char16_t* names[] = {u"normal", u"hot", u"pressed", u"disabled"};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QV_custom_button(&form);
    b->SetParent(&form);
    // Four buttons 125 apart: the last starts at 385 and ends at 485, inside the 520-wide form.
    b->SetBounds(10 + i * 125, 10, 100, 29);
    b->setImageList(images);
    // Alternates the green and the red disc.
    b->setImageIndex(i % 2);
    b->SetCaption(names[i]);
    if (i == 3) b->SetEnabled(false);
    // Pressing the third button holds it in its pressed state for the picture.
    if (i == 2) vcl_test::mouse_down(b, 10, 10);
    if (i == 1) hot = b;
  }
  auto* separator = new QV_custom_button(&form);
  separator->SetParent(&form);
  separator->SetBounds(10, 50, 8, 29);
  separator->setSeparator(true);
  auto* drop = new QV_custom_button(&form);
  drop->SetParent(&form);
  drop->SetBounds(30, 50, 120, 29);
  drop->SetCaption(u"with menu");
  drop->setImageList(images);
  drop->setImageIndex(0);
  drop->SetPopupMenu(menu);
  drop->SetDropDownWidth(15);
  auto* auto_size = new QV_custom_button(&form);
  auto_size->SetParent(&form);
  // Set only 10 wide before auto size is turned on.
  auto_size->SetBounds(160, 50, 10, 29);
  auto_size->setImageList(images);
  auto_size->setImageIndex(1);
  auto_size->SetAutoSize(true);
  auto* edit_host = new TPanel(&form);
  edit_host->SetParent(&form);
  edit_host->SetBounds(260, 50, 120, 23);
  edit_host->SetCaption(u"edit");
  auto* combo = new QV_edit_button(edit_host);
  // Placed at the right end of the 120-by-23 host panel: x 102 plus width 17 ends at 119, and
  // height 21 from y 1 ends at 22.
  combo->SetBounds(120 - 18, 1, 17, 21);
  auto* radio1 = new QV_Button(&form);
  radio1->SetParent(&form);
  radio1->SetBounds(400, 45, 50, 50);
  radio1->SetType(bt_RADIO_BUTTON);
  radio1->SetCaption(u"one");
  auto* radio2 = new QV_Button(&form);
  radio2->SetParent(&form);
  radio2->SetBounds(455, 45, 50, 50);
  radio2->SetType(bt_RADIO_BUTTON);
  radio2->SetCaption(u"two");
  radio2->Colors()->set_colors(QV_Colors::iGradientHi, 0xFFFFFF);
  radio2->Colors()->set_colors(QV_Colors::iGradientLo, 0xC0C0C0);
  form.Show();
  // The pointer moves over the second button only after Show. leave comes after the save, so the
  // hover lasts just for the picture.
  vcl_test::move(hot, 10, 10);
  gallery::save(&form, "tool_buttons", true);
  vcl_test::leave();
}

void progress_and_splitters() {
  TForm form(nullptr);
  form.SetClientSize(300, 120);
  form.SetCaption(u"Progress and splitters");
  auto* images = new TImageList(&form);
  // The image size is set before the discs are added, because add_disc sizes each disc by the
  // list.
  images->SetSize(24, 24);
  // Eight colours, red rising by 30 and blue falling by 30: i 0 gives RGB(0, 80, 255), i 7 gives
  // RGB(210, 80, 45).
  for (int i = 0; i < 8; ++i) add_disc(images, RGB(30 * i, 80, 255 - 30 * i));
  auto* bar = new QV_progress_bar(&form);
  bar->SetParent(&form);
  bar->SetBounds(10, 10, 40, 40);
  bar->setImageList(images);
  auto* spinner = new QV_progress_bar(&form);
  // A second progress bar, given no image list.
  spinner->SetParent(&form);
  spinner->SetBounds(60, 10, 40, 40);
  const TBevelType types[] = {TBevelType::bvtLowered, TBevelType::bvtRaised, TBevelType::bvtStripes, TBevelType::bvtDots};
  for (int i = 0; i < 4; ++i) {
    // Each splitter stands at the left of a host panel, as in a form.
    auto* host = new TPanel(&form);
    host->SetParent(&form);
    host->SetBevelOuter(TBevelCut::bvNone);
    // Hosts stand 40 apart from x 120, so the fourth spans 240..270, inside the 300-wide form.
    // Each host's splitter gets one bevel type from types.
    host->SetBounds(120 + i * 40, 10, 30, 100);
    auto* s = new QV_splitter(&form);
    s->SetParent(host);
    s->SetWidth(8);
    s->SetBeveled(true);
    s->setBevelType(types[i]);
  }
  form.Show();
  gallery::save(&form, "progress_splitters", true);
}

void message_dialogs() {
  struct Case {
    const char* name;
    const char16_t* text;
    unsigned style;
    const char16_t* extras;
    const char16_t* captions;
    bool check;
  } cases[] = {
      {"message_ok_error", u"Nie można zapisać pliku.\nPlik może być używany przez inny program.", 16, u"", u"", false},
      {"message_ok_cancel_question", u"Czy zapisać zmiany?", 32 | 1, u"", u"", false},
      {"message_yes_no_cancel_warning", u"Plik istnieje.\n\nZastąpić go?", 48 | 3, u"", u"", false},
      {"message_yes_no_info", u"Operacja zakończona.", 64 | 4, u"", u"Dalej|Wróć", false},
      {"message_extras", u"Wybierz jedną z opcji poniżej.", 0, u"Pierwsza|Druga|~Trzecia|#Czwarta", u"", false},
      {"message_dont_show", u"To jest bardzo długi komunikat, który nie mieści się w jednej linii i dlatego musi zostać zawinięty przez okno dialogowe.", 64, u"", u"", true},
  };
  for (const auto& c : cases) {
    const std::string name = c.name;
    // The save is queued with queue_modal before MessageBoxQV is called, so it is in place for the
    // dialog that call shows. The case's name is copied into the callback.
    vcl_script::queue_modal([name](TCustomForm& form) { gallery::save(&form, name, true); });
    bool dont_show = false;
    // Only the case that asks for the check passes a flag to receive it; the others pass nullptr.
    MessageBoxQV(c.text, u"Komunikat", c.style, c.extras, c.captions, c.check ? &dont_show : nullptr);
  }
}

void html_text() {
  TForm form(nullptr);
  form.SetClientSize(360, 110);
  form.SetColor(clWhite);
  form.SetCaption(u"Mini-HTML");
  form.Show();
  // The form is painted first so the text is drawn over its background, straight onto the form's
  // surface.
  form.PaintNow();
  HDC dc = form.surface();
  // The form's font, with black text.
  SelectObject(dc, form.Font()->Handle());
  SetTextColor(dc, 0);
  DrawTextDC(dc, 8, 0, TRect(0, 0, 360, 110),
             u"\u0163Zwykły, <b>pogrubiony</b>, <i>kursywa</i>, <u>podkreślony</u>, H<sub>2</sub>O, m<sup>3</sup>,"
             u"<br><font color=#C00000>czerwony</font>, <hl>zielone tło</hl>, <sl>różowe</sl>, <mk>lazurowe</mk>"
             u"<p>Nowy akapit z długim tekstem, który zawija się w komórce.",
             DT_WORDBREAK);
  // No control holds this drawing, so the DC is written to PNG directly. The result is reported
  // through wrote, which counts the picture or makes the run fail. This picture has no window
  // frame.
  const std::string path = gallery::output_path("mini_html");
  gallery::wrote(path, dc_write_png(dc, path));
}

}  // namespace

// Each line registers its page under the function's name at static initialisation.
GALLERY_PAGE(panels)
GALLERY_PAGE(tool_buttons)
GALLERY_PAGE(progress_and_splitters)
GALLERY_PAGE(message_dialogs)
GALLERY_PAGE(html_text)
