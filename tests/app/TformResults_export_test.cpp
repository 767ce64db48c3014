// The results view's export items on the sample building's real results: the report's
// columns following the grid, the file dialog, the failed write and its retry, and the
// exports to the siblings with their status checks and the order of their messages, and
// what the host view shows after an export.
#include "app/TformResults.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "app/ProgressForm.h"
#include "app/sibling_export.h"
#include "base/TextId.h"
#include "platform/host/PluginLibrary.h"
#include "platform/host/ProjectFile.h"
#include "platform/host/Session.h"
#include "tests/app/export_window.h"
#include "tests/app/handler_memory.h"
#include "tests/failing_library_allocation.h"
#include "tests/platform/xls/xlsx_probe.h"

namespace {

using xlsx::Columns;
namespace fs = std::filesystem;

class ResultsExport : public test::ExportWindowTest {
 protected:
  std::string chosen(const std::string& name) { return folder_.file(name); }
  std::vector<Columns::ColumnId> order(bool withImages) {
    window().prepareExportedColumnsOrder(withImages);
    return window().exportedColumnsOrder;
  }
  // The header row of a workbook written by the export without pictures.
  std::vector<std::string> exportedHeader(const std::string& name) {
    vcl_script::queue_file_choice(UnicodeString(win::from_utf8(chosen(name))));
    window().itemExportToExcelWithoutImagesOnClick(nullptr);
    const xlsx_probe::Workbook book(chosen(name));
    std::vector<std::string> header;
    for (char column = 'A'; column <= 'Z'; ++column) {
      const std::string text = book.cell(std::string(1, column) + "1").value;
      if (text.empty()) break;
      header.push_back(text);
    }
    return header;
  }
  // How the host view shows the model: each object's visibility, selection, activity and
  // colour, the zoom target and the colours of the solids drawn into the view.
  std::string hostView() {
    std::ostringstream out;
    for (const ostrel::ModelObject& object : host().objects()) {
      const ostrel::ObjectView shown = host().view(object.id);
      out << object.id << ' ' << static_cast<int>(shown.visibility) << shown.selected << shown.active << ' '
          << (shown.color ? std::to_string(*shown.color) : "-") << '\n';
    }
    if (const std::optional<viewer::Bounds> zoom = host().zoom_target())
      out << "zoom " << zoom->min_x << ' ' << zoom->min_y << ' ' << zoom->min_z << ' ' << zoom->max_x << ' '
          << zoom->max_y << ' ' << zoom->max_z << '\n';
    host().draw_pass();
    for (const ostrel::DrawnTriangle& t : host().drawn())
      if (t.draw_object_id == solid::kDrawObjectId) out << "solid " << t.color << ' ' << t.face.p1.x << '\n';
    return out.str();
  }
  // A sibling that takes every message and, while the collision of the n-th code 1 goes,
  // sees the user press the progress dialog's Cancel.
  void cancellingSibling(const char16_t* dll, int n) {
    replaced_ = true;
    int adds = 0;
    std::uint64_t topics = 0;
    host().add_sibling(dll, {{2, 3, 0}, [adds, topics, n](const char16_t*, viewer::PluginMessage* m) mutable {
                               if (m->code == 1 && ++adds == n && CommonBar::currentBar != nullptr)
                                 vcl_test::click(CommonBar::currentBar->form()->buttonCancel);
                               const bool topic = m->code == 1;
                               *m = viewer::PluginMessage{1, topic ? ++topics : 0, 0, 0};
                               return true;
                             }});
  }
  // A sibling whose n-th code 1 fails with an exception.
  void failingSibling(const char16_t* dll, int n) {
    replaced_ = true;
    int adds = 0;
    host().add_sibling(dll, {{2, 3, 0}, [adds, n](const char16_t*, viewer::PluginMessage* m) mutable {
                               if (m->code == 1 && ++adds == n) throw std::runtime_error("the sibling failed");
                               *m = viewer::PluginMessage{1, 1, 0, 0};
                               return true;
                             }});
  }
  // The sibling libraries again where a test's sibling stood in, with nothing received
  // and answering as they are scripted by default.
  void restoreSiblings() {
    if (replaced_) {
      host().load_sibling(COLLISIONS_SIBLINGS_DIR "/quillon.dll");
      host().load_sibling(COLLISIONS_SIBLINGS_DIR "/vitrail.dll");
      replaced_ = false;
    }
    quillon().clear();
    vitrail().clear();
    quillon().script(2, 6, -1);
    vitrail().script(2, 2, -1);
  }

