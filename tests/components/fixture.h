// A fresh window system for each component test.
#pragma once

#include <gtest/gtest.h>

#include "components/QV_progress_bar.h"
#include "platform/vcl/TestDriver.h"

class ComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl_test::reset();
    QV_progress_bar::reset_frames();
  }
  void TearDown() override {
    Application->OnMessage = nullptr;
    vcl_test::reset();
  }
};
