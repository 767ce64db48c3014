// Saved window geometry: the position, size, state and a free data text of the
// application's windows, keyed by a text id (normally the form's name), kept as a
// collection property of a settings object so that each dialog reopens where the user
// left it, with at least 100 pixels of it on the desktop.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/vcl/TypInfo.h"
#include "platform/vcl/UnicodeString.h"
#include "platform/vcl/WindowState.h"


// What the geometry records need of a form: its bounds and state, the system's placement
// of its window, and the desktop it stands on.
class QV_window_form {
 public:
  struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  // The system's placement record: the show command (1 shown normally, 2 minimized,
  // 3 maximized) and the bounds the window has when restored.
  struct Placement {
    int show_cmd = 1;
    Rect normal_position;
  };

  virtual ~QV_window_form() = default;
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetLeft(int value) = 0;
  virtual void SetTop(int value) = 0;
  virtual void SetWidth(int value) = 0;
  virtual void SetHeight(int value) = 0;
  virtual void SetWindowState(TWindowState state) = 0;
  // False when the system cannot tell.
  virtual bool GetWindowPlacement(Placement& placement) const = 0;
  virtual Rect GetDesktopRect() const = 0;
};

class QV_window_config : public rtti::Published {
 public:
  // A coordinate or size that was never saved.
  static constexpr std::int32_t kNotSet = INT32_MIN;

  // Applies the saved geometry to the form: its size no larger than the desktop, its place
  // with at least 100 pixels of it on the desktop; returns the saved data text.
  UnicodeString get(QV_window_form& form) const;
  // Records the form's current geometry and the data text.
  void set(const QV_window_form& form, const UnicodeString& data);

  const std::vector<rtti::Property>& published_properties() const override;

  std::int32_t Left = kNotSet;
  std::int32_t Top = kNotSet;
  std::int32_t Width = kNotSet;
  std::int32_t Height = kNotSet;
  UnicodeString Id;
  UnicodeString Data;
  TWindowState WindowState = wsNormal;
};

class QV_windows_config : public rtti::Collection {
 public:
  // The Id of the main window's record ("Okno główne": the main window). A literal, so
  // that nothing is made as the library loads.
  static constexpr const char16_t* kMainId = u"Okno g\u0142\u00F3wne";

  QV_windows_config() = default;
  QV_windows_config(const QV_windows_config&) = delete;
  QV_windows_config& operator=(const QV_windows_config&) = delete;

  // The saved data of the id after applying its geometry; empty, form untouched, when none.
  UnicodeString construct_form(const UnicodeString& id, QV_window_form& form);
  // Records the form under the id, adding the record when there is none; nothing for an
  // empty id.
  void destruct_form(const UnicodeString& id, const QV_window_form& form, const UnicodeString& data);
  // The first record with exactly this id, or null.
  QV_window_config* find_item(const UnicodeString& id);
  void remove_item(const UnicodeString& id);
  UnicodeString construct_main(QV_window_form& form);
  void destruct_main(const QV_window_form& form, const UnicodeString& data);

  int item_count() const override { return static_cast<int>(items.size()); }
  rtti::Published* item_at(int index) override { return items.at(static_cast<std::size_t>(index)).get(); }
  rtti::Published* add_item() override;
  void clear_items() override;

  QV_window_config* Add();
  QV_window_config* Items(int index) { return items.at(static_cast<std::size_t>(index)).get(); }
  const QV_window_config* Items(int index) const { return items.at(static_cast<std::size_t>(index)).get(); }

  QV_window_config* main_item = nullptr;

 private:
  std::vector<std::unique_ptr<QV_window_config>> items;
};
