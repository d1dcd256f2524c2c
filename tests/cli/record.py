#!/usr/bin/python3
"""velmora-cli record, the take read back with mido:
- a take into a new song gives exactly its notes at the song's resolution, across bar lines and
  with a note never released ending at the stop;
- a punch take into a corpus song leaves every note outside the punch region as it was;
- quantize after recording puts the take's notes on the grid;
- an overflowed small ring asks: keep writes what was stored, drop writes the song unchanged, no
  answer writes nothing and exits 1;
- Multi Track Record puts what was played on each channel into the track of that channel, and
  without it every armed track takes the whole take;
- the record filter's kinds and channel keep only what they let through;
- a volume track takes the volume controller played, and nothing else;
- with a count-in the take's times count from its end, so the take lands where it did without;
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

    # Two tracks on channels 1 and 2, both armed.
    two = os.path.join(work, "two.mid")
    midi = mido.MidiFile(type=1, ticks_per_beat=480)
    conductor = mido.MidiTrack()
    conductor.append(mido.MetaMessage("set_tempo", tempo=500000, time=0))
    conductor.append(mido.MetaMessage("end_of_track", time=1920 * 4))
    midi.tracks.append(conductor)
    for name in ("One", "Two"):
        track = mido.MidiTrack()
        track.append(mido.MetaMessage("track_name", name=name, time=0))
        track.append(mido.MetaMessage("end_of_track", time=0))
        midi.tracks.append(track)
    midi.save(two)
    script = os.path.join(work, "channels.txt")
    with open(script, "w") as f:
        f.write("track 1 channel 1\ntrack 2 channel 2\n")
    channels = os.path.join(work, "two.vsg")
    r = run(cli, ["edit", two, "-o", channels, "--script", script])
    check(r.returncode == 0, "the two-track song is made: %r" % r.stderr)
    write_take(take, [(0, "90 3c 64"), (0, "91 40 64"), (250000, "80 3c 00"),
                      (250000, "81 40 00")])
    for multi, expected in ((True, ({60}, {64})), (False, ({60, 64}, {60, 64}))):
        out = os.path.join(work, "multi-%s.mid" % multi)
        r = run(cli, ["record", channels, "-o", out, "--take", take, "--tracks", "1,2"] +
                (["--multi-track"] if multi else []))
        check(r.returncode == 0, "multi-track %s exits 0: %r" % (multi, r.stderr))
        got = tuple({n[3] for n in notes(out, t)[0]} for t in (1, 2))
        check(got == expected, "multi-track %s: pitches per track %r" % (multi, got))

    # The record filter: notes and bend only; then only channel 2.
    write_take(take, [(0, "90 3c 64"), (10000, "b0 07 50"), (20000, "e0 00 50"),
                      (30000, "91 3e 64"), (250000, "80 3c 00"), (250000, "81 3e 00")])

    def kinds(path):
        found = []
        for m in mido.MidiFile(path).tracks[1]:
            if m.type == "note_on" and m.velocity > 0:
                found.append(("note", m.channel, m.note))
            elif m.type == "control_change":
                found.append(("controller", m.channel, m.control))
            elif m.type == "pitchwheel":
                found.append(("bend", m.channel))
        return found
    out = os.path.join(work, "filtered.mid")
    r = run(cli, ["record", song, "-o", out, "--take", take, "--filter", "notes,bend"])
    check(r.returncode == 0, "filtered record exits 0: %r" % r.stderr)
    check(kinds(out) == [("note", 0, 60), ("bend", 0), ("note", 1, 62)],
          "notes and bend kept: %r" % kinds(out))
    out = os.path.join(work, "channel.mid")
    r = run(cli, ["record", song, "-o", out, "--take", take, "--channel", "2"])
    check(r.returncode == 0, "channel record exits 0: %r" % r.stderr)
    check(kinds(out) == [("note", 1, 62)], "only channel 2: %r" % kinds(out))
    r = run(cli, ["record", song, "-o", out, "--take", take, "--filter", "notes,chords"])
    check(r.returncode == 2 and b"chords" in r.stderr, "an unknown kind is refused")

    # Volume recording into track 1: its volume controller (7) replaces the notes' take.
    write_take(take, [(0, "b0 07 10"), (0, "90 3c 64"), (100000, "b0 07 20"),
                      (100000, "b0 0a 40"), (200000, "80 3c 00"), (250000, "b0 07 30")])
    out = os.path.join(work, "volume.mid")
    r = run(cli, ["record", song, "-o", out, "--take", take, "--volume-track", "1"])
    check(r.returncode == 0, "volume record exits 0: %r" % r.stderr)
    volumes = [(m.control, m.value) for m in mido.MidiFile(out).tracks[1]
               if m.type == "control_change"]
    check(volumes == [(7, 16), (7, 32), (7, 48)], "the volumes played: %r" % volumes)
    check(notes(out)[0] == [], "a volume track takes no notes")

    # A count-in: the same take lands at the same place.
    write_take(take, [(500000, "90 3c 64"), (1000000, "80 3c 00")])
    landed = []
    for count_in in ("off", "on"):
        out = os.path.join(work, "count-in-%s.mid" % count_in)
        r = run(cli, ["record", song, "-o", out, "--take", take, "--from", "2:1:0",
                      "--count-in", count_in])
        check(r.returncode == 0, "count-in %s exits 0: %r" % (count_in, r.stderr))
        landed.append(notes(out)[0])
    check(landed[0] == landed[1] == [(1200, 1440, 0, 60)],
          "a beat into measure 2 with and without the count-in: %r" % landed)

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
