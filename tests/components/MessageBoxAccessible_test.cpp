/*
 * Tests the accessible object that the message dialog opened by MessageBoxQV gives to clients.
 * vcl_script::queue_modal queues a callback that runs while the modal dialog is up, so the checks
 * inside it happen before MessageBoxQV returns. The WinEvents raised are read through
 * win::clear_win_events and win::win_events. The first test also keeps a reference past the
 * dialog's closing and checks that it then answers as disconnected.
 */
#include "components/MessageBoxAccessible.h"

#include "components/Tdlg_message.h"
#include "fixture.h"

namespace {

using MessageBoxAccessibleTest = ComponentTest;

// CHILDID_SELF asks about the object itself rather than a child.
VARIANT self() { return variant_i4(CHILDID_SELF); }

TEST_F(MessageBoxAccessibleTest, AClientReadsTheMessageAsTheWindowsName) {
  IAccessible* held = nullptr;
  vcl_script::queue_modal([&](TCustomForm& form) {
    auto& dialog = dynamic_cast<Tdlg_message&>(form);
    win::clear_win_events();
    // The first WM_GETOBJECT for OBJID_CLIENT creates the object.
    ASSERT_EQ(AccessibleObjectFromWindow(dialog.Handle(), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                         reinterpret_cast<void**>(&held)),
              S_OK);
    // Made at the first request, which announces the dialog: selection, then focus.
    ASSERT_EQ(win::win_events().size(), 2u);
    EXPECT_EQ(win::win_events()[0].event, static_cast<DWORD>(EVENT_OBJECT_SELECTION));
    EXPECT_EQ(win::win_events()[1].event, static_cast<DWORD>(EVENT_OBJECT_FOCUS));
    EXPECT_EQ(win::win_events()[1].window, dialog.Handle());
    BSTR name = nullptr;
    ASSERT_EQ(held->get_accName(self(), &name), S_OK);
    // The name is the message text, with its newline kept.
    EXPECT_EQ(UnicodeString(name), UnicodeString(u"Nie można zapisać pliku.\nSpróbuj ponownie."));
    SysFreeString(name);
    // Preset so that an unchanged value would fail the check.
    LONG count = 7;
    held->get_accChildCount(&count);
    EXPECT_EQ(count, 0);
    VARIANT role;
    held->get_accRole(self(), &role);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_WINDOW);
    // The dialog itself: the state of its window.
    VARIANT state;
    EXPECT_EQ(held->get_accState(self(), &state), S_OK);
    EXPECT_EQ(state.lVal & STATE_SYSTEM_FOCUSABLE, STATE_SYSTEM_FOCUSABLE);
    // With no children, child id 1 is refused.
    EXPECT_EQ(held->get_accName(variant_i4(1), &name), E_INVALIDARG);
    VARIANT selection;
    held->get_accSelection(&selection);
    EXPECT_EQ(selection.lVal, 0);
    // A second request answers with the same object and announces nothing more.
    IAccessible* again = nullptr;
    AccessibleObjectFromWindow(dialog.Handle(), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                               reinterpret_cast<void**>(&again));
    EXPECT_EQ(again, held);
    again->Release();
    EXPECT_EQ(win::win_events().size(), 2u);
    // A request for OBJID_WINDOW gets 0 from the dialog.
    EXPECT_EQ(dialog.Perform(WM_GETOBJECT, 0, OBJID_WINDOW), 0);
  });
  MessageBoxQV(u"Nie można zapisać pliku.\nSpróbuj ponownie.", u"Błąd", 16);
  ASSERT_NE(held, nullptr);
  // The dialog is gone; the client's reference still answers, as disconnected.
  BSTR name = nullptr;
  EXPECT_EQ(held->get_accName(self(), &name), RPC_E_DISCONNECTED);
  // The client's own reference must still be released.
  held->Release();
}

TEST_F(MessageBoxAccessibleTest, ACloneIsAnotherObjectOfTheSameDialog) {
  vcl_script::queue_modal([&](TCustomForm& form) {
    auto& dialog = dynamic_cast<Tdlg_message&>(form);
    IAccessible* object = nullptr;
    AccessibleObjectFromWindow(dialog.Handle(), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                               reinterpret_cast<void**>(&object));
    IEnumVARIANT* children = nullptr;
    // The object also answers as an IEnumVARIANT over its children.
    ASSERT_EQ(object->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&children)), S_OK);
    VARIANT item;
    // Preset to 3 so that the reported 0 shows the call wrote it; with no children, Next gives
    // S_FALSE.
    ULONG fetched = 3;
    EXPECT_EQ(children->Next(1, &item, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    IEnumVARIANT* copy = nullptr;
    // The clone is a separate enumerator, and each one is released on its own.
    ASSERT_EQ(children->Clone(&copy), S_OK);
    EXPECT_NE(copy, children);
    copy->Release();
    children->Release();
    object->Release();
  });
  MessageBoxQV(u"text", u"caption", 0);
}

}  // namespace
