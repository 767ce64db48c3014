/*
 * Tests QV_editors_grid, which attaches an editor control to a column, opens it over the current
 * cell on a typed character, Enter or a double click, and on Tab, Enter, Escape, Up or Down closes
 * it and walks to the next cell that has an editor. The fixture swaps the base fixture's grid for
 * an editors grid. It gives every cell a text built from its column and row, records each
 * character that reaches the grid's own key press, and attaches line edits to columns 1 and 2,
 * leaving column 3 without one. Each test sets the current cell with go_to, drives keys, clicks or
 * messages through the form, pumps the message queue, and then checks the active editor, editor
 * mode, focus, current cell and popup menu. The refused pair lets a test mark one cell
 * GSF_NO_EDITOR through the same cell-data handler.
 */
#include "components/grids/QV_editors_grid.h"

#include <memory>
#include <string>
#include <vector>

#include "components/edits/QV_combo.h"
#include "components/edits/QV_combo_edit.h"
#include "components/edits/QV_date_picker.h"
#include "components/edits/QV_line_edit.h"
#include "components/edits/QV_multi_edit.h"
#include "components/edits/QV_number_edit.h"
#include "grid_fixture.h"
#include "platform/vcl/DateTime.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/control_messages.h"

namespace {

// Column 0 and row 0 fixed; columns 1 and 2 have editors, column 3 has none.
class EditorsGridTest : public GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    // The base grid is deleted and the inherited grid pointer is repointed at the editors grid, so
    // the inherited helpers, such as client_pixel, work on the grid under test.
    delete grid;
    eg = make_grid<QV_editors_grid>();
    grid = eg;
    form->Show();
    // goEditing is added to the grid's existing options with a bit-or rather than replacing them.
    eg->SetOptions(eg->Options() | goEditing);
    // Every cell's text is its column letter followed by its row digit, so (1,2) reads "b2" and
    // (2,3) reads "c3"; only the cell named by refused is also flagged GSF_NO_EDITOR.
    eg->OnCellData = [this](TObject*, GridCellData& d) {
      d.Text = text_of(d.Col, d.Row);
      if (d.Col == refused.first && d.Row == refused.second) d.AddStateFlag(GSF_NO_EDITOR);
    };
    // Tests compare grid_keys against what they typed to tell whether a character was taken by the
    // editor path or passed on to the grid.
    eg->OnKeyPress = [this](TObject*, char16_t& key) { grid_keys.push_back(key); };
    edit1 = new QV_line_edit(form);
    edit2 = new QV_line_edit(form);
    // Column 3 is left without an editor, so the walk must skip it and characters typed there go
    // to the grid.
    eg->setColEditors(1, edit1);
    eg->setColEditors(2, edit2);
    menu = new TPopupMenu(form);
    // The tests expect this menu on the control while no editor is open and no menu while one is
    // open.
    eg->setPopupMenu(0, menu);
    // A second focusable control on the form. It is used to take the focus away from an open
    // editor and to prove that Enter never hands the focus on to the next control.
    other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(0, 300, 100, 21);
    eg->UpdateView();
    // The grid is given the focus last, after the view is built, so typed keys reach it first.
    vcl_test::focus(eg);
  }

  // Column 1 and row 2 give 'a'+1 = 'b' and '0'+2 = '2', i.e. "b2". The row part stays a single
  // digit only for rows 0 to 9.
  static UnicodeString text_of(int col, int row) {
    return UnicodeString(std::u16string{static_cast<char16_t>(u'a' + col), static_cast<char16_t>(u'0' + row)});
  }
  // Each helper pumps after sending input, so messages the grid posts in response are handled
  // before the test checks anything.
  void key(WORD vk, TShiftState shift = 0) {
    vcl_test::key(form, vk, shift);
    vcl_test::pump();
  }
  void type(const UnicodeString& text) {
    vcl_test::type(form, text);
    vcl_test::pump();
  }
  // The column is set before the row; each setter can fire the grid's cell-selection handler.
  void go_to(int col, int row) {
    eg->SetCol(col);
    eg->SetRow(row);
  }
  // Reads the menu the control currently carries, through the TControl interface. It is compared
  // with nullptr while editing and with menu afterwards.
  TPopupMenu* control_menu() const { return static_cast<const TControl*>(eg)->PopupMenu(); }
  // The midpoint of the cell rectangle, used as a click target that lies well inside the cell.
  TPoint centre(int col, int row) const {
    const TRect r = eg->CellRect(col, row);
    return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  QV_editors_grid* eg = nullptr;
  QV_line_edit* edit1 = nullptr;
  QV_line_edit* edit2 = nullptr;
  TEdit* other = nullptr;
  TPopupMenu* menu = nullptr;
  // {-1, -1} matches no cell, so unless a test sets it, no cell is refused.
  std::pair<int, int> refused{-1, -1};
  std::vector<char16_t> grid_keys;
};

