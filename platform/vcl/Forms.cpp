// Forms: the frame of their border style, showing and hiding, the focus moves of the
// VCL, the modal loop over the script, and an image of the client area.
#include "platform/vcl/Forms.h"

#include <algorithm>
#include <new>

#include "platform/vcl/EditField.h"
#include "platform/vcl/TestDriver.h"
#include "platform/vcl/WindowDriver.h"

namespace {

std::deque<vcl_script::ModalStep>& modal_steps() {
  static std::deque<vcl_script::ModalStep> steps;
  return steps;
}

}  // namespace

namespace vcl_script {

void queue_modal(ModalStep step) { modal_steps().push_back(std::move(step)); }
std::size_t pending_modal() { return modal_steps().size(); }
void drop_modal_steps() { modal_steps().clear(); }
std::vector<UnicodeString>& modal_log() {
  static std::vector<UnicodeString> log;
  return log;
}
void reset() {
  modal_steps().clear();
  modal_log().clear();
}

}  // namespace vcl_script

// ---- TCustomForm -------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* owner) : TCustomForm(owner, 0) {}

TCustomForm::TCustomForm(TComponent* owner, int) : TCustomControl(owner) {
  SetVisible(false);
  SetBounds(0, 0, 320, 240);
  update_styles();
}

TCustomForm::~TCustomForm() {
  // What the handler lets out cannot leave a destructor: the form goes all the same.
  try {
    if (OnDestroy) OnDestroy(this);
  } catch (...) {
  }
  std::erase(Screen->forms, this);
  if (Screen->ActiveForm() == this) Screen->set_active_form(nullptr);
  if (surface_ != nullptr) DeleteDC(surface_);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
  if (border_style_ == style) return;
  const int cw = ClientWidth(), ch = ClientHeight();
  border_style_ = style;
  update_styles();
  SetClientSize(cw, ch);
}

void TCustomForm::CreateParams(TCreateParams& params) {
  switch (border_style_) {
    case TFormBorderStyle::bsNone: params.Style = WS_POPUP; break;
    case TFormBorderStyle::bsSizeable:
    case TFormBorderStyle::bsSizeToolWin: params.Style = WS_CAPTION | WS_THICKFRAME | WS_SYSMENU; break;
    case TFormBorderStyle::bsDialog:
      params.Style = WS_CAPTION | WS_SYSMENU;
      params.ExStyle = WS_EX_DLGMODALFRAME;
      break;
    default: params.Style = WS_CAPTION | WS_SYSMENU; break;
  }
  if (form_style_ == TFormStyle::fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
  params.WndParent = parent_window_;
}

void TCustomForm::update_styles() {
  TCreateParams params;
  CreateParams(params);
  SetWindowLongW(Handle(), GWL_STYLE, static_cast<LONG>(params.Style));
  SetWindowLongW(Handle(), GWL_EXSTYLE, static_cast<LONG>(params.ExStyle));
}

RECT TCustomForm::NonClientFrame() const {
  auto* self = const_cast<TCustomForm*>(this);
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(self->Handle(), GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(self->Handle(), GWL_EXSTYLE)));
  return RECT{-r.left, -r.top, r.right, r.bottom};
}

int TCustomForm::ClientWidth() const {
  const RECT f = NonClientFrame();
  return std::max(0, Width() - f.left - f.right);
}

int TCustomForm::ClientHeight() const {
  const RECT f = NonClientFrame();
  return std::max(0, Height() - f.top - f.bottom);
}

void TCustomForm::SetClientSize(int width, int height) {
  const RECT f = NonClientFrame();
  SetBounds(Left(), Top(), width + f.left + f.right, height + f.top + f.bottom);
}

TPoint TCustomForm::ClientOrigin() const {
  const RECT f = NonClientFrame();
  // A form placed in a control (a page of a tab) lies in its parent's client area.
  const TPoint corner = Parent() != nullptr ? Parent()->ClientToScreen(TPoint(Left(), Top())) : TPoint(Left(), Top());
  return TPoint(corner.x + f.left, corner.y + f.top);
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (!Visible() || !active_form_) {
    active_ = control;
    return;
  }
  if (control != nullptr && !control->CanFocus()) throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  // Also for the focused control: a focus request from an exit handler is a veto.
  SetFocusedControl(control);
}

bool TCustomForm::SetFocusedControl(TWinControl* control) {
  const unsigned move = ++focus_moves_;
  if (control == active_) return true;
  TWinControl* old = active_;
  // The common parent of the two chains.
  auto is_parent_of = [](const TWinControl* parent, const TControl* child) {
    for (const TControl* c = child; c != nullptr; c = c->Parent())
      if (c == parent) return true;
    return false;
  };
  for (TWinControl* c = old; c != nullptr && c != this && !is_parent_of(c, control); c = c->Parent()) {
    if (c == old && c->HandleAllocated()) c->Perform(WM_KILLFOCUS, 0, 0);
    c->DoExit();
    if (focus_moves_ != move) return false;
  }
  active_ = control;
  std::vector<TWinControl*> chain;
  for (TWinControl* c = control; c != nullptr && c != this && !is_parent_of(c, old); c = c->Parent()) chain.push_back(c);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    (*it)->DoEnter();
    if (focus_moves_ != move) return false;
  }
  if (control != nullptr) control->Perform(WM_SETFOCUS, 0, 0);
  Invalidate();
  return true;
}

