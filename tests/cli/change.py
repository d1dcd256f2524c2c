#!/usr/bin/python3
"""velmora-cli change on the corpus songs, read back with mido:
- quantize to sixteenths puts every note start of the selected tracks on the grid, keeps each
  note's length, and leaves the other tracks alone;
- transpose by an octave moves every pitch up, folding at the top of the key range;
- scale-time 1 to 2 doubles every note's start and length from the selection's start, 2 to 1
  with --no-durations halves the starts and keeps the lengths;
- conductor with a new meter keeps every note at its second, as mido plays the file, for the
  whole song; over one measure the music after it moves by one and the same time; a smooth ramp
  gives the beats their tempos;
- fit-time makes the song play in its target to the frame; "--answer cancel" at the tempo
  question writes nothing;
- humanize gives the amounts of the program's own generator, seeded 1, drawn per note in order;
- velocity sets, scales, ramps and adds to the on or off velocities within the limits, duration
  gives every note a note value's or a tuplet's length or a percentage of its own, and channel
  gives every selected event the channel;
- --check-undo gives the song back after undo for every corpus song that loads;
- continuous, pitch-bend-range, thin and strip on a generated song of dense controller and
  pitch-bend streams give the values worked out here, and undo on corpus songs;
- bad options are refused with their reason and exit status 2, before any file is written.

usage: change.py VELMORA_CLI CORPUS_DIR WORK_DIR
"""
import os
import shutil
import subprocess
import sys

import mido


def run(cli, args, cwd):
    return subprocess.run([cli] + args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True, timeout=60)


def notes(path):
    """(track, start tick, channel, pitch, length) of every note, in file order."""
    found = []
    f = mido.MidiFile(path)
    for t, track in enumerate(f.tracks):
        now = 0
        open_notes = {}
        for m in track:
            now += m.time
            if m.type == "note_on" and m.velocity > 0:
                open_notes.setdefault((m.channel, m.note), []).append(now)
            elif m.type in ("note_off", "note_on"):
                starts = open_notes.get((m.channel, m.note))
                if starts:
                    start = starts.pop(0)
                    found.append((t, start, m.channel, m.note, now - start))
    return f.ticks_per_beat, found


def note_seconds(path):
    """(seconds, channel, pitch) of every note start, as mido plays the file."""
    found, now = [], 0.0
    for m in mido.MidiFile(path):
        now += m.time
        if m.type == "note_on" and m.velocity > 0:
            found.append((round(now, 4), m.channel, m.note))
    return sorted(found)




def velocities(path):
    """(on velocity, off velocity) of every note, in file order."""
    found = []
    for track in mido.MidiFile(path).tracks:
        open_notes = {}
        for m in track:
            if m.type == "note_on" and m.velocity > 0:
                open_notes.setdefault((m.channel, m.note), []).append(len(found))
                found.append([m.velocity, None])
            elif m.type in ("note_off", "note_on"):
                starts = open_notes.get((m.channel, m.note))
                if starts:
                    found[starts.pop(0)][1] = m.velocity
    return [tuple(v) for v in found]


