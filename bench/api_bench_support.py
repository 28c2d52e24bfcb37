"""What the design API benchmarks share: the size given on the command line,
a fresh HOME for the design's working directory, and name lists."""
import contextlib
import os
import shutil
import sys
import tempfile

import _kivxml as k

# A str appended to a kivCharList is kept by reference: it must outlive the list.
_kept = []


def size_argument(default):
    """The first command-line argument as a number, else the default."""
    return int(sys.argv[1]) if len(sys.argv) > 1 else default


@contextlib.contextmanager
def fresh_home():
    """A temporary HOME (the design's working directory goes there), removed
    afterwards; yields its path."""
    home = tempfile.mkdtemp(prefix="kiv_bench_")
    os.environ["HOME"] = home
    try:
        yield home
    finally:
        os.chdir("/")
        shutil.rmtree(home, ignore_errors=True)


def chars(*texts):
    """A kivCharList holding the texts."""
    names = k.new_kivCharList()
    _kept.extend(texts)
    for text in texts:
        k.kivCharList_append(names, text)
    return names
