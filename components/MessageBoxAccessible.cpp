// The message dialog's accessibility object.
#include "components/MessageBoxAccessible.h"

#include "components/Tdlg_message.h"
#include "platform/assertions.h"

MessageBoxAccessible::MessageBoxAccessible(Tdlg_message* dialog) : dialog_(dialog) {
  COLL_ASSERT(dialog != nullptr);
  // The standard object is taken from the dialog's own window, so the parent, state, focus and
  // shortcut queries of the base class are answered for that window.
  set_handle(dialog->Handle());
  announce(dialog);
}

void MessageBoxAccessible::announce(Tdlg_message* dialog) {
  NotifyWinEvent(EVENT_OBJECT_SELECTION, dialog->Handle(), OBJID_CLIENT, CHILDID_SELF);
  NotifyWinEvent(EVENT_OBJECT_FOCUS, dialog->Handle(), OBJID_CLIENT, CHILDID_SELF);
}

QV::Accessible* MessageBoxAccessible::create_new_instance() { return new MessageBoxAccessible(dialog_); }

// SysAllocString copies the message text into a new string that get_accName hands out; a null
// result there becomes E_OUTOFMEMORY.
BSTR MessageBoxAccessible::get_name(LONG) { return SysAllocString(dialog_->message_text().c_str()); }
