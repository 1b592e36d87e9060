#!/usr/bin/python3
"""Does what a screen reader's user does in the desktop program, over AT-SPI, once:

  atspi_do.py items          prints "item|NAME" for each item of a list in the program's windows
  atspi_do.py press NAME     presses the program's button named NAME; fails when there is none
  atspi_do.py extents NAME   prints "X Y WIDTH HEIGHT" on the screen of the program's first
                             item or button named NAME; fails when there is none

It looks for the program (an application whose name holds "kestravo") on the accessibility bus
of the session bus that DBUS_SESSION_BUS_ADDRESS names.
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def walk(node, depth=0):
    if node is None or depth > 14:
        return
    yield node
    for i in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(i), depth + 1)


def program_nodes():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and "kestravo" in (app.get_name() or "").lower():
            yield from walk(app)


def main():
    if sys.argv[1:2] == ["items"]:
        for node in program_nodes():
            if node.get_role() == Atspi.Role.LIST_ITEM:
                print("item|%s" % node.get_name())
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "press":
        for node in program_nodes():
            if node.get_role() == Atspi.Role.PUSH_BUTTON and node.get_name() == sys.argv[2]:
                action = node.get_action_iface()
                if action is None or action.get_n_actions() < 1:
                    break
                action.do_action(0)
                return 0
        print("no button named %s" % sys.argv[2], file=sys.stderr)
        return 1
    if len(sys.argv) == 3 and sys.argv[1] == "extents":
        for node in program_nodes():
            if node.get_name() == sys.argv[2] and node.get_role() in (
                    Atspi.Role.LIST_ITEM, Atspi.Role.PUSH_BUTTON):
                box = node.get_extents(Atspi.CoordType.SCREEN)
                print(box.x, box.y, box.width, box.height)
                return 0
        print("nothing named %s" % sys.argv[2], file=sys.stderr)
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
