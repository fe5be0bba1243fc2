#!/usr/bin/env python3
"""Checks a residue library file: the layout rules of the format, the consistency rules the
library check and the molecule build rely on, and the covalent geometry of every residue
type against the dictionary's ideal geometry (bonds within 0.01 Angstrom, angles within
1 degree).

Usage: tools/checklib.py [LIBFILE [DATADIR]]   (defaults: data/lib/standard.lib, shared/data)
Exit status 0 when the file passes, 1 with a list of the faults found, 77 without the data.
"""

import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import mklib  # noqa: E402  (geometry helpers, the dictionary reader and the link constants)
from mklib import add, sub, mul, dot, cross, norm, unit, dist, angle, torsion  # noqa: E402

WORST = [0.0, 0.0]   # largest bond and angle deviation from the dictionary
KEYWORDS = ("ATOMTYPES", "RESIDUE", "CSTABLE", "SPECTRUM", "COMMENT", "KARPLUS")
BOND_TOL = 0.01
ANGLE_TOL = 1.0

# Fixed-column layouts of the library writer (numbers form).
F10 = r"[ -]*-?\d+\.\d{4}"
LAYOUT = {
    "ATOMTYPES": re.compile(r"^ATOMTYPES [ \d]{5}[ \d.-]{10}$"),
    "atomtype": re.compile(r"^[ \d]{4} .{5}[ \d.-]{10}[ \d-]{5}[ \d-]{5}$"),
    "RESIDUE": re.compile(r"^RESIDUE   .{5}([ \d]{5}){4}$"),
    "torsion": re.compile(r"^[ \d]{4} .{5}[ \d]{5}[ \d]{5}[ \d.-]{10}([ \d]{5}){5}$"),
    "atom": re.compile(r"^[ \d]{4} .{5}.{5}[ \d]{5}([ \d.-]{10}){4}([ \d]{5}){5}$"),
    "CSTABLE": re.compile(r"^CSTABLE   [ \d]{5}$"),
    "shift": re.compile(r"^[ \d]{4} .{5} .{5}[ \d]{8}([ \d.-]{8}){4}$"),
}


def match(text, pat):
    """Wildcard match: * any run, ? one character."""
    return re.fullmatch("".join(".*" if c == "*" else "." if c == "?" else re.escape(c) for c in pat),
                        text) is not None


class Faults:
    def __init__(self):
        self.items = []

    def __call__(self, msg):
        self.items.append(msg)


def read_lines(path):
    """Lines as the reader sees them: control characters as blanks, comments blanked."""
    out = []
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            raw = raw.rstrip("\n")
            line = "".join(c if ord(c) >= 32 else " " for c in raw)
            cut = line.find("#")
            text = line if cut < 0 else line[:cut]
            out.append((n, raw, text))
    return out


class Residue:
    pass


def parse(path, fault):
    lines = read_lines(path)
    types, residues, shifts, spectra = [], [], [], []
    section = None
    cur = None
    for n, raw, text in lines:
        words = text.split()
        if len(raw) > 200:
            fault("line %d: longer than 200 characters" % n)
        if words and words[0] in KEYWORDS:
            section = words[0]
            if section == "ATOMTYPES":
                if not LAYOUT["ATOMTYPES"].match(text.rstrip()):
                    fault("line %d: ATOMTYPES line layout" % n)
            elif section == "RESIDUE":
                if not LAYOUT["RESIDUE"].match(text.rstrip()):
                    fault("line %d: RESIDUE line layout" % n)
                cur = Residue()
                cur.line = n
                cur.name = text[10:15].strip()
                cur.ndih, cur.nat, cur.ifirat, cur.lasat = [int(w) for w in words[2:6]]
                cur.tors, cur.atoms = [], []
                residues.append(cur)
            elif section == "CSTABLE":
                if not LAYOUT["CSTABLE"].match(text.rstrip()):
                    fault("line %d: CSTABLE line layout" % n)
                ncs = int(words[1])
            elif section == "SPECTRUM":
                if len(words) < 4 or len(words) > 10:
                    fault("line %d: SPECTRUM line needs 2 to 8 dimension names" % n)
                spectra.append({"line": n, "name": words[1], "dims": [w[:6] for w in words[2:]],
                                "paths": []})
            continue
        if not words:
            continue
        if section in (None, "COMMENT", "KARPLUS"):
            continue
        if text[:8].strip() == "":
            fault("line %d: indented by eight blanks (the counting pass skips it)" % n)
        body = text.rstrip()
        if section == "ATOMTYPES":
            if not LAYOUT["atomtype"].match(body) or len(words) < 5:
                fault("line %d: atom-type line layout" % n)
                continue
            name = text[5:10].strip()
            if name[0] in "-+0123456789":
                fault("line %d: atom-type name %s begins with a sign or digit" % (n, name))
            types.append((name, float(words[2]), int(words[3]), int(words[4])))
        elif section == "RESIDUE":
            if len(text) > 100 and text[100:].strip():
                fault("line %d: text beyond column 100" % n)
            if words[2][0] in "-+0123456789":
                if cur.atoms:
                    fault("line %d: torsion-angle line after the atom lines" % n)
                if not LAYOUT["torsion"].match(body):
                    fault("line %d: torsion-angle line layout" % n)
                    continue
                cur.tors.append({"line": n, "name": text[5:10].strip(),
                                 "at": [int(w) for w in words[5:9]], "last": int(words[9])})
            else:
                if not LAYOUT["atom"].match(body):
                    fault("line %d: atom line layout" % n)
                    continue
                if text[9] != " ":
                    fault("line %d: atom name runs into the atom-type name" % n)
                cur.atoms.append({"line": n, "name": text[5:10].strip(), "type": text[10:15].strip(),
                                  "xyz": [float(w) for w in words[5:8]],
                                  "nb": [int(w) for w in words[8:12]], "pseudo": int(words[12])})
        elif section == "CSTABLE":
            if not LAYOUT["shift"].match(body) or len(words) != 8:
                fault("line %d: chemical-shift line layout" % n)
                continue
            shifts.append({"line": n, "res": words[1], "atom": words[2], "n": int(words[3]),
                           "v": [float(w) for w in words[4:8]]})
        elif section == "SPECTRUM":
            spectra[-1]["paths"].append((n, words))
    if "ncs" in dir() and ncs != len(shifts):
        fault("CSTABLE count %d, %d lines" % (ncs, len(shifts)))
    return types, residues, shifts, spectra


