"""Edits a user makes to a design, for design_mutants_bench.py.

Each edit works on the design text and on a copy of its process sources
(the tree <name>_srcs/<PE>/<process>/c_files): move a process to another PE,
point a channel end at another process or interface, change a PE's type or
RTOS policy, change a channel's kind, put a second bus and a transducer on a
route, rename an element to an odd but legal name or to a name the model
or its headers use already, put the elements of a list in another order,
merge two designs.
`mutate(text, sources, rng, other)` applies one edit in place of `sources`
and returns the new text and the edit's class, or None when the edit does
not apply to this design.
"""
import re
import shutil

ATTRIBUTE = r'\b{0} = "([^"]*)"'
ODD_NAMES = ["_", "_x", "x_", "a__b", "Z9", "P_", "proc_", "thread", "ptr", "main_", "t_thread",
             "send_", "recv_x", "fifo_", "SIZE_", "x" * 60, "l1", "O0", "int_", "_9"]


def tags(text, kind):
    """Every opening tag of `kind` with its span."""
    return list(re.finditer(r"<%s\b[^>]*>" % kind, text))


def value(tag_text, attribute):
    m = re.search(ATTRIBUTE.format(attribute), tag_text)
    return m.group(1) if m else None


def set_value(text, match, attribute, new):
    """`text` with `attribute` of the tag `match` set to `new` (added when absent)."""
    tag = match.group(0)
    if re.search(ATTRIBUTE.format(attribute), tag):
        changed = re.sub(ATTRIBUTE.format(attribute), f'{attribute} = "{new}"', tag, count=1)
    else:
        changed = tag[:len(kind_of(tag)) + 1] + f' {attribute} = "{new}"' + tag[len(kind_of(tag)) + 1:]
    return text[:match.start()] + changed + text[match.end():]


def kind_of(tag):
    return re.match(r"<(\w+)", tag).group(1)


def blocks(text, kind):
    """Every element `kind` with its body: (start, end, name)."""
    found = []
    for m in re.finditer(r"(\t*)<%s\b[^>]*?(/?)>" % kind, text):
        if m.group(2) == "/":
            found.append((m.start(), m.end(), value(m.group(0), "name")))
            continue
        close = text.find("</%s>" % kind, m.end())
        if close < 0:
            continue
        end = close + len("</%s>" % kind)
        if end < len(text) and text[end] == "\n":
            end += 1
        found.append((m.start(), end, value(m.group(0), "name")))
    return found


def pe_of_leaf(text):
    """Process name -> its PE's name (direct leaves only)."""
    owner = {}
    for start, end, pe in blocks(text, "PE"):
        for m in tags(text[start:end], "LEAF"):
            leaf = value(m.group(0), "name")
            if leaf and pe:
                owner[leaf] = pe
    return owner


def move_process(text, sources, rng, other):
    owner = pe_of_leaf(text)
    pes = [name for _, _, name in blocks(text, "PE") if name]
    if not owner or len(pes) < 2:
        return None
    leaf = rng.choice(sorted(owner))
    target = rng.choice([pe for pe in pes if pe != owner[leaf]])
    pe_start, pe_end, _ = next(b for b in blocks(text, "PE") if b[2] == owner[leaf])
    body = text[pe_start:pe_end]
    leaf_block = next(b for b in blocks(body, "LEAF") if b[2] == leaf)
    moved = body[leaf_block[0]:leaf_block[1]]
    text = text[:pe_start] + body[:leaf_block[0]] + body[leaf_block[1]:] + text[pe_end:]
    # Priorities of the process go with it.
    text = re.sub(r'\t*<PRIOENTRY procname = "%s"[^>]*/>\n' % re.escape(leaf), "", text)
    t_start, t_end, _ = next(b for b in blocks(text, "PE") if b[2] == target)
    close = text.rfind("</PE>", t_start, t_end)
    text = text[:close] + moved.lstrip("\t").replace("\n\t", "\n\t") + "\t" + text[close:]
    src = sources / owner[leaf] / leaf
    if src.is_dir():
        (sources / target).mkdir(parents=True, exist_ok=True)
        shutil.move(str(src), str(sources / target / leaf))
    return text


