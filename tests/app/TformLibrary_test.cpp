#include "app/TformLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/LibraryDialog.h"
#include "app/Plugin.h"
#include "components/QV_Panel.h"
#include "components/QV_custom_button.h"
#include "components/grids/QV_tree_grid.h"
#include "platform/host/Host.h"
#include "platform/vcl/TestDriver.h"
#include "platform/vcl/WindowDriver.h"
#include "platform/win/message_box.h"
#include "platform/win/utf.h"
#include "tests/app/app_data.h"
#include "tests/app/handler_memory.h"
#include "tests/failing_allocation.h"
#include "tests/framework/test_files.h"
#include "tests/selection/refused_removals.h"

namespace {

namespace fs = std::filesystem;
using library::TformLibrary;
using Dialog = TformLibrary<collision::Config>;

// The items of the example library: names and which folder they are in.
struct ItemFile {
  const char16_t* name;
  bool user;
};
const ItemFile kItems[] = {
    {u"Walls against ducts", false}, {u"Beams and pipes", false}, {u"\u0141\u0105ki", false},
    {u"Data of the walls", true},    {u"Ceilings", true},         {u"Alpha", true},
};

class LibraryDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl_test::reset();
    win::clear_message_boxes();
    plugin = &plugin_;
    plugin_.on_plugin_load(host_.handle(), true, nullptr);
    // Over the plug-in's own texts.
    test::write_file(folder_.file("lang.test"),
                     "text.Library=Built-in\n"
                     "text.UserLibrary=My items\n"
                     "text.Question=Question\n"
                     "hint.case_sensitive=Match case\n"
                     "message.DoYouWantToDelete=Delete \"%s\" from the library?\n"
                     "message.CantSaveToLibrary=The item cannot be saved to the library.\n");
    ASSERT_TRUE(host_.load_texts(folder_.wfile("lang.test")));
    fs::create_directories(builtInFolder());
    fs::create_directories(userFolder());
    for (const ItemFile& file : kItems) {
      collision::Config item;
      item.name = file.name;
      item.guid = CreateGUID();
      const std::string folder = file.user ? userFolder() : builtInFolder();
      ASSERT_TRUE(item.saveToFile(UnicodeString(win::from_utf8(folder + "/" + fileName(item.guid)))));
    }
    library_.load(UnicodeString(win::from_utf8(builtInFolder())), UnicodeString(win::from_utf8(userFolder())),
                  u"collision");
    ASSERT_EQ(library_.user.size(), 3u);
    win::clear_message_boxes();
  }
  void TearDown() override {
    vcl_test::leave();
    owned_.reset();
    plugin_.on_plugin_unload();
    plugin = nullptr;
    win::clear_message_boxes();
    vcl_script::reset();
    vcl_test::reset();
  }

  std::string builtInFolder() const { return folder_.file("built-in"); }
  std::string userFolder() const { return folder_.file("user"); }
  static std::string fileName(const TGUID& guid) { return win::to_utf8(GUIDToString(guid).str()) + ".collision"; }

  // The dialog over the library in the mode, shown (not modally).
  Dialog* open(int mode = 0, collision::Config* item = nullptr) {
    vcl_test::leave();
    owned_.reset(CreateForm<Dialog>(&library_));
    dialog_ = owned_.get();
    dialog_->mode = mode;
    dialog_->itemToSave = item;
    dialog_->Show();
    vcl_test::pump();
    return dialog_;
  }
  // The names of the rows, a folder's in brackets.
  std::vector<std::u16string> rows() const {
    std::vector<std::u16string> names;
    for (int row = dialog_->grid->FixedRows(); row < dialog_->grid->RowCount(); ++row) {
      const auto* node = static_cast<const library::Node<collision::Config>*>(dialog_->grid->getNode(row));
      if (node == nullptr) continue;
      names.push_back(node->item != nullptr ? node->displayName().str() : u"[" + node->displayName().str() + u"]");
    }
    return names;
  }
  int rowOf(const std::u16string& name) const {
    for (int row = dialog_->grid->FixedRows(); row < dialog_->grid->RowCount(); ++row) {
      const auto* node = static_cast<const library::Node<collision::Config>*>(dialog_->grid->getNode(row));
      if (node != nullptr && node->displayName().str() == name) return row;
    }
    return -1;
  }
  // A click on the name cell of the row with the name.
  void clickRow(const std::u16string& name) {
    const int row = rowOf(name);
    ASSERT_GE(row, 0) << win::to_utf8(name);
    const TRect cell = dialog_->grid->CellRect(1, row);
    vcl_test::click(dialog_->grid, cell.left + cell.Width() / 2, (cell.top + cell.bottom) / 2);
  }
  void typeFilter(const char16_t* text) {
    vcl_test::focus(dialog_->filterEdit);
    vcl_test::type(dialog_, text);
  }
  collision::Config* userItem(const char16_t* name) {
    for (auto& [key, item] : library_.user)
      if (item->name == name) return item;
    return nullptr;
  }
  struct Buttons {
    bool ok, replace, del;
    bool operator==(const Buttons& other) const {
      return ok == other.ok && replace == other.replace && del == other.del;
    }
  };
  Buttons buttons() const {
    return {dialog_->buttonOk->Enabled(), dialog_->buttonReplace->Enabled(), dialog_->buttonDelete->Enabled()};
  }

  test::AppData appData_;
  test::TempFolder folder_;
  ostrel::Host host_;
  Plugin plugin_{nullptr};
  library::CollisionLibrary library_{objectsInfo};
  // The dialog that open() made; the modal tests' dialog belongs to the seam.
  std::unique_ptr<Dialog> owned_;
  Dialog* dialog_ = nullptr;
};

