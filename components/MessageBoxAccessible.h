// The accessibility object of the library's message dialog: a window without children
// whose name is the dialog's message text. It announces the dialog (selection, then
// focus) when it is made.
#pragma once

#include "components/QV_Accessible.h"

class Tdlg_message;

class MessageBoxAccessible : public QV::Accessible {
 public:
  // The object of the dialog's window, announced at once. dialog: not null.
  explicit MessageBoxAccessible(Tdlg_message* dialog);

  // The selection and then the focus event for the dialog itself.
  static void announce(Tdlg_message* dialog);

  QV::Accessible* create_new_instance() override;
  LONG get_child_count() override { return 0; }
  BSTR get_name(LONG child) override;
  LONG get_role(LONG) override { return ROLE_SYSTEM_WINDOW; }
  LONG get_state(LONG) override { return STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED; }
  LONG get_selection() override { return 0; }

 private:
  Tdlg_message* dialog_;
};
