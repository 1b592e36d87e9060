// CONFIGDLG: the modal dialog in which the user edits the three stored settings (the default
// Base64 extension, the Base64 directory, the binary directory). It opens with the stored values,
// or with empty fields when none can be read, the keyboard in the first field. OK stores the
// extension as typed (Base64Patterns reads it) and the directories with a leading "~" expanded;
// it refuses, naming the folder, a directory that does not exist, and the dialog stays open.
// Cancel stores nothing. "Browse…" beside each directory field chooses a folder for it; Help (or
// F1) tells what the fields do and where the settings are stored.
#pragma once

#include "platform/widgets/dialog.h"

#include <cstdint>
#include <span>
#include <string>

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
  void CmHelp();
  void CmBrowseBase64Dir();
  void CmBrowseBinaryDir();
  void Browse(TEdit& field);
  // The field's text with a leading "~" expanded, in `directory`; false, after a message naming
  // the folder and with the keyboard in the field, when it names no folder that exists.
  bool CheckDirectory(TEdit& field, std::string& directory);

  // Controls of the dialog, deleted with it.
  TEdit* ExtensionEdit; // kExtensionField
  TEdit* Base64DirEdit; // kBase64DirField
  TEdit* BinaryDirEdit; // kBinaryDirField
};
