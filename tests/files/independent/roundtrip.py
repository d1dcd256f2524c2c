#!/usr/bin/python3
"""MIDI files through the native song file and back, checked by an independent reader (mido).

For each MIDI file X: velmora-cli convert X.mid X.vsg, then X.vsg -> Y.mid (format 1) and
X.vsg -> Z.mid (format 0). X, Y and Z are read with mido and reduced to what a song can hold, by
the song's import rules:
  - times in song clocks: tick * 240 // division;
  - the first track of a format-1 file gives the tempo map; it is a track of its own only when it
    holds channel data, and the further tracks follow it; every track of a format-0 file is a
    track (a format-0 file has one, but some say format 0 and hold more);
  - tempos exactly as the file gives them, in microseconds per quarter (held within the
    song's 10..300 quarter notes per minute: 200,000..6,000,000), meters as numerator/denominator at the
    measure where they apply, 120 and 4/4 when the file has none at its start;
  - the first track name at clock 0 of a data track names it (31 bytes); marker events, and
    texts of the first track, are markers (95 bytes, at most 550, in reading order);
  - every other meta event (texts and names of a track, copyright, lyrics, the SMPTE offset,
    sequencer data) and every system-exclusive message is kept with its track (the first track's
    with the conductor) at its clock, byte for byte; in a format-0 file all of them are the first
    track's;
  - in a format-1 data track the first program change and the first volume controller before
    the first note-on become track settings: they count as events at clock 0 on the track's
    channel, and are lost when the track mixes channels;
  - key signatures as the key in force from each measure on (the files here change key only at
    bar lines), C when the file has none at its start.
Y must equal X in every note (channel, pitch, start, end), channel event, tempo, meter, key
signature, marker, kept event and track name; Z the same except track names and where texts and
kept events lie (format 0 has one track: the texts of tracks read as its markers).

Then `velmora-cli notes X` must list the notes mido finds, with their times in seconds.

usage: roundtrip.py VELMORA_CLI CORPUS_DIR WORK_DIR
"""
import collections
import math
import os
import random
import subprocess
import sys

import mido

# Corpus files the song model can hold. The others are left out:
#  - test-2-tracks-type-2.mid: format 2, which songs are not read from;
#  - test-corrupt-file-*.mid, test-empty-file.mid, test-not-a-midi-file.mid, test-non-midi-track.mid,
#    test-running-status-sysex.mid: damaged or not MIDI files (the reader's own tests cover them);
#  - test-illegal-message-all/f4/f5/f9/fd.mid: undefined status bytes inside a track, which mido
#    refuses (the others, system common and real-time messages inside a track, are kept: both
#    readers step over them);
#  - test-silence-*.mid, test-control-7c..7f-*.mid, test-empty.mid: no notes (kept: the
#    control files with notes);
#  - test-all-gm2/gs/xg/microsoft-gs-*.mid: the same content as test-all-gm-sounds.mid at a few
#    thousand events more, slower than a unit test should be.
CORPUS = [
    "test-2-tracks-type-0.mid",
    "test-2-tracks-type-1.mid",
    "test-all-gm-percussion.mid",
    "test-all-gm-sounds.mid",
    "test-c-major-scale.mid",
    "test-control-00-20-bank-select.mid",
    "test-control-40-damper.mid",
    "test-control-41-portamento.mid",
    "test-control-54-portamento-control.mid",
    "test-gm2-doggy-78-00-38-4c.mid",
    "test-gs-doggy-01-00-7b.mid",
    "test-illegal-message-f1-xx.mid",
    "test-illegal-message-f2-xx-xx.mid",
    "test-illegal-message-f3-xx.mid",
    "test-illegal-message-f6.mid",
    "test-illegal-message-f8.mid",
    "test-illegal-message-fa.mid",
    "test-illegal-message-fb.mid",
    "test-illegal-message-fc.mid",
    "test-illegal-message-fe.mid",
    "test-karaoke-kar.mid",
    "test-multichannel-chords-0.mid",
    "test-multichannel-chords-1.mid",
    "test-multichannel-chords-2.mid",
    "test-multichannel-chords-3.mid",
    "test-note-on-velocity.mid",
    "test-rpn-00-00-pitch-bend-range.mid",
    "test-rpn-00-01-fine-tuning.mid",
    "test-rpn-00-02-coarse-tuning.mid",
    "test-rpn-00-05-modulation-depth-range.mid",
    "test-running-status-metaevent.mid",
    "test-smpte-offset.mid",
    "test-sysex-7e-06-01-id-request.mid",
    "test-sysex-7e-09-01-gm1-enable.mid",
    "test-sysex-7e-09-02-gm-disable.mid",
    "test-sysex-7e-09-03-gm2-enable.mid",
    "test-sysex-7f-04-03-master-fine-tuning.mid",
    "test-sysex-7f-04-04-master-coarse-tuning.mid",
    "test-sysex-gs-40-1x-4x-scale-tuning.mid",
    "test-sysex-7x-08-0x-scale-tuning.mid",
    "test-sysex-gs-40-1x-15-drum-part-change.mid",
    "test-track-length.mid",
    "test-vlq-2-byte.mid",
    "test-vlq-3-byte.mid",
    "test-vlq-4-byte.mid",
    "test-xg-doggy-40-00-30.mid",
]

