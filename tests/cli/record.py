#!/usr/bin/python3
"""velmora-cli record, the take read back with mido:
- a take into a new song gives exactly its notes at the song's resolution, across bar lines and
  with a note never released ending at the stop;
- a punch take into a corpus song leaves every note outside the punch region as it was;
- quantize after recording puts the take's notes on the grid;
- an overflowed small ring asks: keep writes what was stored, drop writes the song unchanged, no
  answer writes nothing and exits 1;
- a take line that is no message is refused with its line number.

usage: record.py VELMORA_CLI CORPUS_DIR WORK_DIR
"""
import os
import shutil
import subprocess
import sys
from fractions import Fraction

import mido

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import change  # noqa: E402  (its note reader)


def run(cli, args):
    return subprocess.run([cli] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=60)


def notes(path, track=None):
    """(start tick, end tick, channel, pitch) of every note (of one track), sorted."""
    division, found = change.notes(path)
    return sorted((start, start + length, channel, pitch)
                  for t, start, channel, pitch, length in found
                  if track is None or t == track), division


def new_song(path):
    midi = mido.MidiFile(type=1, ticks_per_beat=480)
    conductor = mido.MidiTrack()
    conductor.append(mido.MetaMessage("set_tempo", tempo=500000, time=0))
    conductor.append(mido.MetaMessage("time_signature", numerator=4, denominator=4, time=0))
    conductor.append(mido.MetaMessage("end_of_track", time=1920 * 4))
    midi.tracks.append(conductor)
    track = mido.MidiTrack()
    track.append(mido.MetaMessage("track_name", name="Piano", time=0))
    track.append(mido.MetaMessage("end_of_track", time=0))
    midi.tracks.append(track)
    midi.save(path)


def write_take(path, lines):
    with open(path, "w") as f:
        for t, b in lines:
            f.write("%d\t%s\n" % (t, b))


def main():
    cli, corpus, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    # A new song at 120 quarter notes a minute: 500,000 us a quarter, 480 ticks in the file.
    song = os.path.join(work, "new.mid")
    new_song(song)
    take = os.path.join(work, "take.tsv")
    write_take(take, [(250000, "90 3c 64"), (2750000, "80 3C 00"), (2750000, "90 3E 50"),
                      (3000000, "3E 00"), (3000000, "f8"), (3100000, "91 40 60"),
                      (3500000, "c0 05")])
    out = os.path.join(work, "new-out.mid")
    r = run(cli, ["record", song, "-o", out, "--take", take])
    check(r.returncode == 0, "record into a new song exits 0: %r" % r.stderr)
    got, tpb = notes(out)
    check(tpb == 240, "written at the song's 240 clocks a quarter note: %d" % tpb)
    # The note-off at 2.75 s is 5.5 quarters, clock 1320; the note never released ends at the
    # stop, one clock after the last message (3.5 s, clock 1680).
    check(got == [(120, 1320, 0, 60), (1320, 1440, 0, 62), (1488, 1681, 1, 64)],
          "new song notes: %r" % got)

    # A punch take over the first take, from 2:1:0 to 2:3:0 (clocks 960 to 1440): the note begun
    # before it ends at the punch-in, the one inside goes, the one after stays; a note played
    # before the punch-in is not taken, one held past the punch-out ends there.
    first = out
    write_take(take, [(1000000, "90 30 64"), (2000000, "90 31 64"), (2250000, "80 30 00"),
                      (3500000, "80 31 00")])
    out = os.path.join(work, "punch.mid")
    r = run(cli, ["record", first, "-o", out, "--take", take, "--punch", "2:1:0", "2:3:0"])
    check(r.returncode == 0, "punch record exits 0: %r" % r.stderr)
    got, _ = notes(out)
    check(got == [(120, 960, 0, 60), (960, 1440, 0, 0x31), (1488, 1681, 1, 64)],
          "punch notes: %r" % got)

    # A corpus song keeps every note of the tracks not recorded into.
    base = os.path.join(corpus, "test-2-tracks-type-1.mid")
    out = os.path.join(work, "corpus.mid")
    write_take(take, [(0, "90 30 64"), (400000, "80 30 00")])
    r = run(cli, ["record", base, "-o", out, "--take", take, "--tracks", "1"])
    check(r.returncode == 0, "corpus record exits 0: %r" % r.stderr)
    # The song is written at 240 clocks a quarter note (the corpus file has 96): compare in
    # quarter notes. Track 1 of the song is the file's first track after the conductor.
    def quarters(found):
        got, division = found
        return [(Fraction(a, division), Fraction(b, division), c, p) for a, b, c, p in got]
    check(quarters(notes(out, 2)) == quarters(notes(base, 1)),
          "the track not recorded into is unchanged")
    check([n[3] for n in notes(out, 1)[0]].count(0x30) == 1, "the take is in track 1")

    # Quantize after recording: 16th grid of 60 clocks is 120 ticks.
    write_take(take, [(10000, "90 3c 64"), (240000, "80 3c 00"), (270000, "90 3e 64"),
                      (480000, "80 3e 00")])
    out = os.path.join(work, "quantized.mid")
    r = run(cli, ["record", song, "-o", out, "--take", take, "--quantize", "60"])
    check(r.returncode == 0, "quantized record exits 0: %r" % r.stderr)
    got, _ = notes(out)
    check([n[0] % 120 for n in got] == [0, 0], "quantized starts on the grid: %r" % got)

    # An overflowed ring of 16 bytes: two messages of seven bytes go in.
    write_take(take, [(i * 10000, "90 %02x 64" % (60 + i)) for i in range(6)])
    for answer, code, count in (("keep", 0, 2), ("drop", 0, 0), (None, 1, None)):
        out = os.path.join(work, "overflow-%s.mid" % answer)
        args = ["record", song, "-o", out, "--take", take, "--record-buffer", "16"]
        if answer:
            args += ["--answer", answer]
        r = run(cli, args)
        check(r.returncode == code, "overflow %s exits %d: %r" % (answer, code, r.stderr))
        check(b"overflowed" in r.stderr, "overflow %s says so" % answer)
        if count is None:
            check(not os.path.exists(out), "unanswered overflow writes nothing")
        else:
            check(len(notes(out)[0]) == count, "overflow %s keeps %d notes" % (answer, count))

    # Refusals.
    write_take(take, [(0, "90 3c 64"), (5, "zz")])
    r = run(cli, ["record", song, "-o", os.path.join(work, "bad.mid"), "--take", take])
    check(r.returncode == 1 and b"take.tsv:2:" in r.stderr, "bad take line refused: %r" % r.stderr)
    r = run(cli, ["record", song, "-o", os.path.join(work, "bad.mid"), "--take", take,
                  "--answer", "maybe"])
    check(r.returncode == 2, "bad answer exits 2")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
