"""The command line over libticables2's virtual link, as a user runs it:
calcwire with --port vti:1 (or CALCWIRE_LPT1=vti:1) against calcwire-vcalc
--vti 2, each command's results byte for byte those of the same command over
a virtual cable file against calcwire-vcalc --cable; and the line and exit
code of a library cable that cannot be opened.

The virtual link is System V shared memory with fixed keys: run this script in
an IPC namespace of its own (unshare -i), where its tests take the link one
after another.

    test_vti_commands.py CALCWIRE CALCWIRE_VCALC
"""

import filecmp
import glob
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

CALCWIRE = os.path.abspath(sys.argv[1])
VCALC = os.path.abspath(sys.argv[2])
LIMIT = 120  # seconds; generous, for a loaded machine
PROGRAM_TYPE = 0x12
PROGRAM_TAG = 0xDC
DESCRIPTION = "over either link"


def environment(extra=None):
    env = {k: v for k, v in os.environ.items() if not k.startswith("CALCWIRE_LPT")}
    env.update(extra or {})
    return env


def run(*args, env=None, cwd=None):
    return subprocess.run([CALCWIRE, *args], capture_output=True, text=True, timeout=LIMIT, env=environment(env),
                          cwd=cwd, stdin=subprocess.DEVNULL)


def group_file(name, content_bytes):
    """A group file holding one program of that many bytes."""
    content = bytes((i * 7) & 0xFF for i in range(content_bytes - 1)) + bytes([PROGRAM_TAG])
    data = struct.pack(">H", len(content)) + content
    n = len(name)
    entry = bytes([n + 4, n + 6, 0, PROGRAM_TYPE, n]) + name.encode() + struct.pack("<H", len(data))
    entry += data[1:] + b"\x00"
    head = b"**TI92**\x1a\x0c\x00".ljust(53, b" ")
    return head + struct.pack("<H", n + 8 + len(data)) + entry + b"\x00\x00"


def wait_for(condition, what):
    deadline = time.monotonic() + LIMIT
    while not condition():
        if time.monotonic() >= deadline:
            raise AssertionError("gave up waiting for " + what)
        time.sleep(0.02)


def catches_sigusr1(pid):
    """Whether the process has its SEND key (SIGUSR1) in hand yet."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("SigCgt:"):
                    return (int(line.split()[1], 16) >> (signal.SIGUSR1 - 1)) & 1 != 0
    except FileNotFoundError:
        pass
    return False


def same_tree(test, left, right):
    """Two directories hold the same files with the same bytes."""
    names = sorted(os.path.relpath(p, left) for p in glob.glob(left + "/**", recursive=True) if os.path.isfile(p))
    others = sorted(os.path.relpath(p, right) for p in glob.glob(right + "/**", recursive=True) if os.path.isfile(p))
    test.assertTrue(names, left)
    test.assertEqual(names, others)
    for name in names:
        test.assertTrue(filecmp.cmp(os.path.join(left, name), os.path.join(right, name), shallow=False), name)


class Calculator:
    """calcwire-vcalc at the far end of a link: "cable" (a cable file in the
    test's directory) or "vti" (end 2 of the virtual link)."""

    def __init__(self, test, link, *options):
        self.dump = os.path.join(test.dir, link + "-dump")
        args = [VCALC, "--listen-ms", "20", "--dump-memory", self.dump, *options]
        if link == "cable":
            cable = os.path.join(test.dir, "cable-file")
            if os.path.exists(cable):
                os.remove(cable)
            args += ["--cable", cable]
            self.port = "cable:" + cable
        else:
            args += ["--vti", "2"]
            self.port = "vti:1"
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True)
        test.addCleanup(self.stop)
        wait_for(lambda: catches_sigusr1(self.process.pid) or self.process.poll() is not None, "calcwire-vcalc")
        if self.process.poll() is not None:
            test.fail("calcwire-vcalc ended: " + self.process.stderr.read())

    def press_send(self):
        self.process.send_signal(signal.SIGUSR1)

    def stop(self):
        """Ends it; what it held is then in its dump directory."""
        if self.process.returncode is None:
            self.process.terminate()
            self.process.wait(LIMIT)
            self.process.stderr.close()
        return self.process.returncode


class Directory(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="calcwire-vti-cli-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def path(self, *names):
        return os.path.join(self.dir, *names)

    def receive(self, calculator, target, *extra, env=None):
        """A receive as a user runs it: SEND pressed once the PC says it is ready."""
        args = [CALCWIRE, "receive", target, "--description", DESCRIPTION, *extra]
        receive = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True, env=environment(env))
        said = []
        wait_for(lambda: "Ready to receive" in (said.append(receive.stderr.readline()) or said[-1])
                 or receive.poll() is not None, "ready to receive")
        calculator.press_send()
        # The rest is read through the same buffered stream: lines already in
        # its buffer are part of it (communicate() would read past them).
        try:
            receive.wait(LIMIT)
        except subprocess.TimeoutExpired:
            receive.kill()
            receive.wait()
            said.append(receive.stderr.read())
            receive.stderr.close()
            self.fail("the receive did not end: " + "".join(said))
        said.append(receive.stderr.read())
        receive.stderr.close()
        return receive.returncode, "".join(said)


