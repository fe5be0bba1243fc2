#!/usr/bin/env python3
"""Writes Korva's standard residue library, data/lib/standard.lib.

Usage: tools/mklib.py [--data DIR] [--out FILE] [--verify]

DIR holds the input data: ccd/ccd_std.cif (extract of the wwPDB Chemical Component
Dictionary, CC0) and bmrb/aa_filt.csv, dna_filt.csv, rna_filt.csv (BMRB chemical-shift
statistics, Apache-2.0). Without --data the folder shared/data is searched beside the
repository and one and two levels further up. --verify writes nothing: it builds the
library, compares it with the file committed under data/lib and runs the checks of
tools/checklib.py; the exit status is 0 when both agree, 77 when the input data is missing.

Where every number comes from:
- Covalent geometry of each residue's own atoms: the dictionary's ideal coordinates
  (pdbx_model_Cartn_*_ideal), used unchanged as a rigid body; only the carbonyl group of the
  amino acids takes one common geometry, the median over the dictionary's amino acids, so
  that every pair of residue types joins alike (this changes ARG and HIS, whose dictionary
  carboxyl has CA-C-O 125.5 and 123.0 degrees against 120.0 in the others).
- Atoms that the dictionary does not place for a residue inside a chain (the bond to the
  neighbouring residue, the overlap copies of its atoms, hydrogens whose bonding changes when
  the residue is linked): the public tables named at the constants below.
- Names of the diastereotopic pairs (methylene hydrogens, guanidinium nitrogens, NH2
  hydrogens): the IUPAC-IUB recommendations as the deposited PDB entries apply them; where
  the dictionary's ideal coordinates name a pair the other way round, the two positions are
  exchanged (stereo_swaps).
- Radii: half the homonuclear outer-limit contact distances of Ramachandran and
  Sasisekharan; masses: IUPAC standard atomic weights; chemical shifts: the BMRB files.
Nothing is taken from any other program's residue library.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
sys.path.insert(0, HERE)

# ---------------------------------------------------------------------------------------------
# Constants and their sources

# Peptide link, Engh & Huber, Acta Cryst. A47 (1991) 392-400: C-N bond, CA-C-N and C-N-CA.
PEP_CN = 1.329
PEP_CACN = 116.2
PEP_CNCA = 121.7
# Phosphodiester link, Parkinson, Vojtechovsky, Clowney, Brunger & Berman, Acta Cryst. D52
# (1996) 57-64: O3'-P bond and C3'-O3'-P angle.
NUC_O3P = 1.607
NUC_C3O3P = 119.7
# Ideal tetrahedral angle, for the hydrogens of an ammonium group placed anew.
TETRA = math.degrees(math.acos(-1.0 / 3.0))

# Torsion values of the standard coordinates. Rotatable angles are turned to their values by
# the coordinate generation, so these only fix where the overlap atoms stand; the peptide
# bond (omega) is trans.
PHI0 = -60.0
OMEGA0 = 180.0
# Proline has no rotatable phi (its ring would open): phi stays at the mean of prolines in
# proteins, -65 degrees (MacArthur & Thornton, J. Mol. Biol. 218 (1991) 397-412).
PRO_PHI = -65.0
EPS0 = -160.0
ZETA0 = -90.0

# Virtual bonds of the linker and tensor residues (no chemistry: they carry no steric
# repulsion). A linker unit spans the trans-peptide CA-CA distance, 3.80 Angstrom, with
# 120 degrees between consecutive units; the tensor residue is a gimbal of three
# perpendicular 1 Angstrom bonds with its axis atoms 1 Angstrom from its origin.
LINK_BOND = 3.80
LINK_TURN = -60.0
TENS_BOND = 1.0

# Steric radii (Angstrom): half the homonuclear outer-limit contact distances of
# Ramachandran & Sasisekharan, Adv. Protein Chem. 23 (1968) 283-437 (H...H 1.9, C...C 3.0,
# N...N 2.6, O...O 2.7). S and P are not in that table: their Bondi radius (J. Phys. Chem. 68
# (1964) 441, 1.80 for both) scaled by the mean ratio of the values above to the Bondi radii
# of C, N and O (1.70, 1.55, 1.52).
BONDI = {"C": 1.70, "N": 1.55, "O": 1.52, "S": 1.80, "P": 1.80}
RADIUS = {"H": 1.9 / 2, "C": 3.0 / 2, "N": 2.6 / 2, "O": 2.7 / 2}
_scale = sum(RADIUS[e] / BONDI[e] for e in "CNO") / 3.0
RADIUS["S"] = BONDI["S"] * _scale
RADIUS["P"] = BONDI["P"] * _scale

# Standard atomic weights (IUPAC, conventional values); the file format has no mass field,
# so they stand in the file's COMMENT block for the atoms command.
MASS = {"H": 1.008, "C": 12.011, "N": 14.007, "O": 15.999, "P": 30.974, "S": 32.06}

ELEMENT = {"H": 1, "C": 6, "N": 7, "O": 8, "P": 15, "S": 16}
DUMMY_ELEMENT = 900  # marks atom types that may stand as overlap atoms (linker, tensor)

# Atom types: name, element symbol (None: pseudo atom, "X": dummy), hydrogen-bond class
# (+1 donor hydrogen, -1 acceptor, 0 none), description.
ATOMTYPES = [
    ("PSEUD", None, 0, "pseudo atom"),
    ("H_AMI", "H", 1, "hydrogen bound to nitrogen"),
    ("H_ALI", "H", 0, "hydrogen bound to tetrahedral carbon"),
    ("H_ARO", "H", 0, "hydrogen bound to trigonal (ring) carbon"),
    ("H_OXY", "H", 1, "hydrogen bound to oxygen"),
    ("H_SUL", "H", 0, "hydrogen bound to sulfur"),
    ("C_ALI", "C", 0, "tetrahedral carbon"),
    ("C_ARO", "C", 0, "trigonal carbon in a ring"),
    ("C_BYL", "C", 0, "trigonal carbon outside rings (carbonyl, carboxyl, guanidinium)"),
    ("N_AMI", "N", 0, "nitrogen with hydrogens or three bonds"),
    ("N_ARO", "N", -1, "ring nitrogen with a lone pair"),
    ("O_BYL", "O", -1, "oxygen with one bond (carbonyl, carboxylate, phosphate)"),
    ("O_HYD", "O", -1, "oxygen with two bonds (hydroxyl, ether, ester)"),
    ("S_SUL", "S", 0, "sulfur"),
    ("P_PHO", "P", 0, "phosphorus"),
    ("DUMMY", "X", 0, "linker and tensor atom"),
]

AMINO = ["ALA", "ARG", "ASN", "ASP", "CYS", "GLN", "GLU", "GLY", "HIS", "ILE",
         "LEU", "LYS", "MET", "PHE", "PRO", "SER", "THR", "TRP", "TYR", "VAL"]
# Library names of the nucleotides (dictionary name -> library name).
NUCLEO = {"DA": "ADE", "DC": "CYT", "DG": "GUA", "DT": "THY",
          "A": "RADE", "C": "RCYT", "G": "RGUA", "U": "URA"}

# Side-chain torsion angles: name and the four defining atoms (IUPAC-IUB 1970 definitions;
# hydroxyl, thiol and ammonium rotations named by the bond they turn about).
CHI = {
    "ARG": [("CHI1", "N CA CB CG"), ("CHI2", "CA CB CG CD"), ("CHI3", "CB CG CD NE"),
            ("CHI4", "CG CD NE CZ")],
    "ASN": [("CHI1", "N CA CB CG"), ("CHI2", "CA CB CG OD1")],
    "ASP": [("CHI1", "N CA CB CG"), ("CHI2", "CA CB CG OD1")],
    "CYS": [("CHI1", "N CA CB SG"), ("CHI2", "CA CB SG HG")],
    "GLN": [("CHI1", "N CA CB CG"), ("CHI2", "CA CB CG CD"), ("CHI3", "CB CG CD OE1")],
    "GLU": [("CHI1", "N CA CB CG"), ("CHI2", "CA CB CG CD"), ("CHI3", "CB CG CD OE1")],
    "HIS": [("CHI1", "N CA CB CG"), ("CHI2", "CA CB CG ND1")],
    "ILE": [("CHI1", "N CA CB CG1"), ("CHI2", "CA CB CG1 CD1")],
    "LEU": [("CHI1", "N CA CB CG"), ("CHI2", "CA CB CG CD1")],
    "LYS": [("CHI1", "N CA CB CG"), ("CHI2", "CA CB CG CD"), ("CHI3", "CB CG CD CE"),
            ("CHI4", "CG CD CE NZ"), ("CHI5", "CD CE NZ HZ1")],
    "MET": [("CHI1", "N CA CB CG"), ("CHI2", "CA CB CG SD"), ("CHI3", "CB CG SD CE")],
    "PHE": [("CHI1", "N CA CB CG"), ("CHI2", "CA CB CG CD1")],
    "SER": [("CHI1", "N CA CB OG"), ("CHI2", "CA CB OG HG")],
    "THR": [("CHI1", "N CA CB OG1"), ("CHI2", "CA CB OG1 HG1")],
    "TRP": [("CHI1", "N CA CB CG"), ("CHI2", "CA CB CG CD1")],
    "TYR": [("CHI1", "N CA CB CG"), ("CHI2", "CA CB CG CD1"), ("CHI6", "CE1 CZ OH HH")],
    "VAL": [("CHI1", "N CA CB CG1")],
}
# Protons that the residues carry at neutral pH differently from the dictionary's neutral
# molecule: the carboxyl protons of the acidic side chains are dropped.
DROP = {"ASP": {"HD2"}, "GLU": {"HE2"}}
# Symmetric aromatic ring protons grouped by one pseudo atom.
RING_PAIRS = {"PHE": [("QD", "HD1 HD2"), ("QE", "HE1 HE2")],
              "TYR": [("QD", "HD1 HD2"), ("QE", "HE1 HE2")]}


# ---------------------------------------------------------------------------------------------
# Vectors

def add(a, b): return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]
def sub(a, b): return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]
def mul(s, a): return [s * a[0], s * a[1], s * a[2]]
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def cross(a, b): return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]
def norm(a): return math.sqrt(dot(a, a))
def unit(a): return mul(1.0 / norm(a), a)
def dist(a, b): return norm(sub(a, b))


def angle(a, b, c):
    """Angle a-b-c in degrees."""
    u, v = unit(sub(a, b)), unit(sub(c, b))
    return math.degrees(math.acos(max(-1.0, min(1.0, dot(u, v)))))


def torsion(a, b, c, d):
    """Torsion angle a-b-c-d in degrees, IUPAC sign."""
    b1, b2, b3 = sub(b, a), sub(c, b), sub(d, c)
    return math.degrees(math.atan2(norm(b2) * dot(b1, cross(b2, b3)), dot(cross(b1, b2), cross(b2, b3))))


def place(a, b, c, bond, ang, tor):
    """The point d with |cd| = bond, angle b-c-d = ang and torsion a-b-c-d = tor."""
    bc = unit(sub(c, b))
    n = unit(cross(sub(b, a), bc))
    m = cross(n, bc)
    ra, rt = math.radians(ang), math.radians(tor)
    d2 = [-bond * math.cos(ra), bond * math.sin(ra) * math.cos(rt), bond * math.sin(ra) * math.sin(rt)]
    return add(c, add(mul(d2[0], bc), add(mul(d2[1], m), mul(d2[2], n))))


def rotate(v, axis, deg):
    """v turned right-handedly about the unit axis by deg degrees."""
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return add(add(mul(c, v), mul(s, cross(axis, v))), mul((1 - c) * dot(axis, v), axis))


def bisector(centre, p, q, bond):
    """The point at bond from centre on the outer bisector of p-centre-q (a planar third bond)."""
    return add(centre, mul(bond, unit(add(unit(sub(centre, p)), unit(sub(centre, q))))))


# ---------------------------------------------------------------------------------------------
# Input data

def cif_tokens(line):
    out, i, n = [], 0, len(line)
    while i < n:
        c = line[i]
        if c.isspace():
            i += 1
        elif c in "\"'":
            j = i + 1
            while j < n and not (line[j] == c and (j + 1 == n or line[j + 1].isspace())):
                j += 1
            out.append(line[i + 1:j])
            i = j + 1
        else:
            j = i
            while j < n and not line[j].isspace():
                j += 1
            out.append(line[i:j])
            i = j
    return out


def read_ccd(path):
    """Components of the dictionary: {id: {"atoms": [...], "bonds": [...]}}, each atom a dict
    of name, element, aromatic, leaving and the ideal coordinates."""
    comps, cur = {}, None
    lines = open(path, encoding="utf-8").read().split("\n")
    i = 0
    while i < len(lines):
        s = lines[i].strip()
        if s.startswith("data_"):
            cur = {"atoms": [], "bonds": []}
            comps[s[5:]] = cur
        elif s == "loop_" and cur is not None:
            i += 1
            tags = []
            while i < len(lines) and lines[i].strip().startswith("_"):
                tags.append(lines[i].strip())
                i += 1
            rows = []
            while i < len(lines):
                t = lines[i].strip()
                if not t or t.startswith("#") or t.startswith("_") or t == "loop_" or t.startswith("data_"):
                    break
                rows.append(cif_tokens(t))
                i += 1
            keys = [t.split(".", 1)[1] for t in tags]
            cat = tags[0].split(".", 1)[0] if tags else ""
            for r in rows:
                d = dict(zip(keys, r))
                if cat == "_chem_comp_atom":
                    cur["atoms"].append({
                        "name": d["atom_id"], "el": d["type_symbol"],
                        "arom": d["pdbx_aromatic_flag"] == "Y",
                        "leave": d["pdbx_leaving_atom_flag"] == "Y",
                        "xyz": [float(d["pdbx_model_Cartn_%s_ideal" % k]) for k in "xyz"]})
                elif cat == "_chem_comp_bond":
                    cur["bonds"].append((d["atom_id_1"], d["atom_id_2"]))
                    if d["value_order"] != "SING" or d["pdbx_aromatic_flag"] == "Y":
                        cur.setdefault("multiple", set()).update((d["atom_id_1"], d["atom_id_2"]))
            continue
        i += 1
    return comps


def read_shifts(path):
    """BMRB statistics: {(comp, atom): (count, min, max, avg, std)}."""
    out = {}
    with open(path, encoding="utf-8") as f:
        head = f.readline().strip().split(",")
        for line in f:
            w = dict(zip(head, line.strip().split(",")))
            if not w.get("std"):
                continue
            out[(w["comp_id"], w["atom_id"])] = (int(w["count"]), float(w["min"]), float(w["max"]),
                                                 float(w["avg"]), float(w["std"]))
    return out


def find_data(arg):
    if arg:
        return arg if os.path.isfile(os.path.join(arg, "ccd", "ccd_std.cif")) else None
    d = TOP
    for _ in range(3):
        d = os.path.dirname(d)
        cand = os.path.join(d, "shared", "data")
        if os.path.isfile(os.path.join(cand, "ccd", "ccd_std.cif")):
            return cand
    return None


# ---------------------------------------------------------------------------------------------
# Residue entries

class Atom:
    def __init__(self, name, el, xyz, src=None):
        self.name = name
        self.el = el            # element symbol, None for a pseudo atom, "X" for a dummy
        self.xyz = list(xyz)
        self.src = src          # dictionary atom whose ideal position it keeps, or None
        self.nb = []            # bonded atoms (names; overlap atoms as "-NAME"/"+NAME")
        self.members = []       # pseudo atom: the atoms it stands for
        self.pseudo = None      # the pseudo atom that stands for this atom
        self.type = None
        self.trigonal = False   # in a double or aromatic bond of the dictionary


class Entry:
    """One residue type under construction: own atoms by name, overlap atoms, torsions."""

    def __init__(self, name, base):
        self.name = name
        self.base = base        # dictionary component the own atoms come from
        self.own = {}           # name -> Atom
        self.lead = []          # leading overlap atoms (copies of the preceding residue's)
        self.trail = []         # trailing overlap atoms (copies of the following residue's)
        self.tors = []          # (name, [four atom keys], moves-to-end flag)
        self.root = None
        self.terminal = None    # own atom through which the chain continues
        self.anchor = {}        # pseudo atom -> heavy atom after whose group it is listed

    def key(self, k):
        """The Atom for a key: NAME (own), -NAME (leading overlap) or +NAME (trailing)."""
        if k[0] == "-":
            return next(a for a in self.lead if a.name == k[1:])
        if k[0] == "+":
            return next(a for a in self.trail if a.name == k[1:])
        return self.own[k]

    def bond(self, a, b):
        self.key(a).nb.append(b)
        self.key(b).nb.append(a)


def from_dictionary(comp, keep):
    """Own atoms of a residue: the dictionary atoms named in keep, bonded as in the dictionary."""
    atoms = {}
    for a in comp["atoms"]:
        if a["name"] in keep:
            atoms[a["name"]] = Atom(a["name"], a["el"], a["xyz"], src=a["name"])
            atoms[a["name"]].trigonal = a["arom"] or a["name"] in comp.get("multiple", ())
    for a, b in comp["bonds"]:
        if a in atoms and b in atoms:
            atoms[a].nb.append(b)
            atoms[b].nb.append(a)
    return atoms


# Stereospecific names. The two hydrogens of a methylene group, the two nitrogens of the
# guanidinium group and the hydrogens of the NH2 groups carry the IUPAC-IUB names (1970) in
# the sense in which the deposited PDB entries apply them: seen from the methylene carbon C
# with P its neighbour towards CA and Q the other, (P - C) x (Q - C) . (H2 - C) < 0; NH1 cis
# to CD about NE-CZ, and on each guanidinium nitrogen HH<n>1 cis to NE; the amide HD21 and
# HE21 trans to OD1 and OE1. The dictionary's ideal coordinates name some of these pairs the
# other way round (the methylene hydrogens of ARG, ILE, LEU and MET, the guanidinium
# nitrogens, the amide hydrogens of GLN); there the two positions of the pair are exchanged.
# The two atoms of a pair are bonded alike, so nothing else changes.
def stereo_swaps(pos, nb, el):
    """The pairs (a, b) whose positions are exchanged, in order, for atoms at pos (name ->
    xyz) bonded as nb (name -> names) with elements el (name -> symbol)."""
    pos = dict(pos)
    swaps = []

    def swap(a, b):
        pos[a], pos[b] = pos[b], pos[a]
        swaps.append((a, b))

    # Bond steps from CA through the side chain (the backbone N and C are not passed).
    steps, todo = {"CA": 0}, ["CA"]
    while todo:
        a = todo.pop(0)
        for b in nb[a]:
            if b in pos and b not in steps and b not in ("N", "C"):
                steps[b] = steps[a] + 1
                todo.append(b)
    for c in sorted(pos):
        hs = sorted(b for b in nb[c] if b in pos and el[b] == "H")
        heavy = [b for b in nb[c] if b in pos and el[b] != "H"]
        if len(hs) != 2 or len(heavy) != 2:
            continue
        h2, h3 = hs
        if h2[:-1] != h3[:-1] or (h2[-1], h3[-1]) != ("2", "3"):
            continue
        if c == "CA":
            p, q = "N", "C"
        else:
            p, q = sorted(heavy, key=lambda b: steps.get(b, 99))
        x = pos[c]
        if dot(cross(sub(pos[p], x), sub(pos[q], x)), sub(pos[h2], x)) > 0.0:
            swap(h2, h3)

    def cis(a, b, c, d):
        return abs(torsion(pos[a], pos[b], pos[c], pos[d])) < 90.0

    if "NH1" in pos and "CD" in pos:
        if not cis("CD", "NE", "CZ", "NH1"):
            for a, b in (("NH1", "NH2"), ("HH11", "HH21"), ("HH12", "HH22")):
                swap(a, b)
        for n in ("1", "2"):
            if not cis("NE", "CZ", "NH" + n, "HH" + n + "1"):
                swap("HH" + n + "1", "HH" + n + "2")
    for oxy, c, n, h in (("OD1", "CG", "ND2", "HD2"), ("OE1", "CD", "NE2", "HE2")):
        if all(k in pos for k in (oxy, c, n, h + "1", h + "2")) and cis(oxy, c, n, h + "1"):
            swap(h + "1", h + "2")
    return swaps


def iupac_names(o):
    """Gives the own atoms o (name -> Atom) the stereospecific names above."""
    pairs = stereo_swaps({k: a.xyz for k, a in o.items()}, {k: a.nb for k, a in o.items()},
                         {k: a.el for k, a in o.items()})
    for a, b in pairs:
        o[a].xyz, o[b].xyz = o[b].xyz, o[a].xyz
        o[a].src, o[b].src = o[b].src, o[a].src


def median(vals):
    v = sorted(vals)
    n = len(v)
    return v[n // 2] if n % 2 else 0.5 * (v[n // 2 - 1] + v[n // 2])


class Carbonyl:
    """Standard geometry of the C, O and CA atoms of a preceding residue as the overlap
    atoms give it: the medians over the dictionary's amino acids."""

    def __init__(self, ccd):
        pos = [{a["name"]: a["xyz"] for a in ccd[r]["atoms"]} for r in AMINO]
        self.cca = median([dist(p["C"], p["CA"]) for p in pos])
        self.co = median([dist(p["C"], p["O"]) for p in pos])
        self.caco = median([angle(p["CA"], p["C"], p["O"]) for p in pos])


