// The progress dialog and the bar that opens it around one long operation.
#include "app/ProgressForm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "app/gui_panel.h"
#include "base/wide_format.h"
#include "components/QV_Panel.h"
#include "components/QV_progress_bar.h"
#include "framework/PluginBase.h"
#include "platform/win/codepage.h"

namespace {

// 200 ms: the dialog repaints and lets messages through at most this often.
constexpr DWORD kUpdateInterval = 200;
// The remaining-time label changes at most once a second.
constexpr int kRemainingInterval = 1000;

// Built-in texts for host texts that are missing or no format of one number.
const char16_t kRemainingMinDefault[] = u"Remaining time: %d min";
const char16_t kRemainingSecDefault[] = u"Remaining time: %d s";

// The house panel of the dialog: aligned, without a bevel unless asked.
QV_Panel* makePanel(TWinControl* parent, TAlign align, TBevelCut bevel) {
  auto* panel = new QV_Panel(parent);
  panel->SetParent(parent);
  panel->SetAlign(align);
  panel->SetBevelOuter(bevel);
  return panel;
}

// Fifteen frames of a ring of twelve dots whose bright dot goes round.
void drawAnimationFrames(TImageList* images) {
  // Every frame is white with twelve dots of 6 px on a circle of radius 11 around the centre (16,
  // 16), so the ring spans pixels 2 to 30. Dot 0 sits at the frame's lead angle, and each later
  // dot trails it by 30 degrees.
  constexpr int kFrames = 15, kDots = 12, kSize = 32;
  constexpr double kPi = 3.14159265358979323846;
  for (int frame = 0; frame < kFrames; ++frame) {
    TBitmap bitmap;
    bitmap.SetSize(kSize, kSize);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect(0, 0, kSize, kSize));
    canvas->Pen()->SetStyle(TPenStyle::psClear);
    // The lead turns by 24 degrees a frame, so frame 5 starts at 120 degrees and frame 15 would
    // repeat frame 0.
    const double lead = 2 * kPi * frame / kFrames;
    for (int dot = 0; dot < kDots; ++dot) {
      const double angle = lead - 2 * kPi * dot / kDots;
      const int x = kSize / 2 + static_cast<int>(std::lround(11 * std::cos(angle)));
      const int y = kSize / 2 + static_cast<int>(std::lround(11 * std::sin(angle)));
      // Dot 0 gets shade 40 and each later dot is 18 lighter, up to 220. Dot 10 reaches 220
      // exactly, and dot 11 (238) is capped at 220.
      const int shade = std::min(220, 40 + dot * 18);
      canvas->Brush()->SetColor(static_cast<TColor>(RGB(shade, shade, shade)));
      canvas->Ellipse(x - 3, y - 3, x + 3, y + 3);
    }
    // The frames go in with no mask, in frame order 0 to 14.
    images->Add(&bitmap, nullptr);
  }
}

}  // namespace

// The captions are set before localize() runs. startTick is taken last, so the time spent building
// the dialog is not counted in the remaining-time estimate.
TformProgress::TformProgress(const UnicodeString& title, const UnicodeString& caption, ProgressType type)
    : vcl_qv::Dialog(dynamic_cast<vcl::PluginBase*>(::plugin), static_cast<TForm*>(nullptr)), progressType(type) {
  SetName(u"formProgress");
  buildControls();
  SetCaption(caption);
  label->SetCaption(title);
  localize();
  // An animation has no percentage, so the bar is hidden and the dialog is half as wide.
  if (type == ProgressType::Animation) {
    progress->Hide();
    SetWidth(Width() / 2);
  } else {
    animation->Hide();
  }
  startTick = clock();
}

