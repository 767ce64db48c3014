// The key rule and the Localizer's handling of the DevExpress classes.
#include "framework/Localizer.h"

#include <typeinfo>

#include "framework/viewer_functions.h"
#include "platform/devex/devex.h"
#include "platform/win/codepage.h"

namespace vcl_qv {

// The text is converted to the ANSI code page and back. If any character is lost on the way, the
// text is not a key and comes back unchanged. Otherwise the host is asked with the ANSI key, and a
// null answer gives an empty text.
UnicodeString key_rule(void* host, const UnicodeString& text) {
  const std::string key = win::wide_to_ansi(text.str());
  if (win::ansi_to_wide(key) != text.str()) return text;
  const char16_t* answer = ::get_text(host, key.c_str());
  return UnicodeString(answer != nullptr ? answer : u"");
}

void Localizer::setControlCaptionAndHint(TControl* control) {
  if (control == nullptr) return;
  // The comparison uses the dynamic exact type, so subclasses of these classes are not translated.
  // Each static_cast below is valid only because its type matched exactly.
  const std::type_info& type = typeid(*control);
  if (type == typeid(TcxTabControl)) {
    TStrings* tabs = static_cast<TcxTabControl*>(control)->Tabs();
    // Each tab text is replaced in place by its translation.
    for (int i = 0; i < tabs->Count(); ++i) (*tabs)[i] = getText((*tabs)[i]);
  } else if (type == typeid(TdxRibbon)) {
    auto* ribbon = static_cast<TdxRibbon*>(control);
    for (auto& tab : ribbon->Tabs) tab.Caption = getText(tab.Caption);
    for (auto& context : ribbon->Contexts) context.Caption = getText(context.Caption);
    ribbon->ApplicationButton.Caption = getText(ribbon->ApplicationButton.Caption);
  } else if (type == typeid(TcxColorComboBox)) {
    // An empty hint is left as it is, without asking the host.
    if (!control->Hint().IsEmpty()) control->SetHint(getText(control->Hint()));
  } else if (type == typeid(TComboBox)) {
    TStrings* items = static_cast<TComboBox*>(control)->Items();
    for (int i = 0; i < items->Count(); ++i) (*items)[i] = getText((*items)[i]);
  }
}

void Localizer::setComponentCaptionAndHint(TComponent* component) {
  if (component == nullptr) return;
  const std::type_info& type = typeid(*component);
  if (type == typeid(TdxBarLargeButton) || type == typeid(TdxBarButton) || type == typeid(TdxBarSubItem) ||
      type == typeid(TdxBarSeparator)) {
    // The four matched bar classes are all handled through their common TdxBarItem base.
    auto* item = static_cast<TdxBarItem*>(component);
    if (!item->Caption.IsEmpty()) item->Caption = getText(item->Caption);
    if (!item->Hint.IsEmpty()) item->Hint = getText(item->Hint);
  } else if (type == typeid(TdxBarManager)) {
    auto* manager = static_cast<TdxBarManager*>(component);
    // Bar captions are translated even when empty, unlike the item captions above.
    for (int i = 0; i < manager->BarCount(); ++i) manager->Bars(i)->Caption = getText(manager->Bars(i)->Caption);
  }
}

}  // namespace vcl_qv
