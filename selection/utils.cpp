#include "selection/utils.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/PluginBase.h"
#include "framework/system_utils.h"
#include "framework/vcl_qv_PluginBase.h"
#include "platform/assertions.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/message_box.h"
#include "platform/win/utf.h"
#include "selection/library_object.h"

namespace utils {

namespace {

// The host's text for the key in the user's language, as the plug-in object answers it;
// without a plug-in object the same lookup answers directly.
UnicodeString hostText(const char* key) {
  if (auto* texts = dynamic_cast<vcl_qv::PluginBase*>(plugin)) return texts->getText(key);
  return UnicodeString(vcl_qv::localization_text_callback(key));
}

// One box of the three: the key's text with the texts in its places, the caption's
// prefix and the host's text for captionKey, the box's icon and buttons in `type`.
int showBox(HWND owner, const char* key, const std::vector<std::u16string_view>& texts, const char* captionKey,
            UINT type) {
  const std::u16string message = detail::fillTextPlaces(hostText(key).view(), texts);
  const UnicodeString caption = getDialogCaptionPrefix(plugin) + hostText(captionKey);
  return MessageBoxW(owner, message.c_str(), caption.c_str(), type);
}

// The VCL colour of an alpha colour's red, green and blue.
TColor rgbOf(std::uint32_t alphaColour) {
  return static_cast<TColor>(RGB(static_cast<int>((alphaColour >> 16) & 0xFF), static_cast<int>((alphaColour >> 8) & 0xFF),
                                 static_cast<int>(alphaColour & 0xFF)));
}

// Lays `source` over `background` at the constant opacity (0 transparent, 255 opaque)
// into `destination`, channel by channel, rounded to the nearest value; all three at
// least width x height.
void alphaBlend(HDC source, HDC background, HDC destination, int width, int height, int opacity) {
  const auto mix = [opacity](int over, int under) { return (over * opacity + under * (255 - opacity) + 127) / 255; };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF over = GetPixel(source, x, y);
      const COLORREF under = GetPixel(background, x, y);
      SetPixel(destination, x, y,
               RGB(mix(GetRValue(over), GetRValue(under)), mix(GetGValue(over), GetGValue(under)),
                   mix(GetBValue(over), GetBValue(under))));
    }
  }
}

// Why a text cannot be saved: the character that XML cannot hold, as U+XXXX, its position,
// the text that holds it and the quote of that text.
std::u16string characterBeyondCaps(const library::Beyond::Character& character) {
  using Text = library::Beyond::Text;
  const char* in = "text.BeyondCharacterInRuleValue";  // a text of a rule; none is one read, never saved
  switch (character.in) {
    case Text::none:
    case Text::ruleValue: break;
    case Text::testName: in = "text.BeyondCharacterInTestName"; break;
    case Text::selectorName: in = "text.BeyondCharacterInSelectorName"; break;
    case Text::propertyName: in = "text.BeyondCharacterInPropertyName"; break;
  }
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character.code));
  const UnicodeString codeText(code);
  const UnicodeString position(static_cast<unsigned long long>(character.position));
  const UnicodeString where = hostText(in);
  return detail::fillTextPlaces(hostText("text.BeyondCharacter").view(),
                                {codeText.view(), position.view(), where.view(), std::u16string_view(character.quote)});
}

}  // namespace

