#!/usr/bin/python3
"""A stand-in for the desktop's file manager service, for tests on a private session bus.

It owns org.freedesktop.FileManager1 on the bus that DBUS_SESSION_BUS_ADDRESS names, prints
"ready" once it does, then one line for each call of ShowItems: "ShowItems|" and the URIs it was
given, joined by "|". It ends when its bus goes away or on SIGTERM.
"""
import sys

import dbus.service

from stand_in_service import serve

INTERFACE = "org.freedesktop.FileManager1"


class FileManager(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/FileManager1")

    @dbus.service.method(INTERFACE, in_signature="ass")
    def ShowItems(self, uris, startup_id):
        print("ShowItems|" + "|".join(str(uri) for uri in uris), flush=True)

    @dbus.service.method(INTERFACE, in_signature="ass")
    def ShowFolders(self, uris, startup_id):
        print("ShowFolders|" + "|".join(str(uri) for uri in uris), flush=True)


def main():
    return serve(INTERFACE, FileManager)


if __name__ == "__main__":
    sys.exit(main())
