/*
 * Tests where a link's two buttons sit beside its ends in the plan chart, that they are empty
 * without an image list, and how TLinkButtons finds the link under a point. LinkGeometryTest
 * builds a three-row plan over 100 days. Each link() call installs an OnGetLinks handler that
 * supplies one link, then redraws, so every call replaces the previous link.
 */
#include "plan/TLinks.h"

#include "fixture.h"
#include "platform/vcl/ImgList.h"

namespace {

using namespace QV;

struct LinkSpec {
  int from_row;
  TLinkType from_type;
  int from_day;
  int to_row;
  TLinkType to_type;
  int to_day;
  int lag;
};

class LinkGeometryTest : public PlanGeometryTest {
 protected:
  void SetUp() override {
    PlanGeometryTest::SetUp();
    plan_->Days().setEnd(100);
    make_rows(3);
  }
  // Rebuilds the plan with one link.
  TLink* link(const LinkSpec& spec) {
    // The handler captures spec by value, so it outlives the caller's argument. ForceRedraw makes
    // the plan call it and rebuild Links(), whose element 0 is the one link added.
    plan_->OnGetLinks = [this, spec](TObject*, TLinks& links) {
      auto* l = new TLink(plan_->getNode(spec.from_row), plan_->getNode(spec.to_row));
      l->start.type = spec.from_type;
      l->start.day = spec.from_day;
      l->stop.type = spec.to_type;
      l->stop.day = spec.to_day;
      l->lag = spec.lag;
      links.Add(l);
    };
    plan_->ForceRedraw();
    return plan_->Links()[0];
  }
};

TEST_F(LinkGeometryTest, ButtonsStandBesideTheirEnds) {
  TCustomImageList images(nullptr);
  // The image size sets the button size. In the forward case, row 2 starts at y = 98, and the stop
  // button's top of 112 is 98 plus the low offset of 14.
  images.SetSize(16, 12);
  plan_->setImages(&images);
  struct Case {
    const char* name;
    LinkSpec spec;
    TRect start;
    TRect stop;
  };
  // Day d at x = 150 + 19 d, row r at y = 50 + 24 r; the low offset is 12 / 2 + 8.
  const Case cases[] = {
      {"forward", {0, ltStop, 5, 2, ltStart, 10, 5}, TRect(249, 54, 265, 66), TRect(318, 112, 334, 124)},
      {"backward", {0, ltStop, 12, 1, ltStart, 4, -8}, TRect(382, 64, 398, 76), TRect(204, 78, 220, 90)},
      {"backward with a lag of its own", {0, ltStop, 12, 1, ltStart, 4, -7}, TRect(382, 64, 398, 76),
       TRect(204, 88, 220, 100)},
      {"same day", {0, ltStop, 6, 1, ltStart, 6, 0}, TRect(268, 54, 284, 66), TRect(242, 78, 258, 90)},
      {"start to stop", {1, ltStart, 3, 0, ltStop, 9, 6}, TRect(185, 88, 201, 100), TRect(325, 54, 341, 66)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TLink* l = link(c.spec);
    EXPECT_EQ(l->GetButtonRect(true), c.start);
    EXPECT_EQ(l->GetButtonRect(false), c.stop);
  }
  // Detaching the local image list before it is destroyed leaves the plan no pointer to it.
  plan_->setImages(nullptr);
}

TEST_F(LinkGeometryTest, WithoutImagesTheButtonsAreEmpty) {
  const TLink* l = link({0, ltStop, 5, 2, ltStart, 10, 5});
  const TRect start = l->GetButtonRect(true);
  EXPECT_EQ(start.Width(), 0);
  EXPECT_EQ(start.Height(), 0);
}

// The two rectangles overlap at 15 to 19, where the first one added wins. Right and bottom edges
// are exclusive: (20, 19) falls to b, and (30, 29) to none.
TEST(LinkButtons, FirstButtonHoldingThePoint) {
  TLink a(nullptr, nullptr);
  TLink b(nullptr, nullptr);
  TLinkButtons buttons;
  // An empty set finds no link.
  EXPECT_EQ(buttons.GetLinkFromCursor(0, 0), nullptr);
  buttons.Add(TRect(10, 10, 20, 20), &a);
  buttons.Add(TRect(15, 15, 30, 30), &b);
  struct Case {
    int x;
    int y;
    const TLink* link;
  };
  const Case cases[] = {{10, 10, &a}, {19, 19, &a}, {16, 16, &a}, {20, 19, &b}, {19, 20, &b},
                        {29, 29, &b}, {30, 29, nullptr}, {29, 30, nullptr}, {9, 10, nullptr}, {10, 9, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(buttons.GetLinkFromCursor(c.x, c.y), c.link);
  }
  // After Clear, even a point inside both former rectangles finds nothing.
  buttons.Clear();
  EXPECT_EQ(buttons.Count(), 0);
  EXPECT_EQ(buttons.GetLinkFromCursor(16, 16), nullptr);
}

}  // namespace
