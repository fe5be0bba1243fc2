// The residue-by-residue pictures of an assignment: the block layout of 80 residues under a
// ruler of residue numbers, the correctness map against the reference shifts and the
// degeneracy map of the assigned peaks.
#include <algorithm>
#include <string>
#include <vector>

#include "base/asntools.h"
#include "base/text.h"
#include "csassign/evaluation.h"

namespace korva::eval_class {

namespace {

// The width of a display line: longer text is cut.
constexpr int linelen = 85;

}  // namespace

// Blocks start at residues 1, 81, 161 and so on. Each row holds one character per residue, residue
// r at index r - 1, so that the rows line up with the ruler.
void print_resblocks(const sequence_class::sequence& seq, const Array<std::string>& rows,
                     int level) {
  using output_class::add_str2str1space;
  const int nres = seq.nres;
  const int nrows = rows.allocated() ? rows.size() : 0;
  for (int s = 1; s <= nres; s += 80) {
    std::string line = "[";
    int g = 2;
    for (int r = s; r <= nres; ++r) {
      if (r % 10 == 0) {
        const std::string num(rtrim(seq.resnum(r)));
        // The gap g + 7 keeps the numbers ten columns apart: 8 after a two-character number and 7
        // after a three-character one. The first gap of a block is 9, which puts the number's
        // first character above its residue.
        add_str2str1space(line, num, g + 7, linelen);
        g = num.size() >= 3 ? 0 : 1;
      }
      // Tested after the number is placed, so residue 80 still gets its label.
      if (r % 80 == 0) break;
    }
    output_class::print_outputmes(line, level);
    const int last = std::min(s + 79, nres);
    for (int k = 1; k <= nrows; ++k) {
      const std::string& row = rows(rows.lbound() + k - 1);
      // The length check keeps substr from throwing when a row ends before this block. With 95
      // residues the second block takes the 15 characters from 81 to 95.
      std::string piece = s <= static_cast<int>(row.size()) ? row.substr(s - 1, last - s + 1) : "";
      output_class::print_outputmes("[" + std::string(rtrim(piece)), level);
    }
  }
}

// c is the number of matching coherences and n the number of references. With n = 4, c = 4 gives
// the complete symbol, c = 3 the partial one and c = 0 the missing one.
char bbsymbol(int c, int n) {
  if (c > 0) return asssymbols[c == n ? 2 : 1];
  return asssymbols[n == 0 ? 7 : 0];
}

// Partial matches are split further than for bb: of three references, one match gives symbol 4 and
// two give symbol 5. The complete case is tested first, so one of one gives symbol 6.
char scsymbol(int c, int n) {
  if (n == 0) return asssymbols[7];
  if (c > 0 && c == n) return asssymbols[6];
  if (c > 1) return asssymbols[5];
  if (c == 1) return asssymbols[4];
  return asssymbols[3];
}

void display_ass(assigndata_class::assigndata& data) {
  const sequence_class::sequence& seq = data.sequence;
  const int nres = seq.nres;
  // Sized nres + 1 so that residue numbers from 1 index directly; the range check in the loop
  // keeps out coherences with a residue outside the sequence.
  std::vector<int> bb(nres + 1, 0), sc(nres + 1, 0);
  for (int k = 1; k <= data.atoms.ncoh; ++k) {
    const atom_class::atom& c = data.atoms.cohs(k);
    if (c.res < 1 || c.res > nres || !atom_class::match_freqc(c)) continue;
    ++(c.bbclass == 0 ? bb : sc)[c.res];
  }
  Array<std::string> rows{"rows"};
  salo(rows, 2, 0);
  rows(1).assign(nres, ' ');
  rows(2).assign(nres, ' ');
  for (int r = 1; r <= nres; ++r) {
    // Unallocated reference counts read as 0, so a residue without matches is then shown as having
    // no reference.
    const int nbb = seq.nrefbb.allocated() ? seq.nrefbb(r) : 0;
    const int nsc = seq.nrefsc.allocated() ? seq.nrefsc(r) : 0;
    rows(1)[r - 1] = bbsymbol(bb[r], nbb);
    rows(2)[r - 1] = scsymbol(sc[r], nsc);
  }
  using output_class::print_outputmes;
  print_outputmes("", 3);
  print_outputmes(data.refasshifts ? "ASSIGNMENT OF REFERENCE FREQUENCIES"
                                   : "CORRECTNESS OF ASSIGNMENT",
                  3);
  print_outputmes("bb: no reference(*), complete(_), parts(-), missing(.)", 3);
  print_outputmes("sc: no reference(*), complete(|), parts(!'), missing( )", 3);
  print_outputmes("", 3);
  print_resblocks(seq, rows);
}

void display_resoverlap(assigndata_class::assigndata& data) {
  Array2<int> digits{"digits"};
  count_goodexppeaks(data, digits);
  const int nres = data.sequence.nres;
  Array<std::string> rows{"rows"};
  salo(rows, 2, 0);
  rows(1).assign(nres, ' ');
  rows(2).assign(nres, ' ');
  for (int r = 1; r <= nres; ++r) {
    // The values from count_goodexppeaks index the symbol strings directly, so they must stay
    // within the length of symbol2 for bb and symbol3 for sc.
    rows(1)[r - 1] = symbol2[digits(r, 1)];
    rows(2)[r - 1] = symbol3[digits(r, 2)];
  }
  using output_class::print_outputmes;
  print_outputmes("", 1);
  print_outputmes("DEGENARACY OF ASSIGNED PEAKS", 1);
  print_outputmes("bb: 55-100%%(_), 25-55%%-(-), 0-25%%( )", 3);
  print_outputmes("sc: 55-100%%(|), 35-55%%(!), 15-35%%('), 0-15%%( )", 3);
  print_outputmes("", 3);
  print_resblocks(data.sequence, rows);
}

void display_resinf(assigndata_class::assigndata& data, const Array<std::string>& rows) {
  output_class::print_outputmes("", 3);
  print_resblocks(data.sequence, rows);
}

}  // namespace korva::eval_class
