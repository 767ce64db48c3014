/*
 * Drives forms and controls through the test driver and checks how they behave. The driver sends
 * keys, clicks, timer time and message pumps, and reads painted pixels. The checks cover focus
 * order and its Enter/Exit events, modal loops that run queued scripts, alignment and anchors,
 * mouse event order, timers, application messages, painting, forms embedded in panels, and free
 * notification. Each test resets the driver before and after it runs, so global state such as
 * Screen, Application and the clock does not carry into the next test.
 */
#include "platform/vcl/Forms.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestDriver.h"

namespace {

class FormsTest : public ::testing::Test {
 protected:
  // Resetting on both sides keeps queued modal scripts, the screen's form list and the clock of
  // one test away from the next.
  void SetUp() override { vcl_test::reset(); }
  void TearDown() override { vcl_test::reset(); }
};

// A form holding three buttons whose OnEnter/OnExit handlers append "enter i;" and "exit i;" to
// log. The handlers capture this, so the object must stay where it was built.
struct ThreeEdits {
  ThreeEdits() {
    form.SetClientSize(300, 200);
    // e is a reference to the array slot itself, so each lambda that captures &e reads the button
    // stored in that slot.
    for (auto*& e : edits) {
      e = new TButton(&form);
      e->SetParent(&form);
      e->OnEnter = [this, &e](TObject*) { log += "enter " + std::to_string(index(e)) + ";"; };
      e->OnExit = [this, &e](TObject*) { log += "exit " + std::to_string(index(e)) + ";"; };
    }
  }
  // Any pointer that is neither of the first two maps to 2.
  int index(TButton* b) { return b == edits[0] ? 0 : b == edits[1] ? 1 : 2; }
  TForm form{nullptr};
  TButton* edits[3];
  std::string log;
};

// A form's OnDestroy handler lets an error out: nothing leaves the form's destructor, and
// the form is gone from the screen. Before, the error left the destructor and the process
// ended (std::terminate).
TEST_F(FormsTest, AnOnDestroyThatFailsStaysInsideTheFormsEnd) {
  auto* form = new TForm(nullptr);
  form->Show();
  form->OnDestroy = [](TObject*) { throw std::runtime_error("the handler failed"); };
  // Taken after Show, so the count includes this form and must drop by exactly one.
  const std::size_t before = Screen->forms.size();
  delete form;
  EXPECT_EQ(Screen->forms.size(), before - 1);
  EXPECT_EQ(Screen->ActiveForm(), nullptr);
}

TEST_F(FormsTest, FocusMovesWithExitAndEnterInTabOrder) {
  ThreeEdits f;
  f.form.Show();
  // Show gives the focus to the first control in tab order, which raises its enter event. log is
  // cleared next so that only the Tab moves are checked.
  EXPECT_EQ(f.form.ActiveControl(), f.edits[0]);
  f.log.clear();
  vcl_test::key(&f.form, VK_TAB);
  EXPECT_EQ(f.form.ActiveControl(), f.edits[1]);
  EXPECT_EQ(f.log, "exit 0;enter 1;");
  vcl_test::key(&f.form, VK_TAB, ssShift);
  EXPECT_EQ(f.form.ActiveControl(), f.edits[0]);
  // Shift+Tab from the first control goes to the last one, 2.
  vcl_test::key(&f.form, VK_TAB, ssShift);  // wraps around
  EXPECT_EQ(f.form.ActiveControl(), f.edits[2]);
}

TEST_F(FormsTest, ExitHandlerThatMovesFocusBackVetoesTheMove) {
  ThreeEdits f;
  f.form.Show();
  // The exit handler takes the focus back to button 0 while the move to button 2 is still in
  // progress. The move is dropped, and the refused button never gets an enter event.
  f.edits[0]->OnExit = [&](TObject*) { f.edits[0]->SetFocus(); };
  f.log.clear();
  f.edits[2]->SetFocus();
  EXPECT_EQ(f.form.ActiveControl(), f.edits[0]);
  EXPECT_EQ(f.log, "");  // no enter event for the refused control
}

TEST_F(FormsTest, DisabledControlCannotTakeFocus) {
  ThreeEdits f;
  f.form.Show();
  f.edits[1]->SetEnabled(false);
  // Setting a disabled control active raises an error instead of failing quietly. Tab order then
  // steps over the disabled control.
  EXPECT_THROW(f.form.SetActiveControl(f.edits[1]), EInvalidOperation);
  vcl_test::key(&f.form, VK_TAB);
  EXPECT_EQ(f.form.ActiveControl(), f.edits[2]);  // skipped
}

TEST_F(FormsTest, ModalLoopRunsScriptOrAnswersCancel) {
  TForm form(nullptr);
  form.SetCaption(u"Dialog");
  auto* ok = new TButton(&form);
  ok->SetParent(&form);
  ok->SetModalResult(mrOk);
  // With no script queued, the modal loop ends at once with mrCancel.
  EXPECT_EQ(form.ShowModal(), mrCancel);
  // The queued script runs inside the next ShowModal. Clicking a button whose ModalResult is mrOk
  // ends the loop with that result and hides the form.
  vcl_script::queue_modal([&](TCustomForm&) { vcl_test::click(ok); });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_FALSE(form.Visible());
  // Both ShowModal calls are logged, each by caption, including the one that had no script.
  ASSERT_EQ(vcl_script::modal_log().size(), 2u);
  EXPECT_EQ(vcl_script::modal_log()[0], UnicodeString(u"Dialog"));
}

TEST_F(FormsTest, TheFormThatWasActiveIsActiveAgainAfterAModalOne) {
  ThreeEdits f;
  f.form.Show();
  TForm dialog(nullptr);
  // While the dialog is modal, the form that was active is not.
  vcl_script::queue_modal([&](TCustomForm&) { EXPECT_FALSE(f.form.Active()); });
  dialog.ShowModal();
  EXPECT_TRUE(f.form.Active());
  EXPECT_EQ(Screen->ActiveForm(), &f.form);
  // The focus can move in it again at once.
  vcl_test::focus(f.edits[2]);
  EXPECT_EQ(f.form.ActiveControl(), f.edits[2]);
}

TEST_F(FormsTest, AlignmentAndAnchors) {
  TForm form(nullptr);
  // With no border, the client area equals the form's area, so the rectangles below are in form
  // coordinates.
  form.SetBorderStyle(TFormBorderStyle::bsNone);
  form.SetClientSize(200, 100);
  auto* top = new TPanel(&form);
  top->SetParent(&form);
  top->SetHeight(20);
  top->SetAlign(TAlign::alTop);
  auto* left = new TPanel(&form);
  left->SetParent(&form);
  left->SetWidth(30);
  left->SetAlign(TAlign::alLeft);
  auto* client = new TPanel(&form);
  client->SetParent(&form);
  client->SetAlign(TAlign::alClient);
  // Worked layout for 200x100: top takes the full width and its 20 rows; left takes the remaining
  // height, from y=20 to 100, and its 30 columns; client fills the rest, 30..200 by 20..100.
  EXPECT_EQ(top->BoundsRect(), TRect(0, 0, 200, 20));
  EXPECT_EQ(left->BoundsRect(), TRect(0, 20, 30, 100));
  EXPECT_EQ(client->BoundsRect(), TRect(30, 20, 200, 100));
  auto* corner = new TButton(&form);
  corner->SetParent(client);
  corner->SetBounds(100, 50, 20, 10);
  corner->SetAnchors(akRight | akBottom);
  // The client panel grows by 100 horizontally and 50 vertically, so the button anchored right and
  // bottom moves from (100,50) to (200,100).
  form.SetClientSize(300, 150);
  EXPECT_EQ(client->BoundsRect(), TRect(30, 20, 300, 150));
  EXPECT_EQ(corner->Left(), 200);
  EXPECT_EQ(corner->Top(), 100);
}

TEST_F(FormsTest, MouseEventsInVclOrder) {
  TForm form(nullptr);
  auto* b = new TPanel(&form);
  b->SetParent(&form);
  std::string log;
  b->OnMouseEnter = [&](TObject*) { log += "enter;"; };
  b->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) { log += "down " + std::to_string(x) + "," + std::to_string(y) + ";"; };
  b->OnClick = [&](TObject*) { log += "click;"; };
  b->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { log += "up;"; };
  b->OnMouseLeave = [&](TObject*) { log += "leave;"; };
  // click produces the sequence enter, down, click, up, with the click before the up, and leave
  // sends the mouse-leave event.
  vcl_test::click(b, 3, 4);
  vcl_test::leave();
  EXPECT_EQ(log, "enter;down 3,4;click;up;leave;");
  log.clear();
  vcl_test::mouse_down(b, 3, 4);
  // Pressing at (3,4) enters the panel again after the earlier leave. Releasing at x=500, outside
  // the panel, gives an up event but no click.
  vcl_test::mouse_up(b, 500, 4);  // released outside: no click
  EXPECT_EQ(log, "enter;down 3,4;up;");
}

