// The atoms command: selecting, counting and listing atoms, setting their properties,
// stereospecific assignments and swaps of diastereotopic pairs and recommendations for them,
// the calibration constant, observability in peak lists, placing atoms without coordinates,
// methyl and NH3 protons represented by their pseudo atoms in expected peaks, and the
// restraints defined on atom selections (radius of gyration, accessibility).
#include "molecule/atoms.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "core/selectdata.h"
#include "lang/acttab.h"
#include "lang/params.h"
#include "lang/ranges.h"
#include "lang/stmttab.h"
#include "molecule/atomset.h"
#include "molecule/attach.h"
#include "molecule/calib.h"
#include "molecule/gyracs.h"
#include "molecule/pendro.h"
#include "molecule/selpar.h"
#include "molecule/swacon.h"

namespace korva {

namespace {

using namespace korvadata;

using handler = void (*)(const Array<bool>& mask);

// Puts text into the line at column col (1-based), growing the line as needed.
void put(std::string& line, int col, std::string_view text) {
  // col must be at least 1. Text already in these columns is overwritten, and a gap is filled with
  // blanks: "ab" with "xy" put at column 5 becomes "ab  xy".
  const std::size_t at = static_cast<std::size_t>(col - 1);
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
}

// Cuts or pads to exactly lennam characters, so that the columns of the listings line up.
std::string name5(const std::string& s) {
  std::string f(rtrim(std::string_view(s).substr(0, lennam)));
  f.resize(lennam, ' ');
  return f;
}

// Partner, pseudo atom and heavy atom entries can be 0 or negative, so they go through this test
// before they are used as an index.
bool atomok(int a) { return a >= 1 && a <= na; }

int countsel(const Array<bool>& mask) {
  int k = 0;
  for (int i = 1; i <= na; ++i) k += mask(i) ? 1 : 0;
  return k;
}

// Parses the action's words and fills the mask from its selection parameter.
bool parse(Array<std::string>& words, int& n, std::string_view spec, Array<bool>& mask) {
  // The parameters must be read first, because getsel takes the selection from them by name. An
  // error in either step keeps the action from running.
  params(words, n, spec);
  if (haverr()) return false;
  getsel("selection", 1, mask);
  return !haverr();
}

// Shared by select and count: select also makes the mask the current selection, while count leaves
// asel alone. Both can store the mask under the name given by save.
void selcnt(bool sel, const Array<bool>& mask) {
  if (sel)
    for (int i = 1; i <= na; ++i) asel(i) = mask(i);
  std::string save(rtrim(getpar("save")));
  if (!save.empty()) savsel(save, mask, 1);
  if (inflev() >= 4) {
    // Atoms of residue r occupy ifira(r) up to ifira(r + 1) - 1; residues without a selected atom
    // are skipped.
    for (int r = 1; r <= nr; ++r) {
      std::string names;
      for (int i = ifira(r); i < ifira(r + 1); ++i)
        if (mask(i)) names += " " + std::string(rtrim(anam(i)));
      if (!names.empty()) putlin(4, strn(rnam(r), -5) + strn(rnum(r), 5) + ":" + names);
    }
  }
  putlin(2, intp(countsel(mask)) + " out of " + plural(na, "atom") + " selected.");
}

void list(const Array<bool>& mask) {
  if (countsel(mask) == 0) {
    putlin(2, "No atoms selected.");
    return;
  }
  putlin(2, "Atom  Residue   Lib    Stereo Pseudo Heavy  Radius    Mass   Shift     Calib");
  // These tables may be missing or smaller than the present molecule, so their bounds are tested
  // once here and their columns stay empty when they do not fit.
  const bool prot = iprot.allocated() && iprot.ubound(1) >= na && iprot.ubound(2) >= 1;
  const bool cal = acal.allocated() && acal.ubound(1) >= na && acal.ubound(2) >= 1;
  const bool obs = spectradata::pobs.allocated() && spectradata::pobs.ubound() >= na;
  for (int i = 1; i <= na; ++i) {
    if (!mask(i)) continue;
    std::string line = adescr(i);
    if (rtrim(anaml(i)) != rtrim(anam(i))) put(line, 17, name5(anaml(i)));
    // A positive iap gives the partner's name. Otherwise a positive iapg is shown in parentheses,
    // starting one column earlier so that the names still align. Pairs marked by stereo have both
    // entries negative and leave the column empty.
    if (iap(i) >= 1) {
      if (atomok(iap(i))) put(line, 24, name5(anam(iap(i))));
    } else if (atomok(iapg(i))) {
      put(line, 23, "(" + std::string(rtrim(anam(iapg(i)))) + ")");
    }
    if (atomok(iaq(i))) put(line, 31, name5(anam(iaq(i))));
    if (atomok(iah(i))) put(line, 38, name5(anam(iah(i))));
    if (arad(i) > 0.0) put(line, 45, fmtf(arad(i), 6, 2));
    put(line, 51, fmtf(amass(i), 8, 2));
    if (prot && iprot(i, 1) > 0) put(line, 59, fmtf(shift(i, 1), 8, 3));
    if (cal && acal(i, 1) > 0.0) put(line, 67, fmtes(acal(i, 1), 10, 2));
    if (obs && spectradata::pobs(i) != 1.0) put(line, 77, fmtf(spectradata::pobs(i), 5, 2));
    putlin(2, rtrim(line));
  }
}

// Lists the diastereotopic groups of the selection, each once at its lower atom.
void stereolist(const Array<bool>& mask) {
  int groups = 0, assigned = 0;
  for (int i = 1; i <= na; ++i) {
    // The sign of iap holds the assignment and its absolute value the partner. Requiring i < p
    // shows each pair once, but also means that the lower atom has to be in the selection.
    const int p = std::abs(iap(i));
    if (!mask(i) || !atomok(p) || i >= p) continue;
    ++groups;
    const int r = iar(i);
    std::string line = std::string(rtrim(rnum(r))) + "  " + name5(rnam(r)) + "  " +
                       name5(anam(i)) + " " + name5(anam(p));
    if (iap(i) < 0) {
      ++assigned;
      // Behind the partner's name when a long residue number leaves no room at column 25.
      put(line, std::max<int>(25, static_cast<int>(rtrim(line).size()) + 1), "  assigned");
    }
    putlin(2, rtrim(line));
  }
  putlin(2, intp(assigned) + " out of " + plural(groups, "diastereotopic group") +
                " are stereospecifically assigned.");
}

// Marks (or with delete unmarks) the selected diastereotopic pairs as stereospecifically
// assigned by the sign of their partner entries.
void stereo(Array<bool>& mask, bool del) {
  seliap(mask);
  const int s = del ? 1 : -1;
  int count = 0;
  for (int i = 1; i <= na; ++i) {
    // Skips atoms without a partner and those already in the wanted state. When adding, s = -1:
    // iapg = 7 gives -7 and is processed, whereas iapg = -7 gives 7 and is skipped, so a repeated
    // command reports no new assignments.
    if (!mask(i) || iapg(i) * s >= 0) continue;
    // iap1 equals i for one atom of the group, so the group is counted once although each of its
    // atoms is changed.
    if (iap1(i) == i) ++count;
    iap(i) = s * std::abs(iap(i));
    iapg(i) = s * std::abs(iapg(i));
  }
  putlin(2, plural(count, "stereospecific assignment") + (del ? " deleted." : " added."));
}

void swap(Array<bool>& mask) {
  seliap(mask);
  // Runs on the mask already widened by seliap, so that both sides of a pair are exchanged
  // together.
  swacon(mask);
  int count = 0;
  for (int i = 1; i <= na; ++i) {
    if (!mask(i) || iap1(i) != i) continue;
    ++count;
    if (inflev() >= 4)
      putlin(4, strp(rnam(iar(i))) + " " + strp(rnum(iar(i))) + " " + strp(anam(i)) + "/" +
                    strp(anam(std::abs(iapg(i)))) + " swapped.");
  }
  putlin(2, plural(count, "diastereotopic pair") + " swapped.");
}

void observable(const Array<bool>& mask) {
  const std::string text(rtrim(getpar("list")));
  int lo = 1, hi = npkl;
  bool bad = true;
  // An empty text stands for every peak list. A text that rangei accepts selects lists by number,
  // so 2..3 means lists 2 and 3; anything else is a pattern for the list names.
  if (!text.empty()) rangei(text, lo, hi, bad);
  // With aobs missing or too small for the atoms, nl is 0 and no list is touched.
  const int nl = aobs.allocated() && aobs.ubound(1) >= na ? std::min(npkl, aobs.ubound(2)) : 0;
  for (int l = 1; l <= nl; ++l) {
    const bool chosen = text.empty() || (!bad ? l >= lo && l <= hi : match(pklnam(l), text));
    if (!chosen) continue;
    // Sets both states: atoms outside the selection become unobservable in the chosen lists.
    for (int i = 1; i <= na; ++i) aobs(i, l) = mask(i);
  }
  putlin(2, plural(countsel(mask), "observable atom") + " defined.");
}

void substitute(const Array<bool>& mask) {
  using spectradata::qasel;
  int count = 0;
  for (int i = 1; i <= na; ++i) {
    const int q = iaq(i), h = iah(i);
    // The order of the tests matters, as numpro and iael may be indexed only after atomok has
    // accepted q and h. Each atom's entry is rewritten, so an earlier choice is replaced and not
    // extended.
    qasel(i) = mask(i) && atomok(q) && numpro(q) == 3 && atomok(h) &&
               (iael(h) == 6 || iael(h) == 7);
    count += qasel(i) ? 1 : 0;
  }
  putlin(2, intp(count) + " out of " + plural(na, "atom") + " substitued by pseudoatoms.");
}

void gyration(const Array<bool>& mask) {
  const int distances = iparam("distances");
  // Tested before ngyr is reset, so that a refused command leaves the earlier restraints in place.
  if (countsel(mask) < 2 || distances < 1) {
    errmsg("A radius of gyration needs at least two atoms and one distance.");
    return;
  }
  double lo, hi;
  rrange("bounds", lo, hi);
  if (!option("append")) ngyr = 0;
  setgyr(mask, lo, hi, distances);
  // nagyr and ngyra hold running totals, so the difference of neighbouring entries is the share of
  // the newest restraint: totals of 40 and 100 mean 60 atoms in the second.
  putlin(2, plural(nagyr(ngyr) - nagyr(ngyr - 1), "atom") +
                " selected for radius of gyration calculation (" +
                plural(ngyra(ngyr) - ngyra(ngyr - 1), "distance") + ").");
}

void accessibility(const Array<bool>& mask) {
  Array<bool> ref{"ref"};
  getsel("reference", 1, ref);
  // Returns before nacs is reset, so a bad reference selection does not discard the existing
  // restraints.
  if (haverr()) return;
  double lo, hi;
  rrange("bounds", lo, hi);
  if (!option("append")) nacs = 0;
  // Taken after the possible reset, so the message counts what this command added, with or without
  // append.
  const int old = nacs;
  setacs(mask, ref, lo, hi);
  putlin(2, plural(nacs - old, "atom") + " selected for accessibility calculation (" +
                plural(nacsa(nacs) - nacsa(old), "distance") + ").");
}

void attachc(const Array<bool>& mask) {
  int placed = 0;
  attach(mask, option("overwrite"), option("all"), placed);
  int undef = 0;
  // Counts over the whole molecule, not just the selection; undefx in the first coordinate marks
  // an atom without a position.
  for (int i = 1; i <= na; ++i) undef += coo(1, i) == undefx ? 1 : 0;
  putlin(2, "Coordinates of " + plural(placed, "atom") + " calculated; " +
                plural(undef, "undefined atom") + " remain.");
}

void select(const Array<bool>& mask) { selcnt(true, mask); }
void count(const Array<bool>& mask) { selcnt(false, mask); }

void pendroc(const Array<bool>& mask) {
  // The cutoff is passed slightly reduced, 0.4 as 0.39999, and the fraction is turned from percent
  // into a factor, 100 into 1.0.
  pendro(rparam("cutoff") - 0.00001, rparam("threshold"), rparam("fraction") / 100.0,
         option("single"), mask);
}

// stereo and swap widen the selection to whole pairs in their own copy.
void stereoc(const Array<bool>& mask) {
  Array<bool> m = mask;
  if (option("list"))
    stereolist(m);
  else
    stereo(m, option("delete"));
}

void swapc(const Array<bool>& mask) {
  Array<bool> m = mask;
  swap(m);
}

void setprpc(const Array<bool>& mask) {
  // Handlers receive a constant mask, so setprp is given a copy of its own to work on.
  Array<bool> m = mask;
  setprp(m);
}

// Flag of the action that hands its words to the shifts command.
constexpr unsigned toshifts = 1;

// Every other action parses its own parameters, then fills the mask from its selection.
constexpr action<handler> actions[] = {
    {"select", "selection=*= save=*=", select},
    {"count", "selection=*= save=*=", count},
    {"set",
     "selection=*= mass=*= radius=*= vdwgroup=*= shift=*= calibration=*= tolerance=*= "
     "residue=*= chain=*= observability=*= random=@r=1.0 undefined all",
     setprpc},
    {"list", "selection=*=", list},
    {"stereo", "selection=*= delete|list", stereoc},
    {"swap", "selection=*=", swapc},
    {"shifts", nullptr, nullptr, toshifts},
    {"pendro", "selection=*= cutoff=@r=0.4 threshold=@r=0.4 fraction=@r=100.0 single", pendroc},
    {"calibrate",
     "selection=*= peaklists=@ii=1..1 constant=@r=-1.0 dref=@r=3.4 volcut=@r=0.66", calibr},
    {"observable", "selection=*= list=*= ", observable},
    {"attach", "selection=*= overwrite all", attachc},
    {"substitute", "selection=*= ", substitute},
    {"gyration", "selection=*= bounds=@rr=0.0..1000.0 distances=@i=1000 append", gyration},
    {"accessibility", "selection=*= bounds=@rr=0.0..1000.0 reference=*=HEAVY append",
     accessibility},
};
// select is the default action when the statement names none.
constexpr acttab tab{"action=select **", actions};

}  // namespace

const actlist& atmact = tab;

void atoms(std::string_view, const Array<std::string>& in, int nin) {
  // actsel and params change the words and their number, so they work on a copy of the caller's
  // list.
  Array<std::string> words = in;
  int n = nin;
  const int k = actsel("atoms", tab, words, n);
  if (k == 0) return;
  const action<handler>& act = tab[k];
  // Has to come before the test of run and before parse: the shifts entry has neither handler nor
  // parameter list, and its words must reach the other command unparsed.
  if (act.flags & toshifts) {
    runcmd("shifts", words, n);
    return;
  }
  if (!act.run) return notavl("The atoms action \"" + std::string(act.name) + "\"");
  Array<bool> mask{"mask"};
  if (parse(words, n, act.spec, mask)) act.run(mask);
}

}  // namespace korva