TEST_F(LibraryDialogTest, LoadingShowsBothFoldersEachSortedByName) {
  open();
  // Polish order: "Ł" follows "L" and comes before "W", not after every Latin letter.
  EXPECT_EQ(rows(), (std::vector<std::u16string>{u"[Built-in]", u"Beams and pipes", u"\u0141\u0105ki",
                                                 u"Walls against ducts", u"[My items]", u"Alpha", u"Ceilings",
                                                 u"Data of the walls"}));
  EXPECT_TRUE(dialog_->buttonOk->Visible());
  EXPECT_FALSE(dialog_->buttonInsert->Visible());
  EXPECT_FALSE(dialog_->buttonReplace->Visible());
  EXPECT_FALSE(dialog_->panelSaveName->Visible());
  EXPECT_EQ(dialog_->ActiveControl(), dialog_->grid);
}

// Memory runs out at each allocation in turn as the dialog goes: its destructor lets
// nothing out.
TEST_F(LibraryDialogTest, GoingWhileMemoryRunsOutLetsNothingOut) {
  for (int skipped = 0;; ++skipped) {
    SCOPED_TRACE(skipped);
    open();
    ASSERT_FALSE(rows().empty());
    dialog_ = nullptr;
    test::FailingAllocation failing(1, skipped);
    owned_.reset();
    if (!failing.failed()) break;
  }
}

TEST_F(LibraryDialogTest, TheButtonsFollowTheKindOfTheCurrentRow) {
  open();
  // The first row, a folder, is current on opening.
  EXPECT_EQ(buttons(), (Buttons{false, false, false}));
  clickRow(u"Beams and pipes");
  EXPECT_EQ(buttons(), (Buttons{true, true, false}));
  clickRow(u"Ceilings");
  EXPECT_EQ(buttons(), (Buttons{true, true, true}));
  clickRow(u"My items");
  EXPECT_EQ(buttons(), (Buttons{false, false, false}));
}

TEST_F(LibraryDialogTest, SavingShowsTheUsersItemsAndTheNameToSaveUnder) {
  collision::Config item;
  item.name = u"Current test";
  open(1, &item);
  EXPECT_EQ(rows(), (std::vector<std::u16string>{u"[My items]", u"Alpha", u"Ceilings", u"Data of the walls"}));
  EXPECT_EQ(dialog_->editSaveName->Text(), u"Current test");
  EXPECT_EQ(dialog_->ActiveControl(), dialog_->editSaveName);
  EXPECT_TRUE(dialog_->buttonInsert->Visible());
  EXPECT_TRUE(dialog_->buttonReplace->Visible());
  EXPECT_FALSE(dialog_->buttonOk->Visible());
}

