# Residues with both backbone torsion angles, phi and psi, over all models of a PDB file: the
# residue has the atoms N, CA and C, the residue numbered one lower in its chain a C and the
# one numbered one higher an N. Prints their number.
function endmodel(k, p) {
  for (k in res) {
    split(k, p, SUBSEP)
    if (has[k, "N"] && has[k, "CA"] && has[k, "C"] && has[p[1], p[2] - 1, "C"] &&
        has[p[1], p[2] + 1, "N"])
      total++
  }
  split("", has)
  split("", res)
}
/^MODEL/ || /^ENDMDL/ { endmodel() }
/^ATOM/ {
  name = substr($0, 13, 4)
  gsub(/ /, "", name)
  chain = substr($0, 22, 1)
  r = substr($0, 23, 4) + 0
  res[chain, r] = 1
  has[chain, r, name] = 1
}
END { endmodel(); print total + 0 }
