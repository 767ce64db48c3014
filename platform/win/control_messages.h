// The messages, styles and answers of the system's edit, list-box and combo-box
// windows that the stand-in controls speak, and the window messages around them
// (text requests, dialog codes, context menus, activation, cancel mode, the clipboard).
#pragma once

#include "platform/win/winuser.h"

enum : UINT {
  WM_ACTIVATE = 0x0006,
  WM_GETTEXT = 0x000D,
  WM_GETTEXTLENGTH = 0x000E,
  WM_CANCELMODE = 0x001F,
  WM_WINDOWPOSCHANGED = 0x0047,
  WM_CONTEXTMENU = 0x007B,
  WM_NCCALCSIZE = 0x0083,
  WM_GETDLGCODE = 0x0087,
  WM_COMMAND = 0x0111,
  WM_CUT = 0x0300,
  WM_COPY = 0x0301,
  WM_PASTE = 0x0302,
  WM_CLEAR = 0x0303,
};

// WM_ACTIVATE's low word of wParam.
enum : WPARAM { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };

// Answers of WM_GETDLGCODE: the keys a control wants instead of the dialog.
enum : LRESULT { DLGC_WANTARROWS = 0x1, DLGC_WANTTAB = 0x2, DLGC_WANTALLKEYS = 0x4, DLGC_HASSETSEL = 0x8,
                 DLGC_WANTCHARS = 0x80 };

// Edit messages and styles.
enum : UINT {
  EM_GETSEL = 0x00B0,
  EM_SETSEL = 0x00B1,
  EM_GETRECT = 0x00B2,
  EM_SETRECT = 0x00B3,
  EM_SETRECTNP = 0x00B4,
  EM_GETLINECOUNT = 0x00BA,
  EM_SETMARGINS = 0x00D3,
  EM_GETMARGINS = 0x00D4,
};
enum : WPARAM { EC_LEFTMARGIN = 0x1, EC_RIGHTMARGIN = 0x2 };
enum : DWORD { ES_LEFT = 0x0, ES_CENTER = 0x1, ES_RIGHT = 0x2, ES_MULTILINE = 0x4 };
// The change notification of an edit in WM_COMMAND's high word.
constexpr unsigned EN_CHANGE = 0x300;

// List-box messages, answers and styles.
enum : UINT {
  LB_RESETCONTENT = 0x0184,
  LB_SETCURSEL = 0x0186,
  LB_GETCURSEL = 0x0188,
  LB_GETTEXT = 0x0189,
  LB_GETTEXTLEN = 0x018A,
  LB_GETCOUNT = 0x018B,
  LB_GETTOPINDEX = 0x018E,
  LB_SETTOPINDEX = 0x0197,
  LB_GETITEMHEIGHT = 0x01A1,
  LB_SETCOUNT = 0x01A7,
};
constexpr LRESULT LB_ERR = -1;
enum : DWORD { LBS_SORT = 0x2, LBS_OWNERDRAWFIXED = 0x10, LBS_OWNERDRAWVARIABLE = 0x20, LBS_HASSTRINGS = 0x40,
               LBS_NODATA = 0x2000 };

// Combo-box messages and styles.
enum : UINT { CB_SHOWDROPDOWN = 0x014F, CB_SETITEMHEIGHT = 0x0153, CB_GETITEMHEIGHT = 0x0154,
              CB_GETDROPPEDSTATE = 0x0157 };
constexpr LRESULT CB_ERR = -1;
enum : DWORD { CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3, CBS_OWNERDRAWFIXED = 0x10, CBS_OWNERDRAWVARIABLE = 0x20 };

// Edit styles and the border of a control's window.
enum : DWORD { WS_BORDER = 0x00800000, WS_VSCROLL = 0x00200000, WS_HSCROLL = 0x00100000 };
enum : DWORD { WS_EX_CLIENTEDGE = 0x200 };

// The VCL's private messages around these controls: the cancel-mode notice that a
// control sends the focused control when the mouse is pressed on it (lParam: the
// pressed control), and the reflected draw-item notice of owner-drawn lists.
enum : UINT { CM_CANCELMODE = 0xB004, CN_DRAWITEM = 0xBC2B };