// An attached editor is a hidden child of the grid with no tab stop, a flat single border and a
// capability pointing back at the grid. A column without an editor and a column out of range both
// answer null.
TEST_F(EditorsGridTest, EditorsAreAttachedHiddenInsideTheGridAndOutOfTheTabOrder) {
  EXPECT_EQ(eg->getColEditors(1), edit1);
  EXPECT_EQ(eg->getColEditors(3), nullptr);
  EXPECT_EQ(eg->getColEditors(99), nullptr);
  EXPECT_FALSE(edit1->Visible());
  EXPECT_EQ(edit1->Parent(), eg);
  EXPECT_FALSE(edit1->TabStop());
  EXPECT_FALSE(edit1->Ctl3D());
  EXPECT_TRUE(edit1->BorderSingle());
  EXPECT_EQ(edit1->gridCapability().grid, eg);
  EXPECT_EQ(eg->getActiveEditor(), nullptr);
  EXPECT_TRUE(eg->GetCellState(1, 1) & GSF_EDITOR);
  EXPECT_TRUE(eg->GetCellState(3, 1) & GSF_NO_EDITOR);
}

// The character both opens the editor and is typed into it. LastKey is cleared, the grid's key
// press never sees the letter, the grid's menu is withdrawn, and the saved state keeps GSF_EDITOR.
TEST_F(EditorsGridTest, TypingALetterOpensTheEditorWithTheLetterTyped) {
  go_to(1, 2);
  type(u"x");
  ASSERT_EQ(eg->getActiveEditor(), edit1);
  EXPECT_TRUE(eg->EditorMode());
  EXPECT_TRUE(edit1->Focused());
  // AutoSelect selects the cell text on entry, so the letter replaces it.
  EXPECT_EQ(edit1->Text(), UnicodeString(u"x"));
  EXPECT_EQ(eg->LastKey(), 0);
  EXPECT_TRUE(grid_keys.empty());
  EXPECT_EQ(control_menu(), nullptr);
  EXPECT_TRUE(eg->SavedEditorState() & GSF_EDITOR);
}

TEST_F(EditorsGridTest, WithoutAutoSelectTheLetterFollowsTheCellText) {
  // With AutoSelect off, the cell text "b2" stays unselected and the letter is appended to it,
  // giving "b2x".
  edit1->SetAutoSelect(false);
  go_to(1, 2);
  type(u"x");
  EXPECT_EQ(edit1->Text(), UnicodeString(u"b2x"));
}

// Two characters are rejected in different ways: "+" is swallowed entirely, while the control
// character 0x01 opens nothing but still reaches the grid's key press.
TEST_F(EditorsGridTest, PlusAndControlCharactersOpenNothing) {
  go_to(1, 1);
  type(u"+");
  EXPECT_EQ(eg->getActiveEditor(), nullptr);
  // "+" is not even passed on to the grid's key press.
  EXPECT_TRUE(grid_keys.empty());
  type(u"\x01");
  EXPECT_EQ(eg->getActiveEditor(), nullptr);
  EXPECT_FALSE(eg->EditorMode());
  EXPECT_EQ(grid_keys, (std::vector<char16_t>{u'\x01'}));
}

TEST_F(EditorsGridTest, ACellWithoutAnEditorPassesTheCharacterToTheGrid) {
  go_to(3, 1);
  type(u"q");
  EXPECT_EQ(eg->getActiveEditor(), nullptr);
  EXPECT_FALSE(eg->EditorMode());
  EXPECT_EQ(grid_keys, (std::vector<char16_t>{u'q'}));
}

// OnCanActivateEditor is asked with each character. Returning false for 'n' sends that character
// to the grid's key press instead, while 'y' opens the editor.
TEST_F(EditorsGridTest, CanActivateEditorMayStopTheCharacter) {
  std::vector<char16_t> asked;
  eg->OnCanActivateEditor = [&](TObject*, char16_t key) {
    asked.push_back(key);
    return key != u'n';
  };
  go_to(1, 1);
  type(u"n");
  EXPECT_EQ(eg->getActiveEditor(), nullptr);
  EXPECT_EQ(grid_keys, (std::vector<char16_t>{u'n'}));
  type(u"y");
  EXPECT_EQ(eg->getActiveEditor(), edit1);
  EXPECT_EQ(asked, (std::vector<char16_t>{u'n', u'y'}));
}

// A typed carriage return opens the editor holding the cell's own text rather than replacing it.
TEST_F(EditorsGridTest, EnterOpensTheEditorWithTheCellText) {
  go_to(2, 3);
  type(u"\r");
  ASSERT_EQ(eg->getActiveEditor(), edit2);
  EXPECT_EQ(edit2->Text(), UnicodeString(u"c3"));
  // The editor lies over the cell, one pixel larger on every side.
  const TRect cell = eg->CellRect(2, 3);
  EXPECT_EQ(edit2->BoundsRect(), TRect(cell.left - 1, cell.top - 1, cell.right + 1, cell.bottom + 1));
}

