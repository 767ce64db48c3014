/*
 * Tests TColumns: widths measured from captions and masks, visibility and left offsets,
 * navigation, default order and copying. It also tests the layout stored per name in the registry,
 * as one record of three little-endian 32-bit words (position, width, visible) for each column id.
 * The fixture owns a TPlan and works on its column collection. The helper put writes raw words to
 * the layout key, so Load can be fed damaged layouts, and stored reads back what Save wrote. Load
 * applies a layout only when the records, positions and widths fit the current columns and their
 * ids run from 0 to Count - 1. Otherwise it changes nothing and returns false.
 */
#include "plan/TColumns.h"

#include <vector>

#include "fixture.h"
#include "plan/TPlan.h"
#include "platform/vcl/Registry.h"

namespace {

using namespace QV;

class ColumnsTest : public PlanTest {
 protected:
  // columns_ points into plan_, which is declared first and so is built first.
  ColumnsTest() : plan_(nullptr), columns_(plan_.Columns()) {}

  int measured(const UnicodeString& text) { return plan_.TextWidth(text); }
  // Three columns of fixed widths 10, 20 and 30.
  void three() {
    columns_->Add(u"A", 10, true);
    columns_->Add(u"B", 20, true);
    columns_->Add(u"C", 30, true);
  }
  std::vector<int> order() const {
    std::vector<int> ids;
    for (int i = 0; i < columns_->Count(); ++i) ids.push_back(columns_->getItem(i)->ID());
    return ids;
  }
  std::vector<int> lefts() const {
    std::vector<int> out;
    for (int i = 0; i < columns_->Count(); ++i) out.push_back(columns_->getItem(i)->left);
    return out;
  }
  static std::vector<std::uint8_t> stored(const UnicodeString& name) {
    TRegistry r;
    if (!r.OpenKey(TColumns::kLayoutKey, false) || !r.ValueExists(name)) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(r.GetDataSize(name)));
    r.ReadBinaryData(name, bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
  }
  static void put(const UnicodeString& name, const std::vector<std::int32_t>& words) {
    std::vector<std::uint8_t> bytes;
    for (std::int32_t w : words)
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(w) >> (8 * i)));
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(TColumns::kLayoutKey, true));
    r.WriteBinaryData(name, bytes.data(), static_cast<int>(bytes.size()));
  }

  TPlan plan_;
  TColumns* columns_;
};