  // The results view made again, as a new process makes it after the last one ended, and
  // brought to where the fixture left it.
  void remakeWindow() {
    solid::IntersectionThread::abortCalculations();
    plugin_.currentNode = nullptr;
    window_.reset(CreateForm<gui::TformResults>(&plugin_));
    window_->localize();
    rebuildAndFinish();
  }

  bool replaced_ = false;
};

TEST_F(ResultsExport, TheReportsColumnsFollowTheGridsShownColumnsInTheirOrder) {
  using C = Columns;
  // The grid's default layout hides the two source files.
  EXPECT_EQ(order(false), (std::vector<C::ColumnId>{C::No, C::Entity1, C::Name1, C::Guid1, C::ProjectName1, C::Entity2,
                                                    C::Name2, C::Guid2, C::ProjectName2, C::Count, C::VolumeCm3,
                                                    C::AreaCm2, C::ClashPoint}));
  EXPECT_EQ(order(true).back(), C::Image);
  grid().setColHidden(gui::TformResults::ColVolume, true);
  grid().ExchangeColumns(grid().get_col_nr(gui::TformResults::ColEntity1), grid().get_col_nr(gui::TformResults::ColName1),
                         true);
  const std::vector<C::ColumnId> changed = order(true);
  EXPECT_EQ(std::count(changed.begin(), changed.end(), C::VolumeCm3), 0);
  EXPECT_EQ(changed[1], C::Name1);
  EXPECT_EQ(changed[2], C::Entity1);
  EXPECT_EQ(changed.front(), C::No);
  EXPECT_EQ(changed.back(), C::Image);
}

TEST_F(ResultsExport, TheTreeByObjectStillReportsBothObjects) {
  grid().setColHidden(gui::TformResults::ColName2, true);  // the user's own choice
  plugin_.settings->viewType = ViewType::Objects;
  window().changeView();
  ASSERT_TRUE(grid().getColHidden(gui::TformResults::ColEntity2));
  const std::vector<Columns::ColumnId> columns = order(false);
  EXPECT_EQ(std::count(columns.begin(), columns.end(), Columns::Entity2), 1);
  EXPECT_EQ(std::count(columns.begin(), columns.end(), Columns::Guid2), 1);
  EXPECT_EQ(std::count(columns.begin(), columns.end(), Columns::Name2), 0);
  EXPECT_EQ(std::count(columns.begin(), columns.end(), Columns::SourceFile2), 0);
}

TEST_F(ResultsExport, AReportAfterARestartInTheTreeByObjectCarriesBothObjects) {
  // The view comes up in the tree by object saved in the settings, then calculates.
  settings().viewType = ViewType::Objects;
  window().Show();
  rebuildAndFinish();
  const std::vector<std::string> both = {"Entity A", "Name A", "GUID A", "Project A",
                                         "Entity B", "Name B", "GUID B", "Project B"};
  for (const char* moment : {"in the tree by object", "back in the tree by collision"}) {
    SCOPED_TRACE(moment);
    const std::vector<std::string> header = exportedHeader(std::string(moment) + ".xlsx");
    ASSERT_GE(header.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(header.begin() + 1, header.begin() + 9), both);
    window().buttonListViewCollisions->Click();
  }
  EXPECT_FALSE(grid().getColHidden(gui::TformResults::ColEntity2));
}

TEST_F(ResultsExport, TheReportIsWrittenAndOpenedWithTheProposedName) {
  host().load_model([] {
    ostrel::Model model = sample_->model;
    model.files = {u"C:\\models\\office.v2.ifc"};
    return model;
  }());
  const UnicodeString proposed = window().prepareFileNameToExport();
  EXPECT_EQ(proposed, u"office.v2 - Collision");
  vcl_script::queue_file_choice(UnicodeString(win::from_utf8(chosen("out.xlsx"))));
  window().itemExportToExcelWithoutImagesOnClick(nullptr);
  ASSERT_EQ(vcl_script::file_dialog_log().size(), 1u);
  EXPECT_EQ(opened, (std::vector<std::u16string>{win::from_utf8(chosen("out.xlsx"))}));
  const xlsx_probe::Workbook book(chosen("out.xlsx"));
  EXPECT_EQ(book.sheet_names(), std::vector<std::string>{"Collisions"});
}

TEST_F(ResultsExport, TheDialogProposesTheNameWithItsOwnDots) {
  UnicodeString proposedInDialog;
  vcl_script::queue_file_dialog([&proposedInDialog](TOpenDialog& dialog) {
    proposedInDialog = dialog.FileName;
    return false;
  });
  window().exportToFile(u"office.v2 - Collision", false);
  EXPECT_EQ(proposedInDialog, u"office.v2 - Collision");
}

TEST_F(ResultsExport, CancellingTheDialogWritesNothing) {
  vcl_script::queue_file_cancel();
  window().exportToFile(u"report", true);
  EXPECT_TRUE(fs::is_empty(folder_.path()));
  EXPECT_TRUE(win::shown_message_boxes().empty());
  EXPECT_TRUE(opened.empty());
}

TEST_F(ResultsExport, AFailedWriteKeepsTheFileThereAndOffersAnotherName) {
  // The chosen name is a folder with a file in it: the write cannot replace it.
  const std::string blocked = chosen("blocked.xlsx");
  fs::create_directory(blocked);
  std::ofstream(blocked + "/kept.txt") << "kept";
  vcl_script::queue_file_choice(UnicodeString(win::from_utf8(blocked)));
  vcl_script::queue_file_choice(UnicodeString(win::from_utf8(chosen("second.xlsx"))));
  // Yes to replacing what is there, then Yes to another name.
  win::script_message_box_answers({IDYES, IDYES});
  window().exportToFile(u"report", false);
  EXPECT_EQ(test::read_file(blocked + "/kept.txt"), "kept");
  const std::vector<std::u16string> boxes = boxTexts();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[1].find(u"The file cannot be written:\n" + win::from_utf8(blocked)), std::u16string::npos);
  EXPECT_NO_THROW(xlsx_probe::Workbook{chosen("second.xlsx")});
  // Nothing but the folder and the second report is left behind.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_.path())) ++entries;
  EXPECT_EQ(entries, 2);

