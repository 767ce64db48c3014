// The common answers of the library's accessibility objects.
#include "components/QV_Accessible.h"

#include <algorithm>

namespace QV {

namespace {

// Nulls a string out-parameter, tolerating a null pointer; callers using it therefore never answer
// E_POINTER.
void clear_text(BSTR* text) {
  if (text != nullptr) *text = nullptr;
}

}  // namespace

// Reached through Release when the count drops to zero; set_handle(nullptr) releases the reference
// to the standard object.
Accessible::~Accessible() { set_handle(nullptr); }

// Any previous standard object is released first, so calling this again does not keep two
// references; without a window standard_ stays null and the forwarding methods answer S_FALSE.
void Accessible::set_handle(HWND window) {
  if (standard_ != nullptr) {
    standard_->Release();
    standard_ = nullptr;
  }
  if (window != nullptr)
    CreateStdAccessibleObject(window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&standard_));
}

// Releases the standard object before setting the flag; afterwards each operation checks
// disconnected_ before doing anything else.
void Accessible::disconnect() {
  set_handle(nullptr);
  disconnected_ = true;
}

// 0 is the object itself and 1 to the child count are its children; with 3 children the ids 0 to 3
// pass, while -1, 4 or any non-integer variant fail.
bool Accessible::valid_child(const VARIANT& child) {
  return child.vt == VT_I4 && child.lVal >= 0 && child.lVal <= get_child_count();
}

// ---- IUnknown ------------------------------------------------------------------------------

HRESULT Accessible::QueryInterface(const IID& iid, void** object) {
  // The out-parameter is nulled before the disconnected check, so even that answer leaves it
  // defined.
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (disconnected_) return RPC_E_DISCONNECTED;
  // IUnknown is always answered with the IAccessible base pointer, so repeated queries give the
  // same identity.
  if (iid == IID_IUnknown || iid == IID_IAccessible || iid == IID_IDispatch) {
    *object = static_cast<IAccessible*>(this);
  } else if (iid == IID_IEnumVARIANT) {
    *object = static_cast<IEnumVARIANT*>(this);
  } else {
    return E_NOINTERFACE;
  }
  // Each successful query adds a reference the caller must release.
  AddRef();
  return S_OK;
}

// refs_ starts at 1, so whoever creates the object owns its first reference.
ULONG Accessible::AddRef() { return ++refs_; }

ULONG Accessible::Release() {
  // The count is read into a local before the object may delete itself, so nothing is read from
  // freed memory.
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// ---- IDispatch ----------------------------------------------------------------------------------

HRESULT Accessible::GetTypeInfoCount(UINT* count) {
  if (count != nullptr) *count = 0;
  return disconnected_ ? RPC_E_DISCONNECTED : E_NOTIMPL;
}

HRESULT Accessible::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info != nullptr) *info = nullptr;
  return disconnected_ ? RPC_E_DISCONNECTED : E_NOTIMPL;
}

HRESULT Accessible::GetIDsOfNames(const IID&, char16_t**, UINT count, LCID, DISPID* ids) {
  // All count entries are set to -1 because no names are known.
  if (ids != nullptr) std::fill(ids, ids + count, -1);
  return disconnected_ ? RPC_E_DISCONNECTED : E_NOTIMPL;
}

HRESULT Accessible::Invoke(DISPID, const IID&, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return disconnected_ ? RPC_E_DISCONNECTED : E_NOTIMPL;
}

// ---- IAccessible -----------------------------------------------------------------------------------

HRESULT Accessible::get_accParent(IDispatch** parent) {
  if (parent == nullptr) return E_POINTER;
  *parent = nullptr;
  if (disconnected_) return RPC_E_DISCONNECTED;
  // Without a standard object the parent stays null and S_FALSE is returned.
  return standard_ != nullptr ? standard_->get_accParent(parent) : S_FALSE;
}