def check_spectrum(sp, typenames, fault):
    n, dims = sp["line"], sp["dims"]
    if len(set(dims)) != len(dims):
        fault("line %d: two equal dimension names" % n)
    if not sp["paths"]:
        fault("line %d: spectrum type without paths" % n)
    for ln, words in sp["paths"]:
        if len(words) > 20:
            fault("line %d: more than 20 words" % ln)
        try:
            float(words[0])
        except ValueError:
            fault("line %d: weight" % ln)
        stack, cur, tildes, j = [], 0, 0, 0
        mapped = [0] * len(dims)
        atoms = 0
        for w in words[1:]:
            if w[0] == "~" or (len(w) > 1 and w[1] == "~"):
                tildes += 1
                if stack or w[0] != "~":
                    fault("line %d: ~ inside parentheses" % ln)
                if j == 0:
                    fault("line %d: ~ before the first path atom" % ln)
                continue
            j += 1
            atoms += 1
            if w[0] == "(":
                if cur == 0:
                    fault("line %d: parenthesis on the first path atom" % ln)
                stack.append(cur)
                w = w[1:]
            cur = j
            while w.endswith(")"):
                w = w[:-1]
                if not stack:
                    fault("line %d: unbalanced parentheses" % ln)
                    break
                cur = stack.pop()
            while ":" in w:
                d, w = w.split(":", 1)
                if d not in dims:
                    fault("line %d: dimension %s not specified" % (ln, d))
                    continue
                if mapped[dims.index(d)]:
                    fault("line %d: dimension %s mapped twice" % (ln, d))
                mapped[dims.index(d)] = j
            if len(w) > 6 or not w:
                fault("line %d: atom-type pattern %r" % (ln, w))
            elif not any(match(t, w) for t in typenames):
                fault("line %d: pattern %s matches no atom type" % (ln, w))
        if stack:
            fault("line %d: unclosed parenthesis" % ln)
        if tildes > 1:
            fault("line %d: more than one ~" % ln)
        if words[-1][0] == "~":
            fault("line %d: path ends with ~" % ln)
        if not all(mapped):
            fault("line %d: dimension without a path atom" % ln)
        if atoms < len(dims) and not all(mapped):
            fault("line %d: too few path atoms" % ln)


def ring_atom(r, k):
    """Whether atom k lies on a ring of the entry's bonds."""
    for m in r.atoms[k - 1]["nb"]:
        if not m:
            continue
        seen, todo = {k, m}, [m]
        while todo:
            x = todo.pop()
            for y in r.atoms[x - 1]["nb"]:
                if y and y == k and x != m:
                    return True
                if y and y not in seen:
                    seen.add(y)
                    todo.append(y)
    return False


def far_side(r, a2, a3):
    """Positions reached from a3 without crossing the bond a3-a2 (covalent bonds of the
    entry), pseudo atoms with them when their members are."""
    nb = {i + 1: [x for x in a["nb"] if x] for i, a in enumerate(r.atoms)}
    reached, todo = {a3}, [a3]
    while todo:
        x = todo.pop()
        for y in nb[x]:
            if not (x == a3 and y == a2) and y not in reached:
                reached.add(y)
                todo.append(y)
    for i, a in enumerate(r.atoms, 1):
        if a["members"] and all(m in reached for m in a["members"]):
            reached.add(i)
    reached.discard(a3)
    return reached


def place_after(prev, nxt):
    """Coordinates of entry nxt placed after entry prev as the coordinate generation does it:
    the frame of nxt's atoms 1, 2, 3 laid on the atoms of prev that they stand for."""
    m = prev.overlap_for_next
    a1, a2, a3 = [prev.atoms[k - 1]["xyz"] for k in m]
    e = unit(sub(a3, a1))
    n = unit(cross(e, sub(a2, a1)))
    mm = cross(e, n)
    return [add(a1, add(mul(c[0], e), add(mul(c[1], n), mul(c[2], mm)))) for c in [a["xyz"] for a in nxt.atoms]]


