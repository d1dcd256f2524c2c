#!/usr/bin/python3
"""velmora-cli sysex, mixer and notepad:
- sysex info names each message's maker and length, sysex split writes one .syx per message that
  mido reads back as the message that went in; a file that is not a sysex file, or is cut short,
  is refused with exit status 1 and the file error report;
- notepad prints a song's text and the Track Info report in its exact format;
- mixer without a sound card lists nothing and refuses to set a line; bad arguments exit 2.

usage: media_commands.py VELMORA_CLI CORPUS_DIR WORK_DIR
"""
import os
import shutil
import struct
import subprocess
import sys

import mido


def run(cli, args):
    return subprocess.run([cli] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=60)


def corpus_sysex(corpus, names):
    found = []
    for name in names:
        for track in mido.MidiFile(os.path.join(corpus, name)).tracks:
            found += [m for m in track if m.type == "sysex"]
    return found


def sx_file(messages, memo):
    data = b"".join(bytes(m.bin()) for m in messages)
    header = b"SEXZ" + struct.pack("<IH", len(data), len(messages)) + memo.ljust(96, b"\0")
    return header + bytes(512) + data


def main():
    cli, corpus, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    messages = corpus_sysex(corpus, ["test-all-gs-sounds.mid", "test-all-xg-sounds.mid"])
    path = os.path.join(work, "resets.sx")
    with open(path, "wb") as f:
        f.write(sx_file(messages, b"GS and XG resets"))
    info = run(cli, ["sysex", "info", path])
    lines = info.stdout.decode().splitlines()
    check(info.returncode == 0, "sysex info exits 0")
    check(lines[:2] == ["messages 2", "memo GS and XG resets"], "sysex info heading: %r" % lines[:2])
    check(lines[2:] == ["1\t%d\tRoland" % len(messages[0].bin()),
                        "2\t%d\tYamaha" % len(messages[1].bin())], "sysex info lines: %r" % lines)

    out = os.path.join(work, "split")
    split = run(cli, ["sysex", "split", path, out])
    check(split.returncode == 0, "sysex split exits 0")
    files = sorted(os.listdir(out)) if os.path.isdir(out) else []
    check(files == ["001.syx", "002.syx"], "split files: %r" % files)
    for name, message in zip(files, messages):
        back = mido.read_syx_file(os.path.join(out, name))
        check(len(back) == 1 and back[0].data == message.data, "%s reads back" % name)

    with open(path, "rb") as f:
        whole = f.read()
    for what, spoilt in [("not a sysex file", b"SEXY" + whole[4:]), ("cut short", whole[:-3])]:
        bad = os.path.join(work, "bad.sx")
        with open(bad, "wb") as f:
            f.write(spoilt)
        refused = run(cli, ["sysex", "info", bad])
        check(refused.returncode == 1 and b"An error occured while reading from" in refused.stderr,
              "%s is refused: %r" % (what, refused.stderr))

    song = os.path.join(corpus, "test-c-major-scale.mid")
    notepad = run(cli, ["notepad", song, "--track-info"])
    check(notepad.returncode == 0, "notepad exits 0")
    check(notepad.stdout.startswith(
        b"Track Information For: test-c-major-scale.mid\r\r\n"
        b"Track Channel Program Volume Name\r\r\n" + b"-" * 53 + b"\r\r\n1     A "),
        "notepad report: %r" % notepad.stdout[:200])

    listed = run(cli, ["mixer", "list"])
    check(listed.returncode == 0, "mixer list exits 0")
    if not os.path.exists("/dev/snd"):
        check(listed.stdout == b"", "no card, no lines")
        check(run(cli, ["mixer", "set", "0", "64"]).returncode == 1, "no line 0 to set")
    for args in (["sysex"], ["sysex", "info"], ["mixer", "set", "0", "200"], ["notepad"]):
        check(run(cli, args).returncode == 2, "%r exits 2" % args)

    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
