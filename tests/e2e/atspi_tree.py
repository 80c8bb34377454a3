#!/usr/bin/env python3
"""Reads the real program's accessible tree over the AT-SPI bus, as a screen reader does.

atspi_tree.py APP             prints the tree, one "role: name" line per node, indented, with
                              " | description" where the node has one
atspi_tree.py APP press NAME  presses the push button (or link) of that name through its action
atspi_tree.py APP text        prints the text of every showing node that has one, a line each
atspi_tree.py APP listen SECS prints "focus: role: name" for every node that gets the focus
                              within that many seconds
atspi_tree.py APP actions ROLE NAME  prints the action names of that node, a line each
"""
import sys
import time

import pyatspi


def find_app(name, timeout=10):
    end = time.time() + timeout
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def walk(node, depth=0):
    yield depth, node
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def main():
    app = find_app(sys.argv[1])
    if app is None:
        print(f"no application {sys.argv[1]} on the bus")
        return 1
    if len(sys.argv) == 4 and sys.argv[2] == "listen":
        return listen(float(sys.argv[3]))
    if len(sys.argv) == 5 and sys.argv[2] == "actions":
        for _, node in walk(app):
            if node.getRoleName() == sys.argv[3] and node.name == sys.argv[4]:
                action = node.queryAction()
                for i in range(action.nActions):
                    print(action.getName(i))
                return 0
        print(f"no {sys.argv[3]} {sys.argv[4]}")
        return 1
    if len(sys.argv) == 4 and sys.argv[2] == "press":
        for _, node in walk(app):
            if node.getRoleName() in ("push button", "link") and node.name == sys.argv[3]:
                action = node.queryAction()
                names = [action.getName(i).lower() for i in range(action.nActions)]
                return 0 if action.doAction(names.index("press")) else 1
        print(f"no push button {sys.argv[3]}")
        return 1
    if len(sys.argv) == 3 and sys.argv[2] == "text":
        for _, node in walk(app):
            if not node.getState().contains(pyatspi.STATE_SHOWING):
                continue
            try:
                text = node.queryText()
            except NotImplementedError:
                continue
            print(f"{node.getRoleName()}: " + text.getText(0, -1).replace("\n", " "))
        return 0
    for depth, node in walk(app):
        description = f" | {node.description}" if node.description else ""
        print("  " * depth + f"{node.getRoleName()}: {node.name}{description}")
    return 0


def listen(seconds):
    from gi.repository import GLib

    def focused(event):
        if event.detail1:
            print(f"focus: {event.source.getRoleName()}: {event.source.name}", flush=True)

    pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop())
    print("listening", flush=True)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    sys.exit(main())
