"""The command line as a user runs it, without a terminal: every command's
main path and its exit codes, against the virtual TI-92 and against
calcwire-vcalc on a virtual cable.

    test_commands.py CALCWIRE CALCWIRE_VCALC
"""

import functools
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import calcwire_testing  # noqa: E402
from calcwire_testing import (LIMIT, PROGRAM_TYPE, RECEIVE_READY, Calculator, Started, group_file,  # noqa: E402
                              pc_pulls_a_line, png_rows, program_bytes, program_file, read_file, screen_text_in,
                              write_file)

CALCWIRE = os.path.abspath(sys.argv[1])
VCALC = os.path.abspath(sys.argv[2])
run = functools.partial(calcwire_testing.run, CALCWIRE)


class Directory(calcwire_testing.DirectoryTest):
    prefix = "calcwire-cli-"


class UsageTest(unittest.TestCase):
    def test_help_lists_the_commands_there_are_and_each_has_its_own(self):
        result = run("--help")
        self.assertEqual(result.returncode, 0)
        for command in ("receive", "send", "screenshot", "convert", "ls", "get", "put", "ports"):
            self.assertIn("  " + command + " ", result.stdout)
            own = run("help", command)
            self.assertEqual(own.returncode, 0, command)
            self.assertIn("usage: calcwire " + command, own.stdout)
            self.assertIn("example: calcwire " + command, own.stdout)
            self.assertEqual(run(command, "--help").stdout, own.stdout)
        examples = result.stdout.split("examples:\n")[1]
        for command in ("receive", "send", "screenshot", "convert", "ls", "get", "put", "ports"):
            self.assertIn("  calcwire " + command, examples)

    def test_version(self):
        result = run("--version")
        self.assertEqual(result.returncode, 0)
        self.assertRegex(result.stdout, r"^calcwire \d+\.\d+")

    def test_usage_errors_are_one_line_and_exit_2(self):
        cases = [("bogus",), ("receive",), ("receive", "a.txt"), ("send",), ("receive", "a.92@", "--nope"),
                 ("receive", "a.92@", "--port"), ("help", "bogus"), ("screenshot", "a.gif"), ("convert", "x.92@"),
                 ("ls", "x"), ("get",), ("get", "x", "-o", "x.txt"), ("get", "a", "b", "-o", "x.92p"),
                 ("get", "x", "-o", "no-such-directory/"), ("put",), ("put", "missing.92@"), ("ls", "--force"), ("get", "x", "-o", "")]
        for args in cases:
            result = run(*args)
            self.assertEqual(result.returncode, 2, args)
            self.assertEqual(len(result.stderr.splitlines()), 1, (args, result.stderr))
            self.assertTrue(result.stderr.startswith("calcwire: "), args)

    def test_ports_follow_the_environment(self):
        result = run("ports", env={"CALCWIRE_LPT1": "virtual", "CALCWIRE_LPT3": "cable:/tmp/x"})
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout.splitlines(),
                         ["LPT1  virtual (the virtual TI-92)", "LPT2  -", "LPT3  cable:/tmp/x (a virtual cable)",
                          "LPT4  -"])

    def test_ports_name_the_model_of_each_virtual_calculator(self):
        # ports asks no calculator: behind a cable, ls and info tell the model.
        for device, shown in (("virtual:ti92", "TI-92"), ("virtual:ti92p", "TI-92 Plus"),
                              ("virtual:v200", "Voyage 200"), ("virtual:ti89", "TI-89"),
                              ("virtual:ti89t", "TI-89 Titanium")):
            with self.subTest(device=device):
                result = run("ports", env={"CALCWIRE_LPT2": device, "CALCWIRE_LPT1": "none"})
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout.splitlines()[1], "LPT2  %s (the virtual %s)" % (device, shown))
        result = run("ports", env={"CALCWIRE_LPT1": "virtual:ti89x"})
        self.assertTrue(result.stdout.startswith('LPT1  virtual:ti89x (cannot be used: unknown model'), result.stdout)

    def test_ports_mark_values_that_cannot_be_used(self):
        result = run("ports", env={"CALCWIRE_LPT1": "bogus", "CALCWIRE_LPT2": "vti:3", "CALCWIRE_LPT3": "cable:",
                                   "CALCWIRE_LPT4": "cable:/tmp/x"})
        self.assertEqual(result.returncode, 0)
        lines = result.stdout.splitlines()
        self.assertEqual(len(lines), 4, lines)
        self.assertTrue(lines[0].startswith('LPT1  bogus (cannot be used: unknown device "bogus"; use virtual,'), lines)
        self.assertEqual(lines[1], 'LPT2  vti:3 (cannot be used: "vti:3": the number after vti: is 1 to 2)')
        self.assertTrue(lines[2].startswith('LPT3  cable: (cannot be used: cannot open the virtual cable'), lines)
        self.assertEqual(lines[3], "LPT4  cable:/tmp/x (a virtual cable)")

    def test_a_port_that_cannot_be_opened_is_named(self):
        cases = [(["--port", "/dev/parport-none"], {}, "/dev/parport-none"),
                 (["--port", "LPT2"], {"CALCWIRE_LPT1": "virtual"}, "LPT2"),
                 ([], {"CALCWIRE_LPT1": "/dev/parport-none"}, "LPT1 (/dev/parport-none)")]
        for extra, env, named in cases:
            with tempfile.TemporaryDirectory() as directory:
                result = run("receive", "a.92@", *extra, env=env, cwd=directory)
                self.assertEqual(result.returncode, 2, extra)
                self.assertIn("calcwire: " + named, result.stderr)
                self.assertEqual(os.listdir(directory), [])


