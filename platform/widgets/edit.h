// TEdit: an entry field of a dialog, bound by id to the template's entry field. Besides the text
// calls of TStatic it can limit what the user may type, counted in bytes of the stored 8-bit
// text, so that nothing typed is cut off when the text is read back into a buffer.
#pragma once

#include "platform/widgets/static.h"

class TEdit : public TStatic {
public:
  // `textLimit` as SetTextLimit; 0 sets no limit.
  TEdit(TWindow* parent, int resourceId, unsigned textLimit = 0);

  // At most `limit` bytes may be typed or pasted; 0 removes the limit. Takes effect at once when
  // the window exists, else when it is created.
  void SetTextLimit(unsigned limit);

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
};
