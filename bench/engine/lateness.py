#!/usr/bin/python3
"""Reads a capture log (due_us TAB sent_us TAB port TAB bytes) and prints the lateness of the
messages (sent - due) and the jitter of the MIDI clock (0xF8) intervals, in milliseconds."""
import sys


def percentile(values, p):
    if not values:
        return float("nan")
    values = sorted(values)
    return values[min(len(values) - 1, int(p * len(values)))]


late, clock_due, clock_sent = [], [], []
with open(sys.argv[1]) as log:
    for line in log:
        due, sent, _port, data = line.rstrip("\n").split("\t")
        due, sent = int(due), int(sent)
        late.append((sent - due) / 1000.0)
        if data == "F8":
            clock_due.append(due)
            clock_sent.append(sent)

jitter = [abs((clock_sent[i] - clock_sent[i - 1]) - (clock_due[i] - clock_due[i - 1])) / 1000.0
          for i in range(1, len(clock_sent))]
span = (int(line.split("\t")[0]) if late else 0) / 1e6
print(f"messages {len(late)} ({len(late) / span if span else 0:.0f}/s)")
print(f"lateness ms: p50 {percentile(late, 0.5):.3f}  p99 {percentile(late, 0.99):.3f}  max {max(late):.3f}")
print(f"MIDI clock jitter ms: p50 {percentile(jitter, 0.5):.3f}  p99 {percentile(jitter, 0.99):.3f}  "
      f"max {max(jitter) if jitter else float('nan'):.3f}  ({len(clock_sent)} clocks)")
