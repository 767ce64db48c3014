// The room that boost.regex's compiled form of an expression takes, bounded from the
// expression in one pass without compiling it: the states that its parser makes for
// each piece of Perl syntax, in storage that grows by doubling. Used by the regex unit,
// so that a pattern's memory is known before the engine compiles it (heldBytes).
#pragma once

#include <cstddef>
#include <string_view>

namespace utils::detail {

// What the engine's compiled form of an expression holds beyond the pattern's own
// objects, at most.
struct EngineStates {
  // The bytes of the states, with the padding between them and the copy of the
  // expression after them: the storage's size once the expression is compiled.
  std::size_t size;
  // The storage's capacity that this size makes: the engine's first 1,024 bytes doubled
  // until the states fit.
  std::size_t capacity;
  // The groups that may be named ("(?<name>...)"): each takes an entry of the engine's
  // list of names, outside that storage. None in an expression of a wildcard text.
  std::size_t namedGroups;
};

// Bounds what the engine compiles from the expression (Perl syntax, as the regex unit
// compiles it, case-sensitive or not): never below what it takes, whether the expression
// compiles or fails. Reads the expression once: the pieces that the expression of a
// wildcard text can hold (literal characters and escapes, ".", "\s", runs, groups,
// alternatives, repeats with their lazy and possessive forms, counted repeats, sets,
// backreferences, assertions, quotations, "\R") each by the states it makes; an expression
// with "(?" or "(*" (an extension or a verb, which no wildcard text makes) by the most
// that any piece makes, for each of its characters.
EngineStates engineStates(std::u16string_view expression);

}  // namespace utils::detail