HRESULT Accessible::get_accChildCount(LONG* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  if (disconnected_) return RPC_E_DISCONNECTED;
  *count = get_child_count();
  return S_OK;
}

// For a valid child the object stays null with S_FALSE, which tells the client to address the
// child through this object.
HRESULT Accessible::get_accChild(VARIANT child, IDispatch** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (disconnected_) return RPC_E_DISCONNECTED;
  // The children are simple elements, not objects of their own.
  return valid_child(child) ? S_FALSE : E_INVALIDARG;
}

HRESULT Accessible::get_accName(VARIANT child, BSTR* name) {
  if (name == nullptr) return E_POINTER;
  *name = nullptr;
  if (disconnected_) return RPC_E_DISCONNECTED;
  if (!valid_child(child)) return E_INVALIDARG;
  *name = get_name(child.lVal);
  // A null string from get_name is read as allocation failure.
  return *name != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT Accessible::get_accValue(VARIANT child, BSTR* value) {
  clear_text(value);
  if (disconnected_) return RPC_E_DISCONNECTED;
  // Values and descriptions are not offered; only the validity of the child decides between the
  // two errors.
  return valid_child(child) ? E_NOTIMPL : E_INVALIDARG;
}

HRESULT Accessible::get_accDescription(VARIANT child, BSTR* description) {
  clear_text(description);
  if (disconnected_) return RPC_E_DISCONNECTED;
  return valid_child(child) ? E_NOTIMPL : E_INVALIDARG;
}

HRESULT Accessible::get_accRole(VARIANT child, VARIANT* role) {
  if (role == nullptr) return E_POINTER;
  // The variant is emptied before any early return.
  VariantInit(role);
  if (disconnected_) return RPC_E_DISCONNECTED;
  if (!valid_child(child)) return E_INVALIDARG;
  *role = variant_i4(get_role(child.lVal));
  return S_OK;
}

HRESULT Accessible::get_accState(VARIANT child, VARIANT* state) {
  if (state == nullptr) return E_POINTER;
  VariantInit(state);
  if (disconnected_) return RPC_E_DISCONNECTED;
  if (!valid_child(child)) return E_INVALIDARG;
  // The object's own state comes from the standard object, so get_state is only asked about
  // children 1 to the count; a subclass without children never reaches it.
  if (child.lVal == CHILDID_SELF) return standard_ != nullptr ? standard_->get_accState(child, state) : S_FALSE;
  *state = variant_i4(get_state(child.lVal));
  return S_OK;
}

// There is no help text: the string stays null and S_FALSE is returned.
HRESULT Accessible::get_accHelp(VARIANT, BSTR* help) {
  clear_text(help);
  return disconnected_ ? RPC_E_DISCONNECTED : S_FALSE;
}

HRESULT Accessible::get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) {
  clear_text(file);
  if (topic != nullptr) *topic = 0;
  return disconnected_ ? RPC_E_DISCONNECTED : S_FALSE;
}

HRESULT Accessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  clear_text(shortcut);
  if (disconnected_) return RPC_E_DISCONNECTED;
  // The child id is passed to the standard object without the valid_child check.
  return standard_ != nullptr ? standard_->get_accKeyboardShortcut(child, shortcut) : S_FALSE;
}

HRESULT Accessible::get_accFocus(VARIANT* child) {
  if (child == nullptr) return E_POINTER;
  VariantInit(child);
  if (disconnected_) return RPC_E_DISCONNECTED;
  if (standard_ == nullptr) return S_FALSE;
  const HRESULT result = standard_->get_accFocus(child);
  // The standard object speaks of the window: the object itself.
  if (result == S_OK && child->vt == VT_I4) child->lVal = CHILDID_SELF;
  return result;
}

HRESULT Accessible::get_accSelection(VARIANT* children) {
  if (children == nullptr) return E_POINTER;
  VariantInit(children);
  if (disconnected_) return RPC_E_DISCONNECTED;
  *children = variant_i4(get_selection());
  return S_OK;
}