class SameAsOnACableTest(Directory):
    """Each scenario runs once against calcwire-vcalc on a cable file and once
    on the virtual link, into a directory of its own; the two must agree."""

    def both(self, scenario, *options):
        results = {}
        for link in ("cable", "vti"):
            os.mkdir(self.path(link))
            calculator = Calculator(self, link, *options)
            results[link] = scenario(calculator, self.path(link))
            self.assertEqual(calculator.stop(), 0, link)
        return results["cable"], results["vti"]

    def test_ls_says_the_same(self):
        def scenario(calculator, out):
            table = run("ls", "--port", calculator.port)
            listing = run("ls", "--json", "--port", calculator.port)
            self.assertEqual((table.returncode, listing.returncode), (0, 0), table.stderr + listing.stderr)
            self.assertEqual(table.stderr + listing.stderr, "")
            return table.stdout, listing.stdout

        on_cable, on_vti = self.both(scenario)
        self.assertGreater(len(json.loads(on_vti[1])["variables"]), 1)
        self.assertEqual(on_vti, on_cable)

    def test_get_fetches_the_same_files(self):
        def scenario(calculator, out):
            names = [v["folder"] + "\\" + v["name"]
                     for v in json.loads(run("ls", "--json", "--port", calculator.port).stdout)["variables"]]
            lines = []
            for args in (["hello", "-o", os.path.join(out, "one.92s")],
                         ["hello", "-o", os.path.join(out, "one.92@")],
                         [*names, "-o", os.path.join(out, "all.92g")],
                         [*names, "-o", os.path.join(out, "all.92@")],
                         ["work\\todo", "main\\demo", "-o", out + "/"]):
                result = run("get", *args, "--port", calculator.port)
                self.assertEqual(result.returncode, 0, result.stderr)
                lines.append(result.stderr.replace(out, "OUT"))
            return lines

        on_cable, on_vti = self.both(scenario)
        self.assertEqual(on_vti, on_cable)
        same_tree(self, self.path("cable"), self.path("vti"))
        self.assertEqual(len(os.listdir(self.path("vti"))), 6)

    def test_receive_writes_the_same_files(self):
        def scenario(calculator, out):
            said = []
            for name in ("all.92@", "all.92g"):
                code, text = self.receive(calculator, os.path.join(out, name), "--port", calculator.port)
                self.assertEqual(code, 0, text)
                said.append(text.replace(out, "OUT"))
            return said

        on_cable, on_vti = self.both(scenario)
        self.assertEqual(on_vti, on_cable)
        self.assertIn('  receiving "work\\todo"', on_vti[0])
        same_tree(self, self.path("cable"), self.path("vti"))

    def test_screenshot_saves_the_same_pictures(self):
        def scenario(calculator, out):
            for name in ("screen.bmp", "screen.png"):
                result = run("screenshot", os.path.join(out, name), "--port", calculator.port, "-q")
                self.assertEqual(result.returncode, 0, result.stderr)

        self.both(scenario)
        self.assertEqual(os.path.getsize(self.path("vti", "screen.bmp")), 4158)
        same_tree(self, self.path("cable"), self.path("vti"))

    def test_send_and_put_store_the_same_variables(self):
        one, big = self.path("one.92@"), self.path("big.92@")
        with open(one, "wb") as f:
            f.write(group_file("one", 300))
        with open(big, "wb") as f:
            f.write(group_file("big", 9000))
        other = self.path("other.92@")
        with open(other, "wb") as f:
            f.write(group_file("one", 120))

        def scenario(calculator, out):
            codes = []
            for args in (["send", one, big], ["put", other], ["put", other, "--force"]):
                result = run(*args, "--port", calculator.port)
                codes.append((args[0], result.returncode, result.stderr))
            return codes

        on_cable, on_vti = self.both(scenario, "--empty", "--dump-format", "ti")
        self.assertEqual([code for _, code, _ in on_vti], [0, 1, 0], on_vti)
        self.assertEqual(on_vti, on_cable)
        same_tree(self, self.path("cable-dump"), self.path("vti-dump"))
        self.assertTrue(os.path.exists(self.path("vti-dump", "big.92p")))

    def test_the_port_from_the_environment(self):
        def scenario(calculator, out):
            env = {"CALCWIRE_LPT1": calculator.port}
            listing = run("ls", env=env)
            self.assertEqual(listing.returncode, 0, listing.stderr)
            code, text = self.receive(calculator, os.path.join(out, "all.92@"), env=env)
            self.assertEqual(code, 0, text)
            fetched = run("get", "primes", "-o", os.path.join(out, "primes.92l"), env=env)
            self.assertEqual(fetched.returncode, 0, fetched.stderr)
            return listing.stdout

        on_cable, on_vti = self.both(scenario)
        self.assertEqual(on_vti, on_cable)
        same_tree(self, self.path("cable"), self.path("vti"))


