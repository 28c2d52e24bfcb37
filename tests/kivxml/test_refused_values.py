"""Every save loads: a setter either refuses a value (with its code, the
value kept as it was) or the design saved with it loads again. A NUL inside
a text never reaches the API cut short."""
import pytest

# A design with processor cpu (process p, port cpu_m on bus b1, an RTOS), a
# transducer T and a second PE dsp with port dsp_s and process q, p sending
# to q over channel c on b1; every case changes one value, then the design
# is saved and loaded in a new design.
HELPERS = """
def sample(where):
    os.makedirs(where + "/src", exist_ok=True)
    open(where + "/src/main.c", "w").write("int main(void) { return 0; }\\n")
    d, cpu = design_with_cpu()
    assert k.design_addPE(d, "dsp", "PROCESSOR", "SOFTCPU", False) == 0
    assert k.pe_addProc(cpu, "p") == 0
    assert k.proc_add_cfiles(k.pe_getProc(cpu, "p"), chars(where + "/src/main.c")) == 0
    assert k.design_addBus(d, "b1", "AMBA", "AHB") == 0
    assert k.pe_addPort(cpu, "cpu_m") == 0
    assert k.design_addConn(d, "cpu", "cpu_m", "M", "b1") == 0
    dsp = k.design_getPE(d, "dsp")
    assert k.pe_addPort(dsp, "dsp_s") == 0
    assert k.design_addConn(d, "dsp", "dsp_s", "S", "b1") == 0
    assert k.design_addTX(d, "T", 2) == 0
    assert k.pe_set_rtos(cpu, True) == 0
    assert k.pe_addProc(dsp, "q") == 0
    assert k.design_addChp2p(d, "c", "cpu", "p", "dsp", "q", k.KIV_UNIDIRECTIONAL) == 0
    assert k.design_setChp2pRoute(d, "c", k.design_findRoutesp2p(d, "c")) == 0
    return d, cpu

def conn_of(d, owner):
    return [c for c in items(k.design_getConnList(d), "kivConnList") if k.conn_get_pe_tx_name(c) == owner][0]
"""

# name, the call (d, cpu, conn and where in scope), the getter of the value,
# and the code a refusal reports (0: the value is taken and must load).
CASES = [
    ("owner ghost", "k.conn_set_pe_tx_name(conn, 'ghost')", "k.conn_get_pe_tx_name(conn)", 7),
    ("owner with that port", "k.conn_set_port_if_name(conn, 'dsp_s') or k.conn_set_pe_tx_name(conn, 'dsp')",
     "k.conn_get_pe_tx_name(conn)", 64),
    ("owner transducer", "k.conn_set_pe_tx_name(conn, 'T')", "k.conn_get_pe_tx_name(conn)", 0),
    ("role X", "k.conn_set_conn_type(conn, 'X')", "k.conn_get_conn_type(conn)", 69),
    ("role empty", "k.conn_set_conn_type(conn, '')", "k.conn_get_conn_type(conn)", 69),
    ("role MS", "k.conn_set_conn_type(conn, 'MS')", "k.conn_get_conn_type(conn)", 0),
    ("port blank", "k.conn_set_port_if_name(conn, 'a b')", "k.conn_get_port_if_name(conn)", 14),
    ("port quote", "k.conn_set_port_if_name(conn, 'a' + chr(34) + 'b')", "k.conn_get_port_if_name(conn)", 14),
    ("bus unknown", "k.conn_set_bus_name(conn, 'nobus')", "k.conn_get_bus_name(conn)", 11),
    ("bus b1", "k.conn_set_bus_name(conn, 'b1')", "k.conn_get_bus_name(conn)", 0),
    ("c file with tab", "k.proc_add_cfiles(proc, chars(where + '/src/a\\tb.c'))", "items(k.proc_get_cfiles(proc))", 14),
    ("c file with newline", "k.proc_add_cfiles(proc, chars(where + '/src/a\\nb.c'))",
     "items(k.proc_get_cfiles(proc))", 14),
    ("header with semicolon", "k.proc_add_hfiles(proc, chars(where + '/src/a;b.h'))",
     "items(k.proc_get_hfiles(proc))", 14),
    # Option lists the generator would refuse (see the dorvik option rule).
    ("copts with a command", "k.proc_set_copts(proc, '-O2 $(shell id)')", "k.proc_get_copts(proc)", 14),
    ("copts with a file", "k.proc_set_copts(proc, '-O2 main.c')", "k.proc_get_copts(proc)", 14),
    ("copts lone minus", "k.proc_set_copts(proc, '-include -')", "k.proc_get_copts(proc)", 14),
    ("copts double minus", "k.proc_set_copts(proc, '-O2 --')", "k.proc_get_copts(proc)", 14),
    ("copts argument missing", "k.proc_set_copts(proc, '-O2 -I')", "k.proc_get_copts(proc)", 14),
    ("copts sound", "k.proc_set_copts(proc, '-O2 -I inc -DX=1')", "k.proc_get_copts(proc)", 0),
    # Words written as on a shell command line: quoted or escaped, they
    # are taken as they are; an open quote is no list.
    ("copts quoted folder and star", "k.proc_set_copts(proc, \"-I'my dir' -Imy\\\\ dir -DV='6*7'\")",
     "k.proc_get_copts(proc)", 0),
    ("copts open quote", "k.proc_set_copts(proc, \"-I'my dir\")", "k.proc_get_copts(proc)", 14),
    ("lopts quoted ORIGIN", "k.proc_set_lopts(proc, \"-Wl,-rpath,'$ORIGIN'\")",
     "k.proc_get_lopts(proc)", 0),
    ("lopts versioned library", "k.proc_set_lopts(proc, '-lm lib/libx.so.1')", "k.proc_get_lopts(proc)", 0),
    ("lopts with a semicolon", "k.proc_set_lopts(proc, '-lm;id')", "k.proc_get_lopts(proc)", 14),
    ("lopts archive", "k.proc_set_lopts(proc, '-lm libcrc.a')", "k.proc_get_lopts(proc)", 0),
    ("compile options with a file", "k.design_set_tlm_compile_options(d, '-O2 x.c')",
     "k.design_get_tlm_compile_options(d)", 14),
    ("compile options NONE", "k.design_set_tlm_compile_options(d, 'NONE')",
     "k.design_get_tlm_compile_options(d)", 0),
    ("link options backquote", "k.design_set_tlm_link_options(d, '-l`id`')",
     "k.design_get_tlm_link_options(d)", 14),
    ("link options archive", "k.design_set_tlm_link_options(d, '-lm lib/libz.a')",
     "k.design_get_tlm_link_options(d)", 0),
]

