// What the tests of files given to the main window, dropped on it, or listed in it share: a
// directory of the test's own, which also holds the program's configuration (XDG_CONFIG_HOME
// points there while it lives) and, when asked for, the private folder where pasted text waits
// for its job (XDG_RUNTIME_DIR), and the main window, made but not yet shown.
#pragma once

#include "shell/b64frame.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace kestravo::test {

class FramePlace {
public:
  FramePlace() : SavedConfigHome(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Root.filePath("config")));
  }
  ~FramePlace() {
    qputenv("XDG_CONFIG_HOME", SavedConfigHome);
    if (RuntimeDirSet) qputenv("XDG_RUNTIME_DIR", SavedRuntimeDir);
  }
  FramePlace(const FramePlace&) = delete;
  FramePlace& operator=(const FramePlace&) = delete;

  QString In(const char* name) const { return Root.filePath(name); }
  QString Path() const { return Root.path(); }

  // Points XDG_RUNTIME_DIR at In("runtime"), a folder only the user may enter, until the place
  // goes; false when it cannot be made.
  bool UsePrivateRuntimeDir() {
    if (!QDir().mkpath(In("runtime")) ||
        !QFile::setPermissions(In("runtime"),
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
      return false;
    if (!RuntimeDirSet) SavedRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
    RuntimeDirSet = true;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(In("runtime")));
    return true;
  }

  void Show() {
    Frame.Create();
    Frame.Show();
  }

  B64Frame Frame{nullptr, kProgramCaption};

private:
  QTemporaryDir Root;
  QByteArray SavedConfigHome;
  QByteArray SavedRuntimeDir;
  bool RuntimeDirSet = false;
};

} // namespace kestravo::test