TEST_F(ColumnsTest, WidthsFromCaptionsAndMasks) {
  struct Case {
    const char* name;
    UnicodeString caption, mask;
    int fixed;
    int expected;
  };
  const Case cases[] = {
      {"caption only", u"Name", u"", 0, measured(u"Name") + 4},
      {"mask wider than caption", u"Id", u"00000000000", 0, measured(u"00000000000") + 4},
      {"caption wider than mask", u"Description", u"0", 0, measured(u"Description") + 4},
      // A header of two lines is as wide as its wider line.
      {"two-line caption", u"Start\r\nof the work", u"", 0, measured(u"of the work") + 4},
      {"fixed width", u"A very long caption indeed", u"", 17, 17},
      {"empty", u"", u"", 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A nonzero fixed width uses the fixed-width overload. Otherwise the width is measured from
    // the caption and the mask.
    TColumn* column = c.fixed != 0 ? columns_->Add(c.caption, c.fixed, true) : columns_->Add(c.caption, c.mask, true);
    EXPECT_EQ(column->Width(), c.expected);
  }
  EXPECT_GT(measured(u"of the work"), measured(u"Start"));
  // A two-line text measures as its wider line.
  EXPECT_EQ(measured(u"Start\r\nof the work"), measured(u"of the work"));
}

TEST_F(ColumnsTest, NewCaptionOrMaskMeasuresAgain) {
  TColumn* c = columns_->Add(u"Id", true);
  const int before = columns_->width();
  c->setMask(u"0000000000000");
  EXPECT_EQ(c->Width(), measured(u"0000000000000") + 4);
  // This is the only column, so the collection's width equals its width.
  EXPECT_EQ(columns_->width(), c->Width());
  c->setCaption(u"x");
  // The mask still decides the width, because it is wider than the new caption.
  EXPECT_EQ(c->Width(), measured(u"0000000000000") + 4);
  c->setMask(u"");
  EXPECT_EQ(c->Width(), measured(u"x") + 4);
  EXPECT_NE(columns_->width(), before);
  // Without a plan the columns measure in the default font.
  TColumns loose(nullptr);
  EXPECT_EQ(loose.Add(u"Name", true)->Width(), TPlan::MeasureText(nullptr, u"Name") + 4);
}

TEST_F(ColumnsTest, VisibilityAndItsDefault) {
  TColumn* plain = columns_->Add();
  EXPECT_TRUE(plain->Visible());
  EXPECT_TRUE(plain->defaultVisible);
  EXPECT_EQ(plain->linkedId, -1);
  EXPECT_EQ(plain->editorType, etNone);
  EXPECT_FALSE(plain->DrawTree());
  TColumn* hidden = columns_->Add(u"Hidden", 40, false);
  EXPECT_FALSE(hidden->Visible());
  EXPECT_FALSE(hidden->defaultVisible);
  TColumn* shown = columns_->Add(u"Shown", u"000", true);
  EXPECT_TRUE(shown->defaultVisible);
  // The hidden column is left out of the total.
  EXPECT_EQ(columns_->width(), plain->Width() + shown->Width());
  EXPECT_EQ(columns_->Height(), 50);
  EXPECT_EQ(columns_->minWidth, 15);
  EXPECT_EQ(columns_->firstSelectable, 1);
}

TEST_F(ColumnsTest, LeftOffsetsAndTotalWidth) {
  three();
  // Widths 10, 20 and 30 give left offsets 0, 10 and 30.
  EXPECT_EQ(lefts(), (std::vector<int>{0, 10, 30}));
  EXPECT_EQ(columns_->width(), 60);

  columns_->getItem(1)->setVisible(false);
  EXPECT_EQ(columns_->width(), 40);
  // A hidden column keeps its old offset.
  EXPECT_EQ(lefts(), (std::vector<int>{0, 10, 10}));
  columns_->getItem(1)->setWidth(100);  // hidden: the total stays
  EXPECT_EQ(columns_->width(), 40);
  columns_->getItem(1)->setVisible(true);
  EXPECT_EQ(columns_->width(), 140);
  // Shown again with width 100: C starts at 10 + 100 = 110, and the total is 10 + 100 + 30 = 140.
  EXPECT_EQ(lefts(), (std::vector<int>{0, 10, 110}));

  columns_->Move(2, 0);
  EXPECT_EQ(order(), (std::vector<int>{2, 0, 1}));
  // The order C, A, B with widths 30, 10 and 100 gives offsets 0, 30 and 40.
  EXPECT_EQ(lefts(), (std::vector<int>{0, 30, 40}));
  columns_->Move(5, 0);  // outside: ignored
  EXPECT_EQ(order(), (std::vector<int>{2, 0, 1}));
}

TEST_F(ColumnsTest, BulkUpdateRenewsOffsetsOnceAtTheEnd) {
  three();
  columns_->BeginUpdate();
  columns_->getItem(0)->setWidth(50);
  EXPECT_EQ(lefts(), (std::vector<int>{0, 10, 30}));  // not yet
  // 50 + 20 + 30 = 100.
  EXPECT_EQ(columns_->width(), 100);                  // the running total follows
  columns_->EndUpdate();
  EXPECT_EQ(lefts(), (std::vector<int>{0, 50, 70}));
}

TEST_F(ColumnsTest, NavigationSkipsHiddenColumnsAndTheFixedOnes) {
  three();
  columns_->Add(u"D", 5, false);
  TColumn* a = columns_->getItem(0);
  TColumn* b = columns_->getItem(1);
  TColumn* c = columns_->getItem(2);
  // First(true) includes the fixed first column, while First(false) starts at firstSelectable.
  EXPECT_EQ(columns_->First(true), a);
  EXPECT_EQ(columns_->First(false), b);
  EXPECT_EQ(columns_->Last(true), c);
  EXPECT_EQ(a->Next(), b);
  EXPECT_EQ(c->Next(), nullptr);
  EXPECT_EQ(b->Prev(true), a);
  // Prev(false) does not step back onto the fixed column.
  EXPECT_EQ(b->Prev(false), nullptr);
  b->setVisible(false);
  // Prev skips the now hidden b.
  EXPECT_EQ(c->Prev(true), a);
  EXPECT_EQ(columns_->First(false), c);
  c->setVisible(false);
  // D was hidden from the start, so no selectable column is left.
  EXPECT_EQ(columns_->First(false), nullptr);
  EXPECT_EQ(columns_->Last(false), nullptr);
}

TEST_F(ColumnsTest, DefaultSortsByIdAndAssignKeepsIds) {
  three();
  columns_->Move(0, 2);
  // Default puts the columns back in id order and recomputes the offsets.
  columns_->Default();
  EXPECT_EQ(order(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(lefts(), (std::vector<int>{0, 10, 30}));
  EXPECT_EQ(columns_->getId(2)->Caption(), UnicodeString(u"C"));
  EXPECT_EQ(columns_->getId(7), nullptr);

  columns_->Move(2, 0);
  columns_->getId(1)->setVisible(false);
  TColumns copy(nullptr);
  // Assign copies the order, captions and visibility and keeps the original ids.
  copy.Assign(columns_);
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.getItem(0)->ID(), 2);
  EXPECT_EQ(copy.getItem(0)->Caption(), UnicodeString(u"C"));
  EXPECT_FALSE(copy.getId(1)->Visible());
  EXPECT_EQ(copy.width(), 40);
  // A new column gets the next id after the copied ones.
  EXPECT_EQ(copy.Add()->ID(), 3);
}

TEST_F(ColumnsTest, StoredRecordsByIdOfPositionWidthAndVisibility) {
  three();
  columns_->getId(2)->SetIndex(0);
  columns_->getId(1)->setVisible(false);
  columns_->Save(u"plan");
  const std::vector<std::uint8_t> bytes = stored(u"plan");
  // 3 columns * 3 words * 4 bytes = 36.
  ASSERT_EQ(bytes.size(), 36u);
  // (position, width, visible) for ids 0, 1, 2, little-endian.
  const std::vector<std::uint8_t> expected{1, 0, 0, 0, 10, 0, 0, 0, 1, 0, 0, 0,  //
                                           2, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0,  //
                                           0, 0, 0, 0, 30, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(bytes, expected);
}

TEST_F(ColumnsTest, LayoutRoundTrip) {
  three();
  columns_->Add(u"D", 40, true);
  // Ids in the order 3, 2, 0, 1: placing the columns one by one in order of id would
  // leave them as 3, 0, 2, 1.
  columns_->getId(3)->SetIndex(0);
  columns_->getId(2)->SetIndex(1);
  columns_->getId(0)->setWidth(77);
  columns_->getId(1)->setVisible(false);
  columns_->Save(u"plan");

  TPlan other(nullptr);
  TColumns* fresh = other.Columns();
  for (int i = 0; i < 4; ++i) fresh->Add(UnicodeString(static_cast<char16_t>(u'A' + i)), 10 * (i + 1), true);
  // The fresh columns have the same ids, so the stored layout fits them.
  ASSERT_TRUE(fresh->Load(u"plan"));
  std::vector<int> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(fresh->getItem(i)->ID());
  EXPECT_EQ(ids, (std::vector<int>{3, 2, 0, 1}));
  EXPECT_EQ(fresh->getId(0)->Width(), 77);
  EXPECT_FALSE(fresh->getId(1)->Visible());
  EXPECT_EQ(fresh->width(), 40 + 30 + 77);
  // Id 0 comes after id 3 (width 40) and id 2 (width 30), so its left is 70.
  EXPECT_EQ(fresh->getId(0)->left, 70);
  // Loading again onto the loaded order changes nothing.
  ASSERT_TRUE(fresh->Load(u"plan"));
  EXPECT_EQ(fresh->getItem(0)->ID(), 3);
  EXPECT_EQ(fresh->getItem(3)->ID(), 1);
}

TEST_F(ColumnsTest, ForeignOrDamagedLayoutsChangeNothing) {
  three();
  columns_->Add(u"D", 40, true);
  columns_->Add(u"E", 50, true);
  struct Case {
    const char* name;
    std::vector<std::int32_t> words;
  };
  const Case cases[] = {
      {"stored for 4 columns", {0, 10, 1, 1, 20, 1, 2, 30, 1, 3, 40, 0}},
      {"an empty value", {}},
      {"stored for 6 columns", {0, 10, 1, 1, 20, 1, 2, 30, 1, 3, 40, 1, 4, 50, 0, 5, 60, 1}},
      {"a position outside", {0, 10, 1, 1, 20, 1, 2, 30, 1, 3, 40, 1, 9, 50, 0}},
      {"a negative position", {-1, 10, 1, 1, 20, 1, 2, 30, 1, 3, 40, 1, 4, 50, 0}},
      {"a position twice", {0, 10, 1, 0, 20, 1, 2, 30, 1, 3, 40, 1, 4, 50, 0}},
      {"a negative width", {4, 10, 1, 3, 20, 1, 2, -30, 1, 1, 40, 1, 0, 50, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // put replaces the stored value on each pass, so each case is loaded on its own.
    put(u"plan", c.words);
    EXPECT_FALSE(columns_->Load(u"plan"));
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 3, 4}));
    // The five widths 10 + 20 + 30 + 40 + 50 = 150 stay unchanged.
    EXPECT_EQ(columns_->width(), 150);
  }
  // A sound layout of the same shape applies...
  put(u"plan", {4, 10, 1, 3, 20, 1, 2, 30, 1, 1, 40, 1, 0, 50, 1});
  EXPECT_TRUE(columns_->Load(u"plan"));
  EXPECT_EQ(order(), (std::vector<int>{4, 3, 2, 1, 0}));
  // ...but not once a column is gone and the ids no longer run 0 ... Count - 1.
  columns_->Default();
  columns_->Delete(4);
  columns_->Add(u"F", 50, true);
  // The ids are now 0, 1, 2, 3 and 5, so the five records no longer match them.
  EXPECT_FALSE(columns_->Load(u"plan"));
  EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 3, 5}));
  EXPECT_FALSE(columns_->Load(u"missing"));
}