# Settings the generator and the estimator read: each takes what they take
# (as they spell it) and refuses the rest with 14.
BUS = "k.design_getBus(d, 'b1')"
SETTINGS = [
    ("bus policy", f"k.bus_set_policy({BUS}, {{!r}})", f"k.bus_get_policy({BUS})",
     ["prio", "rr", "priority", "Round Robin", "fcfs", "xyz", ""], ["FCFS", "PRIO", "PRIORITY", "RR", "ROUND ROBIN"]),
    ("packetization", f"k.bus_setPacketization({BUS}, 'c', {{!r}})", f"k.bus_getPacketization({BUS}, 'c')",
     ["runtime", "xyz", "FIXED", ""], ["RUNTIME", "COMPILE_TIME"]),
    ("packet size", f"k.bus_setPacketSize({BUS}, 'c', {{!r}})", f"k.bus_getPacketSize({BUS}, 'c')",
     ["0", "-4", "abc", "0x10", "3.5", "2147483648", "08", "+8", ""], ["1", "8", "2147483647"]),
    ("time slice", "k.pe_setTimeSlice(cpu, {!r})", "k.pe_getTimeSlice(cpu)", ["-5", " -1"], ["0", "10", "10000"]),
    ("RTOS type", "k.pe_setRtosType(cpu, {!r})", "k.pe_getSelectedType(cpu)", ["OTHER", ""], ["tinykernel", "TINYKERNEL"]),
    ("scheduling policy", "k.pe_setSchedulingPolicy(cpu, {!r})", "k.pe_getSchedulingPolicy(cpu)",
     ["FCFS", "ROUND ROBIN", ""], ["PRIORITY", "RR", "priority", "rr"]),
]
CASES += [(f"{what} {value!r}", call.format(value), getter, 14 if value in refused else 0)
          for what, call, getter, refused, taken in SETTINGS for value in refused + taken]


