#!/usr/bin/python3
"""velmora-cli musicxml and score --musicxml, the files read back with python's own XML reader:
- every file parses and keeps the element order MusicXML requires of score-partwise, score-part,
  measure attributes and note;
- every written note and rest comes back with the measure, staff, onset, spelling, drawn
  accidental, value, dots, tuplet, tie and beam that score --dump gives it;
- every part has the same measures, the tempo stands in the first part only; each staff fills
  its measure's meter, ties and tuplet brackets open and close in pairs, beams begin, continue
  and end level by level with no more levels than the note's value has;
- meter, key and tempo changes arrive where the song makes them; a track that ends sooner rests
  to the end of the others;
- names are escaped and a Latin-1 track name arrives as UTF-8; bad options are refused.
Songs: corpus files and small generated ones (triplets, ties, accidentals, chords, two staves,
two voices, dotted values with hooks, meter and key changes).

usage: musicxml.py VELMORA_CLI CORPUS_DIR WORK_DIR
"""
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

import mido

NOTE_ORDER = ["chord", "pitch", "rest", "duration", "tie", "voice", "type", "dot", "accidental",
              "time-modification", "stem", "staff", "beam", "notations"]
ATTRIBUTE_ORDER = ["divisions", "key", "time", "staves", "clef"]
PARTWISE_ORDER = ["work", "movement-title", "identification", "part-list", "part"]
SCORE_PART_ORDER = ["part-name", "score-instrument", "midi-instrument"]
DIRECTION_ORDER = ["direction-type", "staff", "sound"]
# A measure opens with its attributes, then the tempo's direction, then the music.
MEASURE_ORDER = {"attributes": 0, "direction": 1, "note": 2, "backup": 2, "forward": 2}
ACCIDENTALS = {"sharp": "#", "flat": "b", "natural": "n", "double-sharp": "##", "flat-flat": "bb"}
TYPES = {"whole": 1, "half": 2, "quarter": 4, "eighth": 8, "16th": 16, "32nd": 32, "64th": 64,
         "128th": 128}
ALTERS = {0: "", 1: "#", 2: "##", -1: "b", -2: "bb"}
BEAM_LEVELS = {"eighth": 1, "16th": 2, "32nd": 3, "64th": 4, "128th": 5}


def run(cli, args, cwd):
    return subprocess.run([cli] + args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True, timeout=120)


def check_order(element, order, where, failures):
    """order: the tags in their order, or a tag's rank by tag."""
    rank = order if isinstance(order, dict) else {tag: k for k, tag in enumerate(order)}
    last = -1
    for child in element:
        if child.tag not in rank:
            failures.append("%s: unexpected <%s>" % (where, child.tag))
            continue
        k = rank[child.tag]
        if k < last:
            failures.append("%s: <%s> out of order" % (where, child.tag))
        last = k


