// The session steps in the windows as a user takes them: a grid's row or cell outside the
// view is scrolled into it first, a menu item is picked from its menu opened as the user
// opens it, and a step on something the user cannot use fails naming it.
#include "platform/vcl/WindowDriver.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/window_driver.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestDriver.h"
#include "platform/win/message_box.h"
#include "platform/win/utf.h"
#include "tests/failing_allocation.h"

namespace {

class WindowDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl_test::reset();
    form_ = std::make_unique<TForm>(nullptr);
    form_->SetName(u"formTest");
    form_->SetBounds(0, 0, 420, 260);
    grid_ = new TStringGrid(form_.get());
    grid_->SetName(u"grid");
    grid_->SetParent(form_.get());
    grid_->SetBounds(200, 0, 200, 150);
    grid_->SetRowCount(61);
    grid_->SetColCount(3);
    for (int row = 1; row < grid_->RowCount(); ++row) grid_->SetCells(1, row, UnicodeString(row));
    grid_->SetColWidths(1, 90);
  }
  void TearDown() override {
    form_.reset();
    vcl_script::reset_popups();
    vcl_test::reset();
    win::clear_message_boxes();
  }

  TButton* button(const char16_t* caption, int top, TWinControl* parent = nullptr) {
    auto* made = new TButton(form_.get());
    made->SetParent(parent != nullptr ? parent : form_.get());
    made->SetBounds(0, top, 80, 24);
    made->SetCaption(caption);
    made->OnClick = [this, caption](TObject*) { clicked_ += win::to_utf8(std::u16string(caption)) + ";"; };
    return made;
  }
  TMenuItem* item(TPopupMenu* menu, const char16_t* caption, TMenuItem* parent = nullptr) {
    auto* made = new TMenuItem(menu);
    made->Caption = caption;
    made->OnClick = [this, caption](TObject*) { clicked_ += win::to_utf8(std::u16string(caption)) + ";"; };
    (parent != nullptr ? parent : menu->Items())->Add(made);
    return made;
  }
  // Takes the step; answers its reason when it fails, "done" when it is taken.
  static std::string step(const std::string& command, const std::string& argument) {
    std::string message;
    return vcl_driver::run(command, argument, message) ? "done" : message;
  }

  std::unique_ptr<TForm> form_;
  TStringGrid* grid_ = nullptr;
  std::string clicked_;
};

TEST_F(WindowDriver, SelectRowScrollsARowOutOfViewIntoViewAndSelectsIt) {
  form_->Show();
  ASSERT_LT(grid_->VisibleRowCount(), 20);
  struct Row {
    const char* name;
    int row;  // counted from the first row under the header
  } rows[] = {
      {"a row below the view", 50},
      {"a row above the view", 2},
      {"the last row", 59},
      {"a row in view", 57},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(step("select-row", "formTest " + std::to_string(row.row)), "done");
    EXPECT_EQ(grid_->Row(), row.row + 1);
    EXPECT_GE(row.row + 1, grid_->TopRow());
    EXPECT_LT(row.row + 1, grid_->TopRow() + grid_->VisibleRowCount());
  }
  // The cell of a row out of view is scrolled into view for its editor too.
  grid_->SetTopRow(1);
  grid_->SetOptions(grid_->Options() | goEditing);
  EXPECT_EQ(step("edit-cell", "formTest grid 45 2 x"), "the cell at row 45, column \"2\" opens no editor");
  EXPECT_EQ(grid_->Row(), 46);
}

