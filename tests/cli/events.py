# velmora-cli events: the rows of each track of corpus songs, their notes and program changes
# compared with what mido reads from the same files; the type filter, and bad arguments.
#   events.py VELMORA_CLI CORPUS_DIR WORK_DIR
import collections
import os
import re
import shutil
import subprocess
import sys

import mido

CLI, CORPUS, WORK = sys.argv[1:4]
failures = []
ROW = re.compile(r'^\d{4}:\d{2}:\d{3} (note|program|pitch-bend|controller|channel-pressure|'
                 r'key-pressure) \d{1,2}( \S+)+$')
NAMES = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B']


def check(condition, what):
    if not condition:
        failures.append(what)
        print('FAIL:', what)


def events(*args):
    return subprocess.run([CLI, 'events'] + list(args), capture_output=True, text=True,
                          timeout=60, env=ENV)


def pitch_name(key):
    return '%s%d' % (NAMES[key % 12], key // 12 - 2)


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
ENV = dict(os.environ, XDG_CONFIG_HOME=os.path.join(WORK, 'config'))

for name in ['test-c-major-scale.mid', 'test-multichannel-chords-1.mid',
             'test-all-gm-sounds.mid', 'test-karaoke-kar.mid']:
    path = os.path.join(CORPUS, name)
    notes = collections.Counter()
    programs = collections.Counter()
    for track in mido.MidiFile(path).tracks:
        for m in track:
            if m.type == 'note_on' and m.velocity > 0:
                notes[(m.channel + 1, pitch_name(m.note))] += 1
            elif m.type == 'program_change':
                programs[(m.channel + 1, m.program + 1)] += 1
    shown_notes = collections.Counter()
    shown_programs = collections.Counter()
    for n in range(1, 65):
        run = events(path, '--track', str(n))
        check(run.returncode == 0, '%s track %d: %r' % (name, n, run.stderr))
        lines = run.stdout.splitlines()
        for line in lines:
            check(ROW.match(line) is not None, '%s: a row of the form: %r' % (name, line))
            f = line.split(' ')
            if f[1] == 'note':
                shown_notes[(int(f[2]), f[3])] += 1
            elif f[1] == 'program':
                shown_programs[(int(f[2]), int(f[3]))] += 1
        positions = [l.split(' ')[0] for l in lines]
        check(positions == sorted(positions), '%s track %d: rows in song order' % (name, n))
        only = events(path, '--track', str(n), '--types', 'program,controller').stdout
        check(only.splitlines() == [l for l in lines if l.split(' ')[1] in
                                    ('program', 'controller')],
              '%s track %d: the filter keeps programs and controllers only' % (name, n))
    check(shown_notes == notes, '%s: the notes of all tracks are the file\'s' % name)
    # A program change at a track's start may become the track's own program instead of a row.
    check(not (shown_programs - programs), '%s: the program changes are the file\'s' % name)

scale = os.path.join(CORPUS, 'test-c-major-scale.mid')
first = events(scale, '--track', '1').stdout.splitlines()
check(first[:2] == ['0001:01:000 note 1 C3 127 64 0000:01:000',
                    '0001:02:000 note 1 D3 127 64 0000:01:000'], 'the scale begins: %r' % first[:2])
for args, code in [([scale], 2), ([scale, '--track', '0'], 2), ([scale, '--track', '65'], 2),
                   ([scale, '--track', 'x'], 2), ([scale, '--track', '1', '--types', 'tempo'], 2),
                   ([scale, '--track', '1', '--types', ''], 2),
                   ([os.path.join(CORPUS, 'test-not-a-midi-file.mid'), '--track', '1'], 1),
                   ([os.path.join(WORK, 'missing.mid'), '--track', '1'], 1)]:
    run = events(*args)
    check(run.returncode == code and run.stdout == '' and run.stderr != '',
          'refused with %d and a message: %r -> %d %r' % (code, args, run.returncode, run.stderr))

if failures:
    print('%d failures' % len(failures))
    sys.exit(1)
print('ok')
