#!/usr/bin/env python3
"""Turns the sequence and the restraint lists of a NEF file into Korva's own files.

Usage: tools/nef2korva.py NEF [--lib FILE] [--out PREFIX] [--xy swap|both]

Writes PREFIX.seq (the sequence in the residue types of the library, terminal forms and cis
prolines included), PREFIX.upl and PREFIX.lol (upper and lower distance limits; the rows that
share a restraint id form one restraint of several assignments), PREFIX.aco (torsion-angle
ranges; rows that share a restraint id are alternatives joined by OR), PREFIX_stereo.kor (a
macro of "atoms stereo" statements, one per diastereotopic group that the restraints name
stereospecifically) and PREFIX.txt (the counts, and every row that was not written with the
reason). A distance list of hydrogen bonds (restraint origin "hbond") goes to PREFIX_hbond.upl
and PREFIX_hbond.lol instead. Each NOESY peak list of 2 or 3 dimensions becomes PREFIX_NAME.peaks
(NAME from its save frame, nef_nmr_spectrum_NAME), an XEASY list as Korva writes it with the
spectrum type (NOESY, N15NOESY or C13NOESY), positions and volumes, its dimensions in the order
of Korva's NOESY types: dimension 1 the proton not bonded to the heavy atom, 2 the proton that
is (found from the one-bond transfer of the list), 3 the heavy atom; assigned dimensions carry
the library atom name (NAME.NUMBER), unassigned ones 0. The same report goes to standard
output. PREFIX defaults to the NEF file's name without its extension; FILE to data/lib/standard.lib
of this repository.

Atom names. NEF names are IUPAC names with two kinds of wildcard: "%" stands for any run of
digits at the end of a name (HB% for both methylene protons, HD1% for the three protons of a
methyl group, HD% of a leucine for all six), and "x"/"y" name the two members of a
diastereotopic pair or pair of methyl groups without saying which is which (HBx and HBy, HDx% and
HDy%). A name maps onto one library atom, or onto the pseudo atom of the library whose members
are exactly the atoms it stands for (HB% onto QB, HD1% of an isoleucine onto QD1, HD% of a
leucine onto QQD); "H" and "HN" are the amide proton H. With --xy swap (the default) x is the
member with the lower name and y the other one (HBx is HB2, HDy% of a leucine is QD2), and the
pair is left free for stereospecific swapping, which finds the assignment. The two ring positions
of a symmetric aromatic ring (HDx and HDy, HEx and HEy of PHE and TYR: the two members of one
pseudo atom, carried by different atoms) are exchanged by the flip of the ring, so x takes the
lower name and y the other one in the same way, with no group to fix. Other x/y names are
refused ("no pair of atoms", "not a diastereotopic pair or ring pair"). With --xy both each
x or y name becomes two assignments, one to each member. A pair named stereospecifically
(HB2, HD1% of a leucine) in the restraints, and never by x or y, gets an "atoms stereo"
statement, so that swapping keeps its assignment.

Rows that are not written: a distance row whose atoms the library lacks, a restraint with such
a row (the other assignments alone would be stricter than the restraint), a lower limit of 0
or none (no restraint; a lower-limit file cannot begin with it), an upper limit missing, a
torsion angle that the library does not have as a free angle of the residue, a torsion-angle
range over the whole circle (upper limit a turn or more above the lower, -180 and 180 or 0
and 400: it restrains nothing, and an OR restraint with such an alternative is left out
whole), a target with a negative uncertainty (no range); and rows
that Korva's readers would refuse: a residue number given twice in the sequence (the first
stands), a negative upper limit, a torsion-angle range of no width (equal limits, a target
with the uncertainty 0, or limits a whole number of turns apart downwards, to the tenth of a
degree that the file holds; Korva would refuse the whole angle file), a peak whose number is
not a whole number from 0 to 2147483647 (a negative one, say), or whose position does not fit
the field of an XEASY line or whose volume is no finite number. Every such row is counted and
listed with its reason.

Files. Every text is made before anything is written, and every file is written to a temporary
file beside it and renamed onto its name only when all are complete: a run that fails leaves
the old files as they were. An input or target that is not a regular file (a device, a FIFO, a
directory) is refused. Every failure is one line "nef2korva: ..." with exit status 1.

Cis peptides: a proline whose CB and CG shifts in the NEF shift list differ by more than
CIS_SHIFT ppm (about 9-10 ppm when the bond before it is cis, 4-5 ppm when trans) is written
cis (cPRO).
"""

import math
import os
import re
import stat
import sys
import tempfile

from nefio import readtext

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)

# CB-CG shift difference of a proline above which the peptide bond before it is taken as cis
# (Schubert, Labudde, Oschkinat & Schmieder, J. Biomol. NMR 24 (2002) 149-154: 4.5 ppm trans,
# 9.2 ppm cis on average).
CIS_SHIFT = 7.0

