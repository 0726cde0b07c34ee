"""A cable path that names a file of the user's (a group file, a text file)
stops Calcwire before it takes over the terminal: exit code 2, one line that
names the file, and the file exactly as it was, its time included."""

import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from calcwire_testing import run_script  # noqa: E402

OLD_TIME = 1_000_000_000  # any write would move the file's time off it
GROUP_FILE = b"**TI92**\x1a\x0c\x00" + b"my programs".ljust(42) + b"\x00\x00" + b"\x01" * 20
TEXT_FILE = b"notes for the calculator\n"


def refused(binary, work, name, contents):
    path = os.path.join(work, name)
    with open(path, "wb") as out:
        out.write(contents)
    os.utime(path, (OLD_TIME, OLD_TIME))
    env = dict(os.environ, CALCWIRE_LPT1="cable:" + path)
    run = subprocess.run([binary], env=env, cwd=work, stdin=subprocess.DEVNULL, capture_output=True,
                         timeout=60)
    said = run.stderr.decode(errors="replace")
    assert run.returncode == 2, "%s: exit code %d, said %r" % (name, run.returncode, said)
    assert said.count("\n") == 1 and said.endswith("\n"), "%s: one line: %r" % (name, said)
    assert path in said, "%s: the line names the file: %r" % (name, said)
    with open(path, "rb") as back:
        assert back.read() == contents, "%s: its bytes changed" % name
    assert os.stat(path).st_mtime == OLD_TIME, "%s: its time changed" % name


def test(binary):
    with tempfile.TemporaryDirectory(prefix="calcwire-e2e-") as work:
        refused(binary, work, "MINE.92@", GROUP_FILE)
        refused(binary, work, "notes.txt", TEXT_FILE)


if __name__ == "__main__":
    run_script(test)
