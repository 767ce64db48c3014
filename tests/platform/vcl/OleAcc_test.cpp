/*
 * Tests the accessibility layer: system strings and their live count, the standard client object
 * made for a control's window, its parent object, an object passed through a message result, and
 * what AccessibleObjectFromWindow gives for a window that does not answer. Each fixture test
 * builds a shown 200x100 form with two edits and releases every interface it takes.
 */
#include "platform/vcl/OleAcc.h"

#include <gtest/gtest.h>

#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestDriver.h"

namespace {

// The child id that names the object itself rather than one of its children.
VARIANT self() { return variant_i4(CHILDID_SELF); }

LONG state_of(IAccessible* object) {
  VARIANT state;
  EXPECT_EQ(object->get_accState(self(), &state), S_OK);
  // The state comes back in lVal; a failed call is only a non-fatal expectation here.
  return state.lVal;
}

class OleAccTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl_test::reset();
    form.SetClientSize(200, 100);
    first = new TEdit(&form);
    first->SetParent(&form);
    second = new TEdit(&form);
    second->SetParent(&form);
    form.Show();
  }
  void TearDown() override { vcl_test::reset(); }

  // Creates the standard object for the control's client area; the out pointer starts null and is
  // returned as the call leaves it.
  IAccessible* standard(TWinControl* control) {
    IAccessible* object = nullptr;
    EXPECT_EQ(CreateStdAccessibleObject(control->Handle(), OBJID_CLIENT, IID_IAccessible,
                                        reinterpret_cast<void**>(&object)),
              S_OK);
    return object;
  }

  TForm form{nullptr};
  TEdit* first = nullptr;
  TEdit* second = nullptr;
};

TEST(SystemStrings, KeepTheirLengthAndAreCounted) {
  // Counting from the value before keeps strings held elsewhere out of the test.
  const int before = live_system_strings();
  BSTR text = SysAllocString(u"Kolumna:");
  // The length is the eight UTF-16 code units, not a byte count.
  EXPECT_EQ(SysStringLen(text), 8u);
  EXPECT_EQ(std::u16string(text), u"Kolumna:");
  EXPECT_EQ(live_system_strings(), before + 1);
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = text;
  // VariantClear frees the BSTR the variant holds and sets the type to VT_EMPTY, and the live
  // count falls back to where it was.
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(live_system_strings(), before);
  // A null source gives a null BSTR, and a null BSTR has length 0.
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
}

TEST_F(OleAccTest, TheStandardObjectTellsTheControlsStateAndFocus) {
  IAccessible* object = standard(first);
  VARIANT role;
  EXPECT_EQ(object->get_accRole(self(), &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_CLIENT);
  first->SetFocus();
  EXPECT_EQ(state_of(object), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
  VARIANT focus;
  EXPECT_EQ(object->get_accFocus(&focus), S_OK);
  EXPECT_EQ(focus.lVal, CHILDID_SELF);
  second->SetFocus();
  EXPECT_EQ(state_of(object), STATE_SYSTEM_FOCUSABLE);
  // With the focus on the second edit, the first edit's object holds no focus, so get_accFocus
  // answers S_FALSE.
  EXPECT_EQ(object->get_accFocus(&focus), S_FALSE);
  first->SetEnabled(false);
  first->SetVisible(false);
  // Disabling and hiding add UNAVAILABLE and INVISIBLE while FOCUSABLE stays.
  EXPECT_EQ(state_of(object), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_INVISIBLE);
  VARIANT other;
  // Child id 1 is refused with E_INVALIDARG; only CHILDID_SELF is accepted.
  EXPECT_EQ(object->get_accState(variant_i4(1), &other), E_INVALIDARG);
  object->Release();
}

TEST_F(OleAccTest, TheParentIsTheParentControlsObject) {
  IAccessible* object = standard(first);
  IDispatch* parent = nullptr;
  ASSERT_EQ(object->get_accParent(&parent), S_OK);
  IAccessible* form_object = nullptr;
  ASSERT_EQ(parent->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&form_object)), S_OK);
  parent->Release();
  LONG focusable = state_of(form_object) & STATE_SYSTEM_FOCUSABLE;
  EXPECT_EQ(focusable, STATE_SYSTEM_FOCUSABLE);
  // The form has no parent control.
  IDispatch* none = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(form_object->get_accParent(&none), S_FALSE);
  EXPECT_EQ(none, nullptr);
  form_object->Release();
  object->Release();
}

TEST_F(OleAccTest, AnObjectTravelsThroughAMessageResultWithItsReference) {
  IAccessible* object = standard(first);
  // The extra reference is the one LresultFromObject packs into the result.
  object->AddRef();
  const LRESULT packed = LresultFromObject(IID_IAccessible, 0, object);
  ASSERT_GT(packed, 0);
  // Two references held here and one packed: the client takes the packed one over.
  EXPECT_EQ(object->Release(), 2u);
  IAccessible* taken = nullptr;
  EXPECT_EQ(ObjectFromLresult(packed, IID_IAccessible, 0, reinterpret_cast<void**>(&taken)), S_OK);
  EXPECT_EQ(taken, object);
  // A packed result can be taken only once; the second attempt fails with E_INVALIDARG.
  EXPECT_EQ(ObjectFromLresult(packed, IID_IAccessible, 0, reinterpret_cast<void**>(&taken)), E_INVALIDARG);
  // Releasing the reference held here and then the one taken from the packed result leaves none.
  object->Release();
  EXPECT_EQ(object->Release(), 0u);
}

TEST_F(OleAccTest, AWindowThatDoesNotAnswerGetsTheStandardObject) {
  IAccessible* object = nullptr;
  ASSERT_EQ(AccessibleObjectFromWindow(second->Handle(), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                       reinterpret_cast<void**>(&object)),
            S_OK);
  VARIANT role;
  object->get_accRole(self(), &role);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_CLIENT);
  object->Release();
  // The standard object is made only for OBJID_CLIENT; OBJID_WINDOW gets E_INVALIDARG.
  EXPECT_EQ(CreateStdAccessibleObject(second->Handle(), OBJID_WINDOW, IID_IAccessible,
                                      reinterpret_cast<void**>(&object)),
            E_INVALIDARG);
  // A handle that names no window is refused as well, and the failed call writes null to the out
  // pointer.
  EXPECT_EQ(CreateStdAccessibleObject(reinterpret_cast<HWND>(0x7777), OBJID_CLIENT, IID_IAccessible,
                                      reinterpret_cast<void**>(&object)),
            E_INVALIDARG);
  EXPECT_EQ(object, nullptr);
}

}  // namespace
