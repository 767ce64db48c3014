/*
 * Checks the column chooser dialog that executeColumnDialog opens modally over the five-column
 * grid. run queues a script that acts on the shown dialog, then starts the dialog; the script
 * reads each list row's caption, state image and data, and clicks images and buttons. Hiding,
 * showing and moving columns take effect on the grid while the dialog is still open, so the
 * scripts check cg directly. Other tests check what remains after the dialog closes.
 */
#include "components/grids/Tdlg_cols.h"

#include <functional>
#include <string>
#include <vector>

#include "column_grid_fixture.h"
#include "tests/app/handler_memory.h"

namespace {

class ColumnChooserTest : public ColumnGridFixture<> {
 protected:
  // Runs the chooser with `act` as the user's actions; afterwards the dialog is gone.
  void run(const std::function<void(Tdlg_cols&)>& act) {
    // The script must be queued before the modal call, which returns only once the dialog closes.
    vcl_script::queue_modal([act](TCustomForm& form) { act(static_cast<Tdlg_cols&>(form)); });
    cg->executeColumnDialog();
  }
  static std::vector<std::string> captions(Tdlg_cols& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.list->ItemCount(); ++i) out.push_back(to_utf8(d.list->Item(i)->Caption));
    return out;
  }
  static std::vector<int> states(Tdlg_cols& d) {
    std::vector<int> out;
    for (int i = 0; i < d.list->ItemCount(); ++i) out.push_back(d.list->Item(i)->StateIndex);
    return out;
  }
  // A user's click on the row's state image.
  static void click_state(Tdlg_cols& d, int row) {
    const TRect icon = d.list->StateIconRect(row);
    // Clicks 3 pixels inside the state icon's top-left corner.
    vcl_test::click(d.list, icon.left + 3, icon.top + 3);
  }
};

TEST_F(ColumnChooserTest, ListsTheColumnsInDisplayOrderWithTheirStates) {
  // Column 2 (Size) becomes the align column. After exchanging 1 and 4, the display order of ids
  // is 0, 4, 2, 3, 1.
  init(2);
  cg->Columns()->Items(1)->Caption = u"Two\r\nlines";
  cg->Columns()->Items(4)->Disabled = true;
  cg->ExchangeColumns(1, 4, true);
  run([](Tdlg_cols& d) {
    // Position 0 without a caption is the selection column; line breaks become blanks.
    EXPECT_EQ(captions(d), (std::vector<std::string>{"Zaznaczenie", "Note", "Size", "Hidden", "Two lines"}));
    // Greyed: id 0, the align column 2 and the disabled column 4.
    EXPECT_EQ(states(d), (std::vector<int>{CSI_SHOWN_GREYED, CSI_SHOWN_GREYED, CSI_SHOWN_GREYED, CSI_HIDDEN, CSI_SHOWN}));
    // Row 1 is Note, whose id is 4, yet its Data is 1.
    EXPECT_EQ(d.list->Item(1)->Data, 1);
    EXPECT_TRUE(d.btn_dolicz->Enabled());
    EXPECT_TRUE(d.btn_dolicz->Checked());
    EXPECT_EQ(d.btn_dolicz->Caption(), UnicodeString(u"Dolicz kolumnę Size"));
    EXPECT_EQ(d.Caption(), UnicodeString(u"Wybierz kolumny"));
    // Row 1, the first row after the selection column, starts out selected.
    EXPECT_EQ(d.list->ItemIndex(), 1);
  });
}

TEST_F(ColumnChooserTest, ColumnsNotListedAndTheCheckBoxOfSharedWidth) {
  // With -2 the box is enabled under a general caption. A column set not visible is left out of
  // the list, and an Align column shows greyed.
  init(-2);
  cg->Columns()->Items(3)->setVisible(false);
  cg->Columns()->Items(2)->Align = true;
  run([](Tdlg_cols& d) {
    EXPECT_EQ(captions(d), (std::vector<std::string>{"Zaznaczenie", "Name", "Size", "Note"}));
    EXPECT_EQ(d.list->Item(2)->StateIndex, CSI_SHOWN_GREYED);
    EXPECT_TRUE(d.btn_dolicz->Enabled());
    EXPECT_EQ(d.btn_dolicz->Caption(), UnicodeString(u"Doliczaj kolumny"));
  });
  // With -1 the box is disabled.
  init(-1);
  run([](Tdlg_cols& d) { EXPECT_FALSE(d.btn_dolicz->Enabled()); });
}