def amino_entry(ccd, carb, res, kind):
    """Amino acid res in one of the kinds "", "N" (N-terminal), "C" (C-terminal); res may be
    CYSS, the cysteine of a disulfide bridge."""
    base = "CYS" if res == "CYSS" else res
    comp = ccd[base]
    drop = {a["name"] for a in comp["atoms"] if a["leave"]} | DROP.get(base, set())
    if res == "CYSS":
        drop |= {"HG"}
    if kind == "C":
        drop -= {"OXT"}
    keep = {a["name"] for a in comp["atoms"]} - drop
    if base != "PRO":
        keep |= {"H"}          # re-placed below; the leaving flag is on H2
    e = Entry(res + kind, base)
    e.own = from_dictionary(comp, keep)
    o = e.own
    iupac_names(o)
    pro = base == "PRO"
    nh = dist(*[a["xyz"] for a in comp["atoms"] if a["name"] in ("N", "H")])
    # The carbonyl group takes one geometry in every residue type: inside a chain the
    # coordinate generation lays the following residue's copies of C, O and CA over this
    # residue's atoms, so they must agree for every pair of types. C moves along CA-C and O
    # (and the C-terminal OXT) stay in the dictionary's carbonyl plane.
    ca, c, ox = o["CA"].xyz, o["C"].xyz, o["O"].xyz
    n_ca_c_o = torsion(o["N"].xyz, ca, c, ox)
    if kind == "C":
        o_c_oxt = angle(ox, c, o["OXT"].xyz)
        c_oxt = dist(c, o["OXT"].xyz)
    o["C"].xyz = add(ca, mul(carb.cca, unit(sub(c, ca))))
    o["O"].xyz = place(o["N"].xyz, ca, o["C"].xyz, carb.co, carb.caco, n_ca_c_o)
    if kind == "C":
        o["OXT"].xyz = place(o["N"].xyz, ca, o["C"].xyz, c_oxt, 360.0 - carb.caco - o_c_oxt, n_ca_c_o + 180.0)
    # The preceding residue's C on the planar nitrogen.
    if pro:
        # The peptide C-N-CA angle at that phi. The dictionary's ring (of the free imino acid,
        # CA-N-CD 104 degrees) does not let the nitrogen be planar there as well: the three
        # angles at it add up to about 345 degrees instead of 360.
        cnca = PEP_CNCA
        pc = place(o["C"].xyz, o["CA"].xyz, o["N"].xyz, PEP_CN, cnca, PRO_PHI)
    else:
        cnca = PEP_CNCA
        pc = place(o["C"].xyz, o["CA"].xyz, o["N"].xyz, PEP_CN, cnca, PHI0)
    pca = place(o["CA"].xyz, o["N"].xyz, pc, carb.cca, PEP_CACN, OMEGA0)
    po = place(o["CA"].xyz, o["N"].xyz, pc, carb.co, 360.0 - PEP_CACN - carb.caco, 0.0)
    # Leading overlap atoms in the order C, O, CA: atom 1 is the bond partner of N, the
    # standard frame puts CA on the x axis and O in the xz plane.
    e.lead = [Atom("C", "C", pc), Atom("O", "O", po), Atom("CA", "C", pca)]
    e.bond("-C", "-O")
    e.bond("-C", "-CA")
    if kind == "N":
        # Ammonium group: three hydrogens on the tetrahedral nitrogen, staggered on the
        # bonds of CA, the first anti to C.
        if not pro:
            del o["H"]
            o["N"].nb = [b for b in o["N"].nb if b != "H"]
        names = ["H2", "H3"] if pro else ["H1", "H2", "H3"]
        if pro:
            n, ca, cd = o["N"].xyz, o["CA"].xyz, o["CD"].xyz
            d1 = unit(add(unit(sub(n, ca)), unit(sub(n, cd))))
            d2 = unit(cross(sub(ca, n), sub(cd, n)))
            h = math.radians(TETRA / 2.0)
            pos = [add(n, mul(nh, add(mul(math.cos(h), d1), mul(s * math.sin(h), d2)))) for s in (1, -1)]
        else:
            pos = [place(o["C"].xyz, o["CA"].xyz, o["N"].xyz, nh, TETRA, t) for t in (180.0, 60.0, -60.0)]
        for nm, p in zip(names, pos):
            o[nm] = Atom(nm, "H", p)
            e.bond("N", nm)
    else:
        e.bond("-C", "N")
        if not pro:
            # Amide hydrogen in the peptide plane, on the outer bisector of C-N-CA.
            o["H"].xyz = bisector(o["N"].xyz, pc, o["CA"].xyz, nh)
            o["H"].src = None
    # Trailing overlap atom: the following residue's N, in the plane of CA, C and O.
    pn = place(o["O"].xyz, o["CA"].xyz, o["C"].xyz, PEP_CN, PEP_CACN, 180.0)
    e.trail = [Atom("N", "N", pn)]
    e.bond("C", "+N")
    e.root, e.terminal = "N", "C"
    e.tors.append(("OMEGA", ["-CA", "-C", "N", "CA"], True))
    if not pro:
        e.tors.append(("PHI", ["-C", "N", "CA", "C"], True))
    for nm, atoms in CHI.get(base, []):
        if all(a in o for a in atoms.split()):
            e.tors.append((nm, atoms.split(), False))
    e.tors.append(("PSI", ["N", "CA", "C", "OXT" if kind == "C" else "+N"], True))
    return e


