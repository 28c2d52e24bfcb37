"""The element generator (tools/elemgen) pinned: what it writes for two small
schemas of its own (shelf: heap strings in a namespace, a list capacity;
crate: the other settings), compared with files written by hand, and the one
line and non-zero status it gives for each kind of bad schema."""

import difflib
import pathlib
import subprocess
import sys

import pytest

HERE = pathlib.Path(__file__).resolve().parent
ELEMGEN = HERE.parents[1] / "tools" / "elemgen" / "elemgen.py"

FORMATS = ["shelf", "crate"]
SUFFIXES = ["elements.h", "elements.cc", "reader.h", "bag.cc", "scanner.l", "parser.y"]


def run_elemgen(schema, outdir):
    return subprocess.run([sys.executable, str(ELEMGEN), str(schema), str(outdir)],
                          capture_output=True, text=True)


@pytest.fixture(scope="module")
def output(tmp_path_factory):
    """The directory elemgen wrote each format's files into."""
    dirs = {}
    for f in FORMATS:
        dirs[f] = tmp_path_factory.mktemp(f)
        result = run_elemgen(HERE / f"{f}.schema", dirs[f])
        assert (result.returncode, result.stdout, result.stderr) == (0, "", "")
    return dirs


@pytest.mark.parametrize("format", FORMATS)
def test_writes_exactly_the_six_files(output, format):
    assert sorted(p.name for p in output[format].iterdir()) == \
        sorted(f"{format}_{s}" for s in SUFFIXES)


@pytest.mark.parametrize("format", FORMATS)
@pytest.mark.parametrize("suffix", SUFFIXES)
def test_emitted_file_matches_the_hand_written_one(output, format, suffix):
    name = f"{format}_{suffix}"
    expected = (HERE / "expected" / name).read_text(encoding="utf-8")
    actual = (output[format] / name).read_text(encoding="utf-8")
    diff = "".join(difflib.unified_diff(expected.splitlines(True), actual.splitlines(True),
                                        f"expected/{name}", f"emitted {name}"))
    assert actual == expected, diff


# A schema that is right but for the lines of one case.
HEAD = """format        f
namespace     n
root          A
reader_prefix f_yy
token_prefix  F_
"""

# (case, text after HEAD, message). Lines of HEAD are 1-5.
BAD_SCHEMAS = [
    ("unknown_statement", "element A\n  attribute x\n",
     "bad.schema:7: unknown statement 'attribute'"),
    ("attribute_with_a_type", "element A\n  attributes x:int\n",
     "bad.schema:7: attribute 'x:int' of A is not a name (letters, digits and '_')"),
    ("attribute_list_without_a_name", "element A\n  attributes\n",
     "bad.schema:7: 'attributes' of A names none"),
    ("child_list_without_a_name", "element A\n  children  # none yet\n",
     "bad.schema:7: 'children' of A names none"),
    ("element_without_a_name", "element\n",
     "bad.schema:6: 'element' takes one name"),
    ("element_with_two_names", "element A B\n",
     "bad.schema:6: 'element' takes one name"),
    ("element_name_not_a_name", "element A\nelement B-C\n",
     "bad.schema:7: element 'B-C' is not a name (letters, digits and '_')"),
    ("duplicate_element", "element A\n  children b\nelement B\nelement b\n",
     "bad.schema:9: element b is declared twice (first on line 8)"),
    ("repeated_attribute", "element A\n  attributes x y\n  attributes X\n",
     "bad.schema:6: A repeats attribute 'X'"),
    ("repeated_child_kind", "element A\n  children b b\nelement B\n",
     "bad.schema:6: A repeats child kind 'b'"),
    ("unknown_child_kind", "element A\n  children b\n",
     "bad.schema:6: A names unknown child kind 'b'"),
    ("attributes_outside_an_element", "attributes x\nelement A\n",
     "bad.schema:6: 'attributes' outside an element"),
    ("root_not_declared", "element B\n",
     "bad.schema: root A is not declared"),
    ("capacity_not_a_number", "capacity many\nelement A\n",
     "bad.schema:6: 'capacity' takes a whole number (0 for no limit), not 'many'"),
    ("capacity_below_zero", "capacity -1\nelement A\n",
     "bad.schema:6: 'capacity' takes a whole number (0 for no limit), not '-1'"),
    ("setting_with_two_values", "strings std heap\nelement A\n",
     "bad.schema:6: 'strings' takes one value"),
    ("setting_outside_its_values", "strings cpp\nelement A\n",
     "bad.schema: 'strings' takes one of heap, std"),
    ("format_not_a_name", "format ../f\nelement A\n",
     "bad.schema:6: format '../f' is not a name (letters, digits and '_')"),
    ("setting_without_a_value", "token_prefix\nelement A\n",
     "bad.schema:6: 'token_prefix' takes one value"),
]


@pytest.mark.parametrize("text,message", [c[1:] for c in BAD_SCHEMAS],
                         ids=[c[0] for c in BAD_SCHEMAS])
def test_bad_schema_gives_one_line_and_fails(tmp_path, monkeypatch, text, message):
    monkeypatch.chdir(tmp_path)
    pathlib.Path("bad.schema").write_text(HEAD + text, encoding="utf-8")
    result = run_elemgen("bad.schema", "out")
    assert (result.returncode, result.stderr, result.stdout) == (1, f"elemgen: {message}\n", "")
    assert not pathlib.Path("out").exists()


def test_schema_without_format_namespace_or_root(tmp_path):
    schema = tmp_path / "bad.schema"
    schema.write_text("element A\n", encoding="utf-8")
    result = run_elemgen(schema, tmp_path / "out")
    assert (result.returncode, result.stderr) == (
        1, f"elemgen: {schema}: 'format', 'namespace' and 'root' are required\n")


def test_schema_that_is_not_utf8(tmp_path):
    schema = tmp_path / "bad.schema"
    schema.write_bytes(HEAD.encode() + b"element A\n  attributes caf\xe9\n")
    result = run_elemgen(schema, tmp_path / "out")
    assert (result.returncode, result.stderr) == (1, f"elemgen: {schema}:7: not UTF-8 text\n")


def test_schema_that_cannot_be_read(tmp_path):
    result = run_elemgen(tmp_path / "none.schema", tmp_path / "out")
    assert (result.returncode, result.stderr) == (
        1, f"elemgen: cannot read {tmp_path / 'none.schema'}: No such file or directory\n")


def test_output_directory_that_cannot_be_made(tmp_path):
    blocker = tmp_path / "file"
    blocker.write_text("", encoding="utf-8")
    result = run_elemgen(HERE / "shelf.schema", blocker / "out")
    assert (result.returncode, result.stderr) == (
        1, f"elemgen: cannot write {blocker / 'out'}: Not a directory\n")
