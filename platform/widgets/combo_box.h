// TComboBox: a drop-down list of a dialog, bound by id to the template's combo box, filled in
// code. It can tell its dialog when the user picks another choice.
#pragma once

#include "platform/widgets/control.h"

#include <cstdint>

class TComboBox : public TControl {
public:
  TComboBox(TWindow* parent, int resourceId);

  // Adds a choice at the end; needs the window.
  void AddString(const char* text);
  // The chosen choice, counted from 0; -1 when there is none or no window.
  int GetSelIndex() const;
  void SetSelIndex(int index);

  // After each change of the choice, `message` is posted to the parent window with the
  // control's id and the new index. 0 posts nothing.
  void NotifyChanges(std::uint32_t message);

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;

private:
  std::uint32_t ChangeMessage = 0;
};
