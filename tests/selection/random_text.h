// Random texts for the tests that compare two ways of matching patterns: characters drawn
// from an alphabet, so that the characters the patterns treat apart come up often.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace selection_test {

// A text of 0 to maxLength characters of the alphabet.
inline std::u16string randomText(std::mt19937& random, const std::u16string& alphabet, std::size_t maxLength) {
  std::uniform_int_distribution<std::size_t> length(0, maxLength), pick(0, alphabet.size() - 1);
  std::u16string text(length(random), u' ');
  for (char16_t& c : text) c = alphabet[pick(random)];
  return text;
}

}  // namespace selection_test