TWinControl* TCustomForm::FindNextControl(TWinControl* current, bool forward, bool check_tab_stop) const {
  std::vector<TWinControl*> list;
  GetTabOrderListDeep(list);
  if (list.empty()) return nullptr;
  auto it = std::find(list.begin(), list.end(), current);
  int index = it == list.end() ? (forward ? -1 : 0) : static_cast<int>(it - list.begin());
  const int n = static_cast<int>(list.size());
  for (int step = 0; step < n; ++step) {
    index = forward ? (index + 1) % n : (index - 1 + n) % n;
    TWinControl* c = list[static_cast<std::size_t>(index)];
    if (c == current) break;
    if ((!check_tab_stop || c->TabStop()) && c->CanFocus()) return c;
  }
  return nullptr;
}

void TCustomForm::SelectNext(TWinControl* current, bool forward, bool check_tab_stop) {
  if (TWinControl* next = FindNextControl(current, forward, check_tab_stop)) next->SetFocus();
}

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TCustomForm::apply_position() {
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  if (position_ == TPosition::poScreenCenter || position_ == TPosition::poDesktopCenter ||
      position_ == TPosition::poMainFormCenter || position_ == TPosition::poOwnerFormCenter)
    SetBounds((sw - Width()) / 2, (sh - Height()) / 2, Width(), Height());
}

void TCustomForm::VisibleChanged() {
  // A form placed in a control is a part of its parent's form: it is neither listed nor
  // activated, and its controls take the focus through the parent's form.
  if (Parent() != nullptr) {
    if (Visible()) DoShow();
    else DoHide();
    return;
  }
  if (Visible()) {
    apply_position();
    Screen->forms.insert(Screen->forms.begin(), this);
    DoShow();
    Activate();
    TWinControl* wanted = active_;
    active_ = nullptr;
    if (wanted != nullptr && wanted->CanFocus()) SetFocusedControl(wanted);
    else if (TWinControl* first = FindNextControl(nullptr, true, true)) SetFocusedControl(first);
    needs_paint_ = true;
  } else {
    DoHide();
    std::erase(Screen->forms, this);
    active_form_ = false;
    if (Screen->ActiveForm() == this) Screen->set_active_form(Screen->forms.empty() ? nullptr : Screen->forms.front());
  }
}

void TCustomForm::Activate() {
  if (!Visible() || (active_form_ && Screen->ActiveForm() == this)) return;
  active_form_ = true;
  if (TCustomForm* previous = Screen->ActiveForm(); previous != nullptr && previous != this) {
    previous->active_form_ = false;
    if (previous->OnDeactivate) previous->OnDeactivate(previous);
  }
  Screen->set_active_form(this);
  if (OnActivate) OnActivate(this);
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

int TCustomForm::ShowModal() {
  // The form that was active gets the activation back when the modal one closes.
  TCustomForm* previous = Screen->ActiveForm();
  modal_result_ = mrNone;
  modal_ = true;
  vcl_script::modal_log().push_back(Caption());
  Show();
  PaintNow();
  if (!modal_steps().empty()) {
    vcl_script::ModalStep step = std::move(modal_steps().front());
    modal_steps().pop_front();
    step(*this);
    Application->ProcessMessages();
  }
  if (modal_result_ == mrNone) Close();
  if (modal_result_ == mrNone) modal_result_ = mrCancel;  // the script gives no other way out
  Hide();
  modal_ = false;
  // Only a form still shown (freed ones have left the list) is activated again.
  if (previous != nullptr && previous != this &&
      std::find(Screen->forms.begin(), Screen->forms.end(), previous) != Screen->forms.end())
    previous->Activate();
  return modal_result_;
}

void TCustomForm::Close() {
  bool can_close = true;
  if (OnCloseQuery) OnCloseQuery(this, can_close);
  if (!can_close) return;
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  if (action == TCloseAction::caNone) return;
  if (modal_) {
    if (modal_result_ == mrNone) modal_result_ = mrCancel;
  } else {
    Hide();
  }
}

HDC TCustomForm::surface() {
  if (surface_ == nullptr || dc_width(surface_) != std::max(ClientWidth(), 1) || dc_height(surface_) != std::max(ClientHeight(), 1)) {
    if (surface_ != nullptr) DeleteDC(surface_);
    surface_ = CreateImageDC(std::max(ClientWidth(), 1), std::max(ClientHeight(), 1));
    needs_paint_ = true;
  }
  return surface_;
}

void TCustomForm::PaintNow() {
  HDC dc = surface();
  needs_paint_ = false;
  // The client area: the form is painted like any windowed control, from its client origin.
  SaveDC(dc);
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  PaintControls(dc, nullptr);
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* child = Controls(i);
    if (dynamic_cast<TWinControl*>(child) == nullptr || !child->Visible()) continue;
    PaintControlTo(child, dc, child->Left(), child->Top());
  }
  RestoreDC(dc, -1);
}