class Phosphate:
    """Where the preceding nucleotide's O3' binds the phosphorus: the angle O3'-P-O5' and the
    torsion C5'-O5'-P-O3' of the leaving OP3 in the dictionary's nucleotides, medians over
    the eight (the thymidine of the dictionary has a distorted phosphate; see below), and
    the median P-O5' bond."""

    def __init__(self, ccd):
        angs, tors, lens = [], [], []
        for c in NUCLEO:
            src = {a["name"]: a["xyz"] for a in ccd[c]["atoms"]}
            lo = leaving_oxygen(src)
            angs.append(angle(src[lo], src["P"], src["O5'"]))
            tors.append(torsion(src["C5'"], src["O5'"], src["P"], src[lo]) % 360.0)
            lens.append(dist(src["P"], src["O5'"]))
        self.ang, self.tor, self.po5 = median(angs), median(tors), median(lens)


def leaving_oxygen(src):
    """The phosphate oxygen that the link replaces: OP3, or OP2 where OP3 stands in OP2's
    place (the dictionary's thymidine lists its two singly bound oxygens the other way round
    from the other nucleotides)."""
    p = src["P"]
    return "OP2" if dot(cross(sub(src["O5'"], p), sub(src["OP1"], p)), sub(src["OP3"], p)) > 0.0 else "OP3"


