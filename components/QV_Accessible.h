// The base of the component library's accessibility objects: one COM object with an
// IAccessible face and an IEnumVARIANT face over one window, whose children are simple
// elements numbered from 1. It answers the common questions itself, forwards the window
// object's parent, state, focus and keyboard shortcut to the system's standard object of
// the window's client area, and leaves six operations to its subclasses (the grids'
// cells, the message dialog's text). A disconnected object, whose window is gone,
// answers every question with the disconnected error.
#pragma once

#include "platform/vcl/OleAcc.h"

namespace QV {

class Accessible : public IAccessible, public IEnumVARIANT {
 public:
  // Lets go of the standard object and, for a window, takes the standard object of its
  // client area.
  void set_handle(HWND window);
  // The window is gone: every operation answers RPC_E_DISCONNECTED from now on.
  void disconnect();
  bool disconnected() const { return disconnected_; }
  LONG enum_position() const { return position_; }
  void set_enum_position(LONG position) { position_ = position; }

  // ---- IUnknown ---------------------------------------------------------------------------
  // IUnknown, IAccessible and IDispatch give the IAccessible face, IEnumVARIANT the
  // enumerator face.
  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override;
  // The last release destroys the object.
  ULONG Release() override;

  // ---- IDispatch: nothing is implemented ----------------------------------------------------
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(const IID& iid, char16_t** names, UINT count, LCID locale, DISPID* ids) override;
  HRESULT Invoke(DISPID member, const IID& iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argument_error) override;

  // ---- IAccessible: a child argument is valid as an integer from 0 (the object itself) to
  // the child count; an invalid one gives E_INVALIDARG ------------------------------------------
  HRESULT get_accParent(IDispatch** parent) override;
  HRESULT get_accChildCount(LONG* count) override;
  HRESULT get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT get_accName(VARIANT child, BSTR* name) override;
  HRESULT get_accValue(VARIANT child, BSTR* value) override;
  HRESULT get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT get_accState(VARIANT child, VARIANT* state) override;
  HRESULT get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override;
  HRESULT get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT get_accFocus(VARIANT* child) override;
  HRESULT get_accSelection(VARIANT* children) override;
  HRESULT get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT accSelect(LONG flags, VARIANT child) override;
  HRESULT accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override;
  HRESULT accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
  HRESULT accHitTest(LONG left, LONG top, VARIANT* child) override;
  HRESULT accDoDefaultAction(VARIANT child) override;
  HRESULT put_accName(VARIANT child, BSTR name) override;
  HRESULT put_accValue(VARIANT child, BSTR value) override;

  // ---- IEnumVARIANT over the children 1 ... count ---------------------------------------------
  // Stores up to `count` child ids from the position on; S_OK when all were stored.
  // `fetched`, when given, receives the number stored.
  HRESULT Next(ULONG count, VARIANT* items, ULONG* fetched) override;
  HRESULT Skip(ULONG count) override;
  HRESULT Reset() override;
  // A new object of the same kind at the same position.
  HRESULT Clone(IEnumVARIANT** copy) override;

  // ---- The subclasses' part --------------------------------------------------------------------
  // A new object over the same window (one reference held by the caller); null when none
  // could be made.
  virtual Accessible* create_new_instance() = 0;
  virtual LONG get_child_count() = 0;
  // A new system text string with the child's name (0: the object itself).
  virtual BSTR get_name(LONG child) = 0;
  virtual LONG get_role(LONG child) = 0;
  virtual LONG get_state(LONG child) = 0;
  virtual LONG get_selection() = 0;

 protected:
  Accessible() = default;
  virtual ~Accessible();
  Accessible(const Accessible&) = delete;
  Accessible& operator=(const Accessible&) = delete;

  bool valid_child(const VARIANT& child);
  IAccessible* standard() const { return standard_; }

 private:
  bool disconnected_ = false;
  IAccessible* standard_ = nullptr;
  ULONG refs_ = 1;
  LONG position_ = 0;
};

}  // namespace QV
