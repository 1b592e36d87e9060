// TFileOpenDialog and TFileSaveDialog: the modal dialogs that ask the user for a file to read or
// to write, with one file type taken from a filter text, a starting directory, a name to start
// from, the existence check of the open dialog and the default-extension rule. They are Qt's own
// file dialog (never the desktop's), so they look and behave the same everywhere. They choose a
// path and nothing more: they neither open nor create the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QWidget;
class TWindow;

class TOpenSaveDialog {
public:
  // What a dialog is given and what it gives back. Texts are 8-bit paths and patterns in the
  // locale's encoding, of any length.
  struct TData {
    // A name that names no existing file is refused with a message, and the dialog stays open.
    static constexpr std::uint32_t FileMustExist = 0x8000;

    TData(std::uint32_t flags, std::string description, std::vector<std::string> patterns,
          std::string initialDir, std::string defaultExtension);

    std::uint32_t Flags;
    // The dialog shows the description as its only file type and lists the directories and the
    // files whose names match any of the patterns, each taken whole as the caller split them.
    // Matching ignores case; a pattern ending in ".*" also matches names without a dot ("*.*"
    // lists every file); no pattern at all lists every file.
    std::string Description;
    std::vector<std::string> Patterns;
    std::string InitialDir; // where the dialog starts; empty: where Qt starts by default
    // Appended after a "." to a chosen name whose file name has no "." (a "." in a directory's
    // name does not count). An open dialog appends it only to a name of no existing file, and
    // then checks and returns the name with it as given, else in lower case, else in upper
    // case, whichever exists first: a name that exists is returned as it is.
    std::string DefaultExtension;
    // Before Execute: the name the dialog's name field starts with, selected so that typing
    // replaces it; empty for none. After OK: the chosen full path. After Cancel: empty.
    std::string FileName;
  };

  virtual ~TOpenSaveDialog();
  TOpenSaveDialog(const TOpenSaveDialog&) = delete;
  TOpenSaveDialog& operator=(const TOpenSaveDialog&) = delete;

  // Shows the dialog modal to its owner (to the whole program when the owner has no window)
  // and returns when the user is done: 1 on OK, with Data.FileName set, 2 on Cancel, with
  // Data.FileName emptied.
  int Execute();

protected:
  enum class TKind { Open, Save };
  TOpenSaveDialog(TWindow* owner, TData& data, TKind kind);

private:
  TWindow* Owner;
  TData& Data;
  TKind Kind;
};

// The open dialog: titled as Qt titles it ("Open"); the file-must-exist flag makes it refuse
// names of files that do not exist.
class TFileOpenDialog : public TOpenSaveDialog {
public:
  TFileOpenDialog(TWindow* owner, TData& data);
};

// The save dialog: titled as Qt titles it ("Save As"). A name of an existing file is taken only
// once the user says Yes to replacing it; No, the default, keeps the dialog open. It asks nothing
// about creating a new file, nor about a directory that does not exist.
class TFileSaveDialog : public TOpenSaveDialog {
public:
  TFileSaveDialog(TWindow* owner, TData& data);
};

// The folder chooser: Qt's own dialog listing folders only, titled "Choose Folder", modal to its
// owner. Execute returns 1 on OK with `folder` set to the chosen folder's full path, 2 on Cancel
// with `folder` as it was; the dialog starts in `folder` when it names one.
class TFolderDialog {
public:
  TFolderDialog(TWindow* owner, std::string& folder);
  TFolderDialog(const TFolderDialog&) = delete;
  TFolderDialog& operator=(const TFolderDialog&) = delete;

  int Execute();

private:
  TWindow* Owner;
  std::string& Folder;
};
