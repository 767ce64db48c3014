// The ribbon skins of the stand-in: flat fills in each scheme's colours.
#include "platform/devex/dxSkins.h"

#include "platform/devex/dxCore.h"

namespace {

// Skins constructed and not yet destroyed, over every skin class.
int g_live_skins = 0;
// One switch for every skin. While it is off no skin logs, so parts painted earlier never reach
// any log.
bool g_log_drawing = false;

// States outside [0, kStateCount) read as normal: -1 and 8 both give index 0, which keeps every
// palette read inside its eight entries.
int clamp_state(int state) { return state >= 0 && state < TdxCustomRibbonSkin::kStateCount ? state : 0; }

void fill(HDC dc, const TRect& rect, COLORREF colour) {
  // Each fill creates and deletes its own brush, so no GDI object outlives the call.
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

}  // namespace

TdxCustomRibbonSkin::TdxCustomRibbonSkin(const char* name, const Palette& palette) : name_(name), palette_(palette) {
  ++g_live_skins;
}

TdxCustomRibbonSkin::~TdxCustomRibbonSkin() {
  --g_live_skins;
  // Every destruction is reported, and it is counted when the library is not initialised at that
  // moment.
  devex::note_object_freed();
}

void TdxCustomRibbonSkin::RemoveReference() {
  // The count stops at zero, and reaching zero never frees the skin.
  if (references_ > 0) --references_;
}

COLORREF TdxCustomRibbonSkin::part_colour(int state) const { return palette_.parts[clamp_state(state)]; }
COLORREF TdxCustomRibbonSkin::glyph_colour(int state) const { return palette_.glyphs[clamp_state(state)]; }

void TdxCustomRibbonSkin::log(const DrawCall& call) {
  if (g_log_drawing) draw_log_.push_back(call);
}

void TdxCustomRibbonSkin::fill_part(const char* part, HDC dc, const TRect& rect, int state, int accent) {
  // The state is logged as given, before clamping picks the colour. The accent reaches only the
  // log, never the fill.
  log({part, rect, state, accent});
  fill(dc, rect, part_colour(state));
}

void TdxCustomRibbonSkin::DrawItemSeparator(HDC dc, const TRect& rect, bool vertical) {
  log({"DrawItemSeparator", rect, -1, -1});
  TRect line = rect;
  // A vertical bar gets a one-pixel row at the middle height: top 10 and bottom 30 give row 20.
  // Otherwise it gets a one-pixel column: left 4 and right 9 give column 6.
  if (vertical) {
    line.top = (rect.top + rect.bottom) / 2;
    line.bottom = line.top + 1;
  } else {
    line.left = (rect.left + rect.right) / 2;
    line.right = line.left + 1;
  }
  fill(dc, line, palette_.separator);
}

void TdxCustomRibbonSkin::DrawLargeButton(HDC dc, const TRect& rect, int state, int accent) {
  fill_part("DrawLargeButton", dc, rect, state, accent);
}

void TdxCustomRibbonSkin::DrawSmallButton(HDC dc, const TRect& rect, int state, int accent) {
  fill_part("DrawSmallButton", dc, rect, state, accent);
}

void TdxCustomRibbonSkin::DrawLargeButtonDropButtonMainPart(HDC dc, const TRect& rect, int state, int accent) {
  fill_part("DrawLargeButtonDropButtonMainPart", dc, rect, state, accent);
}

void TdxCustomRibbonSkin::DrawLargeButtonDropButtonArrowPart(HDC dc, const TRect& rect, int state, int accent) {
  fill_part("DrawLargeButtonDropButtonArrowPart", dc, rect, state, accent);
}

void TdxCustomRibbonSkin::DrawSmallButtonDropButtonMainPart(HDC dc, const TRect& rect, int state, int accent) {
  fill_part("DrawSmallButtonDropButtonMainPart", dc, rect, state, accent);
}

void TdxCustomRibbonSkin::DrawSmallButtonDropButtonArrowPart(HDC dc, const TRect& rect, int state, int accent) {
  fill_part("DrawSmallButtonDropButtonArrowPart", dc, rect, state, accent);
}

void TdxCustomRibbonSkin::DrawArrowDown(HDC dc, const TRect& rect, int state) {
  log({"DrawArrowDown", rect, state, -1});
  // Rows narrowing by one pixel on each side: 5, 3, 1 pixels for the 5-pixel arrow.
  const COLORREF colour = glyph_colour(state);
  // Stops at the rectangle's height or at the first empty row, whichever comes first: a rectangle
  // 9 wide and 2 high paints rows of 9 and 7 pixels only.
  for (int row = 0; row < rect.Height(); ++row) {
    const TRect line(rect.left + row, rect.top + row, rect.right - row, rect.top + row + 1);
    if (line.left >= line.right) break;
    fill(dc, line, colour);
  }
}

// Part fills by state: normal, disabled, hot, active, pressed, (unused), hot checked,
// checked; the glyphs darker (lighter on the black scheme) than the parts under them.
TdxBlackRibbon2010Skin::TdxBlackRibbon2010Skin()
    : TdxCustomRibbonSkin("Office2010Black",
                          {{RGB(60, 60, 60), RGB(70, 70, 70), RGB(90, 90, 90), RGB(110, 110, 110), RGB(40, 40, 40),
                            RGB(60, 60, 60), RGB(130, 130, 130), RGB(150, 150, 150)},
                           {RGB(230, 230, 230), RGB(160, 160, 160), RGB(240, 240, 240), RGB(250, 250, 250),
                            RGB(255, 255, 255), RGB(230, 230, 230), RGB(250, 250, 250), RGB(255, 255, 255)},
                           RGB(20, 20, 20)}) {}

TdxBlueRibbonSkin::TdxBlueRibbonSkin()
    : TdxCustomRibbonSkin("Office2007Blue",
                          {{RGB(214, 228, 245), RGB(200, 210, 225), RGB(255, 231, 162), RGB(255, 216, 108),
                            RGB(251, 140, 60), RGB(214, 228, 245), RGB(255, 189, 105), RGB(254, 160, 80)},
                           {RGB(21, 66, 139), RGB(140, 150, 170), RGB(30, 57, 91), RGB(20, 40, 80), RGB(0, 0, 0),
                            RGB(21, 66, 139), RGB(10, 30, 60), RGB(0, 0, 0)},
                           RGB(154, 198, 255)}) {}

TdxWhiteRibbon2013Skin::TdxWhiteRibbon2013Skin()
    : TdxCustomRibbonSkin("Office2013White",
                          {{RGB(255, 255, 255), RGB(245, 245, 245), RGB(213, 225, 242), RGB(194, 213, 242),
                            RGB(163, 189, 227), RGB(255, 255, 255), RGB(205, 230, 247), RGB(146, 192, 224)},
                           {RGB(68, 68, 68), RGB(177, 177, 177), RGB(38, 38, 38), RGB(20, 20, 20), RGB(0, 0, 0),
                            RGB(68, 68, 68), RGB(10, 10, 10), RGB(0, 0, 0)},
                           RGB(225, 225, 225)}) {}

namespace devex {

int live_ribbon_skins() { return g_live_skins; }

// Applies to every skin at once. Turning it off keeps each skin's log until clear_draw_log.
void log_skin_drawing(bool on) { g_log_drawing = on; }

}  // namespace devex