def nucleotide_entry(ccd, phos, comp_id):
    comp = ccd[comp_id]
    src = {a["name"]: a["xyz"] for a in comp["atoms"]}
    purine = any(a["name"] == "N9" for a in comp["atoms"])
    # Leaving atoms, and the proton of the phosphate, which is charged inside a chain.
    drop = {a["name"] for a in comp["atoms"] if a["leave"]} | {"HOP2", "HOP3"}
    keep = {a["name"] for a in comp["atoms"]} - drop
    e = Entry(NUCLEO[comp_id], comp_id)
    e.own = from_dictionary(comp, keep)
    o = e.own
    if leaving_oxygen(src) == "OP2":
        o["OP2"].xyz = list(src["OP3"])
    # Leading overlap atoms: the preceding residue's O3' and, as the frame that carries the
    # rotations of that residue's EPSIL and ZETA, this residue's own P and O5' as the
    # preceding residue's trailing overlap atoms place them.
    po3 = place(o["C5'"].xyz, o["O5'"].xyz, o["P"].xyz, NUC_O3P, phos.ang, phos.tor)
    e.lead = [Atom("O3'", "O", po3), Atom("P", "P", o["P"].xyz), Atom("O5'", "O", o["O5'"].xyz)]
    e.bond("-O3'", "-P")
    e.bond("-P", "-O5'")
    e.bond("-O3'", "P")
    # Trailing overlap atoms: the following residue's P, OP1, OP2 and O5' (in its own order);
    # OP1 and OP2 only as this residue's own phosphate shape carries them.
    tp = place(o["C4'"].xyz, o["C3'"].xyz, o["O3'"].xyz, NUC_O3P, NUC_C3O3P, EPS0)
    t5 = place(o["C3'"].xyz, o["O3'"].xyz, tp, phos.po5, phos.ang, ZETA0)
    lo = src[leaving_oxygen(src)]
    u1 = unit(sub(lo, src["P"]))
    w = sub(src["O5'"], src["P"])
    u2 = unit(sub(w, mul(dot(w, u1), u1)))
    u3 = cross(u1, u2)
    v1 = unit(sub(o["O3'"].xyz, tp))
    ww = sub(t5, tp)
    v2 = unit(sub(ww, mul(dot(ww, v1), v1)))
    v3 = cross(v1, v2)

    def carry(p):
        d = sub(o[p].xyz, src["P"])
        return add(tp, add(mul(dot(d, u1), v1), add(mul(dot(d, u2), v2), mul(dot(d, u3), v3))))
    e.trail = [Atom("P", "P", tp), Atom("OP1", "O", carry("OP1")), Atom("OP2", "O", carry("OP2")),
               Atom("O5'", "O", t5)]
    e.bond("O3'", "+P")
    e.bond("+P", "+OP1")
    e.bond("+P", "+OP2")
    e.bond("+P", "+O5'")
    e.root, e.terminal = "P", "O3'"
    e.tors = [("ALPHA", ["-O3'", "P", "O5'", "C5'"], True),
              ("BETA", ["P", "O5'", "C5'", "C4'"], True),
              ("GAMMA", ["O5'", "C5'", "C4'", "C3'"], True),
              ("CHI", ["O4'", "C1'", "N9", "C4"] if purine else ["O4'", "C1'", "N1", "C2"], False),
              ("EPSIL", ["C4'", "C3'", "O3'", "+P"], True),
              ("ZETA", ["C3'", "O3'", "+P", "+O5'"], True)]
    return e