TEST_F(FormsTest, TimerFiresAsTheClockAdvances) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.OnTimer = [&](TObject*) { ++ticks; };
  timer.SetInterval(250);
  // The tick comes only when the full 250 ms interval has passed, not at 249 ms.
  vcl_test::advance(249);
  EXPECT_EQ(ticks, 0);
  vcl_test::advance(1);
  EXPECT_EQ(ticks, 1);
  // A disabled timer gets no ticks however far the clock moves.
  timer.SetEnabled(false);
  vcl_test::advance(1000);
  EXPECT_EQ(ticks, 1);
}

TEST_F(FormsTest, ApplicationMessageEventSeesPostedMessages) {
  TForm form(nullptr);
  int seen = 0;
  // Application is global, so this handler is cleared at the end of the test.
  Application->OnMessage = [&](MSG& m, bool& handled) {
    if (m.message == WM_USER + 1) {
      ++seen;
      handled = true;
    }
  };
  // A posted message reaches OnMessage only when the queue is pumped.
  PostMessageW(form.Handle(), WM_USER + 1, 0, 0);
  vcl_test::pump();
  EXPECT_EQ(seen, 1);
  Application->OnMessage = nullptr;
}

TEST_F(FormsTest, PaintsIntoAnImageWithProbePixels) {
  TForm form(nullptr);
  form.SetColor(clBlue);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(10, 10, 50, 30);
  panel->SetColor(clRed);
  panel->SetBevelOuter(TBevelCut::bvNone);
  // The probe returns colours with red in the low byte, like RGB(). At (5,5), outside the panel
  // (which spans 10..60 by 10..40), the form shows clBlue as 0xFF0000. At (20,20), inside the
  // panel, it shows red as 0x0000FF. The panel has no bevel, so no bevel line covers the probe
  // points.
  EXPECT_EQ(vcl_test::pixel(&form, 5, 5), 0xFF0000u);
  EXPECT_EQ(vcl_test::pixel(&form, 20, 20), 0x0000FFu);
  const std::string path = ::testing::TempDir() + "form.png";
  EXPECT_TRUE(vcl_test::save_png(&form, path, true));
}

