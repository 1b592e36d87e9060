// TButton: a push button of a dialog, bound by id to the template's button, for a dialog that
// enables and disables it as its state changes. Its presses reach the dialog's command table
// with or without the object.
#pragma once

#include "platform/widgets/control.h"

class TButton : public TControl {
public:
  TButton(TWindow* parent, int resourceId);
};