def check(path, data):
    fault = Faults()
    if not os.path.isfile(os.path.join(data, "ccd", "ccd_std.cif")):
        sys.stderr.write("checklib: dictionary not found under %s\n" % data)
        return 77
    ccd = mklib.read_ccd(os.path.join(data, "ccd", "ccd_std.cif"))
    global COMMON_CARBONYL, CARBONYL_EXCEPTIONS
    carb = mklib.Carbonyl(ccd)
    COMMON_CARBONYL = (carb.cca, carb.co, carb.caco)
    # Amino acids whose dictionary carboxyl differs from the common carbonyl beyond the
    # tolerances: their C, O and OXT are checked against the common geometry only.
    CARBONYL_EXCEPTIONS = set()
    for r in mklib.AMINO:
        q = {a["name"]: a["xyz"] for a in ccd[r]["atoms"]}
        if abs(dist(q["CA"], q["C"]) - carb.cca) > BOND_TOL or abs(dist(q["C"], q["O"]) - carb.co) > BOND_TOL \
                or abs(angle(q["CA"], q["C"], q["O"]) - carb.caco) > ANGLE_TOL:
            CARBONYL_EXCEPTIONS.add(r)
    types, residues, shifts, spectra = parse(path, fault)
    tnames = [t[0] for t in types]
    tel = {t[0]: t[3] for t in types}
    if len(set(tnames)) != len(tnames):
        fault("duplicate atom-type names")
    for t in types:
        if t[3] == 0 and t[1] != 0.0:
            fault("pseudo-atom type %s has a radius" % t[0])
        if t[2] not in (-1, 0, 1):
            fault("atom type %s: hydrogen-bond class %d" % (t[0], t[2]))

    names = [r.name for r in residues]
    for nm in set(names):
        if names.count(nm) > 1:
            fault("duplicate residue name %s" % nm)
    byname = {r.name: r for r in residues}
    nbonds = nangles = 0
    for r in residues:
        where = "residue %s (line %d)" % (r.name, r.line)
        if r.ndih != len(r.tors) or r.nat != len(r.atoms):
            fault("%s: counts on the RESIDUE line" % where)
        if not (r.ifirat == 4 and 4 <= r.lasat <= r.nat):
            fault("%s: ifirat %d, lasat %d (three leading overlap atoms expected)" % (where, r.ifirat, r.lasat))
        own = range(r.ifirat, r.lasat + 1)
        for a in r.atoms:
            if a["type"] not in tel:
                fault("%s: atom %s has unknown type %s" % (where, a["name"], a["type"]))
            if len(a["name"]) > 4:
                fault("%s: atom name %s longer than four characters" % (where, a["name"]))
            p = a["nb"]
            if any(x < 0 or x > r.nat for x in p + [a["pseudo"]]):
                fault("%s, line %d: pointer outside 0..%d" % (where, a["line"], r.nat))
                return report(fault)
            nz = [x for x in p if x]
            if nz != sorted(nz) or p[:len(nz)] != nz:
                fault("%s, line %d: neighbours not ascending with zeros last" % (where, a["line"]))
        for a in r.atoms:
            a["el"] = tel.get(a["type"], -1)
            a["members"] = []
        for i, a in enumerate(r.atoms, 1):
            q = a["pseudo"]
            if q:
                if r.atoms[q - 1]["el"] != 0:
                    fault("%s: pseudo-atom pointer of %s to a real atom" % (where, a["name"]))
                r.atoms[q - 1]["members"].append(i)
                q2 = r.atoms[q - 1]["pseudo"]
                if q2:
                    if r.atoms[q2 - 1]["el"] != 0:
                        fault("%s: second-level pseudo atom of %s is real" % (where, a["name"]))
                    if a["el"] != 0:
                        r.atoms[q2 - 1]["members"].append(i)
        for i, a in enumerate(r.atoms, 1):
            if a["el"] == 0:
                if not a["members"] or any(x for x in a["nb"]):
                    fault("%s: pseudo atom %s without members or with bonds" % (where, a["name"]))
                real = [m for m in a["members"] if r.atoms[m - 1]["el"] != 0]
                c = mul(1.0 / len(real), [sum(r.atoms[m - 1]["xyz"][k] for m in real) for k in range(3)])
                if dist(c, a["xyz"]) > 2e-4:
                    fault("%s: pseudo atom %s not at the centre of its members" % (where, a["name"]))
            for b in a["nb"]:
                if b and i not in r.atoms[b - 1]["nb"] and (i in own or b in own):
                    fault("%s: bond %s-%s listed on one side only" % (where, a["name"], r.atoms[b - 1]["name"]))
        # Names unique among own atoms and among angles.
        on = [r.atoms[k - 1]["name"] for k in own]
        for nm in set(on):
            if on.count(nm) > 1:
                fault("%s: duplicate atom name %s" % (where, nm))
        tn = [t["name"] for t in r.tors]
        for nm in set(tn):
            if tn.count(nm) > 1:
                fault("%s: duplicate angle name %s" % (where, nm))
        # Standard frame.
        x1, x2, x3 = (r.atoms[k]["xyz"] for k in range(3))
        if max(abs(v) for v in x1) > 1e-4 or abs(x3[1]) > 1e-4 or abs(x3[2]) > 1e-4 or x3[0] <= 0 \
                or abs(x2[1]) > 1e-4 or x2[2] >= 0:
            fault("%s: not in the standard frame" % where)
        if norm(cross(sub(x2, x1), sub(x3, x1))) < 0.1:
            fault("%s: first three atoms collinear" % where)
        # Torsion angles: defining atoms bonded in a chain, moved atoms one block, order.
        for j, t in enumerate(r.tors):
            a1, a2, a3, a4 = t["at"]
            if any(x < 1 or x > r.nat for x in t["at"]) or t["last"] < 0 or t["last"] > r.nat:
                fault("%s: angle %s pointer outside 1..%d" % (where, t["name"], r.nat))
                continue
            for u, v in ((a1, a2), (a2, a3), (a3, a4)):
                # The overlap atoms of an N-terminal residue only mark where a linker binds.
                virtual = base_of(r.name)[1] and u < r.ifirat and r.atoms[v - 1]["name"] == "N"
                if v not in r.atoms[u - 1]["nb"] and not virtual:
                    fault("%s: angle %s: atoms %d and %d not bonded" % (where, t["name"], u, v))
            last = t["last"] if t["last"] >= 1 else r.nat
            moved = set(range(a3 + 1, last + 1))
            side = far_side(r, a2, a3)
            if t["last"] >= 1:
                if moved != side:
                    fault("%s: angle %s moves %s, not the atoms beyond its bond" % (where, t["name"], sorted(moved ^ side)))
            else:
                if not side <= moved or any(k in own and k not in side for k in moved):
                    fault("%s: main-chain angle %s moves atoms that are not beyond its bond" % (where, t["name"]))
            for tp in r.tors[:j]:
                if any(a3 < x <= last for x in tp["at"]):
                    fault("%s: angle %s affects preceding angle(s)" % (where, t["name"]))
                    break
            if norm(cross(sub(r.atoms[a2 - 1]["xyz"], r.atoms[a1 - 1]["xyz"]),
                          sub(r.atoms[a3 - 1]["xyz"], r.atoms[a2 - 1]["xyz"]))) < 0.05:
                fault("%s: angle %s: first three atoms collinear" % (where, t["name"]))
            if norm(cross(sub(r.atoms[a3 - 1]["xyz"], r.atoms[a2 - 1]["xyz"]),
                          sub(r.atoms[a4 - 1]["xyz"], r.atoms[a3 - 1]["xyz"]))) < 0.05:
                fault("%s: angle %s: last three atoms collinear" % (where, t["name"]))
        # Every single bond that turns a group of heavy atoms is the axis of a torsion angle
        # (not bonds in rings, nor the partly double C-N bonds of amides and guanidinium).
        heavy = lambda k: r.atoms[k - 1]["el"] > 1 and r.atoms[k - 1]["el"] < 900
        axes = {frozenset(t["at"][1:3]) for t in r.tors}
        ring = {k for k in range(1, r.nat + 1) if ring_atom(r, k)}
        for k in own:
            for m in r.atoms[k - 1]["nb"]:
                if not m or m < k or not (heavy(k) and heavy(m)) or (k in ring and m in ring):
                    continue
                ends = [[x for x in r.atoms[y - 1]["nb"] if x and x not in (k, m) and heavy(x)] for y in (k, m)]
                if not all(ends):
                    continue
                ty = {r.atoms[k - 1]["type"], r.atoms[m - 1]["type"]}
                if ty == {"C_BYL", "N_AMI"} or ty == {"C_ARO", "N_AMI"}:
                    continue
                if frozenset((k, m)) not in axes:
                    fault("%s: no torsion angle turns the bond %s-%s" % (where, r.atoms[k - 1]["name"], r.atoms[m - 1]["name"]))
        nb_, na_ = check_geometry(r, ccd, fault, where)
        nbonds += nb_
        nangles += na_

    # Assembly: each residue type placed after each of its kind must put its atoms where the
    # preceding type's trailing overlap atoms stand, with the link geometry.
    pairs = check_assembly(residues, fault)

    # Chemical-shift table.
    seen_res = set()
    for s in shifts:
        r = byname.get(s["res"])
        if r is None:
            fault("line %d: unknown residue type %s" % (s["line"], s["res"]))
            continue
        own = [r.atoms[k - 1]["name"] for k in range(r.ifirat, r.lasat + 1)]
        if s["atom"] not in own:
            fault("line %d: unknown atom %s of %s" % (s["line"], s["atom"], s["res"]))
        if s["v"][2] > s["v"][3] or s["n"] < 5 or s["v"][1] < 0:
            fault("line %d: statistics" % s["line"])
        seen_res.add(s["res"])
    for sp in spectra:
        check_spectrum(sp, tnames, fault)
    built = []
    for seqtext in SEQUENCES:
        res = simulate(byname, tel, seqtext, fault)
        if res:
            built.append(res)

    if fault.items:
        return report(fault)
    if CARBONYL_EXCEPTIONS:
        print("carbonyl group of %s set to the common geometry (dictionary CA-C-O %s)"
              % (", ".join(sorted(CARBONYL_EXCEPTIONS)), ", ".join(
                  "%.1f" % angle(*[{a["name"]: a["xyz"] for a in ccd[r]["atoms"]}[n] for n in ("CA", "C", "O")])
                  for r in sorted(CARBONYL_EXCEPTIONS))))
    print("%s: %d atom types, %d residue types, %d chemical-shift lines, %d spectrum types; "
          "%d bonds and %d angles agree with the dictionary (largest deviations %.4f Angstrom, "
          "%.2f degrees); %d residue pairs join correctly"
          % (os.path.basename(path), len(types), len(residues), len(shifts), len(spectra),
             nbonds, nangles, WORST[0], WORST[1], pairs))
    for seqtext, (nang, nat, warned) in zip(SEQUENCES, built):
        print("  built %s: %d atoms, %d torsion angles%s" % (seqtext, nat, nang,
              "".join("; %s-%s joined through dummy atoms" % w for w in warned)))
    return 0


