// NMR-STAR chemical shift files, versions 2.1 and 3.0: the loops of a file read by their tags
// into the rows of a shift list, and one shift list written as an assigned-chemical-shift
// saveframe, with details behind a polymer saveframe and the comment boxes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/array.h"
#include "io/star.h"

namespace korva {

// One line of a shift list as read, whatever the format.
struct shfline {
  int id = 0;          // entry number; for NMRView lines 0 until the atom is known
  double x = 0.0;      // shift (ppm)
  double d = 0.0;      // deviation (ppm)
  std::string name;    // atom name
  std::string number;  // residue number text
};

// What an NMR-STAR reader knows between the lines of one file: where the STAR text stands,
// the columns of the tags of the open loop it knows (0 absent), and the (author code,
// sequence code) pairs of the residue sequence loops read.
struct starrd {
  bool index = false;  // residue numbers from the sequence column
  starlex lx;
  int cent = 0, cauth = 0, cseq = 0, clab = 0, cnam = 0, cshf = 0, cdev = 0;
  std::vector<std::pair<std::string, std::string>> pairs;
};

// One line of an NMR-STAR file, split into nw words w (at most maxw, the words of a row cut
// to lenwrd characters): 1 for a shift row, which fills s; 0 for a line that gives no row; -1
// for a row that cannot be read.
int starln(starrd& st, std::string_view line, Array<std::string>& w, int& nw, int maxw,
           shfline& s);

// Writes shift list `list` of the selected atoms as NMR-STAR of version "2.1", "2.1.1" or
// "3.0", with details preceded by the polymer saveframe and the comment boxes. Missing
// shifts are left out. count: the rows written. Another version is an error and writes
// nothing.
void putstar(int iu, int list, bool details, std::string_view version, int& count);

}  // namespace korva
