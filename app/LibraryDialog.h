// The library dialogs as the plug-in object opens them: the dialog of collision tests or
// of selectors over its library, in loading mode (the user picks an item) or in saving
// mode (the dialog itself adds or replaces the given item); the dialog is
// library::TformLibrary (app/TformLibrary.h).
#pragma once

#include "platform/vcl/UnicodeString.h"
#include "selection/library.h"

namespace library {

enum class DialogMode : int { Load = 0, Save = 1 };

// Shows the dialog over the library modally, captioned with the text. In saving mode it
// stores `item`. Answers, after a load closed with OK, the item of the grid's current
// row (null when that row holds none); null after a cancel and in saving mode. The item
// stays owned by the library; the dialog is freed before the answer.
template <class T>
T* showLibraryDialog(Library<T>& library, const UnicodeString& caption, DialogMode mode, T* item);

}  // namespace library
