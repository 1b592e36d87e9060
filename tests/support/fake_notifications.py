#!/usr/bin/python3
"""A stand-in for the desktop's notification service, for tests on a private session bus.

It owns org.freedesktop.Notifications on the bus that DBUS_SESSION_BUS_ADDRESS names, prints
"ready" once it does, then one line for each notification it is sent: the application's name,
the summary and the body, joined by "|". It ends when its bus goes away or on SIGTERM.
"""
import sys

import dbus.service

from stand_in_service import serve

INTERFACE = "org.freedesktop.Notifications"


class Notifications(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.last_id = 0

    @dbus.service.method(INTERFACE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, timeout):
        print(f"{app_name}|{summary}|{body}", flush=True)
        self.last_id += 1
        return self.last_id

    @dbus.service.method(INTERFACE, out_signature="as")
    def GetCapabilities(self):
        return ["body"]

    @dbus.service.method(INTERFACE, out_signature="ssss")
    def GetServerInformation(self):
        return ("fake", "Kestravo tests", "1", "1.2")


def main():
    return serve(INTERFACE, Notifications)


if __name__ == "__main__":
    sys.exit(main())
