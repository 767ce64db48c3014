// Saved window geometry: a collection of items, one per window id, each with the
// window's place, size, state and a data text, applied to a form so that part of it
// stays on the desktop, and recorded from a form when it closes.
#pragma once

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"

class QV_window_config {
 public:
  // A field that holds this value is not stored.
  static constexpr int kUnset = INT_MIN;

  std::string Id;
  int Left = kUnset;
  int Top = kUnset;
  int Width = kUnset;
  int Height = kUnset;
  int WindowState = kUnset;  // 0 normal, 2 maximised
  std::string Data;

  // Applies the stored geometry to the form (a stored place is moved so that at least
  // 100 pixels of the form stay on the desktop) and answers the data text.
  std::string get(TCustomForm* form) const;
};

class QV_windows_config {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  QV_window_config* Items(int index) const { return items_[static_cast<std::size_t>(index)].get(); }
  QV_window_config* Add();
  // The first item whose Id equals the id exactly; null when none.
  QV_window_config* find_item(const std::string& id) const;
  // Records the form's normal place, size and state with the data under the id (a new
  // item for a new id); an empty id does nothing.
  void destruct_form(const std::string& id, TCustomForm* form, const std::string& data);

 private:
  std::vector<std::unique_ptr<QV_window_config>> items_;
};