// While editing, the edited cell reports the editor's live text through GetCellText. Escape drops
// it, so the cell reads the owner's "b1" again.
TEST_F(EditorsGridTest, LiveTextIsShownWhileEditingAndDroppedAfterwards) {
  go_to(1, 1);
  type(u"\r");
  type(u"zz");
  EXPECT_EQ(edit1->Text(), UnicodeString(u"zz"));
  EXPECT_EQ(eg->GetCellText(1, 1), UnicodeString(u"zz"));
  // Other cells keep the owner's text.
  EXPECT_EQ(eg->GetCellText(1, 2), UnicodeString(u"b2"));
  key(VK_ESCAPE);
  EXPECT_EQ(eg->GetCellText(1, 1), UnicodeString(u"b1"));
}

TEST_F(EditorsGridTest, EnterKeyOpensTheEditorAndAPolishLetterIsTypedIntoIt) {
  go_to(1, 2);
  // Here the Enter arrives as a virtual key rather than as a character. Later a non-ASCII letter
  // opens column 2's editor and replaces the text, just as an ASCII letter would.
  key(VK_RETURN);
  ASSERT_EQ(eg->getActiveEditor(), edit1);
  EXPECT_EQ(edit1->Text(), UnicodeString(u"b2"));
  key(VK_ESCAPE);
  go_to(2, 2);
  type(u"\u017c");
  ASSERT_EQ(eg->getActiveEditor(), edit2);
  EXPECT_EQ(edit2->Text(), UnicodeString(u"\u017c"));
  type(u"\u00f3\u0142w");
  EXPECT_EQ(eg->GetCellText(2, 2), UnicodeString(u"\u017c\u00f3\u0142w"));
}

// Escape restores the cell text before OnExit runs, so the handler sees "b2" rather than "x". The
// edit is marked Aborted, and the walk still moves from column 1 to column 2.
TEST_F(EditorsGridTest, EscapeBringsBackTheCellTextAndMovesOn) {
  std::vector<UnicodeString> left;
  edit1->OnExit = [&](TObject*, bool&) { left.push_back(edit1->Text()); };
  go_to(1, 2);
  type(u"x");
  EXPECT_EQ(edit1->Text(), UnicodeString(u"x"));
  key(VK_ESCAPE);
  EXPECT_EQ(left, (std::vector<UnicodeString>{u"b2"}));
  EXPECT_TRUE(edit1->Aborted());
  EXPECT_EQ(eg->Col(), 2);
  // Enter commits what was typed; the line edit tells that the visit changed it.
  go_to(1, 3);
  type(u"y");
  key(VK_RETURN);
  EXPECT_EQ(left.back(), UnicodeString(u"y"));
  EXPECT_TRUE(edit1->Modified());
  EXPECT_FALSE(edit1->Aborted());
  EXPECT_TRUE(eg->Focused());
  EXPECT_NE(form->ActiveControl(), other);
}

// The border colour is set to red, then the pixel one to the left of the cell's left edge at
// mid-height is sampled.
TEST_F(EditorsGridTest, TheEditorHasTheFlatLookOverTheCell) {
  edit1->set_color(QV_COLOR_ACTV_BORDER, clRed);
  go_to(1, 1);
  type(u"\r");
  const TRect cell = eg->CellRect(1, 1);
  // The editor's frame lies on the cell's edge, one pixel outside the cell.
  EXPECT_EQ(client_pixel(cell.left - 1, (cell.top + cell.bottom) / 2), ColorToRGB(clRed));
}

