#!/usr/bin/env python3
"""A command that runs out of memory in the middle of a receive: exit 3, one
line that says so, and no file left behind, not even the temporary one."""
import os
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from calcwire_testing import run  # noqa: E402


def main() -> int:
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        done = run(program, "receive", "DRY.92@", "--port", "virtual", cwd=work)
        failures = []
        if done.returncode != 3:
            failures.append(f"exit {done.returncode}, expected 3")
        if "out of heap" not in done.stderr.lower() and "out of memory" not in done.stderr.lower():
            failures.append(f"no out-of-memory line on stderr: {done.stderr!r}")
        if done.stdout:
            failures.append(f"standard output is for results, not errors: {done.stdout!r}")
        # The receive says it is ready before its first packet needs memory.
        said = [line for line in done.stderr.splitlines() if not line.startswith("ready: ")]
        if len(said) != 1:
            failures.append(f"not one line on stderr besides the ready line: {done.stderr!r}")
        left = os.listdir(work)
        if left:
            failures.append(f"files left: {left}")
        for failure in failures:
            print("FAIL:", failure)
        if failures:
            print("stderr was:", done.stderr)
            return 1
    print("1 passed, 0 failed")
    return 0

if __name__ == "__main__":
    sys.exit(main())