def channel_end(text, sources, rng, other):
    owner = pe_of_leaf(text)
    interfaces = sorted(set(m.group(1) for m in re.finditer(r'<INTERFACE name = "([^"]*)"', text)))
    choices = []
    for kind, attrs in (("CHP2P", ["proc1", "proc2", "interface1", "interface2"]),
                        ("CHFIFO", ["writer_proc", "reader_proc", "interface1", "interface2"]),
                        ("CHMEM", ["proc1", "interface1"])):
        for m in tags(text, kind):
            for attribute in attrs:
                if value(m.group(0), attribute) is not None:
                    choices.append((m.start(), attribute))
    if not choices or not owner:
        return None
    start, attribute = rng.choice(choices)
    match = re.compile(r"<\w+\b[^>]*>").match(text, start)
    pool = interfaces if attribute.startswith("interface") else sorted(owner)
    if not pool:
        return None
    return set_value(text, match, attribute, rng.choice(pool))


def pe_type_or_policy(text, sources, rng, other):
    if rng.random() < 0.5:
        rtos = tags(text, "RTOS")
        if not rtos:
            return None
        return set_value(text, rng.choice(rtos), "schedpolicy",
                         rng.choice(["PRIORITY", "RR", "rr", "FIFO", "priority"]))
    pes = [m for m in tags(text, "PE") if value(m.group(0), "category") != "MEMORY"]
    if not pes:
        return None
    m = rng.choice(pes)
    if rng.random() < 0.6:
        # A pair the bundled component database has a model for: hardware
        # turned processor or the other way.
        category, type = rng.choice([("PROCESSOR", "SOFTCPU"), ("CUSTOMHW", "HWACC")])
        text = set_value(text, m, "category", category)
        m = re.compile(r"<\w+\b[^>]*>").match(text, m.start())
        return set_value(text, m, "type", type)
    if rng.random() < 0.5:
        return set_value(text, m, "type", rng.choice(["SOFTCPU", "HWACC", "DSP", "SRAM"]))
    return set_value(text, m, "category", rng.choice(["PROCESSOR", "CUSTOMHW"]))


def channel_kind(text, sources, rng, other):
    fifos = tags(text, "CHFIFO")
    mems = tags(text, "CHMEM")
    if not fifos and not mems:
        return None
    if fifos and (not mems or rng.random() < 0.7):
        return set_value(text, rng.choice(fifos), "implementation",
                         rng.choice(["LOCAL", "WRITER_PE", "READER_PE", "SM", "TX"]))
    return set_value(text, rng.choice(mems), "type", rng.choice(["RW", "RD", "WR"]))


def second_bus(text, sources, rng, other):
    routes = [m for m in tags(text, "ROUTE") if value(m.group(0), "busses")]
    buses = [m for m in tags(text, "BUS")]
    if not routes or not buses:
        return None
    route = rng.choice(routes)
    first = value(route.group(0), "busses").split()[0]
    bus_tag = next((b for b in buses if value(b.group(0), "name") == first), None)
    if bus_tag is None:
        return None
    new_bus, new_tx = "b_extra", "t_extra"
    text = set_value(text, route, "busses", f"{first} {new_bus}")
    route = next(m for m in tags(text, "ROUTE") if m.start() == route.start())
    text = set_value(text, route, "txs", new_tx)
    btype = value(bus_tag.group(0), "type") or "SHARED32"
    dest = value(route.group(0), "destpe")
    route_name = value(route.group(0), "name")
    addition = (f'\t<BUS name = "{new_bus}" category = "BUS" type = "{btype}">\n'
                f'\t\t<ARBITABLE policy = "FCFS">\n\t\t</ARBITABLE>\n\t</BUS>\n'
                f'\t<TX name = "{new_tx}">\n'
                f'\t\t<TXIF name = "{new_tx}_a" bus = "{first}">\n\t\t</TXIF>\n'
                f'\t\t<TXIF name = "{new_tx}_b" bus = "{new_bus}">\n\t\t</TXIF>\n\t</TX>\n'
                f'\t<CONN pe = "{new_tx}" bus = "{first}" peRole = "S"/>\n'
                f'\t<CONN pe = "{new_tx}" bus = "{new_bus}" peRole = "M"/>\n')
    if dest:
        addition += f'\t<CONN pe = "{dest}" bus = "{new_bus}" peRole = "S"/>\n'
    close = text.rfind("</DESIGN>")
    del route_name
    return text[:close] + addition + text[close:]


