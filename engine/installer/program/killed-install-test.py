#!/usr/bin/env python3
"""Kills the installer under wine while it writes a member, first where
there was no file and then where an old one was, and checks what an
extraction promises: no half-written file at the path, the old file as it
was, and nothing else left behind once a later install into the same folder
has run to its end.

    killed-install-test.py KR-PACK INSTALLER.exe.so WORK-FOLDER

It runs the installer with wine itself (KR_WINE, in the prefix WINEPREFIX
names, as the wine tests have them), headless, so that the process it kills
is the installer's own.
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import time

PROJECT = """script "Killed Install"

-- Copies every member into the folder named by the first argument; with
-- "slow" as the second one it waits after each chunk, so that the test can
-- kill it while it writes.

on startUp
  local tMember, tMembers
  _internal payload open
  _internal payload list
  put it into tMembers
  set the itemDelimiter to EOF
  repeat for each item tMember in tMembers
    _internal payload extract tMember to $1 & "/" & tMember
    if the result is not empty then
      put "could not copy" && tMember & ":" && the result
      quit 4
    end if
  end repeat
  _internal payload close
  quit 0
end startUp

on payloadProgress
  if $2 is "slow" then wait 40 milliseconds
end payloadProgress
"""


def fail(message):
    sys.exit("killed-install-test: " + message)


def listing(folder):
    """Every path below the folder, relative to it."""
    found = []
    for root, folders, files in os.walk(folder):
        for name in folders + files:
            found.append(os.path.relpath(os.path.join(root, name), folder))
    return sorted(found)


def wait_for(condition, what, seconds=60):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            fail("waited in vain for " + what)
        time.sleep(0.02)


def start(program, target, *extra):
    return subprocess.Popen([os.environ["KR_WINE"], program, "-ui", target, *extra],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def kill_while_writing(program, target, written):
    """Starts a slow install and kills it once `written` says it has begun
    the large member."""
    installer = start(program, target, "slow")
    wait_for(lambda: installer.poll() is not None or written(), "the large member to be written")
    if installer.poll() is not None:
        fail("the installer ended (%d) before it could be killed" % installer.returncode)
    installer.send_signal(signal.SIGKILL)
    installer.wait()


def main(pack, installer, work):
    shutil.rmtree(work, ignore_errors=True)
    project, payload, target = (os.path.join(work, name) for name in ("project", "payload", "target"))
    for folder in (project, payload, target):
        os.makedirs(folder)
    with open(os.path.join(project, "main.kr"), "w") as file:
        file.write(PROJECT)
    # Text that deflates into some sixty chunks, and a small member.
    words = ["install", "folder", "member", "payload", "chunk", "wine"]
    randomly = random.Random(7)
    large = " ".join(randomly.choice(words) for _ in range(700000)).encode()
    with open(os.path.join(payload, "large.txt"), "wb") as file:
        file.write(large)
    with open(os.path.join(payload, "small.txt"), "wb") as file:
        file.write(b"small member\n")
    packed = os.path.join(work, "packed", "installer")
    os.makedirs(os.path.dirname(packed))
    packing = subprocess.run([pack, project, payload, packed, "--winelib", installer], capture_output=True, text=True)
    if packing.returncode != 0:
        fail("kr-pack failed:\n" + packing.stdout + packing.stderr)
    program = packed + ".exe.so"
    large_path = os.path.join(target, "large.txt")

    # Where there was no file, the one being written may be seen by its name
    # but not read; once the installer is killed it is gone.
    kill_while_writing(program, target, lambda: os.path.exists(large_path))
    wait_for(lambda: not os.path.exists(large_path), "the half-written file to go", 10)
    if listing(target) != []:
        fail("a killed install of new files left %s" % listing(target))

    # Where there was a file, it stays as it was.
    with open(large_path, "wb") as file:
        file.write(b"old")
    kill_while_writing(program, target, lambda: len(listing(target)) > 1)
    with open(large_path, "rb") as file:
        if file.read() != b"old":
            fail("a killed install changed the file it was replacing")

    # A whole install into the folder leaves the payload's files and nothing
    # else.
    run = subprocess.run([os.environ["KR_WINE"], program, "-ui", target], capture_output=True, text=True,
                         errors="replace", timeout=300)
    if run.returncode != 0:
        fail("the install ended with %d:\n%s%s" % (run.returncode, run.stdout, run.stderr))
    if listing(target) != ["large.txt", "small.txt"]:
        fail("the install left %s" % listing(target))
    with open(large_path, "rb") as file:
        if file.read() != large:
            fail("large.txt is not the payload's")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
