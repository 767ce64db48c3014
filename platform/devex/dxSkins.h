// Ribbon skins: the painting of ribbon and bar parts (buttons, their split parts, drop-down
// arrows, separators) in one colour scheme. The stand-in paints every part as a flat fill
// in its scheme's colour for the part's state, so that pictures and probe pixels show
// what was drawn, and, when tests ask for it, logs each part it paints.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/Graphics.h"

// States of the painted parts. ACTIVE is also the part of a split button that the
// pointer is not on; HOTCHECK a checked (down) part under the pointer.
enum : int {
  DXBAR_NORMAL = 0,
  DXBAR_DISABLED = 1,
  DXBAR_HOT = 2,
  DXBAR_ACTIVE = 3,
  DXBAR_PRESSED = 4,
  DXBAR_HOTCHECK = 6,
  DXBAR_CHECKED = 7,
};

class TdxCustomRibbonSkin {
 public:
  // Number of states a part can be painted in.
  static constexpr int kStateCount = 8;

  // One painted part, as a test reads it back.
  struct DrawCall {
    std::string part;
    TRect rect;
    int state;   // -1 for the separator
    int accent;  // -1 for the separator and the arrow
    friend bool operator==(const DrawCall& a, const DrawCall& b) {
      return a.part == b.part && a.rect == b.rect && a.state == b.state && a.accent == b.accent;
    }
  };

  virtual ~TdxCustomRibbonSkin();
  TdxCustomRibbonSkin(const TdxCustomRibbonSkin&) = delete;
  TdxCustomRibbonSkin& operator=(const TdxCustomRibbonSkin&) = delete;

  // The holders' count; the skin is freed by its owner, not by the count.
  void AddReference() { ++references_; }
  void RemoveReference();
  int ReferenceCount() const { return references_; }
  // The scheme's name, e.g. "Office2013White".
  const char* Name() const { return name_; }

  // A separator line across the middle of the rectangle: horizontal for a vertical bar
  // (`vertical` set), else vertical.
  void DrawItemSeparator(HDC dc, const TRect& rect, bool vertical);
  void DrawLargeButton(HDC dc, const TRect& rect, int state, int accent);
  void DrawSmallButton(HDC dc, const TRect& rect, int state, int accent);
  void DrawLargeButtonDropButtonMainPart(HDC dc, const TRect& rect, int state, int accent);
  void DrawLargeButtonDropButtonArrowPart(HDC dc, const TRect& rect, int state, int accent);
  void DrawSmallButtonDropButtonMainPart(HDC dc, const TRect& rect, int state, int accent);
  void DrawSmallButtonDropButtonArrowPart(HDC dc, const TRect& rect, int state, int accent);
  // A downward triangle from the rectangle's top row, in the glyph colour of the state.
  void DrawArrowDown(HDC dc, const TRect& rect, int state);

  // The fill of a button part in the state; states out of range read as normal.
  COLORREF part_colour(int state) const;
  // The colour of the arrow in the state; states out of range read as normal.
  COLORREF glyph_colour(int state) const;
  COLORREF separator_colour() const { return palette_.separator; }

  // The parts painted while logging was on (devex::log_skin_drawing), oldest first.
  const std::vector<DrawCall>& draw_log() const { return draw_log_; }
  void clear_draw_log() { draw_log_.clear(); }

 protected:
  struct Palette {
    COLORREF parts[kStateCount];
    COLORREF glyphs[kStateCount];
    COLORREF separator;
  };
  TdxCustomRibbonSkin(const char* name, const Palette& palette);

 private:
  void fill_part(const char* part, HDC dc, const TRect& rect, int state, int accent);
  void log(const DrawCall& call);
  const char* name_;
  Palette palette_;
  int references_ = 0;
  std::vector<DrawCall> draw_log_;
};

// Office 2010 black: dark greys.
class TdxBlackRibbon2010Skin : public TdxCustomRibbonSkin {
 public:
  TdxBlackRibbon2010Skin();
};

// Office 2007 blue.
class TdxBlueRibbonSkin : public TdxCustomRibbonSkin {
 public:
  TdxBlueRibbonSkin();
};

// Office 2013 white.
class TdxWhiteRibbon2013Skin : public TdxCustomRibbonSkin {
 public:
  TdxWhiteRibbon2013Skin();
};

namespace devex {

// Ribbon skins alive now, of every class.
int live_ribbon_skins();
// Whether every ribbon skin logs the parts it paints; off at start.
void log_skin_drawing(bool on);

}  // namespace devex