AMINO = ("ALA ARG ASN ASP CYS GLN GLU GLY HIS ILE LEU LYS MET PHE PRO SER THR TRP TYR VAL").split()


# ---------------------------------------------------------------------------------------------
# NEF (STAR) reading

def tokens(text):
    """The STAR tokens of a text: words, quoted words and semicolon text fields."""
    out = []
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith(';'):
            field = [line[1:]]
            i += 1
            while i < len(lines) and not lines[i].startswith(';'):
                field.append(lines[i])
                i += 1
            out.append(('\n'.join(field), True))
            i += 1
            continue
        j = 0
        n = len(line)
        while j < n:
            c = line[j]
            if c.isspace():
                j += 1
            elif c == '#':
                break
            elif c in '\'"':
                k = j + 1
                while k < n and not (line[k] == c and (k + 1 == n or line[k + 1].isspace())):
                    k += 1
                out.append((line[j + 1:k], True))
                j = k + 1
            else:
                k = j
                while k < n and not line[k].isspace():
                    k += 1
                out.append((line[j:k], False))
                j = k
        i += 1
    return out


class Loop(tuple):
    """One loop: (category, tags, rows), with the name of its save frame (frame) and the
    frame's own tags and values outside loops (items)."""
    frame = ''
    items = {}


def readnef(text):
    """The loops of a NEF text: a list of Loops (category, tags, rows), rows as lists of
    values."""
    loops = []
    tk = tokens(text)
    frame, items = '', {}
    i = 0
    while i < len(tk):
        word, quoted = tk[i]
        if not quoted and word.startswith('save_'):
            frame, items = word[5:], {}
            i += 1
        elif not quoted and word.startswith('_') and i + 1 < len(tk):
            items[word.split('.', 1)[-1]] = tk[i + 1][0]
            i += 2
        elif not quoted and word.lower() == 'loop_':
            i += 1
            tags = []
            while i < len(tk) and not tk[i][1] and tk[i][0].startswith('_'):
                tags.append(tk[i][0])
                i += 1
            values = []
            while i < len(tk) and not (not tk[i][1] and tk[i][0].lower() in ('stop_', 'loop_')
                                       or not tk[i][1] and tk[i][0].startswith('save_')):
                values.append(tk[i][0])
                i += 1
            if i < len(tk) and tk[i][0].lower() == 'stop_':
                i += 1
            if not tags:
                continue
            cat = tags[0].split('.')[0].lstrip('_')
            names = [t.split('.', 1)[1] if '.' in t else t for t in tags]
            if len(values) % len(tags):
                raise ValueError('loop %s: %d values for %d tags' % (cat, len(values), len(tags)))
            rows = [values[k:k + len(tags)] for k in range(0, len(values), len(tags))]
            lp = Loop((cat, names, rows))
            lp.frame, lp.items = frame, items
            loops.append(lp)
        else:
            i += 1
    return loops


def loop(loops, cat):
    """The rows of every loop of a category, as dictionaries by tag."""
    out = []
    for c, names, rows in loops:
        if c == cat:
            out.extend(dict(zip(names, r)) for r in rows)
    return out


def num(v):
    """A NEF number, None for a missing value."""
    if v in ('.', '?', ''):
        return None
    return float(v)


def fits(below, *vals):
    """Whether every given number is finite and below the given magnitude, the largest that
    its field in Korva's restraint files holds (None, a missing value, fits)."""
    return all(v is None or (math.isfinite(v) and abs(v) < below) for v in vals)


def tenths(x):
    """An angle in tenths of a degree as the restraint file writes it (one decimal)."""
    return round(float('%.1f' % x) * 10)


# Why a dihedral restraint is not written: its range covers the whole circle, has no width, or
# is given by a negative uncertainty.
WHOLE = 'the whole circle: restrains nothing'
NOWIDTH = 'a range of no width (both limits on one angle)'
NEGUNC = 'a negative uncertainty: no range'


def peaknum(v):
    """Whether a NEF peak id is a peak number that Korva's peak lists hold: a whole number
    from 0 to 2147483647 (its peak-list reader refuses a negative number)."""
    return re.fullmatch(r'\+?[0-9]+', v) is not None and int(v) <= 2147483647


# ---------------------------------------------------------------------------------------------
# The residue library

class Residue:
    """The atoms of one residue type: names, pseudo atoms with their members, carrying atoms."""

    def __init__(self, name):
        self.name = name
        self.atoms = []        # own atom names in library order
        self.members = {}      # pseudo atom name -> set of the real atoms it stands for
        self.direct = {}       # pseudo atom name -> its direct members (atoms or pseudo atoms)
        self.parent = {}       # proton or pseudo atom -> the heavy atom carrying it
        self.angles = []       # torsion-angle names


