# velmora-cli edit with the Track Editor's settings, read back through velmora-cli tracks from the
# saved song file.
#   edit_tracks.py VELMORA_CLI CORPUS_DIR WORK_DIR
import os
import shutil
import subprocess
import sys

CLI, CORPUS, WORK = sys.argv[1:4]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print('FAIL:', what)


def edit(song, script, out):
    run = subprocess.run([CLI, 'edit', song, '-o', out, '--script', '-'], input=script,
                         capture_output=True, text=True, timeout=60, env=ENV)
    return run.returncode, run.stderr


def tracks(path):
    run = subprocess.run([CLI, 'tracks', path], capture_output=True, text=True, check=True,
                         env=ENV)
    lines = run.stdout.splitlines()
    head = lines[0].split('\t')
    return {int(row[0]): dict(zip(head, row)) for row in (l.split('\t') for l in lines[1:])}


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
ENV = dict(os.environ, XDG_CONFIG_HOME=os.path.join(WORK, 'config'))
song = os.path.join(CORPUS, 'test-multichannel-chords-1.mid')
out = os.path.join(WORK, 'out.vsg')

code, err = edit(song, '\n'.join([
    'track 1 name "Grand Piano"',
    'track 1 device 1',
    'track 1 program 1',
    'track 2 channel 10',
    'track 2 port B',
    'track 2 solo on',
    'track 3 record on',
    'track 3 loop on',
    'track 3 play off',
    'track 1 volume 100',
    'track 2 controller 11 64',
    'move-track 3 6',
]) + '\n', out)
check(code == 0, 'the track script runs: %d %r' % (code, err))
rows = tracks(out)
check(rows[1]['name'] == 'Grand Piano', 'track 1 renamed: %r' % rows[1])
check(rows[1]['program'] == '1' and rows[1]['program_name'] == 'Acoustic Grand Piano',
      'track 1 plays the General MIDI piano: %r' % rows[1])
check(rows[2]['channel'] == '10' and rows[2]['port'] == 'B' and rows[2]['solo'] == 'on',
      'track 2 on channel 10 of port B, soloed: %r' % rows[2])
check(3 not in rows, 'track 3 moved away: %r' % sorted(rows))
check(rows.get(6, {}).get('record') == 'on' and rows[6]['loop'] == 'on' and
      rows[6]['play'] == 'off', 'track 3 now at row 6 with its switches: %r' % rows.get(6))
check(int(rows[6]['notes']) > 0, 'the moved track keeps its notes')

# A track that does not exist or a value out of range is a script error: nothing is written.
for script, line in [('track 65 solo on\n', 1), ('track 1 channel 17\n', 1),
                     ('\ntrack 1 program 200\n', 2), ('track 1 port C\n', 1),
                     ('track 1 frobnicate on\n', 1), ('move-track 1 0\n', 1),
                     ('track 1 volume loud\n', 1)]:
    if os.path.exists(out):
        os.remove(out)
    code, err = edit(song, script, out)
    check(code != 0 and 'line %d:' % line in err and not os.path.exists(out),
          'script error: %r -> %d %r' % (script, code, err))

if failures:
    print('%d failures' % len(failures))
    sys.exit(1)
print('edit tracks: all checks passed')
