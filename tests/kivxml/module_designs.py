"""Designs built only through the _kivxml module, as a script would: PEs,
buses, transducers and connections, then channels routed with what the
route searches offer (or with a route registered by name), the bus
settings each route needs, and process C that moves data over every
channel. Used by the generation test and by bench/api_generate_bench.py.

A recipe is a dict:
  name      design name
  pes       [(PE, kind)], kind "cpu" (a processor), "hw" (custom hardware),
            "mem" (a memory PE, its memory main_mem), or one of KINDS' other
            category and type pairs (no RTOS)
  buses     [bus]
  txs       [transducer], each with two interfaces
  conns     [(PE or transducer, role, bus)] in order
  channels  [(kind, name, writer "PE.proc", reader "PE.proc" or "PE.memory",
             extra, route)]
            kind "p2p" (extra "UNIDIRECTIONAL" or "BIDIRECTIONAL"), "mem"
            (extra "WR", "RD" or "RW"), "fifo" (extra the mapping type);
            route: the index of the search's candidate to take, or
            ("named", [buses], [transducers]) for a route registered with
            addRoute and set by name.

and, optional, the settings: "policy" (bus arbitration), "sync"
(synchronisation type), "packetization" and "packet_size" (default
COMPILE_TIME and 8), "rtos_policy", "rtos_type" and "time_slice" (of each
processor's RTOS).

build(k, recipe, directory) saves DIRECTORY/<name>.vyt with its sources
and returns (check result, messages, step that failed or None).
"""
import os

BYTES = 24

# The PE kinds: category and type.
KINDS = {"cpu": ("PROCESSOR", "SOFTCPU"), "hw": ("CUSTOMHW", "HWACC"), "mem": ("SRAM", "MEMORY"),
         "cpu_hwacc": ("PROCESSOR", "HWACC"), "hw_softcpu": ("CUSTOMHW", "SOFTCPU"),
         "cpu9000": ("PROCESSOR", "CPU9000")}


def names(k, kept, *texts):
    made = k.new_kivCharList()
    kept.extend(texts)
    for text in texts:
        k.kivCharList_append(made, text)
    return made


def items(k, l):
    return [k.kivCharList_get(l, i) for i in range(k.kivCharList_kivListSize(l))]


class Failed(Exception):
    pass


