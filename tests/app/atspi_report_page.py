#!/usr/bin/python3
"""Drives the running program as a screen reader does, over AT-SPI, and prints what it met as
one JSON object: the toolbar's page buttons and the report tabs with their actions and what
pressing them shows, the linked labels and names of the report page's controls, the controls
that the Tab key reaches, the row menu opened by the menu key and by Shift+F10, and where
Ctrl+Tab and Ctrl+Shift+Tab take the focus from the two grids.

Usage: atspi_report_page.py PID  (DISPLAY and the session bus of the program in the environment)
"""

import json
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

REPORT_TABS = ["Data List", "Log Book", "Glucose Trend", "Standard Day", "Pie Chart", "Average Day", "Average Week"]
PAGE_BUTTONS = ["Home", "Preference Setup", "Patient Setup", "Meter", "View Report"]


# Popup menus are no children of the application: they are met by their showing event.
popup_menus = []


def on_showing(event):
    if event.detail1 == 1 and event.source is not None:
        popup_menus.append(event.source)


def shown_popup_menu():
    for source in reversed(popup_menus):
        try:
            if source.getRoleName() == "popup menu":
                return source
        except Exception as error:  # noqa: BLE001  a source that went is no menu
            print("showing event of a gone object:", error, file=sys.stderr)
    return None


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(condition, seconds=15.0):
    end = time.time() + seconds
    while True:
        pump()
        try:
            result = condition()
        except Exception:  # a node can go away while it is looked at
            result = None
        if result or time.time() > end:
            return result
        time.sleep(0.2)


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid and app.childCount > 0:
            return app
    return None


def state(node, which):
    return node.getState().contains(which)


def showing(node):
    return state(node, pyatspi.STATE_SHOWING)


def find(root, role, name=None, shown=True):
    def match(node):
        return (node is not None and node.getRoleName() == role and (name is None or node.name == name)
                and (not shown or showing(node)))
    return pyatspi.findDescendant(root, match)


def find_all(root, role):
    return pyatspi.findAllDescendants(root, lambda node: node is not None and node.getRoleName() == role)


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def do(node, name):
    if node is None:
        return False
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            return action.doAction(i)
    return False


def labelled_by(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def focused(root):
    # A grid's current cell says "focused" whether or not the grid has the focus.
    node = pyatspi.findDescendant(root, lambda n: n is not None and n.getRoleName() != "table cell"
                                  and state(n, pyatspi.STATE_FOCUSED) and showing(n))
    return [node.getRoleName(), node.name] if node is not None else None


def visible_windows(pid):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], capture_output=True,
                          text=True).stdout.split()


def activated_application(pid):
    """The program's application on the bus with its window made active; None, said as the
    result, when it never came onto the bus."""
    app = wait_for(lambda: application(pid), 60)
    if app is None:
        print(json.dumps({"error": "the program is not on the accessibility bus"}))
        return None
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)],
                            capture_output=True, text=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True)
    return app


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "150", *names], check=True)


def tab_to(app, target, presses=30):
    """Presses Tab until target has the focus; whether it came."""
    for _ in range(presses):
        if focused(app) == target:
            return True
        before = focused(app)
        keys("Tab")
        wait_for(lambda: focused(app) != before, 5)
    return focused(app) == target


def button_facts(node):
    return {"role": node.getRoleName(), "actions": actions(node), "focusable": state(node, pyatspi.STATE_FOCUSABLE)}