def check_structure(root, path, failures):
    """What holds across notes, voices and parts (see the module's text)."""
    parts = root.findall("part")
    numbers = [[m.get("number") for m in part.findall("measure")] for part in parts]
    if any(n != numbers[0] for n in numbers):
        failures.append(path + ": the parts have different measures")
    for k, part in enumerate(parts):
        if k > 0 and part.find("measure/direction/sound") is not None:
            failures.append(path + ": a tempo in part %d" % (k + 1))
        divisions, length = 1, 0
        ties = {}     # pitch: measure of its open tie
        tuplets = {}  # (staff, voice): a bracket is open
        beams = {}    # (staff, voice, level): a beam is open
        for measure in part.findall("measure"):
            where = "%s part %d measure %s" % (path, k + 1, measure.get("number"))
            position = 0
            ends = {}
            for el in measure:
                if el.tag == "attributes":
                    if el.find("divisions") is not None:
                        divisions = int(el.find("divisions").text)
                    time = el.find("time")
                    if time is not None:
                        length = (int(time.find("beats").text) * 4 * divisions //
                                  int(time.find("beat-type").text))
                elif el.tag in ("backup", "forward"):
                    step = int(el.find("duration").text)
                    position += step if el.tag == "forward" else -step
                    if position < 0:
                        failures.append(where + ": a backup before the measure's start")
                elif el.tag == "note":
                    staff = el.find("staff").text
                    voice = el.find("voice").text
                    lead = el.find("chord") is None
                    if lead:
                        position += int(el.find("duration").text)
                    ends[staff] = max(ends.get(staff, 0), position)
                    p = el.find("pitch")
                    pitch = None if p is None else (p.find("step").text, p.findtext("alter"),
                                                    p.find("octave").text)
                    for tie in el.findall("tie"):
                        if tie.get("type") == "stop" and ties.pop(pitch, None) is None:
                            failures.append(where + ": a tie ends that did not start")
                        if tie.get("type") == "start":
                            ties[pitch] = where
                    for tuplet in el.findall("notations/tuplet"):
                        opened = tuplets.get((staff, voice), False)
                        if opened == (tuplet.get("type") == "start"):
                            failures.append(where + ": tuplet %s" % tuplet.get("type"))
                        tuplets[(staff, voice)] = tuplet.get("type") == "start"
                    levels = [int(b.get("number")) for b in el.findall("beam")]
                    if levels and (min(levels) != 1 or
                                   max(levels) > BEAM_LEVELS.get(el.find("type").text, 0)):
                        failures.append(where + ": beam levels %s on a %s" % (
                            levels, el.find("type").text))
                    for beam in el.findall("beam") if lead else []:
                        at = (staff, voice, beam.get("number"))
                        if beam.text == "begin" and beams.get(at):
                            failures.append(where + ": a beam begins inside another")
                        if beam.text in ("continue", "end") and not beams.get(at):
                            failures.append(where + ": a beam %ss that did not begin" % beam.text)
                        if beam.text in ("begin", "end"):
                            beams[at] = beam.text == "begin"
            for staff, end in ends.items():
                if end != length:
                    failures.append(where + ": staff %s holds %d of %d" % (staff, end, length))
        if ties or any(tuplets.values()) or any(beams.values()):
            failures.append("%s part %d: left open: ties %s, tuplets %s, beams %s" % (
                path, k + 1, ties, tuplets, beams))


def signatures(root):
    """(measure, beats, beat-type, fifths, tempo) where the first part changes any of them."""
    changes = []
    now = [None] * 4
    for measure in root.find("part").findall("measure"):
        was = list(now)
        for el in measure:
            if el.tag == "attributes":
                if el.find("time") is not None:
                    now[0:2] = [int(el.findtext("time/beats")), int(el.findtext("time/beat-type"))]
                if el.find("key") is not None:
                    now[2] = int(el.findtext("key/fifths"))
            if el.tag == "direction" and el.find("sound") is not None:
                now[3] = int(el.find("sound").get("tempo"))
        if now != was:
            changes.append(tuple([int(measure.get("number"))] + now))
    return changes


