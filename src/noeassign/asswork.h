// The working state of one assign command: the parameters as read, the per-atom and
// short-distance tables of the set-up, the peak entries and the working values of the rows
// of the rebuilt peak table, and the per-peak work storage. Made for the call and released
// with it; nothing of it outlives the command.
#pragma once

#include <cstdint>
#include <string>

#include "base/array.h"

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
  Array<int> rowpk{"rowpk"};       // peak entry; 0 for a row of an unselected peak
  Array<double> rowdmin{"rowdmin"}, rowdmax{"rowdmax"};
  Array<double> rowpstr{"rowpstr"}, rowpshf{"rowpshf"};
  Array<double> rownet{"rownet"}, rowprob{"rowprob"};
  Array<std::string> rowsup{"rowsup"};  // support text, at most 32 characters
  Array<double> uplsav{"uplsav"};       // upper limit before the command
  Array<bool> artsel{"artsel"};         // noartifact flag
  int nsafe = 0;

  // Network: the peak entries with the fixed support peaks (npke + 1 .. npket), and the
  // support paths of the rows: ipath(1:2, k) the two edge labels (a row > 0, minus a short
  // distance < 0, 0 none), wpath the weight without the edge probabilities, gpath(0..npath+1)
  // the group, and the paths of row r ppath(r-1)+1 .. ppath(r).
  int npket = 0;
  bool paths = false;
  int npath = 0;
  Array2<int> ipath{"ipath"};
  Array<double> wpath{"wpath"};
  Array<int> gpath{"gpath"};
  Array<int> ppath{"ppath"};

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
