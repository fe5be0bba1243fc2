// Torsion-angle dynamics.
#include "calc/md.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "calc/fcn.h"
#include "calc/grad.h"
#include "calc/mdacc.h"
#include "calc/mdvel.h"
#include "calc/setlvw.h"
#include "core/descr.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "core/korvadata_terms.h"
#include "core/register.h"
#include "eval/func.h"
#include "io/datfil.h"
#include "io/putcor.h"
#include "lang/params.h"
#include "molecule/gener.h"

namespace korva {

namespace {

constexpr double degree = 57.29577951308232;
constexpr int iutraj = 1;

// The dynamics state from one md command to the next. v[1], v[2] alternate as the full-step
// column c and the half-step column h; v[3] holds the interpolated velocities of exact.
struct mdstate {
  bool have = false;
  int na = -1, nd = -1, nf = -1;
  Array<int> tree{"md_tree"};  // the parents of the tree it was made for
  Array<double> v[4] = {Array<double>("md_v"), Array<double>("md_v1"), Array<double>("md_v2"),
                        Array<double>("md_v3")};
  Array<double> g{"md_g"};
  int c = 1, h = 2;
  double time = 0.0, epot = 0.0, dtold = 0.0;
  int nprint = 0;
  double tau = 0.0;
  bool exact = false;
  std::string traj;
  double lastekt = 0.0, lastacc = 0.0;
};
mdstate st;

// Work vectors of the steps, -6..ndfree: accelerations, coordinates and half-step velocities
// at the start of a step, coordinates at the start of a pass, gradient at the start.
constinit Array<double> aw{"md_a"}, q0w{"md_q0"}, w0w{"md_w0"}, q1w{"md_q1"}, g0w{"md_g0"};

// Whether the state fits the current molecule.
bool fits() {
  using namespace korvadata;
  if (!st.have || st.na != na || st.nd != nd || st.nf != ndfree) return false;
  for (int k = 1; k <= ndfree; ++k)
    if (st.tree(k) != iprev(k)) return false;
  return true;
}

// The run of one command: schedules, records and the counters since the last output.
struct mdrun {
  int steps = 0;
  Array<double> ekt{"md_ekt"}, acc{"md_acc"}, etot{"md_etot"}, ek{"md_ek"};
  int nsince = 0, mfcn = 0, mlvw = 0;
  double rmssum = 0.0, maxdev = 0.0, rmstot = 0.0;
  double err = 0.0;
  bool traj = false;
  int models = 0;
};

std::string row0() {
  using namespace korvadata;
  return fmti(0, 5) + fmtfapart(st.time, 9, 3) + fmtfapart(st.epot, 10, 3) +
         fmtfapart(ek, 10, 3) + fmtfapart(st.epot + ek, 10, 3) + fmti(1, 21) + fmti(1, 6);
}

std::string row(const mdrun& r, int step) {
  using namespace korvadata;
  const double rms = r.nsince > 0 ? r.rmssum / r.nsince : 0.0;
  return fmtiapart(step, 5) + fmtfapart(st.time, 9, 3) + fmtfapart(st.epot, 10, 3) +
         fmtfapart(ek, 10, 3) + fmtfapart(st.epot + ek, 10, 3) + fmtfapart(rms * degree, 8, 3) +
         fmtfapart(r.maxdev * degree, 8, 3) + fmtiapart(nlvw - r.mlvw, 5) +
         fmtiapart(nfcn - r.mfcn, 6);
}

// The atoms a trajectory writes.
constinit Array<bool> trmask{"md_mask"};
void mkmask() {
  using namespace korvadata;
  lalo(trmask, na, 0);
  for (int a = 1; a <= na; ++a)
    trmask(a) = std::fabs(coo(1, a)) < 1.0e8 && (ipseud != 0 || iael(a) > 0);
}

void model(int k) {
  units::putline(iutraj, "MODEL" + fmti(k, 9), false);
  putcor(iutraj, 3, trmask, 0.0);
  units::putline(iutraj, "ENDMDL", false);
}

// Opens the trajectory: a new file gets the header; an existing one is continued after its
// last model, its closing END record taken away so that the file keeps one at its end. What
// is not a regular file (a device) is written as a new file, never read. False after the
// error.
bool opentraj(const std::string& name, bool& existed, std::string_view version) {
  existed = false;
  std::vector<std::string> lines;
  if (units::open(iutraj, name, units::mode::data)) {
    existed = true;
    std::string line;
    while (units::getline(iutraj, line)) lines.push_back(line);
    units::close(iutraj);
  }
  bool ok;
  if (existed && !lines.empty() && rtrim(lines.back()) == "END") {
    lines.pop_back();
    ok = openout(iutraj, name, units::mode::write);
    for (std::size_t i = 0; ok && i < lines.size(); ++i) units::putline(iutraj, lines[i], false);
  } else {
    ok = openout(iutraj, name, existed ? units::mode::append : units::mode::write);
  }
  if (!ok) return false;
  mkmask();
  if (!existed) pdbhed(iutraj, 0, trmask, version, 3);
  return true;
}

// Weak coupling of step n; skipped where the factor has no value.
void couple(const mdrun& r, int n) {
  using namespace korvadata;
  if (!(st.tau > 0.0) || !(ek > 0.0)) return;
  const double rad = (r.ekt(n) / ek - 1.0) / st.tau + 1.0;
  if (!(rad >= 0.0)) return;
  const double l = std::sqrt(rad);
  for (int i = -6; i <= ndfree; ++i) {
    st.v[st.c](i) *= l;
    st.v[st.h](i) *= l;
  }
  scavel(l);
  ek *= l * l;
}

// One integration pass of step n with the accelerations in aw.
void pass(int n) {
  using namespace korvadata;
  const int nf = ndfree;
  double* vc = st.v[st.c].ptr(0);
  double* vh = st.v[st.h].ptr(0);
  double* a = aw.ptr(0);
  double* q = dval.ptr(0);
  double* q1 = q1w.ptr(0);
  const double dt0 = st.dtold, h = (dt0 + dt) / 2.0, f = dt / (dt0 + dt);
  if (st.exact) {
    double* v3 = st.v[3].ptr(0);
    for (int i = -6; i <= nf; ++i) {
      vc[i] = vh[i] + h * a[i];
      v3[i] = (1.0 - f) * vc[i] + f * vh[i];
    }
    veloc(st.v[3]);
    accel(st.g, st.v[3], aw);
  }
  for (int i = -6; i <= nf; ++i) {
    vc[i] = vh[i] + h * a[i];
    q1[i] = q[i];
    q[i] = q1[i] + 0.5 * dt * vc[i];
  }
  renorm(-n);
  if (n % 10 == 0) nomom(st.v[st.c]);
  for (int i = -6; i <= nf; ++i) {
    vh[i] = (1.0 + f) * vc[i] - f * vh[i];
    q[i] = q1[i] + dt * vc[i];
  }
  renorm(n);
  if (n % 10 == 0) nomom(st.v[st.h]);
  st.c = 3 - st.c;
  st.h = 3 - st.h;
  st.dtold = dt;
  updvdw(1);
  fcn(st.epot);
  grad(st.g);
  veloc(st.v[st.c]);
  ek = ekin();
}

// Whether the target function, its gradient, the angles and (with acc) the accelerations of
// step n are numbers. A value that overflows the target function (a restraint of weight
// 1.0E308) would otherwise turn the angles into non-numbers and the mass matrix of the next
// step into one that cannot be decomposed. When they are not, the angles of the step's start
// come back and the dynamics state is given up.
bool finite(int n, bool acc = false) {
  using namespace korvadata;
  const int nf = ndfree;
  bool ok = std::isfinite(st.epot);
  for (int i = 1; ok && i <= nf; ++i) ok = std::isfinite(st.g(i));
  for (int i = -6; ok && i <= nf; ++i) ok = std::isfinite(dval(i));
  for (int i = -6; ok && acc && i <= nf; ++i) ok = std::isfinite(aw(i));
  if (ok) return true;
  if (n > 0) {
    for (int i = -6; i <= nf; ++i) dval(i) = q0w(i);
    gener();
  }
  st.have = false;
  errmsg("Target function not finite" + (n > 0 ? " in step " + intp(n) : std::string()) + ".");
  return false;
}

// Step n; false after the error of a torsion change above 90 degrees or of a target function
// that is no number.
bool step(mdrun& r, int n) {
  using namespace korvadata;
  const int nf = ndfree;
  couple(r, n);
  const double etot0 = st.epot + ek;
  const double tiny = static_cast<double>(1.0e-20f);
  const double dd = etot0 < tiny ? tiny : etot0;
  for (int i = -6; i <= nf; ++i) {
    q0w(i) = dval(i);
    w0w(i) = st.v[st.h](i);
  }
  if (st.exact)
    for (int i = 1; i <= nf; ++i) g0w(i) = st.g(i);
  const double dtold = st.dtold;
  accel(st.g, st.v[st.c], aw);
  if (!finite(n, true)) return false;
  pass(n);
  if (!finite(n)) return false;
  r.ek(n) = ek;
  r.etot(n) = ek + st.epot;
  r.err = std::max(std::fabs(ek + st.epot - etot0) / dd, tiny);
  if (nfcn > nvfcn && r.err > static_cast<double>(0.1f)) {
    // Done again as two halves: from the start, with the first accelerations.
    for (int i = -6; i <= nf; ++i) {
      dval(i) = q0w(i);
      st.v[st.h](i) = w0w(i);
    }
    if (st.exact) {
      // The corrector of the first half needs the coordinates and gradient of the start.
      gener();
      for (int i = 1; i <= nf; ++i) st.g(i) = g0w(i);
    }
    const double full = dt;
    dt /= 2.0;
    st.dtold = dtold;
    pass(n);
    dt = full - dt;
    if (!finite(n)) return false;
    couple(r, n);
    accel(st.g, st.v[st.c], aw);
    if (!finite(n, true)) return false;
    pass(n);
    dt = full;
    if (!finite(n)) return false;
  }
  ++r.nsince;
  double s = 0.0;
  for (int k = 1; k <= nf; ++k) {
    const double d = std::fabs(dval(k) - q0w(k));
    r.maxdev = std::max(r.maxdev, d);
    stpmax = std::max(stpmax, d);
    if (d * degree > 90.0) {
      std::string w = ddescr(k);
      w.resize(14, ' ');
      errmsg(w + " changed by " + realf(d * degree, 0, 1) + " degrees in step " + intp(n) +
             ".");
      return false;
    }
    s += d * d;
  }
  const double rms = std::sqrt(s / nf);
  r.rmssum += rms;
  r.rmstot += rms;
  st.time += dt;
  return true;
}

// The time-step adaptation after step n, where it has a value.
void adapt(const mdrun& r, int n) {
  using namespace korvadata;
  if (!(r.acc(n) > 0.0) || !(st.tau > 0.0)) return;
  const double rad = (r.acc(n) / r.err - 1.0) / st.tau + 1.0;
  if (!(rad >= 0.0)) return;
  dt *= std::min(static_cast<double>(1.025f), std::sqrt(rad));
}

// Whether step n swaps stereospecific partners.
bool swapdue(int n, int steps) {
  const double e = korvadata::ek;
  if (n == steps) return true;
  if (e >= 1000.0) return n % 500 == 0;
  if (e >= 200.0) return n % 400 == 0;
  if (e >= 50.0) return n % 150 == 0;
  return n % 100 == 0;
}

// A schedule of the run fraction s: values of the expression at s(1..steps), or the error.
bool schedule(const std::string& text, Array<double>& x, int steps, const char* what) {
  for (int i = 1; i <= x.ubound(); ++i)
    x(i) = steps > 1 ? static_cast<double>(static_cast<float>(i - 1) /
                                           static_cast<float>(steps - 1))
                     : 0.0;
  int err = 0;
  funcr(text, "s", x, x.ubound(), err);
  if (err != 0) {
    errmsg(std::string("Illegal ") + what + " expression " + strq(text) + ".");
    return false;
  }
  return true;
}

void sizevec(Array<double>& a, int nf) {
  if (!a.allocated() || a.lbound() != -6 || a.ubound() != nf) ralol(a, -6, nf, 0);
}

}  // namespace

void moldyn(const Array<std::string>& in, int nin, std::string_view version) {
  using namespace korvadata;
  if (i0styp > 1) return errmsg("No molecular dynamics for rigid structure.");
  if (masmod == 1) return errmsg("No molecular dynamics with atom masses of their own.");
  if (ndfree < 1) return errmsg("No molecular dynamics without free torsion angles.");
  const int saved = korvadata::level;
  minrep = 1;
  Array<std::string> words = in;
  int n = nin;
  params(words, n, mdspec);
  if (haverr()) return;
  const bool cont = option("continue");
  if (cont && !fits()) return errmsg("No dynamics state to continue.");
  mdrun r;
  r.steps = iparam("steps");
  const int steps = r.steps;
  const int nsched = std::max(steps, 1);
  for (auto* a : {&r.ekt, &r.acc, &r.etot, &r.ek}) {
    ralo(*a, nsched, 0);
    a->fill(0.0);
  }
  if (havpar("level")) korvadata::level = iparam("level");
  auto taken = [&](const char* p) { return havpar(p) || !cont; };
  if (taken("dt")) dt = rparam("dt");
  if (taken("nprint")) st.nprint = iparam("nprint");
  if (taken("tau")) st.tau = rparam("tau");
  if (taken("angdev")) ddev = rparam("angdev") / degree;
  if (taken("vdwupdate")) nvrep = iparam("vdwupdate");
  if (taken("trajectory")) st.traj = std::string(rtrim(getpar("trajectory")));
  st.exact = option("exact") || (cont && st.exact);
  const bool temp = taken("temperature"), accu = taken("accuracy");
  const std::string ttext(rtrim(getpar("temperature"))), atext(rtrim(getpar("accuracy")));
  auto fail = [&] { korvadata::level = saved; };
  if (temp) {
    if (!schedule(ttext, r.ekt, steps, "temperature")) return fail();
    for (int i = 1; i <= nsched; ++i) r.ekt(i) *= ndfree;
    st.lastekt = r.ekt(nsched);
  } else {
    r.ekt.fill(st.lastekt);
  }
  if (accu) {
    if (!schedule(atext, r.acc, steps, "accuracy")) return fail();
    st.lastacc = r.acc(nsched);
  } else {
    r.acc.fill(st.lastacc);
  }
  params(words, n, cont ? " " : mdmore);
  if (haverr()) return fail();
  const int nf = ndfree;
  for (auto* a : {&aw, &q0w, &w0w, &q1w, &g0w}) sizevec(*a, nf);

  if (!cont) {
    const double tinit = rparam("tinit");
    const double e0 = std::max(havpar("estart") ? nf * rparam("estart") : r.ekt(1), 0.0);
    st.have = false;
    for (int k = 1; k <= 3; ++k) {
      sizevec(st.v[k], nf);
      st.v[k].fill(0.0);
    }
    ralo(st.g, std::max(nd, nf), 0);
    st.g.fill(0.0);
    st.dtold = 0.0;
    st.time = tinit;
    inifcn(1);
    if (haverr()) return fail();
    fcn(st.epot);
    if (haverr()) return fail();
    grad(st.g);
    if (!finite(0)) return fail();
    st.c = 1;
    st.h = 2;
    inivel(st.v[1]);
    veloc(st.v[1]);
    nomom(st.v[1]);
    const double e = ekin();
    ek = e;
    // Without motion there is nothing to scale.
    if (e > 0.0) {
      const double l = std::sqrt(e0 / e);
      for (int i = -6; i <= nf; ++i) st.v[1](i) *= l;
      scavel(l);
      ek = e0;
    }
    for (int i = -6; i <= nf; ++i) st.v[2](i) = st.v[1](i);
    st.na = na;
    st.nd = nd;
    st.nf = nf;
    ialo(st.tree, nf, 0);
    for (int k = 1; k <= nf; ++k) st.tree(k) = iprev(k);
    st.have = true;
    putlin(3, " step     time      Epot      Ekin      Etot  rmsdev  maxdev  #up    #f");
    putlin(3, row0());
  }

  bool existed = false;
  if (!st.traj.empty()) {
    chknam(st.traj, fileuse::write);
    // The others wrote nowhere: they give their unit up when process 0 failed.
    const bool opened = opentraj(st.traj, existed, version);
    if (!wrshared(opened)) {
      if (opened) closeout(iutraj, true);
      return fail();
    }
    r.traj = true;
    gener();
    r.models = 1;
    model(1);
  }
  const int every = st.nprint > 0 ? st.nprint : steps;
  stpmax = stprms = 0.0;
  r.mfcn = nfcn;
  r.mlvw = nlvw;

  for (int i = 1; i <= steps; ++i) {
    if (!step(r, i)) {
      if (r.traj) closeout(iutraj, false);
      return fail();
    }
    if (i % every == 0 || i == steps) {
      putlin(3, row(r, i));
      r.nsince = 0;
      r.rmssum = r.maxdev = 0.0;
      r.mfcn = nfcn;
      r.mlvw = nlvw;
      if (r.traj) {
        gener();
        model(++r.models);
      }
    }
    adapt(r, i);
    if (swapdue(i, steps)) setswa(1);
  }

  if (r.traj) {
    gener();
    putcor(iutraj, 3, trmask, 0.0);
    pdbend(iutraj, false);
    const bool ok = wrshared(closeout(iutraj, false));
    if (ok)
      putlin(2, "PDB trajectory file " + strq(st.traj) + " written, " +
                    plural(r.models, "conformer") + (existed ? " appended." : "."));
  }
  const int nn = std::max(steps, 1);
  stprms = r.rmstot / nn;
  double se = 0.0, sk = 0.0;
  for (int i = 1; i <= steps; ++i) {
    se += r.etot(i);
    sk += r.ek(i);
  }
  emean = se / nn;
  ekmean = sk / nn;
  double ve = 0.0, vk = 0.0, vd = 0.0;
  for (int i = 1; i <= steps; ++i) {
    ve += (r.etot(i) - emean) * (r.etot(i) - emean);
    vk += (r.ek(i) - ekmean) * (r.ek(i) - ekmean);
    if (i < steps) vd += (r.etot(i + 1) - r.etot(i)) * (r.etot(i + 1) - r.etot(i));
  }
  erms = std::sqrt(ve / nn);
  ekrms = std::sqrt(vk / nn);
  derms = std::sqrt(vd / std::max(steps - 1, 1));
  korvadata::level = saved;
}

void mdcmd(std::string_view, const Array<std::string>& words, int n) {
  moldyn(words, n, version);
}

}  // namespace korva