def report(fault):
    for m in fault.items[:200]:
        print("checklib: " + m)
    print("checklib: %d faults" % len(fault.items))
    return 1


def base_of(name):
    """Dictionary component of a residue type, and whether it is N-terminal."""
    inv = {v: k for k, v in mklib.NUCLEO.items()}
    if name in inv:
        return inv[name], False
    for suffix, nterm in (("", False), ("N", True), ("C", False)):
        stem = name[:len(name) - len(suffix)] if suffix else name
        if name.endswith(suffix) and stem in mklib.AMINO + ["CYSS"]:
            return ("CYS" if stem == "CYSS" else stem), nterm
    return None, False


def check_geometry(r, ccd, fault, where):
    """Bonds and angles among the residue's own atoms against the dictionary; atoms placed by
    the link rules (the hydrogens of the backbone nitrogen) against those rules."""
    comp_id, nterm = base_of(r.name)
    if comp_id is None:
        return 0, 0
    comp = ccd[comp_id]
    ideal = {a["name"]: a["xyz"] for a in comp["atoms"]}
    own = {r.atoms[k - 1]["name"]: k for k in range(r.ifirat, r.lasat + 1) if r.atoms[k - 1]["el"] != 0}
    # The stereospecific pairs that the generator names apart from the dictionary: each
    # library atom is compared with the dictionary atom whose position it has.
    swapped = {}
    if comp_id in mklib.AMINO:
        nbd = {a["name"]: [] for a in comp["atoms"]}
        for a, b in comp["bonds"]:
            nbd[a].append(b)
            nbd[b].append(a)
        kept = {n: x for n, x in ideal.items() if n in own}
        els = {a["name"]: a["el"] for a in comp["atoms"]}
        for a, b in mklib.stereo_swaps(kept, nbd, els):
            swapped[a], swapped[b] = swapped.get(b, b), swapped.get(a, a)
    ideal = {n: ideal[swapped.get(n, n)] for n in ideal}
    xyz = lambda k: r.atoms[k - 1]["xyz"]
    amino = comp_id in mklib.AMINO
    placed = set()
    if amino:
        placed = {"H1", "H2", "H3"} if nterm else {"H"}
    for nm in own:
        if nm not in ideal and nm not in placed:
            fault("%s: atom %s not in the dictionary" % (where, nm))
    bonds = [(a, b) for a, b in comp["bonds"] if a in own and b in own]
    nb = na = 0
    regular = set()
    if amino and comp_id in CARBONYL_EXCEPTIONS:
        regular = {"C", "O", "OXT"}
    for a, b in bonds:
        if a in placed or b in placed or regular & {a, b}:
            continue
        d0, d = dist(ideal[a], ideal[b]), dist(xyz(own[a]), xyz(own[b]))
        nb += 1
        WORST[0] = max(WORST[0], abs(d - d0))
        if abs(d - d0) > BOND_TOL:
            fault("%s: bond %s-%s %.3f, dictionary %.3f" % (where, a, b, d, d0))
    for i, (a, b) in enumerate(bonds):
        for c, d in bonds[i + 1:]:
            shared = {a, b} & {c, d}
            if len(shared) != 1:
                continue
            m = shared.pop()
            p, q = ({a, b} - {m}).pop(), ({c, d} - {m}).pop()
            if placed & {p, q, m} or (regular & {p, q, m} and m in regular):
                continue
            v0, v = angle(ideal[p], ideal[m], ideal[q]), angle(xyz(own[p]), xyz(own[m]), xyz(own[q]))
            na += 1
            WORST[1] = max(WORST[1], abs(v - v0))
            if abs(v - v0) > ANGLE_TOL:
                fault("%s: angle %s-%s-%s %.2f, dictionary %.2f" % (where, p, m, q, v, v0))
    # Congruence with the dictionary: all distances between atoms at dictionary positions,
    # and the handedness at every atom with three or more bonds.
    name_in_dict = {nm: nm for nm in own}
    if not amino and mklib.leaving_oxygen(ideal) == "OP2":
        name_in_dict["OP2"] = "OP3"
    fixed = [nm for nm in own if nm not in placed and not (comp_id in CARBONYL_EXCEPTIONS and nm in ("C", "O", "OXT"))]
    for i, a in enumerate(fixed):
        for b in fixed[i + 1:]:
            d0 = dist(ideal[name_in_dict[a]], ideal[name_in_dict[b]])
            if abs(dist(xyz(own[a]), xyz(own[b])) - d0) > 0.005:
                fault("%s: distance %s-%s differs from the dictionary" % (where, a, b))
    nbrs = {}
    for a, b in bonds:
        nbrs.setdefault(a, []).append(b)
        nbrs.setdefault(b, []).append(a)
    for m, ns in nbrs.items():
        if len(ns) < 3:
            continue
        p, q, u = ns[:3]
        vol = lambda f: dot(sub(f(p), f(m)), cross(sub(f(q), f(m)), sub(f(u), f(m))))
        v0 = vol(lambda n: ideal[name_in_dict.get(n, n)])
        v = vol(lambda n: xyz(own[n]))
        if abs(v0) > 0.1 and (v > 0) != (v0 > 0):
            fault("%s: handedness at %s differs from the dictionary" % (where, m))
    # The carbonyl group of an amino acid takes the common geometry.
    if amino:
        cc = COMMON_CARBONYL
        if abs(dist(xyz(own["CA"]), xyz(own["C"])) - cc[0]) > 1e-3 or \
                abs(dist(xyz(own["C"]), xyz(own["O"])) - cc[1]) > 1e-3 or \
                abs(angle(xyz(own["CA"]), xyz(own["C"]), xyz(own["O"])) - cc[2]) > 0.05:
            fault("%s: carbonyl group off the common geometry" % where)
    # The hydrogens placed by the link rules.
    if amino and "N" in own:
        n = xyz(own["N"])
        hs = [h for h in placed if h in own]
        ideal_nh = dist(ideal["N"], ideal["H"])
        for h in hs:
            if abs(dist(n, xyz(own[h])) - ideal_nh) > BOND_TOL:
                fault("%s: bond N-%s" % (where, h))
        if nterm:
            nbs = [xyz(own[x]) for x in hs + ["CA"] + (["CD"] if comp_id == "PRO" else [])]
            for i in range(len(nbs)):
                for j in range(i + 1, len(nbs)):
                    if abs(angle(nbs[i], n, nbs[j]) - mklib.TETRA) > 6.0:
                        fault("%s: ammonium angle at N" % where)
        elif hs:
            pc = xyz(1)
            for x, v in ((pc, None), (xyz(own["CA"]), None)):
                if abs(angle(x, n, xyz(own["H"])) - (360.0 - mklib.PEP_CNCA) / 2.0) > 0.01:
                    fault("%s: amide hydrogen off the bisector" % where)
            if abs(torsion(pc, n, xyz(own["CA"]), xyz(own["H"])) % 360.0 - 180.0) > 0.01:
                fault("%s: amide hydrogen out of the peptide plane" % where)
    return nb, na


