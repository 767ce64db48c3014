// Small helpers that several windows use: the question, error and warning boxes whose
// text is the host's text for a key with the given texts in its "%s" places, captioned
// with the plug-in's title; opening a file in its default program; the current user's
// name; sizing a check box or radio button to its caption; and recolouring one image of
// an image list. All of them run on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/UnicodeString.h"
#include "platform/win/windows.h"

class TButtonControl;
class TCustomImageList;
class TImage;

namespace cpp {
class PluginBase;
}
namespace library {
struct Beyond;
}

namespace utils {

// Asks the host's text for `key`, with `first` and `second` in its "%s" places, in a box
// owned by `owner` with a question icon and the buttons Yes and No, captioned with the
// plug-in's title and the host's text for "text.Question". Returns true exactly when the
// user answers Yes.
bool askYesNoQuestion(HWND owner, const char* key, const UnicodeString& first, const UnicodeString& second);
// Shows the host's text for `key`, with `text` in its "%s" place, in a box owned by
// `owner` with an error icon and OK, captioned with the plug-in's title and the host's
// text for "text.Error".
void showError(HWND owner, const char* key, const UnicodeString& text);
// The same with two texts, in the first and the second "%s" place.
void showError(HWND owner, const char* key, const UnicodeString& first, const UnicodeString& second);
// The same with a warning icon, three texts and the caption text of "text.Warning".
void showWarning(HWND owner, const char* key, const UnicodeString& first, const UnicodeString& second,
                 const UnicodeString& third);

// Shows the error box of "message.CantSaveBeyondCaps": what would have been saved passes
// a cap, and the box says which with the host's text of that cap and its numbers.
void showBeyondCaps(HWND owner, const library::Beyond& beyond);

// The start of the plug-in's box captions: the name of the plug-in's information record
// followed by " - "; the empty text for a null plug-in or an empty name.
UnicodeString getDialogCaptionPrefix(cpp::PluginBase* plugin);

// Opens the file (or link) in the program the desktop associates with it, without a
// shell and without waiting for the program. owner: the window that owns the request.
// Returns true when the request was accepted; false for an empty path or when no opener
// could be started.
bool openFileInDefaultProgram(HWND owner, const UnicodeString& path);

// The display name of the user the process runs as: the full name of the user's account
// entry, else the login name; the empty text when the account cannot be read.
UnicodeString getCurrentUser();

// Sizes a check box or radio button to its caption measured in its font: the width
// becomes the caption's width + the control's height + 30, then the height the caption's
// height + 2. Precondition: control is not null.
void setButtonWidthAndHeight(TButtonControl* control);

// Replaces the image at `index` of `list` by `base`'s picture with `colour` laid over
// it at the colour's opacity and a one-pixel frame in `frameColour`, at the list's image
// size and without a mask. Colours are alpha colours: opacity, red, green, blue from the
// most to the least significant byte (the frame's opacity is not used). Does nothing for
// a null list or base, or an index outside the list.
void colorImageAtIndex(TCustomImageList* list, int index, TImage* base, std::uint32_t colour,
                       std::uint32_t frameColour);

namespace detail {

// The host's text `format` with texts[0], texts[1], ... in its "%s" places in order, and
// "%%" read as one '%'. Every other character, '%' sequences included, stays as it is:
// the format comes from a language file and is never handed to printf. A place beyond
// the last text stays empty; texts beyond the last place are left out.
std::u16string fillTextPlaces(std::u16string_view format, const std::vector<std::u16string_view>& texts);

// The display name from an account entry's comment field (its first comma-separated
// part, the full name) and login name: the full name when it is not empty, else the
// login name. Either may be null.
std::u16string displayNameOf(const char* gecos, const char* login);

}  // namespace detail

}  // namespace utils
