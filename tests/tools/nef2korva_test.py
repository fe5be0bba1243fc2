#!/usr/bin/env python3
"""Tests of tools/nef2korva.py on a small NEF file written here and on the standard library:
the atom names a restraint can give, restraints of several assignments, lower limits of 0,
cis prolines from their shifts, torsion angles, and the rows that cannot be written.

Usage: nef2korva_test.py [KORVA]: with the program given, the angle files written from
damaged ranges are read by it as well."""

import os
import subprocess
import sys
import tempfile
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(TOP, 'tools'))
sys.path.insert(0, os.path.join(TOP, 'tests', 'support'))
import nef2korva  # noqa: E402
from pdbreader import run_korva  # noqa: E402

# The program, when given as the first argument: the files written are then read by it.
KORVA = (os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 and not sys.argv[1].startswith('-')
         else None)

LIB = nef2korva.readlib(os.path.join(TOP, 'data', 'lib', 'standard.lib'))

# Residues 1 MET (N-terminal), 2 LEU, 3 PRO (CB-CG 9.6 ppm: cis), 4 PRO (4.6 ppm: trans),
# 5 VAL, 6 GLY, 7 ALA (C-terminal).
NEF = """data_test
save_nef_molecular_system
   _nef_molecular_system.sf_category nef_molecular_system
   loop_
      _nef_sequence.index _nef_sequence.chain_code _nef_sequence.sequence_code
      _nef_sequence.residue_name _nef_sequence.linking _nef_sequence.residue_variant
      1 A 1 MET start .
      2 A 2 LEU middle .
      3 A 3 PRO middle .
      4 A 4 PRO middle .
      5 A 5 VAL middle .
      6 A 6 GLY middle .
      7 A 7 ALA end .
   stop_
save_
save_nef_chemical_shift_list_x
   loop_
      _nef_chemical_shift.chain_code _nef_chemical_shift.sequence_code
      _nef_chemical_shift.residue_name _nef_chemical_shift.atom_name
      _nef_chemical_shift.value _nef_chemical_shift.value_uncertainty
      A 3 PRO CB 34.1 0.2
      A 3 PRO CG 24.5 0.2
      A 4 PRO CB 32.1 0.2
      A 4 PRO CG 27.5 0.2
   stop_
save_
save_nef_distance_restraint_list_x
   loop_
      _nef_distance_restraint.index _nef_distance_restraint.restraint_id
      _nef_distance_restraint.restraint_combination_id
      _nef_distance_restraint.chain_code_1 _nef_distance_restraint.sequence_code_1
      _nef_distance_restraint.residue_name_1 _nef_distance_restraint.atom_name_1
      _nef_distance_restraint.chain_code_2 _nef_distance_restraint.sequence_code_2
      _nef_distance_restraint.residue_name_2 _nef_distance_restraint.atom_name_2
      _nef_distance_restraint.weight _nef_distance_restraint.target_value
      _nef_distance_restraint.target_value_uncertainty
      _nef_distance_restraint.lower_limit _nef_distance_restraint.upper_limit
      1 1 . A 2 LEU HDx% A 5 VAL HG1% 1.0 . . 1.80 5.00
      2 2 . A 2 LEU H    A 5 VAL H    1.0 . . 0.00 4.00
      3 3 . A 2 LEU HA   A 5 VAL HA   1.0 . . 2.00 4.50
      4 3 . A 2 LEU HBy  A 5 VAL HA   1.0 . . 2.00 4.50
      5 3 . A 2 LEU HG   A 5 VAL HB   1.0 . . 2.00 4.50
      6 4 . A 1 MET HE%  A 2 LEU HZ   1.0 . . . 5.50
      7 5 . A 1 MET H1   A 7 ALA OXT  1.0 . . . 6.00
   stop_
save_
save_nef_dihedral_restraint_list_x
   loop_
      _nef_dihedral_restraint.index _nef_dihedral_restraint.restraint_id
      _nef_dihedral_restraint.restraint_combination_id
      _nef_dihedral_restraint.chain_code_1 _nef_dihedral_restraint.sequence_code_1
      _nef_dihedral_restraint.residue_name_1 _nef_dihedral_restraint.atom_name_1
      _nef_dihedral_restraint.chain_code_2 _nef_dihedral_restraint.sequence_code_2
      _nef_dihedral_restraint.residue_name_2 _nef_dihedral_restraint.atom_name_2
      _nef_dihedral_restraint.chain_code_3 _nef_dihedral_restraint.sequence_code_3
      _nef_dihedral_restraint.residue_name_3 _nef_dihedral_restraint.atom_name_3
      _nef_dihedral_restraint.chain_code_4 _nef_dihedral_restraint.sequence_code_4
      _nef_dihedral_restraint.residue_name_4 _nef_dihedral_restraint.atom_name_4
      _nef_dihedral_restraint.weight _nef_dihedral_restraint.target_value
      _nef_dihedral_restraint.target_value_uncertainty
      _nef_dihedral_restraint.lower_limit _nef_dihedral_restraint.upper_limit
      _nef_dihedral_restraint.name
      1 1 . A 1 MET C A 2 LEU N A 2 LEU CA A 2 LEU C 1.0 -60.0 0.0 -90.0 -30.0 PHI
      2 2 . A 5 VAL N A 5 VAL CA A 5 VAL C A 6 GLY N 1.0 155.0 0.0 115.0 -165.0 PSI
      3 3 . A 3 PRO C A 4 PRO N A 4 PRO CA A 4 PRO C 1.0 -65.0 0.0 -85.0 -45.0 PHI
      4 4 . A 5 VAL N A 5 VAL CA A 5 VAL C A 6 GLY N 1.0 . . -60.0 -20.0 PHI
   stop_
save_
"""