def chain_kind(r):
    names = [a["name"] for a in r.atoms[:3]]
    return "amino" if names == ["C", "O", "CA"] else "nucleo" if names == ["O3'", "C4'", "C3'"] else None


def check_assembly(residues, fault):
    """Places every residue type with trailing overlap atoms in front of every type of its
    kind whose own atoms begin with those atoms, and compares."""
    count = 0
    C = mklib
    for r in residues:
        kind = chain_kind(r)
        names = [a["name"] for a in r.atoms]
        want = {"amino": ("C", "O", "CA"), "nucleo": ("O3'", "C4'", "C3'")}.get(kind)
        if not want:
            continue
        # As the build matches overlap atoms by name: scanning from the last atom down to 4.
        found = [next((k for k in range(r.nat, 3, -1) if names[k - 1] == x), None) for x in want]
        if None not in found:
            r.overlap_for_next = found
    for p in residues:
        if not hasattr(p, "overlap_for_next") or p.lasat == p.nat:
            continue
        if base_of(p.name)[0] in C.AMINO and p.name.endswith("C") and p.name[:-1] in C.AMINO + ["CYSS"]:
            continue
        trail = [(k, p.atoms[k - 1]) for k in range(p.lasat + 1, p.nat + 1)]
        for q in residues:
            comp_q, nterm_q = base_of(q.name)
            if comp_q is None or chain_kind(q) != chain_kind(p) or nterm_q:
                continue
            own_first = [q.atoms[q.ifirat - 1 + i]["name"] for i in range(len(trail))]
            if own_first != [a["name"] for _, a in trail]:
                fault("%s followed by %s: trailing overlap atoms %s, own atoms %s"
                      % (p.name, q.name, [a["name"] for _, a in trail], own_first))
                continue
            placed = place_after(p, q)
            k0, a0 = trail[0]
            d = dist(placed[q.ifirat - 1], a0["xyz"])
            if d > 0.002:
                fault("%s followed by %s: %s placed %.3f from the overlap copy" % (p.name, q.name, a0["name"], d))
            # Torsion angles of p through trailing atoms: the same value with the copies as
            # with the atoms of q where they are placed.
            for t in p.tors:
                if max(t["at"]) <= p.lasat:
                    continue
                cp = [p.atoms[k - 1]["xyz"] for k in t["at"]]
                pl = [placed[q.ifirat - 1 + k - p.lasat - 1] if k > p.lasat else p.atoms[k - 1]["xyz"]
                      for k in t["at"]]
                dv = (torsion(*cp) - torsion(*pl) + 180.0) % 360.0 - 180.0
                if abs(dv) > 0.05:
                    fault("%s followed by %s: angle %s differs by %.2f degrees" % (p.name, q.name, t["name"], dv))
            count += 1
    return count


