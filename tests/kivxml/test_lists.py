"""The list classes through the module: strings kept by identity, None
items, argument checks, the edge cases of the list operations, and the
work of handing a list over."""
import os
import re
import shutil
import subprocess

import pytest

LIST_CLASSES = [
    "kivPEList", "kivProcList", "kivBusList", "kivConnList", "kivTxList", "kivChp2pList",
    "kivChmemList", "kivChfifoList", "kivRouteList", "kivCharList", "kivPartList",
    "kivInterfaceList", "kivPortList", "kivIntList",
]


def test_char_list_edge_cases(run_py):
    run_py(
        """
        L = "kivCharList_"
        def f(name, *args):
            return getattr(k, L + name)(*args)

        # Strings made at run time, so that equal texts are distinct objects.
        a, b, c, x = ("".join(["a", s]) for s in ("1", "2", "3", "x"))
        other_a = "".join(["a", "1"])
        l = k.new_kivCharList()
        for s in (a, b, c):
            assert f("append", l, s) == k.KIVLIST_ERROR_BASE
        assert f("insert", l, x, 4) == k.KIVLIST_ERROR_OUT_OF_BOUND
        assert f("insert", l, x, -1) == k.KIVLIST_ERROR_OUT_OF_BOUND
        assert f("insert", l, None, 0) == 0 and f("kivListSize", l) == 3
        assert f("insert", l, x, 3) == 0 and f("last", l) == "ax"
        assert f("destroy", l, x) == 0
        assert f("insert", l, x, 0) == 0 and f("first", l) == "ax"
        assert f("destroy", l, x) == 0

        # Identity: the str appended is held, an equal other str is not.
        assert f("exists", l, a) is True
        assert f("exists", l, other_a) is False
        assert f("position", l, other_a) == -1
        assert f("destroy", l, other_a) == k.KIVLIST_ERROR_NOT_FOUND
        assert f("get", l, 3) is None and f("get", l, -1) is None
        assert f("next", l, c) is None and f("previous", l, a) is None
        assert f("next", l, a) == "a2" and f("previous", l, c) == "a2"

        # Ids are copied: the list keeps its own text of the id.
        key = "".join(["k", "ey"])
        m = k.new_kivCharList()
        assert f("append", m, a, key) == 0
        assert f("append", m, b) == 0
        del key
        assert f("next", m, a, "key") == "a2"
        assert f("next", m, a, "".join(["k", "ey"])) == "a2"
        copy = f("getCopy", m)
        assert f("kivListSize", copy) == 2 and f("next", copy, a, "key") == "a2"
        assert f("IsIdenticalTo", copy, m) is True

        # Identical ignores repeats; subsets; union without ids.
        aa = k.new_kivCharList(); f("append", aa, a); f("append", aa, a)
        ab = k.new_kivCharList(); f("append", ab, a); f("append", ab, b)
        bc = k.new_kivCharList(); f("append", bc, b); f("append", bc, c)
        assert f("IsIdenticalTo", aa, ab) is True
        assert f("IsIdenticalTo", ab, aa) is False  # a2 is not in [a1, a1]
        only_b = k.new_kivCharList(); f("append", only_b, b)
        assert f("IsSubsetOf", only_b, ab) is True and f("IsSubsetOf", ab, only_b) is False
        u = f("lunion", ab, bc)
        assert [f("get", u, i) for i in range(f("kivListSize", u))] == ["a1", "a2", "a3"]
        assert f("kivListSize", ab) == 2 and f("kivListSize", bc) == 2
        assert f("next", u, a, "key") is None

        # Null lists count as empty.
        assert f("IsIdenticalTo", k.new_kivCharList(), None) is True
        assert f("IsSubsetOf", ab, None) is False
        assert f("kivListSize", f("lunion", ab, None)) == 2

        # 100 items at most.
        full = k.new_kivCharList()
        texts = [str(i) * 3 for i in range(101)]
        assert all(f("append", full, t) == 0 for t in texts[:100])
        assert f("append", full, texts[100]) == k.KIVLIST_ERROR_OVERFLOW_LIST
        assert f("insert", full, texts[100], 500) == k.KIVLIST_ERROR_OVERFLOW_LIST
        assert f("kivListSize", full) == k.MAX_KIVLIST_SIZE
        assert f("clear", full) == 0 and f("kivListSize", full) == 0
        k.delete_kivCharList(full)
        """
    )