class VirtualCalculatorTest(Directory):
    def test_receive_store_and_send_back(self):
        group = self.path("all.92@")
        result = run("receive", group, "--port", "virtual", "--description", "evening")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(result.stderr, r"\nreceived \d+ variables \([\d,]+ bytes\) into " + group + "\n$")
        self.assertIn("receiving ", result.stderr)
        self.assertIsNone(screen_text_in(result.stderr), result.stderr)
        with open(group, "rb") as f:
            received = f.read()
        self.assertEqual(received[11:53], b"evening".ljust(42, b" "))

        sent = run("send", group, "--port", "virtual")
        self.assertEqual(sent.returncode, 0, sent.stderr)
        self.assertRegex(sent.stderr, r"\nsent \d+ variables \([\d,]+ bytes\) from " + group + "\n$")
        self.assertIn("sending ", sent.stderr)
        self.assertNotIn("\r", sent.stderr)  # no progress line when standard error is no terminal
        self.assertNotIn(" of ", sent.stderr)
        self.assertEqual(run("send", group, "--port", "virtual", "-q").stderr, "")

        # The maker's group file is what the conversion makes of the same variables.
        ti = self.path("all.92g")
        self.assertEqual(run("receive", ti, "--port", "virtual", "--description", "evening").returncode, 0)
        converted = self.path("converted.92g")
        self.assertEqual(run("convert", group, "-o", converted).returncode, 0)
        with open(ti, "rb") as a, open(converted, "rb") as b:
            self.assertEqual(a.read(), b.read())
        self.assertNotIn("received.92@", " ".join(self.left_over()))

    def test_ls_as_a_table_and_as_json(self):
        table = run("ls", "--port", "virtual")
        self.assertEqual(table.returncode, 0, table.stderr)
        self.assertEqual(table.stderr, "")
        listing = run("ls", "--port", "virtual", "--json")
        self.assertEqual(listing.returncode, 0, listing.stderr)
        parsed = json.loads(listing.stdout)
        self.assertGreater(parsed["free"], 0)
        self.assertIn("main", parsed["folders"])
        self.assertTrue(parsed["variables"])
        lines = table.stdout.splitlines()
        self.assertEqual(lines[-1], "free memory: %d bytes" % parsed["free"])
        self.assertEqual(lines[0], "calculator: TI-92")
        for variable, line in zip(parsed["variables"], lines[2:]):
            self.assertEqual(set(variable), {"folder", "name", "type", "type_name", "size"})
            self.assertIn(variable["folder"], parsed["folders"])
            self.assertEqual(line.split(), [variable["folder"], variable["name"], variable["type_name"],
                                            str(variable["size"])])

    def test_a_receive_into_a_makers_file_is_refused_before_the_calculator_is_asked(self):
        os.mkdir(self.path("dir.92g"))
        os.mkdir(self.path("dir.92p"))
        # (target, extra options, why)
        cases = [
            (self.path("dir.92g"), ["--force"], "Is a directory"),
            (self.path("dir.92p"), ["--force"], "Is a directory"),
            (self.path("dir.92p"), [], "Is a directory"),
            (self.path("missing", "x.92g"), [], "No such file or directory"),
            (self.path("missing", "x.92s"), [], "No such file or directory"),
        ]
        for target, extra, why in cases:
            refused = run("receive", target, "--port", "virtual", *extra)
            self.assertEqual(refused.returncode, 2, (target, refused.stderr))
            # one line, and no line of a transfer before it
            self.assertEqual(refused.stderr, "calcwire: %s: cannot be created: %s\n" % (target, why), target)
        self.assertEqual(os.listdir(self.path("dir.92g")), [])
        self.assertEqual(os.listdir(self.path("dir.92p")), [])

    def test_convert_into_a_directory_replaces_its_files_only_with_force(self):
        group = write_file(self.path("in.92@"), group_file([("one", program_bytes(20)), ("two", program_bytes(30))]))
        out = self.path("out")
        os.mkdir(out)
        kept = write_file(os.path.join(out, "two.92p"), b"the user's own file")
        for target in (out, out + "/"):
            refused = run("convert", group, "-o", target)
            self.assertEqual(refused.returncode, 2, refused.stderr)
            self.assertEqual(refused.stderr, "calcwire: %s: exists, and replacing it was not asked for: "
                             "nothing written\n" % os.path.join(out, "two.92p"))
            self.assertEqual(sorted(os.listdir(out)), ["two.92p"])  # nothing else written either
            self.assertEqual(read_file(kept), b"the user's own file")
        replaced = run("convert", group, "-o", out, "--force")
        self.assertEqual(replaced.returncode, 0, replaced.stderr)
        self.assertEqual(sorted(os.listdir(out)), ["one.92p", "two.92p"])
        self.assertNotEqual(read_file(kept), b"the user's own file")

    def test_get_is_what_a_receive_holds_and_put_replaces_only_with_force(self):
        listing = json.loads(run("ls", "--port", "virtual", "--json").stdout)
        string = next(v for v in listing["variables"] if v["type_name"] == "string" and v["folder"] == "main")
        name = string["name"]
        # The receive's variables converted one file a variable: the calculator's bytes.
        whole = self.path("all.92@")
        self.assertEqual(run("receive", whole, "--port", "virtual", "-q").returncode, 0)
        converted = self.path("converted")
        os.mkdir(converted)
        self.assertEqual(run("convert", whole, "-o", converted + "/").returncode, 0)
        with open(os.path.join(converted, name + ".92s"), "rb") as f:
            held = f.read()

        fetched = run("get", name, "--port", "virtual", cwd=self.dir)  # default: the current directory
        self.assertEqual(fetched.returncode, 0, fetched.stderr)
        size = "(%d bytes)" % string["size"]
        self.assertEqual(fetched.stderr.splitlines(), ["fetching main\\%s %s" % (name, size),
                                                       "fetched 1 variable %s into %s.92s" % (size, name)])
        out = self.path("out")
        os.mkdir(out)
        self.assertEqual(run("get", name, "-o", out, "--port", "virtual").returncode, 0)
        single = self.path("one.92s")
        quiet = run("get", name, "-o", single, "--port", "virtual", "-q")
        self.assertEqual((quiet.returncode, quiet.stderr), (0, ""))
        for path in (self.path(name + ".92s"), os.path.join(out, name + ".92s"), single):
            with open(path, "rb") as f:
                self.assertEqual(f.read(), held, path)

        again = run("get", name, "-o", single, "--port", "virtual")
        self.assertEqual(again.returncode, 2)
        self.assertIn(single + ": exists; --force replaces it", again.stderr)
        self.assertEqual(run("get", name, "-o", single, "--port", "virtual", "--force").returncode, 0)

        for quiet in ([], ["-q"]):
            refused = run("put", single, "--port", "virtual", *quiet)
            self.assertEqual(refused.returncode, 1)
            self.assertEqual(refused.stderr.splitlines(),
                             ["calcwire: " + single + ": main\\" + name + " is already on the calculator: "
                              "not replaced without force"])
        replaced = run("put", single, "--port", "virtual", "--force")
        self.assertEqual(replaced.returncode, 0, replaced.stderr)
        self.assertEqual(replaced.stderr.splitlines(), ["sending main\\%s %s" % (name, size),
                                                        "sent 1 variable %s from %s" % (size, single)])
        self.assertEqual(run("put", single, "--port", "virtual", "--force", "-q").stderr, "")

    def test_a_fetch_into_one_file_and_into_a_directory_close_with_what_they_wrote(self):
        listing = json.loads(run("ls", "--port", "virtual", "--json").stdout)
        sizes = {v["folder"] + "\\" + v["name"]: v["size"] for v in listing["variables"]}
        both = self.path("both.92g")
        fetched = run("get", "hello", "work\\todo", "-o", both, "--port", "virtual")
        self.assertEqual(fetched.returncode, 0, fetched.stderr)
        total = sizes["main\\hello"] + sizes["work\\todo"]
        self.assertEqual(fetched.stderr.splitlines()[-1], "fetched 2 variables (%d bytes) into %s" % (total, both))
        self.assertEqual(len(fetched.stderr.splitlines()), 3, fetched.stderr)
        self.assertIsNone(screen_text_in(fetched.stderr), fetched.stderr)
        out = self.path("out")
        os.mkdir(out)
        into = run("get", "hello", "work\\todo", "-o", out + "/", "--port", "virtual")
        self.assertEqual(into.returncode, 0, into.stderr)
        closing = [line for line in into.stderr.splitlines() if line.startswith("fetched")]
        self.assertEqual(closing, ["fetched 1 variable (%d bytes) into %s/hello.92s" % (sizes["main\\hello"], out),
                                   "fetched 1 variable (%d bytes) into %s/work.todo.92s" % (sizes["work\\todo"], out)])
        self.assertIsNone(screen_text_in(into.stderr), into.stderr)

    def test_get_of_a_missing_name_writes_nothing(self):
        for out in ("x.92g", "x.92@", "dir"):
            os.makedirs(self.path("dir"), exist_ok=True)
            result = run("get", "hello", "nosuch", "-o", self.path(out), "--port", "virtual")
            self.assertEqual(result.returncode, 1, out)
            self.assertEqual(result.stderr.splitlines(), ["calcwire: nosuch: no variable of that name on the calculator"])
            self.assertEqual(self.left_over(), ["dir"])
            self.assertEqual(os.listdir(self.path("dir")), [])

    def test_an_existing_output_is_kept_without_force(self):
        for args in (["receive", "x.92@", "--port", "virtual"], ["screenshot", "x.bmp", "--port", "virtual"],
                     ["convert", "in.92@", "-o", "x.92@"]):
            target = self.path(args[1] if args[0] != "convert" else "x.92@")
            with open(target, "wb") as f:
                f.write(b"old")
            shutil.copy(self.path("x.92@"), self.path("in.92@")) if args[0] == "convert" else None
            result = run(*args, cwd=self.dir)
            self.assertEqual(result.returncode, 2, args)
            self.assertIn("exists; --force replaces it", result.stderr)
            with open(target, "rb") as f:
                self.assertEqual(f.read(), b"old")
            os.remove(target)

    def test_receive_force_replaces(self):
        target = self.path("x.92@")
        with open(target, "wb") as f:
            f.write(b"old")
        self.assertEqual(run("receive", target, "--port", "virtual", "--force").returncode, 0)
        with open(target, "rb") as f:
            self.assertTrue(f.read().startswith(b"**TI92**"))

    def test_a_file_that_cannot_be_created(self):
        target = self.path("no-such-directory/x.92@")
        result = run("receive", target, "--port", "virtual")
        self.assertEqual(result.returncode, 2)
        self.assertIn(target + ": cannot be created: No such file or directory", result.stderr)

    def test_files_that_cannot_be_read(self):
        missing = run("send", self.path("missing.92@"), "--port", "virtual")
        self.assertEqual(missing.returncode, 2)
        self.assertIn("missing.92@: cannot be read: No such file or directory", missing.stderr)
        junk = self.path("junk.92@")
        with open(junk, "wb") as f:
            f.write(b"not a group file at all")
        result = run("send", junk, "--port", "virtual")
        self.assertEqual(result.returncode, 2)
        self.assertIn("junk.92@: not a group file", result.stderr)

    @unittest.skipUnless(os.geteuid() == 0 and shutil.which("setpriv"), "needs root to become nobody")
    def test_a_file_the_user_may_not_read(self):
        private = self.path("private.92@")
        write_file(private, program_file("p", 10))
        os.chmod(private, 0o600)
        result = subprocess.run(["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", CALCWIRE, "send",
                                 private, "--port", "virtual"], capture_output=True, text=True, timeout=LIMIT)
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("private.92@: cannot be read: Permission denied", result.stderr)

    def test_screenshot_bmp_and_png(self):
        bmp = self.path("s.bmp")
        quiet = run("screenshot", bmp, "--port", "virtual", "-q")
        self.assertEqual((quiet.returncode, quiet.stdout, quiet.stderr), (0, "", ""))
        with open(bmp, "rb") as f:
            picture = f.read()
        self.assertEqual(len(picture), 4158)
        self.assertEqual(picture[:2], b"BM")
        png = self.path("s.png")
        result = run("screenshot", png, "--port", "virtual")
        self.assertEqual(result.returncode, 0)
        # The closing line and nothing else: no key menu, name field or prompt of the full-screen job.
        self.assertEqual(result.stderr.splitlines(), ["saved the screen (240 x 128) to " + png])
        self.assertEqual(result.stdout, "")
        with open(png, "rb") as f:
            width, height, rows = png_rows(f.read())
        self.assertEqual((width, height), (240, 128))
        # A set bit of the BMP (bottom row first) is black: zero in a 1-bit grey PNG.
        bmp_rows = [picture[62 + (127 - row) * 32:62 + (127 - row) * 32 + 30] for row in range(128)]
        self.assertEqual(rows, [bytes(~b & 0xFF for b in row) for row in bmp_rows])
        self.assertGreater(sum(bin(b).count("1") for b in picture[62:]), 0, "a blank screen proves little")