// Memory runs out at one of the first allocations of a handler of the dialog, as the user
// types a filter, switches its case or its whole words, or types in the list: the process
// ends through the out-of-memory box. Before, std::bad_alloc left the handler unseen.
TEST_F(LibraryDialogTest, MemoryRunningOutInAHandlerEndsThroughTheOutOfMemoryBox) {
  char16_t typed = u'w';
  const struct Row {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> handler;
  } rows[] = {
      {"the filter typed", [&] { dialog_->filterEdit->SetText(u"wal"); },
       [&] { dialog_->filterEdit->OnChange(dialog_->filterEdit); }},
      {"the filter's letter case", nullptr,
       [&] { dialog_->buttonCaseSensitive->OnClick(dialog_->buttonCaseSensitive); }},
      {"the filter's whole words", nullptr, [&] { dialog_->buttonWholeWords->OnClick(dialog_->buttonWholeWords); }},
      {"a letter typed in the list", [&] { typed = u'w'; }, [&] { dialog_->grid->OnKeyPress(dialog_->grid, typed); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    open();
    EXPECT_GT(test::handlerEndsWhenMemoryRunsOut(row.prepare, row.handler, [this] { open(); }), 0);
  }
}

TEST_F(LibraryDialogTest, TheFilterKeepsMatchingItemsWithTheirFolders) {
  struct Row {
    const char* name;
    const char16_t* filter;
    bool caseSensitive, wholeWords;
    std::vector<std::u16string> rows;
  };
  const Row table[] = {
      {"any case", u"wal*", false, false,
       {u"[Built-in]", u"Walls against ducts", u"[My items]", u"Data of the walls"}},
      {"letter case", u"Wal*", true, false, {u"[Built-in]", u"Walls against ducts"}},
      // "walls" begins a word in both names.
      {"whole word", u"wal*", false, true,
       {u"[Built-in]", u"Walls against ducts", u"[My items]", u"Data of the walls"}},
      {"inside a word only", u"all*", false, true, {}},
      // The folder's own name matches, without any of its items.
      {"a folder's name", u"my", false, false, {u"[My items]"}},
      {"blanks around", u"  ceil  ", false, false, {u"[My items]", u"Ceilings"}},
      {"empty", u"", false, false,
       {u"[Built-in]", u"Beams and pipes", u"\u0141\u0105ki", u"Walls against ducts", u"[My items]", u"Alpha",
        u"Ceilings", u"Data of the walls"}},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    plugin_.settings->filterCaseSensitive = row.caseSensitive;
    plugin_.settings->filterWholeWords = row.wholeWords;
    open();
    typeFilter(row.filter);
    EXPECT_EQ(rows(), row.rows);
  }
}

TEST_F(LibraryDialogTest, TheTogglesRefilterAndAreKeptInTheSettings) {
  open();
  typeFilter(u"Wal");
  EXPECT_EQ(rows().size(), 4u);
  vcl_test::click(dialog_->buttonCaseSensitive);
  EXPECT_TRUE(plugin_.settings->filterCaseSensitive);
  EXPECT_EQ(rows(), (std::vector<std::u16string>{u"[Built-in]", u"Walls against ducts"}));
  vcl_test::click(dialog_->buttonWholeWords);
  EXPECT_TRUE(plugin_.settings->filterWholeWords);
  vcl_test::click(dialog_->buttonHighlightFilter);
  EXPECT_FALSE(plugin_.settings->filterHighlightResults);
  vcl_test::click(dialog_->buttonCaseSensitive);
  EXPECT_FALSE(plugin_.settings->filterCaseSensitive);
  // The next dialog starts with them.
  open();
  EXPECT_FALSE(dialog_->buttonCaseSensitive->Down());
  EXPECT_TRUE(dialog_->buttonWholeWords->Down());
  EXPECT_FALSE(dialog_->buttonHighlightFilter->Down());
  EXPECT_EQ(dialog_->buttonCaseSensitive->Hint(), u"Match case");
  vcl_test::click(dialog_->buttonClearFilter);
  EXPECT_EQ(dialog_->filterEdit->Text(), u"");
}

TEST_F(LibraryDialogTest, HighlightingWrapsEveryMatch) {
  open();
  typeFilter(u"a");
  EXPECT_EQ(dialog_->getHighlightedText(u"Data"), u"\u0163D<sl>a</sl>t<sl>a</sl>");
  EXPECT_EQ(dialog_->getHighlightedText(u"Ceilings"), u"Ceilings");
  GridCellData cell;
  cell.Row = rowOf(u"Alpha");
  cell.ColId = 1;
  dialog_->gridCellData(dialog_->grid, cell);
  EXPECT_EQ(cell.Text, u"\u0163<sl>A</sl>lph<sl>a</sl>");
  vcl_test::click(dialog_->buttonHighlightFilter);
  dialog_->gridCellData(dialog_->grid, cell);
  EXPECT_EQ(cell.Text, u"Alpha");
}

// A session's rows read the names as the grid shows them: the highlight's marks are
// drawn, not read.
TEST_F(LibraryDialogTest, ASessionReadsTheRowsWithoutTheHighlightsMarks) {
  open();
  typeFilter(u"a");
  ASSERT_EQ(dialog_->grid->GetCellText(1, rowOf(u"Alpha")), u"\u0163<sl>A</sl>lph<sl>a</sl>");
  std::string printed;
  ASSERT_TRUE(vcl_driver::run("rows", "formLibrary", printed));
  std::vector<std::u16string> names;
  std::istringstream lines(printed);
  // Each row: the fixed column's empty cell, the name, the date.
  for (std::string line; std::getline(lines, line);) {
    const std::size_t name = line.find('\t') + 1;
    names.push_back(win::from_utf8(line.substr(name, line.find('\t', name) - name)));
  }
  std::vector<std::u16string> shown = rows();
  for (std::u16string& row : shown)
    if (row.front() == u'[') row = row.substr(1, row.size() - 2);
  EXPECT_EQ(names, shown);
  EXPECT_EQ(names.size(), 6u);
}

// A filter whose pattern cannot be searched with matches nothing, highlights nothing and
// lets the grid paint; the next filter works again.
TEST_F(LibraryDialogTest, AFilterThatFailsMatchesAndHighlightsNothing) {
  open();
  ASSERT_NO_THROW(typeFilter(u"a\\("));
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(dialog_->getHighlightedText(u"a(b"), u"a(b");
  GridCellData cell;
  cell.Row = dialog_->grid->FixedRows();
  cell.ColId = 1;
  ASSERT_NO_THROW(dialog_->gridCellData(dialog_->grid, cell));
  EXPECT_EQ(cell.Text, u"No data");
  ASSERT_NO_THROW(vcl_test::pump());
  EXPECT_EQ(buttons(), (Buttons{false, false, false}));
  vcl_test::key(dialog_, VK_BACK, ssCtrl);
  EXPECT_EQ(rows().size(), 8u);
}

TEST_F(LibraryDialogTest, TypingOnTheTreeEditsTheFilter) {
  open();
  vcl_test::focus(dialog_->grid);
  vcl_test::type(dialog_, u"ce");
  EXPECT_EQ(dialog_->filterEdit->Text(), u"ce");
  EXPECT_EQ(rows(), (std::vector<std::u16string>{u"[My items]", u"Ceilings"}));
  vcl_test::key(dialog_, VK_BACK);
  vcl_test::key(dialog_, VK_BACK);
  EXPECT_EQ(dialog_->filterEdit->Text(), u"");
  // Backspace on an empty filter is the grid's.
  vcl_test::key(dialog_, VK_BACK);
  EXPECT_EQ(dialog_->filterEdit->Text(), u"");
  EXPECT_EQ(dialog_->ActiveControl(), dialog_->grid);
}

TEST_F(LibraryDialogTest, CtrlBackspaceInTheFilterLineEmptiesIt) {
  open();
  typeFilter(u"ceil");
  ASSERT_EQ(rows().size(), 2u);
  vcl_test::key(dialog_, VK_BACK, ssCtrl);
  EXPECT_EQ(dialog_->filterEdit->Text(), u"");
  EXPECT_EQ(rows().size(), 8u);
}

TEST_F(LibraryDialogTest, DeletingAUserItemAsksOnceAndRemovesItsFileAndRow) {
  open();
  collision::Config* ceilings = userItem(u"Ceilings");
  const std::string file = userFolder() + "/" + fileName(ceilings->guid);
  ASSERT_TRUE(fs::exists(file));
  clickRow(u"Ceilings");
  win::script_message_box_answers({IDYES});
  vcl_test::click(dialog_->buttonDelete);
  const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Delete \"Ceilings\" from the library?");
  EXPECT_EQ(boxes[0].caption, u"Question");
  EXPECT_EQ(boxes[0].type, MB_ICONQUESTION | MB_YESNO);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(userItem(u"Ceilings"), nullptr);
  EXPECT_EQ(rowOf(u"Ceilings"), -1);
  EXPECT_EQ(library_.user.size(), 2u);
}

TEST_F(LibraryDialogTest, ANoKeepsTheItem) {
  open();
  clickRow(u"Alpha");
  win::script_message_box_answers({IDNO});
  vcl_test::click(dialog_->buttonDelete);
  EXPECT_EQ(win::shown_message_boxes().size(), 1u);
  EXPECT_NE(userItem(u"Alpha"), nullptr);
  EXPECT_GE(rowOf(u"Alpha"), 0);
}

// After a delete the buttons follow the row that became current; Delete on a folder or a
// built-in item, however it is reached, deletes nothing and asks nothing.
TEST_F(LibraryDialogTest, DeleteActsOnlyOnTheUsersItems) {
  open();
  clickRow(u"Data of the walls");
  win::script_message_box_answers({IDYES, IDYES, IDYES});
  vcl_test::click(dialog_->buttonDelete);
  ASSERT_EQ(library_.user.size(), 2u);
  const auto* current = dialog_->currentNode();
  EXPECT_EQ(dialog_->buttonDelete->Enabled(), current != nullptr && current->item != nullptr &&
                                                  current->parent == dialog_->userRoot);
  win::clear_message_boxes();
  for (const char16_t* name : {u"My items", u"Built-in", u"Beams and pipes"}) {
    SCOPED_TRACE(win::to_utf8(name));
    clickRow(name);
    dialog_->buttonDeleteOnClick(dialog_->buttonDelete);
    EXPECT_TRUE(win::shown_message_boxes().empty());
    EXPECT_EQ(library_.user.size(), 2u);
    EXPECT_EQ(library_.builtIn.size(), 3u);
  }
}

// The language file's text is filled by our own formatter: a name with printf directives
// is shown as it is, and a directive of the text other than "%s" stays literal.
TEST_F(LibraryDialogTest, TheDeleteQuestionIsFilledByOurOwnFormatter) {
  test::write_file(folder_.file("lang.delete"), "message.DoYouWantToDelete=%d: delete \"%s\"?\n");
  ASSERT_TRUE(host_.load_texts(folder_.wfile("lang.delete")));
  open();
  win::script_message_box_answers({IDNO});
  EXPECT_FALSE(dialog_->askDeleteQuestion(u"100% %s %n"));
  const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"%d: delete \"100% %s %n\"?");
}

