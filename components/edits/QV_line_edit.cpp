// The line edit's exit: the modified flag compares the text with the entry's.
#include "components/edits/QV_line_edit.h"

void QV_line_edit::DoExit() {
  SetModified(Text() != saved_text_);
  QV_standard_edit::DoExit();
}
