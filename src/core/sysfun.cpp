// The system functions: every function call of an expression is offered here first. A name
// is found in a hash table built at compile time (a miss costs one hash and one probe, as
// most calls are the evaluator's own functions); the call is then served by its number of
// arguments and their types, or declined (result type 0) without a message. Functions whose
// routines belong to subsystems that are not built report that they are not available and
// decline, as a failing routine reports its own error.
#include "core/sysfun.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/limits.h"
#include "base/msg.h"
#include "base/text.h"
#include "core/descr.h"
#include "core/gridset.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "core/select.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr double degrad = 57.29577951308232;  // degrees per radian
constexpr double pival = 3.141592653589793;
constexpr double twopi = 2.0 * pival;
// ranges cuts its text at this length, in the middle of a number if need be.
constexpr int lenrng = 200;  // residue-range texts
constexpr int lenres = 10;   // residue part of an atom or angle text

// An id stands for a name, not for one form of call: tf, ndim, dmean and dstddev are served with
// two different numbers of arguments, so the same id occurs in more than one of the routines
// below. The groups only help the reader, since the table pairs names and ids explicitly.
enum fn : unsigned char {
  // no argument
  f_calconst, f_csavg, f_derms, f_dmax, f_drms, f_ekin, f_ekmean, f_ekrms, f_emean, f_erms,
  f_korvadir, f_leveli, f_libdir, f_na, f_naa, f_naco, f_narmsd, f_nassign, f_ncco, f_nconf,
  f_nd, f_ndco, f_ndfree, f_ndim, f_nlol, f_nmol, f_npcs, f_npeaks, f_npkl, f_nr, f_nrdc,
  f_nsel, f_nseldis, f_nshifts, f_nstruct, f_nstructall, f_nupl, f_orientations, f_pi, f_rad,
  f_rmsdcurr, f_rmsdmax, f_rmsdmean, f_rmsdmin, f_rmsdpair, f_rmsdstd, f_seldis, f_selrange,
  f_selrangecompact, f_selrangeshort, f_tf, f_tfcalc, f_tfmax, f_tfmin, f_timestep,
  // one argument
  f_anam, f_anamlib, f_anamo, f_angle, f_anglelong, f_arad, f_arad0, f_asel, f_atom,
  f_atomlong, f_cco, f_cdummy, f_chain, f_dco, f_dcosel, f_diastereotopic, f_displacement,
  f_dmean, f_dnam, f_dnamlib, f_dsel, f_dstddev, f_dummy, f_dval, f_element, f_ext,
  f_heavyatom, f_iacod, f_iamol, f_iangle, f_iar, f_iatom, f_iaunit, f_ichain, f_idord, f_idr,
  f_ifira, f_ifird, f_indco, f_inpk, f_inrdc, f_intervals, f_iprev, f_ipkl, f_irdct, f_irlev,
  f_irnum, f_istruct, f_lda, f_magnitude, f_mass, f_nbond, f_ndcdis, f_nlevel, f_npk,
  f_numpro, f_pklnam, f_psel, f_pseudoatom, f_rdc, f_rdcsca, f_rdcval, f_rhombicity, f_rindex,
  f_rnam, f_rnamlib, f_rnum, f_selected, f_specnam, f_stereopartner, f_tfres, f_tolcco,
  f_tolrdc, f_weidco, f_weirdc,
  // two or more arguments
  f_acoviol, f_coord, f_cstab, f_dclustersize, f_dimnam, f_dist, f_dshift, f_iccoa, f_ida,
  f_idcoa, f_ibond, f_ipa, f_ipel, f_irdca, f_irtena, f_karplus, f_matchangle, f_matchatom,
  f_ndcres, f_ppm, f_refshift, f_shift, f_bondangle, f_calscale, f_interval, f_tor,
};

// How a text first argument is read: as an atom or a torsion-angle text.
enum cv : unsigned char { cv_none, cv_atom, cv_angle };

// conv matters only when the first argument is a text: sysfun then replaces the text by the index
// it names. With cv_none the text reaches the function unchanged, which rindex, dist and calscale
// rely on.
struct sfent {
  std::string_view name;
  fn id;
  cv conv = cv_none;
};

