#!/usr/bin/env python3
"""The commands as a user runs them on libticables2's virtual link (vti:1,
against calcwire-vcalc --vti 2), beside the library's floor: our own minimal
client straight on libticables2 (calcwire-bench-reference), replaying the
very packets calcwire moved, recorded by calcwire-vcalc --record, against the
same calcwire-vcalc. No client of the field's link library is run: the floor
is the stricter bound. Prints FIGURE lines for run_bench.py.

The virtual link's shared memory has fixed keys: run it in an IPC namespace
of its own.

    unshare -i python3 bench/command_bench.py BUILD_DIR [CALCWIRE]

CALCWIRE, when given, is the calcwire measured in place of BUILD_DIR's (an
older build, for a before and after).
"""

import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
import calcwire_testing  # noqa: E402

RUNS = 5
FIRST_BYTE_RUNS = 7
FLOOR = "library-floor client (ours, straight on libticables2)"


def figure(what, value, unit, target, verdict):
    print("FIGURE\t%s\t%.6g\t%s\t%s\t%s" % (what, value, unit, target, verdict), flush=True)


def median(values):
    values = sorted(values)
    middle = len(values) // 2
    return values[middle] if len(values) % 2 else (values[middle - 1] + values[middle]) / 2


class Bench:
    def __init__(self, build, directory, calcwire=None):
        self.calcwire = calcwire or os.path.join(build, "tools", "calcwire")
        self.vcalc = os.path.join(build, "tools", "calcwire-vcalc")
        self.reference = os.path.join(build, "bench", "calcwire-bench-reference")
        self.dir = directory

    def calculator(self, memory, record=None, cable=None, model="ti92"):
        """memory: "samples", "empty" or a file of variables it starts with alone."""
        options = ["--listen-ms", "20", "--model", model]
        if memory != "samples":
            options += ["--empty"] + ([] if memory == "empty" else ["--load", memory])
        return calcwire_testing.Calculator(self.vcalc, *options, vti=cable is None, cable=cable, record=record)

    def timed(self, argv):
        """Runs argv to its end: wall seconds, CPU seconds (user and system), stdout."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            started = time.monotonic()
            child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=out, stderr=err, cwd=self.dir)
            _, status, usage = os.wait4(child.pid, 0)
            child.returncode = os.waitstatus_to_exitcode(status)
            wall = time.monotonic() - started
            out.seek(0)
            err.seek(0)
            if child.returncode != 0:
                raise RuntimeError("%s ended with %d: %s" % (" ".join(argv), child.returncode, err.read().decode()))
            return wall, usage.ru_utime + usage.ru_stime, out.read().decode()

    def command(self, args, port="vti:1"):
        return [self.calcwire] + args + ["--port", port, "-q"]

    def record(self, name, args, memory):
        """calcwire's conversation for the job, as the calculator heard it."""
        record = os.path.join(self.dir, name + ".record")
        with self.calculator(memory, record=record) as calc:
            self.timed(self.command(args))
            calc.stop()
        return record

    def whole_jobs(self, name, args, memory):
        """Wall and CPU of the command and of the floor's replay, alternated,
        each against a fresh calculator: medians."""
        record = self.record(name, args, memory)
        ours, floor = [], []
        for _ in range(RUNS):
            with self.calculator(memory):
                ours.append(self.timed(self.command(args))[:2])
            with self.calculator(memory):
                floor.append(self.timed([self.reference, "replay", record])[:2])
        return record, [median(r[i] for r in ours) for i in (0, 1)], [median(r[i] for r in floor) for i in (0, 1)]

    def first_byte(self, argv):
        """From the start of argv to the first byte at the far end (the floor's
        own far end on vti:2 in place of the calculator)."""
        far = subprocess.Popen([self.reference, "first-byte"], stdout=subprocess.PIPE, text=True)
        try:
            if far.stdout.readline().strip() != "ready":
                raise RuntimeError("the far end did not open")
            started = time.monotonic_ns()
            child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, cwd=self.dir)
            came = int(far.stdout.readline())
            child.kill()
            child.wait()
            return (came - started) / 1e9
        finally:
            far.kill()
            far.wait()


# --- get --all of many variables -------------------------------------------