TEST_F(EditorsGridTest, LeavingKeysMoveOnToTheNextEditableCell) {
  struct Case {
    const char* name;
    int col, row;
    WORD key;
    int want_col, want_row;
  };
  // "Enter skips" starts at (2,1): column 3 has no editor, so the walk wraps to column 1 of row 2.
  // At (2,5), the last case, Tab finds no further cell and the cell stays put.
  const Case cases[] = {
      {"Tab to the next column", 1, 1, VK_TAB, 2, 1},
      {"Enter skips the column without editor and wraps", 2, 1, VK_RETURN, 1, 2},
      // Escape leaves the editor just as Enter and Tab do.
      {"Escape moves on too", 1, 3, VK_ESCAPE, 2, 3},
      {"Up moves the row up", 2, 3, VK_UP, 2, 2},
      {"Down moves the row down", 1, 3, VK_DOWN, 1, 4},
      {"after the last row the cell stays", 2, 5, VK_TAB, 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    go_to(c.col, c.row);
    // Each case opens the editor with a carriage return, then checks after the leaving key that
    // the editor is closed, the grid is focused, the menu is back and LastKey is cleared.
    type(u"\r");
    ASSERT_EQ(eg->getActiveEditor(), eg->getColEditors(c.col));
    key(c.key);
    EXPECT_EQ(eg->getActiveEditor(), nullptr);
    EXPECT_FALSE(eg->EditorMode());
    EXPECT_TRUE(eg->Focused());
    EXPECT_EQ(control_menu(), menu);
    EXPECT_EQ(eg->Col(), c.want_col);
    EXPECT_EQ(eg->Row(), c.want_row);
    EXPECT_EQ(eg->LastKey(), 0);
  }
}

TEST_F(EditorsGridTest, TheWalkSkipsCellsWhoseOwnerRefusedEditing) {
  // With (2,1) refused, Tab from (1,1) passes over it and over column 3, which has no editor, and
  // lands on (1,2).
  refused = {2, 1};
  go_to(1, 1);
  type(u"\r");
  key(VK_TAB);
  EXPECT_EQ(eg->Col(), 1);
  EXPECT_EQ(eg->Row(), 2);
  // A refused cell opens no editor either.
  go_to(2, 1);
  type(u"\r");
  EXPECT_EQ(eg->getActiveEditor(), nullptr);
  EXPECT_FALSE(eg->EditorMode());
}

TEST_F(EditorsGridTest, SelectNextCellMayChangeTheTarget) {
  std::vector<std::string> seen;
  // The handler gets the source (1,1), the proposed target (2,1) and the key code 9 (Tab). By
  // overwriting the target it sends the grid to (1,4) instead.
  eg->OnSelectNextCell = [&](TObject*, int col, int row, int& new_col, int& new_row, char16_t k) {
    seen.push_back(std::to_string(col) + "," + std::to_string(row) + "->" + std::to_string(new_col) + "," +
                   std::to_string(new_row) + " " + std::to_string(k));
    new_col = 1;
    new_row = 4;
  };
  go_to(1, 1);
  type(u"\r");
  key(VK_TAB);
  EXPECT_EQ(seen, (std::vector<std::string>{"1,1->2,1 9"}));
  EXPECT_EQ(eg->Col(), 1);
  EXPECT_EQ(eg->Row(), 4);
}

TEST_F(EditorsGridTest, SelectCellIsDisconnectedDuringTheWalkAndCalledOnceAfterwards) {
  std::vector<std::string> calls;
  eg->OnSelectCell = [&](TObject*, int col, int row, bool&) {
    calls.push_back(std::to_string(col) + "," + std::to_string(row));
  };
  go_to(2, 1);
  // go_to itself fires OnSelectCell, so the log is cleared first. From (2,1), Tab wraps to (1,2),
  // and only that final cell is reported, not the cells passed over.
  calls.clear();
  type(u"\r");
  key(VK_TAB);
  EXPECT_EQ(calls, (std::vector<std::string>{"1,2"}));
}

TEST_F(EditorsGridTest, FocusLossRunsTheExitWithoutMoving) {
  int exits = 0;
  edit1->OnExit = [&](TObject*, bool&) { ++exits; };
  go_to(1, 2);
  type(u"\r");
  type(u"new");
  // Moving the focus to another control runs OnExit exactly once, hides the editor and restores
  // the menu, but the current cell stays at (1,2).
  vcl_test::focus(other);
  vcl_test::pump();
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(edit1->Visible());
  EXPECT_FALSE(eg->EditorMode());
  EXPECT_EQ(control_menu(), menu);
  EXPECT_EQ(eg->Col(), 1);
  EXPECT_EQ(eg->Row(), 2);
}

TEST_F(EditorsGridTest, AClickOnTheGridFinishesTheEditAndSelectsTheCell) {
  go_to(1, 1);
  type(u"\r");
  const TPoint p = centre(2, 3);
  // A click on another cell closes the editor and selects the clicked cell (2,3), with the grid
  // keeping the focus.
  vcl_test::click(eg, p.x, p.y);
  vcl_test::pump();
  EXPECT_FALSE(edit1->Visible());
  EXPECT_FALSE(eg->EditorMode());
  EXPECT_EQ(eg->Col(), 2);
  EXPECT_EQ(eg->Row(), 3);
  EXPECT_TRUE(eg->Focused());
}

TEST_F(EditorsGridTest, AnEditorThatRefusesToLeaveBlocksPressesAndMoves) {
  bool refuse_exit = true;
  // While OnExit sets allow to false, a click elsewhere and SetRow(4) both leave the cell at
  // (1,1), and CheckFinishEditing answers false. Once exits are allowed, the same call returns
  // true, hides the editor and focuses the grid.
  edit1->OnExit = [&](TObject*, bool& allow) { allow = !refuse_exit; };
  go_to(1, 1);
  type(u"\r");
  const TPoint p = centre(2, 3);
  vcl_test::click(eg, p.x, p.y);
  EXPECT_TRUE(edit1->Visible());
  EXPECT_EQ(eg->Col(), 1);
  EXPECT_EQ(eg->Row(), 1);
  eg->SetRow(4);
  EXPECT_EQ(eg->Row(), 1);
  EXPECT_FALSE(eg->CheckFinishEditing(edit1));
  refuse_exit = false;
  EXPECT_TRUE(eg->CheckFinishEditing(edit1));
  EXPECT_FALSE(edit1->Visible());
  EXPECT_TRUE(eg->Focused());
}

TEST_F(EditorsGridTest, DoubleClickOpensTheEditorOnlyOnDataCellsWithoutCheckBox) {
  int before = 0;
  eg->OnBeforeDblClick = [&](TObject*) { ++before; };
  eg->setDblClickActivateEditor(true);
  const int checkbox_row = 4;
  auto data = eg->OnCellData;
  // The earlier handler is captured by value and called first, so the fixture's texts and refused
  // flag stay in place and row 4 additionally gets a check box.
  eg->OnCellData = [&, data](TObject* s, GridCellData& d) {
    data(s, d);
    if (d.Row == checkbox_row) d.AddStateFlag(GSF_CHECKBOX);
  };
  TPoint p = centre(2, checkbox_row);
  // OnBeforeDblClick runs for both double clicks. Only the plain data cell (2,2) opens an editor,
  // filled with the cell text "c2".
  vcl_test::double_click(eg, p.x, p.y);
  vcl_test::pump();
  EXPECT_EQ(eg->getActiveEditor(), nullptr);
  EXPECT_EQ(before, 1);
  p = centre(2, 2);
  vcl_test::double_click(eg, p.x, p.y);
  vcl_test::pump();
  EXPECT_EQ(eg->getActiveEditor(), edit2);
  EXPECT_EQ(edit2->Text(), UnicodeString(u"c2"));
  EXPECT_EQ(before, 2);
}

// setDblClickActivateEditor is left at its default here. The before-double-click handler still
// runs once, but no editor opens.
TEST_F(EditorsGridTest, DoubleClickWithoutTheOptionOpensNothing) {
  int before = 0;
  eg->OnBeforeDblClick = [&](TObject*) { ++before; };
  const TPoint p = centre(1, 2);
  vcl_test::double_click(eg, p.x, p.y);
  vcl_test::pump();
  EXPECT_EQ(eg->getActiveEditor(), nullptr);
  EXPECT_EQ(before, 1);
}

TEST_F(EditorsGridTest, StaleDataMakesTheEditorCommitAndLeave) {
  go_to(1, 1);
  type(u"\r");
  // Marking the data invalid while editing makes the editor commit and close. Validity is restored
  // at the end of the test.
  eg->setValidData(false);
  vcl_test::pump();
  EXPECT_FALSE(edit1->Visible());
  EXPECT_FALSE(eg->EditorMode());
  eg->setValidData(true);
}

TEST_F(EditorsGridTest, TheEditorFollowsColumnWidthChanges) {
  go_to(1, 1);
  type(u"\r");
  // Widening column 0 to 100 shifts column 1 to the right. The open editor follows, keeping left =
  // cell.left - 1 and width = cell width + 2.
  eg->SetColWidths(0, 100);
  const TRect cell = eg->CellRect(1, 1);
  EXPECT_EQ(edit1->Left(), cell.left - 1);
  EXPECT_EQ(edit1->Width(), cell.Width() + 2);
}

TEST_F(EditorsGridTest, TheEditorGrowsWithItsRow) {
  eg->setAutoRowHeight(true);
  go_to(1, 1);
  type(u"\r");
  // Three lines of live text make the row taller when it is measured while editing.
  edit1->SetText(u"one\ntwo\nthree");
  // UpdateRowHeight is called with the live three-line text in place, and afterwards the editor's
  // height again equals the new cell height plus 2.
  const int before = eg->RowHeights(1);
  eg->UpdateRowHeight(1, true);
  ASSERT_GT(eg->RowHeights(1), before);
  const TRect cell = eg->CellRect(1, 1);
  EXPECT_EQ(edit1->Height(), cell.Height() + 2);
}

TEST_F(EditorsGridTest, EditorRectangleIsLaidOutWithTheEditorBit) {
  std::vector<bool> editor_bit;
  // getEditorRect runs the cell text-rectangle pipeline with GSF_EDITOR_RECT set. The handler adds
  // 10 to the left edge only in that pass, and the flag is gone from CellData afterwards.
  eg->OnCellTextRect = [&](TObject*, TRect& r, GridCellData& d) {
    editor_bit.push_back(d.IsStateFlag(GSF_EDITOR_RECT));
    if (d.IsStateFlag(GSF_EDITOR_RECT)) r.left += 10;
  };
  go_to(1, 1);
  const TRect rect = eg->getEditorRect();
  EXPECT_EQ(rect.left, eg->CellRect(1, 1).left + 10);
  ASSERT_FALSE(editor_bit.empty());
  EXPECT_TRUE(editor_bit.back());
  EXPECT_FALSE(eg->CellData().IsStateFlag(GSF_EDITOR_RECT));
}

TEST_F(EditorsGridTest, UnsupportedControlsAreRefusedBeforeAnythingChanges) {
  auto* plain = new TEdit(form);
  // An unsupported control type makes setColEditors throw before anything changes: the column
  // stays empty and the control is not reparented. getGridCapability throws for the same control
  // but answers null for nullptr.
  try {
    eg->setColEditors(3, plain);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, UnicodeString(u"Niedozwolony typ edytora w QV_editors_grid!"));
  }
  EXPECT_EQ(eg->getColEditors(3), nullptr);
  EXPECT_NE(plain->Parent(), eg);
  EXPECT_THROW(eg->getGridCapability(plain), Exception);
  EXPECT_EQ(eg->getGridCapability(nullptr), nullptr);
}

