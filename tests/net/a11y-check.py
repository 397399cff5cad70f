#!/usr/bin/python3
# What a screen reader sees of a running program, read over the
# accessibility bus with pyatspi (the client library Orca uses).
#
#   a11y-check.py control NAME
#       the GTK control window NAME is on the bus with its push button
#   a11y-check.py lanscout ADDRESS
#       the program's tree: application and frame named "Voyalink", the
#       device list as a table with its column headers and a row for the
#       device at ADDRESS, the buttons with names, actions and states, the
#       close button and the wait notice; then selects the row through the
#       Selection interface and presses Log In through its action.
#       Prints "pressed" when it has; the test checks what xdg-open got.
#   a11y-check.py events ADDRESS
#       once the device's row is listed: Tab, Shift+Tab and Down pressed on
#       the program's window (xdotool) reach the bus as focus and selection
#       events: a button focused, the list focused again, the row selected
#       and its cell focused.
#
# Exits 1 with the failed check on stderr, 0 when all passed.
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import pyatspi  # noqa: E402


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait(what, predicate, seconds=15):
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            value = predicate()
        except GLib.Error:
            value = None
        if value:
            return value
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        try:
            if app.name == name:
                return app
            for child in app:
                if child is not None and child.name == name:
                    return app
        except GLib.Error:
            continue
    return None


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        if child.getRole() != pyatspi.ROLE_TABLE:
            yield from descendants(child)


def states(node):
    return set(node.getState().getStates())


def find(root, role, name=None):
    for node in descendants(root):
        if node.getRole() == role and (name is None or node.name == name):
            return node
    return None


def expect(what, want, got):
    if want != got:
        fail("%s: expected %r, got %r" % (what, want, got))


def check_control(name):
    app = wait("the GTK control on the bus", lambda: application(name))
    frame = app[0]
    expect("control frame role", pyatspi.ROLE_FRAME, frame.getRole())
    if not find(frame, pyatspi.ROLE_PUSH_BUTTON, "Press me"):
        fail("the control's push button is not in its tree")
    print("control ok")


def button_state(frame, name):
    button = find(frame, pyatspi.ROLE_PUSH_BUTTON, name)
    if not button:
        fail("no push button named %r" % name)
    return button, states(button)


def check_lanscout(address):
    app = wait("the program on the bus", lambda: application("Voyalink"))
    expect("application name", "Voyalink", app.name)
    expect("top-level windows", 1, app.childCount)
    frame = app[0]
    expect("frame role", pyatspi.ROLE_FRAME, frame.getRole())
    expect("frame name", "Voyalink", frame.name)
    if pyatspi.STATE_ACTIVE not in states(frame):
        fail("the frame is not active")

    # The buttons: caption names, the "click" action, enabled or not as the
    # window shows them during the countdown.
    for name in ("Log In", "Refresh", "My Storage", "Close"):
        button, got = button_state(frame, name)
        action = button.queryAction()
        expect(name + " actions", 1, action.nActions)
        expect(name + " action name", "click", action.getName(0))
        if pyatspi.STATE_SHOWING not in got:
            fail(name + " is not showing")
    _, got = button_state(frame, "Close")
    if not {pyatspi.STATE_ENABLED, pyatspi.STATE_SENSITIVE, pyatspi.STATE_FOCUSABLE} <= got:
        fail("Close is not enabled and focusable: %s" % sorted(str(s) for s in got))

    # The wait notice counts down as a status text that announces itself.
    notice = find(frame, pyatspi.ROLE_STATUS_BAR)
    if not notice:
        fail("no status text")
    attributes = dict(a.split(":", 1) for a in notice.getAttributes())
    expect("notice live attribute", "polite", attributes.get("live"))
    text = notice.queryText().getText(0, -1)
    if "please wait" not in text:
        fail("the notice says %r" % text)

    # The device list: a table with headers, focused at start, a row for
    # the device.
    table = find(frame, pyatspi.ROLE_TABLE)
    if not table:
        fail("no table")
    if pyatspi.STATE_FOCUSED not in states(table):
        fail("the list does not have the focus at start")
    itable = table.queryTable()
    expect("columns", 3, itable.nColumns)
    headers = [itable.getColumnHeader(c).name for c in range(3)]
    expect("column headers", ["Host Name", "IP Address", "Devcie Type"], headers)
    expect("header role", pyatspi.ROLE_COLUMN_HEADER, itable.getColumnHeader(0).getRole())

    def row_of_device():
        for r in range(itable.nRows):
            if itable.getAccessibleAt(r, 1).name == address:
                return r + 1
        return 0

    row = wait("a row for " + address, row_of_device) - 1
    cell = itable.getAccessibleAt(row, 0)
    expect("cell role", pyatspi.ROLE_TABLE_CELL, cell.getRole())
    expect("cell host", "kestrel-den", cell.name)
    expect("cell type", "TravelNAS-2", itable.getAccessibleAt(row, 2).name)
    expect("table children", itable.nRows * 3, table.childCount)

    # Log In waits for a selected row (none after the selection is cleared).
    table.querySelection().clearSelection()
    wait("no row selected", lambda: not itable.isRowSelected(row))
    wait("Log In disabled", lambda: pyatspi.STATE_SENSITIVE not in button_state(frame, "Log In")[1])
    _, got = button_state(frame, "Log In")
    if pyatspi.STATE_SENSITIVE in got:
        fail("Log In is enabled before a row is selected")

    selection = table.querySelection()
    if not selection.selectChild(row * 3):
        fail("selecting the row was refused")
    wait("the row selected", lambda: pyatspi.STATE_SELECTED in states(itable.getAccessibleAt(row, 0)))
    expect("selected rows", 1, selection.nSelectedChildren)
    if not itable.isRowSelected(row):
        fail("the table does not report the row selected")
    wait("Log In enabled by the selection",
         lambda: pyatspi.STATE_SENSITIVE in button_state(frame, "Log In")[1])
    button, _ = button_state(frame, "Log In")
    if not button.queryAction().doAction(0):
        fail("Log In's action was refused")
    print("pressed")


