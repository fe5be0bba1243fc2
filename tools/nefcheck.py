#!/usr/bin/env python3
"""Measures the models of a PDB file against the distance and dihedral restraints of a NEF file.

Usage: tools/nefcheck.py NEF PDB [--xy fixed|best] [--average sum|mean|center] [--cut C]

Knows nothing of Korva: atoms are taken from the PDB file by their names, and a NEF name
stands for the atoms whose names it matches ("%" any run of digits at the end; "H" also
matches "HN"). The distance of a restraint is, with --average sum (the default), the r to the
power -6 sum over all atom pairs of all its rows, d = (sum r^-6)^(-1/6); with mean the r to the
power -6 mean, d = (sum r^-6 / n)^(-1/6) over its n pairs; with center each row's distance is
that between the centres of the atoms its two names stand for, and the rows of a restraint
are combined by the r to the power -6 sum. The three tell apart the averaging that a
deposited ensemble was refined with: it meets its restraints only in that one. An x/y name:
with --xy fixed (the default) x is the atom or group with the lower name and y the other, so
that a file written with each model's own stereospecific assignment is measured as it stands;
with --xy best each x/y pair of a model takes the assignment that gives the smaller sum of
violations of the restraints that name it (for a file whose x/y assignment is not known, such
as a deposited ensemble).

Prints per model the number of upper limits violated by more than C (default 0.5) A and the
largest upper- and lower-limit violation, and the number and largest of the torsion-angle
violations (degrees); then the largest of each over all models.
"""

import math
import re
import sys

from nefio import readtext


def tokens(text):
    out = []
    for line in text.splitlines():
        if line.startswith(';'):
            continue
        line = line.split('#', 1)[0]
        for m in re.finditer(r"'([^']*)'|\"([^\"]*)\"|(\S+)", line):
            out.append(next(g for g in m.groups() if g is not None))
    return out


def loops(text):
    """Rows (as dictionaries) of the loops of a NEF text by category."""
    tk = tokens(text)
    out = {}
    i = 0
    while i < len(tk):
        if tk[i].lower() == 'loop_':
            i += 1
            tags = []
            while i < len(tk) and tk[i].startswith('_'):
                tags.append(tk[i])
                i += 1
            vals = []
            while i < len(tk) and tk[i].lower() not in ('stop_', 'loop_') \
                    and not tk[i].startswith('save_'):
                vals.append(tk[i])
                i += 1
            if not tags or any('.' not in t for t in tags):
                raise ValueError('a loop without its tags')
            cat = tags[0].split('.')[0].lstrip('_')
            names = [t.split('.', 1)[1] for t in tags]
            # A loop cut or damaged between its values is refused, not read as fewer rows.
            if len(vals) % len(tags):
                raise ValueError('loop %s: %d values for %d tags' % (cat, len(vals), len(tags)))
            rows = [dict(zip(names, vals[k:k + len(tags)])) for k in range(0, len(vals), len(tags))]
            out.setdefault(cat, []).extend(rows)
        else:
            i += 1
    return out


def models(path):
    """The models of a PDB file: lists of dictionaries (residue number, atom name) -> xyz."""
    out, cur = [], {}
    lines = readtext(path).splitlines()
    for n, line in enumerate(lines, 1):
        if line.startswith(('ATOM', 'HETATM')):
            key = (line[22:27].strip(), line[12:16].strip())
            try:
                xyz = (float(line[30:38]), float(line[38:46]), float(line[46:54]))
            except ValueError:
                xyz = None
            if xyz is None or not all(math.isfinite(c) for c in xyz):
                raise ValueError('%s line %d: no coordinates' % (path, n))
            cur[key] = xyz
        elif line.startswith('ENDMDL') and cur:
            out.append(cur)
            cur = {}
    if cur:
        out.append(cur)
    return out


def matching(model, res, name):
    """The atom names of a residue in a model that a NEF name without x/y stands for."""
    names = [a for (r, a) in model if r == res]
    if name.endswith('%'):
        pat = re.compile(re.escape(name[:-1]) + r'[0-9]+$')
        return [a for a in names if pat.match(a)]
    if name in ('H', 'HN'):
        return [a for a in names if a in ('H', 'HN')]
    return [a for a in names if a == name]


def xysplit(name):
    """(stem, 'x' or 'y', wildcard) of an x/y name, None for another name."""
    m = re.match(r'^(.*?)([xy])(%?)$', name)
    return m.groups() if m else None