def rename(text, sources, rng, other):
    kinds = ["PE", "BUS", "CHP2P", "CHFIFO", "CHMEM", "ROUTE", "MEMORY", "TX", "LEAF"]
    names = [(k, m.group(1)) for k in kinds for m in re.finditer(r'<%s name = "([^"]*)"' % k, text)]
    if not names:
        return None
    kind, old = rng.choice(names)
    taken = set(re.findall(r'"([A-Za-z_]\w*)"', text))
    fresh = [n for n in ODD_NAMES if n not in taken]
    if not fresh:
        return None
    new = rng.choice(fresh)
    return rename_to(text, sources, kind, old, new)


# Names a user may pick that the model or its headers already use: set by
# the bench from the names the compiler reports for the model's headers and
# the identifiers of the models it generated (name_table.py).
TAKEN_NAMES = []
FUNCTION_ATTRIBUTES = ["send", "receive", "write", "read", "blocking_write", "nonblocking_write",
                       "blocking_read", "nonblocking_read"]


def rename_taken(text, sources, rng, other):
    """An element or channel function renamed to a name the model or its
    headers use already: refused with one ERROR line, or built and run."""
    if not TAKEN_NAMES:
        return None
    kinds = ["PE", "BUS", "CHP2P", "CHFIFO", "CHMEM", "MEMORY", "TX", "LEAF"]
    names = [(k, m.group(1)) for k in kinds for m in re.finditer(r'<%s name = "([^"]*)"' % k, text)]
    functions = sorted(set(m.group(2) for m in re.finditer(
        r'\b(%s) = "([A-Za-z_]\w*)"' % "|".join(FUNCTION_ATTRIBUTES), text)))
    names += [("function", f) for f in functions]
    if not names:
        return None
    kind, old = rng.choice(names)
    taken = set(re.findall(r'"([A-Za-z_]\w*)"', text))
    new = rng.choice(TAKEN_NAMES)
    # A name the sources use for something else would break them, not the model.
    if new in taken or any(re.search(r"\b%s\b" % re.escape(new), f.read_text(errors="replace"))
                           for f in sources.rglob("*") if f.is_file()):
        return None
    return rename_to(text, sources, kind, old, new)


def rename_to(text, sources, kind, old, new):
    """`text` with the element `old` of `kind` named `new` everywhere, its
    sources moved and its C names changed along."""
    text = re.sub(r'"([^"]*)"', lambda m: '"' + re.sub(r"(?<![\w.])%s(?![\w.])" % re.escape(old),
                                                       new, m.group(1)) + '"', text)
    if kind in ("CHMEM", "function"):
        # A channel function is called by its name; a process watching a
        # memory channel calls <channel>_modified.
        pattern = r"\b%s\b" % re.escape(old) if kind == "function" else \
            r"\b%s_modified\b" % re.escape(old)
        replacement = new if kind == "function" else new + "_modified"
        for c_file in list(sources.rglob("*.c")) + list(sources.rglob("*.h")):
            c_file.write_text(re.sub(pattern, replacement, c_file.read_text()))
    if kind == "PE" and (sources / old).is_dir():
        shutil.move(str(sources / old), str(sources / new))
    if kind == "LEAF":
        for pe_dir in sources.iterdir():
            leaf_dir = pe_dir / old
            if not leaf_dir.is_dir():
                continue
            for c_file in (leaf_dir / "c_files").glob("*.c"):
                c_file.write_text(re.sub(r"\b%s(\s*\()" % re.escape(old), new + r"\1",
                                         c_file.read_text()))
            shutil.move(str(leaf_dir), str(pe_dir / new))
    return text


