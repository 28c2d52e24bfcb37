"""Reads a format schema: the elements of one file format, each with its
attributes in writer order and its child kinds in order.

Schema syntax, one statement per line, '#' starts a comment:
    format     NAME              short name of the format (file names)
    namespace  NS                C++ namespace of the classes, '-' for none
    class_prefix P               prefix of every class name (default none)
    root       ELEMENT           the element a file holds
    capacity   N                 children per kind, 0 for no limit (default 200)
    strings    heap|std          attribute values as heap C strings with five
                                 functions each (default), or as std::string
                                 values (empty means absent) with four
    parent     no|yes            every element keeps an untyped pointer to the
                                 container that took it (default no)
    index_type int|unsigned      type of cursors, list positions and writer
                                 indents (default int)
    reader_prefix P              prefix of the reader's generated names (vyt_yy);
                                 a format without it has no reader
    token_prefix  P              prefix of the reader's token codes (VYT_)
    fresh_scan no|yes            every parse starts a fresh scan itself: the
                                 scanner restarted on the input stream
                                 (standard input when unset), lines counted
                                 from 1 (default no: the caller does both)
    element    ELEMENT           starts an element (name as written in files)
      attributes A B C ...       attributes as spelled in files, in order
      children   k1 k2 ...       child kinds (lower-case element names), in order
The format, element and attribute names are letters, digits and '_' (not
starting with a digit), as they become C++ names and file names.
"""

import re


class SchemaError(Exception):
    pass


class Element:
    def __init__(self, tag, line):
        self.tag = tag                  # as written in files, e.g. "PE"
        self.kind = tag.lower()         # child-kind name, e.g. "pe"
        self.attributes = []            # file spellings, writer order
        self.children = []              # kinds, child-table order
        self.line = line

    @property
    def is_container(self):
        return bool(self.children)


class Schema:
    @property
    def has_reader(self):
        return self.reader_prefix is not None

    def __init__(self):
        self.format = None
        self.namespace = None
        self.class_prefix = ""
        self.root = None
        self.capacity = 200
        self.reader_prefix = None
        self.token_prefix = None
        self.bag_class = "element_list"
        self.strings = "heap"
        self.parent = "no"
        self.index_type = "int"
        self.fresh_scan = "no"
        self.elements = []              # in schema order

    def element(self, kind):
        for e in self.elements:
            if e.kind == kind:
                return e
        raise KeyError(kind)

    def class_name(self, kind):
        return self.class_prefix + kind

    def global_name(self, kind):
        """The reader's global holding the element of `kind` created last."""
        return self.class_name(kind) + "_element"

    @property
    def std_strings(self):
        return self.strings == "std"

    @property
    def has_parent(self):
        return self.parent == "yes"

    @property
    def starts_fresh_scan(self):
        return self.fresh_scan == "yes"

    @property
    def slots_name(self):
        """The reader's attribute slots (prefixed when there is no namespace)."""
        return "attribute_list" if self.namespace else self.class_prefix + "attribute_list"

    def attribute_names(self):
        """Distinct attribute names (lower case), in order of first use."""
        seen = []
        for e in self.elements:
            for a in e.attributes:
                if a.lower() not in seen:
                    seen.append(a.lower())
        return seen


def accessor(attribute):
    """Name of an attribute's functions: its file spelling in lower case."""
    return attribute.lower()


def _is_name(word):
    """True for a word that can stand in C++ names: letters, digits and '_',
    not starting with a digit."""
    return re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", word) is not None


def _lines(path):
    """The schema's lines with their numbers; a line that is not UTF-8 text
    is an error naming it."""
    with open(path, "rb") as f:
        for number, raw in enumerate(f, 1):
            try:
                yield number, raw.decode("utf-8")
            except UnicodeDecodeError:
                raise SchemaError(f"{path}:{number}: not UTF-8 text") from None


def load(path):
    schema = Schema()
    current = None
    for number, raw in _lines(path):
        words = raw.split("#", 1)[0].split()
        if not words:
            continue
        key, args = words[0], words[1:]
        where = f"{path}:{number}"
        if key == "element":
            if len(args) != 1:
                raise SchemaError(f"{where}: 'element' takes one name")
            if not _is_name(args[0]):
                raise SchemaError(f"{where}: element '{args[0]}' is not a name "
                                  "(letters, digits and '_')")
            current = Element(args[0], number)
            schema.elements.append(current)
        elif key in ("attributes", "children"):
            if current is None:
                raise SchemaError(f"{where}: '{key}' outside an element")
            if not args:
                raise SchemaError(f"{where}: '{key}' of {current.tag} names none")
            if key == "attributes":
                for a in args:
                    if not _is_name(a):
                        raise SchemaError(f"{where}: attribute '{a}' of {current.tag} "
                                          "is not a name (letters, digits and '_')")
            getattr(current, key).extend(args)
        elif key in ("format", "namespace", "class_prefix", "root", "capacity",
                     "reader_prefix", "token_prefix", "bag_class",
                     "strings", "parent", "index_type", "fresh_scan"):
            if len(args) != 1:
                raise SchemaError(f"{where}: '{key}' takes one value")
            value = args[0]
            if key == "capacity":
                if re.fullmatch(r"[0-9]+", value) is None:
                    raise SchemaError(f"{where}: 'capacity' takes a whole number "
                                      f"(0 for no limit), not '{value}'")
                value = int(value)
            if key == "format" and not _is_name(value):
                raise SchemaError(f"{where}: format '{value}' is not a name "
                                  "(letters, digits and '_')")
            if key == "namespace" and value == "-":
                value = ""
            setattr(schema, key, value)
        else:
            raise SchemaError(f"{where}: unknown statement '{key}'")
    check(schema, path)
    return schema


def check(schema, path):
    if schema.format is None or schema.namespace is None or schema.root is None:
        raise SchemaError(f"{path}: 'format', 'namespace' and 'root' are required")
    for key, allowed in (("strings", ("heap", "std")), ("parent", ("no", "yes")),
                         ("index_type", ("int", "unsigned")), ("fresh_scan", ("no", "yes"))):
        if getattr(schema, key) not in allowed:
            raise SchemaError(f"{path}: '{key}' takes one of {', '.join(allowed)}")
    if (schema.reader_prefix is None) != (schema.token_prefix is None):
        raise SchemaError(f"{path}: 'reader_prefix' and 'token_prefix' go together")
    if schema.starts_fresh_scan and schema.reader_prefix is None:
        raise SchemaError(f"{path}: 'fresh_scan' needs a reader")
    kinds = [e.kind for e in schema.elements]
    for e in schema.elements:
        first = schema.elements[kinds.index(e.kind)]
        if first is not e:
            raise SchemaError(f"{path}:{e.line}: element {e.tag} is declared twice "
                              f"(first on line {first.line})")
    if schema.root.lower() not in kinds:
        raise SchemaError(f"{path}: root {schema.root} is not declared")
    for e in schema.elements:
        for k in e.children:
            if k not in kinds:
                raise SchemaError(f"{path}:{e.line}: {e.tag} names unknown child kind '{k}'")
        names = [a.lower() for a in e.attributes]
        for i, a in enumerate(e.attributes):
            if a.lower() in names[:i]:
                raise SchemaError(f"{path}:{e.line}: {e.tag} repeats attribute '{a}'")
        for i, k in enumerate(e.children):
            if k in e.children[:i]:
                raise SchemaError(f"{path}:{e.line}: {e.tag} repeats child kind '{k}'")
