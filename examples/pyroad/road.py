#!/usr/bin/env python3
"""From a Python script to a running timed model.

Builds the design "pyroad" through the installed _kivxml module: a processor
PE cpu with an RTOS under priority scheduling, running the tasks sensor (two
C files and a header) and primes; a custom-hardware PE acc running collect,
with an internal memory scratch of 0x400 bytes;
the bus b1 with cpu its master and acc its slave; a route and a point-to-point channel from
each task to collect. The script checks the platform for a timed model, saves
the design into DIR (pyroad.vyt, pyroad_srcs, the working copy
.tmp_pyroad_srcs), loads it back, exports DIR/pyroad.tbz, then runs
`velmar pyroad.vyt` in DIR, which annotates the processes and builds the
timed simulator DIR/pyroad_timed_TLM/tlm, and runs the simulator.

    road.py [--urgent PROCESS] DIR

DIR must not exist. --urgent names the task of cpu given the most urgent
priority (0; the other gets 1), sensor by default.

The installation root is KIV_PROJECT_ROOT, else KIV_PREFIX, else the
checkout's install directory. Unless set, the root's bin directory comes first
on PATH, KIV_DB_ROOT is the root's db and the SystemC headers and libraries
are where Debian puts them. The module comes from PYTHONPATH or else the
root's lib/python. On any failure a line names the failed step and the status
is 1.
"""
import argparse
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
NAME = "pyroad"
PROCESSOR_TASKS = ("sensor", "primes")


class StepFailed(Exception):
    pass


def installation_root():
    root = os.environ.get("KIV_PROJECT_ROOT") or os.environ.get("KIV_PREFIX")
    return os.path.abspath(root or os.path.join(HERE, "..", "..", "install"))


def import_module(root):
    sys.path.append(os.path.join(root, "lib", "python"))
    try:
        import _kivxml
    except ImportError as error:
        raise StepFailed(f"import of the _kivxml module ({error}); run setup.sh first")
    return _kivxml


