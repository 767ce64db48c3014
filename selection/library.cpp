#include "selection/library.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/win/known_folders.h"
#include "platform/win/utf.h"
#include "selection/text_case.h"

namespace library {

namespace {

std::filesystem::path fs_path(const UnicodeString& path) {
  std::u16string text = path.str();
  std::replace(text.begin(), text.end(), u'\\', u'/');
  return std::filesystem::path(win::to_utf8(text));
}

}  // namespace

bool GuidComparator::operator()(const TGUID& a, const TGUID& b) const {
  const auto bytes = [](const TGUID& g) {
    std::array<unsigned char, 16> out{};
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(g.D1 >> (8 * i));
    for (int i = 0; i < 2; ++i) out[4 + i] = static_cast<unsigned char>(g.D2 >> (8 * i));
    for (int i = 0; i < 2; ++i) out[6 + i] = static_cast<unsigned char>(g.D3 >> (8 * i));
    for (int i = 0; i < 8; ++i) out[8 + i] = g.D4[i];
    return out;
  };
  return bytes(a) < bytes(b);
}

UnicodeString joinPath(const UnicodeString& folder, const UnicodeString& name) {
  std::u16string text = folder.str();
  std::replace(text.begin(), text.end(), u'\\', u'/');
  if (!text.empty() && text.back() != u'/') text += u'/';
  return UnicodeString(text + name.str());
}

std::vector<UnicodeString> filesWithExtension(const UnicodeString& folder, const UnicodeString& extension) {
  std::error_code error;
  std::filesystem::directory_iterator entries(fs_path(folder), error);
  if (error) throw CantLoadFromPathException(folder);
  const std::u16string suffix = u"." + extension.str();
  std::vector<UnicodeString> names;
  for (const auto& entry : entries) {
    std::error_code status;
    if (!entry.is_regular_file(status)) continue;
    const std::u16string name = win::from_utf8(entry.path().filename().string());
    if (name.empty() || name.front() == u'.' || name.size() <= suffix.size()) continue;
    if (!utils::sameText(std::u16string_view(name).substr(name.size() - suffix.size()), suffix)) continue;
    names.emplace_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void removeFile(const UnicodeString& path) {
  std::error_code ignored;
  std::filesystem::remove(fs_path(path), ignored);
}

UnicodeString userLibraryFolder(const UnicodeString& libraryName) {
  const UnicodeString base(win::known_folder(win::KnownFolder::RoamingAppData));
  return joinPath(joinPath(joinPath(joinPath(base, u"Ostrel"), u"plugins"), u"collisions"), libraryName);
}

bool createFolder(const UnicodeString& folder) {
  std::error_code error;
  std::filesystem::create_directories(fs_path(folder), error);
  return !error && std::filesystem::is_directory(fs_path(folder), error);
}

}  // namespace library
