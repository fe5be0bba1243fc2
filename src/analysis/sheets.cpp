// Sheet topology from the ladder labels of the strands, and the hydrogen bonds that register
// each strand against the one before it.
#include <algorithm>
#include <string>

#include "analysis/sselem.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "distances/makehb.h"

namespace korva::pdb_sec_struct {

namespace {

// The strands of one ladder label: first and last residue of a strand and the bridge column
// (1, 2) of the label in it.
struct ladder_end {
  int first = unset;
  int last = unset;
  int column = unset;
};
// A ladder of a strand: label index and bridge column.
struct ladder_ref {
  int label = unset;
  int column = unset;
};

char at(std::string_view t, int i) {
  return i >= 1 && i <= static_cast<int>(t.size()) ? t[i - 1] : ' ';
}

// Alphabet position of a letter and the sense of its ladder; 0 for other characters.
int labidx(char c, int& sense) {
  if (c >= 'A' && c <= 'Z') {
    sense = -1;
    return c - 'A' + 1;
  }
  if (c >= 'a' && c <= 'z') {
    sense = 1;
    return c - 'a' + 1;
  }
  return 0;
}

// The walk over the sheets of one call. Every table grows where a larger molecule needs
// more room than its first size: the places of strand_ladders and the list of strands
// examined as branch points.
//
// A ladder is known by its label together with the sheet letter of its residues. The labels
// repeat after 26 ladders, and one label alone would join strands of different sheets into
// one; below that the pair is the label.
struct walk {
  std::string_view sheet, bridges;
  int nr = 0;
  const Array2<int>& ranges;
  sheetstore& st;
  int nt = 0;
  Array2<ladder_end> ends{"ladder_ends"}, saved{"ladder_ends_copy"};
  Array2<ladder_ref> ladders{"strand_ladders"};
  Array<int> nlad{"strand_ladder_count"};
  Array<int> visited{"branch_visited"};
  int nvisit = 0;
  // The ladders: label character, sheet letter and sense.
  Array<char> keylab{"ladder_label"}, keysht{"ladder_sheet"};
  Array<int> keysense{"ladder_key_sense"};
  int nkey = 0;
  int label = 0;   // the current ladder
  int column = 0;  // current bridge column

  walk(std::string_view sh, std::string_view b, int n, const Array2<int>& r, sheetstore& s)
      : sheet(sh), bridges(b), nr(n), ranges(r), st(s), nt(s.d.nstrand_max) {}

  char bridge(int c, int i) const { return at(bridges, (c - 1) * nr + i); }
  int strand(int p) const { return p >= 1 && p <= nr ? ranges(4, p) : unset; }
  int nstrand() const {
    int k = 0;
    while (2 * k + 2 <= nr && ranges(4, 2 * k + 1) != unset) ++k;
    return k;
  }

  // The ladder of label ch at residue i (0 for none), entered when add is set.
  int key(char ch, int i, bool add) {
    int sense = 0;
    if (labidx(ch, sense) == 0) return 0;
    const char sc = at(sheet, i);
    for (int k = 1; k <= nkey; ++k)
      if (keylab(k) == ch && keysht(k) == sc) return k;
    if (!add) return 0;
    ++nkey;
    alo(keylab, nkey, 16);
    alo(keysht, nkey, 16);
    alo(keysense, nkey, 16);
    keylab(nkey) = ch;
    keysht(nkey) = sc;
    keysense(nkey) = sense;
    return nkey;
  }

  // Step 1: the ladders of every strand, each counted when its label occurs at two or more
  // of the strand's positions; the two strands of each ladder.
  void learn() {
    const int ns = std::min(nstrand(), nt);
    for (int k = 1; k <= ns; ++k)
      for (int i = strand(2 * k - 1); i <= strand(2 * k); ++i)
        for (int c = 1; c <= 2; ++c) key(bridge(c, i), i, true);
    alo2(ends, std::max(nkey, 1), 2, 0, 0);
    ends.fill(ladder_end{});
    alo2(ladders, nt, 4, 0, 0);
    ladders.fill(ladder_ref{});
    alo(nlad, nt, 0);
    nlad.fill(0);
    // The strand in which each ladder was seen last: its first occurrence in a strand
    // registers nothing.
    Array<int> seen("ladder_seen");
    alo(seen, std::max(nkey, 1), 0);
    seen.fill(0);
    for (int k = 1; k <= ns; ++k) {
      const int s = strand(2 * k - 1), e = strand(2 * k);
      for (int i = s; i <= e; ++i)
        for (int c = 1; c <= 2; ++c) {
          const char ch = bridge(c, i);
          if (ch == ' ' || ch == '-') continue;
          int sense = 0;
          const int idx = labidx(ch, sense);
          const int l = key(ch, i, false);
          if (l == 0) continue;
          if (idx <= nt) st.sense(idx) = sense;
          if (seen(l) != k) {
            seen(l) = k;
            continue;
          }
          bool known = false;
          for (int p = 1; p <= nlad(k); ++p) known = known || ladders(k, p).label == l;
          if (!known) {
            if (nlad(k) == ladders.extent(2)) alo2(ladders, nt, nlad(k) + 4, 0, 0);
            ladders(k, ++nlad(k)) = {l, c};
          }
          if (ends(l, 1).first == unset)
            ends(l, 1) = {s, e, c};
          else if (ends(l, 1).first != s && ends(l, 2).first == unset)
            ends(l, 2) = {s, e, c};
        }
    }
    alo2(saved, std::max(nkey, 1), 2, 0, 0);
    for (int l = 1; l <= nkey; ++l)
      for (int m = 1; m <= 2; ++m) saved(l, m) = ends(l, m);
  }

