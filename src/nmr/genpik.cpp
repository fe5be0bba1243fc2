#include "nmr/genpik.h"

#include <algorithm>
#include <string>

#include "base/asntools.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/spectradata.h"
#include "lang/acttab.h"
#include "lang/params.h"
#include "molecule/selpar.h"
#include "molecule/seltwo.h"
#include "nmr/expik.h"
#include "nmr/expops.h"

namespace korva::spectradata {

namespace {

std::string cutdot(std::string_view s) { return std::string(rtrim(s.substr(0, s.find('.')))); }

void inquire(const std::string& name) {
  if (!expik.allocated()) return;
  const int l = find_listnr(name);
  int count = 0;
  for (int i = 1; i <= nexp; ++i) count += expik(i).list == l ? 1 : 0;
  putlin(2, plural(count, " expected peak") + " for " + strq(name) + ".");
}

// The expected peaks of list name as the rows of a new peak list, at the shifts of their
// atoms in the first shift list with shifts=prot, else at the unknown position.
void copy(const std::string& name, bool, Array<std::string>& words, int& n) {
  const std::string list(rtrim(std::string_view(getpar("list")).substr(0, maxfil)));
  copy_topeaklist(name, list, rtrim(getpar("shifts")) == "prot");
}

// The spectrum type of make: the first whose name is type (when given) or name, else the
// type of the first peak list named name (without its extension) when type is blank.
int maketype(const std::string& name, const std::string& type) {
  for (int k = 1; k <= nspec; ++k) {
    const std::string_view s = rtrim(spec(k).name);
    if ((!type.empty() && s == type) || s == name) return k;
  }
  if (!type.empty()) return 0;
  for (int l = 1; l <= korvadata::npkl; ++l)
    if (cutdot(korvadata::pklnam(l)) == name) return korvadata::ipspec(l);
  return 0;
}

// Make: everything is parsed and checked before the earlier expected peaks are dropped, so
// that a mistyped parameter, an illegal selection or a missing structure leaves them as
// they were.
// The parameters of make before those of the type's dimensions.
constexpr const char* makespec = "probability=0.0<@r<=1.0=1.0 structures=1<=@i=20 file=*= ";

void make(const std::string& name, bool append, Array<std::string>& words, int& n) {
  using korvadata::na;
  const std::string type(rtrim(getpar("type")));
  const int k = maketype(name, type);
  if (k < 1 || k > nspec) {
    errmsg("Unknown spectrum type or list name " + strq(name) + ".");
    return;
  }
  const spectype& t = spec(k);
  const int nd = std::clamp(t.ndim, 0, maxdim);
  std::string sp = makespec;
  for (int d = 1; d <= nd; ++d) {
    output_class::add_str2str1(sp, t.label[d - 1]);
    output_class::add_str2str1space(sp, "=*=", 0);
  }
  params(words, n, sp);
  if (haverr()) return;
  const double prob = rparam("probability");
  const bool haveprob = havpar("probability");
  int smin = iparam("structures");
  const std::string file = cutdot(getpar("file"));

  Array2<bool> selmask{"selmask"};
  lalo2(selmask, maxdim, std::max(na, 1), 0, 0);
  selmask.fill(true);
  Array<bool> m{"m"};
  for (int d = 1; d <= nd; ++d) {
    const std::string lab(rtrim(t.label[d - 1]));
    if (rtrim(getpar(lab)).empty()) continue;
    getsel(lab, selmode::atoms, m);
    if (haverr()) return;
    for (int a = 1; a <= na; ++a) selmask(d, a) = m(a);
    for (int a = 1; a <= na; ++a) {
      const int q = korvadata::iaq(a);
      if (m(a) && qasel.allocated() && a <= qasel.ubound() && qasel(a) && q >= 1 && q <= na)
        selmask(d, q) = true;
    }
  }

  if (!expik.allocated()) nexp = 0;
  pkls cands;
  int total = 0;
  if (file.empty()) {
    if (t.noe) {
      if (korvadata::nsstr == 0) {
        errmsg("no structure selected ");
        return;
      }
      if (smin > korvadata::nsstr) {
        wrnmsg(
            "Parameter structures is higher than number of selected structures.Set to number "
            "of selected structures");
        smin = korvadata::nsstr;
      }
    }
    if (!append) del_exppeaks();
    for (int p = 1; p <= t.npath; ++p) {
      const int added = expath(k, p, name, selmask, cands, smin);
      total += added;
      if (t.path(p).noeto > 0 && added > 0)
        putlin(2, "(with max dist " + realp(t.path(p).maxdist, 2) + " in min " +
                      plural(smin, " structure") + ")");
    }
  } else {
    if (name == file)
      makexplist(k, cands, name, 1.0, true);
    else
      makexplist(k, cands, file, haveprob ? prob : -1.0, false);
    if (size_pkls(cands) == 0) {
      errmsg("could not get peaks from assignment");
      return;
    }
    if (!append) del_exppeaks();
    total = fill_expik(cands, name, k, nd, selmask);
    putlin(2, "(using assignments in list " + strp(file) + ")");
  }
  if (total == 0) wrnmsg("No peaks created for " + strp(name));
  crop_pkls(cands, 0);
}

void inqact(const std::string& name, bool, Array<std::string>&, int&) { inquire(name); }

// Flag of the action that parses its own parameters after its checks (make adds one text
// parameter per dimension of the spectrum type).
constexpr unsigned ownparse = 1;

constexpr action<void (*)(const std::string&, bool, Array<std::string>&, int&)> actions[] = {
    {"inquire", nullptr, inqact},
    {"copy", "list=* shifts=*=prot|statistic", copy},
    {"make", makespec, make, ownparse},
};
constexpr acttab tab{"name=* action=make type=*= skipdiagonal append write **", actions, false};

}  // namespace

const actlist& spcact = tab;

void genpik(std::string_view, const Array<std::string>& in, int nin) {
  Array<std::string> words = in;
  int n = nin;
  const int k = actsel("spectrum", tab, words, n);
  if (k == 0) return;
  const std::string name(rtrim(std::string_view(getpar("name")).substr(0, maxfil)));
  dia = !option("skipdiagonal");
  const bool append = option("append");
  if (tab[k].spec && !(tab[k].flags & ownparse)) {
    params(words, n, tab[k].spec);
    if (haverr()) return;
  }
  tab[k].run(name, append, words, n);
}

}  // namespace korva::spectradata