def readlib(path):
    """Residue types of a Korva library file by name."""
    res = {}
    lines = readtext(path).splitlines()
    try:
        return readres(lines, res)
    except (IndexError, KeyError, ValueError, RecursionError):
        raise ValueError('%s: a damaged or cut residue library (after %d residue types)'
                         % (path, len(res))) from None


def readres(lines, res):
    """The residue types of the lines of a library file, into res."""
    i = 0
    while i < len(lines):
        w = lines[i].split()
        if len(w) >= 6 and w[0] == 'RESIDUE':
            r = Residue(w[1])
            nang, nat = int(w[2]), int(w[3])
            first, last = int(w[4]), int(w[5])
            for k in range(nang):
                r.angles.append(lines[i + 1 + k].split()[1])
            rows = [lines[i + 1 + nang + k].split() for k in range(nat)]
            names = {int(x[0]): x[1] for x in rows}
            bonds = {int(x[0]): [int(b) for b in x[8:12] if int(b)] for x in rows}
            pseud = {int(x[0]): int(x[12]) for x in rows}
            own = range(first, last + 1)
            for k in own:
                if names[k] not in r.atoms:
                    r.atoms.append(names[k])
            for k in own:
                q = pseud[k]
                if q:
                    r.direct.setdefault(names[q], []).append(names[k])
                if bonds[k] and names[k] not in r.parent:
                    r.parent[names[k]] = names[bonds[k][0]]

            def real(a):
                if a not in r.direct:
                    return {a}
                return set().union(*(real(m) for m in r.direct[a]))
            for q in r.direct:
                r.members[q] = real(q)
                # A pseudo atom is carried by the heavy atom of its members when they share one.
                ps = {r.parent.get(m) for m in r.direct[q]}
                if len(ps) == 1 and None not in ps:
                    r.parent[q] = ps.pop()
            res[r.name] = r
            i += 1 + nang + nat
        else:
            i += 1
    return res


# ---------------------------------------------------------------------------------------------
# Names

def libtype(resname, linking, cis):
    """The library residue type of a NEF residue, or None."""
    if resname not in AMINO:
        return None
    suffix = {'start': 'N', 'end': 'C'}.get(linking, '')
    return resname + suffix


def expand(res, name):
    """The real atoms of a residue type that a NEF name without x/y stands for."""
    if name.endswith('%'):
        pat = re.compile(re.escape(name[:-1]) + r'[0-9]+$')
        return {a for a in res.atoms if pat.match(a) and a not in res.direct}
    if name == 'HN':
        name = 'H'
    if name in res.atoms and name not in res.direct:
        return {name}
    return set()


def single(res, atoms):
    """The one library atom or pseudo atom that stands for exactly these atoms, or None."""
    if len(atoms) == 1:
        return next(iter(atoms))
    best = None
    for q, m in res.members.items():
        if m == atoms and (best is None or res.atoms.index(q) < res.atoms.index(best)):
            best = q
    return best


def pairof(res, atom):
    """The diastereotopic pair (two names, sorted) that an atom or pseudo atom is a member of:
    two protons or two methyl groups carried by one heavy atom; None when there is none."""
    for q, d in res.direct.items():
        if atom in d and len(d) == 2:
            a, b = d
            pa, pb = res.parent.get(a), res.parent.get(b)
            if a in res.direct:
                # Two methyl groups: their carbons hang on one atom.
                pa, pb = res.parent.get(pa), res.parent.get(pb)
            if pa is not None and pa == pb:
                return tuple(sorted(d))
    return None


def ringpair(res, names):
    """True when two atoms are the only members of one pseudo atom without sharing the atom that
    carries them: the two ring positions of a symmetric aromatic ring (HD1 and HD2, HE1 and HE2 of
    PHE and TYR), which the flip of the ring exchanges."""
    return any(sorted(d) == sorted(names) and all(m not in res.direct for m in d)
               for d in res.direct.values())