# ---------------------------------------------------------------------------------------------
# The molecule built from test sequences as the build and the coordinate generation do it.

SEQUENCES = [
    "ALAN ARG ASN ASP CYS GLN GLU GLY HIS ILE LEU LYS MET PHE cPRO SER THR TRP TYR VAL CYSS PRO GLYC",
    "PRON GLY CYSSC",
    "GLY",
    "METN LYS ILEC LL LL LL SERN ALA LYSC LL TENS",
    "ADE CYT GUA THY ADE",
    "RGUA URA RADE RCYT",
    "VAL TENS TENS",
]


def simulate(byname, tel, seqtext, fault):
    """Builds the sequence: atom map (overlap rules), bonds, torsion angles; generates the
    coordinates with every torsion angle at a value of its own, and checks bond lengths, the
    measured torsion angles, the moved atom ranges and close contacts."""
    seq = []
    for w in seqtext.split():
        cis = w[0] == "c" and w[1:2].isupper()
        seq.append((byname[w[1:] if cis else w], cis))
    nr = len(seq)
    el = lambda t, a: tel[t.atoms[a - 1]["type"]]
    # Count pass and angle filter.
    ifira, na, kept = [], 0, []
    for r, (t, cis) in enumerate(seq):
        ifira.append(na + 1)
        na += t.lasat - t.ifirat + 1
        keep = []
        for j, ang in enumerate(t.tors):
            i = ang["at"]
            if r == 0 and i[1] < t.ifirat:
                continue
            if r == nr - 1 and i[2] >= t.lasat:
                continue
            keep.append(j)
        kept.append(keep)
    joff = []
    warned = []
    for r, (t, cis) in enumerate(seq):
        if r == 0:
            joff.append([max(0, ifira[0] - t.ifirat + a) for a in range(1, t.nat + 1)])
            continue
        tp = seq[r - 1][0]
        P = ifira[r - 1] - tp.ifirat
        Q = ifira[r] - t.ifirat
        L = max([x["last"] for x in tp.tors], default=-2 ** 31)
        nm = lambda u, a: u.atoms[a - 1]["name"]
        found, rule = None, 0
        for rule in (1, 2, 3, 4):
            got = []
            for m in (1, 2, 3):
                a = None
                if rule == 1:
                    a = next((a for a in range(tp.nat, 3, -1) if nm(tp, a) == nm(t, m)), None)
                elif rule == 2:
                    sp = [a for a in range(tp.nat, 3, -1) if el(tp, a) >= 900]
                    a = sp[3 - m] if len(sp) >= 3 else None
                elif rule == 3:
                    a = next((a for a in range(tp.nat, 3, -1) if nm(tp, a) == nm(tp, m)), None)
                else:
                    a = tp.nat - 3 + m
                    a = a if a > L else None
                got.append(a)
            if None not in got:
                found = got
                break
        if found is None:
            fault("%s: overlap atoms of %s not found" % (seqtext, t.name))
            return
        if rule != 1:
            warned.append((tp.name, t.name))
        joff.append([P + a for a in found] + [Q + a for a in range(4, t.nat + 1)])
    # Atoms, bonds.
    atoms = {}
    prev = 0
    for r, (t, cis) in enumerate(seq):
        for a in range(t.ifirat, t.lasat + 1):
            n = joff[r][a - 1]
            if n != prev + 1:
                fault("%s: mismatch between residue %s and its predecessor" % (seqtext, t.name))
                return
            prev = n
            atoms[n] = (r, a)
    bonds = set()
    for n, (r, a) in atoms.items():
        t = seq[r][0]
        for c in t.atoms[a - 1]["nb"]:
            if c and 1 <= joff[r][c - 1] <= na:
                bonds.add((min(n, joff[r][c - 1]), max(n, joff[r][c - 1])))
    def mel(n):
        r, a = atoms[n]
        return el(seq[r][0], a)

    # Torsion angles in residue order.
    angles = []
    mdihat = 1
    for r, (t, cis) in enumerate(seq):
        o = ifira[r] - t.ifirat
        for j in kept[r]:
            ang = t.tors[j]
            i1, i2, i3, i4 = ang["at"]
            if r == 0 and i1 < t.ifirat:
                mdihat = i1
            ida = [min(joff[r][i - 1], na + 1) for i in ang["at"]]
            lda = na + 1 if ang["last"] < 1 else min(joff[r][ang["last"] - 1], na + 1)
            c = [t.atoms[i - 1]["xyz"] for i in ang["at"]]
            peptide = lda > na and ida[1] in atoms and ida[2] in atoms \
                and mel(ida[1]) == 6 and mel(ida[2]) == 7 and atoms[ida[2]][0] == atoms[ida[1]][0] + 1
            angles.append({"r": r, "name": ang["name"], "ida": ida, "lda": lda,
                           "dval0": math.radians(torsion(*c)), "peptide": peptide, "cis": cis})
    for d, ang in enumerate(angles):
        prev_amino = ang["r"] > 0 and base_of(seq[ang["r"] - 1][0].name)[0] in mklib.AMINO
        if ang["peptide"] != (ang["name"] == "OMEGA" and prev_amino):
            fault("%s: angle %s of residue %d taken as peptide bond: %s" % (seqtext, ang["name"], ang["r"] + 1, ang["peptide"]))
        # Moved range: the bonds that leave it all start at the third defining atom.
        lo, hi = ang["ida"][2] + 1, min(ang["lda"], na)
        for i, j in bonds:
            if (lo <= i <= hi) != (lo <= j <= hi):
                out = j if lo <= i <= hi else i
                if out != ang["ida"][2]:
                    fault("%s: angle %s of residue %d: bond %d-%d leaves its moved atoms" % (seqtext, ang["name"], ang["r"] + 1, i, j))
        for n, (r, a) in atoms.items():
            t = seq[r][0]
            if t.atoms[a - 1]["el"] == 0:
                mem = [joff[r][m - 1] for m in t.atoms[a - 1]["members"]]
                if any((lo <= m <= hi) != (lo <= n <= hi) for m in mem):
                    fault("%s: angle %s moves pseudo atom %d apart from its members" % (seqtext, ang["name"], n))
    # Coordinates with every angle at a value of its own (peptide bonds trans or cis), and in a
    # regular conformation for the contact test.
    target = []
    for d, ang in enumerate(angles):
        if ang["peptide"]:
            target.append(0.0 if ang["cis"] else math.pi)
        else:
            target.append(math.radians(-170.0 + 37.0 * (d % 9)))
    x = generate(seq, ifira, joff, angles, mdihat, na, target)
    for d, ang in enumerate(angles):
        ida = ang["ida"]
        if all(i in x for i in ida):
            v = math.radians(torsion(*[x[i] for i in ida]))
            dv = (v - target[d] + math.pi) % (2 * math.pi) - math.pi
            if abs(dv) > math.radians(0.2):
                fault("%s: angle %s of residue %d measures %.4f, set %.4f" % (seqtext, ang["name"], ang["r"] + 1, v, target[d]))
    # Bond lengths against the library: within a residue its own, between residues those of
    # the later residue's overlap copy.
    for i, j in bonds:
        rj, aj = atoms[j]
        u = seq[rj][0]
        posj = {joff[rj][k - 1]: k for k in range(1, u.nat + 1)}
        d0 = dist(u.atoms[aj - 1]["xyz"], u.atoms[posj[i] - 1]["xyz"])
        if abs(dist(x[i], x[j]) - d0) > 1e-3:
            fault("%s: bond %d-%d stretched by %.6f" % (seqtext, i, j, dist(x[i], x[j]) - d0))
    regular = {"PHI": -120.0, "PSI": 130.0, "ALPHA": -60.0, "BETA": 180.0, "GAMMA": 60.0,
               "CHI": -120.0, "EPSIL": 180.0, "ZETA": -90.0}
    target = [0.0 if a["peptide"] and a["cis"] else math.pi if a["peptide"]
              else math.radians(regular.get(a["name"], 180.0)) for a in angles]
    x = generate(seq, ifira, joff, angles, mdihat, na, target)
    # Close contacts between real atoms more than two bonds apart.
    nb = {n: set() for n in atoms}
    for i, j in bonds:
        nb[i].add(j)
        nb[j].add(i)
    # Only pairs inside an amino acid and pairs of backbone atoms of neighbouring amino acids
    # joined by a trans peptide: other contacts depend on the conformation chosen here (and the
    # sugar pucker of a nucleotide is the dictionary's).
    backbone = {"N", "H", "CA", "HA", "HA2", "HA3", "C", "O", "CB", "CD"}
    real = [n for n in atoms if 0 < tel[seq[atoms[n][0]][0].atoms[atoms[n][1] - 1]["type"]] < 900]
    aname = lambda n: seq[atoms[n][0]][0].atoms[atoms[n][1] - 1]["name"]
    for ii, i in enumerate(real):
        near = nb[i] | {k for j in nb[i] for k in nb[j]}
        for j in real[ii + 1:]:
            ri, rj = atoms[i][0], atoms[j][0]
            if j in near or base_of(seq[ri][0].name)[0] not in mklib.AMINO:
                continue
            if not (ri == rj or (rj == ri + 1 and not seq[rj][1] and aname(i) in backbone and aname(j) in backbone)):
                continue
            if dist(x[i], x[j]) < 1.6:
                fault("%s: atoms %s %d and %s %d %.2f apart" % (seqtext, aname(i), ri + 1, aname(j), rj + 1, dist(x[i], x[j])))
    return len(angles), na, warned