TEST_F(LibraryDialogTest, InsertStoresTheItemUnderTheTypedNameAndANewGuid) {
  collision::Config item;
  item.name = u"Current test";
  const TGUID former = item.guid;
  open(1, &item);
  dialog_->editSaveName->SetText(u"Stored test");
  vcl_test::click(dialog_->buttonInsert);
  EXPECT_EQ(dialog_->ModalResult(), mrOk);
  EXPECT_EQ(item.name, u"Stored test");
  EXPECT_NE(item.guid, former);
  ASSERT_NE(userItem(u"Stored test"), nullptr);
  EXPECT_TRUE(fs::exists(userFolder() + "/" + fileName(item.guid)));
  EXPECT_TRUE(win::shown_message_boxes().empty());
}

TEST_F(LibraryDialogTest, AnInsertThatCannotBeWrittenIsReported) {
  collision::Config item;
  item.name = u"Current test";
  const TGUID former = item.guid;
  open(1, &item);
  fs::remove_all(userFolder());
  vcl_test::click(dialog_->buttonInsert);
  EXPECT_EQ(dialog_->ModalResult(), mrOk);
  // The caller's item has its new name and GUID all the same.
  EXPECT_EQ(item.name, u"Current test");
  EXPECT_NE(item.guid, former);
  EXPECT_EQ(library_.user.size(), 3u);
  const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"The item cannot be saved to the library.");
  EXPECT_EQ(boxes[0].type, MB_ICONERROR | MB_OK);
}

