"""Runs Python code against the _kivxml module in a fresh interpreter.

Every scenario gets its own process with a fresh temporary HOME and working
directory: the design API moves the current directory and installs a crash
handler, so scenarios must not share an interpreter. Code passed to the
runner uses absolute paths only (the API moves the cwd) and sees the module
as `k`, the modules os and sys, and the helpers of PRELUDE.

Settings come from the environment that CTest gives:
  KIVXML_MODULE_DIR  directory holding the built _kivxml module
  KIVXML_PRELOAD     libraries to preload (the sanitizer runtimes), or empty
  KIV_TEST_DATA      the fixture directory tests/data
  KIV_READCHECK      the readcheck program
  KIV_DB             the component database (KIV_DB_ROOT of every run)
"""
import os
import subprocess
import sys
import textwrap

import pytest

END_MARKER = "KIVXML-RUN-COMPLETE"
PRELUDE = """\
import os, sys
import _kivxml as k

def messages(d):
    \"\"\"The design's messages of the last reporting call.\"\"\"
    l = k.design_getErrorMsg(d)
    return [k.kivCharList_get(l, i) for i in range(k.kivCharList_kivListSize(l))]

def items(l, cls="kivCharList"):
    \"\"\"The elements of a list of class cls, by index; None for None.\"\"\"
    if l is None:
        return None
    size = getattr(k, cls + "_kivListSize")(l)
    return [getattr(k, cls + "_get")(l, i) for i in range(size)]

keep = []

def chars(*texts):
    \"\"\"A new kivCharList of texts; the texts are kept alive with it.\"\"\"
    l = k.new_kivCharList()
    keep.extend(texts)
    for t in texts:
        k.kivCharList_append(l, t)
    return l

def refused(call):
    \"\"\"Prints the ValueError the call raises, or ANSWERED.\"\"\"
    try:
        call()
    except ValueError as error:
        print(error)
    else:
        print("ANSWERED")

def design_with_cpu():
    \"\"\"A new design with the processor PE cpu, and that PE.\"\"\"
    d = k.new_design()
    assert k.design_addPE(d, "cpu", "PROCESSOR", "SOFTCPU", False) == 0
    return d, k.design_getPE(d, "cpu")

"""


def setting(name):
    value = os.environ.get(name)
    if value is None:
        pytest.fail(f"{name} is not set: run the Python tests through ctest")
    return value


class PyRunner:
    def __init__(self, tmp_path):
        self.tmp = tmp_path
        self.home = tmp_path / "home"
        self.cwd = tmp_path / "cwd"
        self.home.mkdir()
        self.cwd.mkdir()
        # What the interpreter is started through (e.g. setpriv for another uid).
        self.prefix = []

    def env(self, home=None, extra=None):
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": str(self.home) if home is None else home,
            "PYTHONPATH": setting("KIVXML_MODULE_DIR"),
            "PYTHONDONTWRITEBYTECODE": "1",
            "PYTHONUNBUFFERED": "1",
            # The component database the timed platform check reads.
            "KIV_DB_ROOT": setting("KIV_DB"),
        }
        preload = os.environ.get("KIVXML_PRELOAD", "")
        if preload:
            env["LD_PRELOAD"] = preload
            env["ASAN_OPTIONS"] = "detect_leaks=0"
            env["UBSAN_OPTIONS"] = "print_stacktrace=1"
        for name, value in (extra or {}).items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        return env

    def start(self, code, home=None, extra_env=None, timeout=1800, helpers=""):
        """Runs the code (after the helpers' definitions, each dedented on its
        own) and returns the finished process, whatever its status. The
        timeout is a safety net for a hung script, far beyond what a script
        takes on a busy machine."""
        script = (PRELUDE + textwrap.dedent(helpers) + textwrap.dedent(code) +
                  f"\nprint({END_MARKER!r})\n")
        return subprocess.run(
            self.prefix + [sys.executable, "-c", script],
            cwd=self.cwd,
            env=self.env(home, extra_env),
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
            text=True,
            errors="replace",
            timeout=timeout,
        )

    def __call__(self, code, home=None, extra_env=None, helpers=""):
        """Runs the code; fails unless it ran to its end cleanly. Returns its output."""
        result = self.start(code, home, extra_env, helpers=helpers)
        out = result.stdout
        assert result.returncode == 0, f"status {result.returncode}:\n{out}"
        assert END_MARKER in out, f"the run did not reach its end:\n{out}"
        assert "memory leak" not in out, out
        assert "Segmentation fault detected" not in out, out
        return out.replace(END_MARKER + "\n", "")


@pytest.fixture
def run_py(tmp_path):
    return PyRunner(tmp_path)


@pytest.fixture
def test_data():
    return setting("KIV_TEST_DATA")