  // Step 2: per sheet letter its first strand in sequence order none of whose residues has
  // labels in both bridge columns: the edge strand the walk starts from.
  void edgestrands() {
    st.edges.fill(edge_entry{});
    const int ns = nstrand();
    for (int k = 1; k <= ns; ++k) {
      const int s = strand(2 * k - 1), e = strand(2 * k);
      bool inner = false;
      for (int i = s; i <= e && !inner; ++i) inner = bridge(1, i) != ' ' && bridge(2, i) != ' ';
      if (inner) continue;
      const char ch = at(sheet, s);
      if (ch < 'A' || ch > 'Z') continue;
      const int row = ch - 'A' + 1;
      if (row > st.d.nsheet_max || st.edges(row, 1).residue != unset) continue;
      st.edges(row, 1).residue = s;
      st.edges(row, 2).residue = e;
    }
  }

  // The first free slot of sheet row s, 0 when the row is full.
  int freeslot(int s) const {
    for (int p = 1; p <= 2 * nt; ++p)
      if (st.strands(s, p).residue == unset) return p;
    return 0;
  }

  bool wasvisited(int k) const {
    for (int v = 1; v <= nvisit; ++v)
      if (visited(v) == k) return true;
    return false;
  }

  // Step 3h: a second ladder of strand k in the current column whose other strand is not the
  // current one starts a further sheet row, the child of row s.
  void branch(int k, int cur, int s) {
    for (int p = 1; p <= nlad(k); ++p) {
      if (ladders(k, p).column != column) continue;
      const int l = ladders(k, p).label;
      for (int m = 1; m <= 2; ++m) {
        const ladder_end& e = ends(l, m);
        if (e.first == unset || e.first == cur) continue;
        for (int r = 1; r <= st.d.nsheet_max; ++r)
          if (st.edges(r, 1).residue == unset) {
            st.edges(r, 1) = {e.first, s};
            st.edges(r, 2).residue = e.last;
            break;
          }
        return;
      }
    }
  }