TEST_F(LibraryDialogTest, ReplaceGivesTheChosenItemTheNewContent) {
  collision::Config item;
  item.name = u"Current test";
  item.Epsilon = 0.25;
  open(1, &item);
  collision::Config* alpha = userItem(u"Alpha");
  const std::string oldFile = userFolder() + "/" + fileName(alpha->guid);
  clickRow(u"Alpha");
  dialog_->editSaveName->SetText(u"Alpha 2");
  vcl_test::click(dialog_->buttonReplace);
  EXPECT_EQ(dialog_->ModalResult(), mrOk);
  EXPECT_EQ(alpha->name, u"Alpha 2");
  EXPECT_EQ(alpha->guid, item.guid);
  EXPECT_DOUBLE_EQ(alpha->Epsilon, 0.25);
  EXPECT_FALSE(fs::exists(oldFile));
  EXPECT_TRUE(fs::exists(userFolder() + "/" + fileName(item.guid)));
}

TEST_F(LibraryDialogTest, AReplaceThatCannotBeWrittenIsReportedAndKeepsTheItem) {
  collision::Config item;
  item.name = u"Current test";
  open(1, &item);
  collision::Config* alpha = userItem(u"Alpha");
  const TGUID alphaGuid = alpha->guid;
  clickRow(u"Alpha");
  // The library's folder is gone by now: the new file cannot be written.
  const UnicodeString folder = library_.userFolder;
  library_.userFolder = UnicodeString(win::from_utf8(folder_.file("gone")));
  vcl_test::click(dialog_->buttonReplace);
  library_.userFolder = folder;
  EXPECT_EQ(dialog_->ModalResult(), mrOk);
  EXPECT_EQ(alpha->name, u"Alpha");
  EXPECT_EQ(alpha->guid, alphaGuid);
  EXPECT_TRUE(fs::exists(userFolder() + "/" + fileName(alphaGuid)));
  const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"The item cannot be saved to the library.");
}

// The box of a file of the library that cannot be removed: the text of its key with the
// file and the system's reason (EPERM, as the test refuses removals).
std::u16string notRemovedText(const char16_t* before, const std::string& file, const char16_t* after) {
  return std::u16string(before) + u"this file of it cannot be removed from the library's folder:\n" +
         win::from_utf8(file) + u"\n\nThe system says: Operation not permitted.\n\n" + after;
}

// A Delete whose file the system will not remove is told in a box that names the file and
// the reason, and the dialog lists what the next start lists: the row stays while a file
// of the item that reads as one stays, and goes when what stays is a damaged file of its
// GUID, newer than the item's.
TEST_F(LibraryDialogTest, ADeleteWhoseFileCannotBeRemovedIsToldAndTheDialogListsWhatTheFolderHolds) {
  struct Row {
    const char* name;
    bool damagedNewer;  // the refused file: a damaged one of the GUID, newer; else the item's
    const char16_t* told;
    bool listed;
  };
  // The first row changes nothing, so the second starts where the first did.
  const Row rows[] = {
      {"the item's file refused", false, u"The item cannot be deleted: this file of it", true},
      {"a newer damaged file refused", true, u"This file", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    win::clear_message_boxes();
    open();
    std::string file = userFolder() + "/" + fileName(userItem(u"Ceilings")->guid);
    if (row.damagedNewer) {
      std::string name = fileName(userItem(u"Ceilings")->guid);
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      file = userFolder() + "/" + name;
      test::write_file(file, "<damaged");
      fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::hours(1));
    }
    test::RefusedRemovals refusal([&](const std::string& path) { return path == file; });
    clickRow(u"Ceilings");
    win::script_message_box_answers({IDYES});
    vcl_test::click(dialog_->buttonDelete);
    const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, u"Delete \"Ceilings\" from the library?");
    const std::u16string told = row.listed ? u"The item stays in the library."
                                           : u"It holds no item that the library can read, so the library does not "
                                             u"list it.";
    EXPECT_EQ(boxes[1].text, std::u16string(row.told) + u" cannot be removed from the library's folder:\n" +
                                 win::from_utf8(file) + u"\n\nThe system says: Operation not permitted.\n\n" + told);
    EXPECT_EQ(boxes[1].type, MB_ICONERROR | MB_OK);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(userItem(u"Ceilings") != nullptr, row.listed);
    EXPECT_EQ(rowOf(u"Ceilings") >= 0, row.listed);
    if (row.listed) {
      ASSERT_NE(dialog_->currentNode(), nullptr);
      EXPECT_EQ(dialog_->currentNode()->item, userItem(u"Ceilings"));
      EXPECT_TRUE(dialog_->buttonDelete->Enabled());
    }
    library::CollisionLibrary next(objectsInfo);
    next.load(UnicodeString(win::from_utf8(builtInFolder())), UnicodeString(win::from_utf8(userFolder())),
              u"collision");
    EXPECT_EQ(next.user.size(), library_.user.size());
  }
}