def frame_triple(carb):
    """Positions of a preceding residue's C, O and CA in a frame of their own, and the
    direction in which they bind the following residue."""
    c = [0.0, 0.0, 0.0]
    ca = [carb.cca, 0.0, 0.0]
    o = mul(carb.co, [math.cos(math.radians(carb.caco)), 0.0, -math.sin(math.radians(carb.caco))])
    n = place(o, ca, c, 1.0, PEP_CACN, 180.0)
    return c, o, ca, unit(n)


def linker_entry(carb):
    """LL: one unit of a flexible chain of dummy atoms that joins two chains. Its atoms LC,
    LO and LCA stand for the C, O and CA that the following residue binds to."""
    c, o, ca, un = frame_triple(carb)
    e = Entry("LL", None)
    e.lead = [Atom("C", "C", c), Atom("O", "O", o), Atom("CA", "C", ca)]
    e.bond("-C", "-O")
    e.bond("-C", "-CA")
    normal = unit(cross(sub(ca, c), sub(o, c)))
    lc = mul(LINK_BOND, un)
    e.own = {"LC": Atom("LC", "X", lc),
             "LO": Atom("LO", "X", add(lc, rotate(o, normal, LINK_TURN))),
             "LCA": Atom("LCA", "X", add(lc, rotate(ca, normal, LINK_TURN)))}
    e.trail = [Atom("N", "N", add(lc, mul(PEP_CN, rotate(un, normal, LINK_TURN))))]
    e.bond("-C", "LC")
    e.bond("LC", "LO")
    e.bond("LC", "LCA")
    e.bond("LC", "+N")
    e.root = e.terminal = "LC"
    e.tors = [("LT1", ["-CA", "-C", "LC", "LO"], True)]
    return e


def tensor_entry(carb):
    """TENS: the four orientation atoms of an alignment tensor, A0 at the origin and AX, AY,
    AZ one Angstrom along the axes, on a gimbal of three perpendicular rotation bonds."""
    c, o, ca, un = frame_triple(carb)
    e = Entry("TENS", None)
    e.lead = [Atom("C", "C", c), Atom("O", "O", o), Atom("CA", "C", ca)]
    e.bond("-C", "-O")
    e.bond("-C", "-CA")
    normal = unit(cross(sub(ca, c), sub(o, c)))
    ta = mul(TENS_BOND, un)
    w = normal
    v = cross(un, w)
    tb = add(ta, mul(TENS_BOND, w))
    a0 = add(tb, mul(TENS_BOND, v))
    e.own = {"TA": Atom("TA", "X", ta), "TB": Atom("TB", "X", tb), "A0": Atom("A0", "X", a0),
             "AX": Atom("AX", "X", add(a0, w)), "AY": Atom("AY", "X", add(a0, cross(v, w))),
             "AZ": Atom("AZ", "X", add(a0, v))}
    # TC, TO and TCA, a copy of the C, O and CA frame rigid with the axes, are the atoms that a
    # following residue lays its overlap copies over, so that AX, AY and AZ keep their places.
    tc = add(a0, mul(2.0 * TENS_BOND, v))
    e.own["TC"] = Atom("TC", "X", tc)
    e.own["TO"] = Atom("TO", "X", add(tc, o))
    e.own["TCA"] = Atom("TCA", "X", add(tc, ca))
    e.bond("-C", "TA")
    e.bond("TA", "TB")
    e.bond("TB", "A0")
    for a in ("AX", "AY", "AZ"):
        e.bond("A0", a)
    e.bond("AZ", "TC")
    e.bond("TC", "TO")
    e.bond("TC", "TCA")
    e.root = e.terminal = "TA"
    e.tors = [("EUL1", ["-CA", "-C", "TA", "TB"], True),
              ("EUL2", ["-C", "TA", "TB", "A0"], True),
              ("EUL3", ["TA", "TB", "A0", "AX"], True)]
    return e