def generate(seq, ifira, joff, angles, mdihat, na, target):
    """Coordinates of atoms 0 to na+1 as the coordinate generation places the residues from
    the library and turns every torsion angle from its library value to its target."""
    x = {}
    for r, (t, cis) in enumerate(seq):
        o = ifira[r] - t.ifirat
        if r == 0:
            x[0] = list(t.atoms[mdihat - 1]["xyz"])
            for k in range(t.ifirat, t.nat + 1):
                if o + k <= na + 1:
                    x[o + k] = list(t.atoms[k - 1]["xyz"])
        else:
            a1, a2, a3 = (x[joff[r][m]] for m in range(3))
            e = unit(sub(a3, a1))
            nn = unit(cross(e, sub(a2, a1)))
            mm = cross(e, nn)
            for k in range(1, t.nat + 1):
                if joff[r][k - 1] <= na + 1:
                    c = t.atoms[k - 1]["xyz"]
                    x[joff[r][k - 1]] = add(a1, add(mul(c[0], e), add(mul(c[1], nn), mul(c[2], mm))))
        mine = [d for d, ang in enumerate(angles) if ang["r"] == r]
        rots = []
        for d in mine:
            ang = angles[d]
            b, c = x[ang["ida"][1]], x[ang["ida"][2]]
            rots.append((d, b, c, target[d] - ang["dval0"]))
        for d, b, c, alpha in reversed(rots):
            ang = angles[d]
            w = unit(sub(c, b))
            for a in range(ang["ida"][2] + 1, min(ang["lda"], o + t.nat, na + 1) + 1):
                if a in x:
                    x[a] = add(mklib.rotate(sub(x[a], c), w, math.degrees(alpha)), c)
    return x



def main(argv):
    top = os.path.dirname(HERE)
    path = argv[0] if argv else os.path.join(top, "data", "lib", "standard.lib")
    data = mklib.find_data(argv[1] if len(argv) > 1 else None)
    if not data:
        sys.stderr.write("checklib: input data (shared/data) not found\n")
        return 77
    return check(path, data)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
