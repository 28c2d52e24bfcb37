"""A crash in a process that holds a design: the process ends by its signal
(never with status 0), prints the crash lines and the head of dump.log, and
leaves the open design as dump.vyt beside it."""
import os
import signal
import subprocess
import textwrap

BANNER = "Segmentation fault detected.\nSaving 'dump.vyt' and dump.log\nStack trace:\n"

CRASH = "import ctypes\nctypes.string_at(0)\n"


def test_crash_saves_the_open_design(run_py):
    where = run_py.tmp / "crash here"
    where.mkdir()
    result = run_py.start(
        textwrap.dedent(f"""
        d = k.new_design()
        k.design_set_design_name(d, "crashed")
        k.design_set_tlm_sim_options(d, "-t 10")
        k.design_addPE(d, "cpu", "PROCESSOR", "SOFTCPU", False)
        cpu = k.design_getPE(d, "cpu")
        k.pe_addProc(cpu, "worker")
        k.pe_addInternalMem(cpu, "scratch")
        k.pe_setMemSize(cpu, "scratch", "1024")
        os.chdir({str(where)!r})
        print("before the crash", flush=True)
        """)
        + CRASH
    )
    out = result.stdout
    assert result.returncode == -signal.SIGSEGV, out
    assert "KIVXML-RUN-COMPLETE" not in out
    assert out.startswith("before the crash\n" + BANNER), out
    shown = out[len("before the crash\n" + BANNER):]
    log_lines = (where / "dump.log").read_text().splitlines(keepends=True)
    assert log_lines, "dump.log is empty"
    assert shown.startswith("".join(log_lines[:15])), out

    dump = where / "dump.vyt"
    text = dump.read_text()
    assert text.startswith("<!-- KIV API Version:0.1.0b -->\n"), text
    check = subprocess.run([os.environ["KIV_READCHECK"], "vyt", str(dump)],
                           capture_output=True, text=True)
    assert check.returncode == 0, check.stderr
    assert 'name = "crashed"' in check.stdout
    assert 'board = "DEVBOARD"' in check.stdout
    assert 'tlm_sim_options = "-t 10"' in check.stdout
    assert '<PE name = "cpu" category = "PROCESSOR" type = "SOFTCPU"' in check.stdout
    assert '<MEMORY name = "scratch" size = "1024" location = "INTERNAL" lowaddr = "0" ' \
        'highaddr = "0x3ff">' in check.stdout
    assert '<LEAF name = "worker">' in check.stdout
    assert '<PRIOENTRY procname = "worker" prionumber = "0"/>' in check.stdout
    assert sorted(os.listdir(where)) == ["dump.log", "dump.vyt"]


def test_crash_after_the_design_is_gone(run_py):
    result = run_py.start(
        textwrap.dedent("""
        d = k.new_design()
        here = os.getcwd()
        k.delete_design(d)
        print(here, flush=True)
        """)
        + CRASH
    )
    assert result.returncode == -signal.SIGSEGV, result.stdout
    here = result.stdout.splitlines()[0]
    assert BANNER in result.stdout
    assert sorted(os.listdir(here)) == ["dump.log"]