HRESULT Accessible::get_accDefaultAction(VARIANT, BSTR* action) {
  clear_text(action);
  return disconnected_ ? RPC_E_DISCONNECTED : S_FALSE;
}

HRESULT Accessible::accSelect(LONG, VARIANT) { return disconnected_ ? RPC_E_DISCONNECTED : E_NOTIMPL; }

HRESULT Accessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT) {
  // Each given coordinate is zeroed; null pointers are skipped.
  for (LONG* p : {left, top, width, height})
    if (p != nullptr) *p = 0;
  return disconnected_ ? RPC_E_DISCONNECTED : E_NOTIMPL;
}

HRESULT Accessible::accNavigate(LONG, VARIANT, VARIANT* end) {
  if (end != nullptr) VariantInit(end);
  return disconnected_ ? RPC_E_DISCONNECTED : E_NOTIMPL;
}

HRESULT Accessible::accHitTest(LONG, LONG, VARIANT* child) {
  if (child != nullptr) VariantInit(child);
  return disconnected_ ? RPC_E_DISCONNECTED : E_NOTIMPL;
}

HRESULT Accessible::accDoDefaultAction(VARIANT) { return disconnected_ ? RPC_E_DISCONNECTED : DISP_E_MEMBERNOTFOUND; }

HRESULT Accessible::put_accName(VARIANT, BSTR) { return disconnected_ ? RPC_E_DISCONNECTED : E_NOTIMPL; }

HRESULT Accessible::put_accValue(VARIANT, BSTR) { return disconnected_ ? RPC_E_DISCONNECTED : DISP_E_MEMBERNOTFOUND; }

// ---- IEnumVARIANT ------------------------------------------------------------------------------------

HRESULT Accessible::Next(ULONG count, VARIANT* items, ULONG* fetched) {
  // fetched is zeroed before the disconnected and null-array checks, so it is defined on every
  // return.
  if (fetched != nullptr) *fetched = 0;
  if (disconnected_) return RPC_E_DISCONNECTED;
  if (items == nullptr) return E_INVALIDARG;
  const LONG children = get_child_count();
  ULONG stored = 0;
  // position_ counts the children already handed out; with 3 children and position 1, Next(5)
  // stores 2 and 3, then position 4 exceeds 3, is clamped back to 3, and the answer is S_FALSE
  // with fetched 2.
  while (stored < count) {
    ++position_;
    if (position_ > children) {
      position_ = children;
      break;
    }
    items[stored++] = variant_i4(position_);
  }
  if (fetched != nullptr) *fetched = stored;
  return stored == count ? S_OK : S_FALSE;
}

HRESULT Accessible::Skip(ULONG count) {
  if (disconnected_) return RPC_E_DISCONNECTED;
  const LONG children = get_child_count();
  // The sum is formed in 64 bits so a large ULONG count cannot wrap the LONG position; with
  // position 2 and 3 children, Skip(5) ends at 3 and answers S_FALSE.
  position_ = static_cast<LONG>(std::min<std::int64_t>(static_cast<std::int64_t>(position_) + count, children));
  return position_ >= children ? S_FALSE : S_OK;
}

HRESULT Accessible::Reset() {
  if (disconnected_) return RPC_E_DISCONNECTED;
  // After a reset the next Next starts again with child 1.
  position_ = 0;
  return S_OK;
}

HRESULT Accessible::Clone(IEnumVARIANT** copy) {
  if (copy == nullptr) return E_POINTER;
  *copy = nullptr;
  if (disconnected_) return RPC_E_DISCONNECTED;
  // The new object arrives with its single reference, which passes to the caller; copying
  // position_ lets the copy continue where this enumerator stands.
  Accessible* clone = create_new_instance();
  if (clone == nullptr) return E_OUTOFMEMORY;
  clone->position_ = position_;
  *copy = static_cast<IEnumVARIANT*>(clone);
  return S_OK;
}

}  // namespace QV
