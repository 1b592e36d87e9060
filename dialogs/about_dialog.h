// ABOUTDLG: the modal About box with the program's name, what it does, the date of the build in
// red, the version, an author line and the project's address. It fills in the date and the
// version and reads or writes nothing else.
#pragma once

#include "platform/widgets/dialog.h"

class TStatic;

class ABOUTDLG : public TDialog {
public:
  explicit ABOUTDLG(TWindow* parent);
  ~ABOUTDLG() override;

protected:
  void SetupWindow() override;

private:
  TStatic* DateText;    // kAboutDate, a control of the dialog, deleted with it
  TStatic* VersionText; // kAboutVersion, as DateText
};
