#!/usr/bin/env python3
"""Writes the indexes of the source folders: src/<folder>/README.md and the layer section of
src/README.md.

Usage: tools/mkindex.py [--check]

Each folder's index lists its files with the first sentence of each module's header (of the
source file where a file has no header), the commands that the folder's register.cpp enters
in the statement table with the routine and file that serve each, the actions of those
commands with the routine and file that serve each, and the slots it fills. src/README.md
gets the commands with their actions and folders, and the layer section written from
tests/layers/layers.txt. Text above the
marker line of an index is kept as written; everything below it is written here. --check
writes nothing and fails, naming them, when an index differs from what would be written.
"""

import functools
import os
import re
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(TOP, "src")
LAYERS = os.path.join(TOP, "tests", "layers", "layers.txt")
MARK = "<!-- Written by tools/mkindex.py from the sources below this line: do not edit. -->"


@functools.lru_cache(maxsize=None)
def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def firstline(path):
    """The first sentence of the comment that opens a file, without its slashes, over as many
    comment lines as it takes."""
    text = []
    for line in read(path).splitlines():
        s = line.strip()
        if not s.startswith("//"):
            if s or text:
                break
            continue
        text.append(s[2:].strip())
        joined = " ".join(text)
        m = re.search(r"\.(?=\s|$)", joined)
        if m:
            return joined[:m.end()]
    return " ".join(text)


def sources():
    """Every .h and .cpp file below src, by folder."""
    out = {}
    for d in sorted(os.listdir(SRC)):
        p = os.path.join(SRC, d)
        if os.path.isdir(p):
            out[d] = sorted(f for f in os.listdir(p) if f.endswith((".h", ".cpp")))
    return out


def definitions(files):
    """The file that defines each routine: a line at the left margin that names it before a
    parenthesis and is no declaration."""
    where = {}
    rx = re.compile(r"^[A-Za-z_][\w:<>,&\*\s]*?\b(\w+)\s*\(")
    for rel in files:
        if not rel.endswith(".cpp"):
            continue
        for line in read(os.path.join(SRC, rel)).splitlines():
            m = rx.match(line)
            if not m or line.rstrip().endswith(";") or line.startswith(("return", "using")):
                continue
            where.setdefault(m.group(1), []).append(rel)
    return where


CALL = re.compile(r"\b([A-Za-z_][\w:]*)\s*\(")
NOTCALL = {"if", "for", "while", "switch", "return", "sizeof", "static_cast", "std::string",
           "Array"}


def firstcall(body):
    for m in CALL.finditer(body):
        if m.group(1) not in NOTCALL:
            return m.group(1)
    return None


def bodies(text):
    """The functions defined at the left margin of a file, by name: the name of the parameter
    that holds the words of the statement, and the body."""
    out = {}
    for m in re.finditer(r"^[A-Za-z_][^\n;]*?\b(\w+)\s*\(([^;{]*)\)\s*\{", text, re.M):
        depth, i = 1, m.end()
        while i < len(text) and depth:
            depth += {"{": 1, "}": -1}.get(text[i], 0)
            i += 1
        words = re.search(r"(?:Array<std::string>|words_t)\s*&\s*(\w+)", m.group(2))
        out[m.group(1)] = (words.group(1) if words else None, text[m.end():i - 1])
    return out


def wordcall(words, body):
    """The first call in a wrapper's body that is handed the words of the statement (or a copy
    of them)."""
    names = {words} | set(re.findall(r"(\w+)\s*=\s*" + re.escape(words) + r"\s*;", body))
    for m in re.finditer(r"\b([A-Za-z_][\w:]*)\s*\(([^()]*)\)", body):
        if m.group(1) not in NOTCALL and names & set(re.findall(r"\w+", m.group(2))):
            return m.group(1)
    return None


def handler(expr, local):
    """The routine that serves a command: the handler named, the routine that a wrapper of the
    register file hands the words to (the wrapper itself where it hands them to none), or the
    one a lambda calls first; None for an entry without handler."""
    expr = expr.strip()
    if expr == "nullptr":
        return None
    if expr.startswith("["):
        body = expr[expr.index("{") + 1:] if "{" in expr else ""
        return firstcall(body)
    name = expr.split("::")[-1]
    if name in local:
        words, body = local[name]
        return (wordcall(words, body) if words else None) or expr
    return expr


def entries(text):
    """The statement-table entries of a register file: (command, handler expression)."""
    out = []
    for m in re.finditer(r'\{"(\w+)",\s*', text):
        i, depth = m.end(), 0
        while i < len(text):
            c = text[i]
            if c in "([{":
                depth += 1
            elif c in ")]}":
                if depth == 0:
                    break
                depth -= 1
            elif c == "," and depth == 0:
                break
            i += 1
        out.append((m.group(1), text[m.end():i]))
    return out


