// The working state of one assign command: the parameters as read, the per-atom and
// short-distance tables of the set-up, the peak entries and the working values of the rows
// of the rebuilt peak table, and the per-peak work storage. Made for the call and released
// with it; nothing of it outlives the command.
#pragma once

#include <cstdint>
#include <string>

#include "base/array.h"
#include "base/chunks.h"

namespace korva {

// One entry of a shift-sorted index: shift (ppm), its width (ppm) and the atom.
struct shfent {
  double v = 0.0, w = 0.0;
  int a = 0;
};

// The atoms that one proton dimension of one peak list can take, sorted by shift.
struct shfidx {
  Array<shfent> e{"shfidx"};
  int n = 0;
  double wmax = 0.0;  // widest entry
  bool built = false;
};

// The candidates of one dimension of the current row: atom, deviation (a chi-square term)
// and whether the pseudo-atom reduction kept it.
struct candlist {
  Array<int> atm{"candatm"};
  Array<double> dev{"canddev"};
  Array<bool> live{"candlive"};
  int n = 0;
};

// One assignment possibility of the current peak.
struct posent {
  int a = 0, b = 0;                      // atoms of dimensions 1 and 2
  double dmin = 0.0, dmax = 0.0;         // shortest and largest structure distance
  double pstr = 1.0, pshf = 1.0;         // structure and shift probability
};

// The network graph and the support paths of the probable rows, made by the network stage and
// walked again by every iteration. The edge ends of atom a are edptr(a-1)+1 .. edptr(a),
// ordered by the atom at their other end (edatm) and then by label (edlab: a peak row > 0,
// minus a short distance < 0); edlen is the length of the edge and edpn, during an
// iteration, the normalised weight of its row (1 for a short distance).
//
// The paths of a row are its near-neighbour paths (0, L) in groups of the first row f of L's
// peak, its direct paths (L, 0), and its two-edge paths (L1, L2) through every atom c that
// both of its atoms reach. The first two kinds are few and are listed, with their labels in
// xlab and their weights in xwt: the near-neighbour ones of row r first, ordered by group
// -f ascending, from xbeg(r) on, nnear(r) of them, then its ndir(r) direct ones. The
// two-edge paths, as many as the product of the ends a-c and c-b over the atoms c, are not
// listed: where walk(r) is set, the iterations take the pairs of ends again in the order of
// the search (c ascending, then the ends of a, then those of b), and each pair has one bit
// in pbit, from bit bbeg(r) on, that tells whether the search kept it, and each kept pair its
// weight in pwt, from wbeg(r) on. So a path costs its weight and a bit, and the iterations
// multiply the groups' factors in ascending order of the group, as the search sorted them.
struct netpaths {
  Array<int> edatm{"edatm"}, edlab{"edlab"}, edptr{"edptr"};
  Array<double> edlen{"edlen"}, edpn{"edpn"};
  Array<std::int64_t> xbeg{"xbeg"}, bbeg{"bbeg"}, wbeg{"wbeg"};
  Array<int> nnear{"nnear"}, ndir{"ndir"};
  Array<bool> walk{"walk"};
  Chunks<int> xlab{"xlab"};
  Chunks<double> xwt{"xwt"}, pwt{"pwt"};
  Chunks<std::uint64_t> pbit{"pbit"};
  std::int64_t nbit = 0;  // bits written to pbit
};

struct asswork {
  // Parameters, in the order they are read; their defaults are those of the command's
  // parameter list (assspec), read before any use.
  double prob = 0.0, qual = 0.0, viol = 0.0, delta = 0.0, dist = 0.0;
  double alignf = 0.0, matchf = 0.0, conf = 0.0, supw = 0.0;
  int pathl = 0;
  double elo = 0.0, ehi = 0.0;
  int prefer = 0, irlo = 0, irhi = 0;
  double unass = 0.0;
  int link = 0;
  bool noiden = false, guided = false, shrt = false, nosafe = false, chgvol = false;
  Array<bool> artpk{"artpk"};  // noartifact selection per row of the table as it was

  // Set-up.
  double radius = 0.0;            // radius estimate of the molecule (Angstrom)
  Array<bool> lsel{"lsel"};       // peak lists holding a selected peak
  Array<bool> atmcan{"atmcan"};   // candidate atoms
  Array<int> ncua{"ncua"};        // shift entries per atom; -1 or -2 without
  Array<int> ifcu{"ifcu"};        // 0..na: entries of atom a are ifcu(a-1)..ifcu(a)-1
  Array2<int> ishort{"ishort"};   // (1:2, k): short-distance pairs, smaller atom first
  Array<double> dshort{"dshort"};
  int nshort = 0, maxlev = 0;
  Array<std::int64_t> shkey{"shkey"};  // sorted pair keys of the short list
  Array<double> shdst{"shdst"};        // the shortest distance of each key
  int nshkey = 0;
  Array2<int> molrep{"molrep"};   // ipp kept at the first pair of each class
  int maxcls = 1;                 // molecule pairs of the largest class

  // Peak entries 1..npke, one per selected peak in table order.
  int npke = 0;
  Array<int> pkfrow{"pkfrow"};    // first row in the rebuilt table
  Array<int> pkprob{"pkprob"};    // probable possibilities (the leading rows)
  Array<bool> pkdiag{"pkdiag"};   // diagonal peak
  Array<int> idup{"idup"};        // duplicate class

  // Rows 1..nnew of the rebuilt table, built behind the nold rows of the old one.
  int nold = 0, nnew = 0;
  Array<double> uplold{"uplold"};  // upper limit of each old row before the command
  Array<double> volold{"volold"};  // and its volume
  Array<int> rowpk{"rowpk"};       // peak entry; 0 for a row of an unselected peak
  Array<double> rowdmin{"rowdmin"}, rowdmax{"rowdmax"};
  Array<double> rowpstr{"rowpstr"}, rowpshf{"rowpshf"};
  Array<double> rownet{"rownet"}, rowprob{"rowprob"};
  Array<std::string> rowsup{"rowsup"};  // support text, at most 32 characters
  Array<double> uplsav{"uplsav"};       // upper limit before the command
  Array<bool> artsel{"artsel"};         // noartifact flag
  int nsafe = 0;

  // Network: the peak entries with the fixed support peaks (npke + 1 .. npket), and the
  // graph and support paths of the probable rows (netpaths).
  int npket = 0;
  bool paths = false;
  netpaths net;

  // Iterations and final choice.
  Array<double> pnorm{"pnorm"};  // normalised weight of each row
  Array<bool> rowuse{"rowuse"};  // the row stays in the final table
  Array<int> rowviol{"rowviol"};  // -1 no possibility, else a violation in 0.01 A

  // Work storage of the current peak.
  Array<double> tol{"tol"};       // 1..8: tolerances of the peak's list
  Array<shfidx> idx{"idx"};       // 2 (l - 1) + d: the index of dimension d of list l
  Array<int> hits{"hits"};        // atoms found in an index window
  Array<int> partn{"partn"};      // partner candidates of a heavy-atom dimension
  candlist cand1, cand2;
  Array<posent> pos{"pos"};       // possibilities 1..npos
  int npos = 0, nprob = 0;
  Array<double> dbuf{"dbuf"};     // distances of a pair over structures and molecule pairs
  Array<double> dtmp{"dtmp"};     // distances of one pair per selected structure
};

}  // namespace korva
