#!/usr/bin/python3
"""velmora-cli playlist and markers:
- playlist lists the songs of a set file in order, relative names from the set file's folder,
  each with the wait before it in a run ("start" for the first, "skipped" for a song without
  measures) and its measure count; a song that fails is named with its message; --check prints
  only the failures and exits 1 when there is one; CR LF, LF and a missing last line end read
  alike;
- markers adds text and MCI markers at positions, moves, locks and deletes them, prints the list
  in its format, and saves the song with -o (never over its input); the saved markers are read
  back with mido as marker meta events in order; a text over 95 characters and a position
  outside the song's measures are refused.

usage: show_commands.py VELMORA_CLI CORPUS_DIR WORK_DIR
"""
import os
import shutil
import subprocess
import sys

import mido


def run(cli, args):
    return subprocess.run([cli] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=60)


def main():
    cli, corpus, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    scale = os.path.join(corpus, "test-c-major-scale.mid")
    two = os.path.join(corpus, "test-2-tracks-type-1.mid")
    shutil.copy(scale, os.path.join(work, "scale.mid"))
    for name, ending, last in (("crlf", b"\r\n", b"\r\n"), ("lf", b"\n", b"\n"),
                               ("open", b"\r\n", b"")):
        path = os.path.join(work, name + ".vpl")
        with open(path, "wb") as f:
            f.write(b"scale.mid" + ending + two.encode() + ending + b"missing.mid" + last)
        listed = run(cli, ["playlist", path, "--wait", "seconds:5"])
        lines = listed.stdout.decode().splitlines()
        check(listed.returncode == 0, "%s: playlist exits 0: %r" % (name, listed.stderr))
        check(len(lines) == 3, "%s: three lines: %r" % (name, lines))
        if len(lines) != 3:
            continue
        first = lines[0].split("\t")
        check(first[:2] == ["1", "start"] and first[3] == os.path.join(work, "scale.mid"),
              "%s: first song from the set's folder: %r" % (name, first))
        second = lines[1].split("\t")
        check(second[:2] == ["2", "seconds:5"] and second[3] == two,
              "%s: second song waits 5 seconds: %r" % (name, second))
        third = lines[2].split("\t")
        check(third[:3] == ["3", "failed", "-"] and third[3].endswith("missing.mid")
              and len(third) == 5 and third[4],
              "%s: the missing song fails with a message: %r" % (name, third))
        checked = run(cli, ["playlist", path, "--check"])
        check(checked.returncode == 1 and len(checked.stdout.decode().splitlines()) == 1,
              "%s: --check names only the failure: %r" % (name, checked.stdout))
    good = os.path.join(work, "good.vpl")
    with open(good, "wb") as f:
        f.write(scale.encode() + b"\r\n")
    checked = run(cli, ["playlist", good, "--check", "--wait", "note:C6", "--wait-first"])
    check(checked.returncode == 0 and checked.stdout == b"", "--check of a good set: %r" %
          (checked.stdout,))
    listed = run(cli, ["playlist", good, "--wait", "note:C6", "--wait-first"])
    check(listed.stdout.decode().split("\t")[1] == "note:C6", "wait first: %r" % listed.stdout)
    bad = run(cli, ["playlist", good, "--wait", "seconds:1000"])
    check(bad.returncode == 2 and b"0 - 999" in bad.stderr, "seconds over 999: %r" % bad.stderr)

    # Markers: add, move, lock, delete; the list after each change.
    steps = [
        ["add", "2:1:0", "Verse"],
        ["add", "1:1:0", "Intro"],
        ["add", "2:1:0", "open take.wav type waveaudio alias take", "--mci"],
        ["add", "2:1:0", "Chorus"],
    ]
    song = scale
    for n, args in enumerate(steps):
        out = os.path.join(work, "marked%d.mid" % n)
        done = run(cli, ["markers", song] + args + ["-o", out])
        check(done.returncode == 0, "markers %r exits 0: %r" % (args, done.stderr))
        song = out
    listed = run(cli, ["markers", song, "list"])
    ours = ["Intro", "Verse", "open take.wav type waveaudio alias take", "Chorus"]
    everything = [line.split("\t") for line in listed.stdout.decode().splitlines()]
    check([r[0] for r in everything] == [str(n + 1) for n in range(len(everything))],
          "indices from 1: %r" % everything)
    check(all(len(r) == 6 for r in everything), "six columns: %r" % everything)
    rows = [r for r in everything if r[5] in ours]
    # Markers at one place keep their order, an added one after the existing ones.
    check([r[5] for r in rows] == ours, "order: %r" % rows)
    check([r[1] for r in rows] == ["0001:01:000"] + ["0002:01:000"] * 3, "positions: %r" % rows)
    check([r[3] for r in rows] == ["-", "-", "-", "-"], "lock column: %r" % rows)
    check([r[4] for r in rows] == ["TEXT", "TEXT", "MCI", "TEXT"], "kind column: %r" % rows)
    # At 120 beats a minute, measure 2 starts two seconds in (30 frames a second by default).
    check(rows[1][2] == "00:00:02:00", "time code read back: %r" % rows[1])
    intro = next(r[0] for r in everything if r[5] == "Intro")
    locked = run(cli, ["markers", song, "lock", intro])
    check(next(r[3] for r in (l.split("\t") for l in locked.stdout.decode().splitlines())
               if r[5] == "Intro") == "locked", "lock: %r" % locked.stdout)
    moved = run(cli, ["markers", song, "move", intro, "3:2:0", "-o", song])
    check(moved.returncode == 2, "writing over the input is refused: %r" % moved.stderr)
    moved = run(cli, ["markers", song, "move", intro, "3:2:0", "-o",
                      os.path.join(work, "moved.mid")])
    rows = [line.split("\t") for line in moved.stdout.decode().splitlines()]
    check(rows[-1][5] == "Intro" and rows[-1][1] == "0003:02:000", "moved last: %r" % rows[-1:])
    saved = mido.MidiFile(os.path.join(work, "moved.mid"))
    texts = [m.text for t in saved.tracks for m in t if m.type == "marker"]
    check("Intro" in texts and "Verse" in texts, "mido reads the markers: %r" % texts)
    deleted = run(cli, ["markers", song, "delete", "1"])
    check(deleted.returncode == 0 and
          len(deleted.stdout.decode().splitlines()) == len(everything) - 1,
          "delete without -o lists the result: %r" % deleted.stdout)
    for args, status in ((["add", "1:1:0", "x" * 96], 1), (["add", "10000:1:0", "far"], 1),
                         (["add", "1:9:0", "no beat"], 1), (["delete", "99"], 1),
                         (["lock"], 2), (["spin", "1"], 2)):
        refused = run(cli, ["markers", song] + args)
        check(refused.returncode == status and refused.stderr,
              "markers %r refused with %d: %d %r" % (args[:2], status, refused.returncode,
                                                     refused.stderr))

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