void TformProgress::buildControls() {
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetBorderIcons(0);
  SetPosition(TPosition::poScreenCenter);
  SetClientSize(547, 115);
  Font()->SetName(u"Tahoma");
  Font()->SetHeight(-11);

  panelBottom = makePanel(this, TAlign::alBottom, TBevelCut::bvNone);
  panelBottom->SetHeight(39);
  panelBottom->SetTag(2);  // the common look's colour role

  labelRemainingTime = new TLabel(panelBottom);
  labelRemainingTime->SetParent(panelBottom);
  labelRemainingTime->SetLeft(16);
  labelRemainingTime->SetTop(12);

  buttonCancel = new TButton(panelBottom);
  buttonCancel->SetParent(panelBottom);
  buttonCancel->SetBounds(465, 7, 75, 25);
  buttonCancel->SetAnchors(akTop | akRight);
  buttonCancel->SetCaption(u"text.Cancel");
  buttonCancel->SetCancel(true);
  buttonCancel->SetModalResult(mrCancel);
  buttonCancel->OnClick = gui::guarded([this](TObject* sender) { buttonCancelOnClick(sender); });

  // This is a 2-pixel lowered line. Because it is aligned to the bottom after panelBottom, it
  // stacks just above that panel.
  panelLine = makePanel(this, TAlign::alBottom, TBevelCut::bvLowered);
  panelLine->SetHeight(2);

  panelMain = makePanel(this, TAlign::alClient, TBevelCut::bvNone);

  label = new TLabel(panelMain);
  label->SetParent(panelMain);
  label->SetLeft(16);
  label->SetTop(13);

  // The list is owned by the form, and its 32 by 32 size matches the frames that
  // drawAnimationFrames paints.
  imagesAnimation = new TImageList(this);
  imagesAnimation->SetSize(32, 32);
  drawAnimationFrames(imagesAnimation);

  animation = new QV_progress_bar(panelMain);
  animation->SetParent(panelMain);
  animation->SetBounds(16, 27, 515, 41);
  animation->SetAnchors(akLeft | akTop | akRight);
  animation->setImageList(imagesAnimation);

  progress = new TProgressBar(panelMain);
  progress->SetParent(panelMain);
  progress->SetBounds(16, 32, 515, 17);
  progress->SetAnchors(akLeft | akTop | akRight);
}

// The tick source is a replaceable pointer that defaults to GetTickCount's milliseconds; every
// timing in the dialog goes through it.
DWORD (*TformProgress::clock)() = &GetTickCount;

bool TformProgress::setProgress(int percent) {
  const DWORD now = clock();
  // The unsigned difference stays correct when the tick counter wraps. With lastTick 1000, a call
  // at 1150 only returns the flag, while a call at 1250 updates the dialog.
  if (now - lastTick <= kUpdateInterval) return cancelled;
  lastTick = now;
  if (percent != lastPosition) {
    lastPosition = percent;
    // One step past first, so that the bar shows the value at once instead of creeping.
    progress->SetPosition(percent + 1);
    progress->SetPosition(percent);
  }
  updateRemainingTime();
  // Pending messages are pumped here, so a click on Cancel is handled in this call and its flag is
  // the one returned.
  Application->ProcessMessages();
  return cancelled;
}

// elapsed is measured at lastTick. The label is recomputed at most once a second, and
// lastRemainingUpdate advances even when the position is still 0, which skips the division by
// zero.
void TformProgress::updateRemainingTime() {
  const int elapsed = static_cast<int>(lastTick - startTick);
  if (elapsed < lastRemainingUpdate + kRemainingInterval) return;
  lastRemainingUpdate = elapsed;
  if (lastPosition == 0) return;
  // The remaining time is elapsed times the part left, divided by the part done, in seconds. For
  // example, 30000 ms at 25 % gives 90 s, which shows as 1 min, while 40000 ms at 50 % gives 40 s.
  const double estimate = static_cast<double>(elapsed) * (100 - lastPosition) / lastPosition / 1000;
  const long long seconds = static_cast<long long>(estimate);  // truncated towards zero
  if (seconds == 0) {
    labelRemainingTime->SetCaption(UnicodeString());
  } else if (seconds > 60) {
    // When the host text is missing or is not a format of exactly one integer, the built-in
    // English text is used instead.
    labelRemainingTime->SetCaption(detail::formatHostNumber(getText("text.RemainingTimeMin").c_str(),
                                                            kRemainingMinDefault,
                                                            static_cast<unsigned long long>(seconds / 60)));
  } else {
    labelRemainingTime->SetCaption(detail::formatHostNumber(getText("text.RemainingTimeSec").c_str(),
                                                            kRemainingSecDefault,
                                                            static_cast<unsigned long long>(seconds)));
  }
}

// This is the animation's tick. It pumps messages every 200 ms, or on every call once the bar
// stands at 100.
bool TformProgress::update() {
  const DWORD now = clock();
  if (progress->Position() == 100 || now - lastTick > kUpdateInterval) {
    lastTick = now;
    Application->ProcessMessages();
  }
  return cancelled;
}

void TformProgress::setCancelButtonText(const UnicodeString& key) {
  // The key is narrowed to ANSI because getText takes a narrow key.
  const std::string narrow = win::wide_to_ansi(key.view());
  buttonCancel->SetCaption(getText(narrow.c_str()));
}

// The operation only sees this flag when setProgress or update next returns it.
void TformProgress::buttonCancelOnClick(TObject*) { cancelled = true; }

