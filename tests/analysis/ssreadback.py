#!/usr/bin/env python3
"""The HELIX and SHEET records that korva writes for the ubiquitin bundle (1d3z, ten models),
read back by an independent PDB reader, the gemmi module of the Debian package python3-gemmi.

Usage: ssreadback.py KORVA SOURCE_DIR. The file is taken from ../shared/data/pdb beside the
source tree, else from tests/data/pdb; the test is skipped (exit 77) without the reader or
the file. Ubiquitin's secondary structure: the alpha helix 23-34 and one mixed sheet of five
strands, 1-7, 10-17, 40-45, 48-49 and 66-72, ordered 10-17, 1-7, 66-72, 40-45, 48-49 across
the sheet from its edge strand: the hairpin antiparallel, 66-72 parallel to 1-7, the others
antiparallel.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from pdbreader import SKIP, gemmi_or_skip, run_korva  # noqa: E402


def main():
    korva, src = sys.argv[1], sys.argv[2]
    gemmi = gemmi_or_skip()
    if gemmi is None:
        return SKIP
    data = None
    for d in (os.path.join(src, "..", "shared", "data", "pdb"),
              os.path.join(src, "tests", "data", "pdb")):
        if os.path.isfile(os.path.join(d, "1d3z.pdb")):
            data = os.path.abspath(os.path.join(d, "1d3z.pdb"))
            break
    if data is None:
        print("skipped: no 1d3z.pdb")
        return SKIP

    with tempfile.TemporaryDirectory() as tmp:
        if run_korva(korva, src, ["read seq " + os.path.join(src, "demo", "ubq.seq"),
                                  "read pdb " + data + " unknown=skip",
                                  "structures select",
                                  "write pdb ubq all details",
                                  "write pdb ss ssf"], tmp) is None:
            return 1
        fails = []
        for name in ("ubq.pdb", "ss.pdb"):
            fails += [name + ": " + f for f in check(gemmi, os.path.join(tmp, name))]
    for f in fails:
        print(f)
    return 1 if fails else 0


def check(gemmi, path):
    """The secondary structure that the reader finds in one written file."""
    fails = []
    st = gemmi.read_structure(path)
    num = lambda a: a.res_id.seqid.num
    alpha = [(num(h.start), num(h.end)) for h in st.helices if int(h.pdb_helix_class) == 1]
    print(path, "alpha helices", alpha)
    if not any(abs(a - 23) <= 1 and abs(b - 34) <= 1 for a, b in alpha):
        fails.append("no alpha helix about 23-34: %s" % alpha)
    sheets = [sh for sh in st.sheets]
    print(path, "sheets", [[(num(s.start), num(s.end), s.sense) for s in sh.strands]
                           for sh in sheets])
    five = [sh for sh in sheets if len(sh.strands) == 5]
    if len(five) != 1:
        return fails + ["not one sheet of five strands"]
    strands = five[0].strands
    want = [(10, 17, 0), (1, 7, -1), (66, 72, 1), (40, 45, -1), (48, 49, -1)]
    for s, (wa, wb, ws) in zip(strands, want):
        a, b = num(s.start), num(s.end)
        if not (a <= wb and wa <= b) or s.sense != ws:
            fails.append("strand %d-%d sense %d where %d-%d sense %d lies" %
                         (a, b, s.sense, wa, wb, ws))
    # Every strand after the first names its registration: an atom in it, then one in the
    # strand before it.
    for prev, s in zip(strands, strands[1:]):
        cur, old = (num(s.start), num(s.end)), (num(prev.start), num(prev.end))
        a, b = s.hbond_atom2, s.hbond_atom1
        if not (a.atom_name and b.atom_name and cur[0] <= num(a) <= cur[1] and
                old[0] <= num(b) <= old[1]):
            fails.append("registration %s %d / %s %d of strand %d-%d" %
                         (a.atom_name, num(a), b.atom_name, num(b), cur[0], cur[1]))
    return fails


if __name__ == "__main__":
    sys.exit(main())
