#!/usr/bin/python3
# A GTK 3 window with one push button, for the accessibility test: GTK
# puts it on the accessibility bus by itself, so when a client sees it the
# bus, its registry and the client are working.
#   a11y-control.py TITLE
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

window = Gtk.Window(title=sys.argv[1] if len(sys.argv) > 1 else "control")
window.add(Gtk.Button(label="Press me"))
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