MANY = 500
PC_ID, CMD_REQ, TYPE_DIRECTORY = 0x09, 0xA2, 0x19
SHORT_COMMANDS = {0x09, 0x56, 0x5A, 0x68, 0x6D, 0x78, 0x92}  # no data follows their length


def many_variables(directory):
    """A memory of MANY small programs in four folders, as a file calcwire-vcalc
    loads; their paths as the calculator names them."""
    paths = [("main" if i % 4 == 0 else "f%d" % (i % 4)) + "\\v%d" % i for i in range(MANY)]
    variables = [(path if not path.startswith("main\\") else path[5:], calcwire_testing.program_bytes(20, seed=i))
                 for i, path in enumerate(paths)]
    path = calcwire_testing.write_file(os.path.join(directory, "many.92@"), calcwire_testing.group_file(variables))
    return path, paths


def pc_packets(record):
    """The PC's packets in a wire record, as (command, data)."""
    packets, current, wanted = [], None, 4
    with open(record) as f:
        for line in f:
            way, value = line.split()
            from_pc = way == ">"
            if current is None or len(current[1]) == wanted or current[0] != from_pc:
                current, wanted = (from_pc, bytearray()), 4
                packets.append(current)
            current[1].append(int(value, 16))
            if len(current[1]) == 4:
                length = current[1][2] | current[1][3] << 8
                if length and current[1][1] not in SHORT_COMMANDS:
                    wanted = 4 + length + 2
    return [(bytes_[1], bytes(bytes_[4:-2])) for from_pc, bytes_ in packets if from_pc and bytes_[0] == PC_ID]


def requests_of(record):
    """The directory requests and the names of the variables requested."""
    directories, names = 0, []
    for command, data in pc_packets(record):
        if command != CMD_REQ:
            continue
        if data[4] == TYPE_DIRECTORY:
            directories += 1
        else:
            names.append(data[6:6 + data[5]].decode())
    return directories, names


def one_pass(record, paths, where):
    """get --all asked for the directory once and for every variable once."""
    directories, names = requests_of(record)
    asked = sorted(n if "\\" in n else "main\\" + n for n in names)
    if directories != 1 or asked != sorted(paths):
        raise RuntimeError("get --all %s: %d directory requests, %d variable requests for %d distinct names of %d"
                           % (where, directories, len(names), len(set(asked)), len(paths)))


def get_all(bench):
    memory, paths = many_variables(bench.dir)
    args = ["get", "--all", "-o", "all.92g", "--force"]
    record, ours, floor = bench.whole_jobs("get-all", args, memory)
    one_pass(record, paths, "on vti:1")
    figure("get --all of %d variables on vti:1, whole command, wall" % MANY, ours[0] * 1000, "ms",
           "(one directory and %d requests, from the record; %s: %.1f ms, so %.1f x; median of %d)" % (
               MANY, FLOOR, floor[0] * 1000, ours[0] / floor[0], RUNS), "-")
    figure("get --all of %d variables on vti:1, CPU against the library-floor client" % MANY, ours[1] / floor[1],
           "x", "<= 1.2 x (calcwire %.1f ms, %s %.1f ms; median of %d)" % (
               ours[1] * 1000, FLOOR, floor[1] * 1000, RUNS), "ok" if ours[1] / floor[1] <= 1.2 else "MISS")
    # On two wires, once: the same pass at the pace of the wire.
    record = os.path.join(bench.dir, "get-all-cable.record")
    with bench.calculator(memory, record=record, cable=os.path.join(bench.dir, "cable")) as calc:
        wall = bench.timed(bench.command(args, calc.port))[0]
        calc.stop()
    one_pass(record, paths, "on two wires")
    with open(record) as f:
        wire_bytes = sum(1 for _ in f)
    figure("get --all of %d variables on two wires (cable:PATH), whole command" % MANY, wall, "s",
           "(one directory and %d requests, from the record; %d bytes on the wire, %.1f KB/s)" % (
               MANY, wire_bytes, wire_bytes / wall / 1000), "-")


# --- ls of each model, with --model auto and with the model named -----------

TICK_MS = 1000 / 18.2
WAIT_SLACK_MS = 20  # the naps between looks at the port, the TI-92's ready check, a loaded machine
ONE_EXCHANGE_MS = 10


