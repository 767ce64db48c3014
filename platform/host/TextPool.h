// Interned texts of the host: one copy per distinct text, at an address that stays
// valid as long as the pool lives, so that equal texts always cross the host boundary
// as the same pointer.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace ostrel {

class TextPool {
 public:
  const char16_t* wide(std::u16string_view text) { return wide_.emplace(text).first->c_str(); }
  const char* narrow(std::string_view text) { return narrow_.emplace(text).first->c_str(); }

 private:
  // Nodes of an unordered set never move, so the texts keep their addresses.
  std::unordered_set<std::u16string> wide_;
  std::unordered_set<std::string> narrow_;
};

}  // namespace ostrel
