#!/usr/bin/env python3
"""make bench: runs the benchmark programs and prints one table, each figure
beside its target.

    python3 bench/run_bench.py BUILD_DIR

The programs print their figures as FIGURE lines (bench_support.h); the
figures that need a real terminal (the terminal's cost, start-up, the
program's memory) are taken here, with the binaries in tmux panes."""

import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from terminal_session import TerminalSession, tmux_available  # noqa: E402

FIGURES = []
PAIRS = 5  # headless and terminal receives, alternated


def figure(what, value, unit, target, verdict):
    FIGURES.append((what, value, unit, target, verdict))
    print("  %-50s %10.4g %-8s %s" % (what, value, unit, verdict), file=sys.stderr, flush=True)


def figures_of(command):
    output = subprocess.run(command, stdout=subprocess.PIPE, text=True, check=True).stdout
    for line in output.splitlines():
        parts = line.split("\t")
        if len(parts) == 6 and parts[0] == "FIGURE":
            figure(parts[1], float(parts[2]), parts[3], parts[4], parts[5])


def run_link_bench(build):
    figures_of([os.path.join(build, "bench", "calcwire-bench")])


# --- The virtual link beside the two-wire cable ---------------------------


def vti_available():
    """The virtual link needs an IPC namespace of its own for every run: its
    shared memory has fixed keys."""
    try:
        return subprocess.run(["unshare", "-i", "true"], stderr=subprocess.DEVNULL).returncode == 0
    except FileNotFoundError:
        return False


def virtual_link(build):
    program = os.path.join(build, "bench", "calcwire-bench-vti")
    jobs = subprocess.run([program, "--jobs"], stdout=subprocess.PIPE, text=True, check=True).stdout.split()
    for job in jobs + ["wait", "screen", "backup"]:
        figures_of(["unshare", "-i", program, job])


def models_on_virtual_link(build):
    """Each model of the family's transfers on the virtual link beside the
    library's floor, then the probe that tells the model (model_bench.cpp)."""
    program = os.path.join(build, "bench", "calcwire-bench-models")
    models = subprocess.run([program, "--family"], stdout=subprocess.PIPE, text=True, check=True).stdout.split()
    for model in models:
        figures_of(["unshare", "-i", program, "vti", model])
    figures_of(["unshare", "-i", program, "probe"])


def commands_on_virtual_link(build):
    """The commands as a user runs them beside the library's floor
    (command_bench.py)."""
    figures_of(["unshare", "-i", sys.executable, os.path.join(HERE, "command_bench.py"), build])


# --- The send list in a directory of many group files ---------------------


def send_list(build):
    figures_of([os.path.join(build, "bench", "calcwire-bench-send-list")])

# ---------------------------------------------------------------------------


FRESH_CALIBRATIONS = 15


def first_calibrations(build):
    program = os.path.join(build, "bench", "calcwire-bench-first-calibration")
    lengths = sorted(float(subprocess.run([program], stdout=subprocess.PIPE, text=True, check=True).stdout)
                     for _ in range(FRESH_CALIBRATIONS))
    middle = median(lengths)
    figure("pause of a fresh process after 0.3 s idle, median", middle, "us",
           "10 us +- 10 %% (%d processes; shortest %.2f, longest %.2f)" % (FRESH_CALIBRATIONS, lengths[0], lengths[-1]),
           "ok" if 9.0 <= middle <= 11.0 else "MISS")
    lengths = sorted(float(subprocess.run([program, "--command"], stdout=subprocess.PIPE, text=True,
                                          check=True).stdout) for _ in range(FRESH_CALIBRATIONS))
    middle = median(lengths)
    figure("pause a command measures on two wires, median", middle, "us",
           "10 us +- 10 %% (%d processes; shortest %.2f, longest %.2f)" % (FRESH_CALIBRATIONS, lengths[0], lengths[-1]),
           "ok" if 9.0 <= middle <= 11.0 else "MISS")