TEST_F(EditorsGridTest, AttachingOutsideTheColumnsDoesNothingAndReplacingDetaches) {
  auto* third = new QV_line_edit(form);
  // Column 4 lies outside the grid's columns, so attaching there leaves the editor unattached.
  // Replacing column 1's editor detaches edit1.
  eg->setColEditors(4, third);
  EXPECT_EQ(third->gridCapability().grid, nullptr);
  eg->setColEditors(1, third);
  EXPECT_EQ(eg->getColEditors(1), third);
  EXPECT_EQ(edit1->gridCapability().grid, nullptr);
  eg->setColEditors(2, third);
  // One editor may serve two columns; RemoveEditor clears it from both and detaches it.
  eg->RemoveEditor(third);
  EXPECT_EQ(eg->getColEditors(1), nullptr);
  EXPECT_EQ(eg->getColEditors(2), nullptr);
  EXPECT_EQ(third->gridCapability().grid, nullptr);
}

TEST_F(EditorsGridTest, AnEditorDestroyedFirstLeavesTheGrid) {
  // Deleting an editor first removes it from the grid's column table, so Enter on its column then
  // opens nothing.
  delete edit1;
  edit1 = nullptr;
  EXPECT_EQ(eg->getColEditors(1), nullptr);
  go_to(1, 1);
  type(u"\r");
  EXPECT_EQ(eg->getActiveEditor(), nullptr);
}

