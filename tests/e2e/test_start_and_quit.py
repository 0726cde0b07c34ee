"""Calcwire draws its screen in a real terminal, ends on a key and leaves the
terminal as it was: the same modes, the shell's screen back, the cursor shown."""

import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree

from terminal_session import TerminalSession, run_test  # noqa: E402

# A key leaves the credits; ESC in the main menu asks the quit question, and
# Enter on its "Yes" ends the program.
QUIT_STEPS = [("Press any key to begin", "Escape"), ("Calcwire main menu", "Escape"),
              ("Do you really, really, really want to quit", "Enter")]


def test(binary):
    with TerminalSession(binary, env={"CALCWIRE_LPT1": "virtual"}) as term:
        screen = term.wait_for_text("Calcwire")
        assert term.pane("alternate_on") == "1", "the program draws on the alternate screen"
        assert len(screen.splitlines()) == 25, screen

        for text, key in QUIT_STEPS:
            term.wait_for_text(text)
            term.send_keys(key)
        result = term.wait_for_exit()

        assert result.exit_code == 0, "exit code %d" % result.exit_code
        assert result.modes_restored, "terminal modes changed:\nbefore %s\nafter  %s" % (
            result.stty_before, result.stty_after)
        assert term.pane("alternate_on") == "0", "the shell's screen is back"
        assert term.pane("cursor_flag") == "1", "the cursor is shown again"
        after = term.screen()
        assert "Calcwire" not in after, "the program's picture is gone:\n" + after


if __name__ == "__main__":
    run_test(test)
