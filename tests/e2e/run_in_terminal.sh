#!/bin/sh
# Runs a program in the terminal it is started in and records, for the test
# that watches it, the terminal's modes before and after and the exit code.
#   run_in_terminal.sh RECORD_DIR PROGRAM [ARGUMENTS...]
record=$1
shift
stty -g > "$record/stty.before" 2> "$record/stty.before.error"
"$@"
code=$?
stty -g > "$record/stty.after" 2> "$record/stty.after.error"
# Written last, in one step: its presence means everything above is there.
echo "$code" > "$record/exit_code.tmp" && mv "$record/exit_code.tmp" "$record/exit_code"
# Keep the pane alive, without reading from the terminal, so that the test can
# still look at the terminal's state; the test ends the session.
exec tail -f /dev/null
