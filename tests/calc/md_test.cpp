// Torsion-angle dynamics: the unit motion, the accelerations against a dense solve, energy
// conservation and the guards of the md command, on small peptides.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/iocmd.h"
#include "../support/stdlib.h"
#include "base/msg.h"
#include "calc/fcn.h"
#include "calc/grad.h"
#include "calc/md.h"
#include "calc/mdacc.h"
#include "calc/mdvel.h"
#include "calc/ranstr.h"
#include "calc/register.h"
#include "core/korvadata.h"
#include "io/register.h"
#include "molecule/gener.h"
#include "num/linalg.h"
#include "num/sort.h"

namespace korva {
namespace {

using namespace korvadata;

std::string cmd(const std::string& args) {
  Array<std::string> w("words");
  salo(w, 50, 0);
  int n = 0;
  split(args, w, n, 50);
  msgdata::erflag = false;
  paramdata::prefix.clear();
  testsupport::capture out;
  moldyn(w, n, "3.97");
  return out.stop();
}

bool has(const std::string& out, const std::string& text) {
  return out.find(text) != std::string::npos;
}

// A peptide read from a sequence file of the given residues, at random angles.
bool peptide(const std::vector<std::string>& res, int seed) {
  regio();
  regcalc();
  testsupport::quiet();
  // A private directory: the tests of this file run as parallel processes.
  testsupport::tempdir dir;
  const std::string file = dir.file("pep.seq");
  {
    std::ofstream f(file);
    for (std::size_t k = 0; k < res.size(); ++k) f << res[k] << " " << k + 1 << "\n";
  }
  if (has(testsupport::run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib"), "ERROR") ||
      has(testsupport::run("read seq " + file), "ERROR"))
    return false;
  masmod = 2;
  inerta();
  iseed = -seed;
  for (int d = 1; d <= ndfree; ++d) dval(d) = 6.283185307179586 * ran1(iseed) - 3.141592653589793;
  // An oriented, displaced root body.
  dval(0) = 0.8;
  dval(-1) = 0.36;
  dval(-2) = -0.48;
  dval(-3) = 0.0;
  dval(-4) = 1.5;
  dval(-5) = -2.0;
  dval(-6) = 0.7;
  gener();
  return ndfree > 5;
}

Array<double> vec(const char* name) {
  Array<double> a(name);
  ralol(a, -6, ndfree, 0);
  a.fill(0.0);
  return a;
}

// Random generalized velocities with root rates that turn and move the whole molecule.
Array<double> randvel() {
  Array<double> q = vec("q");
  iseed = 3771;
  inivel(q);
  const double om[3] = {0.03, -0.02, 0.05};
  const double w = dval(0), v[3] = {dval(-1), dval(-2), dval(-3)};
  q(0) = -0.5 * (om[0] * v[0] + om[1] * v[1] + om[2] * v[2]);
  const double c[3] = {om[1] * v[2] - om[2] * v[1], om[2] * v[0] - om[0] * v[2],
                       om[0] * v[1] - om[1] * v[0]};
  for (int i = 0; i < 3; ++i) q(-1 - i) = 0.5 * (w * om[i] + c[i]);
  q(-4) = 0.1;
  q(-5) = 0.2;
  q(-6) = -0.3;
  return q;
}

TEST(Velocities, MomentumRemovalAndScaling) {
  ASSERT_TRUE(peptide({"ALA", "LYS", "PHE", "SER", "GLY"}, 11));
  Array<double> q = randvel();
  veloc(q);
  double p[6];
  moment(p);
  EXPECT_GT(std::fabs(p[3]) + std::fabs(p[4]) + std::fabs(p[5]), 1.0);
  nomom(q);
  moment(p);
  for (double x : p) EXPECT_NEAR(x, 0.0, 1e-9);
  // The torsion rates are left as they were.
  Array<double> q2 = randvel();
  for (int k = 1; k <= ndfree; ++k) EXPECT_EQ(q(k), q2(k)) << k;

  const double e = ekin();
  ASSERT_GT(e, 0.0);
  scavel(2.0);
  EXPECT_NEAR(ekin(), 4.0 * e, 1e-12 * e);
  // The same as the motion of twice the velocities.
  for (int i = -6; i <= ndfree; ++i) q(i) *= 2.0;
  veloc(q);
  EXPECT_NEAR(ekin(), 4.0 * e, 1e-12 * e);
}

TEST(Velocities, StartVelocitiesAndUnitMasses) {
  ASSERT_TRUE(peptide({"ALA", "GLY", "ALA"}, 5));
  Array<double> q = vec("q");
  q.fill(1.0);
  iseed = 3771;
  inivel(q);
  int s = -3771;
  for (int k = -6; k <= 0; ++k) EXPECT_EQ(q(k), 0.0) << k;
  for (int k = 1; k <= ndfree; ++k)
    EXPECT_EQ(q(k), static_cast<double>(0.01f) * gasdev(s)) << k;
  EXPECT_EQ(iseed, s);
  // Units without atom mass still have mass 1 and moment 10.
  amass.fill(0.0);
  inerta();
  for (int k = 0; k <= ndfree; ++k) {
    EXPECT_EQ(tinert(1, k), 1.0);
    EXPECT_EQ(tinert(2, k), 10.0);
  }
  EXPECT_EQ(totmas, ndfree + 1.0);
}

// The quasi-velocities nu = (omega0, u0, torsion rates) as generalized velocities.
void fromnu(const std::vector<double>& nu, Array<double>& q) {
  const double w = dval(0), v[3] = {dval(-1), dval(-2), dval(-3)};
  const double* om = nu.data();
  q(0) = -0.5 * (om[0] * v[0] + om[1] * v[1] + om[2] * v[2]);
  const double c[3] = {om[1] * v[2] - om[2] * v[1], om[2] * v[0] - om[0] * v[2],
                       om[0] * v[1] - om[1] * v[0]};
  for (int i = 0; i < 3; ++i) {
    q(-1 - i) = 0.5 * (w * om[i] + c[i]);
    q(-4 - i) = nu[3 + i];
  }
  for (int k = 1; k <= ndfree; ++k) q(k) = nu[5 + k];
}

TEST(Accelerations, EqualADenseSolveAtRest) {
  ASSERT_TRUE(peptide({"ALA", "LYS", "PHE", "SER", "GLY", "VAL"}, 23));
  const int n = ndfree + 6;
  // Columns of the Jacobian: the unit motion of each quasi-velocity.
  std::vector<std::vector<double>> jac(n);
  Array<double> q = vec("q");
  for (int j = 0; j < n; ++j) {
    std::vector<double> nu(n, 0.0);
    nu[j] = 1.0;
    fromnu(nu, q);
    veloc(q);
    jac[j].assign(mddata::v.data(), mddata::v.data() + 6 * (ndfree + 1));
  }
  Array2<double> m("mass");
  ralo2(m, n, n, 0, 0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double s = 0.0;
      for (int k = 0; k <= ndfree; ++k)
        for (int c = 0; c < 6; ++c)
          s += (c < 3 ? tinert(2, k) : tinert(1, k)) * jac[i][6 * k + c] * jac[j][6 * k + c];
      m(i + 1, j + 1) = s;
    }
  Array<double> g("g");
  ralo(g, ndfree, 0);
  int seed = -7;
  for (int k = 1; k <= ndfree; ++k) g(k) = gasdev(seed);
  std::vector<double> b(n, 0.0);
  for (int k = 1; k <= ndfree; ++k) b[5 + k] = -g(k);
  std::vector<int> indx(n);
  double d;
  ludcmp(m, n, indx.data(), d);
  lubksb(m, n, indx.data(), b.data());

  q.fill(0.0);
  veloc(q);
  Array<double> qdd = vec("qdd");
  accel(g, q, qdd);
  for (int k = 1; k <= ndfree; ++k) EXPECT_NEAR(qdd(k), b[5 + k], 1e-9 * (1 + std::fabs(b[5 + k]))) << k;
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(qdd(-4 - i), b[3 + i], 1e-9) << i;
  // The angular acceleration of the root from its quaternion acceleration.
  const double w = dval(0), v[3] = {dval(-1), dval(-2), dval(-3)};
  const double wd = qdd(0), vd[3] = {qdd(-1), qdd(-2), qdd(-3)};
  const double c[3] = {v[1] * vd[2] - v[2] * vd[1], v[2] * vd[0] - v[0] * vd[2],
                       v[0] * vd[1] - v[1] * vd[0]};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(2.0 * (w * vd[i] - wd * v[i] + c[i]), b[i], 1e-9) << i;

  // Repeated calls agree, and no force at rest means no acceleration.
  Array<double> again = vec("again");
  accel(g, q, again);
  for (int i = -6; i <= ndfree; ++i) EXPECT_EQ(again(i), qdd(i)) << i;
  g.fill(0.0);
  accel(g, q, again);
  for (int i = -6; i <= ndfree; ++i) EXPECT_EQ(again(i), 0.0) << i;
}

// Along the motion the kinetic energy changes by the power of the forces: d T / dt = -g . q'
// for the torsion rates q'; the velocity-product terms do no work.
TEST(Accelerations, KineticEnergyChangesByThePowerOfTheForces) {
  ASSERT_TRUE(peptide({"ALA", "LYS", "PHE", "SER", "GLY", "VAL"}, 29));
  Array<double> q = randvel();
  Array<double> g("g");
  ralo(g, ndfree, 0);
  int seed = -9;
  for (int k = 1; k <= ndfree; ++k) g(k) = 0.1 * gasdev(seed);
  veloc(q);
  Array<double> qdd = vec("qdd");
  accel(g, q, qdd);
  double power = 0.0;
  for (int k = 1; k <= ndfree; ++k) power -= g(k) * q(k);
  Array<double> x0 = vec("x0");
  for (int i = -6; i <= ndfree; ++i) x0(i) = dval(i);
  const double h = 1e-5;
  double t[2];
  Array<double> qh = vec("qh");
  for (int s = 0; s < 2; ++s) {
    const double e = s == 0 ? h : -h;
    for (int i = -6; i <= ndfree; ++i) {
      dval(i) = x0(i) + e * q(i) + 0.5 * e * e * qdd(i);
      qh(i) = q(i) + e * qdd(i);
    }
    gener();
    veloc(qh);
    t[s] = ekin();
  }
  EXPECT_NEAR((t[0] - t[1]) / (2 * h), power, 1e-6 * (1.0 + std::fabs(power)));
}

// A peptide with upper limits from a random start, at level 0 of its restraints.
bool restrained() {
  if (!peptide({"ALA", "ALA", "ALA", "ALA", "ALA", "ALA", "ALA", "ALA", "ALA", "ALA", "ALA",
                "ALA", "ALA", "ALA"}, 17))
    return false;
  return !has(testsupport::run("read upl " KORVA_SOURCE_DIR "/tests/scripts/calc/ala.upl"),
              "ERROR");
}

TEST(Dynamics, TotalEnergyDriftsLittleWithoutCouplingOrControl) {
  ASSERT_TRUE(restrained());
  const std::string s0 = cmd("steps=0 estart=0.05 dt=0.005");
  ASSERT_FALSE(has(s0, "ERROR")) << s0;
  const double e0 = tf + ek;
  EXPECT_NEAR(ek, 0.05 * ndfree, 1e-9);
  ASSERT_GT(tf, 0.0);
  const std::string s1 = cmd("steps=1000 continue");
  ASSERT_FALSE(has(s1, "ERROR")) << s1;
  EXPECT_LT(std::fabs(tf + ek - e0), 0.01 * e0) << s1 << e0 << " " << tf + ek;
  EXPECT_LT(erms, 0.01 * e0);
  EXPECT_GT(stpmax, 0.0);
  EXPECT_EQ(dt, 0.005);  // no control without accuracy
  for (int i = -6; i <= ndfree; ++i) EXPECT_TRUE(std::isfinite(dval(i))) << i;
}

TEST(Dynamics, RefusalsChangeNothing) {
  ASSERT_TRUE(restrained());
  const std::vector<double> before(dval.data(), dval.data() + dval.size());
  struct refusal {
    const char* args;
    const char* text;
    void (*setup)();
  };
  const refusal cases[] = {
      {"steps=10", "*** ERROR: No molecular dynamics for rigid structure.", [] { i0styp = 2; }},
      {"steps=10", "No molecular dynamics with atom masses of their own.", [] { masmod = 1; }},
      {"steps=10", "No molecular dynamics without free torsion angles.", [] { ndfree = 0; }},
      {"dt=0.1", "Missing parameter \"steps\".", [] {}},
      {"steps=10 temperature=foo(", "Illegal temperature expression \"foo(\".", [] {}},
      {"steps=10 accuracy=1+", "Illegal accuracy expression \"1+\".", [] {}},
  };
  const int nf = ndfree;
  for (const refusal& c : cases) {
    c.setup();
    const int lev = korvadata::level;
    const std::string out = cmd(c.args);
    EXPECT_TRUE(has(out, c.text)) << c.args << ": " << out;
    EXPECT_TRUE(haverr()) << c.args;
    EXPECT_EQ(korvadata::level, lev) << c.args;
    i0styp = 1;
    masmod = 2;
    ndfree = nf;
    const std::vector<double> after(dval.data(), dval.data() + dval.size());
    EXPECT_EQ(after, before) << c.args;
  }
  // A step that turns an angle by more than 90 degrees stops the run; the statistics of the
  // last complete run stay.
  ASSERT_FALSE(has(cmd("steps=3 level=2"), "ERROR"));
  const double em = emean, er = erms;
  const int lev = korvadata::level;
  const std::string big = cmd("steps=5 dt=50 estart=10 level=3");
  EXPECT_TRUE(has(big, " changed by ") && has(big, " degrees in step 1.")) << big;
  EXPECT_EQ(korvadata::level, lev);
  EXPECT_EQ(emean, em);
  EXPECT_EQ(erms, er);
  // A state made for another molecule is refused as well.
  ASSERT_FALSE(has(cmd("steps=2 level=3"), "ERROR"));
  ASSERT_TRUE(peptide({"ALA", "GLY", "ALA"}, 5));
  EXPECT_TRUE(has(cmd("steps=2 continue"), "No dynamics state to continue."));
}

TEST(Dynamics, NoNumberWithoutValue) {
  ASSERT_TRUE(restrained());
  struct run {
    const char* args;
    double dt;  // the step length after the run; 0 for any finite value
  };
  // Zero start energy and temperature; coupling with an undefined factor; accuracy without
  // the coupling constant the control needs.
  const run runs[] = {
      {"steps=20 estart=0 temperature=0", 0.0},
      {"steps=20 tau=0.5 temperature=0 estart=1", 0.0},
      {"steps=20 accuracy=0.001 dt=0.01", 0.01},
      {"steps=1 temperature=s", 0.0},
  };
  for (const run& c : runs) {
    const std::string out = cmd(c.args);
    EXPECT_FALSE(has(out, "ERROR")) << c.args << ": " << out;
    EXPECT_FALSE(has(out, "nan")) << c.args << ": " << out;
    EXPECT_TRUE(std::isfinite(ek) && std::isfinite(tf) && std::isfinite(dt)) << c.args;
    for (int i = -6; i <= ndfree; ++i) EXPECT_TRUE(std::isfinite(dval(i))) << c.args << i;
    if (c.dt > 0.0) EXPECT_EQ(dt, c.dt) << c.args;
  }
}

// Every line of a file.
std::vector<std::string> lines(const std::string& path) {
  std::vector<std::string> v;
  std::ifstream f(path);
  for (std::string l; std::getline(f, l);) v.push_back(l);
  return v;
}

TEST(Dynamics, TrajectoryAppendsBeforeOneEnd) {
  ASSERT_TRUE(restrained());
  const std::string name = "md_test_traj";
  std::remove((name + ".pdb").c_str());
  EXPECT_TRUE(has(cmd("steps=4 nprint=2 trajectory=" + name),
                  "PDB trajectory file \"md_test_traj.pdb\" written, 3 conformers."));
  EXPECT_TRUE(has(cmd("steps=2 continue"),
                  "PDB trajectory file \"md_test_traj.pdb\" written, 2 conformers appended."));
  const std::vector<std::string> v = lines(name + ".pdb");
  ASSERT_FALSE(v.empty());
  int models = 0, ends = 0, headers = 0;
  std::vector<int> numbers;
  for (const std::string& l : v) {
    if (l.rfind("MODEL", 0) == 0) {
      ++models;
      numbers.push_back(std::stoi(l.substr(5)));
      EXPECT_EQ(l.size(), 14u);
    }
    if (l.rfind("END", 0) == 0 && l.rfind("ENDMDL", 0) != 0) ++ends;
    if (l.rfind("HEADER", 0) == 0) ++headers;
  }
  EXPECT_EQ(models, 5);
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 1, 2}));
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(headers, 1);
  EXPECT_EQ(v.back().substr(0, 3), "END");
  std::remove((name + ".pdb").c_str());
}

}  // namespace
}  // namespace korva
