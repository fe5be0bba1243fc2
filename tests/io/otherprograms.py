#!/usr/bin/env python3
"""The commands of the README's section "Files for other programs", run on a PDB bundle that
korva writes of the deposited 2K2E ensemble (tests/data): the gemmi module of the Debian package
python3-gemmi reads it with three-letter residue names in one chain, and mkdssp of the Debian
package dssp assigns its secondary structure without an error.

Usage: otherprograms.py KORVA SOURCE_DIR. Skipped (exit 77) when gemmi or mkdssp is missing.
The shell commands are taken from the README itself: the indented lines of that section whose
first word is python3, grep or mkdssp, run in order in the directory that holds the bundle.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from pdbreader import SKIP, gemmi_or_skip, run_korva  # noqa: E402

SECTION = "## Files for other programs"


def readme_commands(src):
    """The shell lines of the section, in order."""
    lines, inside = [], False
    with open(os.path.join(src, "README.md")) as f:
        for line in f:
            if line.startswith("## "):
                inside = line.rstrip() == SECTION
                continue
            if inside and line.startswith("    ") and line.split()[0] in ("python3", "grep", "mkdssp"):
                lines.append(line.strip())
    return lines


def main():
    korva, src = sys.argv[1], sys.argv[2]
    gemmi = gemmi_or_skip()
    if gemmi is None:
        return SKIP
    if shutil.which("mkdssp") is None:
        print("skipped: mkdssp (Debian package dssp) is not installed")
        return SKIP
    cmds = readme_commands(src)
    if not any(c.startswith("python3") for c in cmds) or not any(c.startswith("mkdssp") for c in cmds):
        print("the README section %r gives no gemmi or no mkdssp command: %s" % (SECTION, cmds))
        return 1

    with tempfile.TemporaryDirectory() as tmp:
        data = os.path.join(src, "tests", "data")
        if run_korva(korva, src, ["read seq " + os.path.join(data, "nef", "2k2e"),
                                  "read pdb " + os.path.join(data, "pdb", "2k2e.pdb") + " unknown=skip",
                                  "write pdb 2k2e_bundle bfactor=0 all"], tmp) is None:
            return 1
        # The README's python3 is the one that has gemmi, this interpreter.
        bindir = os.path.join(tmp, "bin")
        os.mkdir(bindir)
        os.symlink(sys.executable, os.path.join(bindir, "python3"))
        senv = dict(os.environ, PATH=bindir + os.pathsep + os.environ.get("PATH", ""))
        fails = []
        for c in cmds:
            r = subprocess.run(["sh", "-c", c], cwd=tmp, env=senv, text=True,
                               capture_output=True, timeout=600)
            print("$", c)
            print(r.stdout + r.stderr, end="")
            if r.returncode != 0 or "rror" in r.stderr:
                fails.append("%s: exit %d %s" % (c, r.returncode, r.stderr.strip()))

        st = gemmi.read_structure(os.path.join(tmp, "2k2e_bundle.pdb"))
        chains = sorted({ch.name for ch in st[0]})
        names = [res.name for ch in st[0] for res in ch]
        if len(st) < 2 or chains != ["A"] or any(len(n) != 3 for n in names):
            fails.append("gemmi reads %d models, chains %s, residue names %s..%s" %
                         (len(st), chains, names[:2], names[-2:]))
        dssp = [f for f in os.listdir(tmp) if f.endswith(".dssp")]
        if not dssp:
            fails.append("mkdssp wrote no .dssp file")
        else:
            with open(os.path.join(tmp, dssp[0])) as f:
                text = f.read()
            # The residue table: one line per residue after the header "  #  RESIDUE".
            rows = text.split("  #  RESIDUE", 1)[-1].splitlines()[1:]
            helix = sum(1 for r in rows if len(r) > 16 and r[16] == "H")
            if len(rows) < 150 or helix < 10:
                fails.append("mkdssp output: %d residues, %d in helices" % (len(rows), helix))
    for f in fails:
        print(f)
    return 1 if fails else 0


if __name__ == "__main__":
    sys.exit(main())
