// The VCL's controls as the plug-in uses them: TControl (bounds, alignment and anchors,
// caption, font, colour, mouse events in the VCL's order, painting through messages),
// TWinControl (a window handle, children, focus with enter and exit events, keys),
// TCustomControl and TGraphicControl (a canvas and Paint).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/winuser.h"

class TWinControl;
class TCustomForm;
class TPopupMenu;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = unsigned;
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TCursor { crDefault, crArrow, crHandPoint, crHSplit, crVSplit, crSizeWE };

using TMouseEvent = std::function<void(TObject*, TMouseButton, TShiftState, int, int)>;
using TMouseMoveEvent = std::function<void(TObject*, TShiftState, int, int)>;
using TKeyEvent = std::function<void(TObject*, WORD& key, TShiftState)>;
using TKeyPressEvent = std::function<void(TObject*, char16_t& key)>;

// Control styles and states the stand-in uses.
enum : unsigned { csClickEvents = 1, csOpaque = 2, csAcceptsControls = 4, csCaptureMouse = 8, csDoubleClicks = 16 };
enum : unsigned { csClicked = 1, csLButtonDown = 2, csAligning = 4 };

struct TSizeConstraints {
  int MinWidth = 0;
  int MinHeight = 0;
  int MaxWidth = 0;
  int MaxHeight = 0;
};

// The shift state of the keyboard now.
TShiftState KeyboardStateToShiftState();
// Packs a client point into a mouse message's lParam, and back.
LPARAM MakeMouseParam(int x, int y);
POINT MouseParamPoint(LPARAM lparam);

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  // Moves and sizes the control within its constraints; a size change realigns its
  // children, moves its anchored children and fires OnResize.
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return TRect(left_, top_, left_ + width_, top_ + height_); }
  virtual int ClientWidth() const { return width_; }
  virtual int ClientHeight() const { return height_; }
  void SetClientWidth(int w) { SetClientSize(w, ClientHeight()); }
  void SetClientHeight(int h) { SetClientSize(ClientWidth(), h); }
  virtual void SetClientSize(int width, int height);
  TRect ClientRect() const { return TRect(0, 0, ClientWidth(), ClientHeight()); }
  // The screen point of the client area's top-left corner.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;
  TSizeConstraints& Constraints() { return constraints_; }

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors) { anchors_ = anchors; }
  bool AutoSize() const { return auto_size_; }
  virtual void SetAutoSize(bool value);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  // Visible, and every parent up to the top visible too.
  bool Showing() const;

  const UnicodeString& Caption() const { return text_; }
  void SetCaption(const UnicodeString& text);
  const UnicodeString& Text() const { return text_; }
  void SetText(const UnicodeString& text) { SetCaption(text); }
  const UnicodeString& Hint() const { return hint_; }
  void SetHint(const UnicodeString& hint) { hint_ = hint; }
  bool ShowHint() const { return show_hint_; }
  void SetShowHint(bool show) { show_hint_ = show; }
  TColor Color() const { return color_; }
  void SetColor(TColor colour);
  bool ParentColor() const { return parent_color_; }
  void SetParentColor(bool value);
  TFont* Font() { return &font_; }
  bool ParentFont() const { return parent_font_; }
  void SetParentFont(bool value);
  TPopupMenu* PopupMenu() const { return popup_menu_; }
  void SetPopupMenu(TPopupMenu* menu);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor) { cursor_ = cursor; }
  bool MouseInControl() const { return mouse_in_; }

  // Asks for a repaint at the next message processing.
  virtual void Invalidate();
  // Paints the control's form now.
  void Repaint();
  void Update() { Repaint(); }
  void Refresh() { Repaint(); }
  // Number of times the control was painted.
  int paint_count() const { return paint_count_; }

  // Delivers a message to the control's window procedure.
  LRESULT Perform(UINT message, WPARAM wparam, LPARAM lparam);
  virtual LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam);
  // The handler of last resort: painting, mouse and the VCL's messages.
  LRESULT DefaultHandler(UINT message, WPARAM wparam, LPARAM lparam);

  virtual void BringToFront();
  // Makes the control's size follow its content when AutoSize is set.
  virtual void AdjustSize();

  unsigned ControlStyle = csClickEvents | csCaptureMouse | csDoubleClicks;
  unsigned ControlState = 0;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  virtual void Click();

 protected:
  virtual void DblClick();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void Resize();
  virtual void TextChanged() {}
  virtual void FontChanged();
  virtual void ColorChanged() {}
  virtual void VisibleChanged() {}
  virtual void EnabledChanged() { Invalidate(); }
  // The paint message: controls with a canvas paint on it.
  virtual void PaintMessage(HDC dc);
  void Notification(TComponent* component, TOperation operation) override;
  // The parent's font and colour reach a control that follows its parent.
  void ParentChanged();

 private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  TSizeConstraints constraints_;
  TAlign align_ = TAlign::alNone;
  TAnchors anchors_ = akLeft | akTop;
  bool auto_size_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  bool show_hint_ = false;
  UnicodeString text_;
  UnicodeString hint_;
  TColor color_ = clBtnFace;
  bool parent_color_ = false;
  TFont font_;
  bool parent_font_ = true;
  TPopupMenu* popup_menu_ = nullptr;
  TCursor cursor_ = TCursor::crDefault;
  bool mouse_in_ = false;
  int paint_count_ = 0;
};