def main():
    pid = int(sys.argv[1])
    found = {}
    app = activated_application(pid)
    if app is None:
        return

    found["page_buttons"] = {}
    for name in PAGE_BUTTONS:
        button = find(app, "push button", name)
        found["page_buttons"][name] = button_facts(button) if button is not None else None
    found["tabs_shown_at_start"] = find(app, "page tab", "Data List") is not None
    do(find(app, "push button", "View Report"), "Press")
    found["view_report_shows_tabs"] = bool(wait_for(lambda: find(app, "page tab", "Data List")))

    found["tabs"] = {}
    for name in REPORT_TABS:
        tab = find(app, "page tab", name)
        found["tabs"][name] = button_facts(tab) if tab is not None else None
    do(find(app, "page tab", "Log Book"), "Press")
    found["log_book_press_shows_log_book"] = bool(wait_for(lambda: find(app, "table", "Log Book")))
    log_book_tab = find(app, "page tab", "Log Book")
    found["log_book_tab_selected"] = log_book_tab is not None and state(log_book_tab, pyatspi.STATE_SELECTED)

    found["labels"] = {}
    for role in ("combo box", "text"):
        for node in find_all(app, role):
            if showing(node):
                for label in labelled_by(node):
                    found["labels"][label] = role
    found["calendar_buttons"] = sum(1 for b in find_all(app, "push button") if b.name == "Calendar")
    found["tables"] = sorted(t.name for t in find_all(app, "table"))

    # Tab until the report tabs take the focus, as a keyboard user goes; the arrow keys then
    # move between the tabs, each showing its view, and Tab goes on into the view.
    do(find(app, "page tab", "Data List"), "Press")
    wait_for(lambda: find(app, "table", "Data List"))
    found["tab_order"] = []
    previous = focused(app)
    for _ in range(30):
        keys("Tab")
        # Each key is waited for: a busy machine may take its time to move the focus.
        previous = wait_for(lambda: focused(app) if focused(app) != previous else None, 5) or previous
        found["tab_order"].append(previous)
        if previous == ["page tab", "Data List"]:
            break
    keys("Right")
    found["right_arrow_shows_log_book"] = bool(wait_for(lambda: find(app, "table", "Log Book"), 15))
    found["right_arrow_focus"] = wait_for(
        lambda: focused(app) if focused(app)[0] == "page tab" and focused(app)[1] != "Data List" else None, 15)
    keys("Left")
    wait_for(lambda: find(app, "table", "Data List"), 15)
    keys("Tab")
    found["focus_after_the_tabs"] = wait_for(lambda: focused(app) if focused(app)[0] == "table" else None, 15)

    # The row menu from the keyboard, and the comment dialog from it. The program learns of a
    # listener by a signal, which it hears only once its bridge is up: the listener comes now.
    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    wait_for(lambda: False, 1)
    menu = None
    for key in ("Menu", "shift+F10"):
        found["focus_before_" + key] = focused(app)
        popup_menus.clear()
        before = len(visible_windows(pid))
        keys(key)
        # The menu's window shows at once; its accessible face arrives by an event, which a
        # busy machine may deliver late.
        found["row_menu_window_by_" + key] = bool(wait_for(lambda: len(visible_windows(pid)) > before, 20))
        menu = wait_for(shown_popup_menu, 15)
        if menu is None:
            # The program may have missed the listener's signal: it is told once more, and the
            # menu is opened again.
            keys("Escape")
            wait_for(lambda: len(visible_windows(pid)) == before, 10)
            pyatspi.Registry.deregisterEventListener(on_showing, "object:state-changed:showing")
            pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
            wait_for(lambda: False, 1)
            keys(key)
            menu = wait_for(shown_popup_menu, 30)
        found["row_menu_by_" + key] = [menu.getChildAtIndex(i).name for i in range(menu.childCount)] if menu else None
        if menu is None:
            print("showing events after", key, ":", len(popup_menus), file=sys.stderr)
        if key == "Menu":
            keys("Escape")
            wait_for(lambda: len(visible_windows(pid)) == before, 20)
    # An action that opens a modal dialog answers only when the dialog closes: the keys choose.
    if menu is not None and menu.childCount == 2 and menu.getChildAtIndex(1).name.startswith("Edit Comment"):
        keys("Down", "Down", "Return")
        dialog = wait_for(lambda: find(app, "dialog"), 10)
        entry = find(dialog, "text") if dialog is not None else None
        found["comment_edit_labelled_by"] = labelled_by(entry) if entry is not None else None
        keys("Escape")

    # Out of the grids by the keyboard, which keep Tab for their cells: Ctrl+Tab goes on to the
    # next control (Shift+Tab there comes back), Ctrl+Shift+Tab to the previous one.
    found["grid_exits"] = {}
    data_list = ["table", "Data List"]
    if wait_for(lambda: focused(app) == data_list, 5) is None:
        tab_to(app, ["page tab", "Data List"])
        keys("Tab")
    for name, first in (("Data List", None), ("Log Book", "Right")):
        table = ["table", name]
        if first is not None:
            keys(first)
            wait_for(lambda: find(app, "table", name), 15)
            keys("Tab")
        exits = found["grid_exits"][name] = {"in": wait_for(lambda: focused(app) if focused(app) == table else None, 5)}
        for key, step in (("ctrl+Tab", "next"), ("shift+Tab", "back"), ("ctrl+shift+Tab", "previous")):
            before = focused(app)
            keys(key)
            exits[step] = wait_for(lambda: focused(app) if focused(app) != before else None, 5)
    print(json.dumps(found))


if __name__ == "__main__":
    main()
