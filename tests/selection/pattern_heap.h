// What a compiled pattern takes on the heap, measured by the test executables' operator new
// (failing_allocation.h), beside what heldBytes estimates, for the tests of the estimate.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

#include "selection/regex.h"
#include "tests/failing_allocation.h"

namespace selection_test {

// What a pattern was estimated to take (heldBytes) and measured to take: every block that
// it leaves on the heap, by its usable size, once the engine has compiled it.
struct PatternHeap {
  std::size_t estimated, measured;
  bool malformed;  // the engine's failed form was measured
};

// Compiles the pattern's expression for the engine, when the engine matches it and it is
// not too long to compile; whether the pattern is malformed.
inline bool compiledByEngine(const utils::Regex& regex) {
  if (utils::detail::usesWildcardMatcher(regex)) return false;
  try {
    utils::detail::matchWholeByEngine(regex, u"");
  } catch (const std::invalid_argument&) {
    return true;
  } catch (const std::runtime_error&) {
    // too long for the engine: never compiled
  }
  return false;
}

// The heap of the pattern that make() gives (a std::unique_ptr<utils::Regex>).
template <class Make>
PatternHeap patternHeap(Make make) {
  // The engine keeps blocks of its matches' stack for the next matches, 16 at most for the
  // whole process: kept before any measure, by a match that needs more of them.
  static const bool warm = utils::detail::matchWholeByEngine(*utils::detail::compileExpression(u"(a)*", true),
                                                             std::u16string(20'000, u'a'));
  (void)warm;
  const std::size_t before = test::heapInUse();
  const std::unique_ptr<utils::Regex> regex = make();
  const bool malformed = compiledByEngine(*regex);
  return {utils::heldBytes(*regex), test::heapInUse() - before, malformed};
}

}  // namespace selection_test
