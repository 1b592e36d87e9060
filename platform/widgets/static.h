// TStatic: a text item of a dialog, bound by id to the template's static text. SetText and
// GetText read and write what the item shows; both need the dialog's window to exist.
#pragma once

#include "platform/widgets/control.h"

class TStatic : public TControl {
public:
  // `textLimit` is kept for the control's text length; 0 sets none.
  TStatic(TWindow* parent, int resourceId, unsigned textLimit = 0);

  void SetText(const char* text);
  // Copies at most size - 1 bytes of the text and a terminator into `buffer` (never half a
  // character), then removes carriage returns from the copy. Returns the copy's length.
  int GetText(char* buffer, int size) const;
  // The length in bytes of the whole text.
  int GetTextLen() const;

protected:
  TStatic(TWindow* parent, int resourceId, unsigned textLimit, DialogClass itemClass);

  unsigned TextLimit;
};