TEST_F(EditorsGridTest, AGridDestroyedFirstDetachesItsEditors) {
  delete eg;
  // Both pointers are cleared after the delete so no later code reaches the destroyed grid.
  grid = eg = nullptr;
  EXPECT_EQ(edit1->gridCapability().grid, nullptr);
  EXPECT_EQ(edit2->gridCapability().grid, nullptr);
}

TEST_F(EditorsGridTest, KeyDownTakesOnlyTheLeavingKeysAndOnlyWhileAttached) {
  QV_grid_capability& cap = edit1->gridCapability();
  struct Case {
    WORD key;
    bool taken;
  };
  // Tab, Enter, Escape, Up and Down are taken, and the taken key is recorded in cap.key. Left and
  // a letter are refused and leave cap.key at 0.
  const Case cases[] = {{VK_TAB, true}, {VK_RETURN, true}, {VK_ESCAPE, true}, {VK_UP, true},
                        {VK_DOWN, true}, {VK_LEFT, false}, {'A', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    WORD k = c.key;
    EXPECT_EQ(cap.key_down(k, ssShift), c.taken);
    EXPECT_EQ(cap.key, c.taken ? c.key : 0);
    vcl_test::pump();
  }
  // A capability constructed with no grid takes no key at all.
  QV_grid_capability detached(nullptr);
  WORD k = VK_TAB;
  EXPECT_FALSE(detached.key_down(k, 0));
}

TEST_F(EditorsGridTest, KeyPressSwallowsEnter) {
  QV_grid_capability& cap = edit1->gridCapability();
  char16_t k = u'\r';
  // key_press returns false for every character. It zeroes Enter so the edit never receives it,
  // and passes 'a' through unchanged.
  EXPECT_FALSE(cap.key_press(k));
  EXPECT_EQ(k, 0);
  k = u'a';
  EXPECT_FALSE(cap.key_press(k));
  EXPECT_EQ(k, u'a');
}

TEST_F(EditorsGridTest, WithoutUseKeyPressCharactersOpenNoEditor) {
  // With key press handling off, letters go straight to the grid's key press, but Enter still
  // opens the editor.
  eg->setUseKeyPress(false);
  go_to(1, 1);
  type(u"x");
  EXPECT_EQ(eg->getActiveEditor(), nullptr);
  EXPECT_EQ(grid_keys, (std::vector<char16_t>{u'x'}));
  // Enter still opens it through the platform's key press.
  type(u"\r");
  EXPECT_EQ(eg->getActiveEditor(), edit1);
}

TEST_F(EditorsGridTest, TheWheelIsIgnoredWhileEditing) {
  go_to(1, 3);
  type(u"\r");
  // The wheel delta -120 (one notch down) is packed into the high word of WPARAM. While editing,
  // neither the row nor the editor reacts.
  eg->Perform(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<unsigned>(-120) << 16), 0);
  EXPECT_EQ(eg->Row(), 3);
  EXPECT_TRUE(edit1->Visible());
}

TEST_F(EditorsGridTest, DatePickerTakesTheTextAsADateOrToday) {
  auto* picker = new QV_date_picker(form);
  eg->setColEditors(3, picker);
  go_to(3, 1);
  type(u"\r");
  ASSERT_EQ(eg->getActiveEditor(), picker);
  // "d1" is no date.
  EXPECT_EQ(picker->Date().Val, Date().Val);
  key(VK_ESCAPE);
  auto data = eg->OnCellData;
  eg->OnCellData = [&, data](TObject* s, GridCellData& d) {
    data(s, d);
    if (d.Col == 3) d.Text = u"2024-02-29";
  };
  go_to(3, 2);
  type(u"\r");
  EXPECT_EQ(picker->Date().Val, EncodeDate(2024, 2, 29).Val);
  // Up and Down change the date; they do not leave the picker.
  key(VK_UP);
  EXPECT_EQ(picker->Text(), UnicodeString(u"2025-02-28"));
  EXPECT_EQ(eg->getActiveEditor(), picker);
  EXPECT_EQ(eg->GetCellText(3, 2), UnicodeString(u"2025-02-28"));
  key(VK_RETURN);
  EXPECT_EQ(eg->getActiveEditor(), nullptr);
  EXPECT_TRUE(eg->Focused());
}

