#!/usr/bin/env python3
"""moved.py A B: prints how many atoms of the PDB file B lie more than 0.05 A (in x, y or z)
from the atom of the same model, residue and name in A, and how many of B are not in A."""
import sys


def atoms(path):
    res, model = {}, 1
    with open(path) as f:
        for line in f:
            if line.startswith("MODEL"):
                model = int(line.split()[1])
            if line.startswith("ATOM"):
                res[(model, line[21:27], line[12:16])] = [float(line[c:c + 8]) for c in (30, 38, 46)]
    return res


a, b = atoms(sys.argv[1]), atoms(sys.argv[2])
moved = sum(1 for k in b if k in a and max(abs(u - v) for u, v in zip(a[k], b[k])) > 0.05)
print(f"{sys.argv[2]}: {len(b)} atoms, {moved} elsewhere, {sum(1 for k in b if k not in a)} not in {sys.argv[1]}")
