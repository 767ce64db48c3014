// Forms, the application and the screen. A form keeps an image of its client area that
// paints repaint; a modal loop runs the next step of the modal script that a test
// queued and, without one, answers Cancel, so that no test can hang.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/WindowState.h"

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;
enum class TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum class TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
                       poMainFormCenter, poOwnerFormCenter };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7;

using TCloseEvent = std::function<void(TObject*, TCloseAction&)>;
using TCloseQueryEvent = std::function<void(TObject*, bool&)>;

struct TCreateParams {
  DWORD Style = 0;
  DWORD ExStyle = 0;
  HWND WndParent = nullptr;
};

class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

class TCustomForm : public TCustomControl {
 public:
  explicit TCustomForm(TComponent* owner);
  // The create-new form (no design resource); the argument is not used.
  TCustomForm(TComponent* owner, int dummy);
  ~TCustomForm() override;

  // Runs once the constructor chain of the most derived form is done (see Create).
  virtual void AfterConstruction() {}

  TFormBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TFormBorderStyle style);
  TBorderIcons BorderIcons() const { return border_icons_; }
  void SetBorderIcons(TBorderIcons icons) { border_icons_ = icons; }
  TFormStyle FormStyle() const { return form_style_; }
  void SetFormStyle(TFormStyle style) { form_style_ = style; }
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  TWindowState WindowState() const { return window_state_; }
  void SetWindowState(TWindowState state) { window_state_ = state; }
  TModalResult ModalResult() const { return modal_result_; }
  void SetModalResult(TModalResult result) { modal_result_ = result; }
  bool KeyPreview() const { return key_preview_; }
  void SetKeyPreview(bool value) { key_preview_ = value; }
  // The window that owns this top-level form (the parent window of CreateParams).
  HWND ParentWindow() const { return parent_window_; }
  void SetParentWindow(HWND window) { parent_window_ = window; }

  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetClientSize(int width, int height) override;
  TPoint ClientOrigin() const override;
  // The frame around the client area: left, top (with the caption), right, bottom.
  RECT NonClientFrame() const;
  virtual void CreateParams(TCreateParams& params);

  TWinControl* ActiveControl() const { return active_; }
  // Gives the control the focus (with exit and enter events) when the form shows;
  // before that only remembers it. Throws EInvalidOperation when the form shows and
  // the control cannot take the focus.
  void SetActiveControl(TWinControl* control);
  // Moves the focus with the VCL's events: exit events from the old control up to the
  // common parent, then enter events down to the new one. An exit or enter handler
  // that moves the focus elsewhere stops the move; the answer is then false.
  bool SetFocusedControl(TWinControl* control);
  // The next control after `current` in tab order (all levels), wrapping around.
  TWinControl* FindNextControl(TWinControl* current, bool forward, bool check_tab_stop) const;
  void SelectNext(TWinControl* current, bool forward, bool check_tab_stop);

  bool Active() const { return active_form_; }
  // Makes the shown form the active one (deactivating the previous one); a hidden form
  // stays as it is.
  void Activate();
  void Show();
  void Hide() { SetVisible(false); }
  // Shows the form modally: its script step runs (or the form answers Cancel), then
  // the form hides and the modal result is returned.
  virtual int ShowModal();
  bool Modal() const { return modal_; }
  void Close();

  // Client-area image: painted when asked or when the messages are processed.
  HDC surface();
  void PaintNow();
  void invalidate_surface() { needs_paint_ = true; }
  bool needs_paint() const { return needs_paint_; }
  // A picture of the whole window: frame, caption bar and client area.
  HDC RenderWindow();
  void control_destroyed(TWinControl* control);

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void VisibleChanged() override;
  virtual void DoShow();
  virtual void DoHide();
  void Paint() override;

 private:
  void apply_position();
  void update_styles();
  TFormBorderStyle border_style_ = TFormBorderStyle::bsSizeable;
  TBorderIcons border_icons_ = biSystemMenu | biMinimize | biMaximize;
  TFormStyle form_style_ = TFormStyle::fsNormal;
  TPosition position_ = TPosition::poDesigned;
  TWindowState window_state_ = TWindowState::wsNormal;
  TModalResult modal_result_ = mrNone;
  bool key_preview_ = false;
  HWND parent_window_ = nullptr;
  TWinControl* active_ = nullptr;
  unsigned focus_moves_ = 0;
  bool active_form_ = false;
  bool modal_ = false;
  HDC surface_ = nullptr;
  bool needs_paint_ = true;
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

// Makes the form and runs its after-construction step, as the VCL does for every object
// once the constructor chain has finished. When that step fails, the form goes before the
// error goes on, so that nothing holds a form that was not made whole.
template <typename T, typename... Args>
T* CreateForm(Args&&... args) {
  T* form = new T(std::forward<Args>(args)...);
  try {
    form->AfterConstruction();
  } catch (...) {
    delete form;
    throw;
  }
  return form;
}

class TApplication : public TComponent {
 public:
  TApplication();
  HWND Handle();
  // Offers every posted message to OnMessage, dispatches the ones it leaves, then
  // paints the forms that asked for it.
  void ProcessMessages();
  const UnicodeString& Title() const { return title_; }
  void SetTitle(const UnicodeString& title) { title_ = title; }

  std::function<void(MSG& message, bool& handled)> OnMessage;

  // Gives back what the application and the screen hold on the heap (the application's
  // window, the lists' storage), the window system under them, the input driver's state
  // and the edit fields' measuring context: at the unload of the library that holds
  // them, after its last form went.
  static void release_at_unload();

 private:
  class Window;
  std::unique_ptr<Window> window_;
  UnicodeString title_;
};

class TScreen : public TComponent {
 public:
  TScreen();
  int Width() const;
  int Height() const;
  TRect DesktopRect() const;
  TRect WorkAreaRect() const { return DesktopRect(); }
  TCustomForm* ActiveForm() const { return active_form_; }
  void set_active_form(TCustomForm* form) { active_form_ = form; }
  // The application's screen cursor: crDefault lets each control show its own.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor) { cursor_ = cursor; }
  // The visible forms, most recently shown first.
  std::vector<TCustomForm*> forms;

 private:
  TCustomForm* active_form_ = nullptr;
  TCursor cursor_ = TCursor::crDefault;
};

extern TApplication* Application;
extern TScreen* Screen;

// The forms that DisableTaskWindows disabled, for EnableTaskWindows to enable again.
using TTaskWindowList = std::vector<TCustomForm*>;
// Disables every shown and enabled form except `except` (may be null) and answers them.
TTaskWindowList DisableTaskWindows(TCustomForm* except);
// Enables the forms of the list again; forms freed meanwhile must not be in it.
void EnableTaskWindows(const TTaskWindowList& list);

namespace vcl_script {

// A step of a modal loop: acts on the form as a user would (clicks, keys); when the
// form still has no modal result afterwards, the loop closes it with Cancel.
using ModalStep = std::function<void(TCustomForm& form)>;
void queue_modal(ModalStep step);
std::size_t pending_modal();
// Forgets the queued steps that no modal loop took; the log stays.
void drop_modal_steps();
// Captions of the forms shown modally, in order.
std::vector<UnicodeString>& modal_log();
void reset();

}  // namespace vcl_script