  // Step 3 for sheet row s, from its edge strand outward.
  void row(int s, bool& first) {
    const int a = st.edges(s, 1).residue, b = st.edges(s, 2).residue;
    label = 0;
    for (int c = 1; c <= 2; ++c) {
      const char ch = bridge(c, a), nx = bridge(c, a + 1);
      if (ch != ' ' && (nx == ch || nx == '-')) {
        label = key(ch, a, false);
        column = c;
        if (label == 0) label = -1;  // a label that is no letter leads nowhere
      }
    }
    if (label == 0) return;
    int p = freeslot(s);
    if (p == 0 || p + 1 > 2 * nt) return;
    st.strands(s, p) = {a, 0};
    st.strands(s, p + 1) = {b, 0};
    if (first) {
      nvisit = 0;
      first = false;
    }
    for (int iter = 1; iter <= nt; ++iter) {
      const int l = label;
      if (l < 1 || l > nkey) break;
      if (ends(l, 1).first == unset && ends(l, 2).first == unset) break;
      p = freeslot(s);
      if (p == 0) break;
      const int cur = st.edges(s, 1).residue;
      int other = 0;
      if (ends(l, 1).first == cur) {
        ends(l, 1) = {};
        if (ends(l, 2).first == cur)
          ends(l, 2) = {};
        else
          other = 2;
      } else {
        other = 1;
      }
      if (other != 0) {
        // A ladder registered on one strand only ends the sheet there.
        if (ends(l, other).first == unset) break;
        if (p + 1 > 2 * nt) break;
        const ladder_end e = ends(l, other);
        st.strands(s, p) = {e.first, keysense(l)};
        st.strands(s, p + 1) = {e.last, keysense(l)};
        st.edges(s, 1).residue = e.first;
        column = e.column;
        ends(l, other) = {};
      }
      // Step 3f: the number of the strand reached.
      const int start = st.edges(s, 1).residue;
      int pos = nr + 1;
      for (int q = 1; q <= nr; ++q)
        if (strand(q) == start) {
          pos = q;
          break;
        }
      const int k = (pos + 1) / 2;
      if (k > nt) break;
      // Step 3g: the next ladder, in the other column if there is one.
      int chosen = 0, v = 0;
      for (int q = 1; q <= nlad(k); ++q) {
        if (ladders(k, q).label == unset) continue;
        ++v;
        if (chosen == 0 && ladders(k, q).column != column) chosen = q;
      }
      if (chosen == 0) {
        v = 0;
        for (int q = 1; q <= nlad(k) && chosen == 0; ++q) {
          if (ladders(k, q).label == unset) continue;
          ++v;
          if (ladders(k, q).column == column) chosen = q;
        }
      }
      if (chosen != 0) {
        label = ladders(k, chosen).label;
        ends(l, 1) = {};
        ends(l, 2) = {};
      }
      // Step 3h.
      if (v >= 3 && !wasvisited(k)) {
        branch(k, start, s);
        alo(visited, nvisit + 1, 20);
        visited(++nvisit) = k;
      }
    }
  }
};

}  // namespace

void get_sheet_topology(std::string_view sheet, std::string_view bridges, int nr,
                        const Array2<int>& ranges, sheetstore& st, bool& first) {
  if (st.d.nstrand_max < 1 || st.d.nsheet_max < 1) return;
  walk w(sheet, bridges, nr, ranges, st);
  w.learn();
  w.edgestrands();
  for (int s = 1; s <= st.d.nsheet_max; ++s) {
    if (st.edges(s, 1).residue == unset) continue;
    w.row(s, first);
    for (int l = 1; l <= w.nkey; ++l)
      for (int m = 1; m <= 2; ++m) w.ends(l, m) = w.saved(l, m);
  }
}

void extract_relevant_hbonds(Array<hbond_pair>& list, int count, sheetstore& st) {
  st.reg.fill(hbond_pair{});
  const int nt = st.d.nstrand_max;
  auto in = [](int r, int a, int b) { return a <= r && r <= b; };
  for (int s = 1; s <= st.d.nsheet_max; ++s)
    for (int k = 2; 2 * k - 1 <= 2 * nt - 1; ++k) {
      const residue_sense& f = st.strands(s, 2 * k - 1);
      if (f.residue == unset) break;
      if (f.sense == 0) continue;
      const int p1 = st.strands(s, 2 * k - 3).residue, p2 = st.strands(s, 2 * k - 2).residue;
      const int c1 = f.residue, c2 = st.strands(s, 2 * k).residue;
      for (int i = 1; i <= count; ++i) {
        hbond_pair& h = list(i);
        if (in(h.residue_a, p1, p2) && in(h.residue_b, c1, c2)) {
          std::swap(h.residue_a, h.residue_b);
          std::swap(h.atom_a, h.atom_b);
        } else if (!(in(h.residue_a, c1, c2) && in(h.residue_b, p1, p2))) {
          continue;
        }
        st.reg(s, k) = h;
        break;
      }
    }
}

void get_hbond_data(int na, int nsstr, sheetstore& st) {
  using namespace korvadata;
  // Only a second strand of some row can carry a registration.
  bool need = false;
  for (int s = 1; s <= st.d.nsheet_max && !need; ++s)
    need = st.d.nstrand_max >= 2 && st.strands(s, 3).residue != unset;
  if (!need) {
    st.reg.fill(hbond_pair{});
    return;
  }
  const int n0 = ndco;
  Array<int> counters("saved_indco");
  alo(counters, std::max(n0, 1), 0);
  for (int i = 1; i <= n0; ++i) counters(i) = indco(i);
  Array<bool> all("hbond_atoms");
  alo(all, std::max(na, 1), 0);
  all.fill(true);
  makehb(all, all, 3.5, 90.0, 75.0, std::max(1, 3 * nsstr / 4), 1, 1.0);
  Array<hbond_pair> list("hbond_list");
  alo(list, std::max(ndco - n0, 1), 0);
  int count = 0;
  for (int k = n0 + 1; k <= ndco; ++k) {
    if (!(dco(k) > 0.0)) continue;
    sorta(idcoa(1, k), idcoa(2, k));
    const int a = idcoa(1, k), b = idcoa(2, k);
    list(++count) = {iar(a), iar(b), anamo(a).empty() ? ' ' : anamo(a)[0],
                     anamo(b).empty() ? ' ' : anamo(b)[0]};
  }
  extract_relevant_hbonds(list, count, st);
  ndco = n0;
  alodco(n0, 0);
  // makehb rebuilt the grouping counters of the whole list; the old entries keep theirs.
  for (int i = 1; i <= n0; ++i) indco(i) = counters(i);
}

}  // namespace korva::pdb_sec_struct