  // No gives up.
  vcl_script::queue_file_choice(UnicodeString(win::from_utf8(blocked)));
  win::script_message_box_answers({IDYES, IDNO});
  window().exportToFile(u"report", false);
  EXPECT_EQ(vcl_script::pending_file_dialogs(), 0u);
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ResultsExport, TheDialogAsksBeforeReplacingAFile) {
  const std::string existing = chosen("existing.xlsx");
  std::ofstream(existing) << "old";
  vcl_script::queue_file_choice(UnicodeString(win::from_utf8(existing)));
  vcl_script::queue_file_cancel();
  win::script_message_box_answers({IDNO});
  window().exportToFile(u"report", false);
  EXPECT_EQ(test::read_file(existing), "old");
  ASSERT_EQ(win::shown_message_boxes().size(), 1u);

  vcl_script::queue_file_choice(UnicodeString(win::from_utf8(existing)));
  win::script_message_box_answers({IDYES});
  window().exportToFile(u"report", false);
  EXPECT_NO_THROW(xlsx_probe::Workbook{existing});
}

TEST_F(ResultsExport, QuillonGetsClearTopicsAndRefreshInOrder) {
  const std::vector<node::Collision*> all = collisions();
  window().itemExportBcfOnClick(nullptr);
  const std::vector<test::SiblingMessage> got = quillon().received();
  ASSERT_EQ(got.size(), all.size() * 2 + 2);
  EXPECT_EQ(got.front().code, 0);
  EXPECT_EQ(got.back().code, 3);
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[1 + 2 * i].code, 1);
    EXPECT_EQ(got[2 + 2 * i].code, 2);
    EXPECT_EQ(got[2 + 2 * i].objects,
              (std::vector<unsigned long long>{all[i]->objectA->object.id, all[i]->objectB->object.id}));
  }
  EXPECT_TRUE(vitrail().codes().empty());
  // The view went through every collision and stays on the last one.
  EXPECT_EQ(plugin_.currentNode, all.back());
  EXPECT_EQ(CommonBar::currentBar, nullptr);
}