TEST_F(ColumnChooserTest, TheFormFitsItsRowsAndTakesTheGridsColours) {
  init();
  cg->Colors()->set_colors(QV_Colors::iGradientLo, 0x123456);
  cg->Colors()->set_colors(QV_Colors::iBorderHi, 0x0000AA);
  run([](Tdlg_cols& d) {
    const int rows = d.list->ItemCount();
    // The list is sized for one row more than it holds, plus the header, the bottom panel, both
    // client borders and the check panel.
    EXPECT_EQ(d.ClientHeight(), d.list->HeaderHeight() + d.list->RowHeight() * (rows + 1) + d.pnl_bottom->Height() +
                                    2 * d.pnl_client->BorderWidth() + d.pnl_check->Height());
    // The form and the bottom panel take colours from the grid's colour table, while the list
    // stays white.
    EXPECT_EQ(d.Color(), 0x123456);
    EXPECT_EQ(d.pnl_bottom->ColorBorderHi(), 0x0000AA);
    EXPECT_EQ(d.list->Color(), clWhite);
    // The whole list is seen.
    EXPECT_LE(d.list->ItemRect(rows - 1).bottom, d.list->ClientHeight());
  });
}

TEST_F(ColumnChooserTest, ClickingAStateImageHidesAndShowsTheColumn) {
  init();
  run([this](Tdlg_cols& d) {
    // Hides Note at once, while the dialog is still open; Hidden (row 3) is shown by its click.
    click_state(d, 4);  // Note
    EXPECT_EQ(d.list->Item(4)->StateIndex, CSI_HIDDEN);
    EXPECT_TRUE(cg->getColHidden(4));
    click_state(d, 3);  // Hidden by the table
    EXPECT_FALSE(cg->getColHidden(3));
    click_state(d, 4);
    EXPECT_FALSE(cg->getColHidden(4));
    // A greyed row never flips.
    click_state(d, 0);
    EXPECT_EQ(d.list->Item(0)->StateIndex, CSI_SHOWN_GREYED);
    EXPECT_FALSE(cg->getColHidden(0));
  });
  // The change to the table-hidden column outlasts the dialog.
  EXPECT_FALSE(cg->getColHidden(3));
}

TEST_F(ColumnChooserTest, APressAndAReleaseOnDifferentRowsChangeNothing) {
  init();
  run([this](Tdlg_cols& d) {
    const TRect from = d.list->StateIconRect(2);
    const TRect to = d.list->StateIconRect(4);
    vcl_test::mouse_down(d.list, from.left + 3, from.top + 3);
    // The press records row 2; a release on row 4 clears it to -1 and flips neither row.
    EXPECT_EQ(d.pressedRow(), 2);
    vcl_test::mouse_up(d.list, to.left + 3, to.top + 3);
    EXPECT_EQ(d.pressedRow(), -1);
    EXPECT_EQ(d.list->Item(4)->StateIndex, CSI_SHOWN);
    EXPECT_FALSE(cg->getColHidden(2));
    // A press on the caption forgets the row.
    const TRect row = d.list->ItemRect(2);
    // A press on the caption part of the row also clears the recorded row.
    vcl_test::mouse_down(d.list, row.right - 10, row.top + 3);
    EXPECT_EQ(d.pressedRow(), -1);
  });
}

TEST_F(ColumnChooserTest, MovingKeepsTheFirstRowAndStopsAtTheEnds) {
  init();
  run([this](Tdlg_cols& d) {
    d.list->SetItemIndex(1);
    // Row 1 cannot move above the selection column, so nothing changes and the selection stays.
    vcl_test::click(d.btn_move_up);
    EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(d.list->ItemIndex(), 1);
    d.list->SetItemIndex(2);
    vcl_test::click(d.btn_move_up);
    EXPECT_EQ(ids(), (std::vector<int>{0, 2, 1, 3, 4}));
    EXPECT_EQ(captions(d), (std::vector<std::string>{"Zaznaczenie", "Size", "Name", "Hidden", "Note"}));
    EXPECT_EQ(d.list->ItemIndex(), 1);
    d.list->SetItemIndex(4);
    // The last row cannot move down.
    vcl_test::click(d.btn_move_down);
    EXPECT_EQ(ids(), (std::vector<int>{0, 2, 1, 3, 4}));
    d.list->SetItemIndex(3);
    vcl_test::click(d.btn_move_down);
    EXPECT_EQ(ids(), (std::vector<int>{0, 2, 1, 4, 3}));
    EXPECT_EQ(states(d).back(), CSI_HIDDEN);
    // The widths travel with their columns.
    EXPECT_EQ(cg->ColWidths(1), 60);
    EXPECT_EQ(cg->ColWidths(3), 70);
  });
}