// The comparison in lookup is exact, including case. A name entered twice would be found at its
// first entry only, because the probe stops there.
constexpr sfent names[] = {
    {"calconst", f_calconst}, {"csavg", f_csavg}, {"derms", f_derms}, {"dmax", f_dmax},
    {"drms", f_drms}, {"ekin", f_ekin}, {"ekmean", f_ekmean}, {"ekrms", f_ekrms},
    {"emean", f_emean}, {"erms", f_erms}, {"korvadir", f_korvadir}, {"leveli", f_leveli},
    {"libdir", f_libdir}, {"na", f_na}, {"naa", f_naa}, {"naco", f_naco},
    {"narmsd", f_narmsd}, {"nassign", f_nassign}, {"ncco", f_ncco}, {"nconf", f_nconf},
    {"nd", f_nd}, {"ndco", f_ndco}, {"ndfree", f_ndfree}, {"ndim", f_ndim}, {"nlol", f_nlol},
    {"nmol", f_nmol}, {"npcs", f_npcs}, {"npeaks", f_npeaks}, {"npkl", f_npkl}, {"nr", f_nr},
    {"nrdc", f_nrdc}, {"nsel", f_nsel}, {"nseldis", f_nseldis}, {"nshifts", f_nshifts},
    {"nstruct", f_nstruct}, {"nstructall", f_nstructall}, {"nupl", f_nupl},
    {"orientations", f_orientations}, {"pi", f_pi}, {"rad", f_rad}, {"rmsdcurr", f_rmsdcurr},
    {"rmsdmax", f_rmsdmax}, {"rmsdmean", f_rmsdmean}, {"rmsdmin", f_rmsdmin},
    {"rmsdpair", f_rmsdpair}, {"rmsdstd", f_rmsdstd}, {"seldis", f_seldis},
    {"selrange", f_selrange}, {"selrangecompact", f_selrangecompact},
    {"selrangeshort", f_selrangeshort}, {"tf", f_tf}, {"tfcalc", f_tfcalc}, {"tfmax", f_tfmax},
    {"tfmin", f_tfmin}, {"timestep", f_timestep},
    {"anam", f_anam, cv_atom}, {"anamlib", f_anamlib, cv_atom}, {"anamo", f_anamo, cv_atom},
    {"angle", f_angle, cv_angle}, {"anglelong", f_anglelong, cv_angle}, {"arad", f_arad},
    {"arad0", f_arad0}, {"asel", f_asel, cv_atom}, {"atom", f_atom, cv_atom},
    {"atomlong", f_atomlong, cv_atom}, {"cco", f_cco}, {"cdummy", f_cdummy},
    {"chain", f_chain}, {"dco", f_dco}, {"dcosel", f_dcosel},
    {"diastereotopic", f_diastereotopic}, {"displacement", f_displacement},
    {"dmean", f_dmean, cv_angle}, {"dnam", f_dnam, cv_angle},
    {"dnamlib", f_dnamlib, cv_angle}, {"dsel", f_dsel, cv_angle},
    {"dstddev", f_dstddev, cv_angle}, {"dummy", f_dummy}, {"dval", f_dval, cv_angle},
    {"element", f_element, cv_atom}, {"ext", f_ext}, {"heavyatom", f_heavyatom, cv_atom},
    {"iacod", f_iacod}, {"iamol", f_iamol, cv_atom}, {"iangle", f_iangle, cv_angle},
    {"iar", f_iar, cv_atom}, {"iatom", f_iatom, cv_atom}, {"iaunit", f_iaunit, cv_atom},
    {"ichain", f_ichain}, {"idord", f_idord, cv_angle}, {"idr", f_idr, cv_angle},
    {"ifira", f_ifira}, {"ifird", f_ifird}, {"indco", f_indco}, {"inpk", f_inpk},
    {"inrdc", f_inrdc}, {"intervals", f_intervals, cv_angle}, {"iprev", f_iprev, cv_angle},
    {"ipkl", f_ipkl}, {"irdct", f_irdct}, {"irlev", f_irlev}, {"irnum", f_irnum},
    {"istruct", f_istruct}, {"lda", f_lda, cv_angle}, {"magnitude", f_magnitude},
    {"mass", f_mass}, {"nbond", f_nbond, cv_atom}, {"ndcdis", f_ndcdis}, {"nlevel", f_nlevel},
    {"npk", f_npk}, {"numpro", f_numpro, cv_atom}, {"pklnam", f_pklnam}, {"psel", f_psel},
    {"pseudoatom", f_pseudoatom, cv_atom}, {"rdc", f_rdc}, {"rdcsca", f_rdcsca},
    {"rdcval", f_rdcval}, {"rhombicity", f_rhombicity}, {"rindex", f_rindex},
    {"rnam", f_rnam}, {"rnamlib", f_rnamlib}, {"rnum", f_rnum}, {"selected", f_selected},
    {"specnam", f_specnam}, {"stereopartner", f_stereopartner, cv_atom}, {"tfres", f_tfres},
    {"tolcco", f_tolcco}, {"tolrdc", f_tolrdc}, {"weidco", f_weidco}, {"weirdc", f_weirdc},
    {"acoviol", f_acoviol}, {"coord", f_coord, cv_atom}, {"cstab", f_cstab},
    {"dclustersize", f_dclustersize, cv_angle}, {"dimnam", f_dimnam}, {"dist", f_dist},
    {"dshift", f_dshift, cv_atom}, {"iccoa", f_iccoa}, {"ida", f_ida, cv_angle},
    {"idcoa", f_idcoa}, {"ibond", f_ibond, cv_atom}, {"ipa", f_ipa}, {"ipel", f_ipel},
    {"irdca", f_irdca}, {"irtena", f_irtena}, {"karplus", f_karplus},
    {"matchangle", f_matchangle, cv_angle}, {"matchatom", f_matchatom, cv_atom},
    {"ndcres", f_ndcres}, {"ppm", f_ppm}, {"refshift", f_refshift, cv_atom},
    {"shift", f_shift, cv_atom}, {"bondangle", f_bondangle}, {"calscale", f_calscale},
    {"interval", f_interval, cv_angle}, {"tor", f_tor},
};
// Taken from the table itself, so a new entry needs no count; it must stay below hsize, or the
// probes would find no empty slot to stop at.
constexpr int nnames = sizeof names / sizeof names[0];

// Open addressing over a power of two well above the number of names: a miss mostly ends
// at the first empty slot.
constexpr int hsize = 512;
// FNV-1a in 32 bits. The unsigned product wraps by definition, and the cast to unsigned char gives
// the same value whether char is signed or not. The table and lookup must use the same function.
constexpr std::uint32_t hash(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}
// Each slot holds an index into names, or -1 when empty. A name whose slot is taken moves on to
// the next free one.
constexpr std::array<short, hsize> mktable() {
  std::array<short, hsize> t{};
  for (short& e : t) e = -1;
  for (int k = 0; k < nnames; ++k) {
    // The mask replaces a modulo and works because hsize is a power of two: after slot 511 the
    // probe goes on at 512 & 511 = 0.
    std::uint32_t h = hash(names[k].name) & (hsize - 1);
    while (t[h] >= 0) h = (h + 1) & (hsize - 1);
    t[h] = static_cast<short>(k);
  }
  return t;
}
constexpr std::array<short, hsize> htab = mktable();

// Follows the same probe order as mktable, so a name that was entered is met before the first
// empty slot. The loop has no other bound and needs the table to keep empty slots.
const sfent* lookup(std::string_view name) {
  std::uint32_t h = hash(name) & (hsize - 1);
  for (;;) {
    int k = htab[h];
    if (k < 0) return nullptr;
    if (names[k].name == name) return &names[k];
    h = (h + 1) & (hsize - 1);
  }
}

// Index tests that also refuse an array that does not exist or is shorter than its count.
template <class T>
bool in(const Array<T>& a, int i, int lo, int hi) {
  // The test for allocation comes first, so that the bounds of a missing array are not asked for.
  // A call such as in(dco, ndco, 1, ndco) asks whether the array reaches its last entry, after
  // which a loop over 1..ndco needs no further test.
  return a.allocated() && i >= lo && i <= hi && i >= a.lbound() && i <= a.ubound();
}
template <class T, int R>
bool in2(const ArrayN<T, R>& a, int i, int j) {
  // Checks the storage only, not the counts in use; callers compare i and j with those themselves.
  // Testing the last row and column, as in in2(idcoa, 2, ndco), covers a whole loop over a 1-based
  // array.
  return a.allocated() && i >= a.lbound(1) && i <= a.ubound(1) && j >= a.lbound(2) &&
         j <= a.ubound(2);
}

// The result slot.
struct out {
  // The slot written to, which is also the slot of the first argument. Setting its type is what
  // marks the call as served: 1 integer, 2 real, 3 complex, 4 text.
  int s;
  Array<int>& iv;
  Array<double>& rv;
  Array<std::complex<float>>& cv;
  Array<std::string>& tv;
  Array<int>& ty;
  void i(int v) { ty(s) = 1, iv(s) = v; }
  void r(double v) { ty(s) = 2, rv(s) = v; }
  void c(std::complex<float> v) { ty(s) = 3, cv(s) = v; }
  // A text is cut to maxval characters and loses its trailing blanks. Its length goes into the
  // integer value of the slot, where args::txt looks for it.
  void t(std::string_view v) {
    v = rtrim(v.substr(0, maxval));
    ty(s) = 4;
    tv(s).assign(v);
    iv(s) = static_cast<int>(v.size());
  }
};

// The arguments as the call gives them, the first possibly replaced by the index its
// text names (held here, so that a declined call leaves the slot as it was).
struct args {
  // slots(k) is the place of argument k in the value arrays. Slot 1 doubles as the result slot, so
  // arguments have to be read before a result is written.
  const Array<int>& slots;
  const Array<int>& iv;
  const Array<double>& rv;
  const Array<std::complex<float>>& cv;
  const Array<std::string>& tv;
  const Array<int>& types;
  // Copies of the type and integer value of the first argument. sysfun clears the type in the slot
  // before it serves the call, so type(1) could not be read from there.
  int t1 = 0, i1 = 0;
  int type(int k) const { return k == 1 ? t1 : types(slots(k)); }
  int ival(int k) const { return k == 1 ? i1 : iv(slots(k)); }
  double rval(int k) const { return rv(slots(k)); }
  // The length is kept in the integer value of the slot and is limited to what the string really
  // holds; a negative one gives an empty text. The result is a view into the slot, not a copy.
  std::string_view txt(int k) const {
    const std::string& v = tv(slots(k));
    int l = std::clamp(iv(slots(k)), 0, static_cast<int>(v.size()));
    return std::string_view(v).substr(0, static_cast<std::size_t>(l));
  }
  // Goes through type, so a first argument that was a text and has been replaced by its index
  // counts as an integer.
  bool ints(int n) const {
    for (int k = 1; k <= n; ++k)
      if (type(k) != 1) return false;
    return true;
  }
};