# Files whose times in seconds `velmora-cli notes` is checked against: their ticks fall on song
# clocks and they hold no notes in a conductor
# track (which the song does not play), so both readers must agree.
SECONDS = [
    "test-c-major-scale.mid",
    "test-multichannel-chords-0.mid",
    "test-all-gm-sounds.mid",
    "test-rpn-00-05-modulation-depth-range.mid",
    "test-vlq-4-byte.mid",
]

CLOCKS = 240
MAX_MARKERS = 550
MARKER_TEXT = 95
NAME_TEXT = 31


# Meta events the song takes into its own records, not kept as they stand.
KEPT_IGNORED = ("set_tempo", "time_signature", "key_signature", "end_of_track")


def raw_text_of(meta_bytes):
    """The text of a text meta event's bytes (FF 01 length text), cut at a zero byte."""
    at = 2
    while meta_bytes[at] & 0x80:
        at += 1
    return bytes(meta_bytes[at + 1:]).split(b"\0", 1)[0]


def clamp(v, lo, hi):
    return max(lo, min(hi, v))


def raw_text(msg):
    """The bytes of a text meta event as the file holds them, cut at a zero byte."""
    text = msg.name if msg.type == "track_name" else msg.text
    data = text.encode("latin-1", errors="replace")
    return data.split(b"\0", 1)[0]


class Track:
    def __init__(self):
        self.name = b""
        self.notes = []
        self.events = []
        self.kept = []
        self.channels = set()


