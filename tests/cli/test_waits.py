"""A command that waits, as a user meets it: Ctrl-C while the calculator
never stops sending ends the command within the wait's limit, and a second
Ctrl-C at once; a port where nobody answers is named after a second; and a
second command on a port another one holds is told the port is busy.

The virtual link is System V shared memory with fixed keys: run this script
in an IPC namespace of its own (unshare -i).

    test_waits.py CALCWIRE CALCWIRE_DRAIN FLOODING_CALCULATOR CALCWIRE_VCALC

CALCWIRE_DRAIN is the command line with the wait after an abort limited to
CALCWIRE_TEST_GIVE_UP_MS milliseconds.
"""

import contextlib
import functools
import os
import signal
import sys
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import calcwire_testing  # noqa: E402
from calcwire_testing import Calculator, Started, pc_pulls_a_line, program_file, wait_for, write_file  # noqa: E402

CALCWIRE = os.path.abspath(sys.argv[1])
CALCWIRE_DRAIN = os.path.abspath(sys.argv[2])
FLOODING = os.path.abspath(sys.argv[3])
VCALC = os.path.abspath(sys.argv[4])
run = functools.partial(calcwire_testing.run, CALCWIRE)

ABORTED = "aborted: the link is released"
INTERRUPTED = 130
NO_ANSWER = "no answer from the calculator"
BUSY = "busy: another command is using this port"


@contextlib.contextmanager
def flooding_calculator(*machine):
    """A calculator at end 2 of the virtual link that sends acknowledgements
    without end (under a TI-92's machine ID, or the one given in hex)."""
    with Started(FLOODING, *machine) as flood:
        flood.wait_for_line("ready")
        yield flood
        flood.send_signal(signal.SIGTERM)
        flood.finish()


class CtrlCWhileTheCalculatorKeepsSending(calcwire_testing.DirectoryTest):
    prefix = "calcwire-waits-"

    def interrupted_listing(self, binary, give_up_ms=None, second_ctrl_c=False, machine=()):
        """`ls` against the flood, Ctrl-C once the PC reads it (and again once
        the command has said it let go): the exit code and what it said."""
        env = {"CALCWIRE_TEST_GIVE_UP_MS": str(give_up_ms)} if give_up_ms is not None else None
        with flooding_calculator(*machine) as flood:
            with Started(binary, "ls", "--port", "vti:1", env=env) as listing:
                flood.wait_for_line("the PC reads the flood")
                listing.send_signal(signal.SIGINT)
                if second_ctrl_c:
                    listing.wait_for_line(ABORTED)
                    listing.send_signal(signal.SIGINT)
                return listing.finish()

    def test_the_wait_after_an_abort_ends_within_its_limit(self):
        code, said = self.interrupted_listing(CALCWIRE_DRAIN, give_up_ms=2000)
        self.assertEqual(code, INTERRUPTED, said)
        self.assertIn(ABORTED, said)

    def test_a_second_ctrl_c_ends_the_command_at_once(self):
        # The wait after the abort would outlast the test's own limit.
        code, said = self.interrupted_listing(CALCWIRE_DRAIN, give_up_ms=3600 * 1000, second_ctrl_c=True)
        self.assertEqual(code, INTERRUPTED, said)

    def test_two_ctrl_c_end_the_command(self):
        code, said = self.interrupted_listing(CALCWIRE, second_ctrl_c=True)
        self.assertEqual(code, INTERRUPTED, said)
        self.assertIn(ABORTED, said)

    def test_ctrl_c_in_the_family_listing_lets_go_of_the_link(self):
        # A TI-89 by its acknowledgement of the ready check; the flood then
        # comes where the header of its folders' listing is awaited.
        code, said = self.interrupted_listing(CALCWIRE_DRAIN, give_up_ms=2000, machine=("98",))
        self.assertEqual(code, INTERRUPTED, said)
        self.assertEqual(said.splitlines(), ["calcwire: vti:1: " + ABORTED])


