/*
 * Writes the sequence, chemical shifts, restraints and peaks held in the global korvadata arrays
 * as a STAR file of NEF-style frames, and reads chemical shifts back into shift list 1. For
 * writing, putnef turns the data= text into switches and calls one writer per selected kind in a
 * fixed order; the writers share a nefout, which holds the unit and knows whether a frame comment
 * has been written yet. Shifts, distances, couplings and peaks are scanned before anything is
 * printed, so a kind with nothing selected gives no frame. For reading, getnef classifies the
 * lines with starlin, remembers the column numbers of the open loop, turns its rows into residue,
 * atom and value, and finishes the list with topseu and chkcsl after the last line.
 */
#include "io/nef.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/abbrev.h"
#include "base/array.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/timers.h"
#include "base/units.h"
#include "core/chkcsl.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "io/acofile.h"
#include "io/bmrb.h"
#include "io/datfil.h"
#include "io/elnam.h"
#include "io/prot.h"
#include "io/star.h"
#include "io/xplor.h"

namespace korva {

namespace {

using namespace korvadata;

// Degrees per radian: the torsion-angle limits are held in radians and written in degrees.
constexpr double degrad = 57.29577951308232;
constexpr int maxwrd = 50;  // words of data=

// The frames data= can select, in the order of its type names.
enum dtype { tmeta, tkorva, tseq, tshift, tupl, tlol, taco, trdc, tpeak, ntype };
// The order must be that of dtype, because datsel uses the position of a name, less one, as index
// of the switches.
constexpr std::string_view tnames[ntype] = {"metadata", "korvadata", "sequence", "shifts", "upl",
                                            "lol",      "aco",       "rdc",      "peaks"};

// The types selected by data=; false after an error.
bool datsel(const std::string& data, bool (&on)[ntype]) {
  const std::string v(ltrim(data));
  if (v.empty() || v == "all" || v == "*") {
    std::fill(std::begin(on), std::end(on), true);
    return true;
  }
  std::string t = v;
  std::replace(t.begin(), t.end(), ',', ' ');
  Array<std::string> w{"nef_data"};
  salo(w, maxwrd, 0);
  int n = 0;
  split(t, w, n, maxwrd, maxfil);
  // The first character sets the starting state: "-peaks" starts with everything on and takes
  // peaks away, while "upl,lol" starts with everything off and adds the two. "upl,-peaks"
  // therefore selects upl alone.
  std::fill(std::begin(on), std::end(on), v.front() == '-');
  for (int k = 1; k <= n; ++k) {
    const bool off = !w(k).empty() && w(k).front() == '-';
    const std::string_view nm = off ? std::string_view(w(k)).substr(1) : std::string_view(w(k));
    const int j = nm.empty() ? 0 : icoman(nm, tnames, ntype, maxfil);
    if (j < 1) {
      errmsg("Illegal NEF data type " + strq(w(k)) + ".");
      return false;
    }
    on[j - 1] = !off;
  }
  return true;
}

// The chain code is the prefix of the residue number, so A12 lies in chain A; a number without
// prefix counts as chain A too.
std::string chain(int r) {
  std::string pfx, sfx;
  int num = 0;
  rsplit(rnum(r), pfx, num, sfx, 0);
  return pfx.empty() ? std::string("A") : pfx;
}

// Writes the unit's lines.
struct nefout {
  int iu;
  bool first = true;
  void line(std::string_view s) { units::putline(iu, s, false); }
  // Values begin in column 45: "_nmr_meta_data.block_category" takes 31 columns with its indent
  // and gets 13 blanks. A tag that reaches column 44 or beyond is followed by one blank, so that
  // tag and value stay two words.
  void tag(std::string_view t, std::string_view v) {
    std::string s = "  " + std::string(t);
    s.append(s.size() < 44 ? 44 - s.size() : 1, ' ');
    line(s + std::string(v));
  }
  // Two empty lines between frames, then the comment.
  void comment(std::string_view c) {
    if (!first) {
      line("");
      line("");
    }
    first = false;
    line(c);
  }
  // A frame: its comment, data line and the tags every frame carries.
  void frame(std::string_view c, std::string_view name, std::string_view cat, bool blank = false) {
    // The comment goes first because it also writes the separation from the frame before. The
    // category is the same text in which a reader finds the frame's kind, so it is passed on to
    // tags rather than derived from name, which may carry a list number.
    comment(c);
    line("");
    line("data_" + std::string(name));
    line(blank ? " " : "");
    tags(cat);
  }
  void tags(std::string_view cat) {
    tag("_nmr_meta_data.block_category", cat);
    tag("_nmr_meta_data.project_name", "korva_nmr_project_1");
  }
  // end is the line between the last tag and the first row. The rows that follow must give their
  // values in the order of these tags, since a STAR loop assigns values to columns by position.
  void loop(std::initializer_list<std::string> t, std::string_view end = "") {
    line("");
    line("  loop_");
    for (const std::string& s : t) line("    " + s);
    line(end);
  }
  // For tag lists put together at run time, where the number of dimensions or atoms decides the
  // length; a braced list goes to the overload above.
  void loop(const std::vector<std::string>& t) {
    line("");
    line("  loop_");
    for (const std::string& s : t) line("    " + s);
    line("");
  }
};

// A residue made of pseudo atoms only.
bool isbrk(int r) {
  // The atoms of residue r end before ifira(r + 1), so ifira must also have an entry for nr + 1. A
  // residue without atoms counts as a break as well.
  for (int a = ifira(r); a < ifira(r + 1); ++a)
    if (iael(a) >= 1 && iael(a) <= 199) return false;
  return true;
}

// Clamping prev and next to 1..nr keeps the look-ups inside the arrays at both ends of the
// sequence, where a residue is compared with itself and the tests r == 1 and r == nr decide. Three
// ordinary residues of one chain give "start", "." and "end"; a sequence of one ordinary residue
// gives "single".
std::string linking(int r) {
  const int prev = std::max(r - 1, 1), next = std::min(r + 1, nr);
  const std::string c = chain(r);
  const bool brk = isbrk(r);
  const bool start = (r == 1 || isbrk(prev)) != (chain(prev) != c || brk);
  const bool end = (r == nr || isbrk(next)) != (chain(next) != c || brk);
  return start && end ? "single" : start ? "start" : end ? "end" : ".";
}

// Fixed width in both directions: longer text is cut and shorter text padded, so the columns
// behind it stay in line.
std::string lfld(std::string_view s, std::size_t w) {
  std::string f(s.substr(0, w));
  f.resize(w, ' ');
  return f;
}

// An atom as the rows give it: residue identifier and name.
std::string atomid(int a) { return nefrid(iar(a)) + " " + anamo(a); }

// A combination mark, right-aligned in two columns.
std::string mark(bool alone) { return alone ? " ." : " 1"; }

// Residue rows first, then the covalent links as a second loop of the same frame, which is why no
// new data line is written between them.
void wrseq(nefout& o) {
  o.frame("# Molecular system", "molecular_system", "molecular_system");
  o.loop({"_sequence.chain_code", "_sequence.sequence_code", "_sequence.residue_type",
          "_sequence.residue_variant", "_sequence.linking", "_sequence.cross_linking"},
         "     ");
  for (int r = 1; r <= nr; ++r) {
    const std::string& nm = rnam(r);
    // nefrid cuts the residue type to three characters, so a longer library name is kept here as
    // the variant: CYSS gives type CYS and variant CYSS. The cis marker takes precedence and is
    // put before the full name, as in cPRO.
    std::string var = nm.size() <= 3 ? "." : nm;
    if (cis(r)) var = "c" + nm;
    const std::string cross = nm == "CYSS" ? "disulfide" : ".";
    o.line(rtrim("    " + nefrid(r) + " " + lfld(var, 6) + " " + lfld(linking(r), 6) + " " +
                 cross));
  }
  // nlink0 counts the links read with the sequence; links added to ialink behind it are not
  // written.
  if (nlink0 > 0) {
    o.line("");
    o.line("");
    o.loop({"_covalent_links.chain_code_1", "_covalent_links.sequence_code_1",
            "_covalent_links.residue_type_1", "_covalent_links.atom_name_1",
            "_covalent_links.chain_code_2", "_covalent_links.sequence_code_2",
            "_covalent_links.residue_type_2", "_covalent_links.atom_name_2"});
    for (int i = 1; i <= nlink0; ++i)
      o.line("    " + nefrid(iar(ialink(1, i))) + " " + anamo(ialink(1, i)) + "  " +
             nefrid(iar(ialink(2, i))) + " " + anamo(ialink(2, i)));
  }
}

// Whether atom a has a shift in list l; missing shifts are left out.
bool hasshf(int a, int l) {
  // getnef stores a missing shift under a negative entry number, so the test for a positive iprot
  // drops it; the limit shfmax catches missing values that came in another way.
  return asel(a) && iprot(a, l) > 0 && std::abs(shift(a, l)) <= shfmax;
}

// Writes shift list l under the fixed name chemical_shift_list_1, the name wrpeak refers to. The
// first scan avoids a frame with an empty loop.
void wrshf(nefout& o, int l) {
  bool any = false;
  for (int a = 1; a <= na && !any; ++a) any = hasshf(a, l);
  if (!any) return;
  o.frame("# Chemical shifts", "chemical_shift_list_1", "chemical_shift_list");
  o.loop({"_chemical_shift.chain_code", "_chemical_shift.sequence_code",
          "_chemical_shift.residue_type", "_chemical_shift.atom_name", "_chemical_shift.value",
          "_chemical_shift.value_uncertainty"});
  for (int a = 1; a <= na; ++a) {
    if (!hasshf(a, l)) continue;
    // An uncertainty of exactly zero means none and becomes ".". Otherwise the text is
    // right-aligned in eight columns, and one of eight or more characters still gets a blank
    // before it.
    const std::string unc =
        dshift(a, l) == 0.0 ? "." : std::string(ltrim(fmtf(dshift(a, l), 20, 3)));
    std::string s = "    " + atomid(a) + fixed(shift(a, l), 8, 3);
    s += unc.size() < 8 ? std::string(8 - unc.size(), ' ') + unc : " " + unc;
    o.line(s);
  }
}

// The distance restraints of one kind (upper or lower): restraints with a selected entry.
void wrdist(nefout& o, bool upper, int& nlist) {
  auto kind = [&](int f) { return (dco(f) >= 0.0) == upper; };
  auto anysel = [&](int f) {
    for (int e = f; e < f + indco(f); ++e)
      if (dcosel(e)) return true;
    return false;
  };
  bool any = false;
  for (int f = 1; f <= ndco && !any; ++f) any = indco(f) > 0 && kind(f) && anysel(f);
  if (!any) return;
  const std::string k = upper ? "upper" : "lower";
  o.line("");
  o.line("data_distance_restraint_list_" + intstr(++nlist));
  o.line("");
  o.tags("distance_restraint_list");
  o.tag("_distance_restraint_list.potential_type", k + "-bound-parabolic");
  o.loop({"_distance_restraint.restraint_id", "_distance_restraint.restraint_combination_id",
          "_distance_restraint.chain_code_1", "_distance_restraint.sequence_code_1",
          "_distance_restraint.residue_type_1", "_distance_restraint.atom_name_1",
          "_distance_restraint.chain_code_2", "_distance_restraint.sequence_code_2",
          "_distance_restraint.residue_type_2", "_distance_restraint.atom_name_2",
          "_distance_restraint.weight", "_distance_restraint." + k + "_limit"});
  int id = 0;
  for (int f = 1; f <= ndco; ++f) {
    if (indco(f) < 1 || !kind(f) || !anysel(f)) continue;
    // The number counts restraints written, not those stored, so it has no gaps. All selected
    // entries repeat it, with weight and limit of the first entry: with two of three entries
    // selected, two rows carry the same number and the mark 1; with one selected, its mark is ".".
    ++id;
    int ns = 0;
    for (int e = f; e < f + indco(f); ++e) ns += dcosel(e) ? 1 : 0;
    for (int e = f; e < f + indco(f); ++e) {
      if (!dcosel(e)) continue;
      o.line(fmti(id, 7) + mark(ns == 1) + " " + atomid(idcoa(1, e)) + " " +
             atomid(idcoa(2, e)) + fmtes(weidco(f), 9, 2) + fixed(std::abs(dco(f)), 8, 2));
    }
  }
}

void wraco(nefout& o) {
  if (naco < 1) return;
  o.frame("# Dihedral angle restraints", "dihedral_restraint_list_1", "dihedral_restraint_list",
          true);
  o.tag("_dihedral_restraint_list.potential_type", "square-well-parabolic");
  std::vector<std::string> t = {"_dihedral_restraint.restraint_id",
                                "_dihedral_restraint.restraint_combination_id"};
  for (int k = 1; k <= 4; ++k)
    for (const char* f : {"chain_code_", "sequence_code_", "residue_type_", "atom_name_"})
      t.push_back("_dihedral_restraint." + std::string(f) + intstr(k));
  for (const char* f : {"weight", "lower_limit", "upper_limit"})
    t.push_back("_dihedral_restraint." + std::string(f));
  o.loop(t);
  int id = 0;
  for (int i = 1; i <= naco; ++i) {
    const int d = iacod(i);
    if (acoskp(d)) continue;
    // inaco(i) is positive at the first entry of a restraint, which takes a new number; entries
    // that follow with zero are its alternatives and keep that number.
    if (inaco(i) > 0) ++id;
    // Working on copies keeps the stored limits out of aconor's reach.
    double lo = aco(1, i), hi = aco(2, i);
    aconor(lo, hi);
    std::string s = fmti(id, 7) + mark(inaco(i) == 1);
    for (int k = 1; k <= 4; ++k) s += " " + atomid(ida(k, d));
    // Weight, then the limits in degrees: 1.0472 is written as 60.0. The torsion-angle name stands
    // behind "#", as a comment outside the columns of the loop.
    s += fmtes(weiaco(i), 9, 2) + fixed(lo * degrad, 7, 1) + fixed(hi * degrad, 7, 1) + " # " +
         std::string(rtrim(dnam(d)));
    o.line(s);
  }
}

// Two loops in one frame, either of which may be absent: the tensors that have an atom in
// irtena(4, t), whose residue identifies them, and the selected couplings.
void wrrdc(nefout& o) {
  bool ten = false, sel = false;
  for (int t = 1; t <= nrten && !ten; ++t) ten = irtena(4, t) > 0;
  for (int i = 1; i <= nrdc && !sel; ++i) sel = rdcsel(i);
  if (!ten && !sel) return;
  o.frame("# Residual dipolar couplings", "rdc_restraint_list_1", "rdc_restraint_list", true);
  o.tag("_rdc_restraint_list.potential_type", "parabolic");
  if (ten) {
    o.loop({"_rdc_restraint.tensor_id", "_rdc_restraint.tensor_magnitude",
            "_rdc_restraint.tensor_rhombicity", "_rdc_restraint.korva_tensor_chain_code",
            "_rdc_restraint.korva_tensor_sequence_code",
            "_rdc_restraint.korva_tensor_residue_type"});
    for (int t = 1; t <= nrten; ++t)
      if (irtena(4, t) > 0)
        o.line(intfld(irten(t), 5) + fixed(rdcmag(t), 11, 4) + fixed(rdcrho(t), 11, 4) + " " +
               nefrid(iar(irtena(4, t))));
  }
  if (!sel) return;
  o.loop({"_rdc_restraint.restraint_id", "_rdc_restraint.restraint_combination_id",
          "_rdc_restraint.chain_code_1", "_rdc_restraint.sequence_code_1",
          "_rdc_restraint.residue_type_1", "_rdc_restraint.atom_name_1",
          "_rdc_restraint.chain_code_2", "_rdc_restraint.sequence_code_2",
          "_rdc_restraint.residue_type_2", "_rdc_restraint.atom_name_2",
          "_rdc_restraint.weight", "_rdc_restraint.target_value",
          "_rdc_restraint.target_value_uncertainty", "_rdc_restraint.tensor",
          "_rdc_restraint.scale"});
  int id = 0;
  for (int i = 1; i <= nrdc; ++i) {
    if (!rdcsel(i)) continue;
    if (inrdc(i) > 0) ++id;
    const int t = irdct(i);
    // irdct holds the position of a tensor in the tensor arrays, while the file names tensors by
    // their number irten, as the loop above does. A value outside 1..nrten has no such number and
    // is written as it is.
    const int tid = t >= 1 && t <= nrten ? irten(t) : t;
    o.line(fmti(id, 7) + mark(inrdc(i) == 1) + " " + atomid(irdca(1, i)) + " " +
           atomid(irdca(2, i)) + fmtes(weirdc(i), 9, 2) + fixed(rdc(i), 8, 3) +
           fixed(tolrdc(i), 8, 3) + intfld(tid, 5) + fmtes(rdcsca(i), 12, 4));
  }
}

// A value of a peak row, or "." for none.
std::string val(double v) {
  return v == 0.0 ? std::string(".") : std::string(ltrim(fmtes(v, 12, 4)));
}

// One frame per peak list with selected peaks. Each frame needs its own tags, since the number of
// dimensions decides how many columns a row has.
void wrpeak(nefout& o, int list) {
  bool any = false;
  for (int i = 1; i <= npeaks && !any; ++i) any = psel(i);
  if (!any) return;
  o.comment("# Peaks");
  int nspc = 0;
  for (int l = 1; l <= npkl; ++l) {
    bool has = false;
    for (int i = 1; i <= npeaks && !has; ++i) has = psel(i) && ipkl(i) == l;
    if (!has) continue;
    o.line("");
    // nspc counts the frames written: if list 2 of three has no selected peak, list 3 becomes
    // spectrum 2.
    o.line("data_nmr_spectrum_" + intstr(++nspc));
    o.line("");
    o.tags("nmr_spectrum");
    o.line("");
    const int nd = ndim(l);
    o.tag("_nmr_spectrum.num_dimensions", intstr(nd));
    // The file holds a single shift list, the one numbered list, so the reference is given just
    // for the peak list of the same number.
    if (l == list) o.tag("_nmr_spectrum.chemical_shift_list", "chemical_shift_list_1");
    // The spectrum type is an index into the library's spectrum types and is checked against their
    // number before use; without a valid type the experiment is ".".
    const int is = ipspec(l);
    o.tag("_nmr_spectrum.experiment_type",
          is >= 1 && is <= spectradata::nspec ? std::string(rtrim(spectradata::spec(is).name))
                                              : std::string("."));
    o.loop({"_spectrum_dimension.dimension_id", "_spectrum_dimension.axis_unit",
            "_spectrum_dimension.axis_code"});
    for (int k = 1; k <= nd; ++k) o.line(fmti(k, 5) + " ppm " + elnam(ipel(k, l)));
    std::vector<std::string> t = {"_peak.peak_id", "_peak.volume", "_peak.volume_uncertainty",
                                  "_peak.height", "_peak.height_uncertainty"};
    for (int k = 1; k <= nd; ++k) {
      t.push_back("_peak.position_" + intstr(k));
      t.push_back("_peak.position_uncertainty_" + intstr(k));
    }
    // The atom columns follow after the positions of all dimensions, not dimension by dimension;
    // the rows below are put together in the same order, and both must be changed together.
    for (int k = 1; k <= nd; ++k)
      for (const char* f : {"chain_code_", "sequence_code_", "residue_type_", "atom_name_"})
        t.push_back("_peak." + std::string(f) + intstr(k));
    o.loop(t);
    // One row per assignment possibility, all with the peak's number.
    for (int i = 1; i <= npeaks; ++i) {
      if (!psel(i) || ipkl(i) != l) continue;
      // The three dots fill volume uncertainty, height and height uncertainty. An unassigned
      // dimension gets four, for chain, sequence code, residue type and atom name, so the row
      // keeps its number of columns.
      std::string s = intfld(npk(i), 7) + " " + val(vol(i)) + " . . .";
      for (int k = 1; k <= nd; ++k) s += fixed(ppm(k, i), 9, 3) + " .";
      for (int k = 1; k <= nd; ++k) s += " " + (ipa(k, i) > 0 ? atomid(ipa(k, i)) : ". . . .");
      o.line(s);
    }
  }
}

}  // namespace

// The three words chain, sequence code and residue type that start an atom in a row. Prefix A,
// number 12 and name CYSS give "A   12 CYS". The result is cut to 20 characters and loses its
// trailing blanks.
std::string nefrid(int ires) {
  std::string pfx, sfx;
  int num = 0;
  rsplit(rnum(ires), pfx, num, sfx, 1);
  // A sequence code of up to four characters stands right-aligned in four columns.
  std::string code = intstr(num) + sfx;
  if (code.size() < 4) code.insert(0, 4 - code.size(), ' ');
  std::string id = pfx + " " + code + " " + std::string(std::string_view(rnam(ires)).substr(0, 3));
  return std::string(rtrim(std::string_view(id).substr(0, 20)));
}

// The data= text is checked before the first line goes out, so an illegal type name leaves the
// unit untouched. A frame is written when its type is switched on and its writer finds something
// to write.
void putnef(int iu, const std::string& data, const std::string& version,
            const std::string& format, int list, const std::string& /*file*/) {
  bool on[ntype];
  if (!datsel(data, on)) return;
  nefout o{iu};
  if (on[tmeta]) {
    o.frame("# NMR meta data", "nmr_meta_data", "nmr_meta_data");
    o.tag("_nmr_meta_data.format_name", "Nmr_Exchange_Format");
    o.tag("_nmr_meta_data.format_version", format);
    o.tag("_nmr_meta_data.program_name", "Korva");
    o.tag("_nmr_meta_data.program_version", rtrim(version));
    const std::string d = uxdate();  // dd-mm-yyyy
    // Reorders day, month and year into year-month-day and joins the time with "T", the ISO 8601
    // form.
    o.tag("_nmr_meta_data.creation_date",
          d.substr(6, 4) + "-" + d.substr(3, 2) + "-" + d.substr(0, 2) + "T" + uxtime());
  }
  if (on[tseq]) wrseq(o);
  if (on[tshift]) wrshf(o, list);
  bool dsel = false;
  // The heading is shared by upper and lower limits and therefore written here, once, rather than
  // in wrdist; the counter nlist lives here for the same reason.
  for (int e = 1; e <= ndco && !dsel; ++e) dsel = dcosel(e);
  if (dsel && (on[tupl] || on[tlol])) {
    o.comment("# Distance restraints");
    int nlist = 0;
    if (on[tupl]) wrdist(o, true, nlist);
    if (on[tlol]) wrdist(o, false, nlist);
  }
  if (on[taco]) wraco(o);
  if (on[trdc]) wrrdc(o);
  if (on[tpeak]) wrpeak(o, list);
}

// ---------------------------------------------------------------------------------------
// Reading.

namespace {

constexpr int maxnwd = 25;

// The columns of a shift loop, 0 when absent.
struct nefloop {
  // Column numbers count from 1 in the order of the loop's tags. Chain code and uncertainty are
  // optional; a loop lacking one of the other three is no shift loop, and its rows are passed
  // over.
  int cch = 0, cseq = 0, cat = 0, cval = 0, cunc = 0;
  bool shifts() const { return cseq > 0 && cat > 0 && cval > 0; }
};

// The tag of column k of the open loop.
void tagcol(nefloop& lp, std::string_view tag, int k) {
  // The text before the last dot is the category. Both the NEF category and the shorter one that
  // wrshf writes are accepted; tags of other categories leave the columns at 0, which keeps their
  // loops from being taken for shifts.
  const std::size_t p = tag.rfind('.');
  if (p == std::string_view::npos) return;
  const std::string_view cat = tag.substr(0, p), f = tag.substr(p + 1);
  if (cat != "_nef_chemical_shift" && cat != "_chemical_shift") return;
  if (f == "chain_code") lp.cch = k;
  if (f == "sequence_code") lp.cseq = k;
  if (f == "atom_name") lp.cat = k;
  if (f == "value") lp.cval = k;
  if (f == "value_uncertainty") lp.cunc = k;
}

// The atom of residue ires for a NEF atom name: the name itself, or where it carries the
// wildcard "%" (any run of digits) or the non-stereospecific "x" and "y" (the lower and the
// higher of two alternatives), the atom or smallest pseudo atom that covers the matches.
int nefatm(const std::string& name, int ires) {
  if (name.find_first_of("%xy") == std::string::npos) return iatom(name, ires, 2);
  std::string pat;
  // The wildcards become those of match: "HGx%" turns into "HG?*".
  for (char c : name) pat += c == '%' ? '*' : c == 'x' || c == 'y' ? '?' : c;
  // Each "x" or "y" is replaced by a real character, one position at a time. The different
  // characters that matching atoms have there are collected and sorted: for "HBy" with HB2 and HB3
  // they are "23", "y" takes the second, and the pattern becomes HB3. A "y" with a single
  // alternative finds no atom. Since pat is updated at once, a later position sees just the atoms
  // that fit the earlier choice.
  for (std::size_t p = 0; p < name.size(); ++p) {
    if (name[p] != 'x' && name[p] != 'y') continue;
    std::string alt;
    for (int a = ifira(ires); a < ifira(ires + 1); ++a) {
      const std::string& n = anam(a);
      if (iael(a) > 0 && n.size() > p && match(n, pat) && alt.find(n[p]) == std::string::npos)
        alt += n[p];
    }
    std::sort(alt.begin(), alt.end());
    const std::size_t k = name[p] == 'x' ? 0 : 1;
    if (alt.size() <= k) return 0;
    pat[p] = alt[k];
  }
  return xplatm(ires, pat);
}

// The reporter handed to chkcsl, which thereby issues its findings as warnings.
void wrnchk(std::string_view text) { wrnmsg(text); }

}  // namespace

// mode decides on lines and names that cannot be used: 0 reports an error and ends the read, 1
// warns and goes on, 2 goes on silently, except that a repeated atom is still warned about. List 1
// is cleared for all atoms first, so its former shifts are replaced, not merged.
void getnef(int iu, int mode) {
  for (int a = 1; a <= na; ++a) {
    iprot(a, 1) = noprot;
    shift(a, 1) = noshft;
    dshift(a, 1) = 0.0;
  }
  Array<std::string> w{"nef_w"};
  salo(w, maxnwd, 0);
  std::string line;
  int nline = 0, nw = 0, nent = 0;
  nefloop lp;
  starlex lx;
  while (rdlin(iu, line, nline)) {
    const starkind kind = starlin(lx, line, w, nw, maxnwd, lentag);
    // Forgets the columns of the previous loop; otherwise the rows of a restraint loop after the
    // shift loop would be read as shifts.
    if (kind == starkind::loop) lp = nefloop{};
    if (kind == starkind::tag) tagcol(lp, w(1), lx.ntag);
    // Data come as loop rows or as plain lines outside a loop, the latter in the form
    // "residue.atom value".
    if (kind != starkind::row && kind != starkind::other) continue;
    // Words are split with the longer limit lentag so that tags arrive whole; values count to
    // lenwrd characters.
    for (int k = 2; k <= nw; ++k) w(k).resize(std::min(w(k).size(), lenwrd));
    const std::string& w1 = w(1);
    shfline s;
    int lmode = mode;
    const bool inloop = kind == starkind::row;
    if (inloop) {
      // A row of a loop; only the shift loop gives shifts.
      if (!lp.shifts()) continue;
      // The row must reach the last column needed, optional ones included; testing this first
      // keeps the look-ups below from using words the line does not have.
      const int need = std::max({lp.cch, lp.cseq, lp.cat, lp.cval, lp.cunc});
      bool ok = nw >= need && readnum(w(lp.cval), s.x);
      if (ok && lp.cunc > 0 && w(lp.cunc) != ".") ok = readnum(w(lp.cunc), s.d);
      if (!ok) {
        if (mode == 0) return cantrd(nline, line);
        if (mode == 1) wrnmsg("Cannot read line " + intp(nline) + ":@/" + strp(line));
        continue;
      }
      // Residue numbers carry the chain as prefix, so chain A and code 12 are looked up as A12; a
      // chain given as "." adds nothing.
      const std::string ch = lp.cch > 0 && w(lp.cch) != "." ? w(lp.cch) : "";
      s.number = (ch + w(lp.cseq)).substr(0, 10);
      s.name = w(lp.cat).substr(0, lennam);
    } else {
      w(1).resize(std::min(w(1).size(), lenwrd));
      const std::size_t p = w1.find('.');
      // The first dot separates residue and atom: "12.HA" gives number 12 and name HA. Without a
      // dot the whole word is the atom name and the number stays empty.
      if (p == std::string::npos) {
        s.name = w1.substr(0, lennam);
      } else {
        s.number = w1.substr(0, std::min<std::size_t>(p, 10));
        s.name = w1.substr(p + 1, lennam);
      }
      if (nw >= 2 && !readnum(w(2), s.x)) {
        if (mode == 0) return cantrd(nline, line);
        if (mode == 1) wrnmsg("Cannot read line " + intp(nline) + ":@/" + strp(line));
        continue;
      }
      s.d = 0.0;
    }
    // A value beyond shfmax stands for a missing shift. Its look-ups get mode 2 whatever the
    // caller asked for, so a name not found in such an entry does not end the read.
    const bool miss = std::abs(s.x) > shfmax;
    if (miss) lmode = 2;
    const int ir = iresid(s.number, "*", lmode);
    if (haverr()) return;
    if (ir < 1) continue;
    int ia = inloop ? nefatm(s.name, ir) : iatom(s.name, ir, 2);
    if (ia < 1) {
      iatom(s.name, ir, lmode);  // its message for the name not found
      if (haverr()) return;
      continue;
    }
    // Just an entry with a real shift blocks a later one. A missing value for an atom that has a
    // shift is dropped without a message, while a real shift replaces an earlier missing one,
    // whose entry number is negative.
    if (iprot(ia, 1) > 0) {
      if (miss) continue;
      const std::string msg = "Atom " + strp(anam(ia)) + " of " + strp(rnam(ir)) + " " +
                              strp(s.number) + " occurs twice in the proton list.";
      if (mode == 0) {
        errmsg(msg);
        return;
      }
      wrnmsg(msg);
      continue;
    }
    // Missing shifts use up an entry number too, stored with a minus sign: a missing first entry
    // and a real second one get -1 and 2.
    ++nent;
    iprot(ia, 1) = miss ? -nent : nent;
    shift(ia, 1) = s.x;
    dshift(ia, 1) = s.d;
  }
  // Both work on the finished list and so come after the last line; a read ended by an error does
  // not get here.
  topseu(1);
  chkcsl(1, wrnchk);
}

}  // namespace korva
