// Test support of the assignment problem: fixture T with a problem object, its construction
// as the init action makes it (default tolerances and options, the shift table cleared) and
// its initdata build, expected peaks made by hand, and the atoms by residue and name.
#pragma once

#include <string>
#include <vector>

#include "csafix.h"
#include "csassign/assigndata.h"

namespace korva::testsupport {

// The atom of residue r named name; 0 when there is none.
inline int atomof(int r, const std::string& name) {
  using namespace korvadata;
  for (int a = 1; a <= na; ++a)
    if (iar(a) == r && anam(a) == name) return a;
  return 0;
}

// A real expression evaluated.
inline double reval(std::string_view text) {
  int i = 0, type = 0;
  double r = 0.0;
  cplx c;
  std::string t;
  eva(text, i, r, c, t, type);
  return r;
}

// One expected peak made by hand: its list, its atoms, its probability and a given peak row.
struct handpeak {
  int list = 1;
  std::vector<int> atoms;
  double p = 1.0;
  int peak = 0;
};

// Replaces the expected peaks of the spectrum command by these (the lists stay).
inline void exppeaks(const std::vector<handpeak>& peaks) {
  using namespace spectradata;
  const int n = static_cast<int>(peaks.size());
  expik.release();
  alo(expik, n, 0);
  nexp = n;
  for (int k = 1; k <= n; ++k) {
    const handpeak& h = peaks[static_cast<std::size_t>(k - 1)];
    expikrec& x = expik(k);
    x.list = h.list;
    x.ndim = static_cast<int>(h.atoms.size());
    for (int d = 0; d < x.ndim; ++d) x.atom[static_cast<std::size_t>(d)] = h.atoms[static_cast<std::size_t>(d)];
    x.ptrans = h.p;
    x.pobserve = 1.0;
    x.peak = h.peak;
    x.pkstamp = korvadata::pkstamp;  // taken from the rows as they stand
  }
  for (int l = 1; l <= nplists; ++l) explists(l).last = 0;
  for (int k = 1; k <= n; ++k)
    if (expik(k).list >= 1 && expik(k).list <= nplists) explists(expik(k).list).last = k;
}

class problemfix : public csafix {
 protected:
  void TearDown() override {
    assigndata_class::del_assigndata(data);
    csafix::TearDown();
  }
  // The construction of the init action with its default options: tolerances H 0.03,
  // N 0.4, C 0.4, P 0.4, sw = swf = swp = 1, one spectrum group of weight 1; then the
  // shift table is cleared.
  void init(bool eval = false) {
    Array<double> acc{"acc"};
    ralo(acc, 4, 0);
    acc(1) = 0.03;
    acc(2) = acc(3) = acc(4) = 0.4;
    assigndata_class::init_assigndata(data, acc, 0, 1.0, 1.0, 1.0);
    data.evalref = eval;
    data.nspecgroups = 1;
    ralo(data.groupweight, 1, 0);
    data.groupweight(1) = 1.0;
    assigndata_class::reset_korvashift();
  }
  // The options of the initdata build, with the two steps of the assigncs command's scoring
  // and evaluation left out (they set fields the build does not read).
  static assigndata_class::buildopts options() {
    assigndata_class::buildopts o;
    o.init_score = [](assigndata_class::assigndata&) {};
    o.set_expformeas = [](assigndata_class::assigndata&) {};
    return o;
  }
  // The initdata build; state receives the command state it leaves. Returns what it printed.
  std::string initdata(int& state, const assigndata_class::buildopts& o = options()) {
    msgdata::erflag = false;
    capture c;
    state = assigndata_class::build(data, o);
    return c.stop();
  }
  void read(const std::string& s) {
    const std::string out = run(s);
    ASSERT_EQ(out.find("ERROR"), std::string::npos) << s << "\n" << out;
  }
  assigndata_class::assigndata data;
};

}  // namespace korva::testsupport
