/*
 * Provides the plug-in root's defaults. The constructor derives the module's base name and its
 * data, user and common folders from the module's file path. Most host events do nothing by
 * default. on_plugin_load stores the host handle and main window and then loads the texts, and
 * on_model_load asks the host for the group ids. Text lookups pass host_ to the host, and host_
 * stays null until on_plugin_load runs.
 */
#include "framework/PluginBase.h"

#include <utility>

#include "framework/viewer_functions.h"
#include "platform/win/known_folders.h"
#include "platform/win/module.h"

namespace cpp {

namespace {

// Module file names are limited to this many characters, as on Windows.
constexpr std::size_t kMaxPath = 260;

const char16_t kProducer[] = u"Tarnvell";
const char16_t kWebAddress[] = u"https://tarnvell.example";
const char16_t kEmail[] = u"support@tarnvell.example";

bool is_separator(char16_t c) { return c == u'\\' || c == u'/'; }

// Scans back from the end and returns the index of the last backslash or slash, or npos when there
// is none; for u"a/b\\c.dll" it returns 3.
std::size_t last_separator(const std::u16string& path) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (is_separator(path[i - 1])) return i - 1;
  return std::u16string::npos;
}

// The file name after the last separator, cut before its last dot.
std::u16string base_name_of(const std::u16string& path) {
  const std::size_t separator = last_separator(path);
  std::u16string name = separator == std::u16string::npos ? path : path.substr(separator + 1);
  // Only the last dot is cut, so "C:/p/tool.v2.dll" gives "tool.v2"; a name with no dot stays
  // whole.
  const std::size_t dot = name.rfind(u'.');
  if (dot != std::u16string::npos) name.resize(dot);
  return name;
}

// The library's folder, cut before the last "_x64" in it when there is one.
std::u16string data_parent_of(const std::u16string& path) {
  const std::size_t separator = last_separator(path);
  std::u16string folder = separator == std::u16string::npos ? std::u16string{} : path.substr(0, separator);
  // "C:/p/app_x64/tool.dll" gives folder "C:/p/app_x64", cut to "C:/p/app". A path with no
  // separator gives an empty folder, so the data folder then starts with "/".
  const std::size_t x64 = folder.rfind(u"_x64");
  if (x64 != std::u16string::npos) folder.resize(x64);
  return folder;
}

// Turns a null text from the host into a static empty literal, so callers always get a readable
// pointer.
const char16_t* text_or_empty(const char16_t* text) { return text != nullptr ? text : u""; }

}  // namespace

PluginBase::PluginBase(HINSTANCE module, std::u16string name) : module_(module), name_(std::move(name)) {
  std::u16string path = win::module_file_name(module);
  // Cuts the path to at most kMaxPath characters before any name or folder is derived from it.
  if (path.size() > kMaxPath) path.resize(kMaxPath);
  // Must be set before the data folder is built, because get_data_dir_name reads base_name_.
  base_name_ = base_name_of(path);
  // The base class's own data folder name, whatever a derived class makes of it later.
  data_folder_ = data_parent_of(path) + u"/" + PluginBase::get_data_dir_name() + u"/";
  // The user and common folders are named by the module's base name, not by name_, and end with
  // "/".
  user_folder_ = win::known_folder(win::KnownFolder::LocalAppData) + u"/Ostrel/plugins/" + base_name_ + u"/";
  common_folder_ = win::known_folder(win::KnownFolder::CommonAppData) + u"/Ostrel/plugins/" + base_name_ + u"/";
}

PluginBase::~PluginBase() = default;

int PluginBase::get_api_version_major() { return 5; }
int PluginBase::get_api_version_minor() { return 49; }
void PluginBase::on_get_api_verion(const viewer::ApiVersion*) {}

void PluginBase::get_plugin_info(viewer::PluginInfo* info) {
  // These pointers point into members, so they stay valid only while this object lives and those
  // strings are unchanged.
  info->name = name_.c_str();
  info->producer = kProducer;
  info->web = kWebAddress;
  info->email = kEmail;
  info->description = nullptr;
  info->data_folder = data_folder_.c_str();
}

int PluginBase::on_drag_enter(const char*, int, int) { return 0; }
int PluginBase::on_drag_over(int, int, int) { return 0; }
int PluginBase::on_drop(const char*, int, int, int) { return 0; }

void PluginBase::on_plugin_load(void* host, bool, HWND main_window) {
  host_ = host;
  main_window_ = main_window;
  // Must come after host_ is stored, because set_language passes host_ to the host.
  set_language();
}

void PluginBase::on_plugin_unload() {}
void PluginBase::on_gui_colors_change() {}
void PluginBase::on_measure_change() {}
void PluginBase::on_model_clear() {}
void PluginBase::on_main_form_close() {}
void PluginBase::on_selection_change() {}
void PluginBase::on_hover() {}
void PluginBase::on_draw() {}
void PluginBase::on_draw_object_click(unsigned) {}
void PluginBase::on_context_menu() {}
void PluginBase::on_gallery_item_context_menu(int) {}
void PluginBase::on_tab_change() {}
void PluginBase::on_property_change() {}
void PluginBase::on_object_list_changed() {}
void PluginBase::on_button_click(int) {}
void PluginBase::on_tab_sheet_placement(viewer::TabSheetPlacement*) {}
void PluginBase::on_tab_sheet_change(viewer::TabSheetChange*) {}
void PluginBase::on_plugin_message(const char16_t*, viewer::PluginMessage*) {}
bool PluginBase::on_model_load_v2(bool) { return false; }
void PluginBase::on_model_save_v2() {}
void PluginBase::on_changing_property_or_set(const viewer::PropertyDef_1*, const viewer::PropertyData*) {}

void PluginBase::on_model_load() {
  all_objects_id_ = get_all_objects_id(host_);
  selected_id_ = get_selected_id(host_);
}

void PluginBase::on_save_oqf() {}

std::u16string PluginBase::get_data_dir_name() { return base_name_ + u"_data"; }

void PluginBase::set_language() {
  const std::u16string language = text_or_empty(get_language(host_));
  // With language "de" this tries "<data folder>lang.de", and on failure "lang.en". The result of
  // the second load is ignored.
  if (!load_texts(host_, (data_folder_ + u"lang." + language).c_str()))
    load_texts(host_, (data_folder_ + u"lang.en").c_str());
}

const char16_t* PluginBase::get_text(const char* key) {
  // A null key returns the empty text without asking the host.
  if (key == nullptr) return u"";
  return text_or_empty(::get_text(host_, key));
}

const char16_t* PluginBase::get_text_global(const char* key) {
  if (key == nullptr) return u"";
  return text_or_empty(::get_text_global(host_, key));
}

std::u16string PluginBase::get_file(const char16_t* name) const {
  // No separator is added; data_folder_ already ends with "/", so "a.txt" gives the data folder
  // followed by "a.txt".
  return name == nullptr ? data_folder_ : data_folder_ + name;
}

std::u16string PluginBase::get_user_data_file(const char16_t* name) const {
  return name == nullptr ? user_folder_ : user_folder_ + name;
}

}  // namespace cpp

// Starts null.
cpp::PluginBase* plugin = nullptr;