class Names(unittest.TestCase):
    def test_name_table(self):
        # (residue type, NEF name, library names, kind)
        cases = [
            ('LEU', 'HB%', ['QB'], ''),            # methylene pair as a whole
            ('GLN', 'HG%', ['QG'], ''),
            ('ALA', 'HB%', ['QB'], ''),            # methyl group
            ('ILE', 'HD1%', ['QD1'], ''),
            ('ILE', 'HG2%', ['QG2'], ''),
            ('LEU', 'HD1%', ['QD1'], 'stereo'),    # one methyl of an isopropyl group by name
            ('LEU', 'HD2%', ['QD2'], 'stereo'),
            ('LEU', 'HDx%', ['QD1'], 'xy'),        # x/y: the members in name order
            ('LEU', 'HDy%', ['QD2'], 'xy'),
            ('LEU', 'HD%', ['QQD'], ''),           # both methyl groups
            ('VAL', 'HG%', ['QQG'], ''),
            ('VAL', 'HGx%', ['QG1'], 'xy'),
            ('LEU', 'HBx', ['HB2'], 'xy'),
            ('LEU', 'HBy', ['HB3'], 'xy'),
            ('LEU', 'HB2', ['HB2'], 'stereo'),
            ('ILE', 'HG1y', ['HG13'], 'xy'),
            ('GLY', 'HAx', ['HA2'], 'xy'),
            ('GLY', 'HA%', ['QA'], ''),
            ('GLN', 'HE2x', ['HE21'], 'xy'),       # amide NH2 pair
            ('PHE', 'HD%', ['QD'], ''),            # ring protons: a pseudo atom, no pair
            ('PHE', 'HD1', ['HD1'], ''),
            ('TYR', 'HDx', ['HD1'], 'xy'),         # ring positions that the ring flip exchanges
            ('TYR', 'HDy', ['HD2'], 'xy'),
            ('PHE', 'HEx', ['HE1'], 'xy'),
            ('PHE', 'HEy', ['HE2'], 'xy'),
            ('LEU', 'H', ['H'], ''),
            ('LEU', 'HN', ['H'], ''),
            ('METN', 'H1', ['H1'], ''),
            ('METN', 'H3', ['H3'], ''),
            ('METN', 'H%', ['Q'], ''),
            ('ALAC', 'OXT', ['OXT'], ''),
            ('ALAC', 'O', ['O'], ''),
        ]
        for res, name, want, kind in cases:
            with self.subTest(res=res, name=name):
                got, k, _, why = nef2korva.mapname(LIB[res], name, 'swap')
                self.assertEqual(why, '')
                self.assertEqual(got, want)
                self.assertEqual(k, kind)

    def test_both_assignments(self):
        got, kind, group, _ = nef2korva.mapname(LIB['LEU'], 'HBx', 'both')
        self.assertEqual((got, kind, group), (['HB2', 'HB3'], 'xy', ('HB2', 'HB3')))
        got, _, _, _ = nef2korva.mapname(LIB['VAL'], 'HGy%', 'both')
        self.assertEqual(got, ['QG1', 'QG2'])
        # A ring pair: both positions, and no stereospecific group to fix.
        got, kind, group, _ = nef2korva.mapname(LIB['TYR'], 'HEy', 'both')
        self.assertEqual((got, kind, group), (['HE1', 'HE2'], 'xy', None))

    def test_refused_names(self):
        # (residue type, NEF name, start of the reason)
        cases = [('LEU', 'HZ', 'no atom HZ'), ('METN', 'H', 'no atom H'),
                 ('ALA', 'OXT', 'no atom OXT'), ('ALA', 'HBx', 'no pair'),
                 ('LEU', 'HGx', 'no pair'),
                 # HE1 and HE3 of a tryptophan are no pair of any kind.
                 ('TRP', 'HEx', 'not a diastereotopic pair or ring pair')]
        for res, name, why in cases:
            with self.subTest(res=res, name=name):
                got, _, _, reason = nef2korva.mapname(LIB[res], name, 'swap')
                self.assertEqual(got, [])
                self.assertTrue(reason.startswith(why), reason)