def multiarch():
    try:
        return subprocess.run(["gcc", "-print-multiarch"], capture_output=True, text=True,
                              check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "x86_64-linux-gnu"


class Road:
    def __init__(self, k, d, src):
        self.k = k
        self.d = d
        self.src = src  # the directory the process sources are linked from
        self.kept = []  # texts that kivCharList objects point into

    def messages(self):
        k = self.k
        found = k.design_getErrorMsg(self.d)
        return [k.kivCharList_get(found, i) for i in range(k.kivCharList_kivListSize(found))]

    def call(self, what, status):
        """Ends the road with the design's messages unless status is 0."""
        if status != 0:
            raise StepFailed(f"{what}: status {status}: {'; '.join(self.messages())}")

    def chars(self, *texts):
        made = self.k.new_kivCharList()
        self.kept.extend(texts)
        for text in texts:
            self.k.kivCharList_append(made, text)
        return made


def add_process(road, pe_name, name, cfiles, hfiles, interfaces):
    """A process of PE pe_name with its sources under road.src and its interfaces
    (name, KIV_SEND_STR or KIV_RECEIVE_STR, function)."""
    k = road.k
    pe = k.design_getPE(road.d, pe_name)
    road.call(f"process {name}", k.pe_addProc(pe, name))
    process = k.pe_getProc(pe, name)
    src = road.src
    road.call(f"C files of {name}",
              k.proc_add_cfiles(process, road.chars(*[os.path.join(src, f) for f in cfiles])))
    if hfiles:
        road.call(f"header files of {name}",
                  k.proc_add_hfiles(process, road.chars(*[os.path.join(src, f) for f in hfiles])))
    for interface, direction, function in interfaces:
        road.call(f"interface {name}.{interface}", k.proc_addInterface(process, interface, direction))
        road.call(f"{direction} function of {name}.{interface}",
                  k.interface_setTypeValue(k.proc_getInterface(process, interface), direction,
                                           function))


def build_design(road, urgent):
    k, d = road.k, road.d
    road.call("PE cpu", k.design_addPE(d, "cpu", "PROCESSOR", "SOFTCPU", False))
    road.call("PE acc", k.design_addPE(d, "acc", "CUSTOMHW", "HWACC", False))
    add_process(road, "cpu", "sensor", ["sensor.c", "samples.c"], ["samples.h"],
                [("out", k.KIV_SEND_STR, "send_samples")])
    add_process(road, "cpu", "primes", ["primes.c"], [], [("out", k.KIV_SEND_STR, "send_counts")])
    add_process(road, "acc", "collect", ["collect.c"], [],
                [("wave", k.KIV_RECEIVE_STR, "recv_samples"),
                 ("counts", k.KIV_RECEIVE_STR, "recv_counts")])

    # A scratch memory of acc, sized in hexadecimal as the design API allows.
    acc = k.design_getPE(d, "acc")
    road.call("memory scratch of acc", k.pe_addInternalMem(acc, "scratch"))
    road.call("size of scratch", k.pe_setMemSize(acc, "scratch", "0x400"))

    cpu = k.design_getPE(d, "cpu")
    road.call("RTOS of cpu", k.pe_set_rtos(cpu, True))
    road.call("RTOS type", k.pe_setRtosType(cpu, "tinykernel"))
    road.call("scheduling policy", k.pe_setSchedulingPolicy(cpu, k.KIV_PRIORITY))
    road.call("time slice", k.pe_setTimeSlice(cpu, "10000"))
    for task in PROCESSOR_TASKS:
        road.call(f"priority of {task}", k.pe_set_procprio(cpu, task, 0 if task == urgent else 1))

    road.call("bus b1", k.design_addBus(d, "b1", "BUS", "SHARED32"))
    # cpu masters the bus and acc is its slave: collect initiates each
    # transfer's synchronisation and the tasks of cpu reset it, so a task
    # never waits for its peer while it holds the processor.
    for pe_name, role in (("cpu", "M"), ("acc", "S")):
        road.call(f"port of {pe_name}", k.pe_addPort(k.design_getPE(d, pe_name), "p0"))
        road.call(f"connection of {pe_name}", k.design_addConn(d, pe_name, "p0", role, "b1"))
    b1 = k.design_getBus(d, "b1")
    for channel, sender, receiver_interface in (("wave", "sensor", "wave"),
                                                ("counts", "primes", "counts")):
        road.call(f"channel {channel}",
                  k.design_addChp2p(d, channel, "cpu", sender, "acc", "collect",
                                    k.KIV_UNIDIRECTIONAL))
        road.call(f"route r_{channel}",
                  k.design_addRoute(d, f"r_{channel}", "cpu", "acc", road.chars("b1"), road.chars()))
        road.call(f"route of {channel}",
                  k.design_setChp2pRoute(d, channel, road.chars(f"r_{channel}")))
        road.call(f"synchronisation of {channel}", k.bus_setSyncType(b1, channel, k.KIV_CH_TYPE_INT))
        road.call(f"packets of {channel}", k.bus_setPacketization(b1, channel, "COMPILE_TIME"))
        road.call(f"packet size of {channel}", k.bus_setPacketSize(b1, channel, "16"))
        made = k.design_getChp2p(d, channel)
        road.call(f"interface of {sender} on {channel}", k.chp2p_setInterface(made, sender, "out"))
        road.call(f"interface of collect on {channel}",
                  k.chp2p_setInterface(made, "collect", receiver_interface))


def run(step, argv, cwd):
    print(f"road: {step}: {' '.join(argv)}", flush=True)
    try:
        status = subprocess.run(argv, cwd=cwd).returncode
    except OSError as error:
        raise StepFailed(f"{step}: {error}")
    if status != 0:
        raise StepFailed(f"{step} ended with status {status}")


def road(directory, urgent):
    root = installation_root()
    os.environ["PATH"] = os.path.join(root, "bin") + os.pathsep + os.environ.get("PATH", "")
    os.environ.setdefault("KIV_DB_ROOT", os.path.join(root, "db"))
    os.environ.setdefault("KIV_PROJECT_ROOT", root)
    os.environ.setdefault("KIV_SYSTEMC", "/usr")
    k = import_module(root)

    try:
        os.mkdir(directory)
    except OSError as error:
        raise StepFailed(f"making {directory}: {error.strerror}")
    src = os.path.join(directory, "src")
    shutil.copytree(os.path.join(HERE, "src"), src)

    # The design API moves the current directory: every name below is absolute.
    d = k.new_design()
    r = Road(k, d, src)
    if os.environ.get("KIV_SYSTEMC_INCS") is None:
        r.call("SystemC include path", k.design_set_systemC_include_path(d, "/usr/include"))
    if os.environ.get("KIV_SYSTEMC_LIBS") is None:
        r.call("SystemC library path",
               k.design_set_systemC_libraries_path(d, "/usr/lib/" + multiarch()))
    build_design(r, urgent)
    r.call("platform check", k.design_checkPlatform(d, k.KIV_TLM_TIMED))
    design_file = os.path.join(directory, NAME + ".vyt")
    r.call("save", k.design_saveToDisk(d, design_file))
    loaded = k.new_design()
    r = Road(k, loaded, src)
    r.call("load", k.design_loadFromDisk(loaded, design_file))
    r.call("export", k.design_exportDesign(loaded, os.path.join(directory, NAME + ".tbz")))
    print(f"road: {NAME} saved, loaded back and exported in {directory}", flush=True)

    run("velmar", ["velmar", NAME + ".vyt"], directory)
    model = os.path.join(directory, NAME + "_timed_TLM")
    os.environ["SYSTEMC_DISABLE_COPYRIGHT_MESSAGE"] = "1"
    run("timed simulator", ["timeout", "120", "./tlm"], model)
    print(f"road: the timed simulator of {NAME} ran in {model}", flush=True)


def main():
    parser = argparse.ArgumentParser(description="From a Python script to a running timed model.")
    parser.add_argument("--urgent", choices=PROCESSOR_TASKS, default="sensor",
                        help="the task of cpu with the most urgent priority")
    parser.add_argument("dir", help="directory to make (must not exist)")
    args = parser.parse_args()
    try:
        road(os.path.abspath(args.dir), args.urgent)
    except StepFailed as failure:
        print(f"road: failed: {failure}", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
