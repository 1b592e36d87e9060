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

  // Names the field by the dialog's text item `labelId`, the way screen readers announce it,
  // and lets that text's mnemonic, if any, take the user to the field. Raises TXWindow at once
  // when the template has no such text item.
  void SetLabel(int labelId);

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;

private:
  void BindLabel(QWidget& field) const;

  int LabelId = 0;
};
