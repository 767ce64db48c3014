// The results view's options over the sample building's real collisions: the zoom group
// that may be all up, the show, transparency and colour switches with the host view
// following them, the colour dialog, both restores, the minimum volume typed in cm³, the
// check box of checked collisions and the auto-select toggle.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/TformResults.h"
#include "components/QV_custom_button.h"
#include "platform/devex/cxSpinEdit.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/app/results_window.h"

namespace {

using ostrel::Visibility;

// An alpha colour of the settings (alpha, red, green, blue) as the host stores it
// (alpha, blue, green, red).
std::uint32_t hostColour(std::uint32_t argb) {
  // Reorders the channels of an alpha-red-green-blue value into the host's alpha-blue-green-red
  // order, keeping alpha where it is. For example, 0xFF2060C0 has alpha FF, red 20, green 60 and
  // blue C0, so it becomes FF000000 + C00000 + 6000 + 20 = 0xFFC06020.
  return (argb & 0xFF000000u) | ((argb & 0xFFu) << 16) | (argb & 0xFF00u) | ((argb >> 16) & 0xFFu);
}

// Adds helpers to test::ResultsWindowTest for a finished view with a current row, an object
// outside every collision, the zoom calls made, and the colour drawn in a button's image.
class ResultsOptions : public test::ResultsWindowTest {
 protected:
  // The view half a second after the worker ended, with the first collision's row current.
  node::Collision* showFirstCollision() {
    rebuildAndFinish();
    node::Collision* c = collisions().front();
    selectRow(c);
    // The host's call log is emptied here, so counts of "zoom_to_solids", "invalidate" and other
    // calls only see what a test does after this point.
    host().clear_calls();
    return c;
  }
  // An object of the model that collides with nothing.
  viewer::ObjectId lonelyObject() {
    // Every object of a collision pair has an entry in objectNodes, so the first id with no entry
    // collides with nothing.
    for (viewer::ObjectId id : all_)
      if (window().objectNodes.count(id) == 0) return id;
    // Records the failure without stopping the test, so 0 is returned in its place.
    ADD_FAILURE() << "every object collides";
    return 0;
  }
  // Counts zooms of both kinds, so it also catches a zoom of the kind the setting did not ask for.
  int zooms() { return count("zoom_to_solids") + count("zoom_to_objects"); }
  // The colour at the middle of a bar image.
  COLORREF imageMiddle(int index) {
    // Reads the pixel at (8, 8) of the button's bar image, which the comment above takes as the
    // image's middle.
    TBitmap picture;
    window().barManagerImages->GetBitmap(index, &picture);
    return picture.Canvas()->Pixel(8, 8);
  }
};

// Clicking one zoom button raises the other. Clicking the button that is already down raises it
// too, which leaves ZoomType::None.
TEST_F(ResultsOptions, TheZoomButtonsAreAGroupThatMayBeAllUp) {
  node::Collision* c = showFirstCollision();
  gui::TformResults& w = window();
  ASSERT_TRUE(w.buttonZoomToCollidingObjects->Down());
  w.buttonZoomToCollisions->Click();
  EXPECT_EQ(settings().zoomType, ZoomType::Collisions);
  EXPECT_FALSE(w.buttonZoomToCollidingObjects->Down());
  EXPECT_EQ(count("zoom_to_solids"), 1);

  // Pressing the down button again raises it: selecting results no longer zooms.
  w.buttonZoomToCollisions->Click();
  EXPECT_FALSE(w.buttonZoomToCollisions->Down());
  EXPECT_EQ(settings().zoomType, ZoomType::None);
  // The log is emptied so that zooms() counts only what the two selections below cause.
  host().clear_calls();
  selectRow(collisions().back());
  // Selecting back to c still makes it the plug-in's current node, even though no zoom is made.
  selectRow(c);
  EXPECT_EQ(zooms(), 0);
  EXPECT_EQ(plugin_.currentNode, c);

  w.buttonZoomToCollidingObjects->Click();
  EXPECT_EQ(settings().zoomType, ZoomType::Objects);
  EXPECT_EQ(count("zoom_to_objects"), 1);
}

// The lonely object starts hidden, and the colliding object starts transparent and coloured. Each
// switch flips one setting, and the host view changes at once.
TEST_F(ResultsOptions, TheSwitchesWriteTheirSettingAndTheHostViewFollows) {
  node::Collision* c = showFirstCollision();
  gui::TformResults& w = window();
  const viewer::ObjectId lonely = lonelyObject();
  const viewer::ObjectId a = c->solid->id1;
  ASSERT_EQ(host().view(lonely).visibility, Visibility::hidden);

  w.buttonShowNonCollidingObjects->Click();
  EXPECT_TRUE(settings().showNonCollidingObjects);
  // Shown non-colliding objects are transparent because that option is on by default. Turning it
  // off in the next step makes the object plainly shown.
  EXPECT_EQ(host().view(lonely).visibility, Visibility::transparent);
  w.buttonTransparentizeNonCollidingObjects->Click();
  EXPECT_FALSE(settings().transparentizeNonCollidingObjects);
  EXPECT_EQ(host().view(lonely).visibility, Visibility::shown);

  ASSERT_EQ(host().view(a).visibility, Visibility::transparent);
  w.buttonTransparentizeCollidingObjects->Click();
  EXPECT_FALSE(settings().transparentizeCollidingObjects);
  EXPECT_EQ(host().view(a).visibility, Visibility::shown);
  w.buttonShowCollidingObjects->Click();
  EXPECT_FALSE(settings().showCollidingObjects);
  EXPECT_EQ(host().view(a).visibility, Visibility::hidden);
  // Colliding objects are shown again, so the colour switches below act on objects that are
  // visible.
  w.buttonShowCollidingObjects->Click();

  ASSERT_TRUE(host().view(a).color.has_value());
  w.buttonColorCollidingObjects->Click();
  EXPECT_FALSE(settings().colorCollidingObjects);
  EXPECT_FALSE(host().view(a).color.has_value());
  ASSERT_TRUE(host().view(lonely).color.has_value());
  w.buttonColorNonCollidingObjects->Click();
  EXPECT_FALSE(settings().colorNonCollidingObjects);
  EXPECT_FALSE(host().view(lonely).color.has_value());

  // The solids are drawn only while shown; switching them asks for one redraw.
  ASSERT_GT(drawnSolidTriangles(), 0u);
  // With the log emptied, the single "invalidate" below comes from the show switch alone.
  host().clear_calls();
  w.buttonShowCollisions->Click();
  EXPECT_FALSE(settings().showCollisions);
  EXPECT_EQ(count("invalidate"), 1);
  EXPECT_EQ(drawnSolidTriangles(), 0u);
  // Collisions are shown again before the colour switch, so the last check does not depend on
  // hidden solids.
  w.buttonShowCollisions->Click();
  w.buttonColorCollisions->Click();
  EXPECT_FALSE(settings().colorCollisions);
  // None of the switches changes the current node.
  EXPECT_EQ(plugin_.currentNode, c);
}

// The dialog opens on the setting's current colour. The callback's return value decides whether
// its colour and custom colours are taken.
TEST_F(ResultsOptions, AColourChosenInTheDialogRecoloursTheSolidAndItsImage) {
  showFirstCollision();
  gui::TformResults& w = window();
  const std::uint32_t chosen = 0xFF2060C0u;
  devex_script::queue_color_dialog([&](TdxColorDialog& d) {
    EXPECT_EQ(d.Color, Settings::kCollisionsColor);
    d.Color = chosen;
    d.CustomColors = {u"ColorA=C06020"};
    return true;
  });
  w.buttonSelectCollisionsColor->Click();
  EXPECT_EQ(settings().collisionsColor, chosen);
  EXPECT_EQ(settings().colorDialogCustomColors, (std::vector<UnicodeString>{u"ColorA=C06020"}));
  // A COLORREF holds blue, green and red, so red 20, green 60 and blue C0 read as 0xC06020.
  EXPECT_EQ(imageMiddle(w.buttonSelectCollisionsColor->ImageIndex), static_cast<COLORREF>(0xC06020));
  host().draw_pass();
  std::size_t inColour = 0;
  for (const ostrel::DrawnTriangle& t : host().drawn())
    if (t.draw_object_id == solid::kDrawObjectId) inColour += t.color == hostColour(chosen) ? 1 : 0;
  EXPECT_GT(inColour, 0u);

  // A cancelled dialog leaves colour, custom colours and image as they were.
  const COLORREF image = imageMiddle(w.buttonSelectMainCollidingObjectColor->ImageIndex);
  // Returning false cancels the dialog, so the values written to d must not reach the settings.
  devex_script::queue_color_dialog([](TdxColorDialog& d) {
    d.Color = 0xFF000000u;
    d.CustomColors.clear();
    return false;
  });
  host().clear_calls();
  w.buttonSelectMainCollidingObjectColor->Click();
  EXPECT_EQ(settings().mainCollidingObjectColor, Settings::kMainCollidingObjectColor);
  EXPECT_EQ(settings().colorDialogCustomColors.size(), 1u);
  EXPECT_EQ(imageMiddle(w.buttonSelectMainCollidingObjectColor->ImageIndex), image);
  // A cancelled dialog makes no host calls at all.
  EXPECT_TRUE(host().calls().empty());
  // The log keeps both dialogs. The second one opened on the default main colour, because the
  // first dialog changed only the collisions colour.
  ASSERT_EQ(devex_script::color_dialog_log().size(), 2u);
  EXPECT_EQ(devex_script::color_dialog_log()[1].color, Settings::kMainCollidingObjectColor);
}

TEST_F(ResultsOptions, RestoringTheListDefaultsAlsoResetsTheMinimumVolume) {
  rebuildAndFinish();
  gui::TformResults& w = window();
  w.buttonListViewObjects->Click();
  EXPECT_EQ(settings().viewType, ViewType::Objects);
  EXPECT_EQ(grid().getRoot(), &w.objectsRoot);
  w.checkShowOnlyActive->SetChecked(true);
  w.editMinVolume->SetValue(5);
  // The edit shows cm³ and the setting holds m³, so 5 cm³ becomes 5 × 10⁻⁶ = 5e-06.
  ASSERT_DOUBLE_EQ(plugin_.collision.MinVolume, 5e-06);

  w.buttonRestoreDefaultListOptions->Click();
  EXPECT_EQ(settings().viewType, ViewType::Collisions);
  EXPECT_TRUE(w.buttonListViewCollisions->Down());
  EXPECT_FALSE(w.buttonListViewObjects->Down());
  EXPECT_FALSE(settings().showOnlyActiveCollisions);
  EXPECT_FALSE(w.checkShowOnlyActive->Checked());
  // The list restore also clears the minimum volume to 0, so no collision is hidden by size.
  EXPECT_EQ(plugin_.collision.MinVolume, 0.0);
  EXPECT_EQ(grid().getRoot(), &w.collisionsRoot);
}

TEST_F(ResultsOptions, RestoringTheViewDefaultsKeepsTheListView) {
  showFirstCollision();
  gui::TformResults& w = window();
  w.buttonListViewObjects->Click();
  w.buttonShowNonCollidingObjects->Click();
  w.buttonColorCollisions->Click();
  w.buttonZoomToCollisions->Click();
  // The colour is set directly, without the dialog, to check that the view restore resets it as
  // well.
  settings().collisionsColor = 0xFF000000u;

  // The view restore resets the show, colour, zoom and colour settings and their buttons, but
  // keeps ViewType::Objects and the objects tree.
  w.buttonRestoreDefaultViewOptions->Click();
  EXPECT_EQ(settings().viewType, ViewType::Objects);
  EXPECT_EQ(grid().getRoot(), &w.objectsRoot);
  EXPECT_FALSE(settings().showNonCollidingObjects);
  EXPECT_TRUE(settings().colorCollisions);
  EXPECT_EQ(settings().zoomType, ZoomType::Objects);
  EXPECT_EQ(settings().collisionsColor, Settings::kCollisionsColor);
  EXPECT_FALSE(w.buttonShowNonCollidingObjects->Down());
  EXPECT_TRUE(w.buttonColorCollisions->Down());
  EXPECT_TRUE(w.buttonZoomToCollidingObjects->Down());
  EXPECT_FALSE(w.buttonZoomToCollisions->Down());
  EXPECT_EQ(imageMiddle(w.buttonSelectCollisionsColor->ImageIndex), static_cast<COLORREF>(0x5046FF));
}

TEST_F(ResultsOptions, TheMinimumVolumeIsTypedInCubicCentimetresAndRoundedOnLeaving) {
  rebuildAndFinish();
  gui::TformResults& w = window();
  w.Show();
  vcl_test::focus(w.editMinVolume);
  w.editMinVolume->SelectAll();
  vcl_test::type(&w, u"12.6");
  // Each keystroke updates the setting at once, so the typed 12.6 cm³ is already 12.6e-06 m³.
  EXPECT_DOUBLE_EQ(plugin_.collision.MinVolume, 12.6e-06);
  EXPECT_DOUBLE_EQ(w.getMinVolumeFromEdit(), 12.6e-06);
  // Collisions below the limit leave the list at once.
  for (node::Collision* c : collisions())
    EXPECT_EQ(grid().getRowFromNodesMap(c) >= 0, c->getVolume() >= 12.6e-06) << c->number;
  // Moving the focus away rounds 12.6 to 13, and the setting follows as 13e-06.
  vcl_test::focus(w.grid);
  EXPECT_EQ(w.editMinVolume->Value(), 13.0);
  EXPECT_DOUBLE_EQ(plugin_.collision.MinVolume, 13e-06);
}

TEST_F(ResultsOptions, TheAutoSelectToggleSelectsTheObjectsOfTheRow) {
  node::Collision* c = showFirstCollision();
  gui::TformResults& w = window();
  // Clicked through vcl_test like a real click, not through Click(). The row's two objects become
  // the host selection.
  vcl_test::click(w.buttonAutoSelect);
  EXPECT_TRUE(w.buttonAutoSelect->Down());
  EXPECT_TRUE(settings().autoSelectResults);
  std::vector<viewer::ObjectId> selected = host().selection();
  // The list is sorted so the check does not depend on the order the host returns the selection
  // in.
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ(selected, (std::vector<viewer::ObjectId>{c->solid->id1, c->solid->id2}));
  vcl_test::click(w.buttonAutoSelect);
  EXPECT_FALSE(settings().autoSelectResults);
  // Turning the toggle off empties the host selection.
  EXPECT_TRUE(host().selection().empty());
}

TEST_F(ResultsOptions, ShowingTheViewSetsItsMenusFromTheSettings) {
  gui::TformResults& w = window();
  settings().viewType = ViewType::Objects;
  settings().zoomType = ZoomType::None;
  settings().showCollisions = false;
  settings().transparentizeCollidingObjects = false;
  settings().colorNonCollidingObjects = false;
  settings().restCollidingObjectsColor = 0xFF00FF00u;
  // Show reads the settings into the buttons. showCollidingObjects was left unchanged, so its
  // button stays down.
  w.Show();
  EXPECT_TRUE(w.buttonListViewObjects->Down());
  EXPECT_FALSE(w.buttonListViewCollisions->Down());
  EXPECT_FALSE(w.buttonZoomToCollisions->Down());
  EXPECT_FALSE(w.buttonZoomToCollidingObjects->Down());
  EXPECT_FALSE(w.buttonShowCollisions->Down());
  EXPECT_TRUE(w.buttonShowCollidingObjects->Down());
  EXPECT_FALSE(w.buttonTransparentizeCollidingObjects->Down());
  EXPECT_FALSE(w.buttonColorNonCollidingObjects->Down());
  // 0xFF00FF00 is opaque green, and green sits in the middle byte in both orders, so the image
  // reads 0x00FF00.
  EXPECT_EQ(imageMiddle(w.buttonSelectRestCollidingObjectsColor->ImageIndex), static_cast<COLORREF>(0x00FF00));
  EXPECT_EQ(grid().getRoot(), &w.objectsRoot);
}

}  // namespace