class Conversion(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.c = nef2korva.Converter(nef2korva.readnef(NEF), LIB)

    def test_sequence(self):
        self.assertEqual(self.c.seqtext().split(),
                         ['METN', '1', 'LEU', '2', 'cPRO', '3', 'PRO', '4', 'VAL', '5',
                          'GLY', '6', 'ALAC', '7'])

    def test_upper_limits(self):
        lines = [l.split() for l in self.c.dcotext(self.c.upl).splitlines()]
        self.assertEqual(lines, [
            ['2', 'LEU', 'QD1', '5', 'VAL', 'QG1', '5.00'],
            ['2', 'LEU', 'H', '5', 'VAL', 'H', '4.00'],
            # One restraint id, three rows: one restraint of three assignments.
            ['2', 'LEU', 'HA', '5', 'VAL', 'HA', '4.50'],
            ['2', 'LEU', 'HB3', '5', 'VAL', 'HA', '0.00'],
            ['2', 'LEU', 'HG', '5', 'VAL', 'HB', '0.00'],
            ['1', 'METN', 'H1', '7', 'ALAC', 'OXT', '6.00']])

    def test_lower_limits(self):
        # 0.00 and missing lower limits are no restraint: left out and counted.
        lines = [l.split()[-1] for l in self.c.dcotext(self.c.lol).splitlines()]
        self.assertEqual(lines, ['1.80', '2.00', '0.00', '0.00'])
        self.assertEqual(self.c.counts['lower limits left out (0 or none: no restraint)'], 2)
        self.assertEqual(self.c.counts['ambiguous distance restraints written (3 assignments)'], 1)

    def test_refused_rows(self):
        rows = [(lst, rid, why) for lst, rid, _, why in self.c.refused]
        self.assertIn(('distance', '4', 'no atom HZ in LEU'), rows)
        self.assertIn(('dihedral', '3', 'no free angle PHI in PRO'), rows)
        self.assertIn(('dihedral', '4', 'named PHI but its atoms make PSI'), rows)
        self.assertEqual(len(rows), 3)
        self.assertEqual(self.c.counts['distance restraints in the file'], 5)
        self.assertEqual(self.c.counts['upper limits written'], 4)

    def test_angles(self):
        # A range through 180 degrees keeps its upper limit above the lower one.
        self.assertEqual([l.split() for l in self.c.acotext().splitlines()],
                         [['2', 'LEU', 'PHI', '-90.0', '-30.0'],
                          ['5', 'VAL', 'PSI', '115.0', '195.0']])

    def test_stereo(self):
        # LEU 2 QD1/QD2 is named by x/y, VAL 5 QG1/QG2 by name, LEU 2 HB2/HB3 by x/y.
        text = self.c.stereotext('test')
        self.assertIn('atoms stereo "QG1 QG2 5"', text)
        self.assertEqual(text.count('atoms stereo'), 1)

    def test_script(self):
        # The program writes all six files and reports the counts.
        with tempfile.TemporaryDirectory() as d:
            nef = os.path.join(d, 't.nef')
            with open(nef, 'w') as f:
                f.write(NEF)
            out = subprocess.run([sys.executable, os.path.join(TOP, 'tools', 'nef2korva.py'),
                                  nef], capture_output=True, text=True, check=True).stdout
            for ext in ('.seq', '.upl', '.lol', '.aco', '_stereo.kor', '.txt'):
                self.assertTrue(os.path.exists(os.path.join(d, 't' + ext)), ext)
            self.assertIn('3 rows not written', out)
            self.assertIn('PRO 3: CB-CG 9.6 ppm', out)


class Damaged(unittest.TestCase):
    def run_on(self, text, statements=None):
        """The run of the program on text, and the files then in its folder with their texts;
        with statements (and the program Korva given), what Korva prints for them, run in
        that folder, under the name "korva"."""
        with tempfile.TemporaryDirectory() as d:
            nef = os.path.join(d, 't.nef')
            with open(nef, 'w', encoding='latin-1') as f:
                f.write(text)
            r = subprocess.run([sys.executable, os.path.join(TOP, 'tools', 'nef2korva.py'), nef],
                               capture_output=True, text=True, timeout=60)
            files = {}
            for name in sorted(os.listdir(d)):
                with open(os.path.join(d, name), encoding='latin-1') as f:
                    files[name] = f.read()
            if statements and KORVA and r.returncode == 0:
                k = run_korva(KORVA, TOP, statements, d)
                self.assertIsNotNone(k, 'korva failed or reported an error')
                files['korva'] = k.stdout
            return r, files

    def test_numbers_out_of_range(self):
        # Limits that no restraint file can hold are refused row by row with their reason; a
        # lower limit of 1e300 degrees ended in an endless loop before.
        text = (NEF.replace('1.0 . . 2.00 4.50', '1.0 . . nan 4.50', 1)
                .replace('-90.0 -30.0 PHI', '-1e300 -30.0 PHI')
                .replace('-60.0 -20.0 PHI', '-60.0 inf PHI'))
        r, files = self.run_on(text)
        self.assertEqual(r.returncode, 0)
        why = 'a limit or weight that no restraint file can hold'
        self.assertIn('distance 3: 2 LEU HA 5 VAL HA: ' + why, r.stdout)
        self.assertIn('dihedral 1: 1 MET C 2 LEU N 2 LEU CA 2 LEU C: ' + why, r.stdout)
        self.assertIn('5 rows not written', r.stdout)
        for ext in ('upl', 'lol', 'aco'):
            self.assertNotRegex(files['t.' + ext], '(?i)nan|inf|e\\+', ext)
        self.assertEqual(len(files['t.aco'].splitlines()), 1)  # 5 VAL PSI only

    def test_damaged_files_are_refused(self):
        # A file cut inside a loop, one that is not text, and one whose distance loop lost a
        # tag: an error (status 1) with a message, no traceback and no file written.
        cut = NEF[:NEF.index('3 3 . A 2 LEU HA') + 20]
        binary = NEF.replace('LEU HA', 'LEU H\xff', 1)
        lost = NEF.replace('_nef_distance_restraint.atom_name_2', '_nef_distance_restraint.x')
        for name, text in (('cut', cut), ('binary', binary), ('lost tag', lost)):
            with self.subTest(name):
                r, files = self.run_on(text)
                self.assertEqual(r.returncode, 1)
                self.assertTrue(r.stderr.startswith('nef2korva: '), r.stderr)
                self.assertNotIn('Traceback', r.stderr)
                self.assertEqual(list(files), ['t.nef'])


    def test_rows_korva_would_refuse_are_listed(self):
        # A residue number given twice (Korva's sequence reader refuses the file) and a
        # negative upper limit ("Negative distance bound."): listed, not written.
        text = (NEF.replace('      2 A 2 LEU middle .\n',
                            '      2 A 2 LEU middle .\n      2 A 2 LEU middle .\n', 1)
                .replace('1.0 . . 0.00 4.00', '1.0 . . 0.00 -4.00', 1))
        r, files = self.run_on(text)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn('sequence 2: LEU: residue number given twice', r.stdout)
        self.assertIn('upper limit 2: 2 LEU H 5 VAL H: a negative limit', r.stdout)
        self.assertEqual([l.split()[1] for l in files['t.seq'].splitlines()],
                         ['1', '2', '3', '4', '5', '6', '7'])
        self.assertNotIn('-4.00', files['t.upl'])

    def test_angle_ranges_korva_cannot_hold(self):
        # The first dihedral restraint (LEU 2 PHI, -90 .. -30, target -60) given a range over
        # the whole circle or more (left out: it restrains nothing), one of no width (refused:
        # Korva's reader refuses it, and the whole file with it), decided on the limits as
        # written to a tenth of a degree. The restraint of VAL 5 alone is written, and Korva
        # reads it. Limits 0.1 degrees apart, or just short of the whole circle, are written.
        row = '-60.0 0.0 -90.0 -30.0 PHI'
        whole = nef2korva.WHOLE
        none = nef2korva.NOWIDTH
        negu = nef2korva.NEGUNC
        keys = {whole: 'dihedral restraints left out (the whole circle: no restraint)',
                none: 'dihedral restraints refused (a range of no width)',
                negu: 'dihedral restraints refused (a negative uncertainty)'}
        # (target, uncertainty, lower, upper; the reason, or the limits as written)
        cases = [('-60.0', '0.0', '-180', '180', whole),      # the whole circle
                 ('-60.0', '0.0', '0', '720', whole),         # two turns
                 ('-60.0', '0.0', '-180', '179.96', whole),   # written -180.0 180.0
                 ('-60.0', '0.0', '50', '50', none),          # equal limits
                 ('-137', '0', '.', '.', none),               # a target with uncertainty 0
                 ('-137', '0', '-90.0', '.', none),           # one limit only: the target
                 ('-60.0', '0.0', '180', '-180', none),       # a turn downwards
                 ('-60.0', '0.0', '50', '50.04', none),       # written 50.0 50.0
                 ('-60.0', '0.0', '50', '50.1', ('50.0', '50.1')),
                 ('-60.0', '0.0', '-180', '179.9', ('-180.0', '179.9')),
                 ('-137', '180', '.', '.', whole),            # target and uncertainty 180
                 ('-60.0', '0.0', '0', '400', whole),         # more than a turn
                 ('-60.0', '0.0', '-180', '190', whole),
                 ('-60.0', '0.0', '-90', '300', whole),
                 ('-60.0', '0.0', '-90', '269.9', ('-90.0', '269.9')),  # just short of it
                 ('10', '-5', '.', '.', negu),                # a negative uncertainty
                 ('10', '-5', '-90.0', '.', negu)]
        for v, u, lo, hi, want in cases:
            with self.subTest(target=v, uncertainty=u, lower=lo, upper=hi):
                text = NEF.replace(row, '%s %s %s %s PHI' % (v, u, lo, hi), 1)
                r, files = self.run_on(text, ['read seq t', 'read aco t',
                                              'print "torsion-angle restraints: ${naco}"'])
                self.assertEqual(r.returncode, 0, r.stderr)
                lines = [l.split() for l in files['t.aco'].splitlines()]
                if isinstance(want, tuple):
                    self.assertEqual(lines[0], ['2', 'LEU', 'PHI', want[0], want[1]])
                    self.assertIn('     3 rows not written:\n', r.stdout)
                    naco = 2
                else:
                    self.assertEqual(lines, [['5', 'VAL', 'PSI', '115.0', '195.0']])
                    self.assertIn('     4 rows not written:\n', r.stdout)
                    self.assertIn('  dihedral 1: 1 MET C 2 LEU N 2 LEU CA 2 LEU C: %s\n' % want,
                                  r.stdout)
                    self.assertIn('     1 %s\n' % keys[want], r.stdout)
                    naco = 1
                if KORVA:
                    self.assertIn('torsion-angle restraints: %d\n' % naco, files['korva'])

    def test_inputs_that_are_no_regular_files(self):
        # A device, a FIFO without a writer, a directory, and a library cut after its first
        # RESIDUE line: one line and status 1 at once, nothing written.
        with tempfile.TemporaryDirectory() as d:
            fifo = os.path.join(d, 'f.nef')
            os.mkfifo(fifo)
            nef = os.path.join(d, 't.nef')
            with open(nef, 'w') as f:
                f.write(NEF)
            lib = os.path.join(d, 'cut.lib')
            with open(os.path.join(TOP, 'data', 'lib', 'standard.lib')) as f:
                text = f.read()
            with open(lib, 'w') as f:
                f.write(text[:text.index('\n', text.index('RESIDUE')) + 1])
            for args in (['/dev/zero'], [fifo], [d], [nef, '--lib', lib],
                         [nef, '--lib', '/dev/zero']):
                with self.subTest(args=args):
                    r = subprocess.run([sys.executable, os.path.join(TOP, 'tools', 'nef2korva.py')]
                                       + args + ['--out', os.path.join(d, 'o')],
                                       capture_output=True, text=True, timeout=20)
                    self.assertEqual(r.returncode, 1)
                    self.assertRegex(r.stderr, '^nef2korva: [^\n]*\n$')
            self.assertEqual(sorted(os.listdir(d)), ['cut.lib', 'f.nef', 't.nef'])

    def test_failed_write_keeps_the_old_files(self):
        # A target that is a directory or a link to a device, and a prefix in a folder that
        # does not exist: one line and status 1, every old file as it was and no temporary
        # file left.
        with tempfile.TemporaryDirectory() as d:
            nef = os.path.join(d, 't.nef')
            with open(nef, 'w') as f:
                f.write(NEF)
            with open(os.path.join(d, 't.seq'), 'w') as f:
                f.write('old sequence\n')
            for block in ('dir', 'full', 'missing'):
                with self.subTest(block=block):
                    out = os.path.join(d, 't')
                    if block == 'dir':
                        os.mkdir(out + '.upl')
                    elif block == 'full':
                        os.rmdir(out + '.upl')
                        os.symlink('/dev/full', out + '.lol')
                    else:
                        out = os.path.join(d, 'no', 't')
                    before = sorted(os.listdir(d))
                    r = subprocess.run([sys.executable, os.path.join(TOP, 'tools', 'nef2korva.py'),
                                        nef, '--out', out], capture_output=True, text=True,
                                       timeout=60)
                    self.assertEqual(r.returncode, 1)
                    self.assertRegex(r.stderr, '^nef2korva: [^\n]*\n$')
                    self.assertEqual(sorted(os.listdir(d)), before)
                    with open(os.path.join(d, 't.seq')) as f:
                        self.assertEqual(f.read(), 'old sequence\n')
            # Once the targets can be written, all files are replaced.
            os.remove(os.path.join(d, 't.lol'))
            r = subprocess.run([sys.executable, os.path.join(TOP, 'tools', 'nef2korva.py'), nef],
                               capture_output=True, text=True, timeout=60)
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(os.path.join(d, 't.seq')) as f:
                self.assertTrue(f.read().startswith('METN'))
            self.assertFalse([n for n in os.listdir(d) if n.startswith('.')])


class Peaks(unittest.TestCase):
    def test_noe_order(self):
        # (axis codes, one-bond pairs, Korva's order or '' when the list is not written)
        cases = [
            (['1H', '1H', '15N'], [(1, 3)], [2, 1, 3]),   # the bonded proton first in the file
            (['1H', '1H', '13C'], [(3, 2)], [1, 2, 3]),
            (['13C', '1H', '1H'], [(1, 3)], [2, 3, 1]),
            (['1H', '1H'], [], [1, 2]),
            (['1H', '1H', '13C'], [], ''),                 # no one-bond transfer
            (['1H', '1H', '13C'], [(1, 3), (2, 3)], ''),
            (['1H', '15N', '13C'], [(1, 2)], ''),
        ]
        for axes, bonds, want in cases:
            with self.subTest(axes=axes, bonds=bonds):
                dims = [{'dimension_id': str(k + 1), 'axis_code': a} for k, a in enumerate(axes)]
                tr = [{'dimension_1': str(i), 'dimension_2': str(j), 'transfer_type': 'onebond'}
                      for i, j in bonds] + [{'dimension_1': '1', 'dimension_2': '2',
                                            'transfer_type': 'through-space'}]
                order, why = nef2korva.Converter.noeorder(dims, tr)
                self.assertEqual(order, want or [])
                self.assertEqual(bool(why), not want)

    def test_lines(self):
        # The columns of Korva's XEASY writer; each alternative a line of its own with the
        # peak's number and an equal volume contribution.
        text = nef2korva.Converter.peakstext('N15NOESY', ['H1', 'H2', 'N2'], [
            (7, [4.153, 8.11, 114.228], 2.38e7, [['-', '-', '-']]),
            (9, [4.2, 8.2, 120.0], None, [['HA.2', 'H.5', 'N.5'], ['HB2.2', 'H.5', 'N.5']])])
        self.assertEqual(text.splitlines(), [
            '# Number of dimensions 3', '#FORMAT xeasy3D', '#INAME 1 H1', '#INAME 2 H2',
            '#INAME 3 N2', '#SPECTRUM N15NOESY  H1 H2 N2',
            '      7   4.153   8.110 114.228 1 U   2.380E+07  0.000E+00 e 0     0     0     0',
            '      9   4.200   8.200 120.000 1 U   0.000E+00  0.000E+00 - 0 HA.2      H.5       '
            'N.5 #VC 0.50000',
            '      9   4.200   8.200 120.000 1 U   0.000E+00  0.000E+00 - 0 HB2.2     H.5       '
            'N.5 #VC 0.50000'])


class Committed(unittest.TestCase):
    """The files of 2K2E under tests/data/nef are what the converter writes from its NEF file."""

    def test_2k2e(self):
        data = os.path.join(TOP, 'tests', 'data', 'nef')
        with tempfile.TemporaryDirectory() as d:
            out = os.path.join(d, '2k2e')
            subprocess.run([sys.executable, os.path.join(TOP, 'tools', 'nef2korva.py'),
                            os.path.join(data, '2k2e_restraints.nef'), '--out', out],
                           capture_output=True, check=True)
            for ext in ('.seq', '.upl', '.lol', '.aco', '_stereo.kor', '.txt'):
                with self.subTest(ext=ext):
                    with open(out + ext) as a, open(os.path.join(data, '2k2e' + ext)) as b:
                        self.assertEqual(a.read(), b.read())
            with open(out + '.txt') as f:
                report = f.read()
        # All 1,125 distance and 111 dihedral restraints of the file are written.
        for line in ('1125 upper limits written', '1125 lower limits written',
                     '111 dihedral restraints written', '0 rows not written'):
            self.assertIn(line, report)


    def test_2loj(self):
        data = os.path.join(TOP, 'tests', 'data', '2loj')
        exts = ('.seq', '.upl', '.lol', '_hbond.upl', '_hbond.lol', '.aco', '_stereo.kor',
                '.txt') + tuple('_StT322_%s.peaks' % n for n in
                                ('Cnoesy', 'Cnoesy_aro', 'Cnoesy_d2o', 'Nnoesy'))
        with tempfile.TemporaryDirectory() as d:
            out = os.path.join(d, '2loj')
            subprocess.run([sys.executable, os.path.join(TOP, 'tools', 'nef2korva.py'),
                            os.path.join(data, '2loj_docr.nef'), '--out', out],
                           capture_output=True, check=True)
            self.assertEqual(sorted(f for f in os.listdir(d)), sorted('2loj' + e for e in exts))
            for ext in exts:
                with self.subTest(ext=ext):
                    with open(out + ext) as a, open(os.path.join(data, '2loj' + ext)) as b:
                        self.assertEqual(a.read(), b.read())
            with open(out + '.txt') as f:
                report = f.read()
        # 1,072 distance restraints (1,165 rows), 36 hydrogen bonds, 70 dihedral restraints
        # and the four NOESY lists of the file, nothing left out.
        for line in ('1072 upper limits written', '1072 lower limits written',
                     '36 hydrogen-bond upper limits written', '70 dihedral restraints written',
                     '1596 peaks written to the list StT322_Cnoesy',
                     '26 peaks written to the list StT322_Cnoesy_aro',
                     '270 peaks written to the list StT322_Cnoesy_d2o',
                     '835 peaks written to the list StT322_Nnoesy', '0 rows not written'):
            self.assertIn(line, report)


    def test_peaks_korva_would_refuse_are_listed(self):
        # A position beyond the field of Korva's XEASY lines (-999999), one that is no number,
        # and peak numbers that Korva's peak lists cannot hold (negative, beyond its integers,
        # no whole number): the peak is listed as refused and the list holds the others.
        with open(os.path.join(TOP, 'tests', 'data', '2loj', '2loj_docr.nef')) as f:
            text = f.read().split('\n')
        first = next(k for k, l in enumerate(text) if l.strip() == '_nef_peak.index')
        row = first
        while text[row].strip().startswith('_') or not text[row].strip():
            row += 1
        position = 'a position or volume that no peak list can hold'
        number = 'a peak number that no peak list can hold'
        for tag, bad, why in (('position_1', '-999999', position), ('position_1', 'nan', position),
                              ('peak_id', '-1', number), ('peak_id', '2147483648', number),
                              ('peak_id', '1.5', number)):
            with self.subTest(tag=tag, value=bad):
                w = text[row].split()
                w[text.index('         _nef_peak.' + tag) - first] = bad
                c = nef2korva.Converter(nef2korva.readnef('\n'.join(
                    text[:row] + [' '.join(w)] + text[row + 1:])), LIB)
                refused = [x for x in c.refused if x[0] == 'peak']
                self.assertEqual(len(refused), 1)
                self.assertEqual(refused[0][3], why)
                self.assertIn(bad, refused[0][1] + ' ' + refused[0][2])
                name, spec, labels, peaks = c.spectra[0]
                self.assertEqual(len(peaks), 1595)
                lines = c.peakstext(spec, labels, peaks)
                self.assertNotRegex(lines, '(?i)nan|999999')
                # Every peak line begins with a number that Korva's reader takes.
                for l in lines.splitlines():
                    if not l.startswith('#'):
                        self.assertRegex(l.split()[0], '^[0-9]{1,10}$')
                        self.assertLessEqual(int(l.split()[0]), 2147483647)
                report = c.report('t.nef')
                self.assertIn('     1 rows not written:\n  peak %s: StT322_Cnoesy ' % refused[0][1],
                              report)
                self.assertIn(': %s\n' % why, report)

if __name__ == '__main__':
    unittest.main()
