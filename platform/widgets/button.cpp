#include "platform/widgets/button.h"

TButton::TButton(TWindow* parent, int resourceId)
    : TControl(parent, resourceId, DialogClass::Button) {}
