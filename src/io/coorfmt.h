// The fields that the coordinate reader and writer share: the residue, atom name and
// element fields of PDB records, the extra-digit field that carries a fourth decimal of
// every coordinate in the B-factor columns, and the atom lines of both formats taken apart
// and put together.
//
// PDB atom records (columns): 13-17 name field (16 + 17 the alternate location), 18-21
// residue name, 22 chain letter, 23-26 residue number, 27 insertion character, 31-54 x, y,
// z in F8.3, 55-60 occupancy, 61-66 B-factor or extra-digit field, 77-78 element field. DG
// atom lines: 1-5 serial, 7-11 atom name, 12-17 residue number, 19-23 residue name, 24-56
// x, y, z in F11.4, then four bond partners in I6 with the bond option.
#pragma once

#include <string>
#include <string_view>

namespace korva {

// A file whose diastereotopic atoms are named by the stereospecific assignment of each
// structure rather than by the covalent geometry of the library says so: a PDB file by two
// REMARK 99 lines, a DG file at the end of its second header line. The reader looks for the
// first REMARK line's text.
inline constexpr const char* asgrem1 =
    "REMARK  99 DIASTEREOTOPIC ATOMS ARE NAMED BY THE STEREOSPECIFIC ASSIGNMENT";
inline constexpr const char* asgrem2 =
    "REMARK  99 OF EACH MODEL, NOT BY THE COVALENT GEOMETRY OF THE LIBRARY.";
inline constexpr const char* asgdg = ", atoms named by the stereospecific assignment";

// The residue field of len (at least 5) characters for a residue number text: the chain
// letter (the prefix before the number, "A" when there is none), the number right-aligned in
// positions 2 to 5 (a five-digit number drops the chain letter) and the suffix from position
// 6 on. A field shorter than 5 is a fatal error.
std::string pdbrid(std::string_view rnum, int len);

// The element field of columns 77-78: the symbol in upper case, right-aligned; " ?" for an
// atom without symbol.
std::string elfld(int el);

// The name field of columns 13-17 as written. Standard form: a blank and the first four
// characters of the name, left-adjusted when they fill four columns. Old form (hydrogen
// names with their number first): a hydrogen whose name is longer than bonded's, its first
// bond partner, and ends in a digit is written with that digit in front (HB2 gives 2HB);
// every other atom keeps a blank and its first four characters.
std::string pdbnam(std::string_view name, bool old, int el, std::string_view bonded);
// The atom name of a name field as read: a digit in column 13 moves to the end (1HD2 gives
// HD21); otherwise the field left-adjusted. The alternate-location column must have been
// dealt with by the caller.
std::string rdname(std::string_view field);

// The extra-digit field of columns 61-66 for a position written in F8.3: two columns of
// sign flags (1 x, 2 y, 4 z; blank when none), the extra digit of x, ".", those of y and z.
std::string xdigit(const double* c);
// Applies an extra-digit field to x, y, z as read in F8.3. False when the field does not
// fit its form (I2, I1, 1X, 2I1; blanks count as zero).
bool rdxdig(std::string_view field, double* c);

// True when the position written in Fw.d fields (8.3 for PDB, 11.4 for DG files) reads
// back: a coordinate that is not finite or too large for its field would stand as NaN or
// asterisks, which no reader takes.
bool corfit(const double* c, int w, int d);

// One PDB ATOM record, extra-digit form (mode 4) or B-factor form (mode 3), and a TER record.
std::string pdbatm(int form, int serial, std::string_view namfld, std::string_view rnam,
                   std::string_view resfld, const double* c, double bfac, int el);
std::string pdbter(int serial, std::string_view rnam, std::string_view resfld);
// A DG atom line; partners (four serial numbers) are written when given. Without c the
// three coordinate fields are filled with asterisks: an atom of a bundle's common atom set
// that has no position in this structure.
std::string dgatm(int serial, std::string_view name, std::string_view rnum,
                  std::string_view rnam, const double* c, const int* partners);

// The fields of a PDB ATOM record: name field, residue name, chain letter, residue number
// and position. False when a field does not fit (the record is then unreadable).
struct pdbrec {
  std::string namfld, rnam;
  char chain = ' ';
  int resno = 0;
  double c[3] = {0.0, 0.0, 0.0};
};
bool rdpdba(std::string_view line, pdbrec& rec);
// The fields of a DG atom line: atom name, residue number (left-adjusted), residue name and
// position; three fields of asterisks give no position (c undefx). False when a field does
// not fit.
struct dgrec {
  std::string name, rnum, rnam;
  double c[3] = {0.0, 0.0, 0.0};
};
bool rddga(std::string_view line, dgrec& rec);

}  // namespace korva
