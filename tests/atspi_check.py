#!/usr/bin/python3
"""Walks the running calculator's accessibility tree through AT-SPI, as a
screen reader does: every control that shows has a name, and each number
field reads, edits and moves its caret as text.

    atspi_check.py    (needs a session bus with the AT-SPI registry and a
                       running vantorel started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
"""
import sys
import time

import pyatspi

NAMED_ROLES = {"push button", "text", "label", "image", "tool bar", "menu item", "scroll bar", "menu bar"}


def find_application(name, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    sys.exit(f"no application named {name} on the accessibility bus")


def nodes(node):
    yield node
    for child in node:
        if child is not None:
            yield from nodes(child)


def main():
    app = find_application("Vantorel")
    failures = []
    texts = {}
    for node in nodes(app):
        role = node.getRoleName()
        showing = node.getState().contains(pyatspi.STATE_SHOWING)
        if showing and role in NAMED_ROLES and not node.name:
            failures.append(f"a {role} without a name, in {node.parent.getRoleName()} {node.parent.name!r}")
        if role == "text":
            texts[node.name] = node
    for name in ("Field1", "Field2", "Result"):
        field = texts.get(name)
        if field is None:
            failures.append(f"no text named {name}")
            continue
        text = field.queryText()
        if text.getText(0, -1) != name or text.characterCount != len(name) or text.caretOffset != 0:
            failures.append(f"{name} reads {text.getText(0, -1)!r}, caret {text.caretOffset}")
    field1 = texts.get("Field1")
    if field1 is not None:
        field1.queryEditableText().setTextContents("123456789")
        text = field1.queryText()
        text.setCaretOffset(4)
        time.sleep(0.2)
        if text.getText(2, 5) != "345" or text.caretOffset != 4:
            failures.append(f"Field1 after editing reads {text.getText(0, -1)!r}, caret {text.caretOffset}")
    for failure in failures:
        print("FAILED:", failure)
    print(f"{len(texts)} text fields, {sum(1 for _ in nodes(app))} accessible objects walked")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
