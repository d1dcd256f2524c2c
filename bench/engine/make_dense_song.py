#!/usr/bin/python3
"""Writes a dense 16-track Standard MIDI File for the engine's timing benchmark.

Each track plays sixty-fourth notes on its own channel with a controller before every note, so
the whole song sends about 3,000 messages a second at 240 quarter notes per minute.
Usage: make_dense_song.py OUT.mid [SECONDS]
"""
import sys

import mido

out = sys.argv[1]
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 30.0
tempo_qpm = 240
ppq = 240
quarters = int(seconds * tempo_qpm / 60)
step = ppq // 16  # a sixty-fourth note

song = mido.MidiFile(type=1, ticks_per_beat=ppq)
conductor = mido.MidiTrack()
conductor.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(tempo_qpm), time=0))
conductor.append(mido.MetaMessage("time_signature", numerator=4, denominator=4, time=0))
song.tracks.append(conductor)
for t in range(16):
    track = mido.MidiTrack()
    channel = t % 16
    if channel == 9:
        channel = 10 if t < 15 else 11
    track.append(mido.Message("program_change", channel=channel, program=t * 7 % 128, time=0))
    pending = 0
    for i in range(quarters * 16):
        pitch = 36 + (t * 3 + i * 5) % 60
        track.append(mido.Message("control_change", channel=channel, control=1, value=i % 128, time=pending))
        track.append(mido.Message("note_on", channel=channel, note=pitch, velocity=40 + i % 80, time=0))
        track.append(mido.Message("note_off", channel=channel, note=pitch, velocity=0, time=step - 2))
        pending = 2
    song.tracks.append(track)
song.save(out)