def velocity_duration_channel(cli, scale, work):
    """Velocity, duration and channel on the scale (eight quarter notes, on 127, off 64, 4/4)."""
    failures = []
    out = os.path.join(work, "v.mid")
    ppq, before = notes(scale)
    # Song clocks (240 a beat) of the notes' starts, for a ramp over the first two measures.
    start = [n[1] * 240 // ppq for n in before]
    cases = [
        (["velocity", "--set", "0"], [(1, 64)] * 8),
        (["velocity", "--scale", "50", "--low", "70"], [(70, 64)] * 8),
        (["velocity", "--add", "-100", "--on", "--off"], [(27, 1)] * 8),
        (["velocity", "--set", "100", "--off"], [(127, 100)] * 8),
        (["--to", "3:1:0", "velocity", "--ramp", "10:110", "--high", "90"],
         [(min(90, 10 + p * 100 // 1919), 64) for p in start]),
        (["--from", "2:1:0", "velocity", "--scale", "200", "--high", "100"],
         [(127, 64)] * 4 + [(100, 64)] * 4),
    ]
    for args, expected in cases:
        done = run(cli, ["change", scale, "-o", out] + args, work)
        if done.returncode != 0:
            failures.append("%s: %s" % (" ".join(args), done.stderr))
            continue
        got = velocities(out)
        if got != expected:
            failures.append("%s: velocities %s, not %s" % (" ".join(args), got, expected))

    # Lengths in the song's 240 clocks a beat, read back in the file's.
    cases = [
        (["duration", "--set", "1/8"], 120),
        (["duration", "--set", "1/4", "--tuplet", "3:2"], 160),
        (["duration", "--clocks", "1000"], 1000),
        (["duration", "--percent", "1"], 2),
    ]
    for args, clocks in cases:
        done = run(cli, ["change", scale, "-o", out] + args, work)
        if done.returncode != 0:
            failures.append("%s: %s" % (" ".join(args), done.stderr))
            continue
        out_ppq, after = notes(out)
        lengths = sorted(set(n[4] for n in after))
        if lengths != [clocks * out_ppq // 240] or len(after) != len(before):
            failures.append("%s: lengths %s, not %d clocks" % (" ".join(args), lengths, clocks))

    # A MIDI file gives each track the channel of its events; the song itself keeps the channel
    # of each event, as dump shows it.
    vsg = os.path.join(work, "c.vsg")
    done = run(cli, ["change", scale, "-o", vsg, "--from", "1:3:0", "--to", "2:2:0", "channel",
                     "--to", "12"], work)
    listing = run(cli, ["dump", vsg], work).stdout if done.returncode == 0 else ""
    channels = [line.split("\t")[2] for line in listing.splitlines() if "\tnote\t" in line]
    if done.returncode != 0 or channels != ["ch 1"] * 2 + ["ch 12"] * 3 + ["ch 1"] * 3:
        failures.append("channel: %s %s" % (done.stderr, channels))
    return failures


def dense_song(path):
    """One track at 240 ticks a beat: a note, controller 7 rising 0-127 a tick apart, bends
    rising 64 a tick from the center, controller 1 and channel pressure on channel 2."""
    f = mido.MidiFile(ticks_per_beat=240)
    t = mido.MidiTrack()
    f.tracks.append(t)
    t.append(mido.Message("note_on", note=60, velocity=90, time=0))
    for v in range(128):
        t.append(mido.Message("control_change", control=7, value=v, time=1 if v else 0))
    for k in range(21):
        t.append(mido.Message("pitchwheel", pitch=k * 64, time=1))
    t.append(mido.Message("control_change", channel=1, control=1, value=50, time=1))
    t.append(mido.Message("aftertouch", channel=1, value=40, time=1))
    t.append(mido.Message("note_off", note=60, velocity=0, time=10))
    f.save(path)


def messages(path, kind):
    return [m for t in mido.MidiFile(path).tracks for m in t if m.type == kind]


def continuous_data(cli, corpus, work, failures):
    dense = os.path.join(work, "dense.mid")
    dense_song(dense)
    out = os.path.join(work, "c.mid")
    ramp = list(range(128))
    bends = [k * 64 for k in range(21)]

    def toward_zero(a, b):
        return -(-a // b) if a < 0 else a // b

    cases = [
        (["thin", "--types", "controllers,pitch-bend", "--values", "4"],
         [v for v in ramp if v % 4 == 0] + [127], [b for b in bends if b % 256 == 0]),
        (["thin", "--types", "controllers", "--values", "1"], ramp, bends),
        (["thin", "--types", "controllers", "--clocks", "3", "--no-value-test"],
         [v for v in ramp if v % 3 == 0] + [127], bends),
        (["continuous", "--type", "controller:7", "--set", "100"], [100] * 128, bends),
        (["continuous", "--type", "controller:7", "--scale", "50", "--low", "10"],
         [max(10, v // 2) for v in ramp], bends),
        (["continuous", "--type", "pitch-bend", "--scale", "50"], ramp,
         [toward_zero(b * 50, 100) for b in bends]),
        (["continuous", "--type", "pitch-bend", "--add", "110"], ramp,
         [min(8191, b + 110 * 64) for b in bends]),
        (["pitch-bend-range", "--from", "12", "--to", "2"], ramp,
         [min(8191, b * 6) for b in bends]),
    ]
    for args, controllers, pitches in cases:
        done = run(cli, ["change", dense, "-o", out] + args, work)
        if done.returncode != 0:
            failures.append("%s: %s" % (" ".join(args), done.stderr))
            continue
        got = [m.value for m in messages(out, "control_change") if m.control == 7]
        if got != controllers:
            failures.append("%s: controller 7 %s, not %s" % (" ".join(args), got, controllers))
        got = [m.pitch for m in messages(out, "pitchwheel")]
        if got != pitches:
            failures.append("%s: bends %s, not %s" % (" ".join(args), got, pitches))

    # A map keeps the channel: bends become modulation of their high byte.
    done = run(cli, ["change", dense, "-o", out, "continuous", "--type", "pitch-bend",
                     "--map-to", "modulation"], work)
    got = [(m.channel, m.value) for m in messages(out, "control_change") if m.control == 1] \
        if done.returncode == 0 else done.stderr
    if got != [(0, (b + 8192) >> 7) for b in bends] + [(1, 50)]:
        failures.append("continuous --map-to modulation: %s" % (got,))

    # Strip: the controllers cut (modulation stays), or the notes only copied (nothing changes).
    done = run(cli, ["change", dense, "-o", out, "strip", "--types", "controllers", "--cut"], work)
    kept = [(m.channel, m.control) for m in messages(out, "control_change")] \
        if done.returncode == 0 else done.stderr
    if kept != [(1, 1)] or len(messages(out, "pitchwheel")) != 21 or \
            "strip: 128 events changed" not in done.stdout:
        failures.append("strip --cut: %s %s" % (kept, done.stdout))
    plain = os.path.join(work, "dense-plain.mid")
    run(cli, ["convert", dense, plain], work)
    done = run(cli, ["change", dense, "-o", out, "strip", "--types", "notes", "--copy"], work)
    if done.returncode != 0 or notes(out) != notes(plain) or \
            messages(out, "control_change") != messages(plain, "control_change"):
        failures.append("strip --copy changed the song: %s" % done.stderr)

    # Undo gives corpus songs back.
    checked = 0
    for name in sorted(os.listdir(corpus)):
        song = os.path.join(corpus, name)
        if not name.endswith(".mid") or run(cli, ["info", song], work).returncode != 0:
            continue
        for command in (["continuous", "--type", "controller:7", "--map-to", "pressure",
                         "--ramp", "0:127"],
                        ["pitch-bend-range", "--from", "2", "--to", "12"],
                        ["thin", "--types", "pitch-bend,controllers,key-pressure", "--values", "8"],
                        ["strip", "--types", "notes,controllers", "--cut"]):
            done = run(cli, ["change", song, "-o", os.path.join(work, "u.vsg"), "--check-undo",
                             "--from", "1:2:0"] + command, work)
            if done.returncode != 0:
                failures.append("%s %s: %s" % (name, command[0], done.stderr.strip()))
        checked += 1
    if checked < 10:
        failures.append("only %d corpus songs were checked" % checked)

    refused = os.path.join(work, "refused.mid")
    cases = [
        (["continuous", "--type", "controller:128", "--set", "1"],
         "--type: The highlighted value must be between 0 - 127."),
        (["continuous", "--type", "pitch-bend", "--set", "129"],
         "--set: The highlighted value must be between -128 - 128."),
        (["continuous", "--type", "wobble", "--set", "1"], "is no data type"),
        (["continuous", "--type", "pitch-bend"], "needs --map-to TYPE or a change of values"),
        (["continuous", "--type", "modulation", "--set", "3", "--add", "1"], "takes one of"),
        (["continuous", "--type", "modulation", "--ramp-percent", "0:100"],
         "--ramp-percent: The change smoothly by percent to value must be between 1 - 999."),
        (["continuous", "--type", "modulation", "--set", "3", "--low", "200"],
         "--low: The low limit value must be between 0 - 127."),
        (["continuous", "--set", "3"], "continuous needs --type"),
        (["pitch-bend-range", "--from", "25"],
         "--from: The highlighted value must be between 1 - 24."),
        (["thin", "--types", "pitch-bend", "--values", "256"],
         "--values: The highlighted value must be between 1 - 255."),
        (["thin", "--types", "wind"], "is none of"),
        (["thin"], "thin needs --types LIST"),
        (["strip", "--types", "notes"], "one of --cut and --copy"),
        (["strip", "--types", "notes", "--cut", "--channel", "17"],
         "--channel: The highlighted value must be between 1 - 16."),
    ]
    for args, expected in cases:
        done = run(cli, ["change", dense, "-o", refused] + args, work)
        if done.returncode != 2 or expected not in done.stderr:
            failures.append("%s: status %d, %r" % (" ".join(args), done.returncode, done.stderr))
        if os.path.exists(refused):
            failures.append("%s: wrote the output" % " ".join(args))
            os.remove(refused)


def main():
    cli, corpus, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = []
    scale = os.path.join(corpus, "test-c-major-scale.mid")

    # Quantize: every start on a sixteenth of its measure (4/4 here), lengths kept.
    out = os.path.join(work, "q.mid")
    shutil.copy(os.path.join(corpus, "test-2-tracks-type-1.mid"), os.path.join(work, "in.mid"))
    plain = os.path.join(work, "plain.mid")
    done = run(cli, ["convert", "in.mid", plain], work)
    if done.returncode != 0:
        failures.append("convert: " + done.stderr)
    done = run(cli, ["change", "in.mid", "-o", out, "--tracks", "2", "quantize", "--grid", "1/16",
                     "--intensity", "100", "--slide", "7"], work)
    if done.returncode != 0:
        failures.append("quantize: " + done.stderr)
    else:
        ppq, before = notes(plain)
        _, after = notes(out)
        moved = [n for n in after if n[0] == 2]
        if not moved or any((n[1] - 7) % (ppq // 4) for n in moved):
            failures.append("quantize: starts off the grid plus the slide: %s" % moved[:4])
        if sorted(n[4] for n in before if n[0] == 2) != sorted(n[4] for n in moved):
            failures.append("quantize: lengths changed")
        if [n for n in before if n[0] != 2] != [n for n in after if n[0] != 2]:
            failures.append("quantize: another track changed")

    # Transpose by an octave, folding at the top.
    out = os.path.join(work, "t.mid")
    done = run(cli, ["change", scale, "-o", out, "transpose", "--by", "12"], work)
    if done.returncode != 0:
        failures.append("transpose: " + done.stderr)
    else:
        _, before = notes(scale)
        _, after = notes(out)
        expected = [n[3] + 12 if n[3] + 12 <= 127 else n[3] + 12 - 12 * ((n[3] + 12 - 116) // 12)
                    for n in before]
        if sorted(n[3] for n in after) != sorted(expected):
            failures.append("transpose: pitches %s, not %s" % ([n[3] for n in after], expected))

    # Scale Time from the selection's start; --from and --to after the command are its factors.
    cases = [
        (["--from", "2:1:0", "scale-time", "--from", "1", "--to", "2"], 1, 2, True),
        (["scale-time", "--from", "2", "--to", "1", "--no-durations"], 2, 1, False),
    ]
    in_ppq, before = notes(scale)
    for args, a, b, durations in cases:
        out = os.path.join(work, "st.mid")
        done = run(cli, ["change", scale, "-o", out] + args, work)
        if done.returncode != 0:
            failures.append("%s: %s" % (" ".join(args), done.stderr))
            continue
        ppq, after = notes(out)
        start = 4 * ppq if args[0] == "--from" else 0
        expected = []
        for n in before:
            at, length = n[1] * ppq // in_ppq, n[4] * ppq // in_ppq
            if at >= start:
                at = start + (at - start) * b // a
                length = length * b // a if durations else length
            expected.append((n[3], at, length))
        expected.sort()
        got = sorted((n[3], n[1], n[4]) for n in after)
        if got != expected:
            failures.append("%s: notes %s, not %s" % (" ".join(args), got[:6], expected[:6]))

    # Key signature: the selected measures carry the key as the file's key signature.
    out = os.path.join(work, "k.mid")
    done = run(cli, ["change", scale, "-o", out, "key-signature", "--key", "Eb"], work)
    keys = [m.key for t in mido.MidiFile(out).tracks for m in t if m.type == "key_signature"] \
        if done.returncode == 0 else []
    if done.returncode != 0 or not keys or any(k != "Eb" for k in keys):
        failures.append("key-signature: %s %s" % (done.stderr, keys))

    # Change Conductor: a new meter keeps every note at its second; a ramp tempos each beat.
    for name in ("test-c-major-scale.mid", "test-2-tracks-type-1.mid",
                 "test-multichannel-chords-1.mid", "test-karaoke-kar.mid"):
        song = os.path.join(corpus, name)
        before = note_seconds(song)
        for meter in (["3/4"], ["7/8", "--beat", "1/8"], ["5/4"]):
            out = os.path.join(work, "c.mid")
            done = run(cli, ["change", song, "-o", out, "conductor", "--meter"] + meter, work)
            if done.returncode != 0:
                failures.append("conductor %s %s: %s" % (name, meter, done.stderr))
            elif note_seconds(out) != before:
                failures.append("conductor %s %s: notes moved in time" % (name, meter))
        if name not in ("test-c-major-scale.mid", "test-2-tracks-type-1.mid"):
            continue
        # One 4/4 measure at 120 into 3/4: two measures, the second filled out by two beats; what
        # came after its 4th second moves by the same time.
        out = os.path.join(work, "c1.mid")
        done = run(cli, ["change", song, "-o", out, "--from", "2:1:0", "--to", "3:1:0",
                         "conductor", "--meter", "3/4"], work)
        after = note_seconds(out) if done.returncode == 0 else []
        if done.returncode != 0 or len(after) != len(before):
            failures.append("conductor %s one measure: %s" % (name, done.stderr))
            continue
        shifts = {round(a[0] - b[0], 3) for a, b in zip(after, before) if b[0] >= 4.0 - 1e-6}
        kept = all(a == b for a, b in zip(after, before) if b[0] < 4.0 - 1e-6)
        if not kept or len(shifts) > 1:
            failures.append("conductor %s one measure: kept %s, shifts %s" % (name, kept, shifts))
    out = os.path.join(work, "ramp.mid")
    done = run(cli, ["change", scale, "-o", out, "--to", "3:1:0", "conductor", "--tempo-smooth",
                     "60:120"], work)
    tempos = [round(mido.tempo2bpm(m.tempo)) for t in mido.MidiFile(out).tracks for m in t
              if m.type == "set_tempo"] if done.returncode == 0 else []
    # Eight beats from 60 to 120, the third measure at 120.
    if tempos != [60, 67, 75, 82, 90, 97, 105, 112, 120]:
        failures.append("conductor ramp: %s %s" % (tempos, done.stderr))

    # Fit Time: the whole song in 30 seconds (its measures, as info gives their length; its notes
    # as mido plays them, all slowed alike); a second asks, and cancel writes nothing.
    for name in ("test-c-major-scale.mid", "test-2-tracks-type-1.mid"):
        song = os.path.join(corpus, name)
        out = os.path.join(work, "fit.mid")
        done = run(cli, ["change", song, "-o", out, "fit-time", "--target", "00:00:30:00"], work)
        info = run(cli, ["info", out], work).stdout if done.returncode == 0 else ""
        lines = [l.split("\t") for l in info.splitlines() if l.startswith("length\t")]
        length = float(lines[0][2].split()[0]) if lines else 0.0
        if done.returncode != 0 or abs(length - 30.0) > 1 / 30:
            failures.append("fit-time %s: %s s %s" % (name, length, done.stderr))
            continue
        before, after = note_seconds(song), note_seconds(out)
        ratios = {round(a[0] / b[0], 1) for a, b in zip(after, before) if b[0] > 0.5}
        if len(after) != len(before) or len(ratios) != 1:
            failures.append("fit-time %s: notes not slowed alike %s" % (name, ratios))
    out = os.path.join(work, "cancelled.mid")
    done = run(cli, ["change", scale, "-o", out, "fit-time", "--target", "00:00:01:00", "--answer",
                     "cancel"], work)
    if done.returncode != 1 or os.path.exists(out) or "This occurred at measure 1." not in done.stderr:
        failures.append("fit-time cancel: status %d, %r" % (done.returncode, done.stderr))

    # Humanize: the generator's amounts, worked out here from its formula, in the walk's order.
    out = os.path.join(work, "h.mid")
    done = run(cli, ["change", scale, "-o", out, "humanize", "--start", "10", "--length", "5",
                     "--velocity", "8"], work)
    if done.returncode != 0:
        failures.append("humanize: " + done.stderr)
    else:
        state = [1]

        def draw(n):
            state[0] = (state[0] * 214013 + 2531011) % (1 << 32)
            return ((state[0] >> 16) & 0x7FFF) % (n + 1)

        plain_scale = os.path.join(work, "plain-scale.mid")
        run(cli, ["convert", scale, plain_scale], work)
        ppq, before = notes(plain_scale)
        velocities = [m.velocity for t in mido.MidiFile(plain_scale).tracks for m in t
                      if m.type == "note_on" and m.velocity > 0]
        on_after = [m.velocity for t in mido.MidiFile(out).tracks for m in t
                    if m.type == "note_on" and m.velocity > 0]
        expected, expected_velocities = [], []
        for n, v in zip(sorted(before, key=lambda n: (n[0], n[1])), velocities):
            start = n[1] + draw(10) * ppq // 240
            length = n[4] + draw(5) * ppq // 240
            draw(8)
            expected.append((n[0], start, n[2], n[3], length))
            expected_velocities.append(min(127, max(1, v + draw(8))))
        _, after = notes(out)
        if sorted(after) != sorted(expected):
            failures.append("humanize: notes %s, not %s" % (sorted(after)[:4], sorted(expected)[:4]))
        if sorted(on_after) != sorted(expected_velocities):
            failures.append("humanize: velocities %s, not %s" % (on_after, expected_velocities))

    failures += velocity_duration_channel(cli, scale, work)

    # The selection narrows what changes: a pitch range, a time range (up to, not including,
    # --to) and the filter's channel.
    scale_ppq, scale_notes = notes(scale)

    def beat(n):
        return n[1] / scale_ppq

    cases = [
        (["--pitches", "C3", "E3"], lambda n: 60 <= n[3] <= 64),
        (["--tracks", "1,2-3"], lambda n: True),
        (["--from", "1:2:0", "--to", "1:4:0"], lambda n: 1 <= beat(n) < 3),
        (["--owner", "3", "--from", "2:1:0"], lambda n: beat(n) >= 4),
        (["--filter-channel", "2"], lambda n: False),
        (["--from", "2:1:0", "--to", "2:1:0"], lambda n: False),
        (["--filter-channel", "1", "--every", "2"], lambda n: 4 <= beat(n) < 8),
    ]
    for args, selected in cases:
        out = os.path.join(work, "s.mid")
        done = run(cli, ["change", scale, "-o", out] + args + ["transpose", "--by", "1"], work)
        if done.returncode != 0:
            failures.append("%s: %s" % (" ".join(args), done.stderr))
            continue
        _, after = notes(out)
        expected = sorted(n[3] + 1 if selected(n) else n[3] for n in scale_notes)
        if sorted(n[3] for n in after) != expected:
            failures.append("%s: pitches %s, not %s" % (" ".join(args),
                                                        sorted(n[3] for n in after), expected))

    # Undo gives every corpus song back.
    checked = 0
    for name in sorted(os.listdir(corpus)):
        if not name.endswith(".mid"):
            continue
        song = os.path.join(corpus, name)
        if run(cli, ["info", song], work).returncode != 0:
            continue
        for command in (["quantize", "--grid", "1/8", "--swing", "60", "--slide", "-20"],
                        ["transpose", "--by", "-30"], ["scale-time", "--from", "5", "--to", "3"],
                        ["humanize", "--velocity", "30"],
                        ["velocity", "--ramp", "1:127", "--off"], ["duration", "--percent", "300"],
                        ["channel", "--to", "16"]):
            done = run(cli, ["change", song, "-o", os.path.join(work, "u.vsg"), "--check-undo",
                             "--from", "1:2:0"] + command, work)
            if done.returncode != 0:
                failures.append("%s %s: %s" % (name, command[0], done.stderr.strip()))
        checked += 1
    if checked < 10:
        failures.append("only %d corpus songs were checked" % checked)
    # A slide that carries notes past the last bar line adds a measure, which undo takes away.
    grown = run(cli, ["change", os.path.join(corpus, "test-multichannel-chords-1.mid"), "-o",
                      os.path.join(work, "g.vsg"), "--tracks", "2", "--check-undo", "quantize",
                      "--no-grid", "--slide", "1"], work)
    if grown.returncode != 0:
        failures.append("a slide past the song's end: %s" % grown.stderr.strip())

    # Refusals: the reason, status 2, nothing written.
    refused = os.path.join(work, "refused.mid")
    cases = [
        (["transpose", "--by", "200"], "--by takes semitones"),
        (["transpose"], "one of --by SEMITONES and --set PITCH"),
        (["quantize", "--grid", "1/3"], "no note value"),
        (["quantize", "--swing", "49"], "The value for the swing percentage is invalid."),
        (["quantize", "--intensity", "101"], "--intensity: The highlighted value must be between 0 - 100."),
        (["quantize", "--tuplet", "0:2"], "--tuplet: The highlighted value must be between 1 - 16."),
        (["--every", "0", "quantize"], "--every: The highlighted value must be between 1 - 9999."),
        (["--sub-beats", "s1.5", "quantize"], "is no sub-beat"),
        (["--filter-pitch", "C3", "H3", "quantize"], "The highlighted pitch is out of range."),
        (["--tracks", "0", "quantize"], "--tracks takes"),
        (["--tracks", "1,3", "quantize"], "tracks that follow each other"),
        (["--from", "1:9:0", "quantize"], "is no position"),
        (["shuffle"], "is no argument of change"),
        (["key-signature", "--key", "H"], "is no major key"),
        (["key-signature", "--value", "15"], "--value takes 0"),
        (["--check-undo", "key-signature", "--value", "2"], "cannot be undone"),
        (["scale-time", "--from", "0"], "--from: The highlighted value must be between 1 - 99."),
        (["scale-time", "--to", "100"], "--to: The highlighted value must be between 1 - 99."),
        (["conductor", "--meter", "5/6"], "--meter: The bottom part of meter must be 1, 2, 4,"),
        (["conductor", "--meter", "3/4", "--beat", "1/1."], "--beat: The click cannot be greater"),
        (["conductor", "--tempo-percent", "0"], "--tempo-percent: The percentage must be"),
        (["conductor", "--tempo-set", "90", "--tempo-add", "3"], "one tempo operation"),
        (["conductor", "--high", "400"], "--high: The limit hi value is out of range."),
        (["--check-undo", "conductor"], "cannot be undone"),
        (["fit-time"], "fit-time needs --target"),
        (["fit-time", "--target", "0:0:75:0"], "--target: the seconds: The highlighted value"),
        (["fit-time", "--target", "0:0:1"], "--target takes HH:MM:SS:FF"),
        (["fit-time", "--target", "0:0:5:0", "--answer", "maybe"], "--answer takes yes, no or"),
        (["humanize", "--start", "-1"], "--start: The highlighted value must be between 0 - 32767."),
        (["humanize", "--velocity", "32768"],
         "--velocity: The highlighted value must be between 0 - 32767."),
        (["velocity"], "velocity takes one of"),
        (["velocity", "--set", "1", "--add", "2"], "velocity takes one of"),
        (["velocity", "--set", "128"], "--set: The highlighted value must be between 0 - 127."),
        (["velocity", "--ramp", "0:64"], "--ramp: The highlighted value must be between 1 - 127."),
        (["velocity", "--ramp", "64"], "--ramp takes FROM:TO"),
        (["velocity", "--add", "1", "--low", "0"],
         "--low: The low limit value must be between 1 - 127."),
        (["velocity", "--add", "1", "--high", "128"],
         "--high: The hi limit value must be between 1 - 127."),
        (["duration"], "duration takes one of"),
        (["duration", "--set", "1/3"], "no note value"),
        (["duration", "--percent", "10000"],
         "--percent: The highlighted value must be between 1 - 9999."),
        (["duration", "--clocks", "0"], "--clocks: The highlighted value must be between 1 - 32767."),
        (["duration", "--set", "1/4", "--tuplet", "3:17"],
         "--tuplet: The highlighted value must be between 1 - 16."),
        (["channel"], "channel takes --to N"),
        (["channel", "--to", "17"], "--to: The highlighted value must be between 1 - 16."),
    ]
    for args, expected in cases:
        done = run(cli, ["change", scale, "-o", refused] + args, work)
        if done.returncode != 2 or expected not in done.stderr:
            failures.append("%s: status %d, %r" % (" ".join(args), done.returncode, done.stderr))
        if os.path.exists(refused):
            failures.append("%s: wrote the output" % " ".join(args))
            os.remove(refused)

    continuous_data(cli, corpus, work, failures)

    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
