// Window geometry records: applying a saved record clamps the window so that at least
// 100 pixels of it stay on the desktop and it is no larger than the desktop; recording
// takes the restored bounds of a maximized or minimized window.
#include "base/QV_windows_config.h"

#include <algorithm>
#include <climits>

namespace {

// Pixels of a restored window that must stay on the desktop, horizontally and vertically.
constexpr int kVisibleMargin = 100;

// A value worked out in 64 bits, brought back into the range of a form's coordinate.
int saturated(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// The saved size of one side as the form gets it: at most the desktop's extent [low,
// high], which no window of the system outgrows, so that a damaged record (2,147,483,647,
// 10^9) cannot make a window larger than what can be shown.
int clamp_size(std::int32_t size, int low, int high) {
  return saturated(std::min<std::int64_t>(size, std::int64_t{high} - low));
}

// The saved start edge, moved so that a window of the size keeps the margin on [low,
// high]. In 64 bits: an edge or a size near the ends of the 32-bit range cannot overflow.
int clamp_edge(std::int64_t edge, std::int64_t size, std::int64_t low, std::int64_t high) {
  if (edge + size - kVisibleMargin < low) return saturated(low + kVisibleMargin - size);
  if (edge + kVisibleMargin > high) return saturated(high - kVisibleMargin);
  return saturated(edge);
}

}  // namespace

const std::vector<rtti::Property>& QV_window_config::published_properties() const {
  using rtti::Kind;
  static const std::vector<rtti::Property> properties = {
      rtti::text("Id", &QV_window_config::Id),
      rtti::ordinal("Left", Kind::Integer, &QV_window_config::Left),
      rtti::ordinal("Top", Kind::Integer, &QV_window_config::Top),
      rtti::ordinal("Width", Kind::Integer, &QV_window_config::Width),
      rtti::ordinal("Height", Kind::Integer, &QV_window_config::Height),
      rtti::ordinal("WindowState", Kind::Enumeration, &QV_window_config::WindowState, wsNormal,
                    {"wsNormal", "wsMinimized", "wsMaximized"}),
      rtti::text("Data", &QV_window_config::Data),
  };
  return properties;
}

UnicodeString QV_window_config::get(QV_window_form& form) const {
  const QV_window_form::Rect desktop = form.GetDesktopRect();
  // An unset size (kNotSet) and a negative one, which recording never gives (a damaged
  // file), leave the form's own size.
  if (Width >= 0) form.SetWidth(clamp_size(Width, desktop.left, desktop.right));
  if (Height >= 0) form.SetHeight(clamp_size(Height, desktop.top, desktop.bottom));
  if (Left != kNotSet) form.SetLeft(clamp_edge(Left, form.Width(), desktop.left, desktop.right));
  if (Top != kNotSet) form.SetTop(clamp_edge(Top, form.Height(), desktop.top, desktop.bottom));
  form.SetWindowState(WindowState);
  return Data;
}

void QV_window_config::set(const QV_window_form& form, const UnicodeString& data) {
  QV_window_form::Placement placement;
  if (!form.GetWindowPlacement(placement)) return;
  if (placement.show_cmd == 1) {
    Left = form.Left();
    Top = form.Top();
    Width = form.Width();
    Height = form.Height();
  } else {
    const QV_window_form::Rect& r = placement.normal_position;
    Left = r.left;
    Top = r.top;
    Width = r.right - r.left;
    Height = r.bottom - r.top;
  }
  WindowState = placement.show_cmd == 3 ? wsMaximized : wsNormal;
  Data = data;
}

rtti::Published* QV_windows_config::add_item() { return Add(); }

void QV_windows_config::clear_items() {
  main_item = nullptr;
  items.clear();
}

QV_window_config* QV_windows_config::Add() { return items.emplace_back(std::make_unique<QV_window_config>()).get(); }

UnicodeString QV_windows_config::construct_form(const UnicodeString& id, QV_window_form& form) {
  QV_window_config* item = find_item(id);
  return item != nullptr ? item->get(form) : UnicodeString();
}

void QV_windows_config::destruct_form(const UnicodeString& id, const QV_window_form& form, const UnicodeString& data) {
  if (id.IsEmpty()) return;
  QV_window_config* item = find_item(id);
  if (item == nullptr) {
    item = Add();
    item->Id = id;
  }
  item->set(form, data);
}

QV_window_config* QV_windows_config::find_item(const UnicodeString& id) {
  for (const auto& item : items) {
    if (item->Id == id) return item.get();
  }
  return nullptr;
}

void QV_windows_config::remove_item(const UnicodeString& id) {
  for (auto it = items.begin(); it != items.end(); ++it) {
    if ((*it)->Id != id) continue;
    if (main_item == it->get()) main_item = nullptr;
    items.erase(it);
    return;
  }
}

UnicodeString QV_windows_config::construct_main(QV_window_form& form) {
  if (items.empty()) Add();
  main_item = items.front().get();
  main_item->Id = kMainId;
  return main_item->get(form);
}

void QV_windows_config::destruct_main(const QV_window_form& form, const UnicodeString& data) {
  if (main_item != nullptr) main_item->set(form, data);
}
