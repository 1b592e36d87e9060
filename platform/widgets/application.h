// TApplication: the program's application object. Run calls InitMainWindow once, creates and
// shows the main window, delivers messages until the main window has been destroyed, and returns
// the run's status. The application owns its main window. Errors that escape a command handler
// are shown in a message box captioned with the application's name.
#pragma once

#include "platform/widgets/window.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

class QApplication;
class QEventLoop;
class TFrameWindow;
class TProgramService;

// True when a display can be reached: DISPLAY or WAYLAND_DISPLAY is set, or QT_QPA_PLATFORM
// names a platform of its own.
bool DisplayAvailable();

// Ends the process with `status` when an application object has left its connection to the
// display open as it went (see ~TApplication); returns otherwise. Called once the run is over.
void EndIfDisplayLeftOpen(int status);

class TApplication : private TWindowListener {
public:
  // Starts Qt for the program unless it is already running (as in tests).
  explicit TApplication(const char* name);
  virtual ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  int Run();

  // One running program per desktop: makes this the program that owns `busName` on the session
  // bus (the desktop entry's name, "org.kestravo.Kestravo"), serving org.freedesktop.Application
  // there, and returns false, so that it runs; or, when another program of this desktop owns the
  // name already, hands `files` to it (none: it shows its window) and returns true: this one is
  // then done. Without a session bus, or when the owner runs on another desktop or does not
  // answer, false: this one runs on its own, as it would without a bus. Call it before Run.
  bool HandToRunningProgram(const char* busName, const std::vector<std::string>& files);

  // Names the desktop entry that the program's windows belong to, by its file name without
  // ".desktop": it becomes their Wayland app id and their X11 window class, so that docks and
  // task bars show the entry's name and icon. The windows' icon is the icon theme's of that
  // name, or `fallbackIcon` (a file or resource path) where the theme has none. Call it before
  // any window is made.
  static void SetDesktopEntry(const char* entryName, const char* fallbackIcon);

  // Makes `window` the main window, owned by the application; destroying its window ends Run.
  void SetMainWindow(TFrameWindow* window);
  TFrameWindow* GetMainWindow() const { return MainWindow.get(); }
  const std::string& GetName() const { return Name; }

  // Shows an error that left a command handler.
  virtual void Error(const std::exception& error);

  // The running application object, or nullptr.
  static TApplication* Current();

protected:
  // Builds the main window; the default is a plain frame titled with the application's name.
  virtual void InitMainWindow();

  // A program started later on this desktop handed over `files` (whole paths; none when it was
  // started without any). The default brings the main window to the front.
  virtual void FilesHandedOver(std::vector<std::string> files);
  // Shows the main window in front of the others and gives it the keyboard, as far as the
  // desktop lets a program do so.
  void RaiseMainWindow();

  // What Run returns.
  int Status = 0;

private:
  // Every window tells the application what left its handlers and when its window is gone.
  void HandlerFailed(const std::exception& error) override;
  void WindowDestroyed(TWindow& window) override;

  std::unique_ptr<QApplication> OwnApplication;
  std::unique_ptr<TProgramService> Service;
  std::string ServiceName; // the bus name this program owns; empty when it owns none
  std::string Name;
  std::unique_ptr<TFrameWindow> MainWindow;
  QEventLoop* Loop = nullptr;
  bool MainWindowGone = false;
};