namespace detail {

std::u16string fillTextPlaces(std::u16string_view format, const std::vector<std::u16string_view>& texts) {
  std::u16string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const bool directive = format[i] == u'%' && i + 1 < format.size();
    if (directive && format[i + 1] == u's') {
      if (next < texts.size()) out += texts[next];
      ++next;
      ++i;
    } else if (directive && format[i + 1] == u'%') {
      out += u'%';
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

std::u16string displayNameOf(const char* gecos, const char* login) {
  if (gecos != nullptr) {
    const std::size_t end = std::strcspn(gecos, ",");
    if (end > 0) return win::from_utf8(std::string_view(gecos, end));
  }
  return login != nullptr ? win::from_utf8(login) : std::u16string();
}

}  // namespace detail

bool askYesNoQuestion(HWND owner, const char* key, const UnicodeString& first, const UnicodeString& second) {
  return showBox(owner, key, {first.view(), second.view()}, "text.Question", MB_ICONQUESTION | MB_YESNO) == IDYES;
}

void showError(HWND owner, const char* key, const UnicodeString& text) {
  showBox(owner, key, {text.view()}, "text.Error", MB_ICONERROR | MB_OK);
}

void showError(HWND owner, const char* key, const UnicodeString& first, const UnicodeString& second) {
  showBox(owner, key, {first.view(), second.view()}, "text.Error", MB_ICONERROR | MB_OK);
}

void showWarning(HWND owner, const char* key, const UnicodeString& first, const UnicodeString& second,
                 const UnicodeString& third) {
  showBox(owner, key, {first.view(), second.view(), third.view()}, "text.Warning", MB_ICONWARNING | MB_OK);
}

void showBeyondCaps(HWND owner, const library::Beyond& beyond) {
  using Cap = library::Beyond::Cap;
  if (beyond.cap == Cap::character) {
    showError(owner, "message.CantSaveBeyondCaps", UnicodeString(characterBeyondCaps(beyond.character)));
    return;
  }
  const char* key = "text.BeyondBytes";
  switch (beyond.cap) {
    case Cap::none:
    case Cap::character:
    case Cap::bytes: break;
    case Cap::listIds: key = "text.BeyondListIds"; break;
    case Cap::predicates: key = "text.BeyondPredicates"; break;
    case Cap::nesting: key = "text.BeyondNesting"; break;
    case Cap::text: key = "text.BeyondText"; break;
    case Cap::nodes: key = "text.BeyondNodes"; break;
    case Cap::libraryMemory: key = "text.BeyondLibraryMemory"; break;
  }
  const UnicodeString count(static_cast<unsigned long long>(beyond.count));
  const UnicodeString most(static_cast<unsigned long long>(beyond.most));
  const std::u16string why = detail::fillTextPlaces(hostText(key).view(), {count.view(), most.view()});
  showError(owner, "message.CantSaveBeyondCaps", UnicodeString(why));
}

UnicodeString getDialogCaptionPrefix(cpp::PluginBase* plugin) {
  if (plugin == nullptr) return UnicodeString();
  viewer::PluginInfo info{};
  plugin->get_plugin_info(&info);
  if (info.name == nullptr || info.name[0] == 0) return UnicodeString();
  return UnicodeString(info.name) + u" - ";
}

bool openFileInDefaultProgram(HWND owner, const UnicodeString& path) { return shell_execute_open(path, owner); }

UnicodeString getCurrentUser() {
  // The account entry's texts live in the buffer; its size is the system's suggestion,
  // grown while the entry does not fit.
  long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
  passwd entry{};
  passwd* found = nullptr;
  int status = 0;
  while ((status = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (status != 0 || found == nullptr) return UnicodeString();
  return UnicodeString(detail::displayNameOf(entry.pw_gecos, entry.pw_name));
}

void setButtonWidthAndHeight(TButtonControl* control) {
  COLL_ASSERT(control != nullptr);
  // A canvas without a device context of its own measures on a scratch one.
  TCanvas canvas;
  canvas.Font()->Assign(control->Font());
  const SIZE caption = canvas.TextExtent(control->Caption());
  control->SetWidth(caption.cx + control->Height() + 30);
  control->SetHeight(caption.cy + 2);
}

void colorImageAtIndex(TCustomImageList* list, int index, TImage* base, std::uint32_t colour,
                       std::uint32_t frameColour) {
  if (list == nullptr || base == nullptr || index < 0 || index >= list->Count()) return;
  const int width = list->Width();
  const int height = list->Height();

  TBitmap result;
  result.SetSize(width, height);
  base->Picture()->DrawTo(result.Canvas()->Handle(), 0, 0);

  TBitmap tint;
  tint.SetSize(width, height);
  tint.Canvas()->Brush()->SetColor(rgbOf(colour));
  tint.Canvas()->FillRect(TRect(0, 0, width, height));

  alphaBlend(tint.Canvas()->Handle(), result.Canvas()->Handle(), result.Canvas()->Handle(), width, height,
             static_cast<int>(colour >> 24));

  result.Canvas()->Brush()->SetColor(rgbOf(frameColour));
  result.Canvas()->FrameRect(TRect(0, 0, width, height));
  list->Replace(index, &result, nullptr);
}

}  // namespace utils