TEST_F(WindowDriver, AStepOnSomethingTheUserCannotUseFailsNamingIt) {
  button(u"Ready", 0);
  button(u"Off", 30)->SetEnabled(false);
  auto* panel = new TPanel(form_.get());
  panel->SetParent(form_.get());
  panel->SetBounds(0, 60, 100, 30);
  button(u"Inside", 0, panel);
  panel->SetEnabled(false);
  auto* menu = new TPopupMenu(form_.get());
  button(u"Menu", 100)->SetPopupMenu(menu);
  item(menu, u"Open");
  item(menu, u"Hidden")->Visible = false;
  item(menu, u"Greyed")->Enabled = false;
  TMenuItem* late = item(menu, u"Late");
  TMenuItem* more = item(menu, u"More");
  item(menu, u"Deep", more);
  more->Enabled = false;
  // The menu's owner hides an entry as the menu opens.
  menu->OnPopup = [late](TObject*) { late->Visible = false; };
  auto* unreachable = new TPopupMenu(form_.get());
  item(unreachable, u"Unreachable");
  TButton* closed = button(u"Closed", 130);
  closed->SetPopupMenu(unreachable);
  closed->SetEnabled(false);
  auto* label = new TLabel(form_.get());
  label->SetParent(form_.get());
  label->SetBounds(0, 170, 50, 20);
  label->SetCaption(u"Locked:");
  auto* locked = new TEdit(form_.get());
  locked->SetParent(form_.get());
  locked->SetBounds(60, 170, 100, 20);
  locked->SetText(u"kept");
  locked->SetReadOnly(true);
  grid_->SetRowHeights(40, -1);
  form_->OnCloseQuery = [](TObject*, bool& close) { close = false; };
  form_->Show();

  struct Row {
    const char* name;
    const char* command;
    const char* argument;
    const char* answer;
  } rows[] = {
      {"an enabled button", "press", "formTest Ready", "done"},
      {"a disabled button", "press", "formTest Off", "\"Off\" is disabled"},
      {"a button in a disabled panel", "press", "formTest Inside", "\"Inside\" is disabled"},
      {"a menu item", "press", "formTest Open", "done"},
      {"a hidden menu item", "press", "formTest Hidden", "\"Hidden\" is hidden"},
      {"a disabled menu item", "press", "formTest Greyed", "\"Greyed\" is disabled"},
      {"a menu item hidden as its menu opens", "press", "formTest Late", "\"Late\" is hidden"},
      {"a menu item under a disabled one", "press", "formTest Deep", "\"Deep\" is disabled"},
      {"a menu item of a disabled button", "press", "formTest Unreachable",
       "\"Unreachable\" is in the menu of \"Closed\", which is disabled"},
      {"nothing of the name", "press", "formTest Nowhere", "the window shows nothing named \"Nowhere\""},
      {"a read-only edit", "type", "formTest Locked typed", "\"Locked\" is read-only"},
      {"a hidden row", "select-row", "formTest 39", "row 39 of the grid \"grid\" is hidden"},
      {"a window that refuses to close", "close", "formTest", "the window \"formTest\" did not close"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(step(row.command, row.argument), row.answer);
  }
  EXPECT_EQ(clicked_, "Ready;Open;");
  EXPECT_EQ(locked->Text(), u"kept");
  EXPECT_TRUE(form_->Visible());
  // A grid the user cannot use.
  grid_->SetEnabled(false);
  EXPECT_EQ(step("select-row", "formTest 3"), "the grid \"grid\" is disabled");
  // No step of a menu that did not open is left for the next menu.
  EXPECT_EQ(step("press", "formTest Open"), "done");
  EXPECT_EQ(clicked_, "Ready;Open;Open;");
}

// A label in front of a panel that frames an edit with its buttons (the library dialog's
// filter line) names the edit, as the user sees it; a panel alone takes no text.
TEST_F(WindowDriver, ALabelInFrontOfAFramedEditNamesTheEdit) {
  const auto labelled = [this](const char16_t* caption, int top) {
    auto* label = new TLabel(form_.get());
    label->SetParent(form_.get());
    label->SetBounds(0, top, 40, 20);
    label->SetCaption(caption);
    auto* frame = new TPanel(form_.get());
    frame->SetParent(form_.get());
    frame->SetBounds(45, top, 150, 24);
    return frame;
  };
  TPanel* frame = labelled(u"Filter", 0);
  auto* edit = new TEdit(form_.get());
  edit->SetParent(frame);
  edit->SetBounds(3, 3, 100, 18);
  button(u"Case", 0, frame)->SetBounds(110, 3, 30, 18);
  labelled(u"Empty", 40);
  form_->Show();

  EXPECT_EQ(step("type", "formTest Filter wal"), "done");
  EXPECT_EQ(edit->Text(), u"wal");
  EXPECT_EQ(step("type", "formTest Empty text"), "\"Empty\" takes no text");
  EXPECT_EQ(clicked_, "");
}

// Buttons of the same text on two panels (a group panel's Load beside the test's): the
// first is pressed by its text alone, the other by the place it lies on.
TEST_F(WindowDriver, PressNamesAButtonByThePlaceItLiesOn) {
  const auto panel = [this](const char16_t* name, const char16_t* caption, int left, TWinControl* parent) {
    auto* made = new TPanel(form_.get());
    made->SetName(name);
    made->SetCaption(caption);
    made->SetParent(parent != nullptr ? parent : form_.get());
    made->SetBounds(left, 0, 95, 120);
    return made;
  };
  TPanel* left = panel(u"panelLeft", u"Left", 0, nullptr);
  TPanel* right = panel(u"panelRight", u"Right", 100, nullptr);
  TPanel* inner = panel(u"panelInner", u"Inner", 0, right);
  inner->SetBounds(0, 30, 90, 60);
  TPanel* hidden = panel(u"panelHidden", u"Hidden", 0, left);
  hidden->SetBounds(0, 60, 90, 50);
  hidden->SetVisible(false);
  const auto labelled = [this](const char16_t* caption, const char* clicks, TWinControl* parent, int top) {
    TButton* made = button(caption, top, parent);
    made->OnClick = [this, clicks](TObject*) { clicked_ += std::string(clicks) + ";"; };
  };
  labelled(u"Load", "left", left, 0);
  labelled(u"Load", "right", right, 0);
  labelled(u"Load", "inner", inner, 0);
  labelled(u"Load", "hidden", hidden, 0);
  // A text that holds a slash is pressed whole first.
  labelled(u"Left/Load", "whole", form_.get(), 200);
  form_->Show();

  struct Row {
    const char* name;
    const char* argument;
    const char* answer;
    const char* clicked;
  } rows[] = {
      {"the text alone: the first", "formTest Load", "done", "left;"},
      {"by the panel's caption", "formTest \"Right/Load\"", "done", "right;"},
      {"by the panel's name", "formTest panelRight/Load", "done", "right;"},
      {"a place within a place", "formTest Right/Inner/Load", "done", "inner;"},
      {"the whole text first", "formTest Left/Load", "done", "whole;"},
      {"a place that does not show", "formTest Hidden/Load", "\"Hidden\" is not shown", ""},
      {"no such place", "formTest Middle/Load", "the window shows no place named \"Middle\"", ""},
      {"nothing of the text on the place", "formTest Inner/Save", "\"Inner\" shows nothing named \"Save\"", ""},
      {"an empty place", "formTest /Load", "the window shows no place named \"\"", ""},
      {"a place within the other place", "formTest Left/Inner/Load", "\"Left\" shows no place named \"Inner\"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    clicked_.clear();
    EXPECT_EQ(step("press", row.argument), row.answer);
    EXPECT_EQ(clicked_, row.clicked);
  }
}

TEST_F(WindowDriver, RowsPrintsTheCellsOfEachRowOfTheFirstGridInOrder) {
  grid_->SetCells(0, 1, u"first");
  // Blanks stand for what would part the row's line or its cells.
  grid_->SetCells(2, 1, u"a\tb\nc");
  grid_->SetRowHeights(40, -1);
  form_->Show();
  // Rows out of view are printed as those in view.
  grid_->SetTopRow(30);
  std::string expected = "first\t1\ta b c";
  for (int row = 2; row < grid_->RowCount(); ++row)
    if (row != 40) expected += "\n\t" + std::to_string(row) + "\t";
  EXPECT_EQ(step("rows", "formTest"), "done");
  std::string printed;
  ASSERT_TRUE(vcl_driver::run("rows", "formTest", printed));
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(grid_->TopRow(), 30);
  // A hidden column is not printed.
  grid_->SetColWidths(0, -1);
  ASSERT_TRUE(vcl_driver::run("rows", "formTest", printed));
  EXPECT_EQ(printed.substr(0, printed.find('\n')), "1\ta b c");

  EXPECT_EQ(step("rows", "formTest grid"), "needs a window only");
  EXPECT_EQ(step("rows", ""), "needs a window");
  grid_->SetVisible(false);
  EXPECT_EQ(step("rows", "formTest"), "the window has no grid");
}

// A grid that draws a cell over several columns, as a control library's grid draws the
// message of an empty list once across its width: row 1 holds that message, row 2 a
// cell over columns 1 and 2.
class MergingGrid : public TStringGrid {
 public:
  using TStringGrid::TStringGrid;
};

void offerMergingCells() {
  static const bool offered = [] {
    vcl_driver::add_cell_text_handler([](TCustomGrid* shown, int col, int row, UnicodeString& text, int& span) {
      auto* grid = dynamic_cast<MergingGrid*>(shown);
      if (grid == nullptr) return false;
      text = grid->Cells(col, row);
      if (row == 1) span = grid->ColCount() - col;
      if (row == 2 && col == 1) span = 2;
      return true;
    });
    return true;
  }();
  (void)offered;
}

TEST_F(WindowDriver, RowsPrintsACellOverSeveralColumnsOnce) {
  offerMergingCells();
  grid_->SetVisible(false);
  auto* grid = new MergingGrid(form_.get());
  grid->SetParent(form_.get());
  grid->SetBounds(0, 0, 300, 150);
  grid->SetColCount(4);
  grid->SetRowCount(4);
  for (int col = 0; col < 4; ++col) grid->SetCells(col, 1, u"No data");
  grid->SetCells(0, 2, u"a");
  grid->SetCells(1, 2, u"joined");
  grid->SetCells(2, 2, u"joined");
  grid->SetCells(3, 2, u"d");
  grid->SetCells(1, 3, u"own");
  form_->Show();
  std::string printed;
  ASSERT_TRUE(vcl_driver::run("rows", "formTest", printed));
  EXPECT_EQ(printed, "No data\na\tjoined\td\n\town\t\t");
  // A hidden column under a cell that covers it leaves the cell as it is.
  grid->SetColWidths(2, -1);
  ASSERT_TRUE(vcl_driver::run("rows", "formTest", printed));
  EXPECT_EQ(printed, "No data\na\tjoined\td\n\town\t");
}

TEST_F(WindowDriver, AnAnswerLongerThanTheHostsRoomComesPieceByPiece) {
  form_->Show();
  char piece[100];
  std::string whole;
  ASSERT_TRUE(vcl_driver::run("rows", "formTest", whole));
  ASSERT_GT(whole.size(), 2 * sizeof piece);
  // The driver as the host holds it: this test executable is the host.
  const ostrel::WindowDriver driver = ostrel::window_driver();
  ASSERT_NE(driver, nullptr);
  ASSERT_TRUE(driver("rows", "formTest", piece, sizeof piece));
  std::string joined = piece;
  EXPECT_EQ(joined.size(), sizeof piece - 1);
  while (std::strlen(piece) == sizeof piece - 1) {
    ASSERT_TRUE(driver("rest", "", piece, sizeof piece));
    joined += piece;
  }
  EXPECT_EQ(joined, whole);
}

// Memory that runs out anywhere in a step that the host asks for, or in its report, is
// the step's reason, "out of memory": nothing leaves the driver, which the host calls.
TEST_F(WindowDriver, MemoryThatRunsOutInAStepIsItsReason) {
  button(u"Calculate", 0);
  form_->Show();
  const ostrel::WindowDriver driver = ostrel::window_driver();
  ASSERT_NE(driver, nullptr);
  int ran_out = 0;
  for (int skipped = 0;; ++skipped) {
    SCOPED_TRACE(skipped);
    char answer[200] = "";
    bool done = false, failed = false;
    {
      test::FailingAllocation failing(1, skipped);
      EXPECT_NO_THROW(done = driver("press", "formTest Calculate", answer, sizeof answer));
      failed = failing.failed();
    }
    if (!done) {
      EXPECT_STREQ(answer, "out of memory");
      ++ran_out;
    }
    if (!failed) break;
  }
  EXPECT_GT(ran_out, 0);
}

// A window whose picture cannot be made (its image would pass what the drawing library
// makes, as one that memory keeps from being made does) is not saved, for that reason.
TEST_F(WindowDriver, AWindowWhosePictureCannotBeMadeIsNotSavedForWantOfMemory) {
  form_->Show();
  form_->SetBounds(0, 0, 40000, 200);  // wider than the 32,767 pixels of an image
  const std::string path = ::testing::TempDir() + "window-driver-huge.png";
  char answer[200] = "";
  EXPECT_FALSE(ostrel::window_driver()("save-window", ("formTest " + path).c_str(), answer, sizeof answer));
  EXPECT_STREQ(answer, "out of memory");
  EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

// A modal dialog over the test's window, with a button that closes it with OK.
class WindowDriverDialog : public WindowDriver {
 protected:
  void SetUp() override {
    WindowDriver::SetUp();
    form_->Show();
    dialog_ = std::make_unique<TForm>(nullptr);
    dialog_->SetName(u"formDialog");
    dialog_->SetCaption(u"A dialog");
    auto* ok = new TButton(dialog_.get());
    ok->SetParent(dialog_.get());
    ok->SetCaption(u"OK");
    ok->SetBounds(10, 10, 80, 24);
    ok->OnClick = [this](TObject*) { dialog_->SetModalResult(mrOk); };
    previous_ = ostrel::set_dialog_opened([this](const std::string& name) {
      opened_.push_back(name);
      for (const auto& [command, argument] : steps_) answers_.push_back(step(command, argument));
    });
  }
  void TearDown() override {
    ostrel::set_dialog_opened(std::move(previous_));
    dialog_.reset();
    WindowDriver::TearDown();
  }

  std::unique_ptr<TForm> dialog_;
  // The steps that the host takes in a dialog that opens, and their answers.
  std::vector<std::pair<std::string, std::string>> steps_;
  std::vector<std::string> answers_;
  std::vector<std::string> opened_;
  ostrel::DialogOpened previous_;
};

TEST_F(WindowDriverDialog, TheNextModalDialogTellsTheHostWhichTakesItsStepsInIt) {
  // Without a kept step, a dialog tells nobody and closes with Cancel.
  EXPECT_EQ(dialog_->ShowModal(), mrCancel);
  EXPECT_TRUE(opened_.empty());

  // Once the dialog has its result, the user no longer reaches it.
  steps_ = {{"rows", "formDialog"}, {"press", "\"A dialog\" OK"}, {"press", "formDialog OK"}};
  EXPECT_EQ(step("dialog", ""), "done");
  EXPECT_EQ(dialog_->ShowModal(), mrOk);
  EXPECT_EQ(opened_, std::vector<std::string>{"formDialog"});
  EXPECT_EQ(answers_, (std::vector<std::string>{"the window has no grid", "done",
                                                "no window \"formDialog\" is open"}));
  EXPECT_FALSE(dialog_->Visible());
  EXPECT_TRUE(form_->Active());

  // Steps that leave the dialog open: it closes with Cancel; one that closes it does so.
  for (const char* step_taken : {"rows", "close"}) {
    SCOPED_TRACE(step_taken);
    steps_ = {{step_taken, "formDialog"}};
    answers_.clear();
    EXPECT_EQ(step("dialog", ""), "done");
    EXPECT_EQ(dialog_->ShowModal(), mrCancel);
    EXPECT_EQ(answers_.size(), 1u);
  }
  EXPECT_EQ(answers_, std::vector<std::string>{"done"});

  // Kept steps that the host forgets reach no later dialog.
  opened_.clear();
  EXPECT_EQ(step("dialog", ""), "done");
  EXPECT_EQ(step("forget-dialogs", ""), "done");
  EXPECT_EQ(dialog_->ShowModal(), mrCancel);
  EXPECT_TRUE(opened_.empty());
}

// A step in a modal dialog reaches the dialog and what the dialog opens, never the
// windows that were open behind it, nor the views that they embed.
TEST_F(WindowDriverDialog, AStepInADialogReachesTheDialogAndTheWindowsItOpensOnly) {
  button(u"Behind", 200);
  auto* view = new TForm(form_.get());
  view->SetName(u"viewTest");
  view->SetParent(form_.get());
  view->SetBounds(0, 0, 100, 100);
  view->Show();
  auto opened = std::make_unique<TForm>(nullptr);
  opened->SetName(u"formOpened");
  auto* go = new TButton(opened.get());
  go->SetParent(opened.get());
  go->SetCaption(u"Go");
  go->SetBounds(0, 0, 80, 24);
  go->OnClick = [this](TObject*) { clicked_ += "Go;"; };
  auto* more = new TButton(dialog_.get());
  more->SetParent(dialog_.get());
  more->SetCaption(u"More");
  more->SetBounds(10, 40, 80, 24);
  more->OnClick = [&opened](TObject*) { opened->Show(); };

  const std::string behind = "\" is behind the dialog \"formDialog\": the steps of a dialog block reach the dialog and "
                             "the windows that it opens only";
  steps_ = {{"press", "formTest Behind"},  {"rows", "formTest"},      {"close", "formTest"},
            {"save-window", "viewTest x.png"}, {"press", "formDialog More"}, {"press", "formOpened Go"},
            {"press", "formDialog OK"},      {"press", "formTest Behind"}};
  EXPECT_EQ(step("dialog", ""), "done");
  EXPECT_EQ(dialog_->ShowModal(), mrOk);
  EXPECT_EQ(answers_, (std::vector<std::string>{"the window \"formTest" + behind, "the window \"formTest" + behind,
                                                "the window \"formTest" + behind, "the window \"viewTest" + behind,
                                                "done", "done", "done",
                                                // The dialog has its result, but is not gone yet.
                                                "the window \"formTest" + behind}));
  EXPECT_EQ(clicked_, "Go;");
  EXPECT_TRUE(form_->Visible());
  // Once the dialog is closed, the windows behind it are the user's again.
  EXPECT_EQ(step("press", "formTest Behind"), "done");
  EXPECT_EQ(clicked_, "Go;Behind;");
}

// The answers to message boxes and the file dialogs' steps that a dialog's steps give
// are theirs: the ones given before the dialog opened wait for the boxes after it, and
// the ones that nothing in the dialog took go with it.
TEST_F(WindowDriverDialog, AnswersGivenInADialogGoWithIt) {
  std::vector<int> boxes;
  auto* ask = new TButton(dialog_.get());
  ask->SetParent(dialog_.get());
  ask->SetCaption(u"Ask");
  ask->SetBounds(10, 40, 80, 24);
  ask->OnClick = [&boxes](TObject*) { boxes.push_back(MessageBoxW(nullptr, u"Sure?", u"Question", MB_YESNO)); };
  EXPECT_EQ(step("unused-answers", ""), "no steps are being taken in a dialog");

  EXPECT_EQ(step("answer", "yes"), "done");
  EXPECT_EQ(step("choose-file", "/outside.txt"), "done");
  // The count of the unused ones as the host reads it, before and after the steps.
  std::vector<std::string> unused(2);
  ostrel::set_dialog_opened([&](const std::string&) {
    vcl_driver::run("unused-answers", "", unused[0]);
    for (const auto& [command, argument] : steps_) answers_.push_back(step(command, argument));
    vcl_driver::run("unused-answers", "", unused[1]);
  });
  steps_ = {{"answer", "no"}, {"press", "formDialog Ask"}, {"answer", "ok"}, {"cancel-file", ""}};
  EXPECT_EQ(step("dialog", ""), "done");
  EXPECT_EQ(dialog_->ShowModal(), mrCancel);
  EXPECT_EQ(answers_, std::vector<std::string>(4, "done"));
  EXPECT_EQ(unused, (std::vector<std::string>{"0 0", "1 1"}));
  EXPECT_EQ(boxes, std::vector<int>{IDNO});

  // After the dialog: the answers given before it, then none (the dialog's went with it).
  EXPECT_EQ(MessageBoxW(nullptr, u"Sure?", u"Question", MB_YESNO), IDYES);
  EXPECT_EQ(MessageBoxW(nullptr, u"Sure?", u"Question", MB_YESNO), IDCANCEL);
  TOpenDialog file(nullptr);
  EXPECT_TRUE(file.Execute());
  EXPECT_EQ(file.FileName, u"/outside.txt");
  EXPECT_FALSE(file.Execute());
}

}  // namespace
