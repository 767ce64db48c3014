// Selector files of the libraries: any bytes are read or refused (false); a selector
// that is read is written and read back, and written again as it was written first (every
// stored field reads back as it was written), and the pattern of every rule value is matched
// against a name (its answer, or PatternError).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/stored_text.h"
#include "selection/predicate.h"

namespace {

void matchPatterns(const predicate::Predicate& p) {
  static const UnicodeString kName(u"Outer wall 2 \u00A0ŚCIANA*?");
  if (const auto* value = dynamic_cast<const predicate::PredicateWithValue*>(&p)) {
    try {
      value->matchRegex(kName);
    } catch (const predicate::PatternError&) {
    }
  } else if (const auto* property = dynamic_cast<const predicate::Property*>(&p)) {
    matchPatterns(property->namePart);
    matchPatterns(property->valuePart);
  } else if (const auto* style = dynamic_cast<const predicate::StyleProperty*>(&p)) {
    matchPatterns(style->namePart);
    matchPatterns(style->valuePart);
    matchPatterns(style->setPart);
  } else if (const auto* group = dynamic_cast<const predicate::Multi*>(&p)) {
    for (const auto& child : group->children) matchPatterns(*child);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  predicate::Selector selector;
  TMemoryStream stream;
  stream.WriteBuffer(data, static_cast<int>(size));
  stream.SetPosition(0);
  if (!selector.loadFromStream(&stream)) return 0;
  matchPatterns(selector.Include);
  matchPatterns(selector.Exclude);
  TMemoryStream written;
  if (!selector.saveToStream(&written)) std::abort();
  written.SetPosition(0);
  predicate::Selector again;
  if (!again.loadFromStream(&written)) std::abort();
  TMemoryStream rewritten;
  if (!again.saveToStream(&rewritten)) std::abort();
  if (fuzz::with_lists_in_order(rewritten.Bytes()) != fuzz::with_lists_in_order(written.Bytes())) std::abort();
  return 0;
}
