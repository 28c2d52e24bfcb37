"""Long scripts stay within a bounded size and a flat cost per call: what is
deleted or freed and no longer held by a proxy or a list of the script is
freed. Resident size is measured in the plain build only (the sanitizer
build never reuses memory)."""
import os

import pytest

from test_search import PLATFORM

MEASURE = """
import time

def resident():
    return int(open("/proc/self/statm").read().split()[1]) * os.sysconf("SC_PAGE_SIZE")

def growth(loops, body):
    \"\"\"Bytes the process grew by over loops runs of body, after a warm-up.\"\"\"
    for _ in range(loops // 5):
        body()
    before = resident()
    for _ in range(loops):
        body()
    return resident() - before

saved = os.path.join(os.environ["HOME"], "twenty.vyt")
five = k.new_design()
for i in range(20):
    assert k.design_addPE(five, "pe%d" % i, "PROCESSOR", "SOFTCPU", False) == 0
    assert k.pe_addProc(k.design_getPE(five, "pe%d" % i), "w") == 0
assert k.design_saveToDisk(five, saved) == 0
d = platform()
assert k.design_add_chfifo(d, "fifo", "P", "a2", "R", "r") == 0
fifo = k.design_get_chfifo(d, "fifo")
route = k.kivRouteList_get(k.design_findRoutesp2p(d, "a", "c"), 0)
"""

# (what one loop does, loops): each grew by 100 B to 9 kB a loop.
ROWS = [
    ("""
assert k.design_addPE(d, "X", "PROCESSOR", "SOFTCPU", False) == 0
x = k.design_getPE(d, "X")
assert k.design_delPE(d, "X") == 0
""", 20000),
    ("""
e = k.new_design()
k.design_closeDesign(e)
k.delete_design(e)
""", 5000),
    ("""
e = k.new_design()
assert k.design_loadFromDisk(e, saved) == 0
pes = k.design_getPEList(e)
k.delete_design(e)
""", 150),
    ("""
names = k.new_kivCharList()
for i in range(5):
    k.kivCharList_append(names, "".join(["name", str(i)]))
k.delete_kivCharList(names)
""", 20000),
    ("""
k.design_delPE(d, "nobody")
k.delete_kivCharList(k.design_getErrorMsg(d))
""", 20000),
    ("""
assert k.design_addChp2p(d, "ch", "P", "a", "Q", "c", k.KIV_UNIDIRECTIONAL) == 0
found = k.design_findRoutesp2p(d, "ch")
for i in range(k.kivRouteList_kivListSize(found)):
    k.delete_route(k.kivRouteList_get(found, i))
k.delete_kivRouteList(found)
assert k.design_delChp2p(d, "ch") == 0
""", 10000),
    # Each routed channel left its address block on the bus (about 50 B).
    ("""
assert k.design_addChp2p(d, "ch", "P", "a", "R", "r", k.KIV_UNIDIRECTIONAL) == 0
found = k.design_findRoutesp2p(d, "ch")
assert k.design_setChp2pRoute(d, "ch", found) == 0
assert k.bus_setSyncType(k.design_getBus(d, "b1"), "ch", k.KIV_CH_TYPE_INT) == 0
assert k.design_unset_chp2p_route(d, "ch") == 0
for i in range(k.kivRouteList_kivListSize(found)):
    k.delete_route(k.kivRouteList_get(found, i))
k.delete_kivRouteList(found)
assert k.design_delChp2p(d, "ch") == 0
""", 20000),
    # Lists (and ints) the script owns and drops without delete_* (73 B,
    # 217 B, 1,212 B, 32 B and 72 B a loop).
    ("""
names = k.new_kivCharList()
k.kivCharList_append(names, "name")
""", 20000),
    ("""
pes = k.kivPEList_getCopy(k.design_getPEList(d))
""", 20000),
    ("""
assert k.design_addChp2p(d, "ch", "P", "a", "Q", "c", k.KIV_UNIDIRECTIONAL) == 0
found = k.design_findRoutesp2p(d, "ch")
assert k.design_delChp2p(d, "ch") == 0
""", 10000),
    ("""
x = k.chfifo_get_mapping_type(fifo)
x = k.design_get_mapping_type_ptr(d, k.KIV_FIFO_MAPPING_WRITER_PE)
""", 20000),
    # The texts of name lists the module made (about 32 B a name).
    ("""
k.delete_kivCharList(k.pe_getPortNames(k.design_getPE(d, "P")))
k.delete_kivCharList(k.design_getAllProcs(d))
k.delete_kivCharList(k.route_get_busses(route))
names = k.tx_getPortNames(k.design_getTX(d, "t"))
""", 20000),
    # An interface its process lets go with no proxy naming it (72 B).
    ("""
assert k.proc_addInterface(k.pe_getProc(k.design_getPE(d, "R"), "r"), "i", k.KIV_SEND_STR) == 0
assert k.proc_delInterface(k.pe_getProc(k.design_getPE(d, "R"), "r"), "i") == 0
""", 20000),
    # The timed check looks up the processing-unit models in the component
    # database, whose nodes live until the program ends (5 kB a load).
    ("""
k.design_checkPlatform(d, k.KIV_TLM_TIMED)
""", 5000),
]


@pytest.mark.skipif(bool(os.environ.get("KIVXML_PRELOAD")), reason="the sanitizer build never reuses memory")
@pytest.mark.parametrize("body,loops", ROWS, ids=["addPE-delPE", "new-delete-design", "load-delete-design",
                                                 "fill-free-list", "error-messages", "channel-routes",
                                                 "route-sync-unroute", "drop-char-list", "drop-copy",
                                                 "drop-search", "mapping-types", "name-texts",
                                                 "let-go-interface", "timed-check"])
def test_loops_stay_within_half_a_megabyte(run_py, body, loops):
    # Tens of thousands of loops: a generous limit on a busy machine.
    result = run_py.start(MEASURE + f"""
def body():
    global e, x, pes, names, found
{chr(10).join("    " + line for line in body.strip().splitlines())}
print(growth({loops}, body))
""", helpers=PLATFORM)
    out = result.stdout
    assert result.returncode == 0, out
    assert int(out.splitlines()[-2]) < 512 << 10, out


def test_channels_with_routes_take_flat_time(run_py):
    # Address blocks of routed channels piled up and were searched per
    # call: 1,000 loops took seconds, 2,000 minutes. The processor time of
    # the last loops is set against that of the first ones in the same
    # process, each the least of a few rounds, so that the machine's speed
    # and load cancel out.
    out = run_py(MEASURE + """
def loop():
    assert k.design_addChp2p(d, "ch", "P", "a", "Q", "c", k.KIV_UNIDIRECTIONAL) == 0
    found = k.design_findRoutesp2p(d, "ch")
    one = k.new_kivRouteList()
    k.kivRouteList_append(one, k.kivRouteList_get(found, 0))
    assert k.design_setChp2pRoute(d, "ch", one) == 0
    k.delete_kivRouteList(one)
    k.delete_kivRouteList(found)
    assert k.design_delChp2p(d, "ch") == 0

def round_of_100():
    start = time.thread_time()
    for _ in range(100):
        loop()
    return time.thread_time() - start

rounds = [round_of_100() for _ in range(30)]
print(min(rounds[-5:]) / min(rounds[:5]))
""", helpers=PLATFORM)
    assert float(out.splitlines()[-1]) < 4, out
