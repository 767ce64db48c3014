// QV_config: a settings object whose published properties persist as one XML file, read
// right after the object is created and written right before it is destroyed. A subclass
// sets its defaults in its constructor and lists its published properties. The file is
// written to a temporary name in the same folder and renamed into place, so a failed
// save never costs the old settings; a file that cannot be read is set aside under a
// name of its own beside it before anything is saved to its name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/vcl/TypInfo.h"
#include "platform/vcl/UnicodeString.h"

class QvBuff;
class Xml_Tree;
class Xml_Tree_Node;

// The names of the settings XML, ids 0 to 9.
extern const char* const xml_conf_name[10];

// The value type codes of the settings XML (the Type attribute).
enum TValueType : int {
  vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaString = 6, vaIdent = 7,
  vaFalse = 8, vaTrue = 9, vaBinary = 10, vaSet = 11, vaLString = 12, vaNil = 13, vaCollection = 14,
  vaSingle = 15, vaCurrency = 16, vaDate = 17, vaWString = 18, vaInt64 = 19, vaUTF8String = 20, vaDouble = 21,
};

// The largest settings file that is read, in bytes: 4 MiB. The settings files of the
// plug-in (its options and colours, the places of its windows, the column layouts of its
// grids) hold a few kilobytes; and what the reader builds grows with the elements of a
// file, not only its bytes: 4 MiB of empty elements take some 160 MB while they are read
// (16 MiB would take 620 MB). Past it the file is one that cannot be read (LoadResult).
inline constexpr std::uint64_t kSettingsFileMaxSize = std::uint64_t{4} << 20;

class QV_config : public rtti::Published {
 public:
  explicit QV_config(const UnicodeString& file_name);
  QV_config(const QV_config&) = delete;
  QV_config& operator=(const QV_config&) = delete;
  ~QV_config() override = default;

  // Completing construction: loads the remembered file.
  virtual void AfterConstruction();
  // Starting destruction: saves to the remembered file.
  virtual void BeforeDestruction();

  // What the last load found.
  enum class LoadResult {
    NoFile,      // no file (or no document): the values stay as they were
    Read,        // the whole document was read
    Unreadable,  // a file that cannot be opened, one past kSettingsFileMaxSize, or a
                 // document damaged or cut short: the values stay as they were
  };

  // Loads from the file; a non-empty path first replaces the remembered one. A file that
  // cannot be read whole (see LoadResult) changes no value, and AfterLoadConfig is still
  // called. Such a file is first set aside: renamed, in its folder, to the first free name
  // of "<file>.unreadable", "<file>.unreadable-2" to "<file>.unreadable-99" (a file kept
  // earlier is never replaced), none of its bytes read or copied, so the next save makes
  // a new file at its name. When it cannot be set aside (no regular file, every name
  // taken, the folder refuses), save_config never writes over it (until a later load
  // reads it whole).
  void load_config(const UnicodeString& path);
  // Loads from a document in a buffer, a damaged one as a file; nothing for null.
  void load_config(QvBuff* buff);
  // Saves to the file; a non-empty path first replaces the remembered one; nothing when
  // no path is known. The status tells whether the file now holds these settings (false
  // for a file that could not be read and could not be set aside). Throws nothing: a
  // save that fails on the way, memory running out included, leaves the file as it was.
  void save_config(const UnicodeString& path);
  // Writes the document into the buffer (emptied first); nothing for null.
  void save_config(QvBuff* buff);

  // Assigns the properties described by an Object element.
  virtual void read_config(Xml_Tree_Node* node);
  // Writes this object as an Object element at the depth into the current document.
  virtual void write_config(int indent);
  // Called after every load of an existing file or a given buffer.
  virtual void AfterLoadConfig() {}

  const std::vector<rtti::Property>& published_properties() const override;

  const UnicodeString& get_file_name() const { return file_name; }
  bool get_save_status() const { return save_status; }
  LoadResult get_load_result() const { return load_result; }
  // The name the last file that could not be read was set aside under; empty when the
  // last load set none aside, or when it could not.
  const UnicodeString& get_kept_file_name() const { return kept_file_name; }

  // The component's name, written as the Object element's Name attribute.
  UnicodeString Name;
  int Tag = 0;

 protected:
  UnicodeString file_name;
  bool save_status = true;

 private:
  // Reads a document that parsed whole into the properties, and notes the result.
  void read_document(Xml_Tree& tree, bool whole);

  LoadResult load_result = LoadResult::NoFile;
  UnicodeString kept_file_name;
  // A file that could not be read and could not be set aside: never saved over.
  UnicodeString unkept_file_name;
};

// Destroys a settings object the way the platform does: saving first. Lets nothing out,
// as it runs in destructors: a save that fails (memory runs out in a subclass's part of
// it) keeps the file as it was, and the object goes all the same.
struct QV_config_deleter {
  void operator()(QV_config* config) const noexcept {
    if (config == nullptr) return;
    try {
      config->BeforeDestruction();
    } catch (...) {
    }
    delete config;
  }
};
template <class T>
using QV_config_ptr = std::unique_ptr<T, QV_config_deleter>;

// Creates a settings object the way the platform does: loading once it is constructed.
template <class T, class... Args>
QV_config_ptr<T> make_config(Args&&... args) {
  QV_config_ptr<T> config(new T(std::forward<Args>(args)...));
  config->AfterConstruction();
  return config;
}

// The writer of the settings XML: converts one component (its published properties in
// declaration order, then its child components, each as a nested Object element) into
// the current XML document, starting at a depth. Numbers are written with '.' as the
// decimal separator, whatever the user's, which is restored on every exit.
class ObjectBinaryToXml {
 public:
  // Converts the component with its name (written when not empty) at once.
  ObjectBinaryToXml(rtti::Published& object, const UnicodeString& name, int depth);

 private:
  void ConvertObject(rtti::Published& object, const UnicodeString& name);
  // A property, or the properties of a nested object under dotted names; a property
  // equal to its declared default and an empty string are left out.
  void ConvertProperty(rtti::Published& object, const rtti::Property& p, const std::string& prefix);
  // One Property element with its value text.
  void ConvertValue(const std::string& name, int code, const std::string& value);
  void WritePropertyStart(const std::string& name, int code);
  // Three blanks per depth level.
  void WriteIndent();
  // A line feed and, when asked, the indentation.
  void NewLine(bool withIndent);
  // A text unchanged.
  void WriteElem(const char* text);
  // A text through the writer's escaping.
  void WriteStr(const std::string& text);

  int indent;
  char16_t savedSeparator;
};
