#!/bin/sh
# Runs a program in the terminal it is started in and records, for the test
# that watches it, the terminal's modes before and after and the exit code.
#   run_in_terminal.sh TEST_PID RECORD_DIR PROGRAM [ARGUMENTS...]
test_pid=$1
record=$2
shift 2
# A test killed before it could end the session (ctest's timeout) would leave
# the session and its program running, and their polling would slow every
# later test: the session ends itself once the test's process is gone.
(tail --pid="$test_pid" -f /dev/null; tmux kill-server) > /dev/null 2>&1 &
stty -g > "$record/stty.before" 2> "$record/stty.before.error"
"$@"
code=$?
stty -g > "$record/stty.after" 2> "$record/stty.after.error"
# Written last, in one step: its presence means everything above is there.
echo "$code" > "$record/exit_code.tmp" && mv "$record/exit_code.tmp" "$record/exit_code"
# Keep the pane alive, without reading from the terminal, so that the test can
# still look at the terminal's state; the test ends the session.
exec tail -f /dev/null
