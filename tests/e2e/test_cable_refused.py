"""A byte cable that cannot be opened (no such cable, no such serial device,
no permission for it) stops Calcwire before it takes over the terminal: exit
code 2 and one line naming the cable and the reason. The permission case runs
as a user without rights (nobody), as a user meets it; root passes every
permission check."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from calcwire_testing import run_script  # noqa: E402


def refused(binary, work, value, names, as_nobody=False):
    env = dict(os.environ, CALCWIRE_LPT1=value)
    command = [binary]
    if as_nobody:
        command = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + command
    run = subprocess.run(command, env=env, cwd=work, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    said = run.stderr.decode(errors="replace")
    assert run.returncode == 2, "%s: exit code %d, said %r" % (value, run.returncode, said)
    assert said.count("\n") == 1 and said.endswith("\n"), "%s: one line: %r" % (value, said)
    for part in names:
        assert part in said, "%s: the line says %r: %r" % (value, part, said)
    assert run.stdout == b"", "%s: the terminal was touched: %r" % (value, run.stdout[:80])


def test(binary):
    with tempfile.TemporaryDirectory(prefix="calcwire-e2e-") as work:
        os.chmod(work, 0o755)
        locked = os.path.join(work, "ttyS7")
        with open(locked, "wb"):
            pass
        os.chmod(locked, 0o600)
        refused(binary, work, "silverlink:4", ["silverlink:4", "udev"])
        refused(binary, work, "graylink:" + os.path.join(work, "ttyUSB9"), ["graylink:", "No such file"])
        refused(binary, work, "vti:5", ["vti:5", "1 to 2"])
        if os.geteuid() == 0 and shutil.which("setpriv"):
            refused(binary, work, "blacklink:" + locked, ["blacklink:" + locked, "dialout"], as_nobody=True)


if __name__ == "__main__":
    run_script(test)