// The atom (angle false) or torsion angle named by a text, 0 when none.
int spec(std::string_view text, bool angle) {
  // The name ends at the first blank or full stop and the rest is the residue: "HA.12" gives name
  // "HA" and residue "12", while "HA A.12" gives "HA" and "A 12". A text without a separator, or
  // one that begins with it, names nothing.
  std::size_t b = text.find_first_of(" .");
  if (b == std::string_view::npos || b == 0) return 0;
  std::string_view nam = rtrim(text.substr(0, b));
  std::string_view rest = text.substr(b + 1);
  // The first full stop becomes a blank: one after the separator lies in the residue part.
  std::size_t dot = text[b] == '.' ? std::string_view::npos : rest.find('.');
  char buf[lenres];
  // Blanks before the residue part are skipped, and so is the full stop that counts as a blank.
  // What follows is cut to lenres characters, and the residue numbers below are compared over the
  // same length.
  std::size_t n = 0, p = 0;
  while (p < rest.size() && (rest[p] == ' ' || p == dot)) ++p;
  for (; p < rest.size() && n < lenres; ++p) buf[n++] = p == dot ? ' ' : rest[p];
  std::string_view res = rtrim(std::string_view(buf, n));
  if (!rnum.allocated()) return 0;
  int r = 0;
  // The first residue with this number wins when several share it; the search for the name does
  // not go on to a later one.
  for (int k = 1; k <= nr && k <= rnum.ubound(); ++k)
    if (rtrim(std::string_view(rnum(k)).substr(0, lenres)) == res) {
      r = k;
      break;
    }
  if (r == 0) return 0;
  if (!angle) {
    // The atoms of residue r are ifira(r) to ifira(r + 1) - 1. The array therefore has nr + 1
    // entries, and the upper one is tested so that the last residue can be read like the others.
    if (!in(ifira, r + 1, 1, nr + 1) || !anam.allocated()) return 0;
    for (int i = ifira(r); i < ifira(r + 1); ++i)
      if (in(anam, i, 1, na) && rtrim(anam(i)) == nam) return i;
    return 0;
  }
  if (!in(ifird, r + 1, 1, nr + 1) || !idord.allocated() || !dnam.allocated()) return 0;
  // Torsion angles take one step more than atoms: ifird delimits positions in idord, and idord
  // gives the number of the angle at each position.
  for (int p2 = ifird(r); p2 < ifird(r + 1); ++p2) {
    if (!in(idord, p2, 1, nd)) return 0;
    int d = idord(p2);
    if (in(dnam, d, 1, nd) && rtrim(dnam(d)) == nam) return d;
  }
  return 0;
}

std::string_view str(const std::string& s) { return rtrim(s); }

// The residue-range text of the residues marked in mask, at most lenrng characters.
void ranges(const Array<bool>& mask, std::string& text) {
  // Neighbours in the sequence are joined whatever their numbers say. With residues numbered 5, 6,
  // 7 and 10 marked, the last not next to the third, the text is "5..7, 10". The caller must make
  // sure that mask and rnum reach nr, as nothing is tested here.
  text.clear();
  int r = 1;
  auto add = [&](std::string_view s) {
    // The room left before lenrng; the minimum keeps the unsigned difference from going below
    // zero. Once the text is full, further pieces add nothing.
    std::size_t room = lenrng - std::min<std::size_t>(text.size(), lenrng);
    text.append(s.substr(0, room));
  };
  while (r <= nr) {
    if (!mask(r)) {
      ++r;
      continue;
    }
    if (!text.empty()) add(", ");
    add(str(rnum(r)));
    int q = r;
    while (q < nr && mask(q + 1)) ++q;
    if (q != r) {
      add("..");
      add(str(rnum(q)));
    }
    // Residue q + 1 is unmarked or past the end, so the next run is searched from there.
    r = q + 1;
  }
}

// selrange and its two short forms over the residues holding a selected atom.
void selrange(fn id, out& o) {
  // Mask and text are kept between calls to reuse their memory, which is why the mask is cleared
  // below.
  static Array<bool> mask{"rmask"};
  static std::string text;
  // Without a sequence the call is declined. With a sequence but no selected atom the result is an
  // empty text instead.
  if (nr < 1 || !rnum.allocated() || rnum.ubound() < nr) return;
  lalo(mask, nr, 1000);
  for (int r = 1; r <= nr; ++r) mask(r) = false;
  if (asel.allocated() && iar.allocated())
    for (int i = 1; i <= na && i <= asel.ubound() && i <= iar.ubound(); ++i)
      if (asel(i) && iar(i) >= 1 && iar(i) <= nr) mask(iar(i)) = true;
  ranges(mask, text);
  // The text is shortened in place, which works because w never passes k. "5..7, 10" becomes
  // "5..7,10" in the short form and "5-7,10" in the compact one. The limit lenrng was applied to
  // the long form, so shortening does not bring back residues that were cut.
  if (id != f_selrange) {
    std::size_t w = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
      if (text[k] == ' ' && k > 0 && text[k - 1] == ',') continue;
      if (id == f_selrangecompact && text[k] == '.' && k + 1 < text.size() &&
          text[k + 1] == '.') {
        text[w++] = '-';
        ++k;
        continue;
      }
      text[w++] = text[k];
    }
    text.resize(w);
  }
  o.t(text);
}

// Values of torsion angle d over the selected structures (radians) into v; their number, 0
// when a structure's value lies outside the bundle.
int angvals(int d, Array<double>& v) {
  // Reads isstr without a test, so the callers ask anystr first.
  ralo(v, nsstr, 100);
  for (int k = 1; k <= nsstr; ++k) {
    int s = isstr(k);
    // The angles lie in blocks of nd per structure: with nd 100, angle 7 of structure 3 is entry 7
    // + 100 * 3 = 307. Block 0 is the one that the function dval reads. The product is formed in
    // long long so that it cannot overflow before it is compared with the bounds.
    long long p = d + static_cast<long long>(nd) * s;
    if (p < dval.lbound() || p > dval.ubound()) return 0;
    v(k) = dval(static_cast<int>(p));
  }
  return nsstr;
}

// Also asks that isstr covers the count nsstr, because the loops over the selected structures
// index it directly.
bool anystr() { return nsstr >= 1 && isstr.allocated() && isstr.ubound() >= nsstr; }

