// The text, caret and selection of an edit field and what keys and characters do to
// them, shared by the edit and memo controls and the combo box's edit field: typing,
// Backspace and Delete, the caret keys with Shift extending the selection, and the
// clipboard shortcuts. Also the drawing of one line of a field with its selection and
// caret, scrolled so that the caret shows.
#pragma once

#include <vector>

#include "platform/vcl/Controls.h"

enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// The selection runs from Start for Length characters (0-based); the caret lies at its
// start or at its end, and the other end is the anchor that Shift with a caret key keeps.
struct TEditSelection {
  int Start = 0;
  int Length = 0;
  bool CaretAtStart = false;

  int Caret() const { return CaretAtStart ? Start : Start + Length; }
  int Anchor() const { return CaretAtStart ? Start + Length : Start; }
  // The characters between the anchor and the caret, the caret where it is.
  void Select(int anchor, int caret);
  // The caret alone at the place.
  void Place(int caret) { Select(caret, caret); }
  // Keeps the selection inside a text of that length.
  void Clamp(int text_length);
};

// What typing may do to the field.
struct TEditLimits {
  // The most characters that typing may give; 0 for no limit.
  int MaxLength = 0;
  bool ReadOnly = false;
  TEditCharCase CharCase = TEditCharCase::ecNormal;
  // Pasted line breaks stay (a memo) instead of ending the pasted text.
  bool MultiLine = false;
};

namespace edit_field {

// The selection widened to whole characters: an end between the two halves of a
// surrogate pair moves out of it, so that the pair is selected whole; a caret alone
// there moves to the pair's start. The caret stays at the same end.
void whole_characters(const UnicodeString& text, TEditSelection& selection);
// Replaces the selection with the text, as typing does: cut to what MaxLength leaves
// room for, changed to the character case; the caret goes after it. False when nothing
// changed (read-only, or no room and nothing selected).
bool replace_selection(UnicodeString& text, TEditSelection& selection, UnicodeString typed, const TEditLimits& limits);
// A typed character: Backspace deletes the selection or the character before the
// caret, a character from the space on replaces the selection; other control
// characters do nothing. A surrogate pair is one character, and a selection that parts
// one is taken in whole characters. False when the text did not change.
bool type_char(UnicodeString& text, TEditSelection& selection, char16_t key, const TEditLimits& limits);

enum class KeyResult { None, Moved, Changed };
// The keys of a single line: Left, Right, Home and End move the caret (with Shift the
// selection follows), Delete deletes, Left, Right and Delete taking a surrogate pair as
// one character; Ctrl+C and Ctrl+Insert copy the selection, Ctrl+X and Shift+Delete cut
// it (in whole characters), Ctrl+V and Shift+Insert paste.
KeyResult key_down(UnicodeString& text, TEditSelection& selection, WORD key, TShiftState shift,
                   const TEditLimits& limits);

// How a field's line is drawn.
struct LineLook {
  TFont* font = nullptr;
  COLORREF text_colour = 0;
  bool show_selection = false;
  bool show_caret = false;
  TAlignment alignment = TAlignment::taLeftJustify;
  // Shown instead of every character when not 0.
  char16_t password_char = 0;
  // Vertically centred in the rectangle, or at its top.
  bool centre_vertically = true;
};

// Draws the text of one line into the rectangle: its selection on the highlight colour
// when asked, the caret as a one-pixel bar. `scroll` is the number of pixels the line
// is scrolled to the left; it is changed so that the caret stays inside the rectangle.
void paint_line(HDC dc, const UnicodeString& text, const TEditSelection& selection, const RECT& rect, int& scroll,
                const LineLook& look);
// The place (0 to the text's length) nearest to x in a line drawn as paint_line drew it.
int position_at(const UnicodeString& text, TFont* font, const RECT& rect, int scroll, TAlignment alignment, int x);
// The width of the first `count` characters in the font.
int text_width(TFont* font, const UnicodeString& text, int count);
// The width of every start of the text in the font, measured once: element k (0 to the
// text's length) is the width of the first k characters.
std::vector<int> text_extents(TFont* font, const UnicodeString& text);
// The place whose extent lies nearest to x (the first of equally near ones).
int nearest_place(const std::vector<int>& extents, int x);

// Frees the context that text_width measures in (made again on the next measure): at the
// unload of the library that holds it.
void release_measure_dc();

}  // namespace edit_field