class NobodyAtTheFarEnd(calcwire_testing.DirectoryTest):
    """Commands on a port where no calculator answers: a cable file with
    nothing at its far end, or the virtual link's end 1 with nobody at end 2."""

    prefix = "calcwire-nobody-"

    def ports(self):
        return {"cable": "cable:" + self.path("cable"), "vti": "vti:1"}

    def test_a_command_says_what_it_waits_for_and_that_ctrl_c_stops_it(self):
        write_file(self.path("one.92@"), program_file("one", 40))
        for link, port in self.ports().items():
            for args in (["ls"], ["get", "hello", "-o", self.path("x.92s")], ["put", self.path("one.92@")],
                         ["send", self.path("one.92@")], ["screenshot", self.path("x.png")]):
                with self.subTest(link=link, command=args[0]):
                    with Started(CALCWIRE, *args, "--port", port) as command:
                        command.wait_for_line(NO_ANSWER)
                        command.send_signal(signal.SIGINT)
                        code, said = command.finish()
                    self.assertEqual(code, INTERRUPTED, said)
                    notice = [line for line in said.splitlines() if NO_ANSWER in line]
                    self.assertEqual(notice, ["no answer from the calculator on %s yet: waiting (Ctrl-C stops)" % port],
                                     said)
                    self.assertFalse(os.path.exists(self.path("x.92s")) or os.path.exists(self.path("x.png")))

    def test_quiet_leaves_the_line_out(self):
        # The quiet command waits first; a second one started after it says
        # its line a second later, by when the quiet one has waited as long.
        quiet_cable, other_cable = self.path("quiet-cable"), self.path("other-cable")
        with Started(CALCWIRE, "ls", "-q", "--port", "cable:" + quiet_cable) as quiet:
            wait_for(lambda: pc_pulls_a_line(quiet_cable), "the quiet command's first bit")
            with Started(CALCWIRE, "ls", "--port", "cable:" + other_cable) as other:
                other.wait_for_line(NO_ANSWER)
                other.send_signal(signal.SIGINT)
                other.finish()
            quiet.send_signal(signal.SIGINT)
            code, said = quiet.finish()
        self.assertEqual(code, INTERRUPTED, said)
        self.assertNotIn(NO_ANSWER, said)

    def test_an_answering_calculator_is_not_said_to_be_awaited(self):
        for link in ("cable", "vti"):
            with self.subTest(link=link):
                with Calculator(VCALC, "--listen-ms", "20", cable=self.path("vcalc-cable"), vti=link == "vti") as calc:
                    result = run("ls", "--port", calc.port)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, "")

    def test_a_second_command_on_a_port_in_use_is_told_it_is_busy(self):
        for link, port in self.ports().items():
            with self.subTest(link=link):
                with Started(CALCWIRE, "ls", "--port", port) as first:
                    first.wait_for_line(NO_ANSWER)  # it holds the port
                    second = run("ls", "--port", port)
                    by_slot = run("ls", "--port", "LPT2", env={"CALCWIRE_LPT2": port})
                    first.send_signal(signal.SIGINT)
                    code, said = first.finish()
                self.assertEqual(code, INTERRUPTED, said)
                self.assertEqual((second.returncode, second.stdout), (2, ""), second.stderr)
                self.assertEqual(second.stderr, "calcwire: %s: %s\n" % (port, BUSY))
                self.assertEqual(by_slot.returncode, 2, by_slot.stderr)
                self.assertIn("LPT2 (%s): %s" % (port, BUSY), by_slot.stderr)
                # Once the first has gone, the port is free again.
                with Started(CALCWIRE, "ls", "--port", port) as again:
                    again.wait_for_line(NO_ANSWER)
                    again.send_signal(signal.SIGINT)
                    self.assertEqual(again.finish()[0], INTERRUPTED)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