class Builder:
    def __init__(self, k, recipe, directory):
        self.k, self.r, self.dir = k, recipe, directory
        self.d = k.new_design()
        self.kept = []
        self.code = {}  # process -> list of C statements
        self.decls = {}  # process -> list of declarations
        self.pair_of_halves = False

    def call(self, what, status):
        if status != 0:
            raise Failed(f"{what}: {status} {self.messages()}")

    def messages(self):
        return items(self.k, self.k.design_getErrorMsg(self.d))

    def chars(self, *texts):
        return names(self.k, self.kept, *texts)

    def pe(self, name):
        return self.k.design_getPE(self.d, name)

    def platform(self):
        k, d = self.k, self.d
        for name, kind in self.r["pes"]:
            category, pe_type = KINDS[kind]
            self.call(f"PE {name}", k.design_addPE(d, name, category, pe_type, kind == "mem"))
            if kind == "cpu":
                self.call(f"RTOS of {name}", k.pe_set_rtos(self.pe(name), True))
                if self.r.get("rtos_policy"):
                    self.call(f"RTOS policy of {name}",
                              k.pe_setSchedulingPolicy(self.pe(name), self.r["rtos_policy"]))
                if self.r.get("rtos_type"):
                    self.call(f"RTOS type of {name}", k.pe_setRtosType(self.pe(name), self.r["rtos_type"]))
                if self.r.get("time_slice"):
                    self.call(f"time slice of {name}", k.pe_setTimeSlice(self.pe(name), self.r["time_slice"]))
        for bus in self.r["buses"]:
            self.call(f"bus {bus}", k.design_addBus(d, bus, "BUS", "SHARED32"))
            if self.r.get("policy"):
                self.call(f"policy of {bus}", k.bus_set_policy(k.design_getBus(d, bus), self.r["policy"]))
        for tx in self.r.get("txs", []):
            self.call(f"transducer {tx}", k.design_addTX(d, tx, 2))
            self.call(f"FIFO size of {tx}", k.tx_set_fifo_size(k.design_getTX(d, tx), 256))
        used = {}
        for owner, role, bus in self.r["conns"]:
            t = k.design_getTX(d, owner)
            if t is not None:
                port = f"{owner}_if{used.get(owner, 0) + 1}"
                self.call(f"port {port}", k.tx_addPort(t, port))
            else:
                port = f"{owner}_p{used.get(owner, 0)}"
                self.call(f"port {port}", k.pe_addPort(self.pe(owner), port))
            used[owner] = used.get(owner, 0) + 1
            self.call(f"connection {owner} {bus}", k.design_addConn(d, owner, port, role, bus))
        # Memories: a size, then an address of their own on the bus.
        address = 0x10000
        for name, kind in self.r["pes"]:
            if kind == "mem":
                self.call(f"size of {name}", k.pe_setMemSize(self.pe(name), "main_mem", "256"))
                self.call(f"address of {name}",
                          k.pe_setMemLow(self.pe(name), "main_mem", hex(address)))
                # The memory PE's own window on each bus it is connected to.
                for owner, role, bus in self.r["conns"]:
                    if owner == name:
                        self.call(f"window of {name} on {bus}",
                                  k.bus_setTxLowAddr(k.design_getBus(d, bus), name, hex(address)))
                address += 0x1000
        # Transducer request windows.
        address = 0x40000
        for tx in self.r.get("txs", []):
            for owner, role, bus in self.r["conns"]:
                if owner == tx:
                    self.call(f"window of {tx} on {bus}",
                              k.bus_setTxLowAddr(k.design_getBus(d, bus), tx, hex(address)))
                    address += 0x1000

    def process(self, ref):
        pe_name, proc_name = ref.split(".")
        if proc_name not in self.code:
            self.call(f"process {ref}", self.k.pe_addProc(self.pe(pe_name), proc_name))
            self.code[proc_name] = []
            self.decls[proc_name] = []
        return pe_name, proc_name

    def interface(self, proc_name, name, kind, values):
        k = self.k
        p = k.pe_getProc(self.pe(k.design_getPEofProc(self.d, proc_name)), proc_name)
        self.call(f"interface {name}", k.proc_addInterface(p, name, kind))
        for key, value in values:
            self.call(f"{key} of {name}",
                      k.interface_setTypeValue(k.proc_getInterface(p, name), key, value))

    def channels(self):
        for kind, name, a, b, extra, route in self.r["channels"]:
            getattr(self, "channel_" + kind)(name, a, b, extra, route)

    def choose(self, name, search, route):
        """The candidates to assign: the one the recipe picks of the search,
        or a route registered by name (then a name list)."""
        k = self.k
        if isinstance(route, (tuple, list)) and route[0] == "named":
            _, buses, txs = route
            src, dest = self.route_ends[name]
            self.call(f"route of {name}", k.design_addRoute(
                self.d, "r_" + name, src, dest, self.chars(*buses), self.chars(*txs)))
            return "names", self.chars("r_" + name)
        if isinstance(route, (tuple, list)):  # ("pair", index): the search by processes
            found, route = self.pair_search(name), route[1]
        else:
            found = search()
        count = 0 if found is None else k.kivRouteList_kivListSize(found)
        if count <= route:
            raise Failed(f"search for {name}: {count} candidates")
        if self.pair_of_halves:
            return "routes", found  # the forward half's routes first, the backward's last
        one = k.new_kivRouteList()
        k.kivRouteList_append(one, k.kivRouteList_get(found, route))
        return "routes", one

    def channel_p2p(self, name, a, b, direction, route):
        k, d = self.k, self.d
        (pa, a), (pb, b) = self.process(a), self.process(b)
        self.call(f"channel {name}", k.design_addChp2p(d, name, pa, a, pb, b, direction))
        halves = [(name, a, b)] if direction == "UNIDIRECTIONAL" else [
            (name + "_F", a, b), (name + "_B", b, a)]
        for half, sender, receiver in halves:
            self.interface(sender, half + "_out", k.KIV_SEND_STR, [(k.KIV_SEND_STR, half + "_send")])
            self.interface(receiver, half + "_in", k.KIV_RECEIVE_STR,
                           [(k.KIV_RECEIVE_STR, half + "_recv")])
            ch = k.design_getChp2p(d, half)
            self.call(f"interface of {half}", k.chp2p_setInterface(ch, sender, half + "_out"))
            self.call(f"interface of {half}", k.chp2p_setInterface(ch, receiver, half + "_in"))
            self.transfer_p2p(half, sender, receiver)
        self.route_ends = {name: (pa, pb)}
        self.pair_search = lambda _: k.design_findRoutesp2p(d, a, b)
        self.pair_of_halves = direction != "UNIDIRECTIONAL"
        form, chosen = self.choose(name, lambda: k.design_findRoutesp2p(d, name), route)
        self.pair_of_halves = False
        self.call(f"route of {name}", k.design_setChp2pRoute(d, name, chosen))
        for half, _, _ in halves:
            self.bus_settings(half, k.chp2p_get_routes(k.design_getChp2p(d, half)))

    def stream(self, ch, sender, send_decl, send, receiver, recv_decl, recv):
        """C moving BYTES bytes of a pattern of the channel from the sender
        to the receiver, which counts the bytes that differ."""
        pattern = f"(unsigned char) (i * 7 + {len(ch)})"
        self.decls[sender].append(send_decl)
        self.code[sender].append(f"  for (i = 0; i < {BYTES}; i++) buf[i] = {pattern};\n{send}")
        self.decls[receiver].append(recv_decl)
        self.code[receiver].append(
            f"{recv}\n  for (i = 0, wrong = 0; i < {BYTES}; i++) wrong += buf[i] != {pattern};\n"
            f'  printf("{ch}: %d wrong\\n", wrong);')

    def transfer_p2p(self, ch, sender, receiver):
        self.stream(ch, sender, f"void {ch}_send(void *ptr, int size);", f"  {ch}_send(buf, {BYTES});",
                    receiver, f"void {ch}_recv(void *ptr, int size);", f"  {ch}_recv(buf, {BYTES});")

    def channel_mem(self, name, a, m, direction, route):
        k, d = self.k, self.d
        pa, a = self.process(a)
        pm, memory = m.split(".")
        if memory != "main_mem" and k.pe_getMem(self.pe(pm), memory) is None:
            self.call(f"memory {m}", k.pe_addInternalMem(self.pe(pm), memory))
            self.call(f"size of {m}", k.pe_setMemSize(self.pe(pm), memory, "64"))
        self.call(f"channel {name}", k.design_addChmem(d, name, pa, a, pm, memory, direction))
        values = []
        if direction in ("WR", "RW"):
            values.append((k.KIV_W_STR, name + "_put"))
        if direction in ("RD", "RW"):
            values.append((k.KIV_R_STR, name + "_get"))
        kind = {"WR": k.KIV_W_STR, "RD": k.KIV_R_STR, "RW": k.KIV_R_W_STR}[direction]
        halves = [name] if direction != "RW" else [name + "_W", name + "_R"]
        self.interface(a, name + "_mem", kind, values)
        for half in halves:
            self.call(f"interface of {half}",
                      k.chmem_setInterface(k.design_getChmem(d, half), a, name + "_mem"))
        if direction in ("WR", "RW"):
            self.decls[a].append(f"void {name}_put(void *ptr, int offset, unsigned int size);")
            self.code[a].append(
                f"  for (i = 0; i < 16; i++) buf[i] = (unsigned char) (i + 5);\n"
                f"  {name}_put(buf, 8, 16);")
        if direction in ("RD", "RW"):
            self.decls[a].append(f"void {name}_get(void *ptr, int offset, unsigned int size);")
            self.code[a].append(f"  {name}_get(buf, 8, 16);")
            if direction == "RW":
                self.code[a].append(
                    f"  for (i = 0, wrong = 0; i < 16; i++) wrong += buf[i] != (unsigned char) (i + 5);\n"
                    f'  printf("{name}: %d wrong\\n", wrong);')
            else:
                self.code[a].append(f'  printf("{name}: read\\n");')
        self.route_ends = {name: (pa, pm)}
        if direction == "RW":
            form, chosen = self.choose(name, lambda: k.design_findRoutesmem(d, a, memory, 0), route)
        else:
            form, chosen = self.choose(name, lambda: k.design_findRoutesmem(d, name), route)
        self.call(f"route of {name}", k.design_setChmemRoute(d, name, chosen))
        for half in halves:
            self.bus_settings(half, k.chmem_get_routes(k.design_getChmem(d, half)))

    def channel_fifo(self, name, a, b, mapping, route):
        k, d = self.k, self.d
        (pa, a), (pb, b) = self.process(a), self.process(b)
        self.call(f"channel {name}", k.design_add_chfifo(d, name, pa, a, pb, b))
        self.interface(a, name + "_w", k.KIV_FIFO_WRITE_STR, [(k.KIV_FIFO_CH_BW, name + "_put")])
        self.interface(b, name + "_r", k.KIV_FIFO_READ_STR, [(k.KIV_FIFO_CH_BR, name + "_get")])
        ch = k.design_get_chfifo(d, name)
        self.call(f"writer interface of {name}", k.chfifo_set_writer_interface(ch, name + "_w"))
        self.call(f"reader interface of {name}", k.chfifo_set_reader_interface(ch, name + "_r"))
        self.call(f"size of {name}", k.chfifo_set_size(ch, "64"))
        refused = f'printf("{name}: refused\\n");'
        self.stream(name, a, f"_Bool {name}_put(void *ptr, int size);",
                    f"  for (i = 0; i < {BYTES}; i += 8) if (!{name}_put(buf + i, 8)) {refused}",
                    b, f"_Bool {name}_get(void *ptr, unsigned int size);",
                    f"  for (i = 0; i < {BYTES}; i += 8) if (!{name}_get(buf + i, 8)) {refused}")
        mapping_ptr = k.design_get_mapping_type_ptr(d, mapping)
        self.route_ends = {name: (pa, pb)}
        form, chosen = self.choose(
            name, lambda: k.design_find_routes_chfifo(d, a, b, mapping_ptr), route)
        if form == "names":
            self.call(f"mapping of {name}", k.chfifo_set_mapping_type(ch, mapping_ptr))
            self.call(f"route of {name}", k.design_set_chfifo_route(d, name, chosen))
        else:
            self.call(f"route of {name}", k.design_set_chfifo_route(d, name, chosen, mapping_ptr))
        self.bus_settings(name, k.chfifo_get_routes(ch))
        # The FIFO's address on the buses its entries name.
        for bus in items(k, k.route_get_busses(k.design_getRoute(d, k.chfifo_get_route_name(ch)))):
            self.call(f"address of {name} on {bus}",
                      k.bus_setfifoLowAddr(k.design_getBus(d, bus), name, hex(0x80000 + 0x100 * len(self.code))))
        if mapping == 3:
            bus = items(k, k.route_get_busses(k.design_getRoute(d, k.chfifo_get_route_name(ch))))[0]
            memory = k.route_get_memory_name(k.design_getRoute(d, k.chfifo_get_route_name(ch)))
            low = int(k.bus_getmemLowAddr(k.design_getBus(d, bus), memory), 16)
            self.call(f"address of {name}",
                      k.bus_setfifoLowAddr(k.design_getBus(d, bus), name, hex(low + 0x40)))

    def bus_settings(self, ch, route_names):
        """Synchronisation (the recipe's "sync", else interrupt) and packets
        of 8 bytes on every bus the channel's routes cross."""
        k, d = self.k, self.d
        for route_name in items(k, route_names) if route_names is not None else []:
            r = k.design_getRoute(d, route_name)
            for bus in items(k, k.route_get_busses(r)):
                b = k.design_getBus(d, bus)
                status = k.bus_setSyncType(b, ch, self.r.get("sync", k.KIV_CH_TYPE_INT))
                # A shared-memory FIFO between two masters has no
                # synchronisation entry on its bus.
                if status != k.KIV_ERROR_NOEXIST_SYNCENTRY or k.design_get_sync_enabled(d, ch):
                    self.call(f"synchronisation of {ch} on {bus}", status)
                self.call(f"packets of {ch} on {bus}",
                          k.bus_setPacketization(b, ch, self.r.get("packetization", "COMPILE_TIME")))
                self.call(f"packet size of {ch} on {bus}",
                          k.bus_setPacketSize(b, ch, self.r.get("packet_size", "8")))

    def sources(self):
        k, d = self.k, self.d
        src = os.path.join(self.dir, "src")
        os.makedirs(src, exist_ok=True)
        # The last process to finish ends the simulation (transducers and
        # bus models would wait for requests for ever).
        count = len(self.code)
        for n, (proc_name, body) in enumerate(self.code.items()):
            path = os.path.join(src, proc_name + ".c")
            with open(path, "w") as f:
                f.write("#include <stdio.h>\nvoid exit_simulation(void);\n")
                f.write(("int" if n == 0 else "extern int") + " finished_processes;\n")
                f.write("\n".join(self.decls[proc_name]) + "\n\n")
                f.write(f"int {proc_name}(void) {{\n  static unsigned char buf[64];\n  int i, wrong;\n")
                f.write("  (void) wrong;\n" + "\n".join(body) + "\n")
                f.write(f'  printf("{proc_name}: done\\n");\n  fflush(stdout);\n'
                        f"  if (++finished_processes == {count}) exit_simulation();\n  return 0;\n}}\n")
            p = k.pe_getProc(self.pe(k.design_getPEofProc(d, proc_name)), proc_name)
            self.call(f"C file of {proc_name}", k.proc_add_cfiles(p, self.chars(path)))


