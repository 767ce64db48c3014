// The bases of the component library's own dialogs: TQVForm, a plain form, and
// TSizeForm, which keeps a minimum client size while the user drags the frame, tells
// other controls through is_window_sizing that a form is being sized or moved, applies
// the library's design hook and the insert/overwrite mode of its edits.
#pragma once

#include <functional>

#include "platform/vcl/Forms.h"

class QV_Panel;
// The library's font records and text elements of the screen and the printer; the
// forms only pass them on to the design hook.
struct QV_font_table;
struct QV_text_elements;

// Set while a sizeable form is being sized or moved; the painting of the house
// controls skips background erasing meanwhile.
extern bool is_window_sizing;

enum MIN_VALUE_type { MV_HEIGHT = 0, MV_WIDTH = 1 };

class TQVForm : public TForm {
 public:
  // The form from its design (none here: the derived form builds its controls).
  explicit TQVForm(TComponent* owner) : TForm(owner) {}
  // The create-new form without a design; the truth value is not used.
  TQVForm(TComponent* owner, bool) : TForm(owner, 0) {}
};

class TSizeForm : public TQVForm {
 public:
  using UpdateDesignCallback = std::function<void(TControl* control, bool screen, QV_font_table* screen_fonts,
                                                  QV_text_elements* screen_elements, QV_font_table* printer_fonts,
                                                  QV_text_elements* printer_elements)>;

  TSizeForm();
  explicit TSizeForm(bool);

  void initialize();
  // The debug-name panel: "T" and the form's name at the bottom left.
  void createPanelName();

  // Minimum client size w x h; the current size is remembered for size_dxdy.
  void construct_form(int w, int h);
  void set_min_dimentions(int value, MIN_VALUE_type type);
  // 0 for a type other than height and width.
  int get_min_dimentions(int type) const;
  // Grows the form to at least the minimum width and height.
  void reset_dimentions();
  // Grows the form to the minimum, then answers the change of width and height since
  // the last call and remembers the size.
  void size_dxdy(int& dx, int& dy);

  virtual void update_design();
  virtual void update_design_control(TControl* control);
  virtual void set_insert_mode(bool insert);

  static void set_default_elem_font(UpdateDesignCallback callback, QV_font_table* screen_fonts,
                                    QV_text_elements* screen_elements, QV_font_table* printer_fonts,
                                    QV_text_elements* printer_elements);
  void set_elem_font(QV_font_table* screen_fonts, QV_text_elements* screen_elements, QV_font_table* printer_fonts,
                     QV_text_elements* printer_elements);

  TWinControl* get_active_control() const;
  // Makes the control the active one when it and each parent up to the form are
  // visible and enabled; otherwise nothing changes.
  void set_active_control(TWinControl* control);
  // Focuses and answers the next (or previous) tab stop after the control, wrapping.
  TWinControl* SelectTabStopped(TWinControl* control, bool forward);

  // Asks the application whether edits start in insert mode (message 5028), and sets it.
  void AfterConstruction() override;

  QV_Panel* debug_panel() const { return panel_name_; }
  QV_font_table* screen_fonts() const { return fnt_scr_; }

  static bool isDebugMode;
  static QV_font_table* m_stat_fnt_scr;
  static QV_text_elements* m_stat_elem_scr;
  static QV_font_table* m_stat_fnt_prnt;
  static QV_text_elements* m_stat_elem_prnt;
  static UpdateDesignCallback m_stat_update_design;

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void DoShow() override;
  // Keeps the dragged rectangle at least the minimum window size.
  void form_sizing(WPARAM edge, RECT* rect);

 private:
  int last_width_ = 0;
  int last_height_ = 0;
  int min_width_ = 0;
  int min_height_ = 0;
  QV_font_table* fnt_prnt_ = nullptr;
  QV_text_elements* elem_prnt_ = nullptr;
  QV_Panel* panel_name_ = nullptr;
  QV_font_table* fnt_scr_ = nullptr;
  QV_text_elements* elem_scr_ = nullptr;
};
