#!/usr/bin/env python3
"""Fails when one class name is defined in two files, or a library file keeps a class of its own
where another file could define the same name. Run as a test:

    check_class_names.py <project folder>

Two classes of one fully qualified name with external linkage share their inline members and the
template code made for them: the linker keeps one copy for both, so each file runs with the other's
layout, nothing warns, and the program crashes far from the cause. Reads the files of src/, tests/,
bench/ and fuzz/ (not the fixtures) and lists every fault:
- one qualified class, struct or union name defined in two files (a header included by many files
  is one file);
- a class defined at namespace scope in a .cpp file of src/ outside an unnamed namespace, unless a
  header declares it (an opaque member of the header's class) or the namespace around it is the
  file's own, opened by no other file (for the types that a class with linkage of that file holds,
  which an unnamed namespace would give a member of another linkage).
A class local to a function has no linkage and is left alone, as are the members of a class and
the specialisations of a template.
"""

import re
import sys
from pathlib import Path

# Comments, string and character literals, and preprocessor lines: none holds a class or a brace
# that counts. A raw string runs to its own delimiter.
_NOISE = re.compile(
    r"""//[^\n]*
      | /\*.*?\*/
      | R"(?P<delimiter>[^(\s]*)\(.*?\)(?P=delimiter)"
      | "(?:\\.|[^"\\\n])*"
      | '(?:\\.|[^'\\\n])+'
      | ^[ \t]*\#(?:\\\n|[^\n])*
    """,
    re.DOTALL | re.MULTILINE | re.VERBOSE)
# A digit separator would start a character literal: 1'000'000.
_DIGIT_SEPARATOR = re.compile(r"(?<=[0-9A-Fa-f])'(?=[0-9A-Fa-f])")
_TOKEN = re.compile(r"[A-Za-z_]\w*|::|\[\[.*?\]\]|\S", re.DOTALL)
_IDENTIFIER = re.compile(r"[A-Za-z_]")
# What may stand between a class key and the class name: attributes and upper-case macros.
_ATTRIBUTE = re.compile(r"\[\[.*\]\]$|alignas$|[A-Z][A-Z0-9_]*$", re.DOTALL)
_CLASS_KEYS = {"class", "struct", "union"}
# The folders whose files build into one program together.
FOLDERS = ("src", "tests", "bench", "fuzz")


def _code(text):
    """The text without its noise; each removed piece keeps its line breaks, so lines still count."""
    text = _DIGIT_SEPARATOR.sub("", text)
    return _NOISE.sub(lambda match: "\n" * match.group(0).count("\n"), text)


def _is_identifier(token):
    return bool(_IDENTIFIER.match(token))


def _skip_balanced(tokens, i, opening, closing):
    """The index after the group that opens at tokens[i]."""
    depth = 0
    while i < len(tokens):
        depth += 1 if tokens[i] == opening else -1 if tokens[i] == closing else 0
        i += 1
        if depth == 0:
            break
    return i


def _class_head(tokens, start):
    """What the class key at tokens[start] begins: (name, index of the "{" of its body) for a
    definition, (name, None) for a declaration "struct Name;", (None, None) for anything else (an
    elaborated type, a template parameter)."""
    i = start + 1
    while i < len(tokens) and (_ATTRIBUTE.match(tokens[i]) or tokens[i] == "("):
        if tokens[i] == "(":  # alignas(...) or a macro's arguments
            i = _skip_balanced(tokens, i, "(", ")")
        elif i + 1 < len(tokens) and tokens[i + 1] in ("{", ":", ";", "final") and not tokens[i].startswith("[["):
            break  # an upper-case name of the class itself
        else:
            i += 1
    name = []
    while i < len(tokens) and _is_identifier(tokens[i]) and tokens[i] != "final":
        name.append(tokens[i])
        i += 1
        if i + 1 < len(tokens) and tokens[i] == "::" and _is_identifier(tokens[i + 1]):
            name.append("::")
            i += 1
        else:
            break
    if i < len(tokens) and tokens[i] == "<":  # a specialisation: its arguments are part of its name
        end = _skip_balanced(tokens, i, "<", ">")
        name += tokens[i:end]
        i = end
    while i < len(tokens) and tokens[i] == "final":
        i += 1
    if i < len(tokens) and tokens[i] == ":":  # the base classes, up to the body
        while i < len(tokens) and tokens[i] not in ("{", ";"):
            i += 1
        if i < len(tokens) and tokens[i] == ";":
            return None, None
    if i >= len(tokens) or tokens[i] not in ("{", ";") or (tokens[i] == ";" and not name):
        return None, None
    return "".join(name), (i if tokens[i] == "{" else None)


class _Scope:
    """One pair of braces: a namespace (named or not), a class, extern "C", or any other block."""

    def __init__(self, kind, name=""):
        self.kind = kind  # "namespace", "unnamed", "class", "linkage" or "block"
        self.name = name


