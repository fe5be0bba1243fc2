#!/usr/bin/env python3
"""named.py A B TOL: the atoms of the coordinate file B (PDB or DG) that lie more than TOL
Angstrom (in x, y or z) from the atom of the same model, residue and name in A, each model of
B fitted first onto the same model of A over its N, CA and C atoms; then the first three of
them. A bundle read back from three decimals and regenerated from its torsion angles moves
its atoms by up to 0.1 A, so that a TOL of 0.15 still tells an atom from its partner."""
import math
import sys


def atoms(path):
    res, model = {}, 0
    lines = open(path).read().splitlines()
    if path.endswith(".pdb"):
        for line in lines:
            if line.startswith("MODEL"):
                model = int(line.split()[1])
            if line.startswith("ATOM"):
                key = (max(model, 1), line[22:27].strip(), line[12:16].strip())
                res[key] = [float(line[c:c + 8]) for c in (30, 38, 46)]
        return res
    # A DG bundle: a structure begins where its first atom (serial 1) comes again.
    for line in lines[3:]:
        w = line.split()
        if len(w) < 7:
            continue
        if w[0] == "1":
            model += 1
        res[(model, w[2], w[1])] = [float(x) for x in w[4:7]]
    return res


def jacobi(m):
    """Eigenvalues and eigenvectors (columns) of the symmetric 4 x 4 matrix m."""
    a = [row[:] for row in m]
    v = [[float(i == j) for j in range(4)] for i in range(4)]
    for _ in range(100):
        off = max(abs(a[i][j]) for i in range(4) for j in range(4) if i != j)
        if off < 1e-12:
            break
        for p in range(4):
            for q in range(p + 1, 4):
                if abs(a[p][q]) < 1e-15:
                    continue
                t = 0.5 * math.atan2(2 * a[p][q], a[q][q] - a[p][p])
                c, s = math.cos(t), math.sin(t)
                for k in range(4):
                    akp, akq = a[k][p], a[k][q]
                    a[k][p], a[k][q] = c * akp - s * akq, s * akp + c * akq
                for k in range(4):
                    apk, aqk = a[p][k], a[q][k]
                    a[p][k], a[q][k] = c * apk - s * aqk, s * apk + c * aqk
                for k in range(4):
                    vkp, vkq = v[k][p], v[k][q]
                    v[k][p], v[k][q] = c * vkp - s * vkq, s * vkp + c * vkq
    return [a[i][i] for i in range(4)], v


def fit(p, q):
    """The least-squares motion of the points q onto the points p (unit quaternion)."""
    n = len(p)
    cp = [sum(x[i] for x in p) / n for i in range(3)]
    cq = [sum(x[i] for x in q) / n for i in range(3)]
    s = [[sum((y[i] - cq[i]) * (x[j] - cp[j]) for x, y in zip(p, q)) for j in range(3)]
         for i in range(3)]
    (xx, xy, xz), (yx, yy, yz), (zx, zy, zz) = s
    m = [[xx + yy + zz, yz - zy, zx - xz, xy - yx], [yz - zy, xx - yy - zz, xy + yx, zx + xz],
         [zx - xz, xy + yx, -xx + yy - zz, yz + zy], [xy - yx, zx + xz, yz + zy, -xx - yy + zz]]
    w, v = jacobi(m)
    k = max(range(4), key=lambda i: w[i])
    a, b, c, d = (v[i][k] for i in range(4))
    r = [[a * a + b * b - c * c - d * d, 2 * (b * c - a * d), 2 * (b * d + a * c)],
         [2 * (b * c + a * d), a * a - b * b + c * c - d * d, 2 * (c * d - a * b)],
         [2 * (b * d - a * c), 2 * (c * d + a * b), a * a - b * b - c * c + d * d]]
    return lambda x: [sum(r[i][j] * (x[j] - cq[j]) for j in range(3)) + cp[i] for i in range(3)]


A, B, tol = atoms(sys.argv[1]), atoms(sys.argv[2]), float(sys.argv[3])
for model in sorted(set(k[0] for k in B)):
    keys = [k for k in B if k[0] == model and k in A and k[2] in ("N", "CA", "C")]
    if len(keys) >= 3:
        move = fit([A[k] for k in keys], [B[k] for k in keys])
        for k in [k for k in B if k[0] == model]:
            B[k] = move(B[k])
both = [k for k in B if k in A]
off = [k for k in both if max(abs(u - v) for u, v in zip(A[k], B[k])) > tol]
print(f"{sys.argv[2]}: {len(both)} atoms named as in {sys.argv[1]}, {len(off)} elsewhere")
for k in off[:3]:
    print(f"  model {k[0]} {k[1]} {k[2]}")
