/*
 * Tests the accessibility object the column grid hands out for WM_GETOBJECT on its client area.
 * The object is a table whose children are cells numbered row * 1000 + column + 1, so child_id(2,
 * 3) is 3003. The child count is RowCount * 1000 + ColCount, and names come from the cell text
 * that OnCellData supplies. The cases cover roles, rejected child ids, names as the current cell
 * moves, states and focus, events on moves, enumeration, the answers it does not implement, one
 * object per grid, and an object that outlives its grid. The fixture compares live system strings
 * before and after each test, so every name given out must be freed.
 */
#include "components/grids/QV_GridAccessible.h"

#include <string>
#include <vector>

#include "column_grid_fixture.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// An accessibility client's handle on an object: released when it goes.
struct ClientObject {
  // A COM reference owned by the test and released when the holder goes out of scope.
  IAccessible* object = nullptr;
  ~ClientObject() {
    if (object != nullptr) object->Release();
  }
  IAccessible* operator->() const { return object; }
};

// Wraps a child id in a VT_I4 variant; id 0 stands for the grid object itself.
VARIANT child(LONG id) { return variant_i4(id); }

// The object's name of a child as UTF-8; "<hr>" with the result code on a failure.
std::string name_of(IAccessible* object, LONG id) {
  BSTR name = nullptr;
  const HRESULT result = object->get_accName(child(id), &name);
  if (result != S_OK) return "<" + std::to_string(result) + ">";
  std::string text = to_utf8(UnicodeString(name));
  SysFreeString(name);
  return text;
}

class GridAccessibleTest : public ColumnGridFixture<> {
 protected:
  void SetUp() override {
    // Four columns with column 3 shown, over ten rows. Each cell request is counted, so tests can
    // check that the owner was not asked.
    ColumnGridFixture::SetUp();
    // 10 rows of 4 columns: "r<row>c<position>", the header the captions.
    INIT_GRID g = five_columns_init();
    g.ColCount = 4;
    g.RowCount = 10;
    cg->init_grid(&g, kFiveColumns);
    cg->setColHidden(3, false);
    cg->OnCellData = [this](TObject*, GridCellData& d) {
      ++cell_requests;
      if (d.Row > 0) d.Text = u"r" + UnicodeString(d.Row) + u"c" + UnicodeString(d.Col);
    };
    cg->UpdateView();
    // Counted after UpdateView, so only strings made during the test itself are compared in
    // TearDown.
    strings_before = live_system_strings();
  }
  void TearDown() override {
    EXPECT_EQ(live_system_strings(), strings_before) << "every name given out was freed";
    QV_column_grid::EnableAccessibility = true;
    ColumnGridFixture::TearDown();
  }
  // The client asks the grid's window for its object.
  void connect(ClientObject& client) {
    // OBJID_CLIENT asks for the client area's object, the only one the grid answers with its own
    // object.
    ASSERT_EQ(AccessibleObjectFromWindow(cg->Handle(), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                         reinterpret_cast<void**>(&client.object)),
              S_OK);
  }

  int cell_requests = 0;
  int strings_before = 0;
};