class SongView:
    """A MIDI file as the song holds it."""

    def __init__(self, mf, source=True):
        """source: mf is the file read into the song, so the import rules for track settings
        apply; otherwise mf was written from the song and is taken as it stands."""
        self.format = mf.type
        ppq = mf.ticks_per_beat
        tempos, meters, self.keys, markers = [], [], [], []
        self.tracks = []
        self.conductor_kept = []
        for index, chunk in enumerate(mf.tracks):
            conductor_only = self.format == 1 and index == 0 and not any(
                hasattr(msg, "channel") for msg in chunk)
            gives_conductor = index == 0
            track = Track()
            named = False
            sounding = collections.defaultdict(collections.deque)
            saw_note_on = False
            settings = []  # leading program and volume of a format-1 data track
            program_taken = volume_taken = False
            tick = 0
            end_clock = 0
            for msg in chunk:
                tick += msg.time
                clock = tick * CLOCKS // ppq
                end_clock = clock
                if msg.type in KEPT_IGNORED:
                    pass
                elif msg.type == "sysex" or (msg.is_meta and msg.type not in ("text", "track_name", "marker")):
                    (self.conductor_kept if gives_conductor else track.kept).append(
                        (clock, msg.type, bytes(msg.bytes())))
                if msg.is_meta:
                    if not gives_conductor:
                        pass
                    elif msg.type == "set_tempo" and msg.tempo > 0:
                        tempos.append((clock, clamp(msg.tempo, 200000, 6000000)))
                    elif msg.type == "time_signature":
                        meters.append((clock, min(msg.numerator, 16), min(msg.denominator, 64)))
                    elif msg.type == "key_signature":
                        self.keys.append((clock, msg.key))
                    if msg.type in ("text", "track_name", "marker"):
                        text = raw_text(msg)
                        if (not conductor_only and clock == 0 and msg.type == "track_name"
                                and not named):
                            named = True
                            track.name = text[:NAME_TEXT]
                        elif msg.type == "marker" or (gives_conductor and msg.type == "text"):
                            if len(markers) < MAX_MARKERS:
                                markers.append((clock, text[:MARKER_TEXT]))
                        else:
                            (self.conductor_kept if gives_conductor else track.kept).append(
                                (clock, msg.type, bytes(msg.bytes())))
                    continue
                if conductor_only or not hasattr(msg, "channel"):
                    continue
                if msg.type == "note_on" and msg.velocity > 0:
                    saw_note_on = True
                if source and self.format == 1 and not saw_note_on:
                    if msg.type == "program_change" and not program_taken:
                        program_taken = True
                        settings.append(("program_change", msg.channel, msg.program, 0))
                        track.channels.add(msg.channel)
                        continue
                    if msg.type == "control_change" and msg.control == 7 and not volume_taken:
                        volume_taken = True
                        settings.append(("control_change", msg.channel, 7, msg.value))
                        track.channels.add(msg.channel)
                        continue
                track.channels.add(msg.channel)
                if msg.type == "note_on" and msg.velocity > 0:
                    sounding[(msg.channel, msg.note)].append(clock)
                elif msg.type in ("note_on", "note_off"):
                    starts = sounding[(msg.channel, msg.note)]
                    if starts:
                        track.notes.append((msg.channel, msg.note, starts.popleft(), clock))
                elif msg.type == "control_change":
                    track.events.append((clock, "control_change", msg.channel, msg.control, msg.value))
                elif msg.type == "program_change":
                    track.events.append((clock, "program_change", msg.channel, msg.program, 0))
                elif msg.type == "pitchwheel":
                    track.events.append((clock, "pitchwheel", msg.channel, msg.pitch, 0))
                elif msg.type == "aftertouch":
                    track.events.append((clock, "aftertouch", msg.channel, msg.value, 0))
                elif msg.type == "polytouch":
                    track.events.append((clock, "polytouch", msg.channel, msg.note, msg.value))
            # Notes still sounding at the end of their track end there.
            for (channel, pitch), starts in sounding.items():
                for start in starts:
                    track.notes.append((channel, pitch, start, end_clock))
            if len(track.channels) == 1:
                for kind, channel, a, b in settings:
                    track.events.append((0, kind, channel, a, b))
            track.notes.sort()
            track.events.sort()
            if not conductor_only:
                self.tracks.append(track)

        self.tempos = self._changes([(0, 500000)] + tempos)
        self.meters = self._changes([(0, 4, 4)] + meters)
        self.keys = self._changes([(0, "C")] + self.keys)
        self.markers = sorted(markers)
        self.conductor_kept.sort()
        for t in self.tracks:
            t.kept.sort()

    @staticmethod
    def _changes(values):
        """The value in force from each clock on: the last one at a clock wins, repeats drop out."""
        at = {}
        for v in values:
            at[v[0]] = v[1:]
        out = []
        for clock in sorted(at):
            if not out or out[-1][1:] != at[clock]:
                out.append((clock,) + at[clock])
        return out

    def sounding_tracks(self):
        """The tracks that hold channel data or kept events: others are not written as tracks of
        their own."""
        return [t for t in self.tracks if t.notes or t.events or t.kept]

    def all_texts(self):
        """Markers and the texts of tracks together: what a format-0 file holds as markers."""
        texts = list(self.markers)
        for t in self.tracks:
            texts += [(c, raw_text_of(b)[:MARKER_TEXT]) for c, kind, b in t.kept if kind == "text"]
        return sorted(texts)

    def all_kept(self):
        """Kept events of all tracks, texts and names left out (a format-0 file holds texts as
        markers, and its first name names its track)."""
        kept = list(self.conductor_kept)
        for t in self.tracks:
            kept += t.kept
        return sorted(k for k in kept if k[1] not in ("text", "track_name"))

    def all_notes(self):
        return sorted(n for t in self.tracks for n in t.notes)

    def all_events(self):
        return sorted(e for t in self.tracks for e in t.events)


