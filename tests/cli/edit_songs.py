# Songs for the edit script tests, written with mido: ties over bar lines, tempo and meter
# changes, markers and controllers, so every path of the Edit commands meets them.
import random

import mido


def generated_song(path, seed, tracks=3, bars=12, notes=(8, 24)):
    rng = random.Random(seed)
    tpb = 480
    bar = 4 * tpb
    conductor = mido.MidiTrack()
    events = [(0, mido.MetaMessage('set_tempo', tempo=500000)),
              (0, mido.MetaMessage('time_signature', numerator=4, denominator=4)),
              (3 * bar, mido.MetaMessage('set_tempo', tempo=400000)),
              (5 * bar + tpb, mido.MetaMessage('set_tempo', tempo=600000)),
              (7 * bar, mido.MetaMessage('time_signature', numerator=3, denominator=4))]
    events = [e for e in events if e[0] < bars * bar]
    for k in range(5):
        events.append((rng.randrange(0, bars) * bar + rng.choice([0, tpb, 2 * tpb]),
                       mido.MetaMessage('marker', text='mark %d' % k)))
    conductor.extend(Delta(events))
    song = mido.MidiFile(type=1, ticks_per_beat=tpb)
    song.tracks.append(conductor)
    for t in range(tracks):
        events = []
        busy = []
        for _ in range(rng.randrange(*notes)):
            start = rng.randrange(0, bars * bar - tpb)
            length = rng.choice([tpb // 2, tpb, 3 * tpb, bar + tpb, 2 * bar + 120])
            length = min(length, bars * bar - 1 - start)
            pitch = rng.randrange(40, 90)
            # Notes of one pitch do not overlap: which of two such notes a tie continues is
            # not written in a MIDI file.
            while any(p == pitch and a < start + length and start < b for p, a, b in busy):
                pitch = rng.randrange(40, 90)
            busy.append((pitch, start, start + length))
            events.append((start, mido.Message('note_on', channel=t, note=pitch,
                                               velocity=rng.randrange(30, 127))))
            events.append((start + length, mido.Message('note_off', channel=t, note=pitch,
                                                         velocity=64)))
        for _ in range(4):
            events.append((rng.randrange(0, bars * bar), mido.Message(
                'control_change', channel=t, control=7, value=rng.randrange(0, 128))))
        track = mido.MidiTrack()
        track.append(mido.MetaMessage('track_name', name='Track %d' % (t + 1), time=0))
        track.extend(Delta(events))
        song.tracks.append(track)
    song.save(path)


def Delta(events):
    # Offs before ons at equal times, so no note is ended by its own next start.
    events = sorted(events, key=lambda e: (e[0], 0 if e[1].type == 'note_off' else 1))
    out, now = [], 0
    for at, message in events:
        out.append(message.copy(time=at - now))
        now = at
    return out