def slots(text):
    """The slots a register file fills: assignments at the top level of its routines to a
    member of a hook structure or to a variable of another file."""
    local = set(re.findall(r"\b(?:bool|int|double|auto)\s+(\w+)\s*=", text))
    out = []
    for m in re.finditer(r"^  ([a-z]\w*(?:\.\w+)?) = ", text, re.M):
        name = m.group(1)
        if name.split(".")[0] not in local:
            out.append(name)
    return out


def declared(headers):
    """The header that declares each inline variable (the structures of slots among them)."""
    where = {}
    for rel in headers:
        for line in read(os.path.join(SRC, rel)).splitlines():
            if line.lstrip().startswith("inline ") and "(" not in line.split("=")[0]:
                for name in re.findall(r"\b(\w+)\s*(?:\{[^{}]*\})?\s*[;=,]", line):
                    where.setdefault(name, rel)
            elif line.lstrip().startswith("inline std::function"):
                m = re.search(r"\b(\w+)\s*;", line)
                if m:
                    where.setdefault(m.group(1), rel)
    return where


def routine(name, defs, folder, local):
    """Where routine name (qualified or not) is defined: the register file for its own
    wrappers, else its own folder first."""
    short = name.split("::")[-1]
    if short in local:
        return folder + "/register.cpp"
    files = [f for f in defs.get(short, []) if not f.endswith("/register.cpp")]
    files.sort(key=lambda f: (not f.startswith(folder + "/"), f))
    return files[0] if files else None


def index(folder, files, defs, headers, served, every):
    rows = []
    stems = {}
    for f in files:
        stems.setdefault(f.rsplit(".", 1)[0], []).append(f)
    for stem in sorted(stems):
        fs = sorted(stems[stem], key=lambda f: not f.endswith(".h"))
        what = firstline(os.path.join(SRC, folder, fs[0]))
        rows.append("| " + ", ".join("`%s`" % f for f in fs) + " | " + what.replace("|", "\\|") + " |")
    out = ["## Files", "", "The first sentence of each module's header (of the source file "
           "where there is no header).", "", "| file | what it holds |", "| --- | --- |"] + rows
    reg = os.path.join(SRC, folder, "register.cpp")
    if os.path.exists(reg):
        text = read(reg)
        local = bodies(text)
        cmds = entries(text)
        own = {}
        out += ["", "## Commands", ""]
        if cmds:
            out += ["The statements that register.cpp enters in the statement table, and the "
                    "routine that serves each.", "", "| command | routine | file |",
                    "| --- | --- | --- |"]
            for cmd, expr in cmds:
                h = handler(expr, local)
                own[cmd] = (h, routine(h, defs, folder, local) if h else None)
                if h is None:
                    owner = [f for f in served.get(cmd, []) if f != folder]
                    out.append("| %s | entered without handler | %s |" % (
                        cmd, "served from `%s/`" % owner[0] if owner else "not built"))
                    continue
                where = routine(h, defs, folder, local)
                out.append("| %s | `%s` | %s |" % (cmd, h, "`%s`" % where if where else ""))
        else:
            out.append("None.")
        acts = actions(folder, every, defs)
        if acts:
            out += ["", "## Actions", "", "The actions of these commands, each with the routine "
                    "that serves it (the command's own where its table names none).", "",
                    "| command action | routine | file |", "| --- | --- | --- |"]
            for cmd, name, run, where in acts:
                if not run:
                    run, where = own.get(cmd, (None, where))
                out.append("| %s %s | `%s` | `%s` |" % (cmd, name, run, where))
        fills = slots(text)
        out += ["", "## Slots", ""]
        if fills:
            out += ["The slots of lower layers that register.cpp fills, so that they call into "
                    "this folder.", "", "| slot | declared in |", "| --- | --- |"]
            for s in fills:
                home = headers.get(s.split(".")[0])
                out.append("| `%s` | %s |" % (s, "`%s`" % home if home else ""))
        else:
            out.append("None.")
    return out


def toplevel(body):
    """The items of a brace block's body split at its top-level commas."""
    items, depth, cur, quote = [], 0, "", False
    for c in body:
        if c == '"':
            quote = not quote
        elif not quote and c in "([{<":
            depth += 1
        elif not quote and c in ")]}>":
            depth -= 1
        elif not quote and c == "," and depth == 0:
            items.append(cur.strip())
            cur = ""
            continue
        cur += c
    if cur.strip():
        items.append(cur.strip())
    return items


def actiontable(var, files):
    """The action table a command registers under var (const actlist& var = tab;): the file
    that holds it and its entries (action, routine expression or None)."""
    for rel in files:
        if not rel.endswith(".cpp"):
            continue
        text = read(os.path.join(SRC, rel))
        if not re.search(r"const actlist& " + re.escape(var) + r" = ", text):
            continue
        m = re.search(r"constexpr action<.*?> \w+\[\] = \{", text, re.S)
        depth, i = 1, m.end()
        while depth:
            depth += {"{": 1, "}": -1}.get(text[i], 0)
            i += 1
        out = []
        for ent in toplevel(text[m.end():i - 1]):
            parts = toplevel(ent.strip()[1:-1])
            run = parts[2] if len(parts) > 2 and parts[2] != "nullptr" else None
            out.append((parts[0].strip('"'), run))
        return rel, out
    return None, []