// A Replace over an item whose file the system will not remove is told likewise, and the
// library lists what the folder holds, as the next start does: the new file is removed
// again and nothing changes, or, when it cannot be removed either, the new item is listed
// beside the old one.
TEST_F(LibraryDialogTest, AReplaceOverAFileThatCannotBeRemovedIsToldAndListsWhatTheFolderHolds) {
  struct Row {
    const char* name;
    bool newFileRefused;
    const char16_t* told;
    std::vector<std::u16string> listed;
  };
  // The first row changes nothing, so the second starts where the first did.
  const Row rows[] = {
      {"the old file refused", false, u"The item stays in the library as it was, and nothing was saved.",
       {u"Alpha", u"Ceilings", u"Data of the walls"}},
      {"every removal refused", true,
       u"The item stays in the library as it was, and the new item is saved beside it.",
       {u"Alpha", u"Alpha 2", u"Ceilings", u"Data of the walls"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    win::clear_message_boxes();
    collision::Config item;
    item.name = u"Current test";
    open(1, &item);
    collision::Config* alpha = userItem(u"Alpha");
    const std::string file = userFolder() + "/" + fileName(alpha->guid);
    test::RefusedRemovals refusal([&](const std::string& path) { return path == file || row.newFileRefused; });
    clickRow(u"Alpha");
    dialog_->editSaveName->SetText(u"Alpha 2");
    vcl_test::click(dialog_->buttonReplace);
    EXPECT_EQ(dialog_->ModalResult(), mrOk);
    const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, notRemovedText(u"The item cannot be replaced: ", file, row.told));
    EXPECT_EQ(alpha->name, u"Alpha");
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::exists(userFolder() + "/" + fileName(item.guid)), row.newFileRefused);
    std::vector<std::u16string> listed;
    for (const auto& [key, stored] : library_.user) listed.push_back(stored->name.str());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, row.listed);
    library::CollisionLibrary next(objectsInfo);
    next.load(UnicodeString(win::from_utf8(builtInFolder())), UnicodeString(win::from_utf8(userFolder())),
              u"collision");
    EXPECT_EQ(next.user.size(), row.listed.size());
  }
}

// The box of the library's folder that cannot be listed to find an item's files: the text
// of its key with the folder and the system's reason (EACCES, as the test refuses
// listings).
std::u16string notListedText(const char16_t* before, const std::string& folder, const char16_t* after) {
  return std::u16string(before) + u"the library's folder cannot be listed to find every file of the item:\n" +
         win::from_utf8(folder) + u"\n\nThe system says: Permission denied.\n\n" + after;
}

// A Delete while the library's folder will not be listed removes the item's file named
// after it, and tells the folder and the reason in a box: a file of the item under
// another name may stay unseen, so the item and its row stay, for a Delete once the
// folder can be listed.
TEST_F(LibraryDialogTest, ADeleteWhileTheFolderCannotBeListedIsToldAndKeepsTheRow) {
  open();
  const std::string file = userFolder() + "/" + fileName(userItem(u"Ceilings")->guid);
  clickRow(u"Ceilings");
  {
    const test::RefusedListings unlisted(EACCES);
    win::script_message_box_answers({IDYES});
    vcl_test::click(dialog_->buttonDelete);
  }
  const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, notListedText(u"The item cannot be deleted for certain: ", userFolder(),
                                         u"Its file named after it is gone, but a file of it under another name may "
                                         u"stay. The item stays in the library; delete it again once the folder can "
                                         u"be listed."));
  EXPECT_EQ(boxes[1].type, MB_ICONERROR | MB_OK);
  EXPECT_FALSE(fs::exists(file));
  ASSERT_NE(userItem(u"Ceilings"), nullptr);
  EXPECT_GE(rowOf(u"Ceilings"), 0);
  ASSERT_NE(dialog_->currentNode(), nullptr);
  EXPECT_EQ(dialog_->currentNode()->item, userItem(u"Ceilings"));
  // Once the folder is listed again, a Delete finds nothing more and is done.
  win::clear_message_boxes();
  win::script_message_box_answers({IDYES});
  vcl_test::click(dialog_->buttonDelete);
  EXPECT_EQ(win::shown_message_boxes().size(), 1u);
  EXPECT_EQ(userItem(u"Ceilings"), nullptr);
  EXPECT_EQ(rowOf(u"Ceilings"), -1);
}