// Circular mean (mode 1) or deviation (2) of angle d over the selected structures.
void circ(int d, bool dev, out& o) {
  static Array<double> v{"angvals"};
  int n = angvals(d, v);
  if (n < 1) return;
  double ss = 0, sc = 0;
  // Summing sines and cosines averages directions, not numbers: 350 and 10 degrees give 0, where
  // the plain mean would be 180.
  for (int k = 1; k <= n; ++k) ss += std::sin(v(k)), sc += std::cos(v(k));
  double m = std::atan2(ss, sc);
  if (!dev) return o.r(m * degrad);
  double q = 0;
  for (int k = 1; k <= n; ++k) {
    // The deviation is taken the short way round the circle. For a mean of 0, a value of 350
    // degrees is 350 away, which becomes 360 - 350 = 10; the values 350 and 10 thus have a
    // deviation of 10 degrees. The sum of squares is divided by n, not by n - 1.
    double e = std::abs(v(k) - m);
    if (twopi - e < e) e = twopi - e;
    q += e * e;
  }
  o.r(std::sqrt(q / n) * degrad);
}

// The two clusters of the values of angle d over the selected structures.
void cluster(fn id, int d, int c, out& o) {
  static Array<double> v{"angvals"};
  static Array<int> cl{"clusters"};
  if (!sfhook.angave) return notavl("The angle statistics");
  int n = angvals(d, v);
  // An empty set declines the call; it also has to be ruled out before the addresses of the first
  // elements are taken below.
  if (n < 1) return;
  ialo(cl, n, 100);
  double mean = 0, sd = 0, m1 = 0, m2 = 0, sd2 = 0;
  // Both arrays are passed as plain pointers with the length n, so cl has to be sized beforehand.
  // The hook fills in the mean and deviation of either cluster and the cluster number of each
  // value; c then chooses which of them is reported.
  sfhook.angave(&v(1), n, mean, sd, m1, m2, sd2, &cl(1), false);
  if (id == f_dmean) return o.r((c == 1 ? m1 : m2) * degrad);
  if (id == f_dstddev) return o.r((c == 1 ? sd : sd2) * degrad);
  int cnt = 0;
  for (int k = 1; k <= n; ++k) cnt += cl(k) == c;
  o.i(cnt);
}

// Residue separation of distance-restraint entry i; false when its atoms are no atoms.
bool dcores(int i, int& r1, int& r2) {
  // Reads idcoa without a test; dcocount calls havdco first.
  int a1 = idcoa(1, i), a2 = idcoa(2, i);
  if (!in(iar, a1, 1, na) || !in(iar, a2, 1, na)) return false;
  r1 = iar(a1), r2 = iar(a2);
  return true;
}
bool havdco() { return ndco >= 1 && in2(idcoa, 2, ndco); }

// Distance-restraint counts by residue separation: l at most (mode 0), exactly l or
// between chains (1), at most l with an atom in residue r (2).
int dcocount(int mode, int l, int r) {
  if (!havdco()) return 0;
  // Separations are differences of residue indices in the sequence, not of residue numbers.
  // Entries whose atoms lie outside 1..na are left out in every mode.
  int n = 0;
  for (int i = 1; i <= ndco; ++i) {
    int r1 = 0, r2 = 0;
    if (!dcores(i, r1, r2)) continue;
    int sep = std::abs(r1 - r2);
    if (mode == 0) {
      n += sep <= l;
    } else if (mode == 2) {
      n += sep <= l && (r1 == r || r2 == r);
    } else if (l < leveli) {
      // Below leveli, l is an exact separation; from leveli on it stands for pairs between chains,
      // whatever their separation. With leveli 5, l = 3 counts the restraints three residues
      // apart, and l = 5 those whose residues differ in ichain.
      n += sep == l;
    } else if (in(ichain, r1, 1, nr) && in(ichain, r2, 1, nr)) {
      n += ichain(r1) != ichain(r2);
    }
  }
  return n;
}

// The largest violation (degrees) of the torsion-angle restraints of d by x (degrees): -1
// without an active restraint, 0 when x satisfies them all.
double acoviol(int d, double x) {
  // fmod keeps the sign of its argument, so a negative remainder is moved up by one turn: x = -90
  // degrees becomes 270. The restraint limits are in radians, and so are the comparisons.
  double t = std::fmod(x / degrad, twopi);
  if (t < 0) t += twopi;
  double v = -1.0;
  if (naco < 1 || !in(iacod, naco, 1, naco) || !in2(aco, 2, naco) ||
      !in(iactyp, naco, 1, naco))
    return v;
  // The shorter way between two points on the circle: 10 and 350 degrees are 20 apart, not 340.
  auto arc = [](double a, double b) {
    double e = std::abs(a - b);
    return e > pival ? twopi - e : e;
  };
  for (int i = 1; i <= naco; ++i) {
    // A restraint whose type number exceeds nactyp is not active and does not count, even for the
    // choice between -1 and 0.
    if (iacod(i) != d || iactyp(i) > nactyp) continue;
    // One active restraint is enough to lift the result from -1 to 0.
    v = std::max(v, 0.0);
    double lo = aco(1, i), hi = aco(2, i);
    // An interval with lo above hi runs through zero: 300 to 60 degrees contains 350 and 20. For x
    // = -90, that is 270, the ends are 30 and 150 degrees away, and the nearer one gives a
    // violation of 30.
    bool inside = lo <= hi ? (lo <= t && t <= hi) : (t >= lo || t <= hi);
    if (!inside) v = std::max(v, std::min(arc(t, lo), arc(t, hi)));
  }
  // The mark -1 is returned as it is; only a real violation is converted to degrees.
  return v < 0 ? -1.0 : v * degrad;
}

// The RMSD functions over the current atom selection.
void rmsdfn(fn id, out& o) {
  if (!sfhook.armsd) return notavl("The RMSD calculation");
  // The hook takes the wanted quantity as a mode number. Mode -4, used for narmsd, yields a count
  // as a real, which is rounded to an integer.
  int mode = 0;
  switch (id) {
    case f_rmsdmean: mode = 0; break;
    case f_rmsdcurr: mode = 1; break;
    case f_rmsdpair: mode = 2; break;
    case f_rmsdstd: mode = -1; break;
    case f_rmsdmin: mode = -2; break;
    case f_rmsdmax: mode = -3; break;
    default: return o.i(static_cast<int>(std::lround(sfhook.armsd(asel, -4))));
  }
  o.r(sfhook.armsd(asel, mode));
}

// Position of atom i in the current structure.
const double* pos(int i) { return &coo(1, i); }
// Asks for the third coordinate, so that all three can be read, and for an atom within 1..na,
// since the array may be larger than the molecule.
bool havcoo(int i) { return in2(coo, 3, i) && i >= 1 && i <= na; }

// The target function evaluated now (a sequence must exist); an error in its set-up declines.
void tfcalc(out& o) {
  if (nr < 1) return;
  if (!sfhook.inifcn) return notavl("The target function");
  // The set-up must come before the evaluation, and each step is followed by a look at the error
  // state, so that a failure leaves the result type at 0. The value goes through the shared tf,
  // which the function tf also reports.
  sfhook.inifcn(1);
  if (haverr()) return;
  sfhook.fcn(tf);
  if (haverr()) return;
  o.r(tf);
}