HDC TCustomForm::RenderWindow() {
  PaintNow();
  const RECT f = NonClientFrame();
  HDC dc = CreateImageDC(std::max(Width(), 1), std::max(Height(), 1));
  RECT whole{0, 0, Width(), Height()};
  HBRUSH frame = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &whole, frame);
  DeleteObject(frame);
  HBRUSH border = CreateSolidBrush(active_form_ ? RGB(0, 120, 215) : RGB(170, 170, 170));
  FrameRect(dc, &whole, border);
  DeleteObject(border);
  if (f.top > f.left) {
    RECT caption{f.left + 6, f.left, Width() - f.right - 40, f.top};
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0);
    const UnicodeString& text = Caption();
    DrawTextW(dc, text.c_str(), text.Length(), &caption, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (border_icons_ & biSystemMenu) {
      // The close box: a cross at the caption's right end.
      HPEN pen = CreatePen(PS_SOLID, 1, 0);
      SelectObject(dc, pen);
      const int cx = Width() - f.right - 16, cy = f.top / 2 + f.left / 2;
      MoveToEx(dc, cx - 5, cy - 5, nullptr);
      LineTo(dc, cx + 6, cy + 6);
      MoveToEx(dc, cx + 5, cy - 5, nullptr);
      LineTo(dc, cx - 6, cy + 6);
      SelectObject(dc, GetStockObject(BLACK_PEN));
      DeleteObject(pen);
    }
  }
  BitBlt(dc, f.left, f.top, ClientWidth(), ClientHeight(), surface_, 0, 0, SRCCOPY);
  return dc;
}

void TCustomForm::control_destroyed(TWinControl* control) {
  for (TWinControl* c = active_; c != nullptr; c = c->Parent()) {
    if (c == control) {
      active_ = nullptr;
      return;
    }
  }
}

LRESULT TCustomForm::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) {
    Close();
    return 0;
  }
  return TCustomControl::WndProc(message, wparam, lparam);
}

void TCustomForm::Paint() {}

// ---- TApplication, TScreen ---------------------------------------------------------------

class TApplication::Window : public WindowTarget {
 public:
  Window() : handle(CreateWindowHandle(this)) {}
  ~Window() override { DestroyWindowHandle(handle); }
  LRESULT window_proc(UINT, WPARAM, LPARAM) override { return 0; }
  HWND handle;
};

// The application offers its windows to a host process that drives sessions.
TApplication::TApplication() : TComponent(nullptr) { vcl_driver::offer_to_host(); }

HWND TApplication::Handle() {
  if (!window_) window_ = std::make_unique<Window>();
  return window_->handle;
}

void TApplication::release_at_unload() {
  vcl_test::release_at_unload();
  Application->window_.reset();
  std::vector<TCustomForm*>().swap(Screen->forms);
  win::release_window_system();
  win::release_measure_context();
  edit_field::release_measure_dc();
}

void TApplication::ProcessMessages() {
  MSG msg;
  // Messages posted while these are handled wait for the next call, as in a message loop
  // that runs once; the count bounds the loop.
  std::size_t budget = win::posted_count();
  while (budget-- > 0 && PeekMessageW(&msg, true)) {
    bool handled = false;
    if (OnMessage) OnMessage(msg, handled);
    if (handled) continue;
    // A key's character comes next, within this run.
    if (TranslateMessage(&msg)) ++budget;
    DispatchMessageW(&msg);
  }
  const auto forms = Screen->forms;
  for (TCustomForm* form : forms)
    if (form->needs_paint()) form->PaintNow();
}

TScreen::TScreen() : TComponent(nullptr) {}
int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }
TRect TScreen::DesktopRect() const {
  RECT r;
  GetDesktopRect(&r);
  return TRect(r);
}

namespace {
// Made on first use in static storage and never destroyed, so that no destructor runs
// in an order accident at exit and nothing is left on the heap when a library that holds
// them is unloaded.
template <class T>
T& never_destroyed() {
  alignas(T) static unsigned char storage[sizeof(T)];
  static T* object = new (storage) T;
  return *object;
}
TApplication& application_instance() { return never_destroyed<TApplication>(); }
TScreen& screen_instance() { return never_destroyed<TScreen>(); }
}  // namespace

TApplication* Application = &application_instance();
TScreen* Screen = &screen_instance();

TTaskWindowList DisableTaskWindows(TCustomForm* except) {
  TTaskWindowList disabled;
  for (TCustomForm* form : Screen->forms) {
    if (form == except || !form->Enabled()) continue;
    form->SetEnabled(false);
    disabled.push_back(form);
  }
  return disabled;
}

void EnableTaskWindows(const TTaskWindowList& list) {
  for (TCustomForm* form : list) form->SetEnabled(true);
}