// A Replace while the library's folder will not be listed changes nothing, and tells the
// folder and the reason: the chosen item keeps its content and its file, and no new file
// is left.
TEST_F(LibraryDialogTest, AReplaceWhileTheFolderCannotBeListedIsToldAndChangesNothing) {
  collision::Config item;
  item.name = u"Current test";
  open(1, &item);
  collision::Config* alpha = userItem(u"Alpha");
  const TGUID alphaGuid = alpha->guid;
  const std::string file = userFolder() + "/" + fileName(alphaGuid);
  clickRow(u"Alpha");
  dialog_->editSaveName->SetText(u"Alpha 2");
  {
    const test::RefusedListings unlisted(EACCES);
    vcl_test::click(dialog_->buttonReplace);
  }
  EXPECT_EQ(dialog_->ModalResult(), mrOk);
  const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, notListedText(u"The item cannot be replaced: ", userFolder(),
                                         u"The item stays in the library as it was, and nothing was saved."));
  EXPECT_EQ(alpha->name, u"Alpha");
  EXPECT_EQ(alpha->guid, alphaGuid);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_FALSE(fs::exists(userFolder() + "/" + fileName(item.guid)));
  library::CollisionLibrary next(objectsInfo);
  next.load(UnicodeString(win::from_utf8(builtInFolder())), UnicodeString(win::from_utf8(userFolder())),
            u"collision");
  EXPECT_EQ(next.user.size(), 3u);
  EXPECT_EQ(next.user.count(alphaGuid), 1u);
}

// The selectors' dialog alike: a Delete whose file stays keeps its row and says so.
TEST_F(LibraryDialogTest, TheSelectorsDialogKeepsARowWhoseFileCannotBeRemoved) {
  const std::string folder = folder_.file("selectors");
  fs::create_directories(folder);
  predicate::Selector walls;
  walls.name = u"Walls";
  const std::string file = folder + "/" + win::to_utf8(GUIDToString(walls.guid).str()) + ".selector";
  ASSERT_TRUE(walls.saveToFile(UnicodeString(win::from_utf8(file))));
  library::SelectorLibrary selectors(objectsInfo);
  selectors.load(UnicodeString(win::from_utf8(builtInFolder())), UnicodeString(win::from_utf8(folder)), u"selector");
  ASSERT_EQ(selectors.user.size(), 1u);
  vcl_test::leave();
  std::unique_ptr<TformLibrary<predicate::Selector>> dialog(CreateForm<TformLibrary<predicate::Selector>>(&selectors));
  dialog->Show();
  vcl_test::pump();
  int row = -1;
  for (int r = dialog->grid->FixedRows(); r < dialog->grid->RowCount(); ++r) {
    const auto* node = static_cast<const library::Node<predicate::Selector>*>(dialog->grid->getNode(r));
    if (node != nullptr && node->item != nullptr && node->parent == dialog->userRoot) row = r;
  }
  ASSERT_GE(row, 0);
  const TRect cell = dialog->grid->CellRect(1, row);
  vcl_test::click(dialog->grid, cell.left + cell.Width() / 2, (cell.top + cell.bottom) / 2);
  test::RefusedRemovals refusal([&](const std::string& path) { return path == file; });
  win::script_message_box_answers({IDYES});
  vcl_test::click(dialog->buttonDelete);
  const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, notRemovedText(u"The item cannot be deleted: ", file, u"The item stays in the library."));
  EXPECT_EQ(selectors.user.size(), 1u);
  const auto* current = static_cast<const library::Node<predicate::Selector>*>(dialog->grid->get_current_node());
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->item, selectors.user.begin()->second);
  vcl_test::leave();
}

// An item that holds a character XML cannot hold is not stored, inserted or in place of
// another: the box names the character and the text that holds it, and the library, its
// files and the chosen item stay as they were.
TEST_F(LibraryDialogTest, AnItemWithACharacterThatXmlCannotHoldIsNotStored) {
  const auto files = [this] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(userFolder())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = files();
  collision::Config item;
  open(1, &item);
  // A name typed or pasted with a control character in it.
  dialog_->editSaveName->SetText(u"Stored\u0001 test");
  vcl_test::click(dialog_->buttonInsert);
  EXPECT_EQ(library_.user.size(), 3u);
  EXPECT_EQ(files(), before);
  std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            u"This cannot be saved: the character U+0001, which an XML document cannot hold, stands at position 7 of "
            u"the test's name: \"Stored\uFFFD test\".\n\nThe plug-in could not read it back, so nothing was written "
            u"and what was saved before is kept.");
  EXPECT_EQ(boxes[0].type, MB_ICONERROR | MB_OK);

  win::clear_message_boxes();
  auto* rule = new predicate::Description();
  rule->setValue(u"\uFFFF");
  item.SecondGroup.Exclude.insert(0, rule);
  open(1, &item);
  collision::Config* alpha = userItem(u"Alpha");
  clickRow(u"Alpha");
  dialog_->editSaveName->SetText(u"Alpha 2");
  vcl_test::click(dialog_->buttonReplace);
  EXPECT_EQ(userItem(u"Alpha"), alpha);
  EXPECT_EQ(files(), before);
  boxes = win::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(u"the character U+FFFF, which an XML document cannot hold, stands at position 1 of "
                               u"a rule's value: \"\uFFFD\""),
            std::u16string::npos)
      << win::to_utf8(boxes[0].text);
}

// ---- Through the plug-in's seam ----------------------------------------------------------

