// The accessibility stand-in: system text strings, variants, the standard object of a
// window's client area (asked of the control behind the window), and the packing of an
// object into a WM_GETOBJECT result and back.
#include "platform/vcl/OleAcc.h"

#include <cstring>
#include <map>

#include "platform/vcl/Controls.h"

// These are the interface ids that QueryInterface compares against.
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const IID IID_IEnumVARIANT = {0x00020404, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

// Counts the strings from SysAllocString not yet freed, for live_system_strings.
int g_live_strings = 0;

// A string keeps its length in the 32-bit word before its first character.
std::uint32_t* header_of(BSTR text) { return reinterpret_cast<std::uint32_t*>(text) - 1; }

bool is_self(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The control behind a window handle; null for a stale handle.
TWinControl* control_of(HWND window) { return dynamic_cast<TWinControl*>(window_target(window)); }

// The standard object of a window's client area.
class StdClientAccessible final : public IAccessible {
 public:
  explicit StdClientAccessible(HWND window) : window_(window) {}

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // Only IUnknown, IDispatch and IAccessible are answered, each with the same IAccessible
    // pointer and one more reference.
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != IID_IAccessible) return E_NOINTERFACE;
    *object = static_cast<IAccessible*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  // The object deletes itself when the count reaches 0; the destructor is private, so Release is
  // the only way it goes.
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  // The dispatch side is not implemented, but out pointers are still set, so the caller holds
  // nothing to free.
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count != nullptr) *count = 0;
    return E_NOTIMPL;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(const IID&, char16_t**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, const IID&, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  HRESULT get_accParent(IDispatch** parent) override {
    if (parent == nullptr) return E_POINTER;
    *parent = nullptr;
    TWinControl* control = control_of(window_);
    // Gives S_FALSE with a null parent when the window's control is gone or has no parent.
    if (control == nullptr || control->Parent() == nullptr) return S_FALSE;
    return CreateStdAccessibleObject(control->Parent()->Handle(), OBJID_CLIENT, IID_IDispatch,
                                     reinterpret_cast<void**>(parent));
  }
  HRESULT get_accChildCount(LONG* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT get_accChild(VARIANT, IDispatch** object) override {
    if (object != nullptr) *object = nullptr;
    return E_INVALIDARG;
  }
  HRESULT get_accName(VARIANT child, BSTR* name) override { return no_text(child, name); }
  HRESULT get_accValue(VARIANT child, BSTR* value) override { return no_text(child, value); }
  HRESULT get_accDescription(VARIANT child, BSTR* description) override { return no_text(child, description); }
  HRESULT get_accRole(VARIANT child, VARIANT* role) override {
    if (role == nullptr) return E_POINTER;
    VariantInit(role);
    // For any child but itself, the role stays empty and the result is E_INVALIDARG.
    if (!is_self(child)) return E_INVALIDARG;
    *role = variant_i4(ROLE_SYSTEM_CLIENT);
    return S_OK;
  }
  HRESULT get_accState(VARIANT child, VARIANT* state) override {
    if (state == nullptr) return E_POINTER;
    VariantInit(state);
    TWinControl* control = control_of(window_);
    if (!is_self(child) || control == nullptr) return E_INVALIDARG;
    // Focusable is always set; the other bits follow the control at the time of the call, not at
    // creation.
    LONG bits = STATE_SYSTEM_FOCUSABLE;
    if (control->Focused()) bits |= STATE_SYSTEM_FOCUSED;
    if (!control->Showing()) bits |= STATE_SYSTEM_INVISIBLE;
    if (!control->Enabled()) bits |= STATE_SYSTEM_UNAVAILABLE;
    *state = variant_i4(bits);
    return S_OK;
  }
  HRESULT get_accHelp(VARIANT child, BSTR* help) override { return no_text(child, help); }
  HRESULT get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
    if (file != nullptr) *file = nullptr;
    if (topic != nullptr) *topic = 0;
    return S_FALSE;
  }
  HRESULT get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override { return no_text(child, shortcut); }
  HRESULT get_accFocus(VARIANT* child) override {
    if (child == nullptr) return E_POINTER;
    VariantInit(child);
    TWinControl* control = control_of(window_);
    // Gives S_FALSE with an empty variant while the control is gone or lacks the focus.
    if (control == nullptr || !control->Focused()) return S_FALSE;
    *child = variant_i4(CHILDID_SELF);
    return S_OK;
  }
  HRESULT get_accSelection(VARIANT* children) override {
    if (children != nullptr) VariantInit(children);
    return S_FALSE;
  }
  HRESULT get_accDefaultAction(VARIANT child, BSTR* action) override { return no_text(child, action); }
  HRESULT accSelect(LONG, VARIANT) override { return E_NOTIMPL; }
  HRESULT accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT) override {
    // All four outputs are zeroed before the failure is returned.
    for (LONG* p : {left, top, width, height})
      if (p != nullptr) *p = 0;
    return E_NOTIMPL;
  }
  HRESULT accNavigate(LONG, VARIANT, VARIANT* end) override {
    if (end != nullptr) VariantInit(end);
    return E_NOTIMPL;
  }
  HRESULT accHitTest(LONG, LONG, VARIANT* child) override {
    if (child != nullptr) VariantInit(child);
    return E_NOTIMPL;
  }
  HRESULT accDoDefaultAction(VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
  HRESULT put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT put_accValue(VARIANT, BSTR) override { return DISP_E_MEMBERNOTFOUND; }

 private:
  ~StdClientAccessible() = default;

  // Every text property is empty: S_FALSE with a null string for the object itself, E_INVALIDARG
  // for any child.
  static HRESULT no_text(const VARIANT& child, BSTR* text) {
    if (text == nullptr) return E_POINTER;
    *text = nullptr;
    return is_self(child) ? S_FALSE : E_INVALIDARG;
  }

  HWND window_;
  // Starts at 1 for the creator, who must Release it.
  ULONG refs_ = 1;
};

// The objects handed out by LresultFromObject and not yet taken, by their cookie.
std::map<LRESULT, IUnknown*>& packed() {
  // A cookie leaves the map when ObjectFromLresult takes it; one never taken keeps its reference
  // here.
  static std::map<LRESULT, IUnknown*> objects;
  return objects;
}

}  // namespace