// After an export that showed its collisions in the host view, the last collision it
// showed stays the plug-in's current result: the view's objects, colours, selection,
// zoom and drawn solids are that collision's, while the grid keeps the user's row. A
// cancel in the progress dialog, a collision the sibling refuses, a sibling that fails
// and a write that fails end the export after the collision then shown, which stays
// current (a refused collision was shown before its message went: this is intended). An
// export that shows nothing (the file dialog cancelled, a sibling too old) leaves the
// view as the row showed it.
TEST_F(ResultsExport, AfterAnExportTheLastCollisionShownStaysCurrent) {
  // Four collisions exported (each export shows them all), the user's row not among them.
  checkOnly({1, 2, 4, 5});
  const std::vector<node::Collision*> exported = common::exportedCollisions(&window().collisionsRoot, 0.0);
  ASSERT_EQ(exported.size(), 4u);
  node::Collision* const second = exported[1];
  node::Collision* const last = exported.back();
  const std::string blocked = chosen("blocked.xlsx");
  fs::create_directory(blocked);
  std::ofstream(blocked + "/kept.txt") << "kept";
  int written = 0;
  const auto pictures = [&] {
    vcl_script::queue_file_choice(UnicodeString(win::from_utf8(chosen(std::to_string(++written) + ".xlsx"))));
    window().itemExportExcelWithImagesOnClick(nullptr);
  };
  const auto quillonExport = [&] { window().itemExportBcfOnClick(nullptr); };
  const auto vitrailExport = [&] { window().itemExportVitrailOnClick(nullptr); };
  struct Row {
    const char* name;
    std::function<void()> arrange;
    std::function<void()> run;
    node::Collision* current;  // null: the view stays on the grid's row
  } rows[] = {
      {"pictures", nullptr, pictures, last},
      {"pictures, the file dialog cancelled",
       [] { vcl_script::queue_file_cancel(); },
       [&] { window().itemExportExcelWithImagesOnClick(nullptr); }, nullptr},
      // Yes to replacing what is there, then No to another name after the failed write.
      {"pictures, the write failed",
       [&] {
         vcl_script::queue_file_choice(UnicodeString(win::from_utf8(blocked)));
         win::script_message_box_answers({IDYES, IDNO});
       },
       [&] { window().itemExportExcelWithImagesOnClick(nullptr); }, last},
      {"quillon", nullptr, quillonExport, last},
      {"quillon, cancelled at the second", [&] { cancellingSibling(u"quillon.dll", 2); }, quillonExport, second},
      {"quillon, the second refused", [&] { quillon().refuse(1, 2, true); }, quillonExport, second},
      {"quillon, failing at the second", [&] { failingSibling(u"quillon.dll", 2); },
       [&] { EXPECT_THROW(quillonExport(), std::runtime_error); }, second},
      {"quillon too old", [&] { quillon().script(2, 5, -1); }, quillonExport, nullptr},
      {"vitrail", nullptr, vitrailExport, last},
      {"vitrail, cancelled at the second", [&] { cancellingSibling(u"vitrail.dll", 2); }, vitrailExport, second},
      {"vitrail, the second refused", [&] { vitrail().refuse(1, 2, false); }, vitrailExport, second},
  };
  for (ViewType view : {ViewType::Collisions, ViewType::Objects}) {
    settings().viewType = view;
    window().changeView();
    // The user's row: the third collision, or the third object.
    Smp_Node* third = view == ViewType::Collisions ? window().collisionsRoot.first_child->next->next
                                                   : window().objectsRoot.first_child->next->next;
    for (const Row& row : rows) {
      // In the tree by object, the three complete exports: the others end alike in both.
      if (view == ViewType::Objects && row.arrange != nullptr) continue;
      SCOPED_TRACE(std::string(row.name) + (view == ViewType::Collisions ? ", by collision" : ", by object"));
      restoreSiblings();
      // The view back on the user's row, which the grid still shows after the last export.
      selectRow(static_cast<node::Node*>(third));
      window().updateViewAndZoom(-1);
      ASSERT_EQ(plugin_.currentNode, third);
      const std::string rowShown = hostView();
      if (row.arrange != nullptr) row.arrange();
      row.run();
      const std::string after = hostView();
      EXPECT_EQ(plugin_.currentNode, row.current != nullptr ? static_cast<Smp_Node*>(row.current) : third);
      EXPECT_EQ(grid().get_current_node(), third);
      EXPECT_EQ(CommonBar::currentBar, nullptr);
      if (row.current == nullptr) {
        EXPECT_EQ(after, rowShown);
        continue;
      }
      // The view is the one that showing the collision gives, and not the row's.
      plugin_.updateView(row.current);
      plugin_.updateZoom(row.current);
      EXPECT_EQ(after, hostView());
      EXPECT_NE(after, rowShown);
    }
  }
  // A workbook in each tree's complete export; every dialog and question was answered.
  EXPECT_EQ(written, 2);
  for (const char* workbook : {"1.xlsx", "2.xlsx"}) EXPECT_NO_THROW(xlsx_probe::Workbook{chosen(workbook)});
  EXPECT_EQ(vcl_script::pending_file_dialogs(), 0u);
  EXPECT_EQ(test::read_file(blocked + "/kept.txt"), "kept");
}

