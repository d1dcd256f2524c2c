#!/usr/bin/python3
"""Names velmora-cli must refuse at once, with the reason, and without touching any file: a
folder, a named pipe (which an ordinary open would wait on for ever), an output that is the
input (also through a link), an empty file, a file that is no song, a MIDI file of format 2.

usage: refusals.py VELMORA_CLI CORPUS_DIR WORK_DIR
"""
import os
import shutil
import subprocess
import sys


def main():
    cli, corpus, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    song = os.path.join(work, "c.mid")
    shutil.copy(os.path.join(corpus, "test-c-major-scale.mid"), song)
    os.symlink("c.mid", os.path.join(work, "link.mid"))
    os.makedirs(os.path.join(work, "folder.mid"))
    os.mkfifo(os.path.join(work, "pipe.mid"))
    open(os.path.join(work, "empty.mid"), "wb").close()
    with open(os.path.join(work, "random.mid"), "wb") as f:
        f.write(bytes(range(7, 200)))
    shutil.copy(os.path.join(corpus, "test-2-tracks-type-2.mid"), os.path.join(work, "f2.mid"))
    original = open(song, "rb").read()

    cases = [
        (["info", "folder.mid/"], "This is a folder, not a file."),
        (["notes", "folder.mid"], "This is a folder, not a file."),
        (["dump", "pipe.mid"], "not a regular file"),
        (["info", "pipe.mid"], "not a regular file"),
        (["convert", "pipe.mid", "out.vsg"], "not a regular file"),
        (["info", "empty.mid"], "The file is empty."),
        (["info", "random.mid"], "neither a song file nor a MIDI file"),
        (["info", "f2.mid"], "format 2"),
        (["convert", "c.mid", "c.mid"], "would overwrite the song file"),
        (["convert", "c.mid", "link.mid"], "would overwrite the song file"),
        (["convert", "link.mid", "./c.mid"], "would overwrite the song file"),
        (["render", "c.mid", "c.mid"], "would overwrite the song file"),
        (["convert", "c.mid", "folder.mid"], "This is a folder, not a file."),
    ]
    failures = []
    for args, expected in cases:
        try:
            done = subprocess.run([cli] + args, cwd=work, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True, timeout=20)
        except subprocess.TimeoutExpired:
            failures.append("%s: hangs" % " ".join(args))
            continue
        if done.returncode == 0 or expected not in done.stderr:
            failures.append("%s: exit %d, %r" % (" ".join(args), done.returncode, done.stderr))
    if open(song, "rb").read() != original:
        failures.append("the song file was changed")
    for f in failures:
        print("FAIL " + f)
    print("%d refusals: %d failures" % (len(cases), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