# ---------------------------------------------------------------------------------------------
# Pseudo atoms, atom types, atom order

def pseudo_atoms(e):
    """Pseudo atoms of the groups of equivalent protons: Q + the common part of the proton
    names (without the leading H) for every heavy atom with two or more protons; QQ + the
    common part for two equal terminal groups on one atom (isopropyl, guanidinium); QD and
    QE for the symmetric ring protons of Phe and Tyr."""
    o = e.own
    groups = []   # (name, members, anchor)
    for name, a in list(o.items()):
        if a.el in ("H", None, "X"):
            continue
        hs = [b for b in a.nb if b in o and o[b].el == "H"]
        if len(hs) >= 2:
            groups.append(("Q" + os.path.commonprefix([h[1:] for h in hs]), hs, name))
    pairs = []
    for nm, members in RING_PAIRS.get(e.base, []):
        m = members.split()
        carriers = [next(b for b in o[h].nb if b in o) for h in m]
        anchor = next(b for b in o[carriers[0]].nb if b in o[carriers[1]].nb and b in o)
        pairs.append((nm, m, anchor))

    def add_pseudo(nm, members, anchor):
        q = Atom(nm, None, [0.0, 0.0, 0.0])
        q.members = members
        o[nm] = q
        e.anchor[nm] = anchor

    for nm, members, anchor in groups + pairs:
        add_pseudo(nm, members, anchor)
        for m in members:
            o[m].pseudo = nm

    def terminal(g):
        return [b for b in o[g[2]].nb if b in o and o[b].el not in ("H", None)]

    for name, a in list(o.items()):
        if a.el in ("H", None, "X"):
            continue
        subs = [g for g in groups if g[2] != name and g[2] in a.nb and terminal(g) == [name]]
        if len(subs) == 2 and len(subs[0][1]) == len(subs[1][1]) \
                and o[subs[0][2]].el == o[subs[1][2]].el:
            nm = "QQ" + os.path.commonprefix([g[0][1:] for g in subs]).rstrip("0123456789")
            add_pseudo(nm, subs[0][1] + subs[1][1], name)
            for g in subs:
                o[g[0]].pseudo = nm
    for q in o.values():
        if q.el is None:
            q.xyz = mul(1.0 / len(q.members), [sum(o[m].xyz[k] for m in q.members) for k in range(3)])


def in_ring(e, atoms):
    """Names of the atoms that lie on a ring of bonds among atoms."""
    ring = set()
    for a in atoms:
        for b in atoms[a].nb:
            if b not in atoms or b < a:
                continue
            # Is b reachable from a without the bond a-b?
            seen, todo = {a}, [a]
            while todo:
                x = todo.pop()
                for y in atoms[x].nb:
                    if y in atoms and y not in seen and not (x == a and y == b):
                        seen.add(y)
                        todo.append(y)
            if b in seen:
                ring |= {a, b}
    return ring


def atom_types(e):
    ring = in_ring(e, e.own)

    def heavy_nb(a):
        return [e.key(b) for b in a.nb]

    def kind(a):
        if a.el is None:
            return "PSEUD"
        if a.el == "X":
            return "DUMMY"
        nbs = heavy_nb(a)
        if a.el == "H":
            c = nbs[0]
            if c.el == "N":
                return "H_AMI"
            if c.el == "O":
                return "H_OXY"
            if c.el == "S":
                return "H_SUL"
            return "H_ARO" if c.trigonal else "H_ALI"
        if a.el == "C":
            if not a.trigonal:
                return "C_ALI"
            return "C_ARO" if a.name in ring else "C_BYL"
        if a.el == "N":
            if any(b.el == "H" for b in nbs) or len(nbs) >= 3:
                return "N_AMI"
            return "N_ARO"
        if a.el == "O":
            return "O_BYL" if len(nbs) == 1 else "O_HYD"
        return {"S": "S_SUL", "P": "P_PHO"}[a.el]

    for a in list(e.own.values()):
        a.type = kind(a)
    # Overlap atoms take the types they have in the residues they stand for.
    for a in e.lead + e.trail:
        a.type = OVERLAP_TYPE[a.name]


OVERLAP_TYPE = {"C": "C_BYL", "O": "O_BYL", "CA": "C_ALI", "N": "N_AMI",
                "O3'": "O_HYD", "P": "P_PHO",
                "OP1": "O_BYL", "OP2": "O_BYL", "O5'": "O_HYD"}


def order_atoms(e):
    """Own atoms in depth-first order from the root, so that every torsion angle moves one
    consecutive block of atoms: at each atom its protons first, then the branches that do
    not lead on to the terminal atom, the branch that leads on last. A pseudo atom follows
    its group as soon as all its members are listed."""
    o = e.own
    out, seen = [], set()
    pseudos = [q for q in o.values() if q.el is None]

    def reach(start, banned):
        """Length of the shortest path from start to the terminal atom avoiding banned."""
        if start == e.terminal:
            return 0
        seen2, frontier, d = {start} | banned, [start], 0
        while frontier:
            d += 1
            nxt = []
            for x in frontier:
                for y in o[x].nb:
                    if y in o and y not in seen2 and o[y].el is not None:
                        if y == e.terminal:
                            return d
                        seen2.add(y)
                        nxt.append(y)
            frontier = nxt
        return None

    def flush(anchor):
        for q in pseudos:
            if q.name not in seen and e.anchor.get(q.name) == anchor and all(m in seen for m in q.members):
                seen.add(q.name)
                out.append(q.name)

    def visit(x):
        seen.add(x)
        out.append(x)
        kids = [y for y in o[x].nb if y in o and y not in seen]
        hs = [y for y in kids if o[y].el == "H"]
        heavy = [y for y in kids if o[y].el != "H"]
        for y in hs:
            seen.add(y)
            out.append(y)
        flush(x)

        def rank(y):
            r = reach(y, seen)
            return (0, 0) if r is None else (1, -r)
        for y in sorted(heavy, key=rank):
            if y not in seen:
                visit(y)
                flush(x)
        flush(x)

    visit(e.root)
    for q in pseudos:
        if q.name not in seen:
            raise SystemExit("mklib: pseudo atom %s of %s not placed" % (q.name, e.name))
    missing = set(o) - seen
    if missing:
        raise SystemExit("mklib: atoms %s of %s not reached" % (sorted(missing), e.name))
    return out


# ---------------------------------------------------------------------------------------------
# Final entry: positions, pointers, standard frame