def test_every_save_loads(run_py, tmp_path):
    where = tmp_path / "w"
    where.mkdir()
    # The files exist: only their names are refused.
    (where / "src").mkdir()
    for name in ("a\tb.c", "a\nb.c", "a;b.h"):
        (where / "src" / name).write_text("int x;\n")
    out = run_py(f"""
        for name, call, getter, code in {CASES!r}:
            where = {str(where)!r} + "/" + name.replace(" ", "_")
            d, cpu = sample(where)
            conn = conn_of(d, "cpu")
            proc = k.pe_getProc(cpu, "p")
            before = eval(getter)
            k.design_saveToDisk(d, where + "/x.vyt")   # a fresh message list
            result = eval(call)
            got = messages(d)
            kept = eval(getter) == before
            saved = k.design_saveToDisk(d, where + "/x.vyt")
            e = k.new_design()
            loaded = k.design_loadFromDisk(e, where + "/x.vyt")
            print(repr((name, result, got, kept, saved, loaded)))
        """, helpers=HELPERS)
    import ast
    lines = {row[0]: row[1:] for row in map(ast.literal_eval, out.splitlines())}
    for name, _, _, code in CASES:
        result, got, kept, saved, loaded = lines[name]
        # Whatever the setter did, the design saves and loads.
        assert (saved, loaded) == (0, 0), (name, lines[name])
        if code:
            # Refused: the code returned or, for a setter without result,
            # reported; the value kept.
            assert result in (code, None) and kept, (name, lines[name])
            assert got and (got[0] == f"Error: {code}" or result == code), (name, lines[name])
        else:
            assert not kept or result in (0, None), (name, lines[name])


# Texts with a NUL character, given to calls of each kind of argument.
NUL_CALLS = [
    "k.design_addPE(d, 'cp\\0u', 'PROCESSOR', 'SOFTCPU', False)",
    "k.pe_addProc(cpu, 'p\\0; rm')",
    "k.design_set_tlm_compile_options(d, '-O2\\0 -DX')",
    "k.kivCharList_append(k.new_kivCharList(), 'a\\0b.c')",
]


def test_a_nul_inside_a_text_is_refused(run_py):
    out = run_py(f"""
        d, cpu = design_with_cpu()
        for call in {NUL_CALLS!r}:
            refused(lambda: eval(call))
        print(sorted(k.pe_get_name(p) for p in items(k.design_getPEList(d), "kivPEList")),
              k.pe_getProc(cpu, "p") is None, k.design_get_tlm_compile_options(d))
        """)
    lines = out.splitlines()
    assert len(lines) == len(NUL_CALLS) + 1
    for line in lines[:-1]:
        assert line.endswith("holds a NUL character"), line
    assert lines[-1] == "['cpu'] True None"


# Names of C files by character class: plain ones are listed, every other
# is refused by add_cfiles with 14 and lists nothing.
FILE_NAMES = [
    ("letters digits", "main2.c", True),
    ("dot plus minus underscore", "a.b+c-d_e.c", True),
    ("no extension", "notes", True),
    ("leading minus", "-rf.c", False),
    ("blank inside", None, None),  # a blank separates two paths
    ("semicolon", "a;date.c", False),
    ("dollar", "$(id).c", False),
    ("backquote", "a`id`.c", False),
    ("hash", "a#b.c", False),
    ("angle", "a<b.c", False),
    ("ampersand", "a&b.c", False),
    ("backslash", "a\\b.c", False),
    ("single quote", "a'b.c", False),
    ("tab", "a\tb.c", False),
    ("newline", "a\nb.c", False),
    ("non ascii", "caf\u00e9.c", False),
    ("star", "a*.c", False),
]


def test_c_file_names_by_character_class(run_py, tmp_path):
    src = tmp_path / "any_dir;$(x)"
    src.mkdir()
    cases = [(label, name, ok) for label, name, ok in FILE_NAMES if name is not None]
    for _, name, _ in cases:
        (src / name).write_text("int x;\n")
    out = run_py(f"""
        d, cpu = design_with_cpu()
        assert k.pe_addProc(cpu, "p") == 0
        p = k.pe_getProc(cpu, "p")
        for label, name, ok in {cases!r}:
            got = k.proc_add_cfiles(p, chars({str(src)!r} + "/" + name))
            listed = items(k.proc_get_cfiles(p)) or []
            print(repr((label, got, name in listed or name + "." in listed)))
            k.proc_del_cfiles(p, chars(*listed)) if listed else None
        """)
    import ast
    results = {label: (got, listed) for label, got, listed in map(ast.literal_eval, out.splitlines())}
    for label, _, ok in cases:
        assert results[label] == ((0, True) if ok else (14, False)), (label, results[label])
    assert not (tmp_path / "PWNED").exists()