def test_strings_survive_while_the_heap_churns(run_py):
    run_py(
        """
        l = k.new_kivCharList()
        kept = []
        for i in range(100):
            s = "".join(["name-", str(i), "-", "\\u00e9\\u6f22" * (i % 5)])
            kept.append(s)
            assert k.kivCharList_append(l, s) == 0
        # Churn the heap: strings, module calls that allocate and free.
        d = k.new_design()
        for round in range(200):
            junk = ["".join(["junk", str(j)]) * 7 for j in range(50)]
            k.kivCharList_getCopy(k.design_getInterfaceTypeList(d))
            k.design_set_design_name(d, junk[round % 50])
            del junk
        got = [k.kivCharList_get(l, i) for i in range(100)]
        assert got == kept, got[:3]
        assert all(k.kivCharList_exists(l, s) for s in kept)
        # Non-ASCII text crosses as UTF-8 and comes back equal.
        assert k.kivCharList_get(l, 6) == "name-6-\\u00e9\\u6f22"
        """
    )


def test_every_list_class_takes_none_items(run_py):
    run_py(
        f"""
        for cls in {LIST_CLASSES!r}:
            def f(name, *args):
                return getattr(k, cls + "_" + name)(*args)
            l = getattr(k, "new_" + cls)()
            assert f("first", l) is None and f("last", l) is None, cls
            assert f("exists", l, None) is False, cls
            assert f("append", l, None) == 0, cls
            assert f("kivListSize", l) == 1 and f("get", l, 0) is None, cls
            assert f("exists", l, None) is True, cls
            assert f("position", l, None) == 0, cls
            assert f("insert", l, None, 0) == 0 and f("kivListSize", l) == 1, cls
            assert f("next", l, None) is None and f("previous", l, None) is None, cls
            assert f("clear", l) == 0 and f("kivListSize", l) == 1, cls
            assert f("kivListSize", f("getCopy", l)) == 0, cls
            assert f("kivListSize", f("lunion", l, None)) == 1, cls
            assert f("IsIdenticalTo", l, None) is False, cls
            assert f("destroy", l, None) == 0 and f("kivListSize", l) == 0, cls
            assert f("destroy", l, None) == k.KIVLIST_ERROR_NOT_FOUND, cls
            getattr(k, "delete_" + cls)(l)
        """
    )