TEST_F(ResultsExport, WithNothingCheckedQuillonGetsClearAndRefreshAndVitrailClearOnly) {
  window().collisionsRoot.setState(node::Unchecked);
  window().itemExportBcfOnClick(nullptr);
  window().itemExportVitrailOnClick(nullptr);
  EXPECT_EQ(quillon().codes(), (std::vector<int>{0, 3}));
  EXPECT_EQ(vitrail().codes(), (std::vector<int>{0}));
}

TEST_F(ResultsExport, ARefusedViewEndsTheExport) {
  ASSERT_GE(collisions().size(), 2u);
  vitrail().refuse(1, 2, false);
  window().itemExportVitrailOnClick(nullptr);
  EXPECT_EQ(vitrail().codes(), (std::vector<int>{0, 1, 1}));
}

TEST_F(ResultsExport, SiblingsThatAreNotReadyGetAWarningAndNoMessage) {
  struct Row {
    const char* name;
    std::function<void()> arrange;
    bool quillon;
    const char16_t* warning;
  } table[] = {
      {"quillon too old", [this] { quillon().script(2, 5, -1); }, true,
       u"The Quillon plug-in is too old: version 2.6 or later is needed."},
      {"vitrail too old", [this] { vitrail().script(2, 1, -1); }, false,
       u"The Vitrail plug-in is too old: version 2.2 or later is needed."},
      {"quillon not loaded", [this] { host().add_sibling(u"quillon.dll", {{1, 0, 0}, {}}); }, true,
       u"The Quillon plug-in is installed but not loaded. Load it and try again."},
      {"vitrail not installed", [this] { host().remove_sibling(u"vitrail.dll"); }, false,
       u"The Vitrail plug-in is not installed."},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    win::clear_message_boxes();
    row.arrange();
    if (row.quillon)
      window().itemExportBcfOnClick(nullptr);
    else
      window().itemExportVitrailOnClick(nullptr);
    EXPECT_EQ(boxTexts(), std::vector<std::u16string>{row.warning});
  }
  EXPECT_TRUE(vitrail().codes().empty());
  EXPECT_TRUE(quillon().codes().empty());
}

TEST_F(ResultsExport, NewerAndEqualVersionsPass) {
  for (int minor : {6, 7}) {
    quillon().script(2, minor, -1);
    window().itemExportBcfOnClick(nullptr);
  }
  quillon().script(3, 0, -1);
  window().itemExportBcfOnClick(nullptr);
  EXPECT_TRUE(win::shown_message_boxes().empty());
  const std::vector<int> codes = quillon().codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 3);
}

TEST_F(ResultsExport, TheRefreshFollowsAnExceptionAndTheViewPrunesOnlyAfterTheExport) {
  std::vector<int> codes;
  bool guarded = false;
  host().add_sibling(u"quillon.dll", {{2, 2, 6}, [&](const char16_t*, viewer::PluginMessage* m) -> bool {
                                        codes.push_back(m->code);
                                        guarded = window().exportRunning();
                                        if (m->code == 1) throw std::runtime_error("the sibling failed");
                                        return true;
                                      }});
  EXPECT_THROW(window().itemExportBcfOnClick(nullptr), std::runtime_error);
  EXPECT_EQ(codes, (std::vector<int>{0, 1, 3}));
  EXPECT_TRUE(guarded);
  EXPECT_FALSE(window().exportRunning());
  EXPECT_EQ(CommonBar::currentBar, nullptr);
}

