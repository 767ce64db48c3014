// Gallery pages of the plug-in's own forms: the options page as the main window embeds
// it in its options tab, localised from the plug-in's English texts.
#include "tests/gallery/gallery.h"

#include <memory>
#include <string>

#include "app/Plugin.h"
#include "app/TformOptions.h"
#include "platform/host/Host.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/PopupWindow.h"
#include "tests/app/app_data.h"

namespace {

void options_form() {
  // The plug-in's settings and libraries go to a temporary application-data folder.
  test::AppData appData;
  ostrel::Host host;
  {
    Plugin plugin(nullptr);
    plugin.on_plugin_load(host.handle(), true, nullptr);
    host.load_texts(u"" COLLISIONS_SOURCE_DIR "/data/lang.en");
    TForm window(nullptr);
    window.SetBounds(100, 100, 300, 200);
    window.SetClientSize(635, 259);
    window.SetCaption(u"Options tab");
    auto* tab = new TPanel(&window);
    tab->SetParent(&window);
    tab->SetAlign(TAlign::alClient);
    tab->SetBevelOuter(TBevelCut::bvNone);
    {
      std::unique_ptr<gui::TformOptions> page(CreateForm<gui::TformOptions>(&plugin));
      gui::TformOptions& options = *page;
      options.embedIn(tab);
      options.localize();
      window.Show();
      gallery::save(&window, "options_form", true);
      options.comboEpsilon->SetFocus();
      options.comboEpsilon->SetItemIndex(2);
      options.comboEpsilon->SetDroppedDown(true);
      const std::string path = gallery::output_path("options_form_dropped");
      gallery::wrote(path, vcl_test::save_png_with_popups(&window, path));
      options.comboEpsilon->SetDroppedDown(false);
      vcl_test::leave();
    }
    plugin.on_plugin_unload();
  }
}

}  // namespace

GALLERY_PAGE(options_form)
