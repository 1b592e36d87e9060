// The program's object on the session bus: the freedesktop application interface
// (org.freedesktop.Application, at the object path made of the bus name) through which a program
// started later on the same desktop hands over its files, or asks for the window. Inside the layer
// only; TApplication holds it. Window thread.
#pragma once

#include <QDBusVirtualObject>

#include <functional>
#include <string>
#include <vector>

class QDBusConnection;

// The object path of the application `busName`: "org.kestravo.Kestravo" is at
// "/org/kestravo/Kestravo".
QString ApplicationObjectPath(const QString& busName);

// The desktop this process shows its windows on: Qt's platform and the display it reaches.
QString ThisDesktop();

class TProgramService : public QDBusVirtualObject {
public:
  // `handedOver` receives the files (absolute paths, possibly none) of each Open or Activate that
  // comes from this desktop, from the window thread's loop once the call is answered.
  explicit TProgramService(std::function<void(std::vector<std::string>)> handedOver);

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
  std::function<void(std::vector<std::string>)> HandedOver;
};

// Asks the program that owns `busName` on `bus` to open `files` (none: to show its window) for
// this desktop. True when it took them; false when it runs on another desktop, does not answer
// or fails.
bool HandOverToRunningProgram(QDBusConnection& bus, const QString& busName,
                              const std::vector<std::string>& files);
