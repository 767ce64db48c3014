#include "platform/vcl/Classes.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "platform/vcl/SysUtils.h"
#include "tests/failing_allocation.h"

namespace {

// A component that counts the components it is told went.
class Told : public TComponent {
 public:
  using TComponent::TComponent;
  int gone = 0;

 protected:
  void Notification(TComponent*, TOperation operation) override {
    if (operation == TOperation::opRemove) ++gone;
  }
};

// Memory runs out at each allocation in turn as a component asks to be told when another
// goes: afterwards both name each other or neither does, so that neither is told of, or
// touches, the other wrongly (one naming the other alone once led to a use after free).
TEST(Component, AFreeNotificationThatMemoryStopsLeavesBothListsAlike) {
  for (int skipped = 0;; ++skipped) {
    SCOPED_TRACE(skipped);
    auto* told = new Told(nullptr);
    auto* going = new TComponent(nullptr);
    bool failed = false;
    try {
      test::FailingAllocation failing(1, skipped);
      told->FreeNotification(going);
      failed = failing.failed();
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    delete going;
    EXPECT_EQ(told->gone, failed ? 0 : 1);
    delete told;
    if (!failed) break;
  }
}

// Memory runs out at each allocation in turn as a component that owns others is
// destroyed: its owner's other components are told of its end all the same, and nothing
// leaves the destructor (the list was copied first, which could fail there).
TEST(Component, TheEndOfAComponentIsToldWhileMemoryRunsOut) {
  for (int skipped = 0;; ++skipped) {
    SCOPED_TRACE(skipped);
    TComponent owner(nullptr);
    auto* first = new Told(&owner);
    auto* going = new TComponent(&owner);
    auto* last = new Told(&owner);
    bool failed = false;
    {
      test::FailingAllocation failing(1, skipped);
      delete going;
      failed = failing.failed();
    }
    EXPECT_EQ(first->gone, 1);
    EXPECT_EQ(last->gone, 1);
    if (!failed) break;
  }
}

// A component that notes each component that it is told went, in a list that grows.
class Noting : public TComponent {
 public:
  using TComponent::TComponent;
  std::vector<TComponent*> gone;

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    if (operation == TOperation::opRemove) gone.push_back(component);
  }
};

// Memory runs out as the first of two components told of another's end notes it: nothing
// leaves the destructor of the one that goes, and the second is told all the same.
// Before, std::bad_alloc left the destructor and the process ended (std::terminate).
TEST(Component, WhatAToldComponentLetsOutStaysInsideTheEnd) {
  Noting noting(nullptr);
  Told told(nullptr);
  auto* going = new TComponent(nullptr);
  noting.FreeNotification(going);
  told.FreeNotification(going);
  bool failed = false;
  {
    test::FailingAllocation failing(1);
    delete going;
    failed = failing.failed();
  }
  EXPECT_TRUE(failed);
  EXPECT_TRUE(noting.gone.empty());
  EXPECT_EQ(told.gone, 1);
}

TEST(MemoryStream, ReadsWhatWasWrittenFromItsPosition) {
  TMemoryStream stream;
  stream.WriteBuffer("abcdef", 6);
  EXPECT_EQ(stream.Size(), 6);
  EXPECT_EQ(stream.Position(), 6);
  stream.SetPosition(2);
  char buffer[8] = {};
  EXPECT_EQ(stream.Read(buffer, 8), 4);
  EXPECT_STREQ(buffer, "cdef");
  EXPECT_EQ(stream.Read(buffer, 8), 0);
  EXPECT_THROW(stream.ReadBuffer(buffer, 1), Exception);
  stream.SetPosition(4);
  stream.WriteBuffer("XYZ", 3);  // overwrites and grows
  EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()), "abcdXYZ");
  EXPECT_EQ(stream.Seek(-1, TSeekOrigin::soEnd), 6);
  EXPECT_EQ(stream.Seek(-100, TSeekOrigin::soCurrent), 0);
}

}  // namespace
