// The page control: one page shown beside the strip of tabs, chosen by a click on a tab.
#include "platform/devex/devex.h"

#include <gtest/gtest.h>

#include "platform/vcl/TestDriver.h"

namespace {

TEST(PageControl, AClickOnATabShowsItsPageAndHiddenTabsCannotBeShown) {
  vcl_test::reset();
  TForm form(nullptr);
  form.SetClientSize(300, 200);
  auto* pages = new TcxPageControl(&form);
  pages->SetParent(&form);
  pages->SetAlign(TAlign::alClient);
  pages->SetTabPosition(TcxTabPosition::tpBottom);
  TcxTabSheet* sheets[3];
  for (int i = 0; i < 3; ++i) {
    sheets[i] = new TcxTabSheet(pages);
    sheets[i]->SetCaption(i == 0 ? u"First" : i == 1 ? u"Second" : u"Third");
    sheets[i]->SetPageControl(pages);
  }
  int changes = 0;
  pages->OnChange = [&changes](TObject*) { ++changes; };
  form.Show();

  // The first page fills the control above the tabs.
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  EXPECT_TRUE(sheets[0]->Visible());
  EXPECT_FALSE(sheets[1]->Visible());
  EXPECT_EQ(sheets[0]->Height(), 200 - TcxPageControl::kTabHeight);

  const TRect second = pages->TabRect(sheets[1]);
  EXPECT_GE(second.top, 200 - TcxPageControl::kTabHeight);
  vcl_test::click(pages, (second.left + second.right) / 2, (second.top + second.bottom) / 2);
  EXPECT_EQ(pages->ActivePage(), sheets[1]);
  EXPECT_TRUE(sheets[1]->Visible());
  EXPECT_FALSE(sheets[0]->Visible());
  EXPECT_EQ(changes, 1);

  // Hiding the active page's tab shows the next visible page; a hidden page cannot be
  // made active, and its tab takes no room.
  sheets[1]->SetTabVisible(false);
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  pages->SetActivePage(sheets[1]);
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  EXPECT_EQ(pages->TabRect(sheets[1]).right, 0);
  EXPECT_EQ(changes, 1);  // no change event for changes made in code
  vcl_test::reset();
}

}  // namespace
