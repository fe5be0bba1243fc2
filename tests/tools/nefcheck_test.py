#!/usr/bin/env python3
"""Tests of tools/nefcheck.py: distances as r^-6 sums (or means, or between centres) over the
atoms a NEF name stands for, x/y names taken as written or in the better assignment, lower
limits and torsion ranges."""

import contextlib
import io
import os
import subprocess
import sys
import tempfile
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(TOP, 'tools'))
import nefcheck  # noqa: E402

NEF = """data_t
save_d
   loop_
      _nef_distance_restraint.restraint_id
      _nef_distance_restraint.sequence_code_1 _nef_distance_restraint.atom_name_1
      _nef_distance_restraint.sequence_code_2 _nef_distance_restraint.atom_name_2
      _nef_distance_restraint.lower_limit _nef_distance_restraint.upper_limit
      1 1 HA 1 HBx . 2.00
      2 1 HA 1 HB% 2.00 5.00
      3 1 HA 2 H  4.00 6.00
   stop_
save_
save_a
   loop_
      _nef_dihedral_restraint.restraint_id
      _nef_dihedral_restraint.sequence_code_1 _nef_dihedral_restraint.atom_name_1
      _nef_dihedral_restraint.sequence_code_2 _nef_dihedral_restraint.atom_name_2
      _nef_dihedral_restraint.sequence_code_3 _nef_dihedral_restraint.atom_name_3
      _nef_dihedral_restraint.sequence_code_4 _nef_dihedral_restraint.atom_name_4
      _nef_dihedral_restraint.lower_limit _nef_dihedral_restraint.upper_limit
      1 1 HB2 1 HA 2 H 1 HB3 150.0 -170.0
   stop_
save_
"""

# HA at the origin, HB2 3 A and HB3 1.5 A away on x, H of residue 2 3 A away on y.
MODEL = {('1', 'HA'): (0.0, 0.0, 0.0), ('1', 'HB2'): (3.0, 0.0, 0.0),
         ('1', 'HB3'): (-1.5, 0.0, 0.0), ('2', 'H'): (0.0, 3.0, 0.0)}


