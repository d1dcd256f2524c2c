# velmora-cli edit: the script contract (errors, refusals, questions and their answers) and the
# Edit commands end to end on real and generated songs, checked through velmora-cli itself and
# mido.
#   edit_script.py VELMORA_CLI CORPUS_DIR WORK_DIR
import os
import shutil
import subprocess
import sys

import mido

from edit_songs import generated_song

CLI, CORPUS, WORK = sys.argv[1:4]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print('FAIL:', what)


def edit(song, script, out, *options):
    run = subprocess.run([CLI, 'edit', song, '-o', out, '--script', '-', *options],
                         input=script, capture_output=True, text=True, timeout=60)
    return run.returncode, run.stderr


def info(path):
    run = subprocess.run([CLI, 'info', path], capture_output=True, text=True, check=True)
    return dict(line.split('\t', 1) for line in run.stdout.splitlines() if '\t' in line)


def markers(path):
    song = mido.MidiFile(path)
    out, now = [], 0
    for message in mido.merge_tracks(song.tracks):
        now += message.time
        if message.type == 'marker':
            out.append((now, message.text))
    return out, song.ticks_per_beat


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
song = os.path.join(WORK, 'six.mid')
generated_song(song, 1, bars=6)
out = os.path.join(WORK, 'out.mid')

# A script error names its line and writes nothing.
for script, line in [('select all 1:1:0 2:1:0\nfrobnicate\n', 2),
                     ('\n# a comment\nselect all 2:1:0 1:1:0\n', 3),
                     ('select 65 1:1:0 2:1:0\n', 1), ('answer perhaps\n', 1),
                     ('paste x\n', 1), ('select all 1:1:0 2:1:0 owner 4\n', 1)]:
    if os.path.exists(out):
        os.remove(out)
    code, err = edit(song, script, out)
    check(code != 0 and 'line %d:' % line in err and not os.path.exists(out),
          'script error on line %d: %r -> %d %r' % (line, script, code, err))

# Cutting measures 3-4 of all tracks of a 6-measure song leaves 4; later markers move back.
def quarter_markers(path):
    found, tpb = markers(path)
    return sorted((t / tpb, text) for t, text in found)


before = quarter_markers(song)
code, err = edit(song, 'select all 3:1:0 5:1:0\ncut\n', out)
check(code == 0, 'cut: %r' % err)
check(info(out)['measures'] == '4', 'cut leaves 4 measures: %s' % info(out)['measures'])
expected = sorted((q - 8 if q >= 16 else q, text) for q, text in before if not 8 <= q < 16)
check(quarter_markers(out) == expected, 'markers after the cut: %s, not %s' %
      (quarter_markers(out), expected))

# Inserting 2 measures at the end of a 4-measure song on all tracks adds 1.
four = os.path.join(WORK, 'four.mid')
generated_song(four, 2, bars=4)
native = os.path.join(WORK, 'four.vsg')  # a MIDI file ends where its last event is
code, err = edit(four, 'insert-measures 5 2\n', native)
check(code == 0 and info(native)['measures'] == '5', 'insert at the end: %s %r' %
      (info(native).get('measures'), err))
code, err = edit(four, 'insert-measures 2 0\n', out)
check(code == 0 and 'Number of measures must be between 1 - 9998.' in err,
      'a refused count says so: %r' % err)

# The memory questions: without an answer the default (OK), with "cancel" nothing happens.
big = os.path.join(WORK, 'big.mid')
generated_song(big, 3, tracks=16, bars=40, notes=(300, 301))
base = os.path.join(WORK, 'base.mid')
edit(big, '', base)
code, err = edit(big, 'select all 1:1:0 41:1:0\ncut\n', out, '--available-memory', '0')
check('Not Enough Memory to Undo this operation!' in err and 'default' in err,
      'the 232 question with its default: %r' % err)
code, err = edit(big, 'select all 1:1:0 41:1:0\nanswer cancel\ncut\n', out,
                 '--available-memory', '0')
check(open(out, 'rb').read() == open(base, 'rb').read(), 'a cancelled cut changes nothing')

# Locked markers ask before music moves under them; "cancel" keeps the song.
code, err = edit(song, 'marker 6:1:0 "the hit" locked\nselect all 2:1:0 3:1:0\nanswer cancel\n'
                 'cut\n', out)
check('LOCKED markers' not in err, 'an answered question is not reported: %r' % err)
check(info(out)['measures'] == info(song)['measures'], 'a cancelled cut keeps the measures')
code, err = edit(song, 'marker 6:1:0 hit locked\nselect all 2:1:0 3:1:0\ncut\n', out)
check('This operation will move LOCKED markers!' in err, 'the lock question: %r' % err)

# Paste and Mix from a track on; the Event Editor's clip asks where.
code, err = edit(song, 'select 1 1:1:0 2:1:0 owner 2\ncopy\npaste 8:1:0 3\nundo\nundo\n', out)
check(code == 0, 'paste from an Event Editor clip: %r' % err)
code, err = edit(song, 'undo\n', out)
check(code == 0 and 'nothing to undo' in err, 'undo with nothing to undo: %r' % err)

# The tempo offset goes with the song: set by the script, saved, printed by info.
kept = os.path.join(WORK, 'offset.vsg')
code, err = edit(song, 'tempo-offset -25\n', kept)
check(code == 0 and info(kept).get('tempo offset') == '-25', 'tempo-offset -25: %r' % err)
check(info(song).get('tempo offset') == '0', 'a MIDI file plays at offset 0')
code, err = edit(song, 'tempo-offset 101\n', kept)
check(code != 0 and 'from -100 to 100' in err, 'tempo-offset 101 is refused: %r' % err)

if failures:
    print('%d failures' % len(failures))
    sys.exit(1)
print('edit script checks passed')