def test_arguments_of_the_wrong_type_raise(run_py):
    out = run_py(
        """
        def error(call):
            try:
                call()
            except Exception as e:
                return type(e).__name__ + ": " + str(e)
            return "no error"

        chars = k.new_kivCharList()
        pes = k.new_kivPEList()
        d = k.new_design()
        print(error(lambda: k.design_set_design_name(chars, "x")))
        print(error(lambda: k.design_set_design_name(d, 5)))
        print(error(lambda: k.design_set_design_name(d, b"bytes")))
        print(error(lambda: k.kivCharList_IsIdenticalTo(chars, pes)))
        print(error(lambda: k.kivCharList_get(chars, "0")))
        print(error(lambda: k.kivCharList_get(chars, 2**40)))
        print(error(lambda: k.kivPEList_position(pes, "not a pe")))
        print("--")
        print(error(lambda: k.kivCharList_append(chars)))
        print("--")
        print(error(lambda: k.kivCharList_append(chars, "a", "b", "c")))
        """
    )
    parts = out.split("--\n")
    assert parts[0].splitlines() == [
        "TypeError: in method 'design_set_design_name', argument 1 of type 'design *'",
        "TypeError: in method 'design_set_design_name', argument 2 of type 'char *'",
        "TypeError: in method 'design_set_design_name', argument 2 of type 'char *'",
        "TypeError: in method 'kivCharList_IsIdenticalTo', argument 2 of type 'kivList< char > *'",
        "TypeError: in method 'kivCharList_get', argument 2 of type 'int'",
        "OverflowError: in method 'kivCharList_get', argument 2 of type 'int'",
        "TypeError: in method 'kivPEList_position', argument 2 of type 'pe *'",
    ]
    overload = (
        "TypeError: Wrong number or type of arguments for overloaded function "
        "'kivCharList_append'.\n"
        "  Possible C/C++ prototypes are:\n"
        "    kivList< char >::append(char *)\n"
        "    kivList< char >::append(char *,char *)\n"
    )
    assert parts[1].rstrip("\n") == overload.rstrip("\n")
    # Too many arguments: SWIG 4 names the count first.
    assert parts[2].rstrip("\n") == (
        "TypeError: kivCharList_append expected at most 3 arguments, got 4\n"
        "Additional information:\n" + overload[len("TypeError: "):].rstrip("\n"))


# Two transducers on each pair of three buses, or one on each pair of four,
# between the PEs A (on the first bus) and B (on the last): a route search
# answers 1894 or 213 candidates.
BRIDGED = """
import itertools

def bridged(buses, per_pair):
    d = k.new_design()
    for pe in ("A", "B"):
        assert k.design_addPE(d, pe, "ARM") == 0
        assert k.pe_addProc(k.design_getPE(d, pe), pe.lower()) == 0
    names = ["b%d" % i for i in range(buses)]
    for b in names:
        assert k.design_addBus(d, b, "AMBA", "AHB") == 0
    for owner, bus in (("A", names[0]), ("B", names[-1])):
        assert k.pe_addPort(k.design_getPE(d, owner), owner + "_0") == 0
        assert k.design_addConn(d, owner, owner + "_0", "MS", bus) == 0
    pairs = [pair for pair in itertools.combinations(names, 2) for _ in range(per_pair)]
    for n, pair in enumerate(pairs):
        t = "t%d" % n
        assert k.design_addTX(d, t, 2) == 0
        for port, bus in zip((t + "_if1", t + "_if2"), pair):
            assert k.tx_addPort(k.design_getTX(d, t), port) == 0
            assert k.design_addConn(d, t, port, "MS", bus) == 0
    return d
"""


@pytest.mark.skipif(shutil.which("valgrind") is None or shutil.which("callgrind_annotate") is None,
                    reason="the work is counted by callgrind")
@pytest.mark.skipif(bool(os.environ.get("KIVXML_PRELOAD")), reason="the sanitizer runtime does not run under valgrind")
def test_handing_a_list_over_takes_work_linear_in_its_length(run_py, tmp_path):
    # The module takes ownership of every candidate and pins it when it
    # hands the search's list over; it walked the list from its head for
    # each element. Every instruction of the call is counted but those of
    # the search itself: the wrapper's count, all it calls included, less
    # the search's.
    per_element = {}
    for buses, per_pair in [(4, 1), (3, 2)]:
        counts = tmp_path / f"callgrind.{buses}.{per_pair}"
        run_py.prefix = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={counts}"]
        result = run_py.start(f"""
d = bridged({buses}, {per_pair})
print("candidates", k.kivRouteList_kivListSize(k.design_findRoutesp2p(d, "a", "b")))
""", helpers=BRIDGED)
        assert result.returncode == 0, result.stdout
        size = int(re.search(r"^candidates (\d+)$", result.stdout, re.M).group(1))
        report = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--auto=no", "--threshold=100", str(counts)],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, check=True).stdout

        def inclusive(function):
            line = re.search(r"^\s*([\d,]+) .*:" + re.escape(function) + r" \[[^]]*_kivxml[^]]*\]$", report, re.M)
            assert line is not None, f"no count for {function}:\n{report}"
            return int(line.group(1).replace(",", ""))

        per_element[size] = (inclusive("_wrap_design_findRoutesp2p") -
                             inclusive("design::findRoutesp2p(char*, char*)")) / size
    assert sorted(per_element) == [213, 1894], per_element
    # Linear: the same work per element, whatever the length (a walk from
    # the head per element gives about three times as much per element
    # for the longer list).
    assert per_element[1894] < 1.5 * per_element[213], per_element