REORDERED = ["CONN", "CHP2P", "CHMEM", "CHFIFO", "ROUTE", "PKTENTRY", "SYNCENTRY", "MEMENTRY",
             "CHP2PENTRY", "TXENTRY", "PRIOENTRY", "INTERFACE", "PE", "BUS", "LEAF", "TX", "TXIF",
             "MEMORY"]


def sibling_runs(text, kind):
    """Runs of elements `kind` that follow each other directly (siblings of
    one parent): lists of (start, end)."""
    runs = []
    for start, end, _ in blocks(text, kind):
        if runs and runs[-1][-1][1] == start:
            runs[-1].append((start, end))
        else:
            runs.append([(start, end)])
    return [run for run in runs if len(run) > 1]


def reorder(text, sources, rng, other):
    """The elements of one list (a PE's connections, the channels, a table's
    entries, a PE's processes, ...) in another order."""
    kinds = [k for k in REORDERED if sibling_runs(text, k)]
    if not kinds:
        return None
    run = rng.choice(sibling_runs(text, rng.choice(kinds)))
    pieces = [text[start:end] for start, end in run]
    shuffled = pieces[:]
    while shuffled == pieces:
        rng.shuffle(shuffled)
    return text[:run[0][0]] + "".join(shuffled) + text[run[-1][1]:]


def ends_the_run(sources):
    """Whether a process of the tree calls exit_simulation."""
    return sources.is_dir() and any("exit_simulation" in f.read_text(errors="replace")
                                    for f in sources.rglob("*") if f.is_file())


def merge(text, sources, rng, other):
    if other is None:
        return None
    other_text, other_sources = other
    # A process that ends the run would cut the other design's processes
    # short at a time that differs between a functional and a timed model.
    if ends_the_run(sources) or ends_the_run(other_sources):
        return None
    names = set(re.findall(r'name = "([^"]*)"', text))
    other_names = set(re.findall(r'name = "([^"]*)"', other_text))
    for d in other_sources.iterdir() if other_sources.is_dir() else []:
        if (sources / d.name).exists():
            return None
    if names & other_names:
        return None
    body = re.search(r"<DESIGN\b[^>]*>\n?(.*)</DESIGN>", other_text, re.S)
    if body is None:
        return None
    if other_sources.is_dir():
        for d in other_sources.iterdir():
            shutil.copytree(d, sources / d.name)
    close = text.rfind("</DESIGN>")
    return text[:close] + body.group(1) + text[close:]


EDITS = {
    "move a process": move_process,
    "point a channel end elsewhere": channel_end,
    "PE type or RTOS policy": pe_type_or_policy,
    "channel kind": channel_kind,
    "second bus and transducer": second_bus,
    "odd legal name": rename,
    "merge two designs": merge,
    "name the model or its headers use": rename_taken,
    "element order": reorder,
}


NAMES_AND_ORDER = ["odd legal name", "name the model or its headers use", "element order"]


def mutate(text, sources, rng, other=None, classes=None):
    """One edit drawn from `rng` (among `classes`, default all): (new text,
    edit class), or None."""
    order = list(classes or EDITS)
    rng.shuffle(order)
    for what in order:
        result = EDITS[what](text, sources, rng, other)
        if result is not None and result != text:
            return result, what
    return None