def read_result(path):
    with open(path) as f:
        seconds, bits, pause, writes, display, code = f.read().split()
    if code != "0":
        raise RuntimeError("the receive did not complete")
    return {"seconds": float(seconds), "bits": int(bits), "pause": float(pause), "writes": int(writes),
            "display": float(display)}


def receive_headless(build, result):
    subprocess.run([os.path.join(build, "bench", "calcwire-bench-receive-headless"), result], check=True)
    return read_result(result)


def receive_in_terminal(build, result):
    program = os.path.join(build, "bench", "calcwire-bench-receive-terminal")
    with TerminalSession(program, args=[result]) as term:
        term.wait_for_text("Done. Press a key", limit=120)
        term.send_keys("Enter")
        term.wait_for_exit(limit=60)
    return read_result(result)


NOMINAL_PAUSE = 10e-6  # seconds


def beyond_pause(run):
    """Seconds a bit took beyond its pause: the handshake and all the rest."""
    return run["seconds"] / run["bits"] - run["pause"]


def median(values):
    values = sorted(values)
    middle = len(values) // 2
    return values[middle] if len(values) % 2 else (values[middle - 1] + values[middle]) / 2


def terminal_cost(build):
    with tempfile.TemporaryDirectory(prefix="calcwire-bench-") as directory:
        result = os.path.join(directory, "result")
        headless, attached = [], []
        for _ in range(PAIRS):
            headless.append(receive_headless(build, result))
            attached.append(receive_in_terminal(build, result))
    # Within one run: the share of the transfer the program spent in its
    # display (painting the screen, looking for keys), which the wire waited
    # for. This is what the terminal costs, free of the machine's drift.
    share = max(t["display"] / t["seconds"] for t in attached)
    figure("time in the terminal display during the receive", 100 * share, "% of it",
           "<= 5 %% (worst of %d runs)" % PAIRS, "ok" if share <= 0.05 else "MISS")
    share = max(h["display"] / h["seconds"] for h in headless)
    figure("time in the headless display during the receive", 100 * share, "% of it", "", "-")
    # End to end, across runs: what each bit took beyond its pause, headless
    # against attached, at the pause the calibration aims for. Comparing the
    # bits' whole times instead would count a pause that came out differently
    # long in the two runs as a cost. The median leaves out a pair that met a
    # burst of load on the machine.
    slower = median([(NOMINAL_PAUSE + beyond_pause(t)) / (NOMINAL_PAUSE + beyond_pause(h)) - 1
                     for h, t in zip(headless, attached)])
    figure("terminal attached vs headless, 64 KB receive", 100 * slower, "% slower",
           "<= 5 %% (median of %d pairs, at a 10 us pause)" % PAIRS, "ok" if slower <= 0.05 else "MISS")
    flushes = max(t["writes"] / t["seconds"] for t in attached)
    figure("screen flushes a second during the receive", flushes, "/s", "<= 60 (the eye's rate)",
           "ok" if flushes <= 60 else "MISS")


def child_of(pid):
    with open("/proc/%s/task/%s/children" % (pid, pid)) as f:
        children = f.read().split()
    return children[0] if children else None


