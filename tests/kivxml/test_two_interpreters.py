"""Two interpreters on one design file at once: each load and save works, the
second in a numbered working copy, and neither removes the other's copy."""
import threading

ROUNDS = 30

SETUP = """
os.makedirs(where + "/src", exist_ok=True)
open(where + "/src/main.c", "w").write("int main(void) { return 0; }\\n")
d, cpu = design_with_cpu()
assert k.pe_addProc(cpu, "p1") == 0
assert k.proc_add_cfiles(k.pe_getProc(cpu, "p1"), chars(where + "/src/main.c")) == 0
assert k.design_saveToDisk(d, where + "/x.vyt") == 0
"""

# Each round loads the design, checks that its working copy holds the
# source, saves it back and closes it; any other result is printed.
RACER = """
import time
failures = []
for round in range({rounds}):
    d = k.new_design()
    got = k.design_loadFromDisk(d, where + "/x.vyt")
    if got != 0:
        failures.append(("load", round, got, messages(d)))
    elif not os.path.exists(os.getcwd() + "/cpu/p1/c_files/main.c"):
        failures.append(("copy", round, os.getcwd()))
    got = k.design_saveToDisk(d, where + "/x.vyt")
    if got != 0:
        failures.append(("save", round, got, messages(d)))
    elif not os.path.exists(os.getcwd() + "/cpu/p1/c_files/main.c"):
        failures.append(("saved copy", round, os.getcwd()))
    k.design_closeDesign(d)
    k.delete_design(d)
print("FAILURES", failures)
"""


def test_two_interpreters_load_and_save_one_design(run_py, tmp_path):
    where = tmp_path / "w"
    where.mkdir()
    run_py(f"where = {str(where)!r}\n" + SETUP)
    results = [None, None]

    def race(slot):
        results[slot] = run_py.start(f"where = {str(where)!r}\n" + RACER.format(rounds=ROUNDS))

    threads = [threading.Thread(target=race, args=(slot,)) for slot in range(2)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for result in results:
        assert result.returncode == 0, result.stdout
        assert "FAILURES []" in result.stdout, result.stdout
    # Both closed their copies: none is left beside the file.
    assert sorted(p.name for p in where.iterdir()) == [".tmp_kiv_error", "src", "x.vyt", "x_srcs"]
