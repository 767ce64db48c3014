// A shown form for the edit tests, with helpers that add controls to it and drive the
// keyboard through the input driver.
#pragma once

#include "tests/components/fixture.h"

class EditFixture : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 400, 300);
  }
  void TearDown() override {
    delete form;
    ComponentTest::TearDown();
  }

  // A control of the class on the form at (x, y).
  template <typename Control>
  Control* add(int x, int y, int width = 120, int height = 21) {
    auto* control = new Control(form);
    control->SetParent(form);
    control->SetBounds(x, y, width, height);
    return control;
  }
  void show() {
    form->Show();
    vcl_test::pump();
  }
  void key(WORD vk, TShiftState shift = 0) {
    vcl_test::key(form, vk, shift);
    vcl_test::pump();
  }
  void type(const UnicodeString& text) {
    vcl_test::type(form, text);
    vcl_test::pump();
  }
  TWinControl* focused() const { return form->ActiveControl(); }

  TForm* form = nullptr;
};
