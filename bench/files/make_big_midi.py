#!/usr/bin/python3
"""Writes a large Standard MIDI File for the file benchmarks: format 1, 480 ticks per quarter,
a conductor track (tempo changes, meter, markers) and 64 data tracks, about 1,000,000 notes plus
controllers and pitch bends. Deterministic: the same arguments give the same bytes.

usage: make_big_midi.py OUT [NOTES_PER_TRACK]
"""
import struct
import sys

PPQ = 480
SIXTEENTH = PPQ // 4
TRACKS = 64


def vlq(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        out.append(0x80 | (v & 0x7F))
        v >>= 7
    return bytes(reversed(out))


def chunk(events):
    """events: (tick, order, bytes), written in tick order with delta times."""
    events.sort(key=lambda e: (e[0], e[1]))
    out = bytearray()
    last = 0
    for tick, _, data in events:
        out += vlq(tick - last)
        out += data
        last = tick
    out += b"\x00\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(out)) + bytes(out)


def conductor(measures):
    ev = [(0, 0, b"\xff\x03\x0bBig session"), (0, 1, b"\xff\x58\x04\x04\x02\x18\x08")]
    bar = 4 * PPQ
    for m in range(0, measures, 16):
        bpm = 90 + (m // 16) % 7 * 10
        us = (60000000 + bpm // 2) // bpm
        ev.append((m * bar, 2, b"\xff\x51\x03" + us.to_bytes(3, "big")))
    for m in range(0, measures, 64):
        text = ("Section %d" % (m // 64 + 1)).encode()
        ev.append((m * bar, 3, b"\xff\x06" + vlq(len(text)) + text))
    return chunk(ev)


def track(t, notes):
    ch = t % 16
    ev = []
    name = ("Track %d" % (t + 1)).encode()
    ev.append((0, 0, b"\xff\x03" + vlq(len(name)) + name))
    ev.append((0, 1, bytes([0xC0 | ch, t % 128])))
    ev.append((0, 2, bytes([0xB0 | ch, 7, 100])))
    seed = t * 7919 + 1
    tick = 0
    for i in range(notes):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        pitch = 36 + (seed >> 8) % 48
        vel = 40 + (seed >> 16) % 80
        length = SIXTEENTH * (1 + (seed >> 4) % 4) - 10
        ev.append((tick, 4, bytes([0x90 | ch, pitch, vel])))
        ev.append((tick + length, 3, bytes([0x80 | ch, pitch, 64])))
        if i % 4 == 0:
            ev.append((tick, 2, bytes([0xB0 | ch, 1, (i // 4) % 128])))
        if i % 8 == 4:
            bend = 8192 + ((seed >> 3) % 4096) - 2048
            ev.append((tick + SIXTEENTH // 2, 2, bytes([0xE0 | ch, bend & 0x7F, bend >> 7])))
        tick += SIXTEENTH
    return chunk(ev)


def main():
    out = sys.argv[1]
    per_track = int(sys.argv[2]) if len(sys.argv) > 2 else 15625
    measures = (per_track * SIXTEENTH) // (4 * PPQ) + 1
    with open(out, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 1, TRACKS + 1, PPQ))
        f.write(conductor(measures))
        for t in range(TRACKS):
            f.write(track(t, per_track))


if __name__ == "__main__":
    main()