TEST_F(EditorsGridTest, ANumberEditRefusingItsValueKeepsTheGridInTheCell) {
  auto* number = new QV_number_edit(form);
  // With the maximum at 10, Ctrl+A selects all the text before 99 is typed. Enter then raises one
  // modal message, and the editor keeps the focus, its cell and its earlier text "1".
  number->setMax(10);
  eg->setColEditors(3, number);
  go_to(3, 1);
  type(u"\r");
  ASSERT_EQ(eg->getActiveEditor(), number);
  // The cell's text is no number: the edit shows what its range holds of it.
  EXPECT_EQ(number->Text(), UnicodeString(u"1"));
  key('A', ssCtrl);
  type(u"99");
  key(VK_RETURN);
  // The message box answered; the editor stays over its cell with the entry's value.
  EXPECT_EQ(vcl_script::modal_log().size(), 1u);
  EXPECT_EQ(eg->getActiveEditor(), number);
  EXPECT_TRUE(number->Focused());
  EXPECT_EQ(number->Text(), UnicodeString(u"1"));
  EXPECT_TRUE(eg->EditorMode());
  EXPECT_EQ(eg->Col(), 3);
  key('A', ssCtrl);
  // 7 is accepted. Column 3 is the last column, so the walk from (3,1) wraps to (1,2).
  type(u"7");
  key(VK_RETURN);
  EXPECT_EQ(eg->getActiveEditor(), nullptr);
  EXPECT_EQ(number->Value(), 7);
  EXPECT_EQ(eg->Col(), 1);
  EXPECT_EQ(eg->Row(), 2);
}

