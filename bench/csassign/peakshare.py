#!/usr/bin/env python3
"""The share of expected peaks on the right measured peak after an assignment benchmark run.

    peakshare.py SUFFIX LOG

For each list NAME of the benchmark, NAME.asn.peaks (the assignment written back by the
benchmark macro, one row per placed expected peak with the atom names of its dimensions) is
compared with NAME.SUFFIX.peaks (the simulated list, whose real peaks carry the atoms they were
made from): a row is right when the measured peak of that number was made from the same atoms.
The shares are given of the expected peaks (their counts read from the run's LOG, the lines
"n expected Peaks for list NAME") and of the placed ones.
"""
import re
import sys

LISTS = ["N15HSQC", "HNCO", "HNCACB", "CBCACONH"]


def rows(path):
    """(peak number, atom names) of every row of an XEASY list written with names."""
    out = []
    ndim = 0
    with open(path) as f:
        for line in f:
            if line.startswith("# Number of dimensions"):
                ndim = int(line.split()[-1])
            if line.startswith("#") or not line.strip():
                continue
            fields = line.split("#")[0].split()
            out.append((int(fields[0]), tuple(fields[-ndim:])))
    return out


def main():
    suffix, log = sys.argv[1], sys.argv[2]
    counts = {}
    with open(log) as f:
        for line in f:
            m = re.search(r"(\d+) expected Peaks for list (\S+)", line)
            if m:
                counts[m.group(2)] = int(m.group(1))
    tot = [0, 0, 0]
    for name in LISTS:
        made = {k: a for k, a in rows(f"{name}.{suffix}.peaks") if "-" not in a}
        placed = [(k, a) for k, a in rows(f"{name}.asn.peaks") if "-" not in a]
        right = sum(1 for k, a in placed if made.get(k) == a)
        n = counts.get(name, 0)
        tot = [tot[0] + right, tot[1] + len(placed), tot[2] + n]
        print(f"{name:10s} right {right:4d} of {n:4d} expected ({100.0 * right / max(n, 1):5.1f} %),"
              f" of {len(placed):4d} placed ({100.0 * right / max(len(placed), 1):5.1f} %)")
    print(f"{'all':10s} right {tot[0]:4d} of {tot[2]:4d} expected ({100.0 * tot[0] / max(tot[2], 1):5.1f} %),"
          f" of {tot[1]:4d} placed ({100.0 * tot[0] / max(tot[1], 1):5.1f} %)")


if __name__ == "__main__":
    main()
