// The choices of a print or export dialog kept as settings (device, margins, copies, page
// range, orientation and three fonts), and a list of recently used values, most recent
// first, without duplicates and of bounded length.
#pragma once

#include <cstdint>
#include <vector>

#include "base/QV_config.h"

// The colours the print fonts use.
constexpr std::int32_t clBlack = 0x000000;
constexpr std::int32_t clWindowText = static_cast<std::int32_t>(0xFF000008u);

// Font style bits.
enum TFontStyle : unsigned { fsBold = 1u << 0, fsItalic = 1u << 1, fsUnderline = 1u << 2, fsStrikeOut = 1u << 3 };

// A font as settings stream it: character set, colour, height in pixels, face name and
// style.
class QV_font : public rtti::Published {
 public:
  const std::vector<rtti::Property>& published_properties() const override;
  // The size in points at the screen's 96 pixels per inch.
  int Size() const { return -Height * 72 / 96; }
  void SetSize(int points) { Height = -(points * 96 + 36) / 72; }

  std::int32_t Charset = 1;
  std::int32_t Color = clWindowText;
  std::int32_t Height = -11;
  UnicodeString Name = u"Tahoma";
  unsigned Style = 0;
};

enum DEVICE_type : int { DEV_PRINTER = 0, DEV_PDF = 1 };
enum TPrinterOrientation : int { poPortrait = 0, poLandscape = 1 };

class QV_print_config : public QV_config {
 public:
  explicit QV_print_config(const UnicodeString& file_name);

  // Copies the font into FontTitle (0), FontNormal (1) or FontHeader (2).
  void set_font(int index, const QV_font& font);
  // Copies every setting into another print configuration.
  void AssignTo(QV_print_config& destination) const;
  // The inherited reading; then fonts in the window-text colour become black.
  void read_config(Xml_Tree_Node* node) override;

  const std::vector<rtti::Property>& published_properties() const override;

  std::int32_t MarginLeft = 6;
  std::int32_t MarginTop = 6;
  std::int32_t MarginRight = 6;
  std::int32_t MarginBottom = 6;
  DEVICE_type Device = DEV_PRINTER;
  std::int32_t CopyCount = 1;
  std::int32_t FirstPageNumber = 1;
  std::int32_t PageFrom = 1;
  std::int32_t PageTo = 9999;
  QV_font FontTitle;
  QV_font FontNormal;
  QV_font FontHeader;
  TPrinterOrientation Orientation = poPortrait;
};

// A list of recently used values (typically file names): most recent first, no
// duplicates (by the list's case rule), at most max_count entries (0: no limit).
class QV_config_list {
 public:
  // Trims the text and puts it on top (or at its sorted place), dropping an equal entry and,
  // past max_count, the last one.
  void AddValue(const UnicodeString& text);
  void DeleteValue(const UnicodeString& text);
  // AddValue for each entry of the other list, first to last.
  void AddValues(const QV_config_list& list);
  // Deletes leading entries that name no existing file, up to the first that does.
  void DeleteInvalidFiles();
  // The index of the entry equal to the text by the list's case rule; -1 when none.
  int IndexOf(const UnicodeString& text) const;
  int Count() const { return static_cast<int>(Strings.size()); }

  std::vector<UnicodeString> Strings;
  bool Sorted = false;
  bool CaseSensitive = false;
  std::int32_t max_count = 0;

 private:
  int compare(const UnicodeString& a, const UnicodeString& b) const;
};
