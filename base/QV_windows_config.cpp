// Window geometry items and their application to forms.
#include "base/QV_windows_config.h"

namespace {
// The part of a form that must stay on the desktop, in pixels.
constexpr int kVisiblePart = 100;
}  // namespace

std::string QV_window_config::get(TCustomForm* form) const {
  if (form == nullptr) return Data;
  int left = form->Left(), top = form->Top(), width = form->Width(), height = form->Height();
  if (Width != kUnset) width = Width;
  if (Height != kUnset) height = Height;
  const TRect desk = Screen->DesktopRect();
  if (Left != kUnset) {
    left = Left;
    if (left + width - kVisiblePart < desk.left) left = desk.left - width + kVisiblePart;
    else if (desk.right < left + kVisiblePart) left = desk.right - kVisiblePart;
  }
  if (Top != kUnset) {
    top = Top;
    if (top + height - kVisiblePart < desk.top) top = desk.top - height + kVisiblePart;
    else if (desk.bottom < top + kVisiblePart) top = desk.bottom - kVisiblePart;
  }
  form->SetBounds(left, top, width, height);
  if (WindowState != kUnset)
    form->SetWindowState(WindowState == 2 ? TWindowState::wsMaximized : TWindowState::wsNormal);
  return Data;
}

QV_window_config* QV_windows_config::Add() {
  items_.push_back(std::make_unique<QV_window_config>());
  return items_.back().get();
}

QV_window_config* QV_windows_config::find_item(const std::string& id) const {
  for (const auto& item : items_)
    if (item->Id == id) return item.get();
  return nullptr;
}

void QV_windows_config::destruct_form(const std::string& id, TCustomForm* form, const std::string& data) {
  if (id.empty() || form == nullptr) return;
  QV_window_config* item = find_item(id);
  if (item == nullptr) {
    item = Add();
    item->Id = id;
  }
  // The stand-in always knows the window's normal place: the form's own bounds.
  item->Left = form->Left();
  item->Top = form->Top();
  item->Width = form->Width();
  item->Height = form->Height();
  item->WindowState = form->WindowState() == TWindowState::wsMaximized ? 2 : 0;
  item->Data = data;
}
