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
import functools
import glob
import json
import os
import signal
import sys
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import calcwire_testing  # noqa: E402
from calcwire_testing import RECEIVE_READY, Started, program_file, write_file  # noqa: E402

CALCWIRE = os.path.abspath(sys.argv[1])
VCALC = os.path.abspath(sys.argv[2])
DESCRIPTION = "over either link"
run = functools.partial(calcwire_testing.run, CALCWIRE)


def same_tree(test, left, right):
    """Two directories hold the same files with the same bytes."""
    names = sorted(os.path.relpath(p, left) for p in glob.glob(left + "/**", recursive=True) if os.path.isfile(p))
    others = sorted(os.path.relpath(p, right) for p in glob.glob(right + "/**", recursive=True) if os.path.isfile(p))
    test.assertTrue(names, left)
    test.assertEqual(names, others)
    for name in names:
        test.assertTrue(filecmp.cmp(os.path.join(left, name), os.path.join(right, name), shallow=False), name)


class Calculator(calcwire_testing.Calculator):
    """calcwire-vcalc at the far end of a link: "cable" (a cable file in the
    test's directory) or "vti" (end 2 of the virtual link)."""

    def __init__(self, test, link, *options):
        self.dump = os.path.join(test.dir, link + "-dump")
        super().__init__(VCALC, "--listen-ms", "20", "--dump-memory", self.dump, *options,
                         cable=os.path.join(test.dir, "cable-file"), vti=link == "vti")
        test.addCleanup(self.stop)


class Directory(calcwire_testing.DirectoryTest):
    prefix = "calcwire-vti-cli-"

    def receive(self, calculator, target, *extra, env=None):
        """A receive as a user runs it: SEND pressed once the PC says it is ready."""
        with Started(CALCWIRE, "receive", target, "--description", DESCRIPTION, *extra, env=env) as receive:
            receive.wait_for_line(RECEIVE_READY)
            calculator.press_send()
            return receive.finish()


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
        self.assertIn("receiving work\\todo (", on_vti[0])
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
        write_file(one, program_file("one", 300))
        write_file(big, program_file("big", 9000))
        other = self.path("other.92@")
        write_file(other, program_file("one", 120))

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
        write_file(loaded, program_file("big", 20000))
        calculator = Calculator(self, "vti", "--empty", "--load", loaded)
        out = self.path("out")
        os.mkdir(out)
        with Started(CALCWIRE, "get", "big", "-o", out, "--port", calculator.port) as get:
            get.wait_for_line("fetching main\\big")
            get.send_signal(signal.SIGINT)
            code, said = get.finish()
            self.assertEqual(code, 130, said)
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
        write_file(loaded, program_file("big", 20000))
        calculator = Calculator(self, "vti", "--empty", "--load", loaded)
        out = self.path("out")
        os.mkdir(out)
        target = os.path.join(out, "got.92@")
        with Started(CALCWIRE, "receive", target, "--port", calculator.port) as receive:
            receive.wait_for_line(RECEIVE_READY)
            calculator.press_send()
            receive.wait_for_line("receiving")
            receive.send_signal(signal.SIGINT)
            code, said = receive.finish()
            self.assertEqual(code, 130, said)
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
            write_file(self.path("one.92@"), program_file("one", 40))
            for extra, env, named in cases:
                result = run(*command, *extra, env=env, cwd=self.dir)
                what = (command[0], extra, env)
                self.assertEqual(result.returncode, 2, what)
                self.assertEqual(len(result.stderr.splitlines()), 1, (what, result.stderr))
                self.assertTrue(result.stderr.startswith("calcwire: " + named + ": cannot open the cable "),
                                (what, result.stderr))
                self.assertEqual(self.left_over(), ["one.92@"], what)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