@pytest.mark.skipif(shutil.which("valgrind") is None or shutil.which("callgrind_annotate") is None,
                    reason="the work is counted by callgrind")
@pytest.mark.skipif(bool(os.environ.get("KIVXML_PRELOAD")), reason="the sanitizer runtime does not run under valgrind")
def test_reading_a_list_in_order_takes_work_linear_in_its_length(run_py, tmp_path):
    # A script reads the search's list by index in order, and by first and
    # next; each call walked from the head. The instructions of the calls
    # are counted.
    reads = ("_wrap_kivRouteList_get", "_wrap_kivRouteList_first", "_wrap_kivRouteList_next")
    per_element = {}
    for buses, per_pair in [(4, 1), (3, 2)]:
        counts = tmp_path / f"callgrind.{buses}.{per_pair}"
        run_py.prefix = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={counts}"]
        result = run_py.start(f"""
d = bridged({buses}, {per_pair})
routes = k.design_findRoutesp2p(d, "a", "b")
size = k.kivRouteList_kivListSize(routes)
by_index = [k.kivRouteList_get(routes, i) for i in range(size)]
by_next = [k.kivRouteList_first(routes)]
while by_next[-1] is not None:
    by_next.append(k.kivRouteList_next(routes, by_next[-1]))
assert len(by_next) == size + 1 and all(a == b for a, b in zip(by_index, by_next))
print("candidates", size)
""", helpers=BRIDGED, timeout=600)
        assert result.returncode == 0, result.stdout
        size = int(re.search(r"^candidates (\d+)$", result.stdout, re.M).group(1))
        report = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--auto=no", "--threshold=100", str(counts)],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, check=True).stdout
        work = 0
        for read in reads:
            line = re.search(r"^\s*([\d,]+) .*\b" + re.escape(read) + r"\b[^\n]*\[[^]]*_kivxml[^]]*\]$", report, re.M)
            assert line is not None, f"no count for {read}:\n{report}"
            work += int(line.group(1).replace(",", ""))
        per_element[size] = work / size
    assert sorted(per_element) == [213, 1894], per_element
    # Linear: the same work per element, whatever the length (walks from
    # the head gave about nine times as much per element for the longer).
    assert per_element[1894] < 1.5 * per_element[213], per_element


def test_walks_by_next_over_a_name_list_advance(run_py):
    # The module hands out each text as a new string: next and previous of
    # such a string go on from the item holding an equal text.
    out = run_py("""
        d, cpu = design_with_cpu()
        for name in ("p0", "p1", "p2"):
            assert k.pe_addPort(cpu, name) == 0
        names = k.pe_getPortNames(cpu)
        walk = [k.kivCharList_first(names)]
        while walk[-1] is not None:
            walk.append(k.kivCharList_next(names, walk[-1]))
        back = [k.kivCharList_last(names)]
        while back[-1] is not None:
            back.append(k.kivCharList_previous(names, back[-1]))
        print(walk, back, k.kivCharList_next(names, "p9"), k.kivCharList_get(names, 1))
        """)
    assert out.splitlines() == ["['p0', 'p1', 'p2', None] ['p2', 'p1', 'p0', None] None p1"]