// Residue r's share of the target function of the current structure, over the lists of the
// last set-up; a list that a grid fragment has taken over is set up again first.
void tfres(int r, out& o) {
  if (!sfhook.gettfr) return notavl("The target function");
  if (grset.frglst()) {
    sfhook.inifcn(1);
    if (haverr()) return;
  }
  static Array<double> tres{"tfres"};
  // The buffer is kept between calls and enlarged only when the sequence has outgrown it. The hook
  // fills in the shares of the residues together, and one of them is returned.
  if (!tres.allocated() || tres.ubound() < nr) ralo(tres, nr, 0);
  sfhook.gettfr(tres);
  if (haverr()) return;
  o.r(tres(r));
}

// The allowed intervals of rotatable angle d in the grid of the grid search: their number
// (j = 0) or end j of interval k in degrees; declined while the grid does not exist and for
// an interval that is not there.
void intervals(int d, int j, int k, out& o) {
  if (!sfhook.grint) return notavl("The grid search");
  // Column k of this local array holds the two ends of interval k. The callers limit j to 1 and 2
  // and k to at least 1; a k above the number found leaves the call declined.
  Array2<double> iv{"intervals"};
  int nint = 0;
  if (!sfhook.grint(d, nint, iv)) return;
  if (j == 0) return o.i(nint);
  if (k <= nint) o.r(iv(j, k) * degrad);
}

// A case that returns without writing to o declines the call, since the result type is already 0.
void noarg(fn id, out& o) {
  switch (id) {
    case f_na: return o.i(na);
    case f_nr: return o.i(nr);
    case f_nd: return o.i(nd);
    case f_ndfree: return o.i(ndfree);
    case f_naa: return o.i(naa);
    case f_ndco: return o.i(ndco);
    case f_naco: return o.i(naco);
    case f_ncco: return o.i(ncco);
    case f_nrdc: return o.i(nrdc);
    case f_npcs: return o.i(npcs);
    case f_npeaks: return o.i(npeaks);
    case f_npkl: return o.i(npkl);
    case f_nsel: return o.i(nsel);
    case f_nstruct: return o.i(nsstr);
    // target also has an entry 0, which tf(0) reads, so its upper bound and not its size is the
    // number of structures.
    case f_nstructall: return o.i(target.allocated() ? std::max(target.ubound(), 0) : 0);
    case f_nmol: return o.i(nmol);
    case f_leveli: return o.i(leveli);
    case f_orientations: return o.i(nrten);
    case f_ndim:
      // Without an argument ndim refers to the first peak list; intarg serves the form that names
      // a list.
      if (npkl >= 1 && in(ndim, 1, 1, npkl)) o.i(ndim(1));
      return;
    case f_tf: return o.r(tf);
    case f_ekin: return o.r(ek);
    case f_timestep: return o.r(dt);
    case f_emean: return o.r(emean);
    case f_erms: return o.r(erms);
    case f_ekmean: return o.r(ekmean);
    case f_ekrms: return o.r(ekrms);
    case f_derms: return o.r(derms);
    // Step sizes are held in radians and reported in degrees, like the angle functions.
    case f_drms: return o.r(stprms * degrad);
    case f_dmax: return o.r(stpmax * degrad);
    case f_calconst: return o.r(calcon);
    case f_pi: return o.r(pival);
    case f_rad: return o.r(degrad);
    case f_korvadir:
    case f_libdir: return o.t(libdir);
    case f_nupl:
    case f_nlol: {
      int n = 0;
      // The sign of dco tells the two kinds apart, with zero counted as an upper limit: the values
      // 5.0, -3.0 and 4.0 give nupl 2 and nlol 1.
      if (ndco >= 1 && in(dco, ndco, 1, ndco))
        for (int i = 1; i <= ndco; ++i) n += id == f_nupl ? dco(i) >= 0 : dco(i) < 0;
      return o.i(n);
    }
    case f_nseldis:
    case f_seldis: {
      int n = 0;
      double s = 0;
      if (ndco >= 1 && in(dcosel, ndco, 1, ndco) && in(dco, ndco, 1, ndco))
        for (int i = 1; i <= ndco; ++i)
          if (dcosel(i)) ++n, s += std::abs(dco(i));
      if (id == f_nseldis) return o.i(n);
      // The mean uses magnitudes, because one kind of limit is stored with a negative sign. With
      // nothing selected the divisor is 1 and the result 0, not a division by zero.
      return o.r(s / std::max(n, 1));
    }
    case f_nassign: {
      int n = 0;
      // A peak counts when its first two dimensions are both assigned; further dimensions are not
      // looked at.
      if (npeaks >= 1 && in2(ipa, 2, npeaks))
        for (int p = 1; p <= npeaks; ++p) n += ipa(1, p) > 0 && ipa(2, p) > 0;
      return o.i(n);
    }
    case f_nshifts: {
      int n = 0;
      // Only the first shift list is counted.
      if (na >= 1 && in2(iprot, na, 1))
        for (int i = 1; i <= na; ++i) n += iprot(i, 1) > 0;
      return o.i(n);
    }
    case f_selrange:
    case f_selrangeshort:
    case f_selrangecompact: return selrange(id, o);
    case f_tfcalc: return tfcalc(o);
    case f_rmsdmean:
    case f_rmsdcurr:
    case f_rmsdpair:
    case f_rmsdstd:
    case f_rmsdmin:
    case f_rmsdmax:
    case f_narmsd: return rmsdfn(id, o);
    case f_nconf:
    case f_tfmin:
    case f_tfmax:
      // nconf, ftfmin and ftfmax are pointers into the grid search. Only nconf is tested, so the
      // three have to be set together.
      if (!grset.nconf) return notavl("The grid search");
      if (id == f_nconf) return o.i(*grset.nconf);
      return o.r(id == f_tfmin ? *grset.ftfmin : *grset.ftfmax);
    case f_csavg:
      if (!sfhook.csavg) return notavl("The chemical-shift assignment");
      return o.r(*sfhook.csavg);
    default: return;
  }
}

// The parts joined by single blanks: a and b, and c when three is set.
void joined(out& o, std::string_view a, std::string_view b, std::string_view c = {},
            bool three = false) {
  // Room for three parts of maxfil characters and two blanks; each part is cut to maxfil below, so
  // the buffer cannot overflow. out::t then applies its own limit.
  char buf[3 * maxfil + 2];
  std::size_t n = 0;
  const std::string_view parts[3] = {a, b, c};
  for (int k = 0; k < (three ? 3 : 2); ++k) {
    if (k > 0) buf[n++] = ' ';
    std::string_view p = parts[k].substr(0, maxfil);
    std::copy(p.begin(), p.end(), buf + n);
    n += p.size();
  }
  o.t(std::string_view(buf, n));
}