def mapname(res, name, xy):
    """Maps a NEF atom name of a residue type onto library names.

    Returns (names, kind, group, reason): names is the list of library atoms (one, or two for an
    x/y name with xy "both"); kind is 'stereo' for a name that picks one member of a
    diastereotopic pair by its own name, 'xy' for an x/y name, '' otherwise; group is the pair
    concerned; reason says why the name cannot be mapped (names empty then)."""
    m = re.match(r'^(.*?)([xy])(%?)$', name)
    if m and not m.group(1).endswith(('x', 'y')):
        stem, which, wild = m.groups()
        # The two members: atoms (HBx: HB2, HB3) or groups (HDx%: HD1%, HD2%).
        cands = []
        pat = re.compile(re.escape(stem) + r'([0-9]+)$')
        for a in res.atoms:
            if a in res.direct:
                continue
            g = pat.match(a) if not wild else re.match(re.escape(stem) + r'([0-9])[0-9]+$', a)
            if g:
                cands.append(g.group(1))
        idx = sorted(set(cands), key=int)
        if len(idx) != 2:
            return [], '', None, 'no pair of atoms %s' % (stem + ('n%' if wild else 'n'))
        names = []
        for k in idx:
            n1 = stem + k + wild
            atoms = expand(res, n1) if wild else {n1}
            s = single(res, atoms)
            if s is None:
                return [], '', None, 'no pseudo atom for %s' % n1
            names.append(s)
        group = pairof(res, names[0])
        if group is None or set(group) != set(names):
            if not ringpair(res, names):
                return [], '', None, 'not a diastereotopic pair or ring pair'
            # Ring protons that the ring flip exchanges: no stereospecific group to fix.
            group = None
        if xy == 'both':
            return names, 'xy', group, ''
        return [names[0] if which == 'x' else names[1]], 'xy', group, ''
    atoms = expand(res, name)
    if not atoms:
        return [], '', None, 'no atom %s in %s' % (name, res.name)
    s = single(res, atoms)
    if s is None:
        return [], '', None, 'no pseudo atom for %s in %s' % (name, res.name)
    group = pairof(res, s)
    if group is not None:
        return [s], 'stereo', group, ''
    return [s], '', None, ''


# ---------------------------------------------------------------------------------------------
# Conversion

def fmt(x):
    return ('%.2f' % x)


