#!/usr/bin/env python3
"""Upper distance limits from the first model of a PDB file, for the restraint file tests.

Usage: pdbupl.py PDBFILE LIBFILE OUTFILE

Every pair of protons of model 1 closer than 5 Angstrom becomes one restraint, its bound the
distance rounded up to the two decimals of the file. Behind them, for each residue with the
protons HB2 and HB3 followed by a residue with H, an ambiguous restraint of the two pairs
HB2-H and HB3-H, bounded by their r^-6 sum rounded up likewise. Only protons that the residue
library names for the residue's type are used. Prints the number of restraints and of
assignments written.

The coordinates are taken from the ATOM records as written (three decimals); nothing here
uses the program under test.
"""
import math
import sys


def libprotons(path):
    """Proton names (atom type beginning with H_) of each residue type of the library."""
    names, res = {}, None
    with open(path) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == "RESIDUE":
                res = w[1]
                names[res] = set()
            elif res and len(w) >= 3 and w[0].isdigit() and w[2].startswith("H_"):
                names[res].add(w[1])
            elif w[0] in ("ATOMTYPES", "CSTABLE", "SPECTRUM", "COMMENT", "KARPLUS"):
                res = None
    return names


def model1(path):
    """Atoms of model 1 in file order: (residue number, residue name, atom name, xyz)."""
    atoms = []
    with open(path) as f:
        for line in f:
            rec = line[:6]
            if rec.startswith("ENDMDL"):
                break
            if rec in ("ATOM  ", "HETATM"):
                xyz = tuple(float(line[c:c + 8]) for c in (30, 38, 46))
                atoms.append((line[22:27].strip(), line[17:20].strip(), line[12:16].strip(), xyz))
    return atoms


def up2(d):
    """The distance rounded up to two decimals, as written."""
    b = math.ceil(d * 100.0) / 100.0
    return b if b >= d else b + 0.01


def main():
    pdb, lib, out = sys.argv[1:4]
    prot = libprotons(lib)
    hs = [a for a in model1(pdb) if a[2] in prot.get(a[1], ())]
    lines, nres, nass = [], 0, 0
    for i in range(len(hs)):
        for j in range(i + 1, len(hs)):
            d = math.dist(hs[i][3], hs[j][3])
            if d < 5.0:
                a, b = hs[i], hs[j]
                lines.append(f"{a[0]} {a[1]} {a[2]} {b[0]} {b[1]} {b[2]} {up2(d):.2f}")
                nres += 1
                nass += 1
    byname = {(a[0], a[2]): a for a in hs}
    order = []
    for a in hs:
        if a[0] not in order:
            order.append(a[0])
    for r, s in zip(order, order[1:]):
        b2, b3, h = byname.get((r, "HB2")), byname.get((r, "HB3")), byname.get((s, "H"))
        if not (b2 and b3 and h):
            continue
        r6 = (math.dist(b2[3], h[3]) ** -6 + math.dist(b3[3], h[3]) ** -6) ** (-1.0 / 6.0)
        if r6 >= 5.0:
            continue
        lines.append(f"{b2[0]} {b2[1]} {b2[2]} {h[0]} {h[1]} {h[2]} {up2(r6):.2f}")
        lines.append(f"{b3[0]} {b3[1]} {b3[2]} {h[0]} {h[1]} {h[2]} 0")
        nres += 1
        nass += 2
    with open(out, "w") as f:
        f.write("# Proton pairs of model 1 closer than 5 A\n")
        for l in lines:
            f.write(l + "\n")
    print(nres, nass)


if __name__ == "__main__":
    main()