// ---- Text strings and variants ------------------------------------------------------------

BSTR SysAllocString(const char16_t* text) {
  if (text == nullptr) return nullptr;
  const std::size_t length = std::char_traits<char16_t>::length(text);
  // The block holds one 32-bit word for the length, then (length + 2) / 2 words for the characters
  // and terminator. Length 3 needs 4 characters in 2 words; length 4 needs 5 characters in 3
  // words.
  auto* block = new std::uint32_t[1 + (length + 1 + 1) / 2];
  block[0] = static_cast<std::uint32_t>(length);
  auto* chars = reinterpret_cast<char16_t*>(block + 1);
  // The terminator is copied too, so the string reads as zero-terminated.
  std::memcpy(chars, text, (length + 1) * sizeof(char16_t));
  ++g_live_strings;
  return chars;
}

void SysFreeString(BSTR text) {
  if (text == nullptr) return;
  // The block starts at the header, one word before the pointer handed out.
  delete[] header_of(text);
  --g_live_strings;
}

// A null string has length 0.
UINT SysStringLen(BSTR text) { return text != nullptr ? *header_of(text) : 0; }

int live_system_strings() { return g_live_strings; }

VARIANT variant_i4(LONG value) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

void VariantInit(VARIANT* variant) {
  if (variant == nullptr) return;
  variant->vt = VT_EMPTY;
  variant->lVal = 0;
}

HRESULT VariantClear(VARIANT* variant) {
  if (variant == nullptr) return E_INVALIDARG;
  // A VT_BSTR is freed and a non-null VT_DISPATCH released before the variant is emptied.
  if (variant->vt == VT_BSTR) SysFreeString(variant->bstrVal);
  else if (variant->vt == VT_DISPATCH && variant->pdispVal != nullptr) variant->pdispVal->Release();
  VariantInit(variant);
  return S_OK;
}

// ---- Objects of windows ---------------------------------------------------------------------

HRESULT CreateStdAccessibleObject(HWND window, LONG object_id, const IID& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (object_id != OBJID_CLIENT || control_of(window) == nullptr) return E_INVALIDARG;
  // The new object holds the creation reference, and QueryInterface adds the caller's. Release
  // drops the creation one, leaving the caller as sole owner, or deleting the object when
  // QueryInterface failed.
  auto* standard = new StdClientAccessible(window);
  const HRESULT result = standard->QueryInterface(iid, object);
  standard->Release();
  return result;
}

LRESULT LresultFromObject(const IID& iid, WPARAM, IUnknown* object) {
  // E_INVALIDARG and a failed QueryInterface come back negative, which sets them apart from a
  // cookie.
  if (object == nullptr) return E_INVALIDARG;
  void* face = nullptr;
  const HRESULT result = object->QueryInterface(iid, &face);
  if (!SUCCEEDED(result)) return result;
  // Cookies count up from 1, so a packed object is always a positive result.
  static LRESULT next_cookie = 0;
  const LRESULT cookie = ++next_cookie;
  // The reference QueryInterface added stays in the map until ObjectFromLresult takes it.
  packed()[cookie] = static_cast<IUnknown*>(face);
  return cookie;
}

HRESULT ObjectFromLresult(LRESULT result, const IID& iid, WPARAM, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  auto found = packed().find(result);
  if (found == packed().end()) return E_INVALIDARG;
  IUnknown* packed_object = found->second;
  // A cookie is taken once; a second call with it gets E_INVALIDARG.
  packed().erase(found);
  // QueryInterface gives the caller its own reference before the packing reference is released. If
  // it fails, the object just loses the packing reference.
  const HRESULT answer = packed_object->QueryInterface(iid, object);
  packed_object->Release();
  return answer;
}

HRESULT AccessibleObjectFromWindow(HWND window, DWORD object_id, const IID& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  const LONG id = static_cast<LONG>(object_id);
  const LRESULT result = SendMessageW(window, WM_GETOBJECT, 0, static_cast<LPARAM>(id));
  // Only a positive result is a cookie. Zero or an error falls back to the standard object, which
  // is E_INVALIDARG for any id but OBJID_CLIENT.
  if (result > 0) return ObjectFromLresult(result, iid, 0, object);
  return CreateStdAccessibleObject(window, id, iid, object);
}