// One integer argument; false when the name is none of them (the argument is then read as
// a real).
bool intarg(fn id, int k, out& o) {
  // These tests combine the count of atoms, residues or angles with the real bounds of the array.
  // A true return says that the name belongs to this routine, even when the index was refused and
  // nothing was written; the caller then does not try the argument as a real.
  auto atom = [&](const auto& a) { return in(a, k, 1, na); };
  auto res = [&](const auto& a) { return in(a, k, 1, nr); };
  auto ang = [&](const auto& a) { return in(a, k, 1, nd); };
  switch (id) {
    case f_rnum: if (res(rnum)) o.t(rnum(k)); return true;
    case f_rnam: if (res(rnam)) o.t(rnam(k)); return true;
    case f_rnamlib: if (res(rnaml)) o.t(rnaml(k)); return true;
    case f_chain:
    case f_irnum:
    case f_ext: {
      if (!res(rnum)) return true;
      std::string pre, suf;
      int num = 0;
      // rsplit takes the residue number text apart into prefix, number and suffix, which answer
      // chain, irnum and ext in turn.
      rsplit(rnum(k), pre, num, suf, 0);
      if (id == f_irnum) return o.i(num), true;
      o.t(std::string_view(id == f_chain ? pre : suf).substr(0, lennam));
      return true;
    }
    case f_ichain: if (res(ichain)) o.i(ichain(k)); return true;
    case f_irlev: if (res(irlev)) o.i(irlev(k)); return true;
    // Index nr + 1 is allowed here and for ifira: it gives the position after the last residue's
    // entries, so that ifird(k + 1) - 1 is usable as an upper end for every residue.
    case f_ifird: if (in(ifird, k, 1, nr + 1) && nr >= 1) o.i(ifird(k)); return true;
    case f_ifira: if (in(ifira, k, 1, nr + 1) && nr >= 1) o.i(ifira(k)); return true;
    case f_anam: if (atom(anam)) o.t(anam(k)); return true;
    case f_anamlib: if (atom(anaml)) o.t(anaml(k)); return true;
    case f_anamo:
      // pseutr is given only the index, so the arrays are tested before the call.
      if (atom(anam) && atom(iael)) {
        std::string nm;
        pseutr(k, nm);
        o.t(nm);
      }
      return true;
    case f_atom:
      // The result, such as "HA 12", has the form that spec reads, so it can serve as an argument
      // of other atom functions. The long form puts the residue name in between.
      if (atom(anam) && atom(iar) && in(rnum, iar(k), 1, nr))
        joined(o, str(anam(k)), str(rnum(iar(k))));
      return true;
    case f_atomlong:
      if (atom(anam) && atom(iar) && in(rnum, iar(k), 1, nr) && in(rnam, iar(k), 1, nr))
        joined(o, str(anam(k)), str(rnam(iar(k))), str(rnum(iar(k))), true);
      return true;
    case f_iar: if (atom(iar)) o.i(iar(k)); return true;
    case f_iamol: if (atom(iamol)) o.i(iamol(k)); return true;
    case f_element: if (atom(iael)) o.i(iael(k)); return true;
    case f_numpro: if (atom(numpro)) o.i(numpro(k)); return true;
    case f_nbond: if (atom(nbond)) o.i(nbond(k)); return true;
    // A negative partner marks a stereospecific assignment: the partner is its magnitude.
    case f_stereopartner: if (atom(iap)) o.i(std::abs(iap(k))); return true;
    case f_pseudoatom: if (atom(iaq)) o.i(iaq(k)); return true;
    case f_heavyatom: if (atom(iah)) o.i(iah(k)); return true;
    // Unlike the other atom arrays, this one may be asked for index 0.
    case f_iaunit: if (in(iaunit, k, 0, na) && na >= 1) o.i(iaunit(k)); return true;
    case f_mass: if (atom(amass)) o.r(amass(k)); return true;
    // A negative radius is reported as 0, here and for arad.
    case f_arad0: if (atom(arad0)) o.r(std::max(arad0(k), 0.0)); return true;
    case f_arad: if (atom(arad)) o.r(std::max(arad(k), 0.0)); return true;
    case f_asel: if (atom(asel)) o.i(asel(k) ? 1 : 0); return true;
    case f_dnam: if (ang(dnam)) o.t(dnam(k)); return true;
    case f_dnamlib: if (ang(dnaml)) o.t(dnaml(k)); return true;
    case f_angle:
      if (ang(dnam) && ang(idr) && in(rnum, idr(k), 1, nr))
        joined(o, str(dnam(k)), str(rnum(idr(k))));
      return true;
    case f_anglelong:
      if (ang(dnam) && ang(idr) && in(rnum, idr(k), 1, nr) && in(rnam, idr(k), 1, nr))
        joined(o, str(dnam(k)), str(rnam(idr(k))), str(rnum(idr(k))), true);
      return true;
    case f_dval: if (ang(dval)) o.r(dval(k) * degrad); return true;
    case f_idr: if (ang(idr)) o.i(idr(k)); return true;
    case f_lda: if (ang(lda)) o.i(lda(k)); return true;
    case f_idord: if (ang(idord)) o.i(idord(k)); return true;
    // Defined for the rotatable angles only, hence the limit ndfree and not nd.
    case f_iprev: if (in(iprev, k, 1, ndfree)) o.i(iprev(k)); return true;
    case f_dsel: if (ang(dsel)) o.i(dsel(k) ? 1 : 0); return true;
    case f_magnitude: if (in(rdcmag, k, 1, nrten)) o.r(rdcmag(k)); return true;
    case f_rhombicity: if (in(rdcrho, k, 1, nrten)) o.r(rdcrho(k)); return true;
    case f_rdc: if (in(rdc, k, 1, nrdc)) o.r(rdc(k)); return true;
    case f_tolrdc: if (in(tolrdc, k, 1, nrdc)) o.r(tolrdc(k)); return true;
    case f_weirdc: if (in(weirdc, k, 1, nrdc)) o.r(weirdc(k)); return true;
    case f_rdcsca: if (in(rdcsca, k, 1, nrdc)) o.r(rdcsca(k)); return true;
    case f_irdct: if (in(irdct, k, 1, nrdc)) o.i(irdct(k)); return true;
    case f_inrdc: if (in(inrdc, k, 1, nrdc)) o.i(inrdc(k)); return true;
    case f_cco: if (in(cco, k, 1, ncco)) o.r(cco(k)); return true;
    case f_tolcco: if (in(tolcco, k, 1, ncco)) o.r(tolcco(k)); return true;
    case f_dco: if (in(dco, k, 1, ndco)) o.r(dco(k)); return true;
    case f_weidco: if (in(weidco, k, 1, ndco)) o.r(weidco(k)); return true;
    case f_indco: if (in(indco, k, 1, ndco)) o.i(indco(k)); return true;
    case f_dcosel: if (in(dcosel, k, 1, ndco)) o.i(dcosel(k) ? 1 : 0); return true;
    case f_iacod: if (in(iacod, k, 1, naco)) o.i(iacod(k)); return true;
    case f_inpk: if (in(inpk, k, 1, npeaks)) o.i(inpk(k)); return true;
    case f_npk: if (in(npk, k, 1, npeaks)) o.i(npk(k)); return true;
    case f_ipkl: if (in(ipkl, k, 1, npeaks)) o.i(ipkl(k)); return true;
    case f_psel: if (in(psel, k, 1, npeaks)) o.i(psel(k) ? 1 : 0); return true;
    case f_ndim: if (in(ndim, k, 1, npkl)) o.i(ndim(k)); return true;
    case f_pklnam: if (in(pklnam, k, 1, npkl)) o.t(pklnam(k)); return true;
    case f_specnam:
      // A list whose ipspec is 0 has no spectrum type, and the call is declined although the array
      // has an entry.
      if (in(specnam, k, 1, npkl) && in(ipspec, k, 1, npkl) && ipspec(k) != 0) o.t(specnam(k));
      return true;
    case f_istruct: if (anystr() && k >= 1 && k <= nsstr) o.i(isstr(k)); return true;
    // Index 0 is valid; without an argument the name means the shared tf instead.
    case f_tf: if (in(target, k, 0, target.ubound())) o.r(target(k)); return true;
    case f_displacement: if (atom(adisp) && nsstr >= 1) o.r(adisp(k)); return true;
    // Derived functions.
    case f_dmean:
    case f_dstddev:
      // With one argument the values are treated as a single group; a second argument makes
      // twoargs split them into clusters.
      if (k >= 1 && k <= ndfree && anystr()) circ(k, id == f_dstddev, o);
      return true;
    case f_intervals: if (k >= 1 && k <= ndfree) intervals(k, 0, 0, o); return true;
    case f_diastereotopic:
      if (k < 1) return true;
      if (!grset.diast) {
        notavl("The grid search");
      } else if (*grset.nfd > 0) {
        const int a = grset.diast(k);
        if (!haverr()) o.i(a);
      }
      return true;
    // The comma stores the result first and then returns true.
    case f_nlevel: return o.i(dcocount(0, k, 0)), true;
    case f_ndcdis: return o.i(dcocount(1, k, 0)), true;
    case f_selected: {
      int v = 0;
      // Without selected structures the answer is 0, not a declined call.
      if (anystr())
        for (int j = 1; j <= nsstr; ++j) v |= isstr(j) == k;
      return o.i(v), true;
    }
    case f_tfres: if (k >= 1 && k <= nr) tfres(k, o); return true;
    case f_rdcval:
      // A negative inrdc declines before the hook is looked at, so no message appears.
      if (in(inrdc, k, 1, nrdc) && inrdc(k) >= 0) {
        if (!sfhook.rdcval) {
          notavl("The dipolar coupling calculation");
          return true;
        }
        const double v = sfhook.rdcval(k);
        if (!haverr()) o.r(v);
      }
      return true;
    // Reached only by names that take no integer; sysfun then offers the number to the functions
    // of a real argument.
    default: return false;
  }
}

