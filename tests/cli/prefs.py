#!/usr/bin/python3
"""velmora-cli prefs: defaults by field, a field set through the save and read back, a file cut
short (150), another tag (180) and a hostile value each reported by check with exit status 1.

usage: prefs.py VELMORA_CLI WORK_DIR
"""
import os
import shutil
import subprocess
import sys


def run(cli, args):
    return subprocess.run([cli] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True, timeout=60)


def fields(text):
    out = {}
    for line in text.splitlines():
        parts = line.split("\t")
        if parts[0].isdigit():
            out[parts[1]] = (int(parts[0]), int(parts[2]))
    return out


def main():
    cli, work = sys.argv[1:3]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    defaults = fields(run(cli, ["prefs", "defaults"]).stdout)
    check(defaults.get("general.Zoom") == (356, 12), "zoom default: %r" % (defaults.get("general.Zoom"),))
    check(defaults.get("setup.PortBDevice") == (185, 255), "port B default")

    path = os.path.join(work, "PREFER.VLM")
    check(run(cli, ["prefs", "set", "general.Zoom", "24", path]).returncode == 0, "set zoom")
    check(os.path.getsize(path) == 511, "511 bytes written")
    shown = run(cli, ["prefs", "show", path])
    check(fields(shown.stdout).get("general.Zoom") == (356, 24), "zoom read back")
    check(run(cli, ["prefs", "check", path]).returncode == 0, "a saved file checks clean")
    check(run(cli, ["prefs", "set", "general.Zoom", "0", path]).returncode == 2, "zoom 0 refused")

    data = open(path, "rb").read()
    cases = [("short", data[:300], "message\t150"),
             ("tag", b"V501" + data[4:], "message\t180"),
             ("zoom", data[:356] + b"\0\0" + data[358:], "refused\tgeneral.Zoom\t0")]
    for name, content, expected in cases:
        p = os.path.join(work, name + ".vlm")
        open(p, "wb").write(content)
        r = run(cli, ["prefs", "check", p])
        check(r.returncode == 1 and expected in r.stdout, "%s: %r" % (name, r.stdout))

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