class Converter:
    def __init__(self, loops, lib, xy='swap'):
        self.lib = lib
        self.xy = xy
        self.refused = []       # (list, id, row text, reason)
        self.counts = {}
        self.seq = []           # (number, NEF name, library type, cis)
        self.rtype = {}         # (chain, number) -> library residue type
        self.groups = {}        # (number, pair) -> set of naming kinds
        self.loops = loops
        self.sequence()
        self.upl, self.lol = self.distances(False)
        self.hbupl, self.hblol = self.distances(True)
        self.aco = self.dihedrals()
        self.spectra = self.peaklists()

    def count(self, key, n=1):
        self.counts[key] = self.counts.get(key, 0) + n

    def sequence(self):
        rows = loop(self.loops, 'nef_sequence')
        chains = sorted({r['chain_code'] for r in rows})
        if len(chains) > 1:
            raise ValueError('more than one chain (%s): not converted' % ' '.join(chains))
        shifts = {}
        for r in loop(self.loops, 'nef_chemical_shift'):
            v = num(r['value'])
            if v is not None:
                shifts[(r['sequence_code'], r['atom_name'])] = v
        self.cis = []
        for r in rows:
            seqc, name, link = r['sequence_code'], r['residue_name'], r['linking']
            # Korva's sequence reader refuses a residue number given twice: the first stands.
            if (r['chain_code'], seqc) in self.rtype:
                self.refused.append(('sequence', seqc, name, 'residue number given twice'))
                self.count('residues refused (number given twice)')
                continue
            t = libtype(name, link, False)
            if t is None or t not in self.lib:
                raise ValueError('residue %s %s: no residue type in the library' % (seqc, name))
            cis = False
            if name == 'PRO':
                cb, cg = shifts.get((seqc, 'CB')), shifts.get((seqc, 'CG'))
                if cb is not None and cg is not None and cb - cg > CIS_SHIFT:
                    cis = True
                    self.cis.append((seqc, cb - cg))
            self.seq.append((seqc, name, t, cis))
            self.rtype[(r['chain_code'], seqc)] = (seqc, t)

    def atom(self, r, k):
        """(residue number, residue type, names, kind, group, reason) of atom k of a row."""
        key = (r['chain_code_%d' % k], r['sequence_code_%d' % k])
        if key not in self.rtype:
            return None, None, [], '', None, 'no residue %s %s' % key
        seqc, t = self.rtype[key]
        nm = r['atom_name_%d' % k]
        names, kind, group, why = mapname(self.lib[t], nm, self.xy)
        return seqc, t, names, kind, group, why

    @staticmethod
    def rowtext(r, n):
        return ' '.join('%s %s %s' % (r['sequence_code_%d' % k], r['residue_name_%d' % k],
                                      r['atom_name_%d' % k]) for k in range(1, n + 1))

    def grouped(self, cat, keep=lambda lst: True):
        """The rows of every restraint of a category (of the lists that keep accepts),
        restraints in file order."""
        out = []
        for lst in (c for c in self.loops if c[0] == cat and keep(c)):
            byid = {}
            for vals in lst[2]:
                r = dict(zip(lst[1], vals))
                rid = r.get('restraint_id', r.get('index'))
                if rid not in byid:
                    byid[rid] = []
                    out.append((rid, byid[rid]))
                byid[rid].append(r)
        return out

    def distances(self, hbond):
        """The upper and lower limits of the distance lists, or with hbond of the lists of
        hydrogen bonds (restraint origin "hbond"), whose counts and rows not written are
        reported apart."""
        upl, lol = [], []
        kind = 'hydrogen-bond' if hbond else 'distance'

        def count(key, n=1):
            self.count(key if not hbond else
                       'hydrogen-bond ' + key.replace('distance ', ''), n)

        def keep(lst):
            origin = getattr(lst, 'items', {}).get('restraint_origin', '')
            return (origin.lower() == 'hbond') == hbond
        for rid, rows in self.grouped('nef_distance_restraint', keep):
            count('distance restraints in the file')
            count('distance rows in the file', len(rows))
            pairs, bad, kinds = [], [], []
            for r in rows:
                a1, a2 = self.atom(r, 1), self.atom(r, 2)
                why = a1[5] or a2[5]
                if why:
                    bad.append((r, why))
                    continue
                for n1 in a1[2]:
                    for n2 in a2[2]:
                        if a1[0] == a2[0] and n1 == n2:
                            bad.append((r, 'the same atom twice'))
                            continue
                        p = ((a1[0], a1[1], n1), (a2[0], a2[1], n2))
                        if p not in pairs and (p[1], p[0]) not in pairs:
                            pairs.append(p)
                kinds += [a1, a2]
            if bad:
                for r, why in bad:
                    self.refused.append((kind, rid, self.rowtext(r, 2), why))
                count('distance restraints refused (an atom not mapped)')
                continue
            if any(r.get('restraint_combination_id', '.') not in ('.', '') for r in rows):
                self.refused.append((kind, rid, self.rowtext(rows[0], 2),
                                     'combination id: not supported'))
                count('distance restraints refused (combination id)')
                continue
            for a in kinds:
                if a[4] is not None:
                    self.groups.setdefault((a[0], a[1], a[4]), set()).add(a[3] or 'whole')
            hi = num(rows[0].get('upper_limit', '.'))
            lo = num(rows[0].get('lower_limit', '.'))
            w = num(rows[0].get('weight', '.'))
            if not fits(1.0e4, hi, lo, w):
                self.refused.append((kind, rid, self.rowtext(rows[0], 2),
                                     'a limit or weight that no restraint file can hold'))
                count('distance restraints refused (a number out of range)')
                continue
            if any(num(r.get('upper_limit', '.')) != hi or num(r.get('lower_limit', '.')) != lo
                   for r in rows):
                count('distance restraints with differing bounds in their rows (first taken)')
            if len(pairs) > 1:
                count('ambiguous distance restraints written (%d assignments)' % len(pairs))
            if hi is None:
                self.refused.append(('upper limit', rid, self.rowtext(rows[0], 2), 'no upper limit'))
                count('upper limits refused (none given)')
            elif hi < 0.0:
                self.refused.append(('upper limit', rid, self.rowtext(rows[0], 2),
                                     'a negative limit'))
                count('upper limits refused (negative)')
            else:
                upl.append((hi, w, pairs))
                count('upper limits written')
            if lo is None or lo <= 0.0:
                count('lower limits left out (0 or none: no restraint)')
            else:
                lol.append((lo, w, pairs))
                count('lower limits written')
        return upl, lol

    def dihedrals(self):
        out = []
        for rid, rows in self.grouped('nef_dihedral_restraint'):
            self.count('dihedral restraints in the file')
            alts, bad = [], []
            for r in rows:
                res = [(r['chain_code_%d' % k], r['sequence_code_%d' % k]) for k in range(1, 5)]
                atoms = [r['atom_name_%d' % k] for k in range(1, 5)]
                # The angle belongs to the residue of its second atom, of its third when the two
                # central atoms lie in different residues (an omega angle).
                key = res[1] if res[1] == res[2] else res[2]
                if key not in self.rtype:
                    bad.append((r, 'no residue %s %s' % key))
                    continue
                seqc, t = self.rtype[key]
                name = r.get('name', '.').upper()
                known = {('C', 'N', 'CA', 'C'): 'PHI', ('N', 'CA', 'C', 'N'): 'PSI',
                         ('CA', 'C', 'N', 'CA'): 'OMEGA'}
                if name in ('.', '?', ''):
                    name = known.get(tuple(atoms), '')
                elif tuple(atoms) in known and known[tuple(atoms)] != name:
                    bad.append((r, 'named %s but its atoms make %s' % (name, known[tuple(atoms)])))
                    continue
                if not name:
                    bad.append((r, 'torsion angle without a name'))
                    continue
                if name not in self.lib[t].angles:
                    bad.append((r, 'no free angle %s in %s' % (name, t)))
                    continue
                lo, hi = num(r.get('lower_limit', '.')), num(r.get('upper_limit', '.'))
                if lo is None or hi is None:
                    v, u = num(r.get('target_value', '.')), num(r.get('target_value_uncertainty', '.'))
                    if v is None or u is None:
                        bad.append((r, 'no limits'))
                        continue
                    # The uncertainty is a half-width: a negative one gives no range.
                    if u < 0.0:
                        bad.append((r, NEGUNC))
                        continue
                    lo, hi = v - u, v + u
                w = num(r.get('weight', '.'))
                if not fits(1.0e4, lo, hi, w):
                    bad.append((r, 'a limit or weight that no restraint file can hold'))
                    continue
                # An upper limit a turn or more above the lower one (-180 and 180, 0 and 400)
                # allows every angle: the restraint restrains nothing.
                if tenths(hi) - tenths(lo) >= 3600:
                    bad.append((r, WHOLE))
                    continue
                # An upper limit below the lower one: the range runs upwards through 180,
                # brought within one turn above the lower limit by whole turns.
                if hi < lo:
                    hi += 360.0
                if hi < lo:
                    hi = lo + (hi - lo) % 360.0
                # Korva's reader refuses limits that fall on one angle of the circle, and
                # with them the whole file: decided on the limits as written, to a tenth of a
                # degree, where a range just short of the whole circle becomes it.
                if tenths(hi) == tenths(lo):
                    bad.append((r, NOWIDTH))
                    continue
                if tenths(hi) - tenths(lo) >= 3600:
                    bad.append((r, WHOLE))
                    continue
                alts.append((seqc, t, name, lo, hi, w))
            if bad:
                for r, why in bad:
                    self.refused.append(('dihedral', rid, self.rowtext(r, 4), why))
                # One alternative over the whole circle satisfies the restraint always.
                kinds = {why for _, why in bad}
                if kinds == {WHOLE}:
                    self.count('dihedral restraints left out (the whole circle: no restraint)')
                elif kinds == {NOWIDTH}:
                    self.count('dihedral restraints refused (a range of no width)')
                elif kinds == {NEGUNC}:
                    self.count('dihedral restraints refused (a negative uncertainty)')
                else:
                    self.count('dihedral restraints refused')
                continue
            out.append(alts)
            self.count('dihedral restraints written')
        return out

    def peaklists(self):
        """The NOESY peak lists: a list of (name, spectrum type, labels, peaks), peaks as lists
        of rows (number, positions, volume, names) in Korva's order of the dimensions."""
        out = []
        frames = []
        for c in self.loops:
            if c[0] in ('nef_spectrum_dimension', 'nef_spectrum_dimension_transfer', 'nef_peak'):
                if not frames or frames[-1][0] != c.frame:
                    frames.append((c.frame, {}))
                frames[-1][1][c[0]] = [dict(zip(c[1], r)) for r in c[2]]
        for frame, lp in frames:
            name = frame[len('nef_nmr_spectrum_'):] if frame.startswith('nef_nmr_spectrum_') \
                else frame
            self.count('peak lists in the file')
            order, why = self.noeorder(lp.get('nef_spectrum_dimension', []),
                                       lp.get('nef_spectrum_dimension_transfer', []))
            if why:
                self.refused.append(('peak list', name, '', why))
                self.count('peak lists not written (no NOESY of 2 or 3 dimensions)')
                continue
            axes = [d['axis_code'] for d in lp['nef_spectrum_dimension']]
            if len(order) == 2:
                spec, labels = 'NOESY', ['H1', 'H2']
            else:
                el = 'N' if axes[order[2] - 1] == '15N' else 'C'
                spec, labels = el + ('15' if el == 'N' else '13') + 'NOESY', ['H1', 'H2', el + '2']
            peaks, byid = [], {}
            for r in lp.get('nef_peak', []):
                pid = r['peak_id']
                pos = [num(r['position_%d' % k]) for k in order]
                v = num(r.get('volume', '.'))
                names = []
                for k in order:
                    a = self.peakatom(r, k)
                    names.append(a)
                # Korva's peak-list reader takes a peak number from 0 to the largest integer
                # it holds, a position in its field of 8 columns with a blank before it, and a
                # finite volume.
                if not peaknum(pid):
                    self.refused.append(('peak', pid, '%s %s' % (
                        name, ' '.join(r['position_%d' % k] for k in order)),
                        'a peak number that no peak list can hold'))
                    self.count('peaks refused (a peak number out of range)')
                    continue
                if not all(x is None or (math.isfinite(x) and ('%8.3f' % x)[0] == ' ')
                           for x in pos) or not fits(math.inf, v):
                    self.refused.append(('peak', pid, '%s %s' % (
                        name, ' '.join(r['position_%d' % k] for k in order)),
                        'a position or volume that no peak list can hold'))
                    self.count('peaks refused (a number out of range)')
                    continue
                if pid not in byid:
                    byid[pid] = []
                    peaks.append((int(pid), pos, v, byid[pid]))
                byid[pid].append(names)
            self.count('peaks written to the list %s' % name, len(peaks))
            out.append((name, spec, labels, peaks))
        return out

    @staticmethod
    def noeorder(dims, transfers):
        """The NEF dimensions in Korva's order of a NOESY (dimension 1 the proton not bonded to
        the heavy atom, 2 the proton that is, 3 the heavy atom), from the one-bond transfer of
        the list; (order, reason) with order empty and the reason when it is not such a list."""
        axes = {int(d['dimension_id']): d['axis_code'] for d in dims}
        hs = sorted(k for k, a in axes.items() if a == '1H')
        heavy = [k for k, a in axes.items() if a != '1H']
        if len(axes) == 2 and len(hs) == 2:
            return hs, ''
        if len(axes) != 3 or len(hs) != 2 or axes[heavy[0]] not in ('13C', '15N'):
            return [], 'dimensions %s' % ' '.join(axes[k] for k in sorted(axes))
        bonded = [k for t in transfers if t['transfer_type'] == 'onebond'
                  for k in (int(t['dimension_1']), int(t['dimension_2']))
                  if heavy[0] in (int(t['dimension_1']), int(t['dimension_2'])) and k in hs]
        if len(bonded) != 1:
            return [], 'no one-bond transfer from a proton to the heavy atom'
        other = [k for k in hs if k != bonded[0]]
        return [other[0], bonded[0], heavy[0]], ''

    def peakatom(self, r, k):
        """The XEASY assignment word of dimension k of a peak row: "-" when unassigned,
        NAME.NUMBER of its library atom otherwise."""
        key = (r.get('chain_code_%d' % k, '.'), r.get('sequence_code_%d' % k, '.'))
        nm = r.get('atom_name_%d' % k, '.')
        if nm in ('.', '?') or key not in self.rtype:
            return '-'
        seqc, t = self.rtype[key]
        names, _, _, why = mapname(self.lib[t], nm, self.xy)
        if why:
            self.refused.append(('peak assignment', r['peak_id'], '%s %s' % (seqc, nm), why))
            return '-'
        return '%s.%s' % (names[0], seqc)

    # -- output

    @staticmethod
    def peakstext(spec, labels, peaks):
        """An XEASY peak list as Korva writes it: positions, volume, assignment numbers 0 (or
        atom names); each alternative of a peak on a line of its own with the peak's number,
        position and volume and an equal share of the volume (#VC)."""
        nd = len(labels)
        lines = ['# Number of dimensions %d\n' % nd, '#FORMAT xeasy%dD\n' % nd]
        lines += ['#INAME %d %s\n' % (i + 1, x) for i, x in enumerate(labels)]
        lines.append('#SPECTRUM %s  %s\n' % (spec, ' '.join(labels)))

        def asg(names):
            if all(a == '-' for a in names):
                return '%6d' * nd % ((0,) * nd)
            return ' ' + ''.join('%-10s' % a for a in names).rstrip()
        for npk, pos, v, rows in peaks:
            line = '%7d' % npk + ''.join('%8.3f' % (x if x is not None else 0.0) for x in pos)
            line += ' 1 U %11.3E%11.3E %s 0' % (v or 0.0, 0.0, 'e' if v is not None else '-')
            vc = ' #VC%8.5f' % (1.0 / len(rows)) if len(rows) > 1 else ''
            for names in rows:
                lines.append(line + asg(names) + vc + '\n')
        return ''.join(lines)

    def seqtext(self):
        return ''.join('%-5s%5s\n' % (('c' + t) if cis else t, n) for n, _, t, cis in self.seq)

    def dcotext(self, lst):
        lines = []
        wid = max(3, max(len(n) for n, _, _, _ in self.seq))
        for bound, w, pairs in lst:
            for k, ((r1, t1, a1), (r2, t2, a2)) in enumerate(pairs):
                b = bound if k == 0 else 0.0
                tail = '  %.2f' % w if k == 0 and w is not None and w != 1.0 else ''
                lines.append('%*s %-5s%-5s%*s %-5s%-5s%7.2f%s\n' % (wid, r1, t1, a1, wid + 1, r2, t2,
                                                                   a2, b, tail))
        return ''.join(lines)

    def acotext(self):
        lines = []
        for alts in self.aco:
            for k, (n, t, name, lo, hi, w) in enumerate(alts):
                tail = ''
                if w is not None and w != 1.0:
                    tail += ' %.2f' % w
                if k < len(alts) - 1:
                    tail += ' OR'
                lines.append('%4s %-5s %-5s%8.1f%8.1f%s\n' % (n, t, name, lo, hi, tail))
        return ''.join(lines)

    def stereo(self):
        """Pairs named stereospecifically and never by x/y: (residue number, type, pair)."""
        out, mixed = [], []
        for (n, t, pair), kinds in self.groups.items():
            if 'stereo' in kinds and 'xy' not in kinds:
                out.append((n, t, pair))
            elif 'stereo' in kinds:
                mixed.append((n, t, pair))
        order = {n: k for k, (n, _, _, _) in enumerate(self.seq)}
        out.sort(key=lambda g: (order[g[0]], g[2]))
        mixed.sort(key=lambda g: (order[g[0]], g[2]))
        return out, mixed

    def stereotext(self, prefix):
        out, mixed = self.stereo()
        lines = ['# The diastereotopic groups that the restraints of %s name stereospecifically:\n'
                 % prefix, '# their assignment is kept fixed under stereospecific swapping.\n']
        for n, t, pair in out:
            lines.append('atoms stereo "%s %s %s"\n' % (pair[0], pair[1], n))
        for n, t, pair in mixed:
            lines.append('# %s %s %s/%s: named both stereospecifically and by x/y, left free\n'
                         % (t, n, pair[0], pair[1]))
        return ''.join(lines)

    def report(self, nef):
        out, mixed = self.stereo()
        lines = ['Conversion of %s\n' % nef]
        lines.append('%6d residues, %d written cis (%s)\n' % (
            len(self.seq), len(self.cis),
            ', '.join('PRO %s: CB-CG %.1f ppm' % c for c in self.cis) or 'none'))
        for k in sorted(self.counts):
            lines.append('%6d %s\n' % (self.counts[k], k))
        lines.append('%6d diastereotopic groups fixed stereospecifically, %d named both ways and '
                     'left free\n' % (len(out), len(mixed)))
        lines.append('%6d rows not written:\n' % len(self.refused))
        for lst, rid, text, why in self.refused:
            lines.append('  %s %s: %s: %s\n' % (lst, rid, text, why))
        return ''.join(lines)