// Ten rows of four columns give 10 * 1000 + 4 = 10004 children. A child's role is a cell, or a row
// once goRowSelect is set. get_accChild gives S_FALSE and a null pointer, because children are
// plain ids, not objects.
TEST_F(GridAccessibleTest, TheGridIsATableOfCellChildren) {
  ClientObject grid;
  connect(grid);
  ASSERT_NE(cg->AccessibleObject(), nullptr);
  LONG count = 0;
  EXPECT_EQ(grid->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 10004);
  VARIANT role;
  EXPECT_EQ(grid->get_accRole(child(0), &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_TABLE);
  EXPECT_EQ(grid->get_accRole(child(3003), &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_CELL);
  cg->SetOptions(cg->Options() | goRowSelect);
  EXPECT_EQ(grid->get_accRole(child(3003), &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_ROW);
  // The cell in column 2 of row 3.
  EXPECT_EQ(QV::GridAccessible::child_id(2, 3), 3003);
  EXPECT_EQ(name_of(grid.object, 0), "grid.test");
  // The out pointer starts non-null to show that the call writes null.
  IDispatch* cell = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(grid->get_accChild(child(3003), &cell), S_FALSE);
  EXPECT_EQ(cell, nullptr);
}

// Ids above the count or below zero, and variants that are not VT_I4, get E_INVALIDARG. The role
// variant is left VT_EMPTY in that case. For a valid child, value and description are not
// implemented, and name stays null through every call.
TEST_F(GridAccessibleTest, ChildrenOutsideTheGridAreInvalid) {
  ClientObject grid;
  connect(grid);
  BSTR name = nullptr;
  EXPECT_EQ(grid->get_accName(child(10005), &name), E_INVALIDARG);
  EXPECT_EQ(grid->get_accName(child(-1), &name), E_INVALIDARG);
  VARIANT text_child;
  text_child.vt = VT_BSTR;
  text_child.bstrVal = nullptr;
  EXPECT_EQ(grid->get_accName(text_child, &name), E_INVALIDARG);
  VARIANT role;
  EXPECT_EQ(grid->get_accRole(child(10005), &role), E_INVALIDARG);
  EXPECT_EQ(role.vt, VT_EMPTY);
  EXPECT_EQ(grid->get_accValue(child(10005), &name), E_INVALIDARG);
  EXPECT_EQ(grid->get_accValue(child(5), &name), E_NOTIMPL);
  EXPECT_EQ(grid->get_accDescription(child(5), &name), E_NOTIMPL);
  EXPECT_EQ(name, nullptr);
}

// Ids inside the child count can name no cell. 1005 is position 4 of row 1, but only positions 0
// to 3 exist, and 10001 is row 10, equal to RowCount. These get an empty name and OnCellData is
// not called.
TEST_F(GridAccessibleTest, AnIdThatNamesNoCellHasAnEmptyNameAndTheOwnerIsNotAsked) {
  ClientObject grid;
  connect(grid);
  cell_requests = 0;
  // Column past the last (column 4 of row 1); row at the row count.
  EXPECT_EQ(name_of(grid.object, 1005), "");
  EXPECT_EQ(name_of(grid.object, 10001), "");
  EXPECT_EQ(cell_requests, 0);
}

// The first name asked after the current column changes is "Kolumna:", the caption and ":",
// followed by the cell text. A second request for the same cell gives the text alone.
TEST_F(GridAccessibleTest, TheFirstNameAfterAColumnChangeNamesTheColumn) {
  ClientObject grid;
  connect(grid);
  cg->SetFocus();
  cg->SetCol(1);
  cg->setRow(2);
  EXPECT_EQ(name_of(grid.object, 2002), "Kolumna:Name:r2c1");
  cg->SetCol(2);
  EXPECT_EQ(name_of(grid.object, 2003), "Kolumna:Size:r2c2");
  EXPECT_EQ(name_of(grid.object, 2003), "r2c2");
  // The selection column has no header text: no column prefix.
  cg->SetCol(0);
  EXPECT_EQ(name_of(grid.object, 2001), "r2c0");
}

// In row selection, the name of a child lists every column of its row, each on a new line after "-
// ".
TEST_F(GridAccessibleTest, InRowSelectionEveryColumnOfTheRowIsNamed) {
  ClientObject grid;
  connect(grid);
  cg->SetOptions(cg->Options() | goRowSelect);
  EXPECT_EQ(name_of(grid.object, 2003), "\n- r2c0\n- r2c1\n- r2c2\n- r2c3");
}

TEST_F(GridAccessibleTest, StatesSelectionAndFocus) {
  // Another control takes focus first, so the grid starts unfocused. The current cell 3003 is then
  // the selection but not FOCUSED, and get_accFocus answers S_FALSE with an empty variant.
  auto* other = new TEdit(form);
  other->SetParent(form);
  other->SetBounds(0, 300, 100, 20);
  other->SetFocus();
  ClientObject grid;
  connect(grid);
  cg->SetCol(2);
  cg->setRow(3);
  VARIANT selection;
  EXPECT_EQ(grid->get_accSelection(&selection), S_OK);
  EXPECT_EQ(selection.lVal, 3003);
  VARIANT state;
  EXPECT_EQ(grid->get_accState(child(3003), &state), S_OK);
  EXPECT_EQ(state.lVal, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE);
  VARIANT focus;
  EXPECT_EQ(grid->get_accFocus(&focus), S_FALSE);
  EXPECT_EQ(focus.vt, VT_EMPTY);
  // Once the grid has focus, only the current cell adds STATE_SYSTEM_FOCUSED. The grid itself is
  // reported as focus with VT_I4 id 0.
  cg->SetFocus();
  EXPECT_EQ(grid->get_accState(child(3003), &state), S_OK);
  EXPECT_EQ(state.lVal, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSED);
  EXPECT_EQ(grid->get_accState(child(3002), &state), S_OK);
  EXPECT_EQ(state.lVal, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE);
  // The grid itself: the standard object's state of the window.
  EXPECT_EQ(grid->get_accState(child(0), &state), S_OK);
  EXPECT_EQ(state.lVal, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
  EXPECT_EQ(grid->get_accFocus(&focus), S_OK);
  EXPECT_EQ(focus.vt, VT_I4);
  EXPECT_EQ(focus.lVal, 0);
  // The parent: the form's client area.
  IDispatch* parent = nullptr;
  EXPECT_EQ(grid->get_accParent(&parent), S_OK);
  ASSERT_NE(parent, nullptr);
  IAccessible* form_object = nullptr;
  ASSERT_EQ(parent->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&form_object)), S_OK);
  VARIANT role;
  form_object->get_accRole(child(0), &role);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_CLIENT);
  form_object->Release();
  parent->Release();
}

// Events are cleared after the grid takes focus, so only those from the moves remain. Every one
// must come from the grid window's client object.
TEST_F(GridAccessibleTest, MovingTheCurrentCellIsAnnounced) {
  cg->SetFocus();
  win::clear_win_events();
  cg->SetCol(2);
  cg->setRow(3);
  std::vector<std::pair<DWORD, LONG>> events;
  for (const win::WinEventRecord& e : win::win_events()) {
    EXPECT_EQ(e.window, cg->Handle());
    EXPECT_EQ(e.object, OBJID_CLIENT);
    events.emplace_back(e.event, e.child);
  }
  ASSERT_FALSE(events.empty());
  // Only the last two events are compared, so the events from the column move before the row move
  // don't matter.
  const std::vector<std::pair<DWORD, LONG>> last = {events.end() - 2, events.end()};
  EXPECT_EQ(last, (std::vector<std::pair<DWORD, LONG>>{{EVENT_OBJECT_SELECTION, 3003}, {EVENT_OBJECT_FOCUS, 3003}}));
}

// Enumeration yields child ids 1 to 10004 in order. Next returns S_FALSE with the count it could
// fill when fewer remain. It accepts a null fetched pointer, but a null array gets E_INVALIDARG
// with fetched set to 0.
TEST_F(GridAccessibleTest, EnumeratingTheChildren) {
  ClientObject grid;
  connect(grid);
  IEnumVARIANT* children = nullptr;
  ASSERT_EQ(grid->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&children)), S_OK);
  VARIANT items[5];
  ULONG fetched = 99;
  EXPECT_EQ(children->Next(2, items, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(items[0].lVal, 1);
  EXPECT_EQ(items[1].lVal, 2);
  // Three children left: five asked, three stored.
  EXPECT_EQ(children->Reset(), S_OK);
  EXPECT_EQ(children->Skip(10001), S_OK);
  EXPECT_EQ(children->Next(5, items, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 3u);
  EXPECT_EQ(items[0].lVal, 10002);
  EXPECT_EQ(items[2].lVal, 10004);
  // Without the fetched count nothing is written through it.
  EXPECT_EQ(children->Reset(), S_OK);
  EXPECT_EQ(children->Next(2, items, nullptr), S_OK);
  EXPECT_EQ(children->Next(1, nullptr, &fetched), E_INVALIDARG);
  EXPECT_EQ(fetched, 0u);
  // The clone starts at the original's position: two items were taken after Reset, so its next
  // item is 3.
  IEnumVARIANT* copy = nullptr;
  ASSERT_EQ(children->Clone(&copy), S_OK);
  EXPECT_EQ(copy->Next(1, items, &fetched), S_OK);
  EXPECT_EQ(items[0].lVal, 3);
  // Skipping past the end returns S_FALSE and leaves nothing more to fetch.
  EXPECT_EQ(children->Skip(20000), S_FALSE);
  EXPECT_EQ(children->Next(1, items, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  copy->Release();
  children->Release();
}

// Out values start non-null or non-zero to show that each call clears them. Help, default action,
// help topic and shortcut answer S_FALSE with a null string. Location, navigation, hit testing,
// selection and setting a name answer E_NOTIMPL, and location zeroes its four outputs, so their
// sum is 0. The default action and setting a value answer DISP_E_MEMBERNOTFOUND. There is no type
// info, and an unknown interface gets E_NOINTERFACE with a null pointer.
TEST_F(GridAccessibleTest, TheUnimplementedAnswers) {
  ClientObject grid;
  connect(grid);
  BSTR text = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(grid->get_accHelp(child(0), &text), S_FALSE);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(grid->get_accDefaultAction(child(1), &text), S_FALSE);
  LONG topic = 5;
  EXPECT_EQ(grid->get_accHelpTopic(&text, child(0), &topic), S_FALSE);
  EXPECT_EQ(grid->get_accKeyboardShortcut(child(0), &text), S_FALSE);
  LONG l = 1, t = 1, w = 1, h = 1;
  EXPECT_EQ(grid->accLocation(&l, &t, &w, &h, child(0)), E_NOTIMPL);
  EXPECT_EQ(l + t + w + h, 0);
  VARIANT v;
  EXPECT_EQ(grid->accNavigate(1, child(0), &v), E_NOTIMPL);
  EXPECT_EQ(grid->accHitTest(1, 1, &v), E_NOTIMPL);
  EXPECT_EQ(grid->accSelect(1, child(1)), E_NOTIMPL);
  EXPECT_EQ(grid->put_accName(child(1), nullptr), E_NOTIMPL);
  EXPECT_EQ(grid->accDoDefaultAction(child(1)), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(grid->put_accValue(child(1), nullptr), DISP_E_MEMBERNOTFOUND);
  UINT infos = 7;
  EXPECT_EQ(grid->GetTypeInfoCount(&infos), E_NOTIMPL);
  EXPECT_EQ(infos, 0u);
  void* other = reinterpret_cast<void*>(1);
  const IID unknown = {1, 2, 3, {4}};
  EXPECT_EQ(grid->QueryInterface(unknown, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
}

// Two clients get the same object pointer. The grid answers 0 for OBJID_WINDOW, so only the client
// area gets its object. With EnableAccessibility off, the window's standard client object answers
// instead, and TearDown switches the flag back on.
TEST_F(GridAccessibleTest, OneObjectPerGridAndOnlyForTheClientArea) {
  ClientObject first, second;
  connect(first);
  connect(second);
  EXPECT_EQ(first.object, second.object);
  EXPECT_EQ(cg->Perform(WM_GETOBJECT, 0, OBJID_WINDOW), 0);
  QV_column_grid::EnableAccessibility = false;
  // Switched off: the window's standard object answers.
  ClientObject standard;
  connect(standard);
  EXPECT_NE(standard.object, first.object);
  VARIANT role;
  standard->get_accRole(child(0), &role);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_CLIENT);
}

// The client still holds its reference after the grid is deleted. Every call on that object then
// returns RPC_E_DISCONNECTED and writes no name, and the reference is released as usual when the
// holder goes.
TEST_F(GridAccessibleTest, AnObjectHeldAfterItsGridIsGoneAnswersDisconnected) {
  ClientObject held;
  connect(held);
  delete cg;
  cg = nullptr;
  grid = nullptr;
  LONG count = 7;
  EXPECT_EQ(held->get_accChildCount(&count), RPC_E_DISCONNECTED);
  BSTR name = nullptr;
  EXPECT_EQ(held->get_accName(child(0), &name), RPC_E_DISCONNECTED);
  EXPECT_EQ(name, nullptr);
  VARIANT focus;
  EXPECT_EQ(held->get_accFocus(&focus), RPC_E_DISCONNECTED);
}

}  // namespace
