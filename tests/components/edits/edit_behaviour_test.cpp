/*
 * Tests the shared edit helpers: typing a key over the caret character or a selection, drawing the
 * frame, stepping through the tab order, and the switch between insert and overwrite mode across a
 * whole form. The first two tests call the edits_detail functions directly, on a string or an
 * image DC. The others build an EditFixture form, place controls with add() and read the focus
 * back from the form's active control. The last test steers the mode a new sizeable form gives its
 * edits through the application's message hook, so it clears OnMessage before it makes the second
 * dialog.
 */
#include "components/edits/edit_behaviour.h"

#include "base/window_utils.h"
#include "components/TSizeForm.h"
#include "components/edits/QV_combo.h"
#include "components/edits/QV_line_edit.h"
#include "components/edits/QV_multi_edit.h"
#include "edit_fixture.h"

namespace {

TEST(EditBehaviour, OverwriteReplacesTheCaretCharacterOrTheSelection) {
  // Each case selects length characters from start and types key there. replaced is the expected
  // return value, result the expected text and caret the expected caret. For example, "abcdef"
  // with start 1 and length 3 loses "bcd" and gains X, giving "aXef" with the caret at 2, just
  // past the typed character.
  struct Case {
    const char* name;
    const char16_t* text;
    int start, length;
    char16_t key;
    bool replaced;
    const char16_t* result;
    int caret;
  };
  const Case cases[] = {
      {"the character at the caret", u"abcdef", 1, 0, u'X', true, u"aXcdef", 2},
      {"a selection of three", u"abcdef", 1, 3, u'X', true, u"aXef", 2},
      {"a selection to the end", u"abcdef", 4, 2, u'X', true, u"abcdX", 5},
      {"at the end nothing is replaced", u"abc", 3, 0, u'X', false, u"abc", 0},
      {"a control character is not typed over", u"abc", 0, 0, u'\b', false, u"abc", 0},
      {"nothing replaces a line break", u"a\r\nb", 1, 0, u'X', false, u"a\r\nb", 0},
      {"a Polish letter", u"zazolc", 1, 0, u'\u0105', true, u"z\u0105zolc", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnicodeString text(c.text);
    // caret starts at 0, and every row that expects no replacement also expects 0, so those rows
    // check that overwrite leaves the caret untouched when it returns false.
    int caret = 0;
    EXPECT_EQ(edits_detail::overwrite(text, c.start, c.length, c.key, caret), c.replaced);
    EXPECT_EQ(text, UnicodeString(c.result));
    EXPECT_EQ(caret, c.caret);
  }
}

TEST(EditBehaviour, TheFrameIsFourStripsJustInside) {
  // The white probes below depend on a fresh 10 by 8 image reading white.
  HDC dc = CreateImageDC(10, 8);
  TRect rect(1, 1, 9, 7);
  // draw_frame is expected to paint one-pixel strips along the inside of rect and shrink rect by
  // one on each side, so (1,1,9,7) becomes (2,2,8,6). Pixel 8,6 lies just inside the old exclusive
  // corner 9,7 and is painted, while 2,2 inside the new rect is not.
  edits_detail::draw_frame(dc, rect, clRed);
  EXPECT_EQ(rect, TRect(2, 2, 8, 6));
  EXPECT_EQ(GetPixel(dc, 1, 1), ColorToRGB(clRed));
  EXPECT_EQ(GetPixel(dc, 8, 6), ColorToRGB(clRed));
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  DeleteDC(dc);
}

class FormWideTest : public EditFixture {};

TEST_F(FormWideTest, TheNextControlSkipsWhatCannotTakeTheFocus) {
  auto* a = add<QV_line_edit>(0, 0);
  // The panel sits between a and the rest in the order, and select_next from a lands on the edit
  // inside it, not on the panel.
  auto* panel = add<TCustomControl>(0, 30, 200, 60);
  auto* inside = new QV_line_edit(form);
  inside->SetParent(panel);
  auto* no_stop = add<QV_line_edit>(0, 100);
  no_stop->SetTabStop(false);
  auto* b = add<QV_line_edit>(0, 130);
  show();
  // First a goes to inside, then inside goes to b, skipping no_stop, which has no tab stop. With
  // the panel hidden, b wraps round to a, so a hidden parent also removes its child from the
  // order.
  edits_detail::select_next(a);
  EXPECT_EQ(focused(), inside);
  edits_detail::select_next(inside);
  EXPECT_EQ(focused(), b);
  panel->Hide();
  edits_detail::select_next(b);
  EXPECT_EQ(focused(), a);
}

TEST_F(FormWideTest, TheInsertModeSwitchReachesEveryHouseEdit) {
  auto* top = add<QV_line_edit>(0, 0);
  auto* panel = add<TCustomControl>(0, 30, 200, 60);
  auto* deep = new QV_line_edit(form);
  deep->SetParent(panel);
  auto* combo = new QV_combo(form);
  combo->SetParent(panel);
  auto* memo = add<QV_multi_edit>(0, 100);
  // The switch is expected to reach edits nested in the panel, the combo and the multi-line edit,
  // not only the form's direct children.
  set_insert_mode(form, false);
  EXPECT_FALSE(top->InsertMode());
  EXPECT_FALSE(deep->InsertMode());
  EXPECT_FALSE(combo->InsertMode());
  EXPECT_FALSE(memo->InsertMode());
  set_insert_mode(form, true);
  EXPECT_TRUE(deep->InsertMode());
  EXPECT_TRUE(combo->InsertMode());
}

// A dialog of the library with its edits, built in its constructor.
class EditsDialog : public TSizeForm {
 public:
  // The edits are made and parented inside the constructor, so they already exist when CreateForm
  // returns, and the test reads their mode right away.
  EditsDialog() : TSizeForm(true) {
    line = new QV_line_edit(this);
    line->SetParent(this);
    memo = new QV_multi_edit(this);
    memo->SetParent(this);
    combo = new QV_combo(this);
    combo->SetParent(this);
  }
  QV_line_edit* line;
  QV_multi_edit* memo;
  QV_combo* combo;
};

TEST_F(FormWideTest, ANewSizeableFormGivesItsEditsTheApplicationsMode) {
  // The hook answers only WM_QV_INSERT_MODE_QUERY, putting 0 in lParam and marking it handled. The
  // test expects 0 to mean overwrite. Every other message passes through untouched.
  Application->OnMessage = [](MSG& message, bool& handled) {
    if (message.message != WM_QV_INSERT_MODE_QUERY) return;
    message.lParam = 0;  // overwrite
    handled = true;
  };
  EditsDialog* dialog = CreateForm<EditsDialog>();
  EXPECT_FALSE(dialog->line->InsertMode());
  EXPECT_FALSE(dialog->memo->InsertMode());
  EXPECT_FALSE(dialog->combo->InsertMode());
  delete dialog;
  // With the hook cleared, the query goes unanswered and the next dialog's line edit is expected
  // in insert mode.
  Application->OnMessage = nullptr;
  dialog = CreateForm<EditsDialog>();
  EXPECT_TRUE(dialog->line->InsertMode());
  delete dialog;
}

}  // namespace