class Final:
    def __init__(self, e):
        self.name = e.name
        self.base = e.base
        order = order_atoms(e)
        self.atoms = e.lead + [e.own[n] for n in order] + e.trail
        self.keys = ["-" + a.name for a in e.lead] + order + ["+" + a.name for a in e.trail]
        self.pos = {k: i + 1 for i, k in enumerate(self.keys)}
        self.ifirat = len(e.lead) + 1
        self.lasat = len(e.lead) + len(order)
        self.entry = e

        self.nb = []
        for k, a in zip(self.keys, self.atoms):
            p = sorted(self.pos[b] for b in a.nb)
            if len(p) > 4:
                raise SystemExit("mklib: %s %s has more than four bonds" % (e.name, k))
            self.nb.append(p + [0] * (4 - len(p)))
        self.pseudo = [self.pos[a.pseudo] if a.pseudo else 0 for a in self.atoms]
        self.tors = []
        for name, ks, to_end in e.tors:
            p = [self.pos[k] for k in ks]
            if to_end:
                last = 0
            else:
                last = self.block_end(p[2])
            self.tors.append((name, p, last))
        librot([a.xyz for a in self.atoms])

    def block_end(self, a3):
        """Last position of the block of atoms that a rotation about the bond into a3 moves:
        a3's descendants in the depth-first order (the positions after a3 that are reached from
        a3 without passing back through lower positions)."""
        own = set(range(self.ifirat, self.lasat + 1))
        nbr = {i + 1: [x for x in self.nb[i] if x] for i in range(len(self.atoms))}
        reached, todo = {a3}, [a3]
        while todo:
            x = todo.pop()
            for y in nbr[x]:
                if y > a3 and y in own and y not in reached:
                    reached.add(y)
                    todo.append(y)
        # Pseudo atoms have no bonds; they belong to the block when their members do.
        for i in own:
            if self.atoms[i - 1].el is None:
                mem = [self.pos[m] for m in self.atoms[i - 1].members]
                if all(m in reached for m in mem):
                    reached.add(i)
        last = max(reached)
        if set(range(a3, last + 1)) != reached:
            raise SystemExit("mklib: the atoms moved about %s in %s are not consecutive"
                             % (self.keys[a3 - 1], self.name))
        return last


def librot(xyz):
    """Puts the positions into the standard frame: atom 1 at the origin, atom 3 on +x,
    atom 2 in the xz plane with negative z."""
    o = list(xyz[0])
    for p in xyz:
        p[:] = sub(p, o)
    e1 = unit(xyz[2])
    e2 = unit(cross(e1, xyz[1]))
    e3 = cross(e1, e2)
    for p in xyz:
        p[:] = [dot(e1, p), dot(e2, p), dot(e3, p)]


# ---------------------------------------------------------------------------------------------
# Chemical-shift statistics

def shift_lines(finals, stats):
    """Statistics per library atom: BMRB atom names as in the library, methyl groups (M...)
    and ammonium groups (Q...) on the pseudo atoms of their protons. Entries with fewer than
    5 observations are left out (the molecule set-up ignores them)."""
    lines = []
    for f in finals:
        if f.base is None:
            continue
        comp = f.base
        names = {a.name: a for a in f.atoms[f.ifirat - 1:f.lasat]}
        for a in f.atoms[f.ifirat - 1:f.lasat]:
            key = a.name
            cand = [key]
            if a.el is None and len(a.members) == 3 and f.entry.own[a.members[0]].nb[0] in f.entry.own \
                    and f.entry.own[f.entry.own[a.members[0]].nb[0]].el == "C":
                # A methyl group: M and the name, or M and the name without its branch digit
                # where the residue has one methyl group on that branch (ILE MG, MD; THR MG).
                cand = ["M" + key[1:], "M" + key[1:].rstrip("0123456789")]
            for c in cand:
                s = stats.get((comp, c))
                if s and s[0] >= 5:
                    lines.append((f.name, a.name, s))
                    break
    return lines


# ---------------------------------------------------------------------------------------------
# Spectrum types: name, dimension names, paths (weight, path words)

HCH = "?_A?I"   # carbon or nitrogen of an aliphatic or amide spin system, not a carbonyl
SPECTRA = [
    ("NOESY", "H1 H2", [(1.0, "H1:H* ~ H2:H*")]),
    ("N15NOESY", "H1 H2 N2", [(1.0, "H1:H* ~ H2:H* N2:N*")]),
    ("C13NOESY", "H1 H2 C2", [(1.0, "H1:H* ~ H2:H* C2:C*")]),
    ("CCNOESY", "H1 H2 C2 C1", [(1.0, "C1:C* H1:H* ~ H2:H* C2:C*")]),
    ("NNNOESY", "H1 H2 N2 N1", [(1.0, "N1:N* H1:H* ~ H2:H* N2:N*")]),
    ("CNNOESY", "H1 H2 N2 C1", [(1.0, "C1:C* H1:H* ~ H2:H* N2:N*")]),
    ("N15HSQC", "H N", [(1.0, "H:H_AMI N:N*")]),
    ("C13HSQC", "H C", [(1.0, "H:H_ALI C:C*"), (1.0, "H:H_ARO C:C*")]),
    ("COSY", "H1 H2", [(1.0, "H1:H* %s H2:H*" % HCH), (1.0, "H1:H* %s %s H2:H*" % (HCH, HCH)),
                       (1.0, "H1:H_ARO C_ARO C_ARO H2:H_ARO")]),
    ("TOCSY", "H1 H2", [(1.0, "H1:H* " + " ".join([HCH] * n) + " H2:H*") for n in range(1, 7)]
     + [(1.0, "H1:H_ARO " + " ".join(["C_ARO"] * n) + " H2:H_ARO") for n in range(2, 5)]),
    ("HNCA", "H N CA", [(1.0, "H:H_AMI N:N_AMI CA:C_ALI"), (1.0, "H:H_AMI N:N_AMI C_BYL CA:C_ALI")]),
    ("HN(CO)CA", "H N CA", [(1.0, "H:H_AMI N:N_AMI C_BYL CA:C_ALI")]),
    ("HNCO", "H N C", [(1.0, "H:H_AMI N:N_AMI C:C_BYL")]),
    ("HN(CA)CO", "H N C", [(1.0, "H:H_AMI N:N_AMI C_ALI C:C_BYL")]),
    ("HNCACB", "H N C", [(1.0, "H:H_AMI N:N_AMI C:C_ALI"), (1.0, "H:H_AMI N:N_AMI C_ALI C:C_ALI"),
                         (1.0, "H:H_AMI N:N_AMI C_BYL C:C_ALI"),
                         (1.0, "H:H_AMI N:N_AMI C_BYL C_ALI C:C_ALI")]),
    ("CBCA(CO)NH", "H N C", [(1.0, "H:H_AMI N:N_AMI C_BYL C:C_ALI"),
                             (1.0, "H:H_AMI N:N_AMI C_BYL C_ALI C:C_ALI")]),
    ("HBHA(CO)NH", "H N HC", [(1.0, "H:H_AMI N:N_AMI C_BYL C_ALI HC:H_ALI"),
                              (1.0, "H:H_AMI N:N_AMI C_BYL C_ALI C_ALI HC:H_ALI")]),
    ("C(CO)NH", "H N C", [(1.0, "H:H_AMI N:N_AMI C_BYL " + " ".join(["C_ALI"] * (n - 1)) + (" " if n > 1 else "") + "C:C_ALI")
                          for n in range(1, 6)]),
    ("H(CCO)NH", "H N HC", [(1.0, "H:H_AMI N:N_AMI C_BYL " + " ".join(["C_ALI"] * n) + " HC:H_ALI")
                            for n in range(1, 6)]),
    ("HNHA", "H N HA", [(1.0, "H:H_AMI N:N_AMI C_ALI HA:H_ALI")]),
    ("HNHB", "H N HB", [(1.0, "H:H_AMI N:N_AMI C_ALI C_ALI HB:H_ALI")]),
    ("N15TOCSY", "H1 H2 N2", [(1.0, "H1:H_ALI " + " ".join(["C_ALI"] * n) + " N2:N_AMI H2:H_AMI")
                              for n in range(1, 5)]),
    ("HCCH-COSY", "H1 C1 H2", [(1.0, "H1:H_ALI C1:C_ALI H2:H_ALI"),
                               (1.0, "H1:H_ALI C1:C_ALI C_ALI H2:H_ALI")]),
    ("HCCH-TOCSY", "H1 C1 H2", [(1.0, "H1:H_ALI C1:C_ALI " + " ".join(["C_ALI"] * n) + (" " if n else "") + "H2:H_ALI")
                                for n in range(0, 6)]),
]