def run(args):
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        raise AssertionError("%s failed (%d): %s" % (" ".join(args), done.returncode, done.stderr.strip()))
    return done.stdout


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return "at %d: %r != %r" % (i, x, y)
    return "lengths %d != %d (next: %r)" % (len(a), len(b), (a[len(b):] or b[len(a):])[:1])


class Checker:
    def __init__(self):
        self.failures = []

    def equal(self, what, expected, actual):
        if expected != actual:
            self.failures.append("%s: %s" % (what, first_difference(list(expected), list(actual))))

    def true(self, what, condition):
        if not condition:
            self.failures.append(what)


def compare(check, name, x, y, with_names):
    check.equal(name + " notes", x.all_notes(), y.all_notes())
    check.equal(name + " channel events", x.all_events(), y.all_events())
    check.equal(name + " tempos", x.tempos, y.tempos)
    check.equal(name + " meters", x.meters, y.meters)
    if with_names:
        check.equal(name + " markers", x.markers, y.markers)
        check.equal(name + " conductor's kept events", x.conductor_kept, y.conductor_kept)
    else:
        check.equal(name + " markers and texts", x.all_texts(), y.all_texts())
        check.equal(name + " kept events", x.all_kept(), y.all_kept())
    check.equal(name + " key signatures", x.keys, y.keys)
    if with_names:
        xs, ys = x.sounding_tracks(), y.sounding_tracks()
        check.equal(name + " track names", [t.name for t in xs], [t.name for t in ys])
        check.equal(name + " notes per track", [t.notes for t in xs], [t.notes for t in ys])
        check.equal(name + " kept events per track", [t.kept for t in xs], [t.kept for t in ys])


def round_trip(check, cli, path, work):
    base = os.path.join(work, os.path.splitext(os.path.basename(path))[0])
    x = SongView(mido.MidiFile(path))
    run([cli, "convert", path, base + ".vsg"])
    run([cli, "convert", base + ".vsg", base + ".1.mid", "--format", "1"])
    run([cli, "convert", base + ".vsg", base + ".0.mid", "--format", "0"])
    y_file = mido.MidiFile(base + ".1.mid")
    z_file = mido.MidiFile(base + ".0.mid")
    label = os.path.basename(path)
    check.true(label + ": format-1 file has type %d" % y_file.type, y_file.type == 1)
    check.true(label + ": format-0 file has %d tracks" % len(z_file.tracks), z_file.type == 0 and len(z_file.tracks) == 1)
    check.true(label + ": division %d" % y_file.ticks_per_beat, y_file.ticks_per_beat == CLOCKS)
    # The song file gives the song back: the same notes, in seconds too.
    check.equal(label + " (the song file's notes)", run([cli, "notes", path]).splitlines(),
                run([cli, "notes", base + ".vsg"]).splitlines())
    compare(check, label + " (format 1)", x, SongView(y_file, source=False), with_names=True)
    compare(check, label + " (format 0)", x, SongView(z_file, source=False), with_names=False)
    check.true(label + ": nothing to compare", x.all_notes() or x.all_events() or x.all_kept())