// Memory runs out at one of the first allocations of a handler of the results view, as
// the user presses an export item, an option or the check box, types a minimum volume,
// selects a collision, picks an entry of the grid's own menu, or as the timer ticks: the
// process ends through the out-of-memory
// box (here an end-process hook throws its code), as the plug-in ends wherever memory
// runs out. Memory that runs out in the host's own calls is the host's to answer. Before,
// std::bad_alloc left the handler unseen: no box, no exit.
TEST_F(ResultsExport, MemoryRunningOutInAHandlerEndsThroughTheOutOfMemoryBox) {
  // Each handler is called as its control calls it, so that what fails is the handler's.
  const auto menuItem = [this](TMenuItem* gui::TformResults::*item) {
    return [this, item] { (window().*item)->OnClick(window().*item); };
  };
  const auto gridMenuItem = [this](int entry) {
    return [this, entry] { grid().GridMenuItem(entry)->OnClick(grid().GridMenuItem(entry)); };
  };
  const auto barButton = [this](TdxBarButton* gui::TformResults::*button) {
    return [this, button] { (window().*button)->OnClick(window().*button); };
  };
  const auto report = [this] { vcl_script::queue_file_choice(UnicodeString(win::from_utf8(chosen("oom.xlsx")))); };
  GridSelectCell selection;
  // The selection of the second collision's row, as a click on it makes it.
  const auto aimAtSecondCollision = [&] {
    reveal(collisions()[1]);
    selection = GridSelectCell{};
    selection.OldRow = grid().Row();
    selection.NewRow = grid().getRowFromNodesMap(collisions()[1]);
  };
  const struct Row {
    const char* name;
    std::function<void()> prepare;  // before memory may run out
    std::function<void()> handler;  // the control's event
  } rows[] = {
      {"export to a workbook with pictures", report, menuItem(&gui::TformResults::itemExportExcelWithImages)},
      {"export to a workbook", report, menuItem(&gui::TformResults::itemExportToExcelWithoutImages)},
      {"export to Quillon", nullptr, menuItem(&gui::TformResults::itemExportBcf)},
      {"export to Vitrail", nullptr, menuItem(&gui::TformResults::itemExportVitrail)},
      {"select a collision", aimAtSecondCollision, [&] { grid().OnSelectCellEx(&grid(), selection); }},
      {"show the objects that do not collide", nullptr,
       barButton(&gui::TformResults::buttonShowNonCollidingObjects)},
      {"restore the list options", nullptr, barButton(&gui::TformResults::buttonRestoreDefaultListOptions)},
      {"list only checked collisions", nullptr,
       [&] { window().checkShowOnlyActive->OnClick(window().checkShowOnlyActive); }},
      {"the minimum volume typed", nullptr, [&] { window().editMinVolume->OnChange(window().editMinVolume); }},
      // Down on a selected collision whose objects are gathered anew into an empty list:
      // the plug-in's own work, not only the host's selection, which the host answers
      // itself when memory runs out.
      {"select the objects of the result",
       [&] {
         aimAtSecondCollision();
         grid().OnSelectCellEx(&grid(), selection);
         window().buttonAutoSelect->SetDown(true);
         plugin_.clearActiveObjects();
         plugin_.activeObjects.shrink_to_fit();
       },
       [&] { window().buttonAutoSelect->OnClick(window().buttonAutoSelect); }},
      {"the timer ends the progress",
       [&] {
         window().updateResults();
         test::waitForWorker();
       },
       [&] { window().Timer1->OnTimer(window().Timer1); }},
      // An entry that the results grid's own menu runs itself (the components' tests try
      // the others).
      {"choose the grid's columns", nullptr, gridMenuItem(GME_CHOOSE_COLUMNS)},
  };
  for (const Row& each : rows) {
    SCOPED_TRACE(each.name);
    EXPECT_GT(test::handlerEndsWhenMemoryRunsOut(each.prepare, each.handler, [this] { remakeWindow(); }), 0);
  }
}

