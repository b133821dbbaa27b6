#!/usr/bin/python3
"""Walks the running calculator's accessibility tree through AT-SPI, as a
screen reader does: every control that shows has a name, each number field
reads, edits and moves its caret as text, reads whole run by run as Orca
reads it, and answers every boundary type at every offset (a question that
never returns fails on the timeout instead of hanging the check); a product's
result is announced, as a notification that shows, without the focus moving.

    atspi_check.py    (needs a session bus with the AT-SPI registry and a
                       running vantorel started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
"""
import sys
import time

import pyatspi
from gi.repository import GLib

BOUNDARIES = {
    "char": pyatspi.TEXT_BOUNDARY_CHAR,
    "word start": pyatspi.TEXT_BOUNDARY_WORD_START,
    "word end": pyatspi.TEXT_BOUNDARY_WORD_END,
    "sentence start": pyatspi.TEXT_BOUNDARY_SENTENCE_START,
    "sentence end": pyatspi.TEXT_BOUNDARY_SENTENCE_END,
    "line start": pyatspi.TEXT_BOUNDARY_LINE_START,
    "line end": pyatspi.TEXT_BOUNDARY_LINE_END,
}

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


def read_by_runs(text):
    """The text as a reader takes it: attribute run after attribute run."""
    count = text.characterCount
    read, offset = "", 0
    while offset < count:
        _, start, end = text.getAttributeRun(offset, False)
        if end <= offset:
            return read + f"<run {start}..{end} at {offset}>"
        read += text.getText(offset, end)
        offset = end
    return read


def boundary_failures(name, text):
    """Every boundary type at every offset from 0 to the length: each answer
    comes back, holds its text, and the units before, at and after it meet."""
    failures = []
    count = text.characterCount
    whole = text.getText(0, -1)
    for label, boundary in BOUNDARIES.items():
        for offset in range(count + 1):
            where = f"{name} {whole!r}, {label} at {offset}"
            try:
                at = text.getTextAtOffset(offset, boundary)
                before = text.getTextBeforeOffset(offset, boundary)
                after = text.getTextAfterOffset(offset, boundary)
            except Exception as error:  # a timeout: the window stopped answering
                failures.append(f"{where}: {error}")
                return failures
            for kind, (piece, start, end) in (("at", at), ("before", before), ("after", after)):
                if not 0 <= start <= end <= count or piece != whole[start:end]:
                    failures.append(f"{where}: {kind} gives {piece!r} at {start}..{end}")
            _, start, end = at
            if start > offset or (offset < count and end <= offset):
                failures.append(f"{where}: the unit {start}..{end} does not hold the offset")
    # Paragraphs are asked by granularity, which Qt 6.4's bridge does not
    # offer (it answers the first question with an error); the accessibility
    # test asks for them through Qt's own interface.
    for offset in range(count + 1):
        try:
            unit = text.getStringAtOffset(offset, pyatspi.TEXT_GRANULARITY_PARAGRAPH)
        except Exception as error:
            if offset > 0:
                failures.append(f"{name} {whole!r}, paragraph at {offset}: {error}")
            break
        if unit.content != whole[unit.startOffset:unit.endOffset]:
            failures.append(f"{name} {whole!r}, paragraph at {offset}: {unit.content!r}")
    return failures


def announcement_failures(app, texts):
    """Multiply pressed through its action: a notification shows, reading
    the result, as Orca hears it (a label of three words or more in it)."""
    heard = []

    def on_showing(event):
        if event.detail1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
            heard.extend(child.name for child in event.source
                         if child is not None and child.getRole() == pyatspi.ROLE_LABEL)
            pyatspi.Registry.stop()

    if "Field1" not in texts or "Field2" not in texts:
        return ["no fields to multiply"]
    texts["Field1"].queryEditableText().setTextContents("123")
    texts["Field2"].queryEditableText().setTextContents("456")
    multiply = next((node for node in nodes(app) if node.name == "Multiply"
                     and node.getRoleName() == "push button"), None)
    if multiply is None:
        return ["no push button named Multiply"]
    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    time.sleep(0.5)  # the program learns of the listener before it acts
    multiply.queryAction().doAction(0)
    GLib.timeout_add_seconds(10, pyatspi.Registry.stop)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_showing, "object:state-changed:showing")
    if heard != ["The result is 56088"]:
        return [f"after Multiply the notifications read {heard!r}"]
    return []


def main():
    pyatspi.setTimeout(5000, 15000)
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
        if read_by_runs(text) != name:
            failures.append(f"{name} reads {read_by_runs(text)!r} run by run")
        failures += boundary_failures(name, text)
    field1 = texts.get("Field1")
    if field1 is not None:
        field1.queryEditableText().setTextContents("123456789")
        text = field1.queryText()
        text.setCaretOffset(4)
        time.sleep(0.2)
        if text.getText(2, 5) != "345" or text.caretOffset != 4:
            failures.append(f"Field1 after editing reads {text.getText(0, -1)!r}, caret {text.caretOffset}")
    result = texts.get("Result")
    if result is not None:
        # A result with a point, and a long one that wraps over several rows.
        for value in ("12352.5", "1. 2\n\n34 5", "9" * 150 + ".25"):
            result.queryEditableText().setTextContents(value)
            time.sleep(0.2)
            text = result.queryText()
            if read_by_runs(text) != value:
                failures.append(f"Result holding {value!r} reads {read_by_runs(text)!r} run by run")
            failures += boundary_failures("Result", text)
    failures += announcement_failures(app, texts)
    for failure in failures:
        print("FAILED:", failure)
    print(f"{len(texts)} text fields, {sum(1 for _ in nodes(app))} accessible objects walked")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