TEST_F(EditorsGridTest, AComboEditPickHandsTheFocusBackToTheGrid) {
  auto* combo = new QV_combo_edit(form);
  combo->set_show_button(true);
  combo->setExitAfterCloseUp(true);
  for (const char16_t* item : {u"IfcWall", u"IfcSlab", u"IfcDoor"}) combo->ListBox()->Items()->Add(item);
  std::vector<UnicodeString> left;
  combo->OnExit = [&](TObject*, bool&) { left.push_back(combo->Text()); };
  eg->setColEditors(3, combo);
  go_to(3, 1);
  type(u"\r");
  ASSERT_EQ(eg->getActiveEditor(), combo);
  // F4 drops the list, and two Downs select the second item, "IfcSlab". Enter closes the list,
  // OnExit sees the picked text, and the grid moves on as Enter would.
  key(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  key(VK_DOWN);
  key(VK_DOWN);
  key(VK_RETURN);
  // The grid has the focus, the edit's exit ran, and the grid moved on as after Enter.
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_TRUE(eg->Focused());
  EXPECT_EQ(left, (std::vector<UnicodeString>{u"IfcSlab"}));
  EXPECT_EQ(eg->getActiveEditor(), nullptr);
  EXPECT_EQ(eg->Col(), 1);
  EXPECT_EQ(eg->Row(), 2);
  // A click on an item does the same, and stays on the cell.
  go_to(3, 2);
  type(u"\r");
  key(VK_F4);
  const TRect row = combo->ListBox()->ItemRect(2);
  // Clicking the third item (index 2) commits and returns the focus to the grid, but unlike Enter
  // it leaves the grid on column 3.
  vcl_test::click(combo->ListBox(), row.left + 5, row.top + 3);
  EXPECT_TRUE(eg->Focused());
  EXPECT_EQ(left.back(), UnicodeString(u"IfcDoor"));
  EXPECT_EQ(eg->getActiveEditor(), nullptr);
  EXPECT_EQ(eg->Col(), 3);
}

TEST_F(EditorsGridTest, AComboEditShowsTheNextCellsTextAsItIsWithoutCompletingIt) {
  auto* combo = new QV_combo_edit(form);
  combo->SetWantReturns(false);
  combo->set_show_button(true);
  combo->ListBox()->Items()->Add(u"d2 \u015bciana");
  eg->setColEditors(3, combo);
  go_to(3, 1);
  type(u"\r");
  ASSERT_EQ(eg->getActiveEditor(), combo);
  // Typing q and pressing Tab leaves the editor once. The next cell's text "d2" is a prefix of the
  // only item, yet the editor must show exactly "d2", uncompleted.
  type(u"q");
  key(VK_TAB);
  ASSERT_EQ(eg->getActiveEditor(), nullptr);
  // The cell below begins like an item; only typing completes, not the cell's own text.
  go_to(3, 2);
  type(u"\r");
  ASSERT_EQ(eg->getActiveEditor(), combo);
  EXPECT_EQ(combo->Text(), UnicodeString(u"d2"));
}

TEST_F(EditorsGridTest, AComboLiesBesideTheGridOverTheCellAndKeepsUpAndDown) {
  // QV_combo is parented to the form, not the grid, so its position is the cell's position offset
  // by the grid's Left and Top. The grid is moved to Left 20 so that the offset shows.
  auto* combo = new QV_combo(form);
  for (const char16_t* item : {u"Any", u"Equal", u"NotEqual"}) combo->Items()->Add(item);
  eg->SetLeft(20);
  eg->setColEditors(3, combo);
  EXPECT_EQ(combo->Parent(), form);
  EXPECT_FALSE(combo->TabStop());
  auto data = eg->OnCellData;
  eg->OnCellData = [&, data](TObject* s, GridCellData& d) {
    data(s, d);
    if (d.Col == 3) d.Text = u"Equal";
  };
  go_to(3, 2);
  type(u"\r");
  ASSERT_EQ(eg->getActiveEditor(), combo);
  EXPECT_TRUE(combo->Focused());
  // The cell text "Equal" selects item index 1.
  EXPECT_EQ(combo->ItemIndex(), 1);
  // The cell's rectangle grown by a pixel, moved from the grid's client area onto its
  // parent; the field as high as that less the frame.
  const TRect cell = eg->CellRect(3, 2);
  EXPECT_EQ(combo->Left(), eg->Left() + cell.left);
  EXPECT_EQ(combo->Top(), eg->Top() + cell.top);
  EXPECT_EQ(combo->ComboHeight(), cell.Height() + 2 - 6);
  EXPECT_EQ(combo->Height(), cell.Height() + 2);
  // Down steps to the next item, "NotEqual", instead of leaving. Enter then walks from (3,2) to
  // (1,3).
  key(VK_DOWN);
  EXPECT_EQ(eg->getActiveEditor(), combo);
  EXPECT_EQ(combo->Text(), UnicodeString(u"NotEqual"));
  // Enter leaves the editor for the grid, never for the form's next control.
  key(VK_RETURN);
  EXPECT_EQ(eg->getActiveEditor(), nullptr);
  EXPECT_TRUE(eg->Focused());
  EXPECT_EQ(eg->Col(), 1);
  EXPECT_EQ(eg->Row(), 3);
}

TEST_F(EditorsGridTest, AMultiLineEditorGrowsItsRowAndHandsOnlyCtrlArrowsToTheGrid) {
  auto* memo = new QV_multi_edit(form);
  memo->SetScrollBars(TScrollStyle::ssVertical);
  eg->setColEditors(3, memo);
  // Attaching the multi-line edit forces its scroll bars to none and turns Ctl3D off, even though
  // vertical bars were requested.
  EXPECT_EQ(memo->ScrollBars(), TScrollStyle::ssNone);
  EXPECT_FALSE(memo->Ctl3D());
  eg->setAutoRowHeight(true);
  go_to(3, 2);
  type(u"\r");
  ASSERT_EQ(eg->getActiveEditor(), memo);
  // The editor asks for every key, so that Tab and Enter reach it.
  EXPECT_TRUE(memo->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
  // The formatting rectangle lies inside the editor.
  EXPECT_LE(memo->FormatRect().right, memo->Width());
  const int before = eg->RowHeights(2);
  key(VK_END);
  // Ctrl+Enter adds lines while plain Enter leaves. The two added lines make the row taller, and
  // the editor height tracks the cell height plus 2.
  key(VK_RETURN, ssCtrl);
  type(u"second line");
  key(VK_RETURN, ssCtrl);
  type(u"third line");
  EXPECT_GT(eg->RowHeights(2), before);
  EXPECT_EQ(memo->Height(), eg->CellRect(3, 2).Height() + 2);
  // A plain Up moves the caret within the text; Ctrl+Up leaves for the row above.
  key(VK_UP);
  EXPECT_EQ(eg->getActiveEditor(), memo);
  key(VK_UP, ssCtrl);
  EXPECT_EQ(eg->getActiveEditor(), nullptr);
  EXPECT_EQ(eg->Row(), 1);
  EXPECT_EQ(eg->Col(), 3);
}

// A grid that refuses one column's cells, as the column grid does for hidden columns.
class RefusingGrid : public QV_editors_grid {
 public:
  using QV_editors_grid::QV_editors_grid;
  // Rejects every column-2 cell in the drawing pipeline and hands all other cells to the base
  // class.
  bool initCellDrawing(int col, int row, const TRect& rect, TGridDrawState state) override {
    if (col == 2) return false;
    return QV_editors_grid::initCellDrawing(col, row, rect, state);
  }
};

// showEditor still returns true for a refused cell, but the editor stays hidden.
TEST_F(EditorsGridTest, ACellRefusedByTheCellPipelineAnswersTrueWithoutShowing) {
  auto* g = make_grid<RefusingGrid>();
  auto* e = new QV_line_edit(form);
  g->setColEditors(2, e);
  EXPECT_TRUE(g->showEditor(2, 1));
  EXPECT_FALSE(e->Visible());
}

}  // namespace
