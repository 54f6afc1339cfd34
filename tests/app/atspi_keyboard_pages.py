#!/usr/bin/python3
"""Drives the running program by keyboard as a screen reader's user does, over AT-SPI, and prints
what it met as one JSON object: the names of the home page's picture buttons and of the patient
page's controls, the controls that Tab reaches on the patient page, a slot hour moved by Space on
its arrow and put back by Space on Cancel, the report page's calendar buttons reached by Tab and
the calendar opened by F4 and Alt+Down, and a comment typed into the data list that Ctrl+Tab
saves while it leaves the grid.

Usage: atspi_keyboard_pages.py PID  (DISPLAY and the session bus of the program in the environment)
"""

import json
import subprocess
import sys
import time

import pyatspi

from atspi_report_page import (activated_application, do, find, find_all, focused, keys, showing, visible_windows,
                               wait_for)


def step(what):
    """Says on stderr which step the client is at: a client stopped by the test shows where."""
    print(time.strftime("%H:%M:%S"), what, file=sys.stderr, flush=True)


def tab_to(app, target, presses=80, key="Tab", seconds=30):
    """Presses key until target has the focus, for at most that many presses and seconds; whether
    it came."""
    step("%s to %s" % (key, target))
    end = time.time() + seconds
    for _ in range(presses):
        if focused(app) == target or time.time() > end:
            break
        before = focused(app)
        keys(key)
        wait_for(lambda: focused(app) != before, 5)
    return focused(app) == target


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def names(app, role):
    return [node.name for node in find_all(app, role) if showing(node)]


def tab_order(app, presses, seconds=40):
    step("%d presses of Tab" % presses)
    order = []
    previous = focused(app)
    end = time.time() + seconds
    for _ in range(presses):
        if time.time() > end:
            break
        keys("Tab")
        previous = wait_for(lambda: focused(app) if focused(app) != previous else None, 5) or previous
        order.append(previous)
    return order


def patient_page(app, found):
    step("patient page")
    do(find(app, "push button", "Patient Setup"), "Press")
    found["patient_page_shown"] = bool(wait_for(lambda: find(app, "text", "First Name:")))
    found["patient_texts"] = names(app, "text")
    found["patient_buttons"] = names(app, "push button")
    found["first_name_by_tab"] = tab_to(app, ["text", "First Name:"], 60)
    found["patient_tab_order"] = tab_order(app, 60)

    # A slot hour by keyboard: Space on the arrow moves it, Space on Cancel puts it back.
    start = find(app, "text", "Before Lunch: start")
    found["slot_start_before"] = text_of(start) if start is not None else None
    # A control that Tab never reaches is met once round the window's controls.
    found["slot_arrow_by_tab"] = tab_to(app, ["push button", "Before Lunch: one hour later"], 60)
    if not found["slot_arrow_by_tab"]:
        return
    keys("space")
    found["slot_start_after_space"] = wait_for(
        lambda: text_of(start) if text_of(start) != found["slot_start_before"] else None, 5)
    found["cancel_by_tab"] = tab_to(app, ["push button", "Cancel"], 60)
    if not found["cancel_by_tab"]:
        return
    keys("space")
    found["slot_start_after_cancel"] = wait_for(
        lambda: text_of(start) if text_of(start) == found["slot_start_before"] else None, 5)


def report_page(app, pid, found):
    step("report page")
    do(find(app, "push button", "View Report"), "Press")
    wait_for(lambda: find(app, "page tab", "Data List"))
    # The custom range lets the dates be typed; choosing it puts the focus into From.
    found["range_by_tab"] = tab_to(app, ["combo box", "Last 30 days"])
    keys("End")
    found["from_focused"] = bool(wait_for(lambda: focused(app) == ["text", "From:"], 10))
    found["date_tab_order"] = tab_order(app, 4)
    found["calendar"] = {}
    for key in ("F4", "alt+Down"):
        tab_to(app, ["text", "To:"], 10, "shift+Tab", 15)
        before = len(visible_windows(pid))
        keys(key)
        found["calendar"][key] = bool(wait_for(lambda: len(visible_windows(pid)) > before, 10))
        keys("Escape")
        wait_for(lambda: len(visible_windows(pid)) == before, 10)


def data_list(app, found):
    step("data list")
    do(find(app, "page tab", "Data List"), "Press")
    table = wait_for(lambda: find(app, "table", "Data List"))
    tab_to(app, ["page tab", "Data List"], 40)
    keys("Tab")
    found["data_list_focused"] = bool(wait_for(lambda: focused(app) == ["table", "Data List"], 5))
    # The last column is the comment's; a typed key opens its editor.
    keys("End", "x", "y", "z")
    keys("ctrl+Tab")
    found["focus_after_ctrl_tab"] = wait_for(
        lambda: focused(app) if focused(app) is not None and focused(app)[0] not in ("table", "table cell", "text")
        else None, 5)
    cells = table.queryTable() if table is not None else None
    found["saved_comment"] = False
    if cells is not None:
        for row in range(cells.nRows):
            for column in range(cells.nColumns):
                cell = cells.getAccessibleAt(row, column)
                if cell is not None and cell.name == "xyz":
                    found["saved_comment"] = True


def main():
    pid = int(sys.argv[1])
    found = {}
    app = activated_application(pid)
    if app is None:
        return

    found["home_named"] = {}
    for name in ("Patient Setup", "Meter", "View Report"):
        roles = [node.getRoleName() for node in pyatspi.findAllDescendants(
            app, lambda n, name=name: n is not None and n.name == name and showing(n))]
        found["home_named"][name] = roles
    patient_page(app, found)
    report_page(app, pid, found)
    data_list(app, found)
    print(json.dumps(found))


if __name__ == "__main__":
    main()