class TWinControl : public TControl, public WindowTarget {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  HWND Handle();
  bool HandleAllocated() const { return handle_ != nullptr; }
  LRESULT window_proc(UINT message, WPARAM wparam, LPARAM lparam) override { return Perform(message, wparam, lparam); }

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_[static_cast<std::size_t>(index)]; }
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);

  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool value) { tab_stop_ = value; }
  int TabOrder() const;
  void SetTabOrder(int order);
  // The windowed children in tab order.
  std::vector<TWinControl*> GetTabOrderList() const;
  // Every windowed control inside, in tab order, depth first.
  void GetTabOrderListDeep(std::vector<TWinControl*>& list) const;

  // Visible and enabled up to its form, and the form shown.
  virtual bool CanFocus() const;
  virtual void SetFocus();
  bool Focused() const;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  // Lays the aligned children out in the client area.
  void Realign();
  // The area that aligned children share; the base leaves the client rectangle.
  virtual void AdjustClientRect(TRect& rect);
  // Paints the non-windowed children (from `first` on, in z-order) into the context.
  void PaintControls(HDC dc, TControl* first);

  virtual void DoEnter();
  virtual void DoExit();
  virtual void KeyDown(WORD& key, TShiftState shift);
  virtual void KeyUp(WORD& key, TShiftState shift);
  virtual void KeyPress(char16_t& key);

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // The erase-background message: fills the client area with the colour.
  virtual void EraseBackground(HDC dc);
  void FontChanged() override;
  void ColorChanged() override;

 private:
  friend class TControl;
  void AlignControls(TRect rect);
  void AnchorChildren(int dw, int dh);
  HWND handle_ = nullptr;
  std::vector<TControl*> controls_;
  bool tab_stop_ = false;
  bool aligning_ = false;
};

class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner);
  TCanvas* Canvas() { return &canvas_; }

 protected:
  virtual void Paint() {}
  void PaintMessage(HDC dc) override;

 private:
  TCanvas canvas_;
};

class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner);
  TCanvas* Canvas() { return &canvas_; }

 protected:
  virtual void Paint() {}
  void PaintMessage(HDC dc) override;

 private:
  TCanvas canvas_;
};

// Tells the focused control of the sender's active form that the mouse was pressed on
// the sender (the cancel-mode notice, lParam the sender), so that it can close what it
// has dropped down; nothing when the sender is the focused control.
void SendCancelMode(TControl* sender);

// The form that holds the control (its top parent when that is a form), or null.
TCustomForm* GetParentForm(const TControl* control);

// Paints the control with its children into the context with its top-left corner at
// device (x, y): erase and paint messages, then the non-windowed children, then the
// windowed ones, each clipped to its bounds.
void PaintControlTo(TControl* control, HDC dc, int x, int y);

// The control under the screen point: the deepest visible control at the point inside
// the topmost shown form there (windowed children above the others, later children
// above earlier ones); the form itself when the point is in its frame or in no child.
// Disabled controls count only with allow_disabled; without it the search stays at
// the disabled control's parent. Null when no shown form is at the point.
TControl* FindDragTarget(TPoint screen_point, bool allow_disabled);