TEST_F(ColumnsTest, FiveColumnLayoutIntoSixColumns) {
  for (int i = 0; i < 5; ++i) columns_->Add(UnicodeString(i), 10, true);
  columns_->Move(4, 0);
  columns_->Save(u"plan");
  columns_->Default();
  columns_->Add(u"6", 10, true);
  // Five records for six columns are refused, and the default order stays.
  EXPECT_FALSE(columns_->Load(u"plan"));
  EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(ColumnsTest, NothingStoredForMissingIdsOrAnUnwritableRegistry) {
  three();
  columns_->Delete(0);
  columns_->Save(u"plan");
  // With id 0 deleted, the ids are 1 and 2 and no longer run from 0, so no value is written at
  // all.
  EXPECT_TRUE(stored(u"plan").empty());

  columns_->Clear();
  three();
  // The store path is pointed at a folder the test expects not to be writable.
  setenv("OSTREL_REGISTRY_FILE", "/proc/no-such-folder/registry.dat", 1);
  columns_->Save(u"plan");  // swallowed: nothing reported
  // Since the save wrote nothing, there is nothing to load.
  EXPECT_FALSE(columns_->Load(u"plan"));
}

TEST_F(ColumnsTest, PlanLoadsOnInitAndStoresOnDestruction) {
  auto make = [] {
    auto plan = std::make_unique<TPlan>(nullptr);
    plan->Columns()->Add(u"Task", 100, true);
    plan->Columns()->Add(u"Start", 60, true);
    plan->Columns()->Add(u"End", 60, false);
    return plan;
  };
  auto first = make();
  // No layout is stored under this name yet, so Init returns false.
  EXPECT_FALSE(first->Init(u"schedule"));
  first->Columns()->getId(2)->setVisible(true);
  first->Columns()->Move(2, 1);
  // Destroying the plan saves its layout under the name given to Init.
  first.reset();

  auto second = make();
  EXPECT_TRUE(second->Init(u"schedule"));
  EXPECT_EQ(second->Columns()->getItem(1)->ID(), 2);
  EXPECT_TRUE(second->Columns()->getId(2)->Visible());
  // All three columns are now visible: 100 + 60 + 60 = 220.
  EXPECT_EQ(second->Columns()->width(), 220);
  second.reset();

  // A plan without a layout name stores nothing.
  auto third = make();
  third->Columns()->Move(2, 0);
  // third never called Init, so its move is not saved, and fourth still loads the layout saved by
  // first.
  third.reset();
  auto fourth = make();
  EXPECT_TRUE(fourth->Init(u"schedule"));
  EXPECT_EQ(fourth->Columns()->getItem(1)->ID(), 2);
}

}  // namespace
