"""A program in a real terminal: a detached tmux session of its own.

Tests start a binary in a pane of a given size, type keys into it, read the
screen back (with colours if they matter) and wait for texts to appear, then
check that the program left the terminal as it found it. Every wait polls a
condition up to a generous limit; nothing sleeps for a fixed time.

    with TerminalSession(binary, env={"CALCWIRE_LPT1": "virtual"}) as term:
        term.wait_for_text("Calcwire")
        term.send_keys("Escape")
        result = term.wait_for_exit()
        assert result.exit_code == 0 and result.modes_restored

A key that depends on a pause after it (ESC, which the program only takes as
the Escape key when nothing follows it quickly) should be sent on its own and
its effect waited for before the next key.
"""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import uuid
from dataclasses import dataclass

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))

from calcwire_testing import run_script, wait_for  # noqa: E402

WRAPPER = os.path.join(HERE, "run_in_terminal.sh")
DEFAULT_LIMIT = 20.0  # seconds; CI machines are slow and loaded
POLL_INTERVAL = 0.05
SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests


def tmux_available():
    return shutil.which("tmux") is not None


@dataclass
class ExitResult:
    exit_code: int
    stty_before: str
    stty_after: str

    @property
    def modes_restored(self):
        return self.stty_before != "" and self.stty_before == self.stty_after


class TerminalSession:
    def __init__(self, program, args=(), env=None, columns=80, rows=25, term=None):
        self.program = program
        self.args = list(args)
        self.env = dict(env or {})
        self.columns = columns
        self.rows = rows
        self.term = term or self._default_term()
        self.socket = "calcwire-e2e-%d-%s" % (os.getpid(), uuid.uuid4().hex[:8])
        self.directory = tempfile.mkdtemp(prefix="calcwire-e2e-")
        self.record = os.path.join(self.directory, "record")
        self.work = os.path.join(self.directory, "work")  # the program's current directory
        os.mkdir(self.record)
        os.mkdir(self.work)
        self.started = False

    # -- set-up and tear-down -------------------------------------------------

    @staticmethod
    def _default_term():
        probe = subprocess.run(["infocmp", "tmux-256color"], capture_output=True)
        return "tmux-256color" if probe.returncode == 0 else "screen"

    def _tmux(self, *arguments, check=True):
        command = ["tmux", "-u", "-L", self.socket] + list(arguments)
        result = subprocess.run(command, capture_output=True, text=True, env=self._tmux_environment())
        if check and result.returncode != 0:
            raise RuntimeError("%s failed: %s" % (" ".join(command), result.stderr.strip()))
        return result.stdout

    def _tmux_environment(self):
        environment = dict(os.environ)
        environment.pop("TMUX", None)  # a test run from inside tmux starts its own server
        environment["LANG"] = "C.UTF-8"
        return environment

    def start(self):
        config = os.path.join(self.directory, "tmux.conf")
        with open(config, "w") as f:
            f.write("set -g status off\n")
            f.write("set -g remain-on-exit on\n")  # the screen stays readable after the end
            f.write("set -g default-terminal %s\n" % self.term)
            f.write("set -g escape-time 0\n")
        program_env = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "TERM": self.term}
        program_env.update(self.env)
        command = ["env"] + ["%s=%s" % item for item in program_env.items()]
        command += [WRAPPER, str(os.getpid()), self.record, self.program] + self.args
        self._tmux("-f", config, "new-session", "-d", "-s", "main", "-x", str(self.columns), "-y", str(self.rows),
                   "-c", self.work, shlex.join(command))
        self.started = True
        return self

    def close(self):
        if self.started:
            socket_path = self._tmux("display-message", "-p", "#{socket_path}", check=False).strip()
            self._tmux("kill-server", check=False)
            if socket_path.endswith(self.socket):  # the server leaves its socket file behind
                try:
                    os.unlink(socket_path)
                except FileNotFoundError:
                    pass
            self.started = False
        shutil.rmtree(self.directory, ignore_errors=True)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.close()
        return False

    # -- input ----------------------------------------------------------------

    def send_keys(self, *keys):
        """Keys by tmux name: "Escape", "Enter", "F10", "Up", "C-c", "a"."""
        self._tmux("send-keys", "-t", "main", *keys)

    def send_text(self, text):
        """Characters typed as they are (UTF-8)."""
        self._tmux("send-keys", "-t", "main", "-l", text)

    def resize(self, columns, rows):
        """Makes the window, and with it the pane, `columns` x `rows`."""
        self._tmux("resize-window", "-t", "main", "-x", str(columns), "-y", str(rows))

    # -- output ---------------------------------------------------------------

    def screen(self, colours=False, trailing_spaces=False):
        """The visible screen, one line per row; with colours, the SGR sequences
        too; with trailing spaces, also the blanks at the end of a row (which
        may carry a background colour)."""
        arguments = ["capture-pane", "-p", "-t", "main"]
        if colours:
            arguments.append("-e")
        if trailing_spaces:
            arguments.append("-N")
        return self._tmux(*arguments)

    def record_output(self, path):
        """From now on every byte the program writes to the terminal is appended to `path`, as it comes."""
        self._tmux("pipe-pane", "-o", "-t", "main", "cat >> " + shlex.quote(path))

    def pane(self, variable):
        """A tmux format variable of the pane: alternate_on, cursor_flag, cursor_x, ..."""
        return self._tmux("display-message", "-p", "-t", "main", "#{%s}" % variable).strip()

    def wait_until(self, condition, what, limit=DEFAULT_LIMIT):
        return wait_for(condition, what, limit, lambda: "the screen:\n" + self.screen(), POLL_INTERVAL)

    def wait_for_text(self, text, limit=DEFAULT_LIMIT):
        """Waits until `text` is on the screen; returns the screen."""
        return self.wait_until(lambda: (lambda s: s if text in s else None)(self.screen()),
                               "%r to appear" % text, limit)

    def wait_for_text_gone(self, text, limit=DEFAULT_LIMIT):
        return self.wait_until(lambda: (lambda s: s if text not in s else None)(self.screen()),
                               "%r to disappear" % text, limit)

    def running(self):
        """True until the program has ended."""
        return not os.path.exists(os.path.join(self.record, "exit_code"))

    def wait_for_exit(self, limit=DEFAULT_LIMIT):
        """Waits for the program to end; returns its exit code and the modes."""
        path = os.path.join(self.record, "exit_code")
        self.wait_until(lambda: os.path.exists(path), "the program to end", limit)

        def read(name):
            with open(os.path.join(self.record, name)) as f:
                return f.read().strip()

        return ExitResult(int(read("exit_code")), read("stty.before"), read("stty.after"))


def run_test(test):
    """Runs test(binary) as a ctest test: exit 0 on success, 1 on failure, 77 to skip."""
    if not tmux_available():
        print("tmux is not installed; the real-terminal tests need it", file=sys.stderr)
        sys.exit(SKIP)
    run_script(test)