class VirtualLinkTest(Directory):
    def test_ctrl_c_in_the_middle_of_a_get_then_a_whole_one(self):
        loaded = self.path("big.92@")
        with open(loaded, "wb") as f:
            f.write(group_file("big", 20000))
        calculator = Calculator(self, "vti", "--empty", "--load", loaded)
        out = self.path("out")
        os.mkdir(out)
        get = subprocess.Popen([CALCWIRE, "get", "big", "-o", out, "--port", calculator.port],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               text=True, env=environment())
        seen = []
        wait_for(lambda: "receiving" in (seen.append(get.stderr.readline()) or seen[-1]) or get.poll() is not None,
                 "the variable")
        get.send_signal(signal.SIGINT)
        self.assertEqual(get.wait(LIMIT), 130, "".join(seen) + get.stderr.read())
        get.stderr.close()
        self.assertEqual(os.listdir(out), [])
        result = run("get", "big", "-o", out, "--port", calculator.port)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(os.listdir(out), ["big.92p"])
        back = self.path("back.92@")
        self.assertEqual(run("convert", os.path.join(out, "big.92p"), "-o", back).returncode, 0)
        with open(back, "rb") as f, open(loaded, "rb") as g:
            self.assertEqual(f.read()[53:-2], g.read()[53:-2])

    def test_ctrl_c_in_the_middle_of_a_receive_then_a_whole_one(self):
        loaded = self.path("big.92@")
        with open(loaded, "wb") as f:
            f.write(group_file("big", 20000))
        calculator = Calculator(self, "vti", "--empty", "--load", loaded)
        out = self.path("out")
        os.mkdir(out)
        target = os.path.join(out, "got.92@")
        receive = subprocess.Popen([CALCWIRE, "receive", target, "--port", calculator.port],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   text=True, env=environment())
        seen = []
        wait_for(lambda: "Ready to receive" in (seen.append(receive.stderr.readline()) or seen[-1])
                 or receive.poll() is not None, "ready")
        calculator.press_send()
        wait_for(lambda: "receiving" in (seen.append(receive.stderr.readline()) or seen[-1])
                 or receive.poll() is not None, "the variable")
        receive.send_signal(signal.SIGINT)
        self.assertEqual(receive.wait(LIMIT), 130, "".join(seen) + receive.stderr.read())
        receive.stderr.close()
        self.assertEqual(os.listdir(out), [])
        code, said = self.receive(calculator, target, "--port", calculator.port)
        self.assertEqual(code, 0, said)
        with open(target, "rb") as f, open(loaded, "rb") as g:
            self.assertEqual(f.read()[53:-2], g.read()[53:-2])  # the file checksum aside

    def test_ports_names_the_cable(self):
        result = run("ports", env={"CALCWIRE_LPT2": "vti:1"})
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.splitlines()[1].split()[:2], ["LPT2", "vti:1"])


def silverlink_plugged_in():
    for vendor in glob.glob("/sys/bus/usb/devices/*/idVendor"):
        with open(vendor) as f, open(os.path.join(os.path.dirname(vendor), "idProduct")) as g:
            if f.read().strip() == "0451" and g.read().strip() == "e001":
                return True
    return False


class UnopenableCableTest(Directory):
    def test_one_line_naming_the_cable_and_exit_2(self):
        cases = [(["--port", "graylink:/nonexistent"], {}, "graylink:/nonexistent"),
                 (["--port", "blacklink:/nonexistent"], {}, "blacklink:/nonexistent"),
                 ([], {"CALCWIRE_LPT1": "graylink:/nonexistent"}, "LPT1 (graylink:/nonexistent)"),
                 (["--port", "LPT3"], {"CALCWIRE_LPT3": "blacklink:/nonexistent"}, "LPT3 (blacklink:/nonexistent)")]
        if not silverlink_plugged_in():
            cases += [(["--port", "silverlink"], {}, "silverlink"), (["--port", "silverlink:2"], {}, "silverlink:2")]
        for command in (["receive", "x.92@"], ["send", self.path("one.92@")], ["ls"], ["get", "hello"],
                        ["put", self.path("one.92@")], ["screenshot", "x.bmp"]):
            with open(self.path("one.92@"), "wb") as f:
                f.write(group_file("one", 40))
            for extra, env, named in cases:
                result = run(*command, *extra, env=env, cwd=self.dir)
                what = (command[0], extra, env)
                self.assertEqual(result.returncode, 2, what)
                self.assertEqual(len(result.stderr.splitlines()), 1, (what, result.stderr))
                self.assertTrue(result.stderr.startswith("calcwire: " + named + ": cannot open the cable "),
                                (what, result.stderr))
                self.assertEqual(self.left_over(), ["one.92@"], what)

    def left_over(self):
        return sorted(os.listdir(self.dir))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