class CableTest(Directory):
    def start_calculator(self, *extra):
        calculator = Calculator(VCALC, *extra, cable=self.path("cable"))
        self.addCleanup(calculator.stop)
        return calculator, calculator.port

    def test_ctrl_c_in_the_middle_of_a_receive_then_a_whole_one(self):
        loaded = self.path("big.92@")
        write_file(loaded, program_file("big", 20000))
        calculator, port = self.start_calculator("--empty", "--load", loaded)
        out = os.path.join(self.dir, "out")
        os.mkdir(out)
        target = os.path.join(out, "got.92@")
        with Started(CALCWIRE, "receive", target, "--port", port) as receive:
            receive.wait_for_line(RECEIVE_READY)
            calculator.press_send()
            receive.wait_for_line("receiving")
            receive.send_signal(signal.SIGINT)
            self.assertEqual(receive.finish()[0], 130)
        self.assertEqual(os.listdir(out), [])

        with Started(CALCWIRE, "receive", target, "--port", port) as again:
            again.wait_for_line(RECEIVE_READY)
            calculator.press_send()
            code, said = again.finish()
            self.assertEqual(code, 0, said)
        with open(target, "rb") as f, open(loaded, "rb") as g:
            self.assertEqual(f.read()[53:-2], g.read()[53:-2])  # the file checksum aside

    def test_a_refused_variable_is_reported_skipped_and_exits_1(self):
        calculator, port = self.start_calculator("--empty", "--refuse", "two", "--dump-memory", self.path("dump"))
        first, second = self.path("one.92@"), self.path("two.92@")
        write_file(first, program_file("one", 40))
        write_file(second, program_file("two", 40))
        result = run("send", second, first, "--port", port)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("two refused by the calculator", result.stderr)
        self.assertIn("sent 0 of 1 variable (0 bytes) from " + second + "; two refused by the calculator\n", result.stderr)
        self.assertIn("sent 1 variable (42 bytes) from " + first + "\n", result.stderr)
        self.assertIsNone(screen_text_in(result.stderr), result.stderr)
        calculator.stop()
        stored = os.listdir(self.path("dump"))
        self.assertTrue(any(name.startswith("one.") for name in stored), stored)
        self.assertFalse(any(name.startswith("two.") for name in stored), stored)

    def test_each_receive_and_send_ends_with_its_closing_line_and_no_window_text(self):
        two = write_file(self.path("two.92@"), group_file([("one", program_bytes(40)), ("two", program_bytes(60))]))
        out = self.path("got.92@")
        # what, the calculator's options, the command, its exit code, its lines on standard error
        cases = [
            ("receive", ["--load", two, "--send-when-listening"], ["receive", out], 0,
             [RECEIVE_READY + " (Ctrl-C stops)", "receiving one (42 bytes)", "receiving two (62 bytes)",
              "received 2 variables (104 bytes) into " + out]),
            ("receive quiet", ["--load", two, "--send-when-listening"], ["receive", out, "--force", "-q"], 0, []),
            ("send", [], ["send", two], 0,
             ["sending one (42 bytes)", "sending two (62 bytes)", "sent 2 variables (104 bytes) from " + two]),
            ("send quiet", [], ["send", two, "-q"], 0, []),
            ("one refused", ["--refuse", "two"], ["send", two], 1,
             ["sending one (42 bytes)", "sending two (62 bytes)", "two refused by the calculator",
              "sent 1 of 2 variables (42 bytes) from " + two + "; two refused by the calculator"]),
            ("all refused", ["--refuse-all"], ["send", two, "-q"], 1, []),
            ("checksum error", ["--checksum-error"], ["send", two], 1,
             ["sending one (42 bytes)", "calcwire: the calculator found a packet damaged",
              "calcwire: " + two + ": the transfer did not complete"]),
        ]
        for what, options, command, code, lines in cases:
            with self.subTest(what):
                cable = self.path("cable-" + what.replace(" ", "-"))
                with Calculator(VCALC, "--empty", *options, cable=cable) as calculator:
                    result = run(*command, "--port", calculator.port)
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertEqual(result.stderr.splitlines(), lines)
                self.assertIsNone(screen_text_in(result.stderr), result.stderr)
        with open(out, "rb") as f:
            self.assertEqual(f.read()[53:-2], calcwire_testing.read_file(two)[53:-2])

    def test_ctrl_c_in_a_send_that_nobody_answers(self):
        cable = self.path("cable")
        group = self.path("one.92@")
        write_file(group, program_file("one", 40))
        send = Started(CALCWIRE, "send", group, "--port", "cable:" + cable)
        self.addCleanup(send.close)
        calcwire_testing.wait_for(lambda: pc_pulls_a_line(cable), "the first bit on the cable")
        send.send_signal(signal.SIGINT)
        self.assertEqual(send.finish()[0], 130)
        self.assertFalse(pc_pulls_a_line(cable), "the PC still pulls a line")

    def test_ctrl_c_in_a_screenshot_that_nobody_answers_writes_nothing_and_says_nothing(self):
        cable = self.path("cable")
        target = self.path("shot.png")
        shot = Started(CALCWIRE, "screenshot", target, "--port", "cable:" + cable)
        self.addCleanup(shot.close)
        calcwire_testing.wait_for(lambda: pc_pulls_a_line(cable), "the request's first bit on the cable")
        shot.send_signal(signal.SIGINT)
        self.assertEqual(shot.finish(), (130, ""))
        self.assertFalse(pc_pulls_a_line(cable), "the PC still pulls a line")
        self.assertEqual(self.left_over(), ["cable"])

    def test_receive_one_variable_and_a_screenshot_on_a_cable(self):
        loaded = self.path("one.92@")
        write_file(loaded, program_file("prog", 500))
        calculator, port = self.start_calculator("--empty", "--load", loaded, "--send-when-listening")
        single = self.path("prog.92p")
        result = run("receive", single, "--port", port)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stderr.endswith("received 1 variable (502 bytes) into " + single + "\n"), result.stderr)
        back = self.path("back.92@")
        self.assertEqual(run("convert", single, "-o", back).returncode, 0)
        with open(back, "rb") as f, open(loaded, "rb") as g:
            self.assertEqual(f.read()[53:-2], g.read()[53:-2])

        picture = self.path("screen.bmp")
        result = run("screenshot", picture, "--port", port)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr.splitlines(), ["saved the screen (240 x 128) to " + picture])
        self.assertEqual(os.path.getsize(picture), 4158)

    def test_send_to_the_calculator_on_a_cable(self):
        calculator, port = self.start_calculator("--empty", "--dump-memory", self.path("dump"))
        group = self.path("one.92@")
        write_file(group, program_file("one", 300))
        result = run("send", group, "--port", port)
        self.assertEqual(result.returncode, 0, result.stderr)
        calculator.stop()
        self.assertTrue(any(name.startswith("one.") for name in os.listdir(self.path("dump"))))


    def test_ls_get_and_put_on_a_cable(self):
        loaded = self.path("prog.92@")
        write_file(loaded, program_file("prog", 300))
        dump = self.path("dump")
        calculator, port = self.start_calculator("--empty", "--load", loaded, "--dump-memory", dump,
                                                 "--dump-format", "ti")
        listing = run("ls", "--port", port, "--json")
        self.assertEqual(listing.returncode, 0, listing.stderr)
        self.assertEqual(json.loads(listing.stdout)["variables"],
                         [{"folder": "main", "name": "prog", "type": PROGRAM_TYPE, "type_name": "program",
                           "size": 302}])
        got = self.path("got.92@")
        self.assertEqual(run("get", "prog", "-o", got, "--port", port).returncode, 0)
        with open(got, "rb") as f, open(loaded, "rb") as g:
            self.assertEqual(f.read()[53:-2], g.read()[53:-2])
        out = self.path("out")
        os.mkdir(out)
        self.assertEqual(run("get", "main\\prog", "-o", out, "--port", port).returncode, 0)

        other = self.path("other.92@")
        write_file(other, program_file("prog", 200))
        refused = run("put", other, "--port", port)
        self.assertEqual(refused.returncode, 1, refused.stderr)
        self.assertIn("not replaced without force", refused.stderr)
        self.assertIn(" 302", run("ls", "--port", port).stdout)  # unchanged
        replaced = run("put", other, "--force", "--port", port)
        self.assertEqual(replaced.returncode, 0, replaced.stderr)
        self.assertIn(" 202", run("ls", "--port", port).stdout)
        calculator.stop()
        # The file fetched before the replacement is the calculator's own file of the variable it held then.
        back = self.path("back.92@")
        self.assertEqual(run("convert", os.path.join(out, "prog.92p"), "-o", back).returncode, 0)
        with open(back, "rb") as f, open(loaded, "rb") as g:
            self.assertEqual(f.read()[53:-2], g.read()[53:-2])
        with open(os.path.join(dump, "prog.92p"), "rb") as f, open(other, "rb") as g:
            after = self.path("after.92@")
            with open(self.path("dumped.92p"), "wb") as h:
                h.write(f.read())
            self.assertEqual(run("convert", self.path("dumped.92p"), "-o", after).returncode, 0)
            with open(after, "rb") as h:
                self.assertEqual(h.read()[53:-2], g.read()[53:-2])

    def test_put_larger_than_the_free_memory_is_refused(self):
        calculator, port = self.start_calculator("--empty", "--capacity", "1000")
        big = self.path("big.92@")
        write_file(big, program_file("big", 2000))
        result = run("put", big, "--port", port)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
        self.assertEqual(result.stderr, "calcwire: " + big + ": not enough free memory on the calculator: "
                                        "2018 bytes needed, 1000 free\n")
        self.assertEqual(json.loads(run("ls", "--port", port, "--json").stdout)["variables"], [])

    def test_a_put_the_calculator_refuses_or_finds_damaged_exits_1(self):
        group = self.path("one.92@")
        write_file(group, group_file([("one", program_bytes(40)), ("two", program_bytes(50))]))
        for fault, closing in (
                (["--refuse-all"], "main\\one refused by the calculator (its memory is full)"),
                (["--refuse", "two"], "sent 1 of 2 variables; main\\two refused by the calculator (its memory is full)"),
                (["--checksum-error"], "the calculator received main\\one damaged (checksum error)")):
            calculator, port = self.start_calculator("--empty", *fault)
            result = run("put", group, "--port", port)
            self.assertEqual(result.returncode, 1, (fault, result.stderr))
            self.assertEqual(result.stderr.splitlines()[-1], "calcwire: " + group + ": " + closing)
            self.assertEqual(len([line for line in result.stderr.splitlines() if line.startswith("calcwire:")]), 1)
            self.assertIsNone(screen_text_in(result.stderr), result.stderr)
            calculator.stop()
            if os.path.exists(self.path("cable")):
                os.remove(self.path("cable"))

    def test_get_convert_and_the_dump_give_a_variables_file_one_name(self):
        # The one rule: the folder in front outside main, every byte but letters,
        # digits and _ as %XX, a .92g of one for a type without a file of its own.
        expected = ["demo.92p", "hello.92s", "mat.92m", "notes.92t", "odd.92g", "poly.92e", "primes.92l",
                    "smiley.92i", "sq.92f", "work.todo.92s", "x%2Ey%25.92p"]
        extra = write_file(self.path("extra.92@"), group_file([("odd", b"\x00\x02\x01\x02", 0x1C),
                                                              ("x.y%", program_bytes(20))]))
        dump = self.path("dump")
        calculator, port = self.start_calculator("--load", extra, "--dump-memory", dump, "--dump-format", "ti")
        listing = json.loads(run("ls", "--port", port, "--json").stdout)["variables"]
        got = self.path("got")
        os.mkdir(got)
        names = [v["folder"] + "\\" + v["name"] for v in listing]
        fetched = run("get", *names, "-o", got, "--port", port, "-q")
        self.assertEqual(fetched.returncode, 0, fetched.stderr)
        whole = self.path("all.92@")
        with Started(CALCWIRE, "receive", whole, "--port", port) as receive:
            receive.wait_for_line(RECEIVE_READY)
            calculator.press_send()
            code, said = receive.finish()
            self.assertEqual(code, 0, said)
        converted = self.path("converted")
        self.assertEqual(run("convert", whole, "-o", converted + "/").returncode, 0)
        calculator.stop()
        for directory in (got, converted, dump):
            self.assertEqual(sorted(os.listdir(directory)), expected, directory)
        for name in expected:
            self.assertEqual(read_file(os.path.join(got, name)), read_file(os.path.join(converted, name)), name)
            self.assertEqual(read_file(os.path.join(got, name)), read_file(os.path.join(dump, name)), name)

    def test_a_hostile_name_stays_inside_the_directory(self):
        hostile = self.path("hostile.92@")
        write_file(hostile, program_file("../x", 30))
        calculator, port = self.start_calculator("--empty", "--load", hostile)
        names = [v["name"] for v in json.loads(run("ls", "--port", port, "--json").stdout)["variables"]]
        self.assertEqual(names, ["../x"])
        out = self.path("out")
        os.mkdir(out)
        result = run("get", "../x", "-o", out, "--port", port)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(os.listdir(out), ["%2E%2E%2Fx.92p"])
        self.assertEqual(self.left_over(), ["cable", "hostile.92@", "out"])

    def test_ctrl_c_in_the_middle_of_a_get_then_a_whole_one(self):
        loaded = self.path("big.92@")
        write_file(loaded, program_file("big", 20000))
        calculator, port = self.start_calculator("--empty", "--load", loaded)
        out = self.path("out")
        os.mkdir(out)
        with Started(CALCWIRE, "get", "big", "-o", out, "--port", port) as get:
            get.wait_for_line("fetching main\\big")
            get.send_signal(signal.SIGINT)
            code, said = get.finish()
            self.assertEqual(code, 130)
        self.assertEqual(said.splitlines()[-1], "calcwire: %s/big.92p: aborted: the link is released" % out)
        self.assertIsNone(screen_text_in(said), said)
        self.assertEqual(os.listdir(out), [])
        result = run("get", "big", "-o", out, "--port", port)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(os.listdir(out), ["big.92p"])

if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