def follow(name, rel):
    """A one-line wrapper in the table's own file stands for the routine it calls."""
    local = bodies(read(os.path.join(SRC, rel)))
    short = name.split("::")[-1]
    if short in local:
        body = local[short][1].strip()
        if body.count(";") == 1 and "{" not in body and not body.startswith("if"):
            call = firstcall(body)
            if call:
                return call
    return name


def actions(folder, files, defs):
    """The actions of the commands of a folder's register file: (command, action, routine,
    file); the command's own routine where the table names a kind of file, not a routine."""
    reg = os.path.join(SRC, folder, "register.cpp")
    if not os.path.exists(reg):
        return []
    out = []
    for cmd, var in re.findall(r'\{"(\w+)",[^{}]*?,\s*(?:\w+::)?(\w+act)\}', read(reg)):
        rel, ents = actiontable(var, [f for f in files if f.startswith(folder + "/")])
        for name, run in ents:
            where = None
            if run:
                run = follow(run, rel)
                fs = defs.get(run.split("::")[-1], [])
                fs = sorted(fs, key=lambda f: (f != rel, not f.startswith(folder + "/"), f))
                where = fs[0] if fs else None
            if run and not where:
                run = None
            out.append((cmd, name, run, where or rel))
    return out


def commands(folders, every, defs):
    """The application commands of all folders: each with its folder and its actions."""
    rows = []
    for d in folders:
        reg = os.path.join(SRC, d, "register.cpp")
        if not os.path.exists(reg) or d == "lang":
            continue
        acts = {}
        for cmd, name, _, _ in actions(d, every, defs):
            acts.setdefault(cmd, []).append(name)
        for cmd, expr in entries(read(reg)):
            if expr.strip() != "nullptr":
                rows.append((cmd, d, acts.get(cmd, [])))
    out = ["## Commands", "", "The application commands, the folder that serves each (its index "
           "lists the routine of the command and of each action) and their actions.", "",
           "| command | folder | actions |", "| --- | --- | --- |"]
    for cmd, d, acts in sorted(rows):
        out.append("| %s | [%s](%s/README.md) | %s |" % (cmd, d, d, ", ".join(acts)))
    return out


def layers():
    """The table of layers.txt: each folder, what it holds, what it builds on, and the note
    of the comment lines right above its line."""
    out = ["## Layers", "", "Each folder includes its own headers and those of the folders it "
           "builds on, directly or through others, as tests/layers/layers.txt says and the "
           "tests check.", "", "| folder | what it holds | builds on |", "| --- | --- | --- |"]
    note = []
    for line in read(LAYERS).splitlines():
        s = line.strip()
        if not s:
            note = []
            continue
        if s.startswith("#"):
            note.append(s[1:].strip())
            continue
        entry, _, what = s.partition("#")
        name, _, below = entry.partition(":")
        on = ", ".join(below.split()) or "nothing"
        if note:
            on += " (" + " ".join(note) + ")"
        out.append("| %s | %s | %s |" % (name.strip(), what.strip(), on))
        note = []
    return out


def compose(path, title, body):
    """The index as it should be: the text above the marker kept, the rest written."""
    head = "# %s\n\n" % title
    if os.path.exists(path):
        old = read(path)
        head = old[:old.index(MARK)] if MARK in old else old.rstrip("\n") + "\n\n"
    return head + MARK + "\n\n" + "\n".join(body) + "\n"


def main(argv):
    check = "--check" in argv[1:]
    if any(a != "--check" for a in argv[1:]):
        sys.stderr.write("usage: tools/mkindex.py [--check]\n")
        return 2
    folders = sources()
    every = [d + "/" + f for d in folders for f in folders[d]]
    defs = definitions(every)
    headers = declared([f for f in every if f.endswith(".h")])
    # The folders whose register file gives each command a handler.
    served = {}
    for d in folders:
        reg = os.path.join(SRC, d, "register.cpp")
        if os.path.exists(reg):
            for cmd, expr in entries(read(reg)):
                if expr.strip() != "nullptr":
                    served.setdefault(cmd, []).append(d)
    want = {os.path.join(SRC, "README.md"): compose(os.path.join(SRC, "README.md"),
                                                    "The sources",
                                                    commands(folders, every, defs) + [""] +
                                                    layers())}
    for d, files in folders.items():
        p = os.path.join(SRC, d, "README.md")
        want[p] = compose(p, "src/" + d, index(d, files, defs, headers, served, every))
    stale = []
    for p, text in sorted(want.items()):
        have = read(p) if os.path.exists(p) else None
        if have == text:
            continue
        stale.append(os.path.relpath(p, TOP))
        if not check:
            with open(p, "w", encoding="utf-8") as f:
                f.write(text)
    if check and stale:
        for p in stale:
            print("mkindex: %s is out of date (tools/mkindex.py writes it again)" % p)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
