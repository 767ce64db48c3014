// The platform's accessibility interface as the house grids and the message dialog use
// it, and as an accessibility client walks it: COM interfaces (IUnknown, IDispatch,
// IAccessible, IEnumVARIANT) with reference counts, variants and system text strings;
// the standard accessible object of a window's client area (it knows the window's
// control: its focus, visibility, availability and parent); a window's answer to the
// accessibility request (WM_GETOBJECT) packed as a message result; and the client's
// side that asks a window for its object. Notifications are NotifyWinEvent's log.
#pragma once

#include <cstdint>

#include "platform/vcl/Guid.h"
#include "platform/win/winuser.h"

using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT RPC_E_DISCONNECTED = static_cast<HRESULT>(0x80010108u);
inline bool SUCCEEDED(HRESULT result) { return result >= 0; }

using ULONG = std::uint32_t;
using IID = TGUID;
extern const IID IID_IUnknown;
extern const IID IID_IDispatch;
extern const IID IID_IAccessible;
extern const IID IID_IEnumVARIANT;

// Object ids of WM_GETOBJECT and NotifyWinEvent, and the child id of an object itself.
constexpr LONG OBJID_WINDOW = 0;
constexpr LONG OBJID_CLIENT = -4;
constexpr LONG CHILDID_SELF = 0;

// Roles and states of accessible objects.
constexpr LONG ROLE_SYSTEM_WINDOW = 9;
constexpr LONG ROLE_SYSTEM_CLIENT = 10;
constexpr LONG ROLE_SYSTEM_TABLE = 24;
constexpr LONG ROLE_SYSTEM_ROW = 28;
constexpr LONG ROLE_SYSTEM_CELL = 29;
constexpr LONG STATE_SYSTEM_UNAVAILABLE = 0x1;
constexpr LONG STATE_SYSTEM_FOCUSED = 0x4;
constexpr LONG STATE_SYSTEM_INVISIBLE = 0x8000;
constexpr LONG STATE_SYSTEM_FOCUSABLE = 0x100000;
constexpr LONG STATE_SYSTEM_SELECTABLE = 0x200000;

// A system text string: zero-terminated UTF-16 that knows its length; freed with
// SysFreeString.
using BSTR = char16_t*;
// A copy of the text; null for null.
BSTR SysAllocString(const char16_t* text);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
// Tests: the system text strings allocated and not yet freed.
int live_system_strings();

class IDispatch;

enum VARTYPE : std::uint16_t { VT_EMPTY = 0, VT_I4 = 3, VT_BSTR = 8, VT_DISPATCH = 9 };

struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  union {
    LONG lVal;
    BSTR bstrVal;
    IDispatch* pdispVal;
  };
  VARIANT() : lVal(0) {}
};
// An integer variant.
VARIANT variant_i4(LONG value);
void VariantInit(VARIANT* variant);
// Frees a text or releases an object the variant holds, and empties it.
HRESULT VariantClear(VARIANT* variant);

// Opaque types of IDispatch that nothing here implements.
class ITypeInfo;
struct DISPPARAMS;
struct EXCEPINFO;
using DISPID = LONG;
using LCID = DWORD;

class IUnknown {
 public:
  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IDispatch : public IUnknown {
 public:
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
  virtual HRESULT GetIDsOfNames(const IID& iid, char16_t** names, UINT count, LCID locale, DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID member, const IID& iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* exception, UINT* argument_error) = 0;

 protected:
  ~IDispatch() = default;
};

class IAccessible : public IDispatch {
 public:
  virtual HRESULT get_accParent(IDispatch** parent) = 0;
  virtual HRESULT get_accChildCount(LONG* count) = 0;
  virtual HRESULT get_accChild(VARIANT child, IDispatch** object) = 0;
  virtual HRESULT get_accName(VARIANT child, BSTR* name) = 0;
  virtual HRESULT get_accValue(VARIANT child, BSTR* value) = 0;
  virtual HRESULT get_accDescription(VARIANT child, BSTR* description) = 0;
  virtual HRESULT get_accRole(VARIANT child, VARIANT* role) = 0;
  virtual HRESULT get_accState(VARIANT child, VARIANT* state) = 0;
  virtual HRESULT get_accHelp(VARIANT child, BSTR* help) = 0;
  virtual HRESULT get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) = 0;
  virtual HRESULT get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) = 0;
  virtual HRESULT get_accFocus(VARIANT* child) = 0;
  virtual HRESULT get_accSelection(VARIANT* children) = 0;
  virtual HRESULT get_accDefaultAction(VARIANT child, BSTR* action) = 0;
  virtual HRESULT accSelect(LONG flags, VARIANT child) = 0;
  virtual HRESULT accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) = 0;
  virtual HRESULT accNavigate(LONG direction, VARIANT start, VARIANT* end) = 0;
  virtual HRESULT accHitTest(LONG left, LONG top, VARIANT* child) = 0;
  virtual HRESULT accDoDefaultAction(VARIANT child) = 0;
  virtual HRESULT put_accName(VARIANT child, BSTR name) = 0;
  virtual HRESULT put_accValue(VARIANT child, BSTR value) = 0;

 protected:
  ~IAccessible() = default;
};

class IEnumVARIANT : public IUnknown {
 public:
  virtual HRESULT Next(ULONG count, VARIANT* items, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumVARIANT** copy) = 0;

 protected:
  ~IEnumVARIANT() = default;
};

// The standard accessible object of the window's client area (OBJID_CLIENT): its role
// is client, its state says whether the window's control is focused, invisible or
// unavailable (and always focusable), its parent is the standard object of the parent
// control's window, its focus is itself while the control has the focus; everything
// else is not implemented. E_INVALIDARG for a stale window or another object id.
HRESULT CreateStdAccessibleObject(HWND window, LONG object_id, const IID& iid, void** object);
// A window's answer to WM_GETOBJECT: the object with one more reference for the asking
// client, packed as a message result.
LRESULT LresultFromObject(const IID& iid, WPARAM wparam, IUnknown* object);
// The client's side: the object of a message result, the packing reference handed over.
HRESULT ObjectFromLresult(LRESULT result, const IID& iid, WPARAM wparam, void** object);
// Asks the window for its object (WM_GETOBJECT); a window that does not answer gets the
// standard object of its client area.
HRESULT AccessibleObjectFromWindow(HWND window, DWORD object_id, const IID& iid, void** object);
