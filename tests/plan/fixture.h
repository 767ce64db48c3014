// A fresh window system and a registry of its own in a temporary folder for each test
// of the plan chart.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "plan/TPlan.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TestDriver.h"

class RegistryFolder {
 public:
  RegistryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plan-registry-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    setenv("OSTREL_REGISTRY_FILE", file().c_str(), 1);
  }
  ~RegistryFolder() {
    unsetenv("OSTREL_REGISTRY_FILE");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::string& folder() const { return folder_; }
  std::string file() const { return folder_ + "/store/registry.dat"; }

 private:
  std::string folder_;
};

// Adds one image of a single colour per colour to the list, `size` pixels square.
inline void add_solid_images(TCustomImageList& list, int size, std::initializer_list<TColor> colours) {
  list.SetSize(size, size);
  for (const TColor colour : colours) {
    TBitmap image;
    image.SetSize(size, size);
    FastFillRect(image.Canvas(), TRect(0, 0, size, size), colour);
    list.Add(&image, nullptr);
  }
}

class PlanTest : public ::testing::Test {
 protected:
  void SetUp() override { vcl_test::reset(); }
  void TearDown() override { vcl_test::reset(); }
  RegistryFolder registry_;
};

// A plan with a client area of 600 x 290 pixels, a grid part of two columns (30 and 100 pixels wide),
// the default header of 50 pixels, rows of 24 and days of 19 pixels with a margin of 20:
// day d starts at x = 150 + 19 d and row r at y = 50 + 24 r while nothing is scrolled.
class PlanGeometryTest : public PlanTest {
 protected:
  static constexpr int kWidth = 600;
  static constexpr int kHeight = 290;
  static constexpr int kGrid = 130;

  void SetUp() override {
    PlanTest::SetUp();
    plan_ = std::make_unique<QV::TPlan>(nullptr);
    plan_->Columns()->Add(u"No.", 30, true);
    plan_->Columns()->Add(u"Name", 100, true);
    plan_->SetClientSize(kWidth, kHeight);
  }
  void TearDown() override {
    plan_.reset();
    nodes_.clear();
    PlanTest::TearDown();
  }
  // Gives the plan `count` rows of sibling nodes, each with the works of `works`.
  void make_rows(int count, std::function<void(QV::TRow*)> works = nullptr) {
    plan_->setRoot(nullptr);
    nodes_.clear();
    nodes_.push_back(std::make_unique<Smp_Node_Ex>());
    Smp_Node_Ex* root = nodes_.front().get();
    root->set_expanded(true);
    for (int i = 1; i < count; ++i) root->add_last_child(new Smp_Node_Ex());
    plan_->OnGetWorks = [works](TObject*, QV::TRow* row) {
      if (works) works(row);
    };
    plan_->setRoot(count > 0 ? root : nullptr);
  }
  // Sends a scroll message to the plan: horizontal for the days, vertical for the rows.
  void scroll(bool horizontal, int code, int pos = 0) {
    const WPARAM wparam = static_cast<WPARAM>(code) | (static_cast<WPARAM>(static_cast<std::uint16_t>(pos)) << 16);
    plan_->Perform(horizontal ? 0x0114 : 0x0115, wparam, 0);
  }

  std::unique_ptr<QV::TPlan> plan_;
  std::vector<std::unique_ptr<Smp_Node_Ex>> nodes_;
};

// The plan of PlanGeometryTest on a shown form, driven as a user drives it.
class PlanInputTest : public PlanGeometryTest {
 protected:
  void SetUp() override {
    PlanGeometryTest::SetUp();
    form_ = std::make_unique<TForm>(nullptr);
    form_->SetClientSize(700, 400);
    plan_->SetParent(form_.get());
    plan_->SetBounds(10, 10, kWidth + 2, kHeight + 2);
    form_->Show();
  }
  void TearDown() override {
    plan_.reset();
    form_.reset();
    PlanGeometryTest::TearDown();
  }
  // Rows 0 ... 4; rows 1 and 2 with a work from day 3 to 9 (owner data 1 and 2), row 3
  // with a milestone at day 12.
  void make_works() {
    make_rows(5, [this](QV::TRow* row) {
      if (row->index == 1 || row->index == 2) row->AddWork(3, 9, 0x00C000)->data = &data_[row->index];
      if (row->index == 3) row->AddWork(12, 12, 0x00C000);
    });
  }
  QV::TRow* row(int index) { return plan_->Rows()[index]; }
  QV::TWork* work(int index) { return &row(index)->works.front(); }
  QV::TColumn* column(int index) { return plan_->Columns()->getItem(index); }
  static int day_x(int day) { return 150 + 19 * day; }
  static int row_y(int row) { return 50 + 24 * row + 12; }
  void press(int x, int y, TMouseButton button = TMouseButton::mbLeft) {
    vcl_test::mouse_down(plan_.get(), x, y, button);
  }
  void release(int x, int y, TMouseButton button = TMouseButton::mbLeft) {
    vcl_test::mouse_up(plan_.get(), x, y, button);
  }
  void move(int x, int y) { vcl_test::move(plan_.get(), x, y); }
  void key(WORD key, TShiftState shift = 0) { vcl_test::key(form_.get(), key, shift); }

  std::unique_ptr<TForm> form_;
  int data_[5] = {};
};
