// CONFIGDLG: the modal dialog in which the user edits the three stored settings (the default
// Base64 extension, the Base64 directory, the binary directory). It opens with the stored values,
// or with empty fields when none can be read; OK stores the three texts as they are typed,
// Cancel stores nothing. It checks nothing: a directory need not exist, a pattern need not match.
#pragma once

#include "platform/widgets/dialog.h"

#include <cstdint>
#include <span>

class TEdit;

class CONFIGDLG : public TEventTable<CONFIGDLG, TDialog> {
public:
  explicit CONFIGDLG(TWindow* parent);
  ~CONFIGDLG() override;

  // The class's own rows of its command table.
  static std::span<const TEventEntry> EventTable();

protected:
  void SetupWindow() override;

private:
  void CmOk();

  // Controls of the dialog, deleted with it.
  TEdit* ExtensionEdit; // kExtensionField
  TEdit* Base64DirEdit; // kBase64DirField
  TEdit* BinaryDirEdit; // kBinaryDirField
};