TEST_F(LibraryDialogTest, LoadingAnswersTheItemOfTheRowChosenWithOk) {
  vcl_script::queue_modal([this](TCustomForm& form) {
    dialog_ = &dynamic_cast<Dialog&>(form);
    clickRow(u"Beams and pipes");
    vcl_test::click(dialog_->buttonOk);
    vcl_test::leave();
  });
  collision::Config* chosen =
      library::showLibraryDialog(library_, u"Library of tests", library::DialogMode::Load, static_cast<collision::Config*>(nullptr));
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->name, u"Beams and pipes");
  EXPECT_EQ(vcl_script::modal_log().back(), u"Library of tests");
}

TEST_F(LibraryDialogTest, EnterOnAnItemChoosesIt) {
  vcl_script::queue_modal([this](TCustomForm& form) {
    dialog_ = &dynamic_cast<Dialog&>(form);
    clickRow(u"Alpha");
    vcl_test::key(dialog_, VK_RETURN);
    vcl_test::leave();
  });
  collision::Config* chosen = library::showLibraryDialog(library_, u"Tests", library::DialogMode::Load, static_cast<collision::Config*>(nullptr));
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->name, u"Alpha");
}

TEST_F(LibraryDialogTest, AFolderOrACancelChoosesNothing) {
  vcl_script::queue_modal([this](TCustomForm& form) {
    dialog_ = &dynamic_cast<Dialog&>(form);
    clickRow(u"My items");
    // OK is disabled on a folder: a double click does not close the dialog.
    const TRect cell = dialog_->grid->CellRect(1, rowOf(u"My items"));
    vcl_test::double_click(dialog_->grid, cell.left + 40, cell.top + 5);
    EXPECT_EQ(form.ModalResult(), mrNone);
    vcl_test::leave();
  });
  EXPECT_EQ(library::showLibraryDialog(library_, u"Tests", library::DialogMode::Load, static_cast<collision::Config*>(nullptr)), nullptr);
  vcl_script::queue_modal([](TCustomForm& form) { vcl_test::key(&form, VK_ESCAPE); });
  EXPECT_EQ(library::showLibraryDialog(library_, u"Tests", library::DialogMode::Load, static_cast<collision::Config*>(nullptr)), nullptr);
}

TEST_F(LibraryDialogTest, SavingThroughTheSeamAddsTheItem) {
  collision::Config item;
  item.name = u"Pipes through slabs";
  vcl_script::queue_modal([](TCustomForm& form) {
    vcl_test::click(dynamic_cast<Dialog&>(form).buttonInsert);
    vcl_test::leave();
  });
  EXPECT_EQ(library::showLibraryDialog(library_, u"Tests", library::DialogMode::Save, &item), nullptr);
  EXPECT_NE(userItem(u"Pipes through slabs"), nullptr);
  EXPECT_EQ(library_.user.size(), 4u);
}

// An item whose name is of the longest text a name may hold is listed and painted like any other
// (each paint measures the name once, not once a character).
TEST_F(LibraryDialogTest, AnItemWithANameOfTheLongestTextOpensAndPaints) {
  collision::Config item;
  item.name = UnicodeString(std::u16string(library::kMaxTextLength, u'a'));
  item.guid = CreateGUID();
  ASSERT_TRUE(item.saveToFile(UnicodeString(win::from_utf8(userFolder() + "/" + fileName(item.guid)))));
  library_.load(UnicodeString(win::from_utf8(builtInFolder())), UnicodeString(win::from_utf8(userFolder())), u"collision");
  open();
  ASSERT_GE(rowOf(item.name.str()), 0);
  HDC picture = vcl_test::render(dialog_);
  EXPECT_GT(dc_width(picture), 0);
  DeleteDC(picture);
}

// A name of the longest text, every character a match of the filter, is marked in one
// pass and painted (the marks went in one at a time from the end, each moving the rest of
// the text).
TEST_F(LibraryDialogTest, ANameWithAMatchInEveryCharacterIsMarkedAndPainted) {
  const std::u16string name(library::kMaxTextLength, u'a');
  collision::Config item;
  item.name = UnicodeString(name);
  item.guid = CreateGUID();
  ASSERT_TRUE(item.saveToFile(UnicodeString(win::from_utf8(userFolder() + "/" + fileName(item.guid)))));
  library_.load(UnicodeString(win::from_utf8(builtInFolder())), UnicodeString(win::from_utf8(userFolder())), u"collision");
  open();
  typeFilter(u"a");
  ASSERT_GE(rowOf(name), 0);
  const std::u16string marked = dialog_->getHighlightedText(UnicodeString(name)).str();
  EXPECT_EQ(marked.size(), 1 + name.size() * std::u16string(u"<sl>a</sl>").size());
  EXPECT_EQ(marked.substr(0, 21), u"\u0163<sl>a</sl><sl>a</sl>");
  EXPECT_EQ(marked.substr(marked.size() - 10), u"<sl>a</sl>");
  HDC picture = vcl_test::render(dialog_);
  EXPECT_GT(dc_width(picture), 0);
  DeleteDC(picture);
}

}  // namespace
