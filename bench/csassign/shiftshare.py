#!/usr/bin/env python3
"""The share of backbone shifts an assignment benchmark run got right, at fixed accuracies.

    shiftshare.py REF.prot RUN.prot [ACCH ACCX]

REF.prot is the reference shift list the benchmark writes (PROTEIN_ref.prot), RUN.prot the
shift list of the graded solution (bench.prot). An atom N, H, CA, CB or C with a reference
shift is right when RUN.prot gives it a shift within ACCH ppm (hydrogen; default 0.03) or ACCX
ppm (carbon and nitrogen; default 0.4) of the reference: the test of eval's T, but with the
accuracies fixed, so that runs made with wider accuracies are graded alike.
"""
import sys

ATOMS = ["H", "N", "CA", "CB", "C"]


def shifts(path):
    """{(atom name, residue number): shift} of an XEASY shift list; 999.0 is no shift."""
    out = {}
    with open(path) as f:
        for line in f:
            fields = line.split("#")[0].split()
            if len(fields) < 5:
                continue
            value = float(fields[1])
            if value != 999.0:
                out[(fields[3], int(fields[4]))] = value
    return out


def main():
    if len(sys.argv) not in (3, 5):
        sys.exit(__doc__)
    ref, run = shifts(sys.argv[1]), shifts(sys.argv[2])
    acch, accx = (float(sys.argv[3]), float(sys.argv[4])) if len(sys.argv) == 5 else (0.03, 0.4)
    total = [0, 0]
    for name in ATOMS:
        acc = acch if name.startswith("H") else accx
        keys = [k for k in ref if k[0] == name]
        right = sum(1 for k in keys if k in run and abs(run[k] - ref[k]) <= acc)
        total[0] += right
        total[1] += len(keys)
        print(f"{name:9s} right {right:4d} of {len(keys):4d} ({100.0 * right / max(len(keys), 1):5.1f} %)")
    print(f"backbone  right {total[0]:4d} of {total[1]:4d} "
          f"({100.0 * total[0] / max(total[1], 1):5.1f} %) at {acch} / {accx} ppm")


if __name__ == "__main__":
    main()
