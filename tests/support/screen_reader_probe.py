"""What a screen reader learns of the desktop program over AT-SPI, as one line each:
"bar|NAME|LABELLED-BY" for each progress bar of a window titled TITLE, once one shows, and
"alert|NAME" for each alert that shows in the program's windows afterwards, and after each
alert "item|NAME" for each item of a list in the program's windows, then "button|NAME" for each
button of that item, until SECONDS pass.
Usage: screen_reader_probe.py TITLE SECONDS"""

import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

title = sys.argv[1]
seconds = float(sys.argv[2])
bars_told = False


def say(line):
    print(line, flush=True)


def walk(node, depth=0):
    if node is None or depth > 12:
        return
    yield node
    for i in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(i), depth + 1)


def program_windows():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and "kestravo" in (app.get_name() or "").lower():
            for j in range(app.get_child_count()):
                yield app.get_child_at_index(j)


def look_for_bars():
    global bars_told
    if bars_told:
        return False
    for window in program_windows():
        if window.get_name() != title:
            continue
        for node in walk(window):
            if node.get_role() != Atspi.Role.PROGRESS_BAR:
                continue
            labels = [
                relation.get_target(0).get_name()
                for relation in node.get_relation_set()
                if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY
            ]
            say("bar|%s|%s" % (node.get_name(), ",".join(labels)))
            bars_told = True
    return not bars_told


def on_showing(event):
    if not event.detail1:
        return
    source = event.source
    if source is not None and source.get_role() == Atspi.Role.ALERT:
        say("alert|%s" % source.get_name())
        tell_items()


def tell_items():
    for window in program_windows():
        for node in walk(window):
            if node.get_role() != Atspi.Role.LIST_ITEM:
                continue
            say("item|%s" % node.get_name())
            for part in walk(node):
                if part.get_role() == Atspi.Role.PUSH_BUTTON:
                    say("button|%s" % part.get_name())


listener = Atspi.EventListener.new(on_showing)
listener.register("object:state-changed:showing")
say("ready")
GLib.timeout_add(100, look_for_bars)
GLib.timeout_add(int(seconds * 1000), lambda: Atspi.event_quit())
Atspi.event_main()
