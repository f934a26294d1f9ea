#!/usr/bin/env python3
"""Starts the installer program twice with a project whose main stack hears
"relaunch", as a user would, and checks the hand-over: the second start's
words reach the first, and the second ends with 0 whether the first stays in
the background or asks to be brought forward; a start that finds no running
copy, or one that declines, runs normally.

    relaunch-e2e-test.py WINE-RUN INSTALLER.exe.so MAKE-CAPSULE PROBE.kr WORK-FOLDER
"""
import os
import shutil
import subprocess
import sys
import time

RAN_NORMALLY = 3


def fail(message):
    sys.exit("relaunch-e2e-test: " + message)


def wait_for(condition, what, seconds=60):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            fail("waited in vain for " + what)
        time.sleep(0.05)


def read(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


class Program:
    def __init__(self, wine_run, program, folder):
        self.wine_run, self.program = wine_run, program
        # The scripts see the folder as a Windows path on the drive of /.
        self.folder, self.seen = folder, "Z:" + folder

    def start(self, role, *words):
        return subprocess.Popen([self.wine_run, self.program, self.seen, role, *words],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

    def run(self, role, *words):
        process = self.start(role, *words)
        try:
            _, errors = process.communicate(timeout=90)
        except subprocess.TimeoutExpired:
            process.kill()
            fail("the %s start did not end" % role)
        return process.returncode, errors

    def started(self, role):
        return os.path.exists(os.path.join(self.folder, "started-%s.txt" % role))

    def start_first(self):
        first = self.start("first")
        wait_for(lambda: self.started("first") or first.poll() is not None, "the first start")
        if first.poll() is not None:
            fail("the first start ended with %d: %s" % (first.returncode, first.stderr.read()))
        return first


def taken_over(program, role, *words):
    """A second start in that role is taken over by the first, which hears
    the folder, the role and the words, in engine form."""
    first = program.start_first()
    code, errors = program.run(role, *words)
    if code != 0:
        fail("the %s start ended with %d, not 0: %s" % (role, code, errors))
    if program.started(role):
        fail("the %s start ran its project although the first took it over" % role)
    wait_for(lambda: first.poll() is not None, "the first start to end")
    if first.returncode != 0:
        fail("the first start ended with %d after the hand-over" % first.returncode)
    heard = read(os.path.join(program.folder, "heard.txt"))
    expected = "".join("[%s]" % word.replace("\\", "/") for word in (program.seen, role, *words))
    if heard != expected:
        fail("the first start heard %r, not %r" % (heard, expected))


def hand_over(program):
    taken_over(program, "second", "two words", "C:\\some folder\\file.txt", "-q")


# The first answers with its stack's window, which the second brings forward.
def brought_forward(program):
    taken_over(program, "front")


def alone(program):
    code, errors = program.run("alone")
    if code != RAN_NORMALLY or not program.started("alone"):
        fail("a start with no copy running ended with %d: %s" % (code, errors))


def declined(program):
    first = program.start_first()
    code, errors = program.run("decline")
    wait_for(lambda: first.poll() is not None, "the declining start to end")
    if first.returncode != 0:
        fail("the declining start ended with %d" % first.returncode)
    if code != RAN_NORMALLY or not program.started("decline"):
        fail("a start the running copy declined ended with %d: %s" % (code, errors))
    if os.path.exists(os.path.join(program.folder, "heard.txt")):
        fail("the declining copy wrote what it heard")


def main(wine_run, installer, make_capsule, probe, work):
    for case in (hand_over, brought_forward, alone, declined):
        folder = os.path.join(work, case.__name__)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        program = os.path.join(folder, "setup.exe.so")
        try:
            os.link(installer, program)
        except OSError:
            shutil.copy(installer, program)
        subprocess.run([sys.executable, make_capsule, program[:-3] + ".dat", "script-only:" + probe], check=True)
        case(Program(wine_run, program, folder))


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