def build(k, recipe, directory):
    """Builds, checks and saves the recipe's design in directory. Returns
    (check result, check messages, None, timed check messages) or (None,
    [], the failed step, [])."""
    b = Builder(k, recipe, directory)
    try:
        b.platform()
        b.channels()
        b.sources()
    except Failed as failure:
        return None, [], str(failure), []
    timed = b.messages() if k.design_checkPlatform(b.d, k.KIV_TLM_TIMED) else []
    result = k.design_checkPlatform(b.d, k.KIV_TLM_UNTIMED)
    found = b.messages() if result else []
    path = os.path.join(directory, recipe["name"] + ".vyt")
    saved = k.design_saveToDisk(b.d, path)
    if saved != 0:
        return result, found, f"save: {saved} {b.messages()}", timed
    return result, found, None, timed


def run(argv, cwd, log, timeout=None):
    """Runs argv in cwd, its output into the file log; the status, or
    "timeout"."""
    import subprocess
    with open(log, "w") as out:
        try:
            return subprocess.run(argv, cwd=cwd, stdout=out, stderr=subprocess.STDOUT,
                                  timeout=timeout).returncode
        except subprocess.TimeoutExpired:
            return "timeout"


def generate(recipe, directory, dorvik, db, make=False, module_env=None):
    """Builds the recipe in a fresh interpreter (the design moves its
    current directory; module_env is added to its environment) in
    directory, runs dorvik on the saved design and, with make, builds and
    runs the model. Returns (step, detail): step "ok" (with what the model
    printed) or the step that failed."""
    import json
    import subprocess
    import sys
    os.makedirs(directory)
    home = os.path.join(directory, "home")
    os.mkdir(home)
    script = ("import json, sys; sys.path.insert(0, %r); import module_designs, _kivxml as k\n"
              "print(json.dumps(module_designs.build(k, json.loads(sys.argv[1]), %r)))\n"
              % (os.path.dirname(os.path.abspath(__file__)), directory))
    # The timed check reads the component database the tools read.
    env = dict(os.environ, HOME=home, KIV_DB_ROOT=db, **(module_env or {}))
    built = subprocess.run([sys.executable, "-c", script, json.dumps(recipe)], cwd=directory,
                           env=env, capture_output=True, text=True, timeout=600)
    if built.returncode != 0:
        return "build", built.stdout + built.stderr
    result, found, failed, timed = json.loads(built.stdout.splitlines()[-1])
    # What the timed check found, for a timed road after this one.
    with open(os.path.join(directory, "timed_check.txt"), "w") as f:
        f.write("".join(line + "\n" for line in timed))
    if failed:
        return "build", failed
    if result != 0:
        return "check", "; ".join(found)
    name = recipe["name"]
    env = dict(os.environ, KIV_DB_ROOT=db, KIV_SYSTEMC="/usr")
    log = os.path.join(directory, "dorvik.log")
    with open(log, "w") as out:
        status = subprocess.run([dorvik, name + ".vyt"], cwd=directory, env=env, stdout=out,
                                stderr=subprocess.STDOUT).returncode
    if status != 0:
        return "dorvik", open(log).read().strip()
    if not make:
        return "ok", ""
    model = os.path.join(directory, name + "_functional_TLM")
    status = run(["make", "-s"], model, os.path.join(directory, "make.log"))
    if status == 0:
        status = run(["make", "-s", "install"], model, os.path.join(directory, "install.log"))
    if status != 0:
        return "make", open(os.path.join(directory, "make.log")).read()[-3000:]
    env = {k: v for k, v in os.environ.items() if k != "LD_LIBRARY_PATH"}
    env["SYSTEMC_DISABLE_COPYRIGHT_MESSAGE"] = "1"
    out = os.path.join(directory, "run.log")
    with open(out, "w") as f:
        try:
            status = subprocess.run(["./bin/tlm"], cwd=model, env=env, stdout=f,
                                    stderr=subprocess.STDOUT, timeout=300).returncode
        except subprocess.TimeoutExpired:
            status = "timeout"
    printed = open(out).read()
    if status != 0:
        return "run", f"status {status}: {printed[-2000:]}"
    return "ok", printed