// Memory runs out as the worker of a selected collision's solid starts (the system could
// not start it before): the process ends through the out-of-memory box. Before, the
// selection let std::bad_alloc out.
TEST_F(ResultsExport, MemoryRunningOutAsASelectedCollisionsWorkerStartsEndsThroughTheBox) {
  {
    test::ThreadsCannotStart refused;
    window().updateResults();
  }
  ASSERT_FALSE(collisions().empty());
  reveal(collisions()[0]);
  const int row = grid().getRowFromNodesMap(collisions()[0]);
  ASSERT_GE(row, 0);
  win::clear_message_boxes();
  win::set_end_process_hook([](int code) { throw code; });
  const solid::detail::StartHook previous = solid::detail::setBeforeStart([] { throw std::bad_alloc(); });
  int exitCode = 0;
  try {
    grid().SelectRow(row);
  } catch (int code) {
    exitCode = code;
  } catch (const std::bad_alloc&) {
    ADD_FAILURE() << "memory ran out unseen";
  }
  solid::detail::setBeforeStart(previous);
  win::set_end_process_hook(nullptr);
  EXPECT_EQ(exitCode, 1);
  ASSERT_EQ(win::shown_message_boxes().size(), 1u);
  EXPECT_EQ(win::shown_message_boxes()[0].text, std::u16string(GetLocalizationText(TXT_ERROR_OUT_OF_MEMORY)));
}

// Memory runs out in the workbook writer as the user exports the report: the process
// ends through the out-of-memory box (here an end-process hook throws its code) and the
// report is neither written nor opened. Before, a link that the writer could not make
// left its text and the report was opened as done, and the writer's workbook or zip file
// that could not be made was told as a file that cannot be written ("It may be open in
// another program").
TEST_F(ResultsExport, MemoryRunningOutInTheWriterEndsThroughTheOutOfMemoryBox) {
  const struct Row {
    const char* name;
    const char* function;  // the writer's function whose first allocation fails
  } rows[] = {
      {"the workbook", "workbook_new_opt"},
      {"a link", "_new_hyperlink_cell"},
      {"the zip file as the workbook closes", "lxw_packager_new"},
  };
  win::set_end_process_hook([](int code) { throw code; });
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TMenuItem* const item = window().itemExportToExcelWithoutImages;
    const std::string report = chosen(std::string(row.function) + ".xlsx");
    vcl_script::queue_file_choice(UnicodeString(win::from_utf8(report)));
    win::clear_message_boxes();
    int exitCode = 0;
    try {
      test::FailingLibraryAllocation failing("libxlsxwriter", 0, row.function);
      item->OnClick(item);
    } catch (int code) {
      exitCode = code;
    }
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(boxTexts(), std::vector<std::u16string>{GetLocalizationText(TXT_ERROR_OUT_OF_MEMORY)});
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(fs::exists(report));
    remakeWindow();
  }
  win::set_end_process_hook(nullptr);
}

// Memory runs out at one of the first allocations of a sibling's export, among them those
// of the host as it answers the sibling's status: whatever happens next, no box says
// that the sibling is not installed, not loaded or too old. Before, the host's answer
// failed and the sibling read as not installed.
TEST_F(ResultsExport, MemoryRunningOutAsASiblingsStatusIsAskedGivesNoWrongStatus) {
  win::set_end_process_hook([](int code) { throw code; });
  for (TMenuItem* gui::TformResults::*item : {&gui::TformResults::itemExportBcf, &gui::TformResults::itemExportVitrail}) {
    for (int skipped = 0; skipped < 8; ++skipped) {
      SCOPED_TRACE(skipped);
      win::clear_message_boxes();
      bool ended = false;
      try {
        test::FailingAllocation failing(1, skipped);
        (window().*item)->OnClick(window().*item);
      } catch (int) {
        ended = true;
      }
      for (const std::u16string& box : boxTexts()) EXPECT_EQ(box.find(u"plug-in"), std::u16string::npos) << win::to_utf8(box);
      if (ended) remakeWindow();
    }
  }
  win::set_end_process_hook(nullptr);
}