LRESULT TformProgress::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // A WM_PROGRESS sender gets 1 once the user has cancelled and 0 otherwise. For a Bar, wparam
  // carries the percentage in its low 32 bits.
  if (message != WM_PROGRESS) return vcl_qv::Dialog::WndProc(message, wparam, lparam);
  if (progressType == ProgressType::Bar) {
    setProgress(static_cast<int>(static_cast<std::uint32_t>(wparam)));
  } else {
    animation->Repaint();
    update();
  }
  return cancelled ? 1 : 0;
}

// ---- CommonBar -----------------------------------------------------------------------------

CommonBar* CommonBar::currentBar = nullptr;
UnicodeString CommonBar::defaultCaption;

// The form is created before any window is disabled, so a failure in CreateForm has nothing to
// undo. currentBar names this bar only once the form is showing.
CommonBar::CommonBar(const UnicodeString& title) {
  currentBar = nullptr;
  form_.reset(CreateForm<TformProgress>(title, defaultCaption, ProgressType::Bar));
  activeWindow_ = Screen->ActiveForm();
  // The other task windows are disabled so that only the dialog takes input while the operation
  // runs; close enables them again.
  disabledWindows_ = DisableTaskWindows(nullptr);
  try {
    form_->Show();
    currentBar = this;
    Application->ProcessMessages();
  } catch (...) {
    close();
    throw;
  }
}

CommonBar::~CommonBar() {
  try {
    close();
  } catch (...) {
    // A window's handler failed as the windows came back (an error, or memory that ran
    // out): the bar goes all the same, and nothing leaves the destructor.
    currentBar = nullptr;
    form_.reset();
  }
}

// The windows are enabled before the remembered window is activated and before the dialog is
// hidden.
void CommonBar::close() {
  EnableTaskWindows(disabledWindows_);
  disabledWindows_.clear();
  if (activeWindow_ != nullptr) activeWindow_->Activate();
  form_->Hide();
  currentBar = nullptr;
  form_.reset();
}

// ---- Number texts ---------------------------------------------------------------------------

namespace detail {

// This is a printf-like subset that allows one %d, %i or %u with the '-' and '0' flags, a width
// and an ignored size prefix, and "%%" for a percent sign. It returns false on a lone trailing %,
// any other conversion, a second number or too wide a field.
bool formatInteger(std::u16string_view format, unsigned long long value, std::u16string& out) {
  out.clear();
  bool substituted = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') {
      out += format[i];
      continue;
    }
    if (++i >= format.size()) return false;
    if (format[i] == u'%') {
      out += u'%';
      continue;
    }
    bool left = false, zeros = false;
    // Flags can repeat in any order, and '-' wins over '0'. For 42, "%05d" gives "00042" while
    // "%-05d" gives "42   ".
    for (; i < format.size() && (format[i] == u'-' || format[i] == u'0'); ++i) (format[i] == u'-' ? left : zeros) = true;
    std::size_t width = 0;
    for (; i < format.size() && format[i] >= u'0' && format[i] <= u'9'; ++i) {
      width = width * 10 + (format[i] - u'0');
      // The width is checked after every digit, so a long run of digits cannot overflow it.
      if (width > static_cast<std::size_t>(kMaxOutsideFieldWidth)) return false;
    }
    const std::u16string_view rest = format.substr(i);
    // "ll" is tried before "l", so the whole prefix is skipped.
    for (std::u16string_view prefix : {u"I64", u"ll", u"l", u"h", u"j", u"z"}) {
      if (rest.starts_with(prefix)) {
        i += prefix.size();
        break;
      }
    }
    if (i >= format.size() || (format[i] != u'd' && format[i] != u'i' && format[i] != u'u') || substituted)
      return false;
    substituted = true;
    std::u16string digits;
    // std::to_string yields ASCII digits only, so widening each char is exact.
    for (char c : std::to_string(value)) digits += static_cast<char16_t>(c);
    if (digits.size() < width) {
      const std::u16string pad(width - digits.size(), zeros && !left ? u'0' : u' ');
      digits = left ? digits + std::u16string(width - digits.size(), u' ') : pad + digits;
    }
    out += digits;
  }
  return substituted;
}

UnicodeString formatHostNumber(const char16_t* text, const char16_t* fallback, unsigned long long value) {
  std::u16string out;
  // formatInteger clears out first, so a host text that fails leaves nothing behind for the
  // fallback.
  if (text != nullptr && formatInteger(text, value, out)) return UnicodeString(out);
  formatInteger(fallback, value, out);
  return UnicodeString(out);
}

}  // namespace detail