def members(model, res, stem, wild):
    """The two members of an x/y pair in name order, each as its list of atom names."""
    names = [a for (r, a) in model if r == res]
    pat = re.compile(re.escape(stem) + (r'([0-9])[0-9]+$' if wild else r'([0-9]+)$'))
    idx = sorted({pat.match(a).group(1) for a in names if pat.match(a)}, key=int)
    return [[a for a in names if pat.match(a) and pat.match(a).group(1) == k] for k in idx]


def centre(model, atoms):
    return [sum(model[a][k] for a in atoms) / len(atoms) for k in range(3)]


def dist(model, rows, average='sum'):
    """The distance of a restraint given as the atom pairs of each of its rows."""
    if average == 'center':
        pts = [(centre(model, sorted({a for a, _ in p})), centre(model, sorted({b for _, b in p})))
               for p in rows]
    else:
        pts = [(model[a], model[b]) for p in rows for a, b in p]
    s = sum(sum((u - v) ** 2 for u, v in zip(p, q)) ** -3 for p, q in pts)
    if average == 'mean':
        s /= len(pts)
    return s ** (-1.0 / 6.0)


def dihedral(p):
    def sub(a, b):
        return [x - y for x, y in zip(a, b)]

    def dot(a, b):
        return sum(x * y for x, y in zip(a, b))

    def cross(a, b):
        return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]
    b0, b1, b2 = sub(p[0], p[1]), sub(p[2], p[1]), sub(p[3], p[2])
    n = math.sqrt(dot(b1, b1))
    b1 = [x / n for x in b1]
    v = sub(b0, [dot(b0, b1) * x for x in b1])
    w = sub(b2, [dot(b2, b1) * x for x in b1])
    return math.degrees(math.atan2(dot(cross(b1, v), w), dot(v, w)))


class Check:
    def __init__(self, nef, xy, average='sum'):
        self.xy = xy
        self.average = average
        lp = loops(nef)
        # A distance list may give upper limits only: its rows then have no lower limit.
        need = {'nef_distance_restraint': ['restraint_id', 'upper_limit'],
                'nef_dihedral_restraint': ['lower_limit', 'upper_limit']}
        need['nef_distance_restraint'] += ['%s_%d' % (t, k) for t in ('sequence_code',
                                           'atom_name') for k in (1, 2)]
        need['nef_dihedral_restraint'] += ['%s_%d' % (t, k) for t in ('sequence_code',
                                           'atom_name') for k in (1, 2, 3, 4)]
        for cat, tags in need.items():
            # The rows of every loop of the category, each with the columns of its own loop.
            for r in lp.get(cat, []):
                lost = [t for t in tags if t not in r]
                if lost:
                    raise ValueError('loop %s without %s' % (cat, ', '.join(lost)))
            # Every limit is a number or missing ('.', '?'), also where the models lack atoms.
            for r in lp.get(cat, []):
                for t in ('lower_limit', 'upper_limit'):
                    try:
                        if r.get(t, '.') not in ('.', '?'):
                            float(r[t])
                    except ValueError:
                        raise ValueError('loop %s: the %s %r is no number'
                                         % (cat, t, r[t])) from None
        self.dist = {}
        for r in lp.get('nef_distance_restraint', []):
            self.dist.setdefault(r['restraint_id'], []).append(r)
        self.dihe = lp.get('nef_dihedral_restraint', [])

    def pairs(self, model, rows, swapped):
        """The atom pairs of each row of a restraint; swapped holds the x/y groups taken the
        other way."""
        out = []
        for r in rows:
            sides = []
            for k in (1, 2):
                res, name = r['sequence_code_%d' % k], r['atom_name_%d' % k]
                xs = xysplit(name)
                if xs:
                    stem, which, wild = xs
                    mem = members(model, res, stem, wild)
                    if len(mem) != 2:
                        return None
                    flip = (res, stem) in swapped
                    pick = (which == 'y') != flip
                    sides.append([(res, a) for a in mem[1 if pick else 0]])
                else:
                    sides.append([(res, a) for a in matching(model, res, name)])
            if not sides[0] or not sides[1]:
                return None
            out.append([(a, b) for a in sides[0] for b in sides[1] if a != b])
        out = [p for p in out if p]
        return out or None

    def violations(self, model, swapped):
        """(upper, lower) violation of each distance restraint, None where atoms are missing."""
        out = {}
        for rid, rows in self.dist.items():
            p = self.pairs(model, rows, swapped)
            if not p:
                out[rid] = None
                continue
            d = dist(model, p, self.average)
            hi = rows[0]['upper_limit']
            lo = rows[0].get('lower_limit', '.')
            up = max(0.0, d - float(hi)) if hi not in ('.', '?') else 0.0
            dn = max(0.0, float(lo) - d) if lo not in ('.', '?') else 0.0
            out[rid] = (up, dn)
        return out

    def groups(self, model):
        """The x/y groups named by the restraints, with the restraints that name them."""
        g = {}
        for rid, rows in self.dist.items():
            for r in rows:
                for k in (1, 2):
                    xs = xysplit(r['atom_name_%d' % k])
                    if xs:
                        g.setdefault((r['sequence_code_%d' % k], xs[0]), set()).add(rid)
        return g

    def model(self, model):
        swapped = set()
        if self.xy == 'best':
            for key, rids in sorted(self.groups(model).items()):
                sub = {rid: self.dist[rid] for rid in rids}

                def cost(sw):
                    s = 0.0
                    for rid, rows in sub.items():
                        p = self.pairs(model, rows, sw)
                        if p:
                            d = dist(model, p, self.average)
                            hi, lo = rows[0]['upper_limit'], rows[0].get('lower_limit', '.')
                            if hi not in ('.', '?'):
                                s += max(0.0, d - float(hi))
                            if lo not in ('.', '?'):
                                s += max(0.0, float(lo) - d)
                    return s
                if cost(swapped | {key}) < cost(swapped):
                    swapped.add(key)
        v = self.violations(model, swapped)
        ang = []
        for r in self.dihe:
            try:
                pts = [model[(r['sequence_code_%d' % k], 'H' if r['atom_name_%d' % k] == 'HN'
                              else r['atom_name_%d' % k])] for k in range(1, 5)]
            except KeyError:
                continue
            t = dihedral(pts)
            lo, hi = float(r['lower_limit']), float(r['upper_limit'])
            width = (hi - lo) % 360.0
            off = (t - lo) % 360.0
            ang.append(0.0 if off <= width else min(off - width, 360.0 - off))
        return v, ang


