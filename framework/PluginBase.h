// The root of the plug-in object, free of any window toolkit: every operation through
// which the host reaches the plug-in, with its default, and what every plug-in keeps:
// its module, the host handle and main window, its name, folders, group ids and texts.
#pragma once

#include <string>

#include "framework/viewer_records.h"

namespace cpp {

class PluginBase {
 public:
  using ButtonCallback = void(WINAPI*)();

  // Keeps the module and the name, and computes the data, user and common folders from
  // the module's file path. name: the plug-in's name; it names the user folders.
  PluginBase(HINSTANCE module, std::u16string name);
  virtual ~PluginBase();

  PluginBase(const PluginBase&) = delete;
  PluginBase& operator=(const PluginBase&) = delete;

  virtual int get_api_version_major();
  virtual int get_api_version_minor();
  virtual void on_get_api_verion(const viewer::ApiVersion* host_version);
  // Fills the six texts: name, producer, web address, e-mail, no description, data folder.
  virtual void get_plugin_info(viewer::PluginInfo* info);
  virtual int on_drag_enter(const char* data, int a, int b);
  virtual int on_drag_over(int a, int b, int c);
  virtual int on_drop(const char* data, int a, int b, int c);
  // Keeps the host handle and its main window, then loads the texts (set_language).
  virtual void on_plugin_load(void* host, bool flag, HWND main_window);
  virtual void on_plugin_unload();
  virtual void on_gui_colors_change();
  virtual void on_measure_change();
  virtual void on_model_clear();
  virtual void on_main_form_close();
  virtual void on_selection_change();
  virtual void on_hover();
  virtual void on_draw();
  virtual void on_draw_object_click(unsigned id);
  virtual void on_context_menu();
  virtual void on_gallery_item_context_menu(int id);
  virtual void on_tab_change();
  virtual void on_property_change();
  virtual void on_object_list_changed();
  virtual void on_button_click(int id);
  virtual void on_tab_sheet_placement(viewer::TabSheetPlacement* placement);
  virtual void on_tab_sheet_change(viewer::TabSheetChange* change);
  virtual void on_plugin_message(const char16_t* sender, viewer::PluginMessage* message);
  virtual bool on_model_load_v2(bool flag);
  virtual void on_model_save_v2();
  virtual void on_changing_property_or_set(const viewer::PropertyDef_1* definition,
                                           const viewer::PropertyData* data);
  // Keeps the host's ids of the all-objects and the selected groups.
  virtual void on_model_load();
  virtual void on_save_oqf();
  // The library file's base name followed by "_data".
  virtual std::u16string get_data_dir_name();

  // Loads the plug-in's texts in the host's language into the host, falling back to
  // "lang.en" when the host cannot load them.
  void set_language();
  // The host's text for the key; the empty text for a null key or an unknown text.
  const char16_t* get_text(const char* key);
  // The host's own text for the key; the empty text for a null key or an unknown text.
  const char16_t* get_text_global(const char* key);
  // The data folder followed by the name; the data folder alone for a null name.
  std::u16string get_file(const char16_t* name) const;
  // The user folder followed by the name; the user folder alone for a null name.
  std::u16string get_user_data_file(const char16_t* name) const;

  HINSTANCE module() const { return module_; }
  void* host() const { return host_; }
  HWND host_main_window() const { return main_window_; }
  const std::u16string& name() const { return name_; }
  const std::u16string& data_folder() const { return data_folder_; }
  const std::u16string& user_folder() const { return user_folder_; }
  const std::u16string& common_folder() const { return common_folder_; }
  viewer::ObjectId all_objects_id() const { return all_objects_id_; }
  viewer::ObjectId selected_id() const { return selected_id_; }

  ButtonCallback button_click_callback = nullptr;

 protected:
  const std::u16string& base_name() const { return base_name_; }

 private:
  HINSTANCE module_;
  void* host_ = nullptr;
  std::u16string data_folder_;
  std::u16string user_folder_;
  std::u16string common_folder_;
  viewer::ObjectId all_objects_id_ = 0;
  viewer::ObjectId selected_id_ = 0;
  std::u16string name_;
  HWND main_window_ = nullptr;
  std::u16string base_name_;
};

}  // namespace cpp

// The one plug-in object: created when the library is attached (framework/plugin_entry.cpp)
// and deleted when it is detached; null outside that time, and in a program that is no
// plug-in library (a test sets it to the object it drives).
extern cpp::PluginBase* plugin;