def asked(build, option):
    """What calcwire-bench-models says: the models, the probe's ticks."""
    program = os.path.join(build, "bench", "calcwire-bench-models")
    return subprocess.run([program, option], stdout=subprocess.PIPE, text=True, check=True).stdout.split()


def ls_of_each_model(bench, build):
    """ls as a user runs it on each model's calculator: with auto (the probe,
    the family's ready check first) against the model named, alternated. A
    family model costs the same one ready check either way; a TI-92 named
    gets none, with auto it waits out the family's unanswered one."""
    ticks = int(asked(build, "--probe-ticks")[0])
    for model in asked(build, "--models"):
        auto, named = [], []
        for _ in range(RUNS):
            for times, option in ((auto, "auto"), (named, model)):
                with bench.calculator("samples", model=model):
                    times.append(bench.timed(bench.command(["ls", "--model", option]))[0] * 1000)
        auto, named = median(auto), median(named)
        what = "ls on vti:1 against calcwire-vcalc --model %s, --model auto, wall" % model
        if model == "ti92":
            shortest, longest = (ticks - 1) * TICK_MS, ticks * TICK_MS + WAIT_SLACK_MS
            figure(what, auto, "ms", "the probe's wait (auto - named: %.1f ms) in %.1f to %.1f ms "
                   "(--model ti92, no ready check: %.1f ms; median of %d)" % (
                       auto - named, shortest, longest, named, RUNS),
                   "ok" if shortest < auto - named <= longest else "MISS")
        else:
            figure(what, auto, "ms", "<= --model %s + %d ms, the same one ready check (--model %s: %.1f ms; "
                   "median of %d)" % (model, ONE_EXCHANGE_MS, model, named, RUNS),
                   "ok" if auto <= named + ONE_EXCHANGE_MS else "MISS")


def main():
    build = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="calcwire-bench-commands-") as directory:
        bench = Bench(build, directory, os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None)
        sixty_kb = calcwire_testing.group_file(
            [("prog%d" % i, calcwire_testing.program_bytes(7500, seed=i)) for i in range(8)])
        calcwire_testing.write_file(os.path.join(directory, "sixty.92@"), sixty_kb)
        jobs = [("ls", ["ls"], "samples"),
                ("screenshot", ["screenshot", "shot.png", "--force"], "samples"),
                ("put 60 KB", ["put", "sixty.92@"], "empty")]
        records = {}
        for name, args, memory in jobs:
            record, ours, floor = bench.whole_jobs(name.split()[0], args, memory)
            records[name] = record
            figure("%s on vti:1, whole command, wall" % name, ours[0] * 1000, "ms",
                   "(%s: %.1f ms, so %.1f x; median of %d)" % (FLOOR, floor[0] * 1000, ours[0] / floor[0], RUNS), "-")
            cpu_ratio = ours[1] / floor[1]
            if name.startswith("put"):
                figure("put 60 KB on vti:1, CPU against the library-floor client", cpu_ratio, "x",
                       "<= 1.2 x (calcwire %.1f ms, %s %.1f ms; median of %d)" % (
                           ours[1] * 1000, FLOOR, floor[1] * 1000, RUNS), "ok" if cpu_ratio <= 1.2 else "MISS")
            else:
                figure("%s on vti:1, whole command, CPU" % name, ours[1] * 1000, "ms",
                       "(%s: %.1f ms, so %.1f x; median of %d)" % (FLOOR, floor[1] * 1000, cpu_ratio, RUNS), "-")
        ours = median(bench.first_byte(bench.command(["ls"])) for _ in range(FIRST_BYTE_RUNS)) * 1000
        floor = median(bench.first_byte([bench.reference, "replay", records["ls"]])
                       for _ in range(FIRST_BYTE_RUNS)) * 1000
        figure("ls on a byte cable (vti:1), start to its first byte", ours, "ms",
               "<= 10 ms (%s: %.1f ms; median of %d)" % (FLOOR, floor, FIRST_BYTE_RUNS),
               "ok" if ours <= 10 else "MISS")
        get_all(bench)
        ls_of_each_model(bench, build)
    return 0


if __name__ == "__main__":
    sys.exit(main())