def main(argv):
    args = argv[1:]
    lib = os.path.join(TOP, 'data', 'lib', 'standard.lib')
    out = None
    xy = 'swap'
    nef = None
    while args:
        a = args.pop(0)
        if a == '--lib' and args:
            lib = args.pop(0)
        elif a == '--out' and args:
            out = args.pop(0)
        elif a == '--xy' and args and args[0] in ('swap', 'both'):
            xy = args.pop(0)
        elif nef is None and not a.startswith('--'):
            nef = a
        else:
            sys.stderr.write(__doc__)
            return 2
    if nef is None:
        sys.stderr.write(__doc__)
        return 2
    if out is None:
        out = os.path.splitext(nef)[0]
    # Every text is made before any file is written: a file that cannot be read, is not text,
    # is cut inside a loop or lacks a tag that a row needs is refused with nothing written.
    try:
        loops = readnef(readtext(nef))
        c = Converter(loops, readlib(lib), xy)
        base = os.path.basename(out)
        files = {'.seq': c.seqtext(), '.upl': c.dcotext(c.upl), '.lol': c.dcotext(c.lol),
                 '.aco': c.acotext(), '_stereo.kor': c.stereotext(base),
                 '.txt': c.report(os.path.basename(nef))}
        if c.hbupl or c.hblol:
            files['_hbond.upl'] = c.dcotext(c.hbupl)
            files['_hbond.lol'] = c.dcotext(c.hblol)
        for name, spec, labels, peaks in c.spectra:
            files['_%s.peaks' % name] = c.peakstext(spec, labels, peaks)
    except (OSError, ValueError) as e:
        sys.stderr.write('nef2korva: %s\n' % e)
        return 1
    except KeyError as e:
        sys.stderr.write('nef2korva: %s: a row without the tag %s\n' % (nef, e))
        return 1
    except Exception as e:  # any other damage of the input: refused, never a traceback
        sys.stderr.write('nef2korva: %s: cannot be converted (%s)\n' % (nef, e))
        return 1
    try:
        writeall({out + ext: text for ext, text in files.items()})
    except OSError as e:
        sys.stderr.write('nef2korva: %s\n' % e)
        return 1
    sys.stdout.write(files['.txt'])
    return 0


def writeall(files):
    """Writes every file of a set (name -> text) or none: each text goes to a temporary file
    beside its target first, and only when all are complete are they renamed onto the
    targets, so that a failed run leaves the old files as they were. A target that exists
    and is not a regular file (a directory, a device) is refused before anything is
    written."""
    for name in files:
        if os.path.lexists(name) and not stat.S_ISREG(os.stat(name).st_mode):
            raise OSError('%s: not a regular file' % name)
    mask = os.umask(0)
    os.umask(mask)
    temps = {}
    name = ''
    try:
        for name, text in files.items():
            fd, tmp = tempfile.mkstemp(prefix='.' + os.path.basename(name) + '.',
                                       dir=os.path.dirname(name) or '.')
            temps[name] = tmp
            with os.fdopen(fd, 'w') as f:
                f.write(text)
            os.chmod(tmp, 0o666 & ~mask)
        for name, tmp in temps.items():
            os.replace(tmp, name)
    except OSError as e:
        raise OSError('cannot write %s: %s' % (name, e.strerror or e)) from None
    finally:
        for tmp in temps.values():
            if os.path.lexists(tmp):
                os.remove(tmp)


if __name__ == '__main__':
    sys.exit(main(sys.argv))