def read_back(path, failures):
    """The written items of each part as score --dump lines (without the beam number, which
    is only told apart from none)."""
    root = ET.parse(path).getroot()
    if root.tag != "score-partwise" or root.get("version") != "4.0":
        failures.append(path + ": not a score-partwise 4.0 document")
    check_structure(root, path, failures)
    check_order(root, PARTWISE_ORDER, path, failures)
    for sp in root.iter("score-part"):
        check_order(sp, SCORE_PART_ORDER, path + " score-part", failures)
    parts = []
    for part in root.findall("part"):
        lines = []
        divisions = None
        staves = 1
        clefs = {}
        for measure in part.findall("measure"):
            number = measure.get("number")
            where = "%s measure %s" % (path, number)
            position = 0
            ends = {}
            onset = 0
            check_order(measure, MEASURE_ORDER, where, failures)
            for el in measure:
                if el.tag == "direction":
                    check_order(el, DIRECTION_ORDER, where + " direction", failures)
                if el.tag == "attributes":
                    check_order(el, ATTRIBUTE_ORDER, where + " attributes", failures)
                    if el.find("divisions") is not None:
                        divisions = int(el.find("divisions").text)
                    if el.find("staves") is not None:
                        staves = int(el.find("staves").text)
                    for clef in el.findall("clef"):
                        clefs[clef.get("number", "1")] = clef.find("sign").text
                elif el.tag == "backup":
                    position -= int(el.find("duration").text)
                elif el.tag == "forward":
                    position += int(el.find("duration").text)
                elif el.tag == "note":
                    check_order(el, NOTE_ORDER, where + " note", failures)
                    duration = int(el.find("duration").text)
                    staff = el.find("staff").text
                    if el.find("chord") is None:
                        onset = position
                        position += duration
                    ends[staff] = max(ends.get(staff, 0), position)
                    rest = el.find("rest")
                    if rest is not None and rest.get("measure") == "yes":
                        continue
                    side = "U" if clefs.get(staff) == "G" else "L"
                    if rest is not None:
                        name, acc = "-", "-"
                    else:
                        p = el.find("pitch")
                        alter = int(p.find("alter").text) if p.find("alter") is not None else 0
                        name = p.find("step").text + ALTERS[alter] + str(
                            int(p.find("octave").text) - 1)
                        a = el.find("accidental")
                        acc = ACCIDENTALS[a.text] if a is not None else "-"
                    tm = el.find("time-modification")
                    tuplet = "-" if tm is None else "%s:%s" % (tm.find("actual-notes").text,
                                                               tm.find("normal-notes").text)
                    ties = [t.get("type") for t in el.findall("tie")]
                    tied = [t.get("type") for t in el.findall("notations/tied")]
                    if ties != tied:
                        failures.append(where + ": tie and tied differ")
                    lines.append("\t".join([
                        number, side, str(onset * 240 // divisions), "R" if rest is not None else "N",
                        name, acc, str(TYPES[el.find("type").text]), str(len(el.findall("dot"))),
                        tuplet, "tie" if "start" in ties else "-",
                        "beam" if el.find("beam") is not None else "-",
                        str((int(el.find("voice").text) - 1) % 4 + 1)]))
            if len(set(ends.values())) > 1:
                failures.append(where + ": the staves do not end together: %s" % ends)
        parts.append((staves, lines))
    return root, parts


def dump_lines(cli, song, track, work, failures):
    done = run(cli, ["score", song, "--track", str(track), "--dump", "--voices"], work)
    if done.returncode != 0:
        return None
    lines = []
    for line in done.stdout.splitlines():
        f = line.split("\t")
        f[10] = "-" if f[10] == "-" else "beam"
        lines.append("\t".join(f))
    return lines


def compare(cli, song, track, work, failures):
    expected = dump_lines(cli, song, track, work, failures)
    if not expected or not any("\tN\t" in l for l in expected):
        return False
    out = os.path.join(work, "%s-%d.musicxml" % (os.path.basename(song), track))
    done = run(cli, ["score", song, "--track", str(track), "--musicxml", out], work)
    if done.returncode != 0:
        failures.append("%s track %d: %s" % (song, track, done.stderr))
        return False
    _, parts = read_back(out, failures)
    got = parts[0][1]
    # A staff without notes is left out of the document, its rests with it.
    used = {l.split("\t")[1] for l in expected if l.split("\t")[3] == "N"}
    expected = [l for l in expected if l.split("\t")[1] in used]
    # Lines of one staff are compared as the dump orders them: onset, voice, rests first, pitch
    # (the document writes a staff's second voice after its first).
    key = lambda l: (l.split("\t")[:2], int(l.split("\t")[2]), l.split("\t")[11])
    if sorted(got, key=key) != sorted(expected, key=key):
        # The staves of the read-back document are in dump order already; find the first
        # difference for the message.
        for k, (a, b) in enumerate(zip(sorted(got, key=key), sorted(expected, key=key))):
            if a != b:
                failures.append("%s track %d line %d: xml %r dump %r" % (song, track, k, a, b))
                break
        else:
            failures.append("%s track %d: %d lines, dump %d" % (song, track, len(got),
                                                                 len(expected)))
    return True


def timed_track(name, notes, metas=(), channel=0):
    """notes: (start, length, pitch) in ticks; metas: (tick, meta message)."""
    t = mido.MidiTrack()
    t.append(mido.MetaMessage("track_name", name=name))
    events = [(at, 0, m) for at, m in metas]
    for start, length, pitch in notes:
        events.append((start, 2, mido.Message("note_on", note=pitch, velocity=90,
                                              channel=channel)))
        events.append((start + length, 1, mido.Message("note_off", note=pitch, velocity=0,
                                                       channel=channel)))
    now = 0
    for at, _, m in sorted(events, key=lambda e: (e[0], e[1])):
        t.append(m.copy(time=at - now))
        now = at
    return t


def make_song(path, notes, ticks=480, key=None, name="Piano", metas=()):
    f = mido.MidiFile(ticks_per_beat=ticks)
    metas = list(metas) + ([(0, mido.MetaMessage("key_signature", key=key))] if key else [])
    f.tracks.append(timed_track(name, notes, metas))
    f.save(path)


def main():
    cli, corpus, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = []

    # Generated songs: triplets, ties over the bar line, accidentals, chords, both staves,
    # dotted values and sixteenth beams.
    q = 480
    songs = {
        "triplets.mid": [(i * q // 3, q // 3, 72 + i % 5) for i in range(12)],
        "ties.mid": [(q * 3, q * 2, 67), (q * 6, q * 3, 61), (q * 10, q // 2, 63)],
        "chords.mid": [(0, q, 48), (0, q, 52), (0, q, 64), (0, q, 67), (q, q * 3 // 2, 50),
                       (q, q * 3 // 2, 65), (q * 5 // 2, q // 2, 70), (q * 3, q, 42)],
        "sixteenths.mid": [(i * q // 4, q // 4, 60 + (i * 7) % 13) for i in range(32)],
        # A note held under moving ones goes to a second voice, on either staff; chords.
        "voices.mid": [(0, q * 4, 67), (0, q // 2, 72), (q // 2, q // 2, 74), (q, q, 76),
                       (q * 2, q * 2, 79), (0, q * 2, 43), (0, q * 2, 47), (q * 2, q, 45),
                       (q * 3, q, 41), (q * 4, q * 2, 60), (q * 4, q // 2, 64),
                       (q * 9 // 2, q // 2, 65), (q * 5, q * 2, 67), (q * 4, q * 4, 36),
                       (q * 4, q, 43), (q * 5, q, 41), (q * 6, q * 2, 40)],
        # Dotted eighths with sixteenths (hooks), thirty-seconds, a dotted half.
        "dotted.mid": [(0, q * 3 // 4, 72), (q * 3 // 4, q // 4, 71), (q, q // 8, 69),
                       (q * 9 // 8, q // 8, 67), (q * 5 // 4, q // 4, 65),
                       (q * 3 // 2, q // 4, 64), (q * 7 // 4, q // 4, 62),
                       (q * 2, q * 3 // 4, 60), (q * 11 // 4, q // 4, 62), (q * 4, q * 3, 64),
                       (q * 7, q, 65)],
    }
    for name, notes in songs.items():
        make_song(os.path.join(work, name), notes, key="Eb" if name == "ties.mid" else None)
    # Meters, keys and tempos that change: 4/4 in C, 3/4 in D at 90, 6/8 in B flat, 2/4. The
    # notes spell F sharp and F natural in D, B natural and B flat in B flat.
    changes = [(0, mido.MetaMessage("time_signature", numerator=4, denominator=4)),
               (0, mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(120))),
               (q * 4, mido.MetaMessage("time_signature", numerator=3, denominator=4)),
               (q * 4, mido.MetaMessage("key_signature", key="D")),
               (q * 4, mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(90))),
               (q * 7, mido.MetaMessage("time_signature", numerator=6, denominator=8)),
               (q * 7, mido.MetaMessage("key_signature", key="Bb")),
               (q * 10, mido.MetaMessage("time_signature", numerator=2, denominator=4))]
    changing = [(i * q, q, 60 + i) for i in range(4)] + [
        (q * 4, q, 66), (q * 5, q, 65), (q * 6, q, 66)] + [
        (q * 7 + i * q // 2, q // 2, p) for i, p in enumerate([71, 70, 72, 70, 69, 67])] + [
        (q * 10, q * 2, 70)]
    make_song(os.path.join(work, "changes.mid"), changing, metas=changes)
    songs["changes.mid"] = changing
    checked = 0
    for name in songs:
        checked += compare(cli, os.path.join(work, name), 1, work, failures)
    if checked != len(songs):
        failures.append("only %d of %d generated songs exported" % (checked, len(songs)))

    out = os.path.join(work, "changes.musicxml")
    if run(cli, ["musicxml", os.path.join(work, "changes.mid"), out], work).returncode == 0:
        got = signatures(ET.parse(out).getroot())
        want = [(1, 4, 4, 0, 120), (2, 3, 4, 2, 90), (3, 6, 8, -2, 90), (4, 2, 4, -2, 90)]
        if got != want:
            failures.append("changes: signatures %s, not %s" % (got, want))
    else:
        failures.append("changes: not exported")

    # A track that ends sooner rests to the end of the longer one; the conductor's track names
    # the title.
    f = mido.MidiFile(ticks_per_beat=q)
    f.tracks.append(timed_track("Two <Lengths>", []))
    f.tracks.append(timed_track("Long", [(i * q, q, 60 + i) for i in range(12)]))
    f.tracks.append(timed_track("Short", [(0, q * 4, 48)], channel=1))
    f.save(os.path.join(work, "short.mid"))
    out = os.path.join(work, "short.musicxml")
    if run(cli, ["musicxml", os.path.join(work, "short.mid"), out], work).returncode == 0:
        root, parts = read_back(out, failures)
        rests = root.findall("part")[-1].findall("measure/note/rest[@measure='yes']")
        if len(parts) != 2 or len(rests) != 2:
            failures.append("short: %d parts, %d measure rests" % (len(parts), len(rests)))
        if root.findtext("work/work-title") != "Two <Lengths>":
            failures.append("short: title %r" % root.findtext("work/work-title"))
    else:
        failures.append("short: not exported")

    # Corpus songs, every track with notes.
    for name in ["test-c-major-scale.mid", "test-2-tracks-type-1.mid",
                 "test-multichannel-chords-1.mid", "test-karaoke-kar.mid"]:
        song = os.path.join(corpus, name)
        for track in range(1, 9):
            compare(cli, song, track, work, failures)

    # The whole song: one part per track with notes, named from the track, with its channel.
    song = os.path.join(corpus, "test-2-tracks-type-1.mid")
    out = os.path.join(work, "whole.musicxml")
    done = run(cli, ["musicxml", song, out], work)
    if done.returncode != 0:
        failures.append("musicxml: " + done.stderr)
    else:
        root, parts = read_back(out, failures)
        with_notes = sum(1 for t in range(1, 17) if any(
            "\tN\t" in l for l in (dump_lines(cli, song, t, work, failures) or [])))
        if len(parts) != with_notes:
            failures.append("musicxml: %d parts for %d tracks with notes" % (len(parts), with_notes))
        for mi in root.iter("midi-instrument"):
            if not 1 <= int(mi.find("midi-channel").text) <= 16:
                failures.append("musicxml: channel out of range")

    # Names: markup escaped, a Latin-1 track name read as such.
    odd = os.path.join(work, "names.mid")
    f = mido.MidiFile(ticks_per_beat=480)
    t = mido.MidiTrack()
    f.tracks.append(t)
    t.append(mido.MetaMessage("track_name", name="<Fl\xfbte & \"Co\">"))
    t.append(mido.MetaMessage("copyright", text="J. M\xfcller & Co"))
    t.append(mido.Message("note_on", note=60, velocity=90, time=0))
    t.append(mido.Message("note_off", note=60, velocity=0, time=480))
    f.save(odd)
    out = os.path.join(work, "names.musicxml")
    done = run(cli, ["musicxml", odd, out], work)
    if done.returncode != 0:
        failures.append("names: " + done.stderr)
    else:
        root, _ = read_back(out, failures)
        name = root.find("part-list/score-part/part-name").text
        if name != "<Fl\xfbte & \"Co\">":
            failures.append("names: part name %r" % name)
        # The song names no title: its file's name stands in; the copyright is the composer.
        titles = (root.findtext("work/work-title"), root.findtext("identification/creator"))
        if titles != ("names", "J. M\xfcller & Co"):
            failures.append("names: title and composer %r" % (titles,))

    # Refusals: exit status 2 and nothing written.
    for args in (["musicxml", song], ["musicxml", song, "x.musicxml", "--tracks", "0"],
                 ["musicxml", song, "x.musicxml", "--split", "200"],
                 ["musicxml", song, song], ["score", song, "--track", "1", "--dump",
                                            "--musicxml", "x.musicxml"]):
        done = run(cli, args, work)
        if done.returncode != 2 or os.path.exists(os.path.join(work, "x.musicxml")):
            failures.append("%s: status %d, %s" % (args, done.returncode, done.stderr))

    for f in failures:
        print(f)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
