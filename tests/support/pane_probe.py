"""What a screen reader reads in a window of the desktop program over AT-SPI, once: a line
"ROLE|NAME" for each thing in the window titled TITLE (labels, the picture, buttons), and
"text|TEXT" for each text field with what it holds (line ends written as \\n). Nothing when no
such window shows.
Usage: pane_probe.py TITLE"""

import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

title = sys.argv[1]


def walk(node, depth=0):
    if node is None or depth > 12:
        return
    yield node
    for i in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(i), depth + 1)


desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is None or "kestravo" not in (app.get_name() or "").lower():
        continue
    for j in range(app.get_child_count()):
        window = app.get_child_at_index(j)
        if window is None or window.get_name() != title:
            continue
        for node in walk(window):
            role = node.get_role_name()
            print("%s|%s" % (role, node.get_name() or ""))
            if node.get_role() in (Atspi.Role.TEXT, Atspi.Role.ENTRY):
                text = node.get_text_iface()
                if text is not None:
                    content = Atspi.Text.get_text(text, 0, Atspi.Text.get_character_count(text))
                    print("text|%s" % content.replace("\n", "\\n"))
