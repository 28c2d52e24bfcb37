#!/usr/bin/env python3
"""Writes the names the headers of a generated model declare, as C++ array bodies.

Usage: model_header_names.py MACROS_OUT NAMES_OUT PROBE [--less MACROS NAMES] CXX [FLAG...]

PROBE is a C++ file that includes the very headers a generated model
includes and opens the namespaces the model opens with using-directives.
A design name that one of them already declares breaks the model's build
("'hex' does not name a type"), so the generator refuses such names. The
compiler itself says which names are taken, as the build machine has the
headers:

- MACROS_OUT gets every macro the headers define (g++ -E -dM);
- NAMES_OUT gets every other identifier of the preprocessed headers that is
  visible at file scope after the probe's using-directives: the compiler is
  asked to declare each candidate once as a namespace at file scope (which
  fails for any file-scope entity) and once as a C function that is then
  called (which fails for a name a using-directive brings in as a type, an
  object or a class template), in two runs.

With --less, the names of the two given lists (written by an earlier run
on a smaller probe) are left out: the RTOS headers are asked apart from
the headers every model includes.

Names with a leading underscore are left out: C reserves all of them at file
scope and the generator refuses them by that rule. Both lists are sorted.
"""
import os
import re
import subprocess
import sys
import tempfile

IDENTIFIER = re.compile(r"\b[A-Za-z][A-Za-z0-9_]*\b")
LITERAL = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'')
ERROR_LINE = re.compile(r"^[^:]*probe_names\.cc:(\d+):\d+: error:", re.M)

# Words of the language: never names, and a probe line made of one would
# only be a syntax error.
KEYWORDS = set("""
alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
char32_t class co_await co_return co_yield compl concept const consteval constexpr constinit
const_cast continue decltype default delete do double dynamic_cast else enum explicit export
extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq
nullptr operator or or_eq private protected public register reinterpret_cast requires restrict
return short signed sizeof static static_assert static_cast struct switch template this
thread_local throw true try typedef typeid typename union unsigned using virtual void volatile
wchar_t while xor xor_eq final override import module
""".split())


def compiler(cxx, flags, *args, source=None):
    result = subprocess.run([cxx, *flags, *args], input=source, capture_output=True, text=True,
                            check=False)
    return result


def macros(cxx, flags, probe):
    result = compiler(cxx, flags, "-E", "-dM", probe)
    if result.returncode != 0:
        sys.exit("model_header_names: cannot preprocess %s:\n%s" % (probe, result.stderr))
    names = set()
    for line in result.stdout.splitlines():
        m = re.match(r"#define ([A-Za-z_][A-Za-z0-9_]*)", line)
        if m:
            names.add(m.group(1))
    return names


def candidates(cxx, flags, probe):
    result = compiler(cxx, flags, "-E", "-P", probe)
    if result.returncode != 0:
        sys.exit("model_header_names: cannot preprocess %s:\n%s" % (probe, result.stderr))
    text = LITERAL.sub(" ", result.stdout)
    return set(IDENTIFIER.findall(text)) - KEYWORDS


def clashes(cxx, flags, head, names, probe_line):
    """The names among `names` whose probe line, after `head`, the compiler
    refuses."""
    first = head.count("\n") + 2
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "probe_names.cc")
        with open(path, "w") as f:
            f.write(head + "\n")
            for i, name in enumerate(names):
                f.write(probe_line(i, name) + "\n")
        result = compiler(cxx, flags, "-fsyntax-only", "-fmax-errors=0", "-w", path)
    found = set()
    for m in ERROR_LINE.finditer(result.stderr):
        index = int(m.group(1)) - first
        if 0 <= index < len(names):
            found.add(names[index])
    if result.returncode != 0 and not found:
        sys.exit("model_header_names: the probe does not compile:\n%s" % result.stderr[:4000])
    return found


def taken(cxx, flags, probe, names):
    """The names among `names` that a file-scope declaration of the model
    would clash with, as the compiler says: a namespace of the name fails
    for any file-scope entity (a struct tag too); a C function of the name
    (what a process or channel function becomes), then called, fails for
    a name a using-directive brings in as anything but a function, which
    the call would find as well. Functions of the same name overload it."""
    names = sorted(names)
    with open(probe) as f:
        head = f.read()
    return (clashes(cxx, flags, head, names, lambda i, n: "namespace %s {}" % n) |
            clashes(cxx, flags, head, names,
                    lambda i, n: 'extern "C" int %s(void); int kiv_probe_use_%d() { return %s(); }'
                    % (n, i, n)))


def write(path, names):
    with open(path, "w") as f:
        f.write("// Generated by model_header_names.py. Do not edit.\n")
        for name in sorted(names):
            f.write('"%s",\n' % name)


def listed(path):
    with open(path) as f:
        return set(re.findall(r'^"([^"]+)",$', f.read(), re.M))


def main():
    macros_out, names_out, probe, rest = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    known_macros, known_names = set(), set()
    if rest[:1] == ["--less"]:
        known_macros, known_names = listed(rest[1]), listed(rest[2])
        rest = rest[3:]
    cxx, flags = rest[0], rest[1:]
    defined = macros(cxx, flags, probe)
    # A macro is taken whatever it expands to; the rest the compiler decides.
    words = candidates(cxx, flags, probe) - defined - known_names
    declared = taken(cxx, flags, probe, words)
    write(macros_out, {m for m in defined - known_macros if not m.startswith("_")})
    write(names_out, {n for n in declared if not n.startswith("_")})


if __name__ == "__main__":
    main()
