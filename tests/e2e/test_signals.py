"""Signals and the out-of-memory stop, in a real terminal. SIGTERM, SIGHUP and
SIGINT in a dialog and in the middle of a receive job: the terminal's modes
come back exactly, the program ends with 128 + the signal's number, and no
group file or temporary file of the job is left. Running out of memory in a
receive job ends with code 3, its message and the terminal given back.

    test_signals.py CALCWIRE CALCWIRE_VCALC NOMEM_RECEIVE
"""

import os
import signal
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from calcwire_testing import Calculator  # noqa: E402
from terminal_session import TerminalSession, run_test  # noqa: E402

SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT]


def program_pid(term, binary):
    """The program's process: the wrapper shell's child that runs `binary`."""
    shell = term.pane("pane_pid")
    name = os.path.basename(binary)[:15]

    def find():
        found = subprocess.run(["pgrep", "-P", shell, "-x", name], capture_output=True, text=True).stdout.split()
        return int(found[0]) if found else None
    return term.wait_until(find, "the program's process")


def receive_job_files(work):
    return sorted(name for name in os.listdir(work) if name.startswith("SIGNAL.92@"))


def open_receive_form(term):
    term.wait_for_text("Press any key to begin")
    term.send_keys("Escape")
    term.wait_for_text("Calcwire main menu")
    term.send_keys("Down", "Enter")
    term.wait_for_text("Enter filename for forthcoming variables")


def check_end(term, signo, where):
    result = term.wait_for_exit()
    assert result.exit_code == 128 + signo, "%s %s: exit code %d" % (signo.name, where, result.exit_code)
    assert result.modes_restored, "%s %s: modes\nbefore %s\nafter  %s" % (
        signo.name, where, result.stty_before, result.stty_after)
    assert term.pane("alternate_on") == "0", "%s %s: the shell's screen is back" % (signo.name, where)


def signal_in_dialog(binary, signo):
    with TerminalSession(binary, env={"CALCWIRE_LPT1": "virtual"}) as term:
        open_receive_form(term)
        os.kill(program_pid(term, binary), signo)
        check_end(term, signo, "in a dialog")
        assert receive_job_files(term.work) == [] and os.listdir(term.work) == [], os.listdir(term.work)


def signal_in_receive(binary, vcalc, signo):
    # The calculator at the other end of a cable waits for its SEND key, which
    # nobody presses: the job stays in the middle, its temporary file open.
    term = TerminalSession(binary)
    cable = os.path.join(term.directory, "cable")
    term.env["CALCWIRE_LPT1"] = "cable:" + cable
    with Calculator(vcalc, cable=cable), term:
        run_receive_and_signal(term, binary, signo)


def run_receive_and_signal(term, binary, signo):
    open_receive_form(term)
    term.send_text("signal")
    term.send_keys("Enter")
    term.send_text("a receive cut short")
    term.send_keys("Enter")
    term.wait_for_text("Ready to receive. Begin transmission.")
    files = receive_job_files(term.work)
    assert len(files) == 1 and files[0].startswith("SIGNAL.92@.calcwire-part-"), "the job's temporary file: %s" % files
    os.kill(program_pid(term, binary), signo)
    check_end(term, signo, "in a receive job")
    assert receive_job_files(term.work) == [], "left behind: %s" % receive_job_files(term.work)


def out_of_memory_in_receive(nomem_receive):
    with TerminalSession(nomem_receive, env={"CALCWIRE_LPT1": "none"}) as term:
        result = term.wait_for_exit()
        assert result.exit_code == 3, "exit code %d" % result.exit_code
        assert result.modes_restored, "modes\nbefore %s\nafter  %s" % (result.stty_before, result.stty_after)
        screen = term.screen()
        assert "Out of heap error.  Program terminated abnormally." in screen, screen
        assert not any(name.startswith("NOMEM.92@") for name in os.listdir(term.work)), os.listdir(term.work)


def test(binary):
    vcalc, nomem_receive = os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    for signo in SIGNALS:
        signal_in_dialog(binary, signo)
        signal_in_receive(binary, vcalc, signo)
    out_of_memory_in_receive(nomem_receive)


if __name__ == "__main__":
    run_test(test)