// Whether item i lies in the selection sel (mode 1 atoms, 2 torsion angles); the call is
// declined when the selection fails. A selection may hold an expression that calls this
// again, so each nesting depth has its own mask, kept for reuse.
void match(std::string_view sel, int mode, int i, out& o) {
  // The masks are held through pointers because a nested call may enlarge the vector: the vector's
  // elements move, but the arrays stay where they are, and the reference taken below remains
  // valid.
  static std::vector<std::unique_ptr<Array<bool>>> masks;
  static int depth = 0;
  if (static_cast<std::size_t>(depth) == masks.size())
    masks.push_back(std::make_unique<Array<bool>>("selmask"));
  Array<bool>& mask = *masks[depth];
  bool err = false;
  // Raised before the selection is evaluated, so that a nested call takes the next mask and does
  // not overwrite this one, and lowered again whether or not the selection failed.
  ++depth;
  select(sel, mask, mode, err);
  --depth;
  if (!err && in(mask, i, 1, mask.ubound())) o.i(mask(i) ? 1 : 0);
}

// Two arguments, the first an integer (except for dist).
void twoargs(fn id, const args& a, out& o) {
  // dist comes before the type tests because either atom may be given as a text or as an index.
  // Its table entry asks for no conversion, so the first text arrives here unchanged. A text that
  // names no atom gives 0, which havcoo refuses.
  if (id == f_dist) {
    int ab[2];
    for (int k = 1; k <= 2; ++k) {
      if (a.type(k) == 4) {
        ab[k - 1] = spec(a.txt(k), false);
      } else if (a.type(k) == 1) {
        ab[k - 1] = a.ival(k);
      } else {
        return;
      }
    }
    if (!havcoo(ab[0]) || !havcoo(ab[1])) return;
    if (!sfhook.cdist) return notavl("The geometry of structures");
    return o.r(sfhook.cdist(ab[0], ab[1], 0));
  }
  if (a.type(1) != 1) return;
  const int i = a.ival(1);
  const int t2 = a.type(2);
  if (id == f_acoviol) {
    // Only a real second argument is taken; an integer angle is declined.
    if (t2 == 2 && i >= 1 && i <= nd) o.r(acoviol(i, a.rval(2)));
    return;
  }
  if (id == f_matchatom || id == f_matchangle) {
    const int mode = id == f_matchatom ? 1 : 2;
    // The index is checked against the molecule here, and match checks it again against the mask
    // it gets.
    if (t2 == 4 && i >= 1 && i <= (mode == 1 ? na : nd)) match(a.txt(2), mode, i, o);
    return;
  }
  // Everything below needs two integers, the first of which may have come from a text.
  if (t2 != 1) return;
  const int j = a.ival(2);
  auto list = [&](int l, auto& yes, auto& val) {  // shift columns of list l
    // List 1 may be read even when there is no peak list, hence the maximum. An atom without an
    // entry in the list yields noshft and is not declined.
    if (i < 1 || i > na || l < 1 || l > std::max(1, npkl) || !in2(yes, i, l) || !in2(val, i, l))
      return;
    o.r(yes(i, l) > 0 ? val(i, l) : noshft);
  };
  switch (id) {
    case f_coord:
      if (havcoo(i) && j >= 1 && j <= 3) o.r(coo(j, i));
      return;
    case f_ida:
      if (i >= 1 && i <= nd && j >= 1 && j <= 4 && in2(ida, 4, i)) o.i(ida(j, i));
      return;
    case f_ibond:
      if (i >= 1 && i <= na && j >= 1 && j <= 4 && in2(ibond, 4, i)) o.i(ibond(j, i));
      return;
    case f_shift: return list(j, iprot, shift);
    case f_dshift: return list(j, iprot, dshift);
    case f_refshift: return list(j, iprotr, shiftr);
    // Here the atom is the second argument; the first, 1 to 4, chooses the value.
    case f_cstab: {
      if (i < 1 || i > 4 || !in(iar, j, 1, na) || !in(ifira, iar(j), 1, nr) ||
          !in(irlib, iar(j), 1, nr))
        return;
      int r = iar(j), t = irlib(r);
      if (!in(ifirat, t, 1, naa)) return;
      // Translates the atom to its place in the residue type: its offset from the first atom of
      // the residue is added to the first position in the library. With ifira(r) = 101 and
      // ifirat(t) = 3, atom 103 is entry 5. This needs both to list the atoms in the same order.
      int p = j - ifira(r) + ifirat(t);
      if (!in2(ncstab, p, t) || !cstab.allocated() || p > cstab.ubound(2) || t > cstab.ubound(3))
        return;
      return o.r(ncstab(p, t) > 0 ? cstab(i, p, t) : noshft);
    }
    case f_ppm:
      // The first argument is the peak and the second the dimension, while ppm is stored with the
      // dimension first. The number of dimensions comes from the peak's list.
      if (in(ipkl, i, 1, npeaks) && in(ndim, ipkl(i), 1, npkl) && j >= 1 &&
          j <= ndim(ipkl(i)) && in2(ppm, j, i))
        o.r(ppm(j, i));
      return;
    case f_ipa:
      if (i >= 1 && i <= 8 && j >= 1 && j <= npeaks && in2(ipa, i, j)) o.i(ipa(i, j));
      return;
    case f_ipel:
      if (in(ndim, j, 1, npkl) && i >= 1 && i <= ndim(j) && in2(ipel, i, j)) o.i(ipel(i, j));
      return;
    case f_dimnam: {
      if (!in(ndim, i, 1, npkl) || j < 1 || j > ndim(i) || !in(ipspec, i, 1, npkl)) return;
      int t = ipspec(i);
      // The spectrum types are kept apart from the peak lists, so the type number is checked
      // against the store before its record is read; a list without a type is declined.
      if (t < 1 || t > spectradata::nspec || !in(spectradata::spec, t, 1, spectradata::nspec) ||
          j > spectradata::maxdim)
        return;
      std::string_view lab = spectradata::spec(t).label[j - 1];
      return o.t(lab.substr(0, spectradata::lenlab));
    }
    case f_idcoa:
      if (i >= 1 && i <= 2 && j >= 1 && j <= ndco && in2(idcoa, i, j)) o.i(idcoa(i, j));
      return;
    case f_iccoa:
      if (i >= 1 && i <= 2 && j >= 1 && j <= ncco && in2(iccoa, i, j)) o.i(iccoa(i, j));
      return;
    case f_karplus:
      if (i >= 1 && i <= 3 && j >= 1 && j <= ncco && in2(ckar, i, j)) o.r(ckar(i, j));
      return;
    case f_irdca:
      if (i >= 1 && i <= 2 && j >= 1 && j <= nrdc && in2(irdca, i, j)) o.i(irdca(i, j));
      return;
    case f_irtena:
      if (i >= 1 && i <= 4 && j >= 1 && j <= nrten && in2(irtena, i, j)) o.i(irtena(i, j));
      return;
    // The first argument is the residue and the second the separation.
    case f_ndcres: return o.i(dcocount(2, j, i));
    case f_dmean:
    case f_dstddev:
    case f_dclustersize:
      // j is the cluster, 1 or 2. anystr is asked here because angvals relies on it.
      if (i >= 1 && i <= ndfree && j >= 1 && j <= 2 && anystr()) cluster(id, i, j, o);
      return;
    default: return;
  }
}