def mido_seconds(path):
    """(channel, pitch, velocity, start, end) of every note, in seconds along mido's tempo map."""
    notes, sounding, now = [], collections.defaultdict(collections.deque), 0.0
    for msg in mido.MidiFile(path):
        now += msg.time
        if msg.type == "note_on" and msg.velocity > 0:
            sounding[(msg.channel, msg.note)].append((now, msg.velocity))
        elif msg.type in ("note_on", "note_off") and sounding[(msg.channel, msg.note)]:
            start, velocity = sounding[(msg.channel, msg.note)].popleft()
            notes.append((msg.channel, msg.note, velocity, start, now))
    tempo_changes = sum(1 for t in mido.MidiFile(path).tracks for m in t if m.type == "set_tempo")
    return sorted(notes, key=lambda n: (n[3], n[0], n[1])), tempo_changes


def check_seconds(check, cli, path):
    label = os.path.basename(path) + " (notes in seconds)"
    expected, tempo_changes = mido_seconds(path)
    lines = run([cli, "notes", path]).splitlines()
    check.equal(label + " header", ["track\tchannel\tpitch\tvelocity\tstart\tend"], lines[:1])
    listed = []
    for line in lines[1:]:
        track, channel, pitch, velocity, start, end = line.split("\t")
        listed.append((int(channel) - 1, int(pitch), int(velocity), float(start), float(end)))
    listed.sort(key=lambda n: (n[3], n[0], n[1]))
    # Six decimals printed, and each tempo change may round once more.
    tolerance = 1e-6 * (1 + tempo_changes) + 5e-7
    check.equal(label + " count", [len(expected)], [len(listed)])
    for e, a in zip(expected, listed):
        if e[:3] != a[:3] or abs(e[3] - a[3]) > tolerance or abs(e[4] - a[4]) > tolerance:
            check.failures.append("%s: mido %r, velmora-cli %r" % (label, e, a))
            break


