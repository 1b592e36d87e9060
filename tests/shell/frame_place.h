// What the tests of files given to the main window, dropped on it, or listed in it share: a
// directory of the test's own, which also holds the program's configuration (XDG_CONFIG_HOME
// points there while it lives), and the main window, made but not yet shown.
#pragma once

#include "shell/b64frame.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace kestravo::test {

class FramePlace {
public:
  FramePlace() : SavedConfigHome(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Root.filePath("config")));
  }
  ~FramePlace() { qputenv("XDG_CONFIG_HOME", SavedConfigHome); }
  FramePlace(const FramePlace&) = delete;
  FramePlace& operator=(const FramePlace&) = delete;

  QString In(const char* name) const { return Root.filePath(name); }
  QString Path() const { return Root.path(); }

  void Show() {
    Frame.Create();
    Frame.Show();
  }

  B64Frame Frame{nullptr, kProgramCaption};

private:
  QTemporaryDir Root;
  QByteArray SavedConfigHome;
};

} // namespace kestravo::test