// Three and four arguments.
void moreargs(fn id, int n, const args& a, out& o) {
  if (id == f_calscale) {
    if (n != 3 || a.type(1) != 4 || a.type(2) != 2 || a.type(3) != 2) return;
    if (!sfhook.calsca) return notavl("The calibration");
    // Starts as true, so a hook that returns without clearing it counts as failed.
    bool failed = true;
    const double c = sfhook.calsca(a.txt(1), a.rval(2), a.rval(3), failed);
    if (!failed) o.r(c);
    return;
  }
  if (!a.ints(n)) return;
  if (id == f_interval) {
    int d = a.ival(1), j = a.ival(2);
    // These limits are what intervals relies on; j = 0 would otherwise ask it for the number of
    // intervals.
    if (n == 3 && d >= 1 && d <= ndfree && j >= 1 && j <= 2 && a.ival(3) >= 1)
      intervals(d, j, a.ival(3), o);
    return;
  }
  // The number of atoms the function needs. An id that is neither of the two gets 0, which a call
  // with three or more arguments does not match.
  const int need = id == f_bondangle ? 3 : id == f_tor ? 4 : 0;
  if (n != need) return;
  // All atoms are checked before the hooks are asked for, so a bad index declines without a
  // message.
  for (int k = 1; k <= n; ++k)
    if (!havcoo(a.ival(k))) return;
  if (!sfhook.bang || !sfhook.tor) return notavl("The geometry of structures");
  if (id == f_bondangle) {
    double v = sfhook.bang(a.ival(1), a.ival(2), a.ival(3), 0);
    // A result above a full turn is not taken as an angle and declines the call.
    if (v <= twopi) o.r(v * degrad);
    return;
  }
  double v = sfhook.tor(pos(a.ival(1)), pos(a.ival(2)), pos(a.ival(3)), pos(a.ival(4)));
  if (std::isfinite(v)) o.r(v * degrad);  // collinear atoms have no torsion angle
}

}  // namespace

int iatm(std::string& text) {
  // The full stop is replaced in the caller's own string, also when no atom is found afterwards.
  if (std::size_t p = text.find('.'); p != std::string::npos) text[p] = ' ';
  return spec(text, false);
}

int iangl(std::string& text) {
  // Changes the caller's string in the same way as iatm.
  if (std::size_t p = text.find('.'); p != std::string::npos) text[p] = ' ';
  return spec(text, true);
}

// mask and rnum must both reach nr, since ranges does not test them.
void rrstr(const Array<bool>& mask, std::string& text) { ranges(mask, text); }

void sysfun(std::string_view name, const Array<int>& slots, int n, Array<int>& ivalues,
            Array<double>& rvalues, Array<std::complex<float>>& cvalues,
            Array<std::string>& tvalues, Array<int>& types) {
  // Needed even for a call without arguments, because the result goes into this slot.
  const int s = slots(1);
  const sfent* e = lookup(rtrim(name));
  if (e == nullptr) {
    types(s) = 0;
    return;
  }
  args a{slots, ivalues, rvalues, cvalues, tvalues, types};
  // Has to come before the type is cleared in the next step; with no argument both copies stay 0.
  if (n >= 1) a.t1 = types(s), a.i1 = ivalues(s);
  // Makes declining the default: a path below that writes nothing leaves type 0 behind, and only
  // the functions of out change it.
  types(s) = 0;
  out o{s, ivalues, rvalues, cvalues, tvalues, types};
  const fn id = e->id;
  // The text is turned into an index once, here, so that the routines below see an integer
  // whichever way the atom or angle was given.
  if (n >= 1 && a.t1 == 4 && e->conv != cv_none) {
    int k = spec(a.txt(1), e->conv == cv_angle);
    // These two report the index itself, so an unknown name gives 0; for the other functions an
    // unknown name declines the call.
    if (id == f_iatom || id == f_iangle) return o.i(k);
    if (k == 0) return;
    a.t1 = 1, a.i1 = k;
  }
  switch (n) {
    case 0: return noarg(id, o);
    case 1:
      // A text that is still a text here belongs to a function without conversion, and of those
      // with one argument only rindex is served.
      if (a.t1 == 4) {
        if (id != f_rindex) return;
        std::string_view t = rtrim(a.txt(1));
        int r = 0;
        // Stops at the first residue with this number; the result is 0 when there is none or when
        // rnum is too short.
        for (int k = 1; k <= nr && r == 0 && in(rnum, k, 1, nr); ++k)
          if (rtrim(rnum(k)) == t) r = k;
        return o.i(r);
      }
      if (a.t1 == 1 && intarg(id, a.i1, o)) return;
      if (a.t1 == 1 || a.t1 == 2) {
        // An integer that intarg did not take is widened to a real, so dummy and cdummy accept
        // both types.
        double x = a.t1 == 1 ? a.i1 : rvalues(s);
        if (id == f_dummy) return o.r(2 * x);
        if (id == f_cdummy) return o.c(std::complex<float>(static_cast<float>(2 * x), 0.0f));
        return;
      }
      if (a.t1 == 3 && id == f_cdummy) return o.c(cvalues(s) * 2.0f);
      return;
    case 2: return twoargs(id, a, o);
    default: return moreargs(id, n, a, o);
  }
}

}  // namespace korva