// Another error that a handler lets out, here a sibling's failing at its first topic, is
// shown in a box with its message, and the export still ends with its refresh. Before,
// the error left the export item's handler unseen.
TEST_F(ResultsExport, AnErrorAHandlerLetsOutIsShownInABox) {
  failingSibling(u"quillon.dll", 1);
  win::clear_message_boxes();
  TMenuItem* item = window().itemExportBcf;
  EXPECT_NO_THROW(item->OnClick(item));
  ASSERT_EQ(boxTexts().size(), 1u);
  EXPECT_EQ(boxTexts()[0], u"This was stopped by an error:\nthe sibling failed");
  EXPECT_FALSE(window().exportRunning());
  EXPECT_EQ(CommonBar::currentBar, nullptr);
  restoreSiblings();
}

// The results half of a user's session, as the stand-in host's session script takes it
// in the plug-in's windows: the script's window steps reach the results view through the
// window driver, and the user's results come out as a user would check them.
TEST_F(ResultsExport, AUsersSessionExportsEverythingTheResultsShow) {
  static const auto draw = []() WINAPI { Plugin::instance()->on_draw(); };
  static const auto save = []() WINAPI { Plugin::instance()->on_save_oqf(); };
  host().register_callback("on_draw", +draw);
  host().register_callback("on_save_oqf", +save);
  window().Show();
  const std::vector<node::Collision*> all = collisions();
  const std::string report = chosen("report.xlsx");
  const std::string project = chosen("project.oqf");
  const std::string byCollision = window().buttonListViewCollisions->Caption.str() == u""
                                      ? std::string()
                                      : win::to_utf8(window().buttonListViewCollisions->Caption.view());
  const std::string script =
      "wait-solids\n"
      "press formResults By object\n"
      "select-row formResults 0\n"
      "save-window formResults " + chosen("by-object.png") + "\n"
      "press formResults " + byCollision + "\n"
      "select-row formResults 1\n"
      "choose-file " + report + "\n"
      "press formResults Export to a workbook with pictures\n"
      "press formResults Export to Quillon\n"
      "press formResults Export to Vitrail\n"
      "save-project " + project + "\n"
      "save-window formResults " + chosen("results.png") + "\n"
      "screenshot " + chosen("view.png") + "\n";
  std::FILE* out = std::tmpfile();
  ostrel::PluginEntries entries;
  ostrel::SessionContext context{host(), entries, 400, 300, out};
  EXPECT_NO_THROW(ostrel::run_session_text(script, "session", context));
  std::fclose(out);

  // The report: a row and a picture per collision, both objects in every row.
  const xlsx_probe::Workbook book(report);
  EXPECT_EQ(book.sheet_names(), std::vector<std::string>{"Collisions"});
  EXPECT_EQ(book.images().size(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::string row = std::to_string(i + 2);
    EXPECT_EQ(book.cell("B" + row).value, win::to_utf8(all[i]->objectA->object.entity.view()));
    EXPECT_EQ(book.cell("F" + row).value, win::to_utf8(all[i]->objectB->object.entity.view()));
  }
  // The siblings: a topic with the two objects and a view per collision.
  const std::vector<test::SiblingMessage> topics = quillon().received();
  ASSERT_EQ(topics.size(), all.size() * 2 + 2);
  EXPECT_EQ(topics[2].objects,
            (std::vector<unsigned long long>{all[0]->objectA->object.id, all[0]->objectB->object.id}));
  EXPECT_EQ(vitrail().codes().size(), all.size() + 1);
  // The project holds the test, and the pictures were saved.
  const ostrel::Project saved = ostrel::read_project(project);
  ASSERT_EQ(saved.streams.count(u"collision/collision.xml"), 1u);
  EXPECT_NE(saved.streams.at(u"collision/collision.xml").find("<Collision"), std::string::npos);
  for (const char* picture : {"by-object.png", "results.png", "view.png"}) EXPECT_TRUE(fs::exists(chosen(picture)));
}

TEST_F(ResultsExport, AWindowStepThatCannotBeTakenNamesTheLine) {
  window().Show();
  std::FILE* out = std::tmpfile();
  ostrel::PluginEntries entries;
  ostrel::SessionContext context{host(), entries, 400, 300, out};
  try {
    ostrel::run_session_text("press formResults Nothing like this\n", "session", context);
    ADD_FAILURE() << "the step was taken";
  } catch (const ostrel::SessionError& error) {
    EXPECT_STREQ(error.what(), "session:1: press: the window shows nothing named \"Nothing like this\"");
  }
  std::fclose(out);
}

}  // namespace
