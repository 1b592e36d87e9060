#include "platform/widgets/application.h"

#include "platform/widgets/frame_window.h"
#include "platform/widgets/program_service.h"
#include "platform/widgets/text.h"
#include "platform/widgets/translation.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QEventLoop>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace {

TApplication* gCurrent = nullptr;
bool gDisplayLeftOpen = false;

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// Qt keeps argc and argv for the whole run. The program ignores its arguments, so Qt gets
// none either: only the program's name.
int gArgc = 1;
char gProgramName[] = "kestravo";
char* gArgv[] = {gProgramName, nullptr};

} // namespace

bool DisplayAvailable() {
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM");
}

TApplication::TApplication(const char* name) : Name(name ? name : "") {
  if (!QCoreApplication::instance()) OwnApplication = std::make_unique<QApplication>(gArgc, gArgv);
  LoadTranslations();
  // The file dialogs are Qt's own. A desktop's dialog helper is not even made: GTK's, made with
  // each dialog all the same, ends the program where the icon theme lacks icons it asks for.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  // Only the main window's destruction ends a run; a progress dialog closing does not.
  QApplication::setQuitOnLastWindowClosed(false);
  // Qt's Wayland platform asks the compositor to activate the focused window whenever the
  // focus moves within the program. A new window, such as a progress dialog, takes the focus
  // meanwhile, so the request arrives for a window that no longer has it, and the compositor
  // shows that window as demanding attention. The windows here ask for the focus only when they
  // are shown.
  if (QGuiApplication::platformName() == QLatin1String("wayland"))
    QObject::disconnect(qApp, &QGuiApplication::focusObjectChanged, qApp, nullptr);
  gCurrent = this;
  TWindow::SetListener(this);
}

TApplication::~TApplication() {
  if (Service) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(FromText(ServiceName.c_str()));
    bus.unregisterObject(ApplicationObjectPath(FromText(ServiceName.c_str())));
  }
  MainWindow.reset();
  if (gCurrent == this) {
    gCurrent = nullptr;
    TWindow::SetListener(nullptr);
  }
  // Qt's Wayland platform may wait forever as it disconnects: its event thread waits for a read
  // that the window thread had prepared and never makes, and the window thread for that thread.
  // With every window gone nothing more is asked of the compositor, which lets go of what it
  // held for the program as the process ends: the connection is left to that.
  if (OwnApplication && QGuiApplication::platformName() == QLatin1String("wayland")) {
    static_cast<void>(OwnApplication.release());
    gDisplayLeftOpen = true;
  }
}

void EndIfDisplayLeftOpen(int status) {
  if (!gDisplayLeftOpen) return;
  // Qt's threads still run; what is destroyed at exit would be destroyed under them.
  std::fflush(nullptr);
  std::_Exit(status);
}

int TApplication::Run() {
  MainWindowGone = false;
  try {
    InitMainWindow();
    if (!MainWindow) throw TXWindow("The application has no main window");
    MainWindow->Create();
  } catch (const std::exception& error) {
    Error(error);
    return Status != 0 ? Status : 1;
  }
  MainWindow->Show();
  RaiseMainWindow();
  if (!MainWindowGone) {
    QEventLoop loop;
    Loop = &loop;
    loop.exec();
    Loop = nullptr;
  }
  return Status;
}

void TApplication::SetMainWindow(TFrameWindow* window) {
  MainWindow.reset(window);
}

void TApplication::Error(const std::exception& error) {
  QWidget* owner = MainWindow ? MainWindow->GetWidget() : nullptr;
  QMessageBox box(QMessageBox::Critical, FromText(Name.c_str()), FromText(error.what()),
                  QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void TApplication::SetDesktopEntry(const char* entryName, const char* fallbackIcon) {
  const QString name = FromText(entryName);
  // Qt names the X11 window class after the application, the Wayland app id after the entry.
  QCoreApplication::setApplicationName(name);
  QGuiApplication::setDesktopFileName(name);
  QApplication::setWindowIcon(QIcon::fromTheme(name, QIcon(FromText(fallbackIcon))));
}

TApplication* TApplication::Current() {
  return gCurrent;
}

void TApplication::HandlerFailed(const std::exception& error) {
  Error(error);
}

void TApplication::WindowDestroyed(TWindow& window) {
  if (&window != MainWindow.get()) return;
  MainWindowGone = true;
  if (Loop) Loop->exit(Status);
}

bool TApplication::HandToRunningProgram(const char* busName,
                                        const std::vector<std::string>& files) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return false;
  const QString name = FromText(busName);
  auto service = std::make_unique<TProgramService>(
      [this](std::vector<std::string> handed) { FilesHandedOver(std::move(handed)); });
  // The object is in place before the name is taken, so that no call finds the name without it.
  if (!bus.registerVirtualObject(ApplicationObjectPath(name), service.get())) return false;
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claimed =
      bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                       QDBusConnectionInterface::DontAllowReplacement);
  if (claimed.isValid() && claimed.value() == QDBusConnectionInterface::ServiceRegistered) {
    ServiceName = busName;
    Service = std::move(service);
    return false;
  }
  bus.unregisterObject(ApplicationObjectPath(name));
  return claimed.isValid() && HandOverToRunningProgram(bus, name, files);
}

void TApplication::FilesHandedOver(std::vector<std::string>) {
  RaiseMainWindow();
}

void TApplication::RaiseMainWindow() {
  QWidget* widget = MainWindow ? MainWindow->GetWidget() : nullptr;
  if (!widget) return;
  if (widget->isMinimized()) widget->showNormal();
  widget->raise();
  widget->activateWindow();
}

void TApplication::InitMainWindow() {
  SetMainWindow(new TFrameWindow(nullptr, Name.c_str()));
}