class Definition:
    def __init__(self, name, line, namespace, member):
        self.name = name            # fully qualified
        self.line = line
        self.namespace = namespace  # the named namespace around it, "" for the global one
        self.member = member        # of a class, wherever it is written
        self.specialisation = "<" in name


class FileClasses:
    """The classes with linkage one file defines and declares, and the named namespaces it opens."""

    def __init__(self, text):
        self.definitions = []
        self.declarations = set()
        self.namespaces = set()
        self._scan(_code(text))

    def _scan(self, code):
        tokens, lines = [], []
        line, counted = 1, 0
        for match in _TOKEN.finditer(code):
            line += code.count("\n", counted, match.start())
            counted = match.start()
            tokens.append(match.group(0))
            lines.append(line)
        scopes = []
        pending = None  # the scope the next "{" opens
        i = 0
        while i < len(tokens):
            token = tokens[i]
            if token == "namespace":
                j = i + 1
                while j < len(tokens) and (_is_identifier(tokens[j]) or tokens[j] == "::"):
                    j += 1
                if j < len(tokens) and tokens[j] == "{":
                    name = "".join(t for t in tokens[i + 1:j] if t != "inline")
                    pending = _Scope("namespace", name) if name else _Scope("unnamed")
                    i = j
                    continue
            elif token == "extern" and i + 1 < len(tokens) and tokens[i + 1] == "{":
                pending = _Scope("linkage")  # extern "C", its string gone with the other literals
            elif token in _CLASS_KEYS and (i == 0 or tokens[i - 1] not in ("enum", "<", ",", "friend")):
                name, body = _class_head(tokens, i)
                if name is not None:
                    self._add(name, lines[i], scopes, defined=body is not None)
                if body is not None:
                    pending = _Scope("class", name) if name else _Scope("block")
                    i = body
                    continue
            if token == "{":
                scopes.append(pending or _Scope("block"))
                if scopes[-1].kind == "namespace":
                    self.namespaces.add(self._qualified(scopes, "namespace"))
                pending = None
            elif token == "}":
                if scopes:
                    scopes.pop()
                pending = None
            elif token == ";":
                pending = None
            i += 1

    @staticmethod
    def _qualified(scopes, *kinds):
        return "::".join(scope.name for scope in scopes if scope.kind in kinds)

    def _add(self, name, line, scopes, defined):
        kinds = [scope.kind for scope in scopes]
        if not name or "unnamed" in kinds or "block" in kinds:
            return  # no linkage, or none the name can clash with
        enclosing = self._qualified(scopes, "namespace", "class")
        qualified = f"{enclosing}::{name}" if enclosing else name
        if not defined:
            if "class" not in kinds:
                self.declarations.add(qualified)
            return
        # A nested class may be defined outside its class: "struct Outer::Inner {".
        member = "class" in kinds or "::" in name.split("<")[0]
        self.definitions.append(Definition(qualified, line, self._qualified(scopes, "namespace"), member))


def faults_in(files):
    """The faults of the files: {relative path: FileClasses}."""
    places_by_name = {}
    declared_in_headers = set()
    files_by_namespace = {}
    for path, classes in files.items():
        for definition in classes.definitions:
            places_by_name.setdefault(definition.name, {}).setdefault(path, definition.line)
        if path.endswith(".h"):
            declared_in_headers |= classes.declarations
        for namespace in classes.namespaces:
            files_by_namespace.setdefault(namespace, set()).add(path)
    faults = []
    for name, places in sorted(places_by_name.items()):
        if len(places) > 1:
            faults.append(f"{name} is defined in " + " and ".join(f"{path}:{line}" for path, line in places.items()))
    for path, classes in sorted(files.items()):
        if not (path.startswith("src/") and path.endswith(".cpp")):
            continue
        for definition in classes.definitions:
            own_namespace = definition.namespace and files_by_namespace[definition.namespace] == {path}
            if not (definition.member or definition.specialisation or own_namespace
                    or definition.name in declared_in_headers):
                faults.append(f"{definition.name} is defined in {path}:{definition.line} outside an unnamed"
                              " namespace, where another file can take its name")
    return faults


def main(argv):
    if len(argv) != 2:
        print(f"usage: {argv[0]} <project folder>", file=sys.stderr)
        return 2
    root = Path(argv[1])
    files = {}
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            relative = path.relative_to(root)
            if path.suffix in (".h", ".cpp") and "fixtures" not in relative.parts:
                files[relative.as_posix()] = FileClasses(path.read_text(encoding="utf-8"))
    faults = faults_in(files)
    if faults:
        print(f"Class names: {len(faults)} fault(s):")
        for fault in faults:
            print(f"  {fault}")
        return 1
    count = sum(len(classes.definitions) for classes in files.values())
    print(f"Class names: {count} classes with linkage in {len(files)} files, each name defined in one file")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