class Check(unittest.TestCase):
    def test_distances(self):
        for xy, want in (('fixed', 1.0), ('best', 0.0)):
            with self.subTest(xy=xy):
                v, _ = nefcheck.Check(NEF, xy).model(MODEL)
                # HBx is HB2 as written (3 A against 2 A); the other assignment meets it.
                self.assertAlmostEqual(v['1'][0], want)
        v, _ = nefcheck.Check(NEF, 'fixed').model(MODEL)
        # HB%: (3^-6 + 1.5^-6)^(-1/6) = 1.4966 A, 0.5034 A below the lower limit.
        self.assertAlmostEqual(v['2'][1], 2.0 - (3.0 ** -6 + 1.5 ** -6) ** (-1 / 6), places=6)
        self.assertEqual(v['2'][0], 0.0)
        self.assertAlmostEqual(v['3'][1], 1.0)

    def test_averaging(self):
        # HA to HB%: HB2 at 3 A and HB3 at 1.5 A on either side; their centre is 0.75 A away.
        s = (3.0 ** -6 + 1.5 ** -6) ** (-1 / 6)
        for average, d in (('sum', s), ('mean', s * 2 ** (1 / 6)), ('center', 0.75)):
            with self.subTest(average=average):
                v, _ = nefcheck.Check(NEF, 'fixed', average).model(MODEL)
                self.assertAlmostEqual(v['2'][1], 2.0 - d, places=6)
                # A restraint between single atoms is the same in all three.
                self.assertAlmostEqual(v['3'][1], 1.0)

    def test_angle(self):
        # HB2-HA-H-HB3 is 180 degrees: inside 150..190 (-170).
        _, ang = nefcheck.Check(NEF, 'fixed').model(MODEL)
        self.assertEqual(ang, [0.0])

    def test_damaged_input_is_refused(self):
        # A file cut before its restraint loops or inside one, a file that is not text, a
        # loop without a tag the check needs, a limit that is no number, a PDB file without
        # coordinates or with a damaged coordinate: an error (status 1) with a message, never
        # a table without violations nor a traceback.
        pdb = ('ATOM      1  HA  ALA A   1       0.000   0.000   0.000\n'
               'ATOM      2  HB2 ALA A   1       3.000   0.000   0.000\n')
        texts = {'cut.nef': NEF[:NEF.index('loop_')],
                 'cutloop.nef': NEF[:NEF.index('2 1 HA 1 HB%') + 8],
                 'binary.nef': NEF.replace('HBx', 'HB\xff'),
                 'lost.nef': NEF.replace('_nef_distance_restraint.upper_limit', '_nef_x.y'),
                 'word.nef': NEF.replace('4.00 6.00', '4.00 six'),
                 'full.nef': NEF, 'empty.pdb': '', 'ok.pdb': pdb,
                 'bad.pdb': pdb.replace('3.000', '3.0x0'),
                 'nan.pdb': pdb.replace('3.000', '  nan')}
        with tempfile.TemporaryDirectory() as d:
            for name, text in texts.items():
                with open(os.path.join(d, name), 'w', encoding='latin-1') as f:
                    f.write(text)
            cases = [('cut.nef', 'ok.pdb'), ('cutloop.nef', 'ok.pdb'), ('binary.nef', 'ok.pdb'),
                     ('lost.nef', 'ok.pdb'), ('word.nef', 'ok.pdb'), ('full.nef', 'empty.pdb'),
                     ('full.nef', 'bad.pdb'), ('full.nef', 'nan.pdb'),
                     ('none.nef', 'ok.pdb')]
            for nef, pdbf in cases:
                with self.subTest(files=(nef, pdbf)):
                    r = subprocess.run([sys.executable, os.path.join(TOP, 'tools', 'nefcheck.py'),
                                        os.path.join(d, nef), os.path.join(d, pdbf)],
                                       capture_output=True, text=True, timeout=60)
                    self.assertEqual(r.returncode, 1)
                    self.assertTrue(r.stderr.startswith('nefcheck: '), r.stderr)
                    self.assertEqual(r.stdout, '')
            self.assertEqual(nefcheck.main(['nefcheck', os.path.join(d, 'full.nef'),
                                            os.path.join(d, 'ok.pdb')]), 0)

    def test_lists_with_their_own_columns(self):
        # Two distance lists, the second without lower limits (an optional column): each row
        # is read with the columns of its own list and the second has no lower limits.
        second = NEF[NEF.index('save_d'):NEF.index('save_a')].replace('save_d', 'save_e')
        second = second.replace(' _nef_distance_restraint.lower_limit', '')
        second = second.replace('1 1 HA 1 HBx . 2.00', '4 1 HA 1 HBx 2.00')
        second = '\n'.join(l for l in second.split('\n') if not l.strip().startswith(('2 ', '3 ')))
        c = nefcheck.Check(NEF + second, 'fixed')
        v, _ = c.model(MODEL)
        self.assertEqual(sorted(v), ['1', '2', '3', '4'])
        self.assertEqual(v['4'], v['1'])

    def test_inputs_that_are_no_regular_files(self):
        # A device and a FIFO without a writer, as either file: one line and status 1 at once.
        with tempfile.TemporaryDirectory() as d:
            fifo = os.path.join(d, 'f')
            os.mkfifo(fifo)
            nef = os.path.join(d, 't.nef')
            with open(nef, 'w') as f:
                f.write(NEF)
            for files in (['/dev/zero', nef], [fifo, nef], [nef, '/dev/urandom'], [nef, fifo]):
                err = io.StringIO()
                with contextlib.redirect_stderr(err):
                    self.assertEqual(nefcheck.main(['nefcheck'] + files), 1, files)
                self.assertRegex(err.getvalue(), '^nefcheck: [^\n]*not a regular file\n$')

if __name__ == '__main__':
    unittest.main()
