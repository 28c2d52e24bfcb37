"""Names of things that are no regular file (a pipe, a directory, a device, a
socket): every call that reads a design or lists a source refuses them at
once with its code and a message; none blocks."""
import os
import socket

import pytest

KINDS = ["pipe", "directory", "device", "socket"]


def make(kind, path):
    if kind == "pipe":
        os.mkfifo(path)
    elif kind == "directory":
        os.mkdir(path)
    elif kind == "device":
        os.symlink("/dev/null", path)
    else:
        server = socket.socket(socket.AF_UNIX)
        server.bind(path)
        return server
    return None


@pytest.mark.parametrize("kind", KINDS)
def test_special_files_are_refused_at_once(run_py, tmp_path, kind):
    where = tmp_path / "w"
    where.mkdir()
    path = str(where / "x.vyt")
    keep = make(kind, path)
    source = str(where / "x.c")
    keep_source = make(kind, source)
    result = run_py.start(f"""
        d, cpu = design_with_cpu()
        print(k.design_getFileVersion(d, {path!r}))
        print(k.design_checkFileVersion(d, {path!r}), messages(d))
        print(k.design_loadFromDisk(d, {path!r}), messages(d))
        assert k.pe_addProc(cpu, "p") == 0
        p = k.pe_getProc(cpu, "p")
        print(k.proc_add_cfiles(p, chars({source!r})), messages(d), k.proc_get_cfiles(p))
        """, timeout=300)
    out = result.stdout
    assert result.returncode == 0, out
    assert out.splitlines()[:4] == [
        "NONE",
        f"13 ['Invalid vyt file', '{path}: not a regular file']",
        f"1 ['Error: 1', '{path}: not a regular file']",
        f"14 ['Error: 14', '{source}: not a regular file'] None",
    ]
    for server in (keep, keep_source):
        if server is not None:
            server.close()