def peak_rss_kib(pid):
    with open("/proc/%s/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def start_up(build):
    program = os.path.join(build, "tools", "calcwire")
    term = TerminalSession(program, env={"CALCWIRE_LPT1": "virtual"})
    started = time.monotonic()
    term.start()
    try:
        while "Press any key to begin" not in term.screen():
            if time.monotonic() - started > 20:
                raise RuntimeError("no credits screen")
            time.sleep(0.002)
        seconds = time.monotonic() - started
        figure("start-up to the credits screen (tmux included)", seconds * 1000, "ms", "<= 500 ms",
               "ok" if seconds <= 0.5 else "MISS")
        term.send_keys("Enter")
        term.wait_for_text("Calcwire main menu")
        # A screen shot, so the graphics screen and its renderer count too.
        term.send_keys("Down")
        term.send_keys("Down")
        term.send_keys("Enter")
        term.wait_for_text("Copy display")
        term.send_keys("c")
        time.sleep(1)  # the capture takes about 0.3 s; only memory is read here
        pid = child_of(term.pane("pane_pid"))
        rss = peak_rss_kib(pid) / 1024 if pid else 0
        figure("peak memory (RSS) of calcwire, after a screen shot", rss, "MiB", "<= 32 MiB",
               "ok" if 0 < rss <= 32 else "MISS")
        term.send_keys("q")
        term.wait_for_text("Calcwire main menu")
        term.send_keys("Escape")
        term.wait_for_text("Do you really, really, really want to quit")
        term.send_keys("Enter")
        term.wait_for_exit()
    finally:
        term.close()


# --- A command's start-up to its first byte on the wire ------------------

COMMAND_STARTS = 7


def command_first_byte(build):
    """`calcwire send` on two wires (a virtual cable file) with nobody at the
    far end: from the process's start (the pause's quick measure included) to
    the PC's first pull of a line, which is byte 0 of the cable file becoming
    nonzero."""
    program = os.path.join(build, "tools", "calcwire")
    data = b"\x00\x02\x41\x2d"  # a one-character string: size word, content, tag
    entry = bytes([5, 7, 0, 0x2d, 1]) + b"a" + len(data).to_bytes(2, "little") + data[1:] + b"\x00"
    group = b"**TI92**\x1a\x0c\x00".ljust(53, b" ") + (1 + 8 + len(data)).to_bytes(2, "little") + entry + \
        b"\x00\x00"
    seconds = []
    with tempfile.TemporaryDirectory() as directory:
        sent = os.path.join(directory, "one.92@")
        with open(sent, "wb") as f:
            f.write(group)
        for run in range(COMMAND_STARTS):
            cable = os.path.join(directory, "cable%d" % run)
            started = time.monotonic()
            child = subprocess.Popen([program, "send", sent, "--port", "cable:" + cable, "-q"],
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                while True:
                    if time.monotonic() - started > 20:
                        raise RuntimeError("no byte on the cable")
                    try:
                        with open(cable, "rb") as f:
                            if f.read(1) not in (b"", b"\x00"):
                                break
                    except FileNotFoundError:
                        pass
                    time.sleep(0.0002)
                seconds.append(time.monotonic() - started)
            finally:
                child.terminate()
                child.wait()
    value = median(seconds) * 1000
    figure("send on two wires (cable:PATH), start to its first byte", value, "ms",
           "<= 40 ms (median of %d)" % COMMAND_STARTS, "ok" if value <= 40 else "MISS")

# ---------------------------------------------------------------------------


def machine():
    model = "unknown processor"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    load = os.getloadavg()[0]
    return "%s, %d cores, load %.1f, %s" % (model, os.cpu_count(), load, os.uname().release)


def main():
    if len(sys.argv) != 2:
        print("usage: %s BUILD_DIR" % sys.argv[0], file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    when = time.strftime("%Y-%m-%d %H:%M")
    where = machine()
    print("running the benchmarks (about ten minutes) ...", file=sys.stderr, flush=True)
    run_link_bench(build)
    if vti_available():
        virtual_link(build)
        models_on_virtual_link(build)
        commands_on_virtual_link(build)
    else:
        print("unshare -i is refused here: the virtual link's figures are left out", file=sys.stderr)
    first_calibrations(build)
    send_list(build)
    command_first_byte(build)
    if tmux_available():
        terminal_cost(build)
        start_up(build)
    else:
        print("tmux is missing: the terminal's figures are left out", file=sys.stderr)

    print()
    print("Calcwire benchmark, %s" % when)
    print("Machine: %s" % where)
    print()
    print("| figure | value | unit | target | |")
    print("|---|---:|---|---|---|")
    for what, value, unit, target, verdict in FIGURES:
        print("| %s | %.3g | %s | %s | %s |" % (what, value, unit, target.replace("|", "/"), verdict))
    missed = [f for f in FIGURES if f[4] == "MISS"]
    print()
    print("%d figures, %d missed" % (len(FIGURES), len(missed)))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
