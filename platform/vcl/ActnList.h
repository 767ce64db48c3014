// Actions: a caption and a hint that the controls linked to them show.
#pragma once

#include "platform/vcl/Classes.h"

class TBasicAction : public TComponent {
 public:
  using TComponent::TComponent;
  TNotifyEvent OnExecute;
  virtual bool Execute() {
    if (!OnExecute) return false;
    OnExecute(this);
    return true;
  }
};

class TAction : public TBasicAction {
 public:
  using TBasicAction::TBasicAction;
  const UnicodeString& Caption() const { return caption_; }
  void SetCaption(const UnicodeString& caption) { caption_ = caption; }
  const UnicodeString& Hint() const { return hint_; }
  void SetHint(const UnicodeString& hint) { hint_ = hint; }

 private:
  UnicodeString caption_;
  UnicodeString hint_;
};