def write_meters_tempos_markers(path):
    """A format-1 file of 480 ticks per quarter with what the corpus lacks: tempo changes on and
    between bar lines, meter changes, key signatures, markers and MCI markers, named tracks,
    notes across bar lines, chords, controllers, pitch bend, pressure, a track of two channels."""
    mf = mido.MidiFile(type=1, ticks_per_beat=480)
    bars = [0]
    for top, bottom in [(4, 4), (4, 4), (4, 4), (3, 4), (3, 4), (6, 8), (6, 8), (4, 4), (4, 4), (4, 4)]:
        bars.append(bars[-1] + top * 1920 // bottom)

    def track(events):
        t = mido.MidiTrack()
        last = 0
        for tick, msg in sorted(events, key=lambda e: e[0]):
            t.append(msg.copy(time=tick - last))
            last = tick
        mf.tracks.append(t)

    M = mido.MetaMessage
    track([
        (0, M("track_name", name="Tempo map")),
        (0, M("time_signature", numerator=4, denominator=4, clocks_per_click=24)),
        (0, M("key_signature", key="C")),
        (0, M("set_tempo", tempo=mido.bpm2tempo(120))),
        (bars[2], M("set_tempo", tempo=mido.bpm2tempo(90))),
        (bars[2], M("marker", text="Verse")),
        (bars[3], M("time_signature", numerator=3, denominator=4, clocks_per_click=24)),
        (bars[3], M("key_signature", key="Eb")),
        (bars[3] + 480, M("set_tempo", tempo=mido.bpm2tempo(150))),
        (bars[4] + 960, M("marker", text="Chorus")),
        (bars[5], M("time_signature", numerator=6, denominator=8, clocks_per_click=36)),
        (bars[5], M("set_tempo", tempo=mido.bpm2tempo(60))),
        (bars[6] + 240, M("text", text="break")),
        (bars[7], M("time_signature", numerator=4, denominator=4, clocks_per_click=24)),
        (bars[7], M("key_signature", key="A")),
        (bars[7], M("marker", text=">play cd from 1")),
        (bars[8], M("set_tempo", tempo=mido.bpm2tempo(200))),
    ])
    m = mido.Message
    piano = [(0, M("track_name", name="Piano")), (0, m("program_change", channel=0, program=5)),
             (0, m("control_change", channel=0, control=7, value=100))]
    for i, bar in enumerate(bars[:-1]):
        for beat in range(3):
            start = bar + beat * 480
            for p in (60 + i, 64 + i, 67 + i):
                piano += [(start, m("note_on", channel=0, note=p, velocity=70 + beat)),
                          (start + 400, m("note_off", channel=0, note=p, velocity=40))]
        piano += [(bar + 1440, m("note_on", channel=0, note=48 + i, velocity=90)),
                  (bar + 1440 + 960, m("note_off", channel=0, note=48 + i, velocity=0)),  # across the bar line
                  (bar + 100, m("control_change", channel=0, control=64, value=127)),
                  (bar + 1300, m("control_change", channel=0, control=64, value=0)),
                  (bar + 200, m("pitchwheel", channel=0, pitch=(i * 1000) % 8000 - 4000)),
                  (bar + 220, m("aftertouch", channel=0, value=30 + i)),
                  (bar + 240, m("polytouch", channel=0, note=60 + i, value=50))]
    track(piano)
    bass = [(0, M("track_name", name="Bass")), (0, m("program_change", channel=1, program=33))]
    bass += [(bars[1], m("note_on", channel=1, note=36, velocity=100)),
             (bars[6] + 120, m("note_off", channel=1, note=36, velocity=0))]  # over five bar lines
    for i in range(40):
        bass += [(bars[6] + 240 + i * 240, m("note_on", channel=1, note=40 + i % 12, velocity=80)),
                 (bars[6] + 240 + i * 240 + 200, m("note_off", channel=1, note=40 + i % 12, velocity=0))]
    track(bass)
    drums = [(0, M("track_name", name="Drums"))]
    for i in range(64):
        tick = i * 240
        drums += [(tick, m("note_on", channel=9, note=36 if i % 4 == 0 else 42, velocity=100)),
                  (tick + 60, m("note_off", channel=9, note=36 if i % 4 == 0 else 42, velocity=0))]
    track(drums)
    two = [(0, M("track_name", name="Two channels")), (0, m("program_change", channel=2, program=48))]
    for i in range(16):
        tick = 960 + i * 480
        two += [(tick, m("note_on", channel=2 + i % 2, note=72 + i % 5, velocity=60)),
                (tick + 470, m("note_off", channel=2 + i % 2, note=72 + i % 5, velocity=0)),
                (tick + 10, m("control_change", channel=3, control=10, value=i * 8))]
    track(two)
    mf.save(path)


def write_generated(work):
    """Files that carry what real ones do and the corpus lacks: rubato tempo maps of hundreds of
    fractional tempos, a 2/4 and a 6/8 meter in the first track beside the notes, the 32nd-note
    byte at 4 and 12, divisions of 96, 480, 960 and 1000, system exclusive, copyright, lyrics and
    texts in several tracks, format 0 and 1. Every tick lies on a song clock, so that times in
    seconds can be compared exactly."""
    M, m = mido.MetaMessage, mido.Message
    rng = random.Random(13)
    made = []

    def save(name, kind, ppq, tracks):
        mf = mido.MidiFile(type=kind, ticks_per_beat=ppq)
        for events in tracks:
            t = mido.MidiTrack()
            last = 0
            for tick, msg in sorted(events, key=lambda e: e[0]):
                t.append(msg.copy(time=tick - last))
                last = tick
            mf.tracks.append(t)
        path = os.path.join(work, name)
        mf.save(path)
        made.append(path)

    def notes(channel, ppq, count, start=0, step=None, low=48):
        step = step or ppq // 2
        on_clock = ppq // math.gcd(ppq, CLOCKS)  # ticks of one song clock's smallest multiple
        length = step * 3 // 4 // on_clock * on_clock
        out = []
        for i in range(count):
            tick = start + i * step
            p = low + (i * 7) % 30
            out += [(tick, m("note_on", channel=channel, note=p, velocity=40 + i % 80)),
                    (tick + length, m("note_off", channel=channel, note=p, velocity=0))]
        return out

    # A piano piece's rubato: 300 tempos between 40 and 150 per minute.
    ppq = 480
    tempo = [(0, M("time_signature", numerator=3, denominator=4, clocks_per_click=24))]
    for i in range(300):
        tempo.append((i * 96, M("set_tempo", tempo=rng.randint(400000, 1500000))))
    save("rubato-480.mid", 1, ppq, [tempo, notes(0, ppq, 200, step=150),
                                    notes(1, ppq, 100, start=48, step=290, low=36)])

    # A ragtime in 2/4, its meter beside the notes in the first track of a format-1 file, the
    # 32nd-note byte at 4, texts, copyright and system exclusive data.
    ppq = 96
    first = [(0, M("track_name", name="Rag")),
             (0, M("copyright", text="(c) 2026 a player")),
             (0, M("time_signature", numerator=2, denominator=4, clocks_per_click=24,
                   notated_32nd_notes_per_beat=4)),
             (0, M("set_tempo", tempo=794702)),
             (0, m("sysex", data=[0x7E, 0x7F, 0x09, 0x01])),
             (192, M("text", text="A strain")),
             (1536, M("set_tempo", tempo=759878))]
    first += notes(0, ppq, 48, step=48)
    second = [(0, M("track_name", name="Left hand")), (0, M("instrument_name", name="Piano"))]
    second += notes(1, ppq, 24, step=96, low=36) + [(960, M("text", text="stride"))]
    save("rag-2-4-first-track-96.mid", 1, ppq, [first, second])

    # A 6/8 piece in one track (format 0) at 960 per quarter, the 32nd-note byte at 12, lyrics
    # and system exclusive data along the notes, a key change on a bar line.
    ppq = 960
    one = [(0, M("time_signature", numerator=6, denominator=8, clocks_per_click=36,
                 notated_32nd_notes_per_beat=12)),
           (0, M("set_tempo", tempo=652174)),
           (0, M("key_signature", key="D")),
           (2880 * 4, M("key_signature", key="Bb")),
           (2880 * 2 + 480, m("sysex", data=[0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00]))]
    one += notes(2, ppq, 40, step=480)
    one += [(i * 960, M("lyrics", text="la%d " % i)) for i in range(20)]
    one += [(i * 2880 + 1440, M("set_tempo", tempo=600000 + i * 3517)) for i in range(8)]
    save("six-eight-format-0-960.mid", 0, ppq, [one])

    # Texts, lyrics, cue points and system exclusive in several tracks at 1000 per quarter.
    ppq = 1000
    cond = [(0, M("track_name", name="Song title")),
            (0, M("smpte_offset", frame_rate=25, hours=1, minutes=0, seconds=0, frames=0)),
            (0, M("set_tempo", tempo=512345)),
            (3000, M("cue_marker", text="Cue 1"))]
    voice = [(0, M("track_name", name="Voice")), (0, M("text", text="@KMIDI KARAOKE FILE"))]
    voice += [(500 + i * 500, M("lyrics", text="word%d" % i)) for i in range(16)]
    voice += notes(3, ppq, 16, start=500, step=500, low=60)
    keys = [(0, M("track_name", name="Keys")), (0, m("sysex", data=[0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41]))]
    keys += notes(4, ppq, 30, step=250) + [(2000, M("text", text="comp"))]
    save("texts-sysex-1000.mid", 1, ppq, [cond, voice, keys])
    return made


def main():
    cli, corpus, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    made = os.path.join(work, "meters-tempos-markers.mid")
    write_meters_tempos_markers(made)
    generated = write_generated(work)
    check = Checker()
    paths = [os.path.join(corpus, name) for name in CORPUS] + [made] + generated
    for path in paths:
        try:
            round_trip(check, cli, path, work)
        except AssertionError as e:
            check.failures.append(str(e))
    for path in [os.path.join(corpus, name) for name in SECONDS] + [made] + generated:
        try:
            check_seconds(check, cli, path)
        except AssertionError as e:
            check.failures.append(str(e))
    for f in check.failures:
        print("FAIL " + f)
    print("%d files through the song file and back, %d note lists in seconds: %d failures"
          % (len(paths), len(SECONDS) + 1 + len(generated), len(check.failures)))
    return 1 if check.failures else 0


if __name__ == "__main__":
    sys.exit(main())
