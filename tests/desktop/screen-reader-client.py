#!/usr/bin/python3
"""A screen-reader client for the Pigmavel window, over AT-SPI as Orca would use it: find the
fields by their accessible names, type 0.5 into the three amounts, activate "To RGB", and read
155, 116 and 73 back. Also checks that each field is labelled by its letter and that the
swatch describes the new colour. Exits 0 when all holds, 1 with a reason otherwise."""

import re
import sys
import time

import pyatspi

APP_PID = int(sys.argv[1])
TIMEOUT = 30.0
FIELDS = {
    "Red amount": "R", "Yellow amount": "Y", "Blue amount": "B",
    "Red component": "R", "Green component": "G", "Blue component": "B",
}


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def walk(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    for index in range(node.childCount):
        yield from walk(node.getChildAtIndex(index), depth + 1)


def find_application():
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and app.get_process_id() == APP_PID:
                    by_name = {node.name: node for node in walk(app) if node.name}
                    if all(name in by_name for name in list(FIELDS) + ["To RGB", "Colour swatch"]):
                        return by_name
            except Exception:  # an application that went away while we looked
                continue
        time.sleep(0.2)
    fail("the window's fields, button and swatch did not appear on the accessibility bus "
         "within %g s" % TIMEOUT)


def text_of(node):
    return node.queryText().getText(0, -1)


def main():
    nodes = find_application()

    for name, letter in FIELDS.items():
        node = nodes[name]
        if node.getRole() != pyatspi.ROLE_TEXT:
            fail("%s has role %s, not text" % (name, node.getRoleName()))
        labels = [target.name for relation in node.getRelationSet()
                  if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                  for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
        if letter not in labels:
            fail("%s is not labelled by its letter %s (labelled by %s)" % (name, letter, labels))

    button = nodes["To RGB"]
    if button.getRole() != pyatspi.ROLE_PUSH_BUTTON:
        fail("To RGB has role %s, not push button" % button.getRoleName())
    swatch = nodes["Colour swatch"]
    before = swatch.description

    for name in ("Red amount", "Yellow amount", "Blue amount"):
        if not nodes[name].queryEditableText().setTextContents("0.5"):
            fail("could not set the text of " + name)
        if text_of(nodes[name]) != "0.5":
            fail("%s reads %r after setting 0.5" % (name, text_of(nodes[name])))

    actions = button.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    press = next((i for i, n in enumerate(names) if n in ("Press", "press", "click")), 0)
    if not actions.doAction(press):
        fail("the button refused its action %r (has %s)" % (names[press], names))

    wanted = {"Red component": "155", "Green component": "116", "Blue component": "73"}
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        got = {name: text_of(nodes[name]) for name in wanted}
        if got == wanted:
            break
        time.sleep(0.1)
    else:
        fail("after pressing To RGB the components read %s, expected %s" % (got, wanted))

    described = swatch.description
    if not re.search(r"155\D+116\D+73", described or ""):
        fail("the swatch's description %r (before: %r) does not name 155, 116, 73"
             % (described, before))

    print("screen reader: set 0.5, 0.5, 0.5 and read %s %s %s; swatch described as %r"
          % (wanted["Red component"], wanted["Green component"], wanted["Blue component"],
             described))


main()