// A form placed in a panel, as a page of a tab: part of the panel's form, in its place.
TEST_F(FormsTest, AFormInAControlIsAPartOfItsParentsForm) {
  TForm window(nullptr);
  window.SetBounds(100, 50, 400, 300);
  window.SetColor(clBlue);
  auto* sheet = new TPanel(&window);
  sheet->SetParent(&window);
  sheet->SetBounds(20, 30, 200, 100);
  sheet->SetBevelOuter(TBevelCut::bvNone);
  TForm page(nullptr);
  page.SetBorderStyle(TFormBorderStyle::bsNone);
  page.SetParent(sheet);
  page.SetAlign(TAlign::alClient);
  page.SetColor(clRed);
  auto* button = new TButton(&page);
  button->SetParent(&page);
  button->SetBounds(10, 10, 60, 20);
  int shown = 0;
  page.OnShow = [&](TObject*) { ++shown; };
  // The page is shown before its window. OnShow still fires only once in total.
  page.Show();
  window.Show();
  EXPECT_EQ(shown, 1);
  // The embedded form is not listed as a form of its own on the screen.
  EXPECT_EQ(Screen->forms, std::vector<TCustomForm*>{&window});
  EXPECT_EQ(Screen->ActiveForm(), &window);
  const TPoint sheetOrigin = sheet->ClientToScreen(TPoint(0, 0));
  // Because the page is aligned to the client, its client origin is the sheet's origin on the
  // screen.
  EXPECT_EQ(page.ClientOrigin().x, sheetOrigin.x);
  EXPECT_EQ(page.ClientOrigin().y, sheetOrigin.y);
  EXPECT_EQ(button->ClientToScreen(TPoint(0, 0)).x, sheetOrigin.x + 10);
  EXPECT_EQ(button->ClientToScreen(TPoint(0, 0)).y, sheetOrigin.y + 10);
  // Window point (120,110) lies inside the sheet (20..220 by 30..130) and outside the button, so
  // it shows the red page. Point (10,10) lies outside the sheet and shows the blue window.
  EXPECT_EQ(vcl_test::pixel(&window, 20 + 100, 30 + 80), 0x0000FFu);
  EXPECT_EQ(vcl_test::pixel(&window, 10, 10), 0xFF0000u);
  // Its controls take the focus through the window.
  button->SetFocus();
  // Focus in the embedded page is recorded as the window's active control.
  EXPECT_EQ(window.ActiveControl(), button);
}

TEST_F(FormsTest, FreeNotificationOnDelete) {
  TForm form(nullptr);
  auto* menu = new TPopupMenu(&form);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetPopupMenu(menu);
  // Deleting the menu clears the panel's reference to it, so the panel keeps no dangling pointer.
  delete menu;
  EXPECT_EQ(panel->PopupMenu(), nullptr);
}

}  // namespace
