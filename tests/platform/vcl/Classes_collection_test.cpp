/*
 * Tests TCollection through Recorder, a subclass that logs each Update call with the item it
 * received. Items come from a factory lambda, so every Add yields a NamedItem. The tests check
 * which changes reach Update and with what argument: adding, moving and changing an item, and
 * deleting. They also check that nested BeginUpdate/EndUpdate calls hold notices back, that Assign
 * copies items, and that freeing or re-homing an item removes it from its collection.
 */
#include "platform/vcl/Classes.h"

#include <gtest/gtest.h>

namespace {

class NamedItem : public TCollectionItem {
 public:
  UnicodeString name;
  void Assign(TPersistent* source) override {
    if (auto* other = dynamic_cast<NamedItem*>(source)) name = other->name;
  }
  void touch() { Changed(false); }
};

// Records every Update with the item it named.
class Recorder : public TCollection {
 public:
  // The base calls this factory for each new item, which is why add may static_cast the result of
  // Add to NamedItem.
  Recorder() : TCollection([] { return new NamedItem; }) {}
  NamedItem* add(const char16_t* name) {
    auto* item = static_cast<NamedItem*>(Add());
    item->name = name;
    return item;
  }
  std::vector<TCollectionItem*> updates;

 protected:
  // Receives the single item that changed, or null when the change concerns the collection as a
  // whole, as after Delete.
  void Update(TCollectionItem* item) override { updates.push_back(item); }
};

TEST(Collection, AddDeleteAndMoveTellUpdate) {
  Recorder list;
  NamedItem* a = list.add(u"a");
  NamedItem* b = list.add(u"b");
  EXPECT_EQ(list.updates.size(), 2u);
  EXPECT_EQ(a->Collection(), &list);
  EXPECT_EQ(b->Index(), 1);
  EXPECT_NE(a->ID(), b->ID());
  // Moving b to the front counts as one change, giving the third update.
  b->SetIndex(0);
  EXPECT_EQ(list.Items(0), b);
  EXPECT_EQ(list.updates.size(), 3u);
  a->touch();
  EXPECT_EQ(list.updates.back(), a);  // one item changed: Update names it
  list.Delete(0);
  EXPECT_EQ(list.Count(), 1);
  // Deleting reports null rather than the removed item.
  EXPECT_EQ(list.updates.back(), nullptr);
  EXPECT_EQ(list.Items(5), nullptr);
  // An index past the end deletes nothing.
  list.Delete(5);  // ignored
  EXPECT_EQ(list.Count(), 1);
}

TEST(Collection, UpdatesHeldBackUntilTheLastEndUpdate) {
  Recorder list;
  list.BeginUpdate();
  // Two nested BeginUpdate calls: only the second EndUpdate releases the notices, and the three
  // changes made in between arrive as a single Update.
  list.BeginUpdate();
  list.add(u"a")->touch();
  list.add(u"b");
  list.EndUpdate();
  EXPECT_TRUE(list.updates.empty());
  list.EndUpdate();
  EXPECT_EQ(list.updates.size(), 1u);
  list.EndUpdate();  // unmatched: ignored, and nothing stays held back
  list.add(u"c");
  EXPECT_EQ(list.updates.size(), 2u);
}

TEST(Collection, AssignCopiesTheItemsOnce) {
  Recorder source, copy;
  source.add(u"x");
  source.add(u"y");
  copy.add(u"old");
  copy.updates.clear();
  // Assign drops "old" and builds new items copied from the source, so their pointers differ from
  // the source's, and it notifies Update once for the whole replacement.
  copy.Assign(&source);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(static_cast<NamedItem*>(copy.Items(1))->name, u"y");
  EXPECT_NE(copy.Items(0), source.Items(0));
  EXPECT_EQ(copy.updates.size(), 1u);
}

TEST(Collection, FreeingAnItemTakesItOut) {
  Recorder list;
  NamedItem* a = list.add(u"a");
  list.add(u"b");
  // Deleting an item directly takes it out of its collection.
  delete a;
  EXPECT_EQ(list.Count(), 1);
  Recorder other;
  TCollectionItem* b = list.Items(0);
  // SetCollection moves the item from list into other. Passing null detaches it with index -1,
  // after which the test must delete it itself.
  b->SetCollection(&other);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(other.Items(0), b);
  b->SetCollection(nullptr);
  EXPECT_EQ(b->Index(), -1);
  delete b;
}

}  // namespace
