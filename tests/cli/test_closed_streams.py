"""The executables started with standard streams closed: what they write is
the same file, byte for byte, as with the streams open, and no message of
theirs ends up inside it.

    test_closed_streams.py CALCWIRE CALCWIRE_CONVERT
"""

import os
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from calcwire_testing import LIMIT, DirectoryTest, environment, program_file, read_file, write_file  # noqa: E402

CALCWIRE = os.path.abspath(sys.argv[1])
CONVERT = os.path.abspath(sys.argv[2])


def run_closing(closed, binary, *args, cwd):
    """Runs `binary ARGS` with the descriptors `closed` closed from its start."""
    def close_them():
        for fd in closed:
            os.close(fd)
    return subprocess.run([binary, *args], cwd=cwd, env=environment(), timeout=LIMIT,
                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          preexec_fn=close_them)


class ClosedStreamsTest(DirectoryTest):
    def test_each_output_is_the_same_with_standard_streams_closed(self):
        write_file(self.path("in.92@"), program_file("prog", 40))
        # (what it writes, the command line)
        jobs = [
            ("hello.92s", [CALCWIRE, "get", "hello", "--port", "virtual", "-o", "."]),
            ("all.92@", [CALCWIRE, "receive", "all.92@", "--port", "virtual"]),
            ("all.92g", [CALCWIRE, "receive", "all.92g", "--port", "virtual"]),
            ("out.92g", [CALCWIRE, "convert", "in.92@", "-o", "out.92g"]),
            ("tool.92g", [CONVERT, "in.92@", "-o", "tool.92g"]),
        ]
        for output, command in jobs:
            reference = run_closing([], *command, cwd=self.dir)
            self.assertEqual(reference.returncode, 0, command)
            expected = read_file(self.path(output))
            for closed in ([2], [1, 2], [0, 1, 2]):
                os.remove(self.path(output))
                result = run_closing(closed, *command, cwd=self.dir)
                self.assertEqual(result.returncode, 0, (command, closed))
                self.assertEqual(read_file(self.path(output)), expected, (command, closed))
            os.remove(self.path(output))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