def check_events(address):
    app = wait("the program on the bus", lambda: application("Voyalink"))
    table = wait("the table", lambda: find(app[0], pyatspi.ROLE_TABLE))
    itable = table.queryTable()
    wait("a row for " + address, lambda: itable.nRows > 0 and itable.getAccessibleAt(0, 1).name == address)
    seen = []

    def record(event):
        try:
            seen.append((event.type, event.source.getRole(), event.source.name, event.detail1))
        except GLib.Error:
            pass

    kinds = ("object:state-changed:focused", "object:selection-changed")
    for kind in kinds:
        pyatspi.Registry.registerEventListener(record, kind)
    keys = [["Tab"], ["shift+Tab"], ["Down"]]

    def press():
        if keys:
            subprocess.run(["xdotool", "search", "--name", "^Voyalink$", "windowfocus", "--sync", "key"] + keys.pop(0),
                           check=False)
            return True
        pyatspi.Registry.stop()
        return False

    GLib.timeout_add(700, press)
    GLib.timeout_add(15000, lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()
    for kind in kinds:
        pyatspi.Registry.deregisterEventListener(record, kind)

    def saw(kind, role, name=None):
        return any(k == kind and r == role and (name is None or n == name) and d == 1 for k, r, n, d in seen)

    if not saw("object:state-changed:focused", pyatspi.ROLE_PUSH_BUTTON):
        fail("Tab: no button reported focused: %r" % seen)
    if not saw("object:state-changed:focused", pyatspi.ROLE_TABLE):
        fail("Shift+Tab: the list not reported focused: %r" % seen)
    if not any(k == "object:selection-changed" and r == pyatspi.ROLE_TABLE for k, r, _, _ in seen):
        fail("Down: no selection change reported: %r" % seen)
    if not saw("object:state-changed:focused", pyatspi.ROLE_TABLE_CELL, "kestrel-den"):
        fail("Down: the row's cell not reported focused: %r" % seen)
    print("events ok")


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("control", "lanscout", "events"):
        print(__doc__ or "usage: a11y-check.py control NAME | lanscout ADDRESS", file=sys.stderr)
        return 2
    Atspi.init()
    if sys.argv[1] == "control":
        check_control(sys.argv[2])
    elif sys.argv[1] == "events":
        check_events(sys.argv[2])
    else:
        check_lanscout(sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
