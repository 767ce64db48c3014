// The exporters to the sibling plug-ins on the sample building's real results: the
// texts of a collision, the messages of one collision as each sibling receives them,
// and the loop's stops (refusal, cancel, an exception) with the progress dialog closed.
#include "app/sibling_export.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/ProgressForm.h"
#include "tests/app/export_window.h"

namespace {

using SiblingExport = test::ExportWindowTest;

TEST_F(SiblingExport, TitlesVolumeAndLocations) {
  node::Collision* c = collisions().front();
  bcf::Exporter exporter(&window().collisionsRoot);
  EXPECT_EQ(exporter.createTitle(c), u"Collision " + std::u16string(UnicodeString(c->number).view()) + u": " +
                                         c->objectA->object.entity.str() + u" - " + c->objectB->object.entity.str());
  c->solid->volumeKnown = true;
  c->solid->volume = 0.0000123456;
  EXPECT_EQ(exporter.getVolumeString(c), u"Volume: 12.35 cm³");
  c->solid->volume = 0;
  EXPECT_EQ(exporter.getVolumeString(c), u"Volume:  cm³");  // format_wartosc leaves 0 empty
  const solid::Object& a = c->objectA->object;
  EXPECT_EQ(exporter.getLocationString(a), solid::Object::getName(a.ids[2]) + u" \\ " +
                                               solid::Object::getName(a.ids[1]) + u" \\ " +
                                               solid::Object::getName(a.ids[0]));
}

// Equal id chains give one location line after object B. Differing chains give each object its own
// location line under its text.
TEST_F(SiblingExport, ADescriptionHasOneLocationForObjectsInTheSamePlace) {
  const std::vector<node::Collision*> all = collisions();
  ASSERT_GE(all.size(), 2u);
  node::Collision* same = all[0];
  node::Collision* apart = all[1];
  // The sample's colliding objects share their storey; the second pair's second object
  // is told to stand on another one.
  same->objectB->object.ids = same->objectA->object.ids;
  // Copying A's ids[1] into B's ids[0] makes the two chains differ, which the next assertion
  // confirms.
  apart->objectB->object.ids[0] = apart->objectA->object.ids[1];
  ASSERT_NE(apart->objectA->object.ids, apart->objectB->object.ids);
  vitrail::Exporter exporter(&window().collisionsRoot);
  // The expected object line is "Object ", the letter, ": ", the entity and the name.
  auto line = [](const char16_t* letter, node::Collision* c, bool second) {
    const solid::Object& o = second ? c->objectB->object : c->objectA->object;
    return UnicodeString(u"Object ") + letter + u": " + o.entity + u" " + o.name;
  };
  const UnicodeString crlf = u"\r\n";
  EXPECT_EQ(exporter.createDescription(same), exporter.getVolumeString(same) + crlf + crlf + line(u"A", same, false) +
                                                  crlf + line(u"B", same, true) + crlf + crlf +
                                                  exporter.getLocationString(same->objectB->object) + crlf);
  EXPECT_EQ(exporter.createDescription(apart),
            exporter.getVolumeString(apart) + crlf + crlf + line(u"A", apart, false) + crlf +
                exporter.getLocationString(apart->objectA->object) + crlf + crlf + line(u"B", apart, true) + crlf +
                exporter.getLocationString(apart->objectB->object) + crlf);
}

// Exporting one collision also makes it the plug-in's current node. Quillon receives two messages.
// The first, code 1, carries the title and the description. The second, code 2, carries the topic
// id from the answer to the first message and the ids of the two objects in A, B order.
TEST_F(SiblingExport, QuillonGetsATopicThenItsTwoObjectsWhileTheCollisionIsShown) {
  node::Collision* c = collisions().front();
  bcf::Exporter exporter(&window().collisionsRoot);
  EXPECT_TRUE(exporter.exportCollision(c));
  EXPECT_EQ(plugin_.currentNode, c);
  const std::vector<test::SiblingMessage> got = quillon().received();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].code, 1);
  EXPECT_EQ(got[0].texts[0], exporter.createTitle(c).str());
  EXPECT_EQ(got[0].texts[1], exporter.createDescription(c).str());
  EXPECT_EQ(got[1].code, 2);
  EXPECT_NE(got[1].values[0], 0u);  // the topic of the answer to code 1
  EXPECT_EQ(got[1].values[1], 2u);
  EXPECT_EQ(got[1].objects, (std::vector<unsigned long long>{c->objectA->object.id, c->objectB->object.id}));
}

TEST_F(SiblingExport, VitrailGetsAViewWithCategoryTitleAndDescription) {
  node::Collision* c = collisions().back();
  vitrail::Exporter exporter(&window().collisionsRoot);
  EXPECT_TRUE(exporter.exportCollision(c));
  const std::vector<test::SiblingMessage> got = vitrail().received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].code, 1);
  EXPECT_EQ(got[0].texts[0], u"Collision");
  EXPECT_EQ(got[0].texts[1], u"Collision " + std::u16string(UnicodeString(c->number).view()));
  EXPECT_EQ(got[0].texts[2], exporter.createDescription(c).str());
}

// Quillon receives codes 1 and 2 for the first collision, then only code 1 for the second. No code
// 2 follows, and nothing is sent for the third collision or later ones. A null current bar means
// the progress dialog was closed.
TEST_F(SiblingExport, ATopicWithoutAnIdEndsTheExportWithoutItsObjects) {
  ASSERT_GE(collisions().size(), 3u);
  quillon().refuse(1, 2, true);  // the second topic comes back without an id
  bcf::Exporter exporter(&window().collisionsRoot);
  exporter.exportCollisions();
  EXPECT_EQ(quillon().codes(), (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(CommonBar::currentBar, nullptr);
}

// This handler replaces vitrail's recording library for the test. It counts the views, answers
// each message with code 1, and presses Cancel on the progress form during the first view. With at
// least three collisions present, a count of one shows that the loop stopped after the collision
// in progress.
TEST_F(SiblingExport, CancelStopsAfterTheCollisionInProgress) {
  ASSERT_GE(collisions().size(), 3u);
  int views = 0;
  host().add_sibling(u"vitrail.dll", {{2, 2, 2}, [&views](const char16_t*, viewer::PluginMessage* m) {
                                        ++views;
                                        // The user presses Cancel while the first view goes.
                                        if (views == 1) CommonBar::currentBar->form()->buttonCancelOnClick(nullptr);
                                        m->code = 1;
                                        return true;
                                      }});
  vitrail::Exporter exporter(&window().collisionsRoot);
  exporter.exportCollisions();
  EXPECT_EQ(views, 1);
  EXPECT_EQ(CommonBar::currentBar, nullptr);
}

// The sibling's exception leaves exportCollisions unchanged, and the progress dialog is still
// closed on the way out.
TEST_F(SiblingExport, AnExceptionClosesTheProgressDialog) {
  host().add_sibling(u"vitrail.dll", {{2, 2, 2}, [](const char16_t*, viewer::PluginMessage*) -> bool {
                                        throw std::runtime_error("the sibling failed");
                                      }});
  vitrail::Exporter exporter(&window().collisionsRoot);
  EXPECT_THROW(exporter.exportCollisions(), std::runtime_error);
  EXPECT_EQ(CommonBar::currentBar, nullptr);
}

}  // namespace
