"""Runs a stand-in for a desktop service on the session bus that DBUS_SESSION_BUS_ADDRESS names:
owns its bus name, prints "ready" once it does, and serves until its bus goes away or SIGTERM."""
import signal

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib


def serve(bus_name, make_object):
    """make_object(bus) builds the service's object; returns the exit status."""
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(bus_name, bus, do_not_queue=True)
    service = make_object(bus)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    print("ready", flush=True)
    loop.run()
    del service, name
    return 0
