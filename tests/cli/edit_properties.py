# Undo properties of velmora-cli edit, on random scripts over corpus songs and generated songs
# with ties over bar lines, tempo and meter changes and markers:
#  - any single operation followed by undo saves byte for byte as the song did before;
#  - undo twice (undo, redo) saves as the operation alone did;
#  - a cut and a paste at the same place give back the same notes.
#   edit_properties.py VELMORA_CLI CORPUS_DIR WORK_DIR [SEED]
import os
import random
import shutil
import subprocess
import sys

from edit_songs import generated_song

CLI, CORPUS, WORK = sys.argv[1:4]
SEED = int(sys.argv[4]) if len(sys.argv) > 4 else 14
OPERATIONS = 10  # per song
failures = []


def run(args, script=''):
    return subprocess.run([CLI, *args], input=script, capture_output=True, text=True,
                          timeout=60)


def saved(song, script, name):
    out = os.path.join(WORK, name)
    if os.path.exists(out):
        os.remove(out)
    result = run(['edit', song, '-o', out, '--script', '-'], script)
    if result.returncode != 0:
        failures.append('%s: %r exited %d: %s' % (song, script, result.returncode, result.stderr))
        return b''
    return open(out, 'rb').read()


def measures(song):
    for line in run(['info', song]).stdout.splitlines():
        if line.startswith('measures\t'):
            return int(line.split('\t')[1])
    return 0


def sounding_notes(path):
    # Notes as they sound: per track, channel and pitch, where notes start and end, a note that
    # ends where another of its pitch starts counted as one with it.
    lines = run(['notes', path]).stdout.splitlines()[1:]
    edges = {}
    for line in lines:
        track, channel, pitch, velocity, start, end = line.split('\t')
        starts, ends = edges.setdefault((track, channel, pitch), ([], []))
        starts.append(round(float(start), 4))
        ends.append(round(float(end), 4))
    out = {}
    for key, (starts, ends) in edges.items():
        starts, ends = sorted(starts), sorted(ends)
        for t in sorted(set(starts) & set(ends)):
            while t in starts and t in ends:
                starts.remove(t)
                ends.remove(t)
        out[key] = (starts, ends)
    return out


def position(rng, last):
    return '%d:%d:%d' % (rng.randint(1, last), rng.randint(1, 3), rng.choice([0, 0, 60, 120]))


def tracks(rng, count):
    first = rng.randint(1, max(1, count))
    return rng.choice(['all', str(first), '%d-%d' % (first, min(64, first + 1)),
                       '1,%d' % min(64, first + 2)])


def selection(rng, last, count, owners=(1, 1, 2, 3, 11)):
    m1 = rng.randint(1, last)
    m2 = rng.randint(m1, min(last + 1, m1 + 3))
    start = '%d:1:0' % m1 if rng.random() < 0.5 else position(rng, m1)
    end = '%d:1:0' % (m2 + 1)
    words = ['select', tracks(rng, count), start, end]
    owner = rng.choice(owners)
    if owner != 1:
        words += ['owner', str(owner)]
    if owner in (3, 11) and rng.random() < 0.3:
        words += ['pitch', 'C2', 'C5']
    if rng.random() < 0.15:
        words.append('notes')
    return ' '.join(words), start


def markers(rng, last):
    # Markers, some locked, so that the operations move them and ask about them.
    return ''.join('marker %s note %d%s\n' % (position(rng, last), rng.randint(1, 99),
                                              ' locked' if rng.random() < 0.3 else '')
                   for _ in range(rng.randint(0, 3)))


def operation(rng, last, count):
    # (setup the operation is compared against, the operation)
    select, start = selection(rng, last, count)
    select = markers(rng, last) + select
    kind = rng.choice(['cut', 'clear', 'paste', 'mix', 'insert', 'delete'])
    if kind in ('cut', 'clear'):
        return select + '\n', kind + '\n'
    if kind in ('paste', 'mix'):
        track = ' %d' % rng.randint(1, count + 1) if rng.random() < 0.4 else ''
        return select + '\ncopy\n', '%s %s%s\n' % (kind, position(rng, last + 2), track)
    track = ' %d' % rng.randint(1, count) if rng.random() < 0.4 else ''
    verb = 'insert-measures' if kind == 'insert' else 'delete-measures'
    return markers(rng, last), '%s %d %d%s\n' % (verb, rng.randint(1, last + 1), rng.randint(1, 3), track)


def check_song(song, rng):
    last = max(1, measures(song))
    count = max(1, len(run(['info', song]).stdout.splitlines()) - 8)
    original = saved(song, '', 'original.mid')
    for _ in range(OPERATIONS):
        setup, op = operation(rng, last, count)
        before = saved(song, setup, 'before.mid')
        undone = saved(song, setup + op + 'undo\n', 'undone.mid')
        if before != undone:
            failures.append('%s: undo of %r after %r does not save as before' % (song, op, setup))
        once = saved(song, setup + op, 'once.mid')
        redone = saved(song, setup + op + 'undo\nundo\n', 'redone.mid')
        if once != redone:
            failures.append('%s: redo of %r after %r does not save as the operation' %
                            (song, op, setup))
    for _ in range(OPERATIONS // 2):
        select, start = selection(rng, last, count, owners=(2, 3, 11))
        out = os.path.join(WORK, 'cutpaste.mid')
        result = run(['edit', song, '-o', out, '--script', '-'],
                     '%s\ncut\npaste %s\n' % (select, start))
        if result.returncode != 0 or sounding_notes(out) != sounding_notes(song):
            failures.append('%s: %r, cut and paste at %s changed the notes' %
                            (song, select, start))
    if original == b'':
        failures.append('%s: no save' % song)


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
rng = random.Random(SEED)
songs = [os.path.join(CORPUS, name) for name in
         ('test-c-major-scale.mid', 'test-multichannel-chords-1.mid',
          'test-2-tracks-type-1.mid', 'test-all-gm-sounds.mid')]
for k in range(2):
    path = os.path.join(WORK, 'generated%d.mid' % k)
    generated_song(path, SEED + k, tracks=4, bars=10)
    songs.append(path)
for song in songs:
    check_song(song, rng)
for f in failures:
    print('FAIL:', f)
if failures:
    print('%d failures (seed %d)' % (len(failures), SEED))
    sys.exit(1)
print('edit properties hold for %d songs (seed %d)' % (len(songs), SEED))