TEST_F(ColumnChooserTest, DefaultsRestoreTheTablesLayout) {
  init();
  run([this](Tdlg_cols& d) {
    click_state(d, 4);
    d.list->SetItemIndex(2);
    vcl_test::click(d.btn_move_up);
    // Defaults undo both the hide and the move, in the grid and in the list.
    vcl_test::click(d.btn_default);
    EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(cg->getColHidden(4));
    EXPECT_EQ(captions(d), (std::vector<std::string>{"Zaznaczenie", "Name", "Size", "Hidden", "Note"}));
  });
}

TEST_F(ColumnChooserTest, TheCheckBoxTurnsTheAlignColumnOffAndOn) {
  // Column 3 (Hidden) becomes the align column.
  init(3);
  int closed = 0;
  cg->OnColumnDialogClose = [&](TObject*) { ++closed; };
  // Unchecking the box removes the align column, and the close handler runs once.
  run([](Tdlg_cols& d) { vcl_test::click(d.btn_dolicz); });
  EXPECT_EQ(cg->getAlignColId(), -1);
  EXPECT_EQ(closed, 1);
  run([](Tdlg_cols& d) {
    EXPECT_FALSE(d.btn_dolicz->Checked());
    vcl_test::click(d.btn_dolicz);
  });
  // Checking the box again restores column 3 with a minimum of 50, its width in the table.
  EXPECT_EQ(cg->getAlignColId(), 3);
  EXPECT_EQ(cg->AlignColMinWidth(), 50);
}

// Memory runs out at each of the first allocations in turn in the chooser's buttons and
// in a click on a row's state image: the process ends through the out-of-memory box.
// Before, std::bad_alloc left the handler.
TEST_F(ColumnChooserTest, MemoryRunningOutInItsHandlersEndsThroughTheOutOfMemoryBox) {
  init();
  run([](Tdlg_cols& d) {
    const TRect icon = d.list->StateIconRect(4);
    // Builds a handler that calls the given button's OnClick through a member pointer.
    const auto button = [&d](QV_custom_button* Tdlg_cols::*which) {
      return [&d, which] { (d.*which)->OnClick(d.*which); };
    };
    const struct Row {
      const char* name;
      std::function<void()> prepare;
      std::function<void()> handler;
    } rows[] = {
        {"move up", [&d] { d.list->SetItemIndex(2); }, button(&Tdlg_cols::btn_move_up)},
        {"move down", [&d] { d.list->SetItemIndex(2); }, button(&Tdlg_cols::btn_move_down)},
        {"defaults", nullptr, button(&Tdlg_cols::btn_default)},
        {"the state image",
         [&d, icon] { d.list->OnMouseDown(d.list, TMouseButton::mbLeft, 0, icon.left + 3, icon.top + 3); },
         [&d, icon] { d.list->OnMouseUp(d.list, TMouseButton::mbLeft, 0, icon.left + 3, icon.top + 3); }},
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      EXPECT_GT(test::handlerEndsWhenMemoryRunsOut(row.prepare, row.handler, nullptr, 12), 0);
    }
  });
}

TEST_F(ColumnChooserTest, TheCloseButtonAndTheCloseBoxKeepTheChanges) {
  init();
  run([](Tdlg_cols& d) {
    click_state(d, 4);
    // The close button ends the dialog with mrOk, and Note stays hidden afterwards.
    vcl_test::click(d.btn_ok);
    EXPECT_EQ(d.ModalResult(), mrOk);
  });
  EXPECT_TRUE(cg->getColHidden(4));
  run([](Tdlg_cols& d) {
    click_state(d, 4);
    // Closing through the close box also keeps the change, so the second click's showing of Note
    // remains.
    vcl_test::close_box(&d);
  });
  EXPECT_FALSE(cg->getColHidden(4));
}

}  // namespace