# ---------------------------------------------------------------------------------------------
# Writing (the layout of the library writer, numbers form)

def f10(x):
    v = round(x, 4)
    if v == 0.0:
        v = 0.0
    return "%10.4f" % v


def f8(x):
    v = round(x, 2)
    if v == 0.0:
        v = 0.0
    return "%8.2f" % v


def a5(s):
    return ("%-5s" % s)[:5]


def write_library(finals, shifts):
    out = []
    out.append("# Korva standard residue library. Written by tools/mklib.py; do not edit.")
    out.append("# Own atoms: ideal coordinates of the wwPDB Chemical Component Dictionary (CC0).")
    out.append("# Chemical-shift statistics: BMRB (filtered statistics, Apache-2.0).")
    out.append("")
    out.append("COMMENT")
    out.append("Atom types (radius, hydrogen-bond class and element under ATOMTYPES):")
    for name, el, hb, desc in ATOMTYPES:
        out.append("  %-5s  %s" % (name, desc))
    out.append("Masses for the atoms command (IUPAC standard atomic weights):")
    out.append("  " + "  ".join("%s %.3f" % (k, MASS[k]) for k in ["H", "C", "N", "O", "P", "S"]))
    out.append("Residue types: the 20 amino acids and CYSS (cysteine of a disulfide bridge, linked")
    out.append("by a link record of the sequence); suffix N: N-terminal (ammonium), suffix C:")
    out.append("C-terminal (carboxylate). A cis peptide bond before a residue is marked in the")
    out.append("sequence (cPRO). Nucleotides ADE CYT GUA THY (DNA), RADE RCYT RGUA URA (RNA), sugars")
    out.append("rigid in the dictionary's pucker. LL: linker unit of dummy atoms between chains, a")
    out.append("3.8 Angstrom virtual bond each. TENS: the alignment-tensor axes AX, AY, AZ about A0,")
    out.append("free to turn, placed after a chain. A residue that follows LL or TENS is joined")
    out.append("through their dummy atoms (with the warning on differently named overlap atoms).")
    out.append("")
    out.append("ATOMTYPES %5d%10.2f" % (len(ATOMTYPES), 0.10))
    for i, (name, el, hb, desc) in enumerate(ATOMTYPES, 1):
        r = 0.0 if el in (None, "X") else RADIUS[el]
        z = 0 if el is None else (DUMMY_ELEMENT if el == "X" else ELEMENT[el])
        out.append("%4d %s%10.2f%5d%5d" % (i, a5(name), r, hb, z))
    out.append("")
    tindex = {t[0]: i for i, t in enumerate(ATOMTYPES, 1)}
    for f in finals:
        out.append("")
        out.append("RESIDUE   %s%5d%5d%5d%5d" % (a5(f.name), len(f.tors), len(f.atoms), f.ifirat, f.lasat))
        for k, (name, p, last) in enumerate(f.tors, 1):
            out.append("%4d %s%5d%5d%10.4f%5d%5d%5d%5d%5d" % (k, a5(name), 0, 0, 0.0, p[0], p[1], p[2], p[3], last))
        for k, a in enumerate(f.atoms, 1):
            nb = f.nb[k - 1]
            out.append("%4d %s%s%5d%s%s%s%s%5d%5d%5d%5d%5d" % (
                k, a5(a.name), a5(a.type), 0, f10(0.0), f10(a.xyz[0]), f10(a.xyz[1]), f10(a.xyz[2]),
                nb[0], nb[1], nb[2], nb[3], f.pseudo[k - 1]))
    out.append("")
    out.append("")
    out.append("CSTABLE   %5d" % len(shifts))
    for i, (res, atom, s) in enumerate(shifts, 1):
        n, lo, hi, avg, sd = s
        out.append("%4d %s %s%8d%s%s%s%s" % (i, a5(res), a5(atom), n, f8(avg), f8(sd), f8(lo), f8(hi)))
    out.append("")
    for name, dims, paths in SPECTRA:
        out.append("")
        out.append("SPECTRUM " + name + " " + "".join(" " + d for d in dims.split()))
        for w, words in paths:
            line = "%6.3f" % w
            for word in words.split():
                if word.startswith("~"):
                    line += "  ~6.0"
                else:
                    line += "  " + word
            out.append(line)
    return "\n".join(out) + "\n"


# ---------------------------------------------------------------------------------------------

def build(data):
    ccd = read_ccd(os.path.join(data, "ccd", "ccd_std.cif"))
    carb = Carbonyl(ccd)
    entries = []
    for kind in ("", "N", "C"):
        for r in AMINO + ["CYSS"]:
            entries.append(amino_entry(ccd, carb, r, kind))
    phos = Phosphate(ccd)
    for c in ["DA", "DC", "DG", "DT", "A", "C", "G", "U"]:
        entries.append(nucleotide_entry(ccd, phos, c))
    entries.append(linker_entry(carb))
    entries.append(tensor_entry(carb))
    finals = []
    for e in entries:
        pseudo_atoms(e)
        atom_types(e)
        finals.append(Final(e))
    stats = {}
    for fn in ("aa_filt.csv", "dna_filt.csv", "rna_filt.csv"):
        stats.update(read_shifts(os.path.join(data, "bmrb", fn)))
    shifts = shift_lines(finals, stats)
    return write_library(finals, shifts), finals


def main(argv):
    data, out, verify = None, os.path.join(TOP, "data", "lib", "standard.lib"), False
    i = 0
    while i < len(argv):
        if argv[i] == "--data":
            data = argv[i + 1]
            i += 2
        elif argv[i] == "--out":
            out = argv[i + 1]
            i += 2
        elif argv[i] == "--verify":
            verify = True
            i += 1
        else:
            sys.stderr.write(__doc__)
            return 2
    data = find_data(data)
    if not data:
        sys.stderr.write("mklib: input data (shared/data) not found; use --data DIR\n")
        return 77
    text, finals = build(data)
    import checklib
    if verify:
        with open(out, encoding="utf-8") as f:
            if f.read() != text:
                sys.stderr.write("mklib: %s differs from what the generator writes\n" % out)
                return 1
    else:
        os.makedirs(os.path.dirname(out), exist_ok=True)
        with open(out, "w", encoding="utf-8") as f:
            f.write(text)
    return checklib.check(out, data)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