def main(argv):
    args = argv[1:]
    xy, average, cut = 'fixed', 'sum', 0.5
    files = []
    while args:
        a = args.pop(0)
        if a == '--xy' and args and args[0] in ('fixed', 'best'):
            xy = args.pop(0)
        elif a == '--average' and args and args[0] in ('sum', 'mean', 'center'):
            average = args.pop(0)
        elif a == '--cut' and args and re.fullmatch(r'[0-9]*\.?[0-9]+', args[0]):
            cut = float(args.pop(0))
        else:
            files.append(a)
    if len(files) != 2:
        sys.stderr.write(__doc__)
        return 2
    # Every model is measured before anything is printed: a file that cannot be read, is not
    # text, is cut inside a loop or holds a limit that is no number is refused, and a damaged
    # or cut file never passes as one without violations.
    try:
        chk = Check(readtext(files[0]), xy, average)
        mods = models(files[1])
        if not chk.dist and not chk.dihe:
            raise ValueError('no distance or dihedral restraints in %s' % files[0])
        if not mods:
            raise ValueError('no models with coordinates in %s' % files[1])
        rows = []
        for m in mods:
            v, ang = chk.model(m)
            up = [x[0] for x in v.values() if x]
            dn = [x[1] for x in v.values() if x]
            rows.append(([sum(1 for x in up if x > cut), max(up, default=0.0),
                          max(dn, default=0.0), sum(1 for x in ang if x > 5.0),
                          max(ang, default=0.0)], sum(1 for x in v.values() if x is None)))
    except (OSError, ValueError) as e:
        sys.stderr.write('nefcheck: %s\n' % e)
        return 1
    except Exception as e:  # any other damage of the input: refused, never a traceback
        sys.stderr.write('nefcheck: %s, %s: cannot be measured (%s)\n' % (files[0], files[1], e))
        return 1
    print('model  upl>%.1f  max upl  max lol  aco>5  max aco' % cut)
    worst = [0, 0.0, 0.0, 0, 0.0]
    for k, (row, missing) in enumerate(rows, 1):
        print('%5d %8d %8.2f %8.2f %6d %8.1f%s' % (k, row[0], row[1], row[2], row[3], row[4],
                                                   '  (%d restraints without atoms)' % missing
                                                   if missing else ''))
        worst = [max(a, b) for a, b in zip(worst, row)]
    print('  max %8d %8.2f %8.2f %6d %8.1f' % tuple(worst))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
