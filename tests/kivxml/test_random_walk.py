"""The random walk of random_walk.py, seeded and bounded: nothing crashes,
no step leaves a name that resolves to nothing, every step's save answers 0,
and every saved file reads back with readcheck, resolves every name it holds
and loads and saves again to the same bytes in a fresh interpreter.

KIV_WALK_SEEDS (first seed and count, "1:3" by default) and KIV_WALK_STEPS
(40 by default) set the size; the fuzz leg of the test command runs many
more seeds and steps."""
import os
import pathlib

import pytest

from test_cascades import WALKER, check_design_files
from test_search import PLATFORM

HERE = pathlib.Path(__file__).resolve().parent


def seeds():
    first, count = os.environ.get("KIV_WALK_SEEDS", "1:3").split(":")
    return range(int(first), int(first) + int(count))


@pytest.mark.parametrize("seed", seeds())
def test_random_walk(run_py, seed):
    steps = int(os.environ.get("KIV_WALK_STEPS", "40"))
    snapshots = run_py.tmp / "snapshots"
    snapshots.mkdir()
    source_dir = run_py.tmp / "src"
    source_dir.mkdir()
    for name in ("main.c", "util.c"):
        (source_dir / name).write_text("int x;\n")
    out = run_py(
        f"""
        import random
        sys.path.insert(0, {str(HERE)!r})
        from random_walk import walk
        d = platform()
        log, bad = walk(k, d, random.Random({seed}), {steps}, dangling, {str(source_dir)!r})
        print("steps", len(log), "last", log[-1] if log else None, "dangling", bad)
        """,
        helpers=PLATFORM + WALKER,
        extra_env={"SNAPSHOTS": str(snapshots)},
    )
    last = out.splitlines()[-1]
    assert last.endswith("dangling []"), out
    files = sorted(snapshots.glob("step*.vyt"), key=lambda p: int(p.stem[4:]))
    assert len(files) == steps
    check_design_files(run_py, files)
