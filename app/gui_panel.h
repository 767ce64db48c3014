// The base of the main window's editor panels: plain objects that build their controls on
// a parent control they are given, report the number of objects they matched and their
// modifications to their owner, and reach the host through the plug-in object and its
// object store. With the helpers the panels share: host texts, the host's selection, the
// model's objects that a predicate accepts, the one report of a rule's pattern that cannot
// be matched, a flag that a scope inverts and restores, and the commands' handling of
// memory that runs out.
#pragma once

#include <functional>
#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

#include "components/QV_guarded.h"
#include "platform/vcl/Controls.h"
#include "selection/predicate.h"

class Plugin;
class TCustomImageList;
class TWinControl;

namespace gui {

// The grey of the panels' texts that stand for something missing or switched off.
constexpr TColor kGreyText = 0x808080;

class Panel {
 public:
  explicit Panel(Plugin* plugin) : plugin(plugin) {}
  virtual ~Panel() = default;
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  // Keeps both and builds the controls on the parent.
  virtual void setParentControl(TWinControl* parent, TAlign align = TAlign::alClient);
  virtual void modelLoaded() {}

  TWinControl* parentControl = nullptr;
  TAlign align = TAlign::alClient;

 protected:
  virtual void createControls() = 0;
  // The host's text for the key (the key itself without a plug-in object).
  UnicodeString text(const char* key) const;

  Plugin* plugin;
};

class ObjectCountPanel : public Panel {
 public:
  using CountEvent = std::function<void(ObjectCountPanel* panel, int count)>;
  using ModifiedEvent = std::function<void(ObjectCountPanel* panel, bool modified)>;

  using Panel::Panel;

  // The modified flag set, the count unknown, then both events.
  void reportModification();
  // The count becomes the number and OnObjectCountChanged tells it.
  void reportCount(int count);

  CountEvent OnObjectCountChanged;
  ModifiedEvent OnModified;
  bool modified = false;
  // -1 while unknown.
  int objectCount = -1;
};

// Inverts a flag for as long as it lives and restores it on every exit, an exception
// included.
class InvertedFlag {
 public:
  explicit InvertedFlag(bool& flag) : flag_(flag), saved_(flag) { flag_ = !saved_; }
  ~InvertedFlag() { flag_ = saved_; }
  InvertedFlag(const InvertedFlag&) = delete;
  InvertedFlag& operator=(const InvertedFlag&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

// The objects of the loaded model (the store's list of all objects) that the predicate
// evaluates true for, in the store's order.
std::vector<predicate::ObjectId> matchingObjects(const predicate::Predicate& predicate);
// Runs `match`, which evaluates the rules of the trees over the model's objects, within a
// budget of their compiled patterns (predicate::PatternBudget), which are freed when it
// ends. A rule's pattern that cannot be matched (predicate::PatternError), one past its
// share of the budget among them, ends it: the house error box owned by `owner` names the
// pattern once, and the answer is false, so that the caller changes nothing. Returns true
// when `match` ran to its end.
bool runMatching(HWND owner, std::initializer_list<const predicate::Predicate*> trees,
                 const std::function<void()>& match);

namespace detail {

// The bytes that the compiled patterns of one matching of runMatching may take together:
// predicate::kPatternBudgetBytes unless a test sets another (a few small patterns past
// their shares). Answers the previous one. User-interface thread only.
std::size_t setMatchingBudget(std::size_t bytes);

}  // namespace detail

// The ids of the host's selected objects.
std::vector<predicate::ObjectId> hostSelection();
// The number of the host's selected objects.
int hostSelectionCount();

// --- Memory running out in the windows (std::bad_alloc) ---------------------------------
//
// A command of the windows either changes the test whole or not at all: it prepares what
// may fail first, then changes the test where nothing can fail any more, then brings the
// windows up to it. Memory that runs out before the change is told by a box; where it
// runs out after it, the windows could show (and write back) what the test no longer
// holds, and the out-of-memory box ends the process.

// The house error box of the key, owned by `owner` (a control's window is made, when it
// has none yet, as the box is); when memory runs out in it too, the out-of-memory box
// ends the process.
void showErrorOrExit(HWND owner, const char* key) noexcept;
void showErrorOrExit(TWinControl* owner, const char* key) noexcept;
// Runs the part of a command that may fail before the test changes: when memory runs out
// in it, the error box of "message.NotEnoughMemory" says that the command was stopped,
// and the answer is false. True when it ran to its end.
template <class Command>
bool runCommand(TWinControl* owner, Command&& command) {
  try {
    command();
    return true;
  } catch (const std::bad_alloc&) {
    showErrorOrExit(owner, "message.NotEnoughMemory");
    return false;
  }
}
// The error box of "message.CommandStopped" with the error's message: an error that a
// command of the windows does not handle itself stopped it.
void showCommandStopped(const std::exception& error) noexcept;
// The handler of a control, so that nothing it does not handle itself leaves it unseen:
// memory running out ends the process through the out-of-memory box, any other error
// stops the command with a box that gives its message (showCommandStopped). Every handler
// that a window or dialog of the plug-in sets goes through it. A handler that answers a
// value (a sort's comparison, an expansion) answers the value's default after an error.
template <class Handler>
auto guarded(Handler handler) {
  return qv::guarded(std::move(handler), &showCommandStopped);
}

}  // namespace gui

class QV_custom_button;
class QV_Panel;
class TMenuItem;
class TPopupMenu;

namespace gui {

// A house panel without a bevel on the parent, aligned, of the height (0: as made) and
// border width.
QV_Panel* makePanel(TWinControl* parent, TAlign align, int height, int border);

// Lays tool buttons out on a strip from one edge, each after the one made before.
class ToolStrip {
 public:
  // `start`: the pixels left free at that edge.
  ToolStrip(TWinControl* strip, TAlign align, int start = 0) : strip_(strip), align_(align), offset_(start) {}
  // A button with the caption (empty: image only, `width` pixels wide) and hint; it
  // shows its hint and runs onClick, guarded.
  QV_custom_button* button(const UnicodeString& caption, const UnicodeString& hint, int image, TNotifyEvent onClick,
                           int width = 0);
  // An 8-pixel separator, always disabled.
  QV_custom_button* separator();

 private:
  QV_custom_button* place(QV_custom_button* button);
  TWinControl* strip_;
  TAlign align_;
  int offset_;
};

// Appends an item to the menu, which runs onClick guarded: "-" makes a separator line.
TMenuItem* addMenuItem(TPopupMenu* menu, const UnicodeString& caption, int image, TNotifyEvent onClick);

}  // namespace gui
