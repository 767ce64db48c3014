#include "components/edits/QV_line_edit.h"

#include "edit_fixture.h"

namespace {

class LineEditTest : public EditFixture {
 protected:
  void SetUp() override {
    EditFixture::SetUp();
    first = add<QV_line_edit>(10, 10);
    second = add<QV_line_edit>(10, 40);
    show();
  }

  QV_line_edit* first = nullptr;
  QV_line_edit* second = nullptr;
};

TEST_F(LineEditTest, EscapeBringsBackTheTextOfTheEntry) {
  first->SetText(u"start");
  vcl_test::focus(second);
  vcl_test::focus(first);
  type(u"new");
  EXPECT_EQ(first->Text(), UnicodeString(u"new"));
  key(VK_ESCAPE);
  EXPECT_EQ(first->Text(), UnicodeString(u"start"));
  EXPECT_EQ(first->SelLength(), 5);
  EXPECT_TRUE(first->Aborted());
  key(VK_TAB);
  EXPECT_FALSE(first->Modified());
  vcl_test::focus(first);
  EXPECT_FALSE(first->Aborted());
  // A changed text stays changed: Modified tells after the exit.
  type(u"other");
  key(VK_TAB);
  EXPECT_TRUE(first->Modified());
  // The next entry keeps the changed text for Escape.
  vcl_test::focus(first);
  type(u"x");
  key(VK_ESCAPE);
  EXPECT_EQ(first->Text(), UnicodeString(u"other"));
}

}  // namespace
