// The groups of the central data store: sizing, empty entries, copies, the structure bundle
// and the reset, each group a table of cases that start from an empty store.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "../support/store.h"
#include "base/array.h"
#include "base/fields.h"
#include "base/limits.h"
#include "core/korvadata.h"
#include "core/korvadata_fields.h"
#include "lang/vars.h"

namespace korva {
namespace {

using namespace korvadata;

// One row of a case table. The text becomes the trace message of a failure, and the body starts
// from the state fresh() leaves. The bodies capture nothing, so a case passes data on through the
// globals of the store alone.
struct groupcase {
  const char* what;
  std::function<void()> run;
};

// An empty store for a molecule of na atoms and nd torsion angles, without library.
void fresh(int natoms, int nangles) {
  // The hooks go first because dstroy below calls the ones that are installed, and a hook left by
  // an earlier case would run in the middle of this set-up.
  dshook = {};
  // The molecule's size must stand before dstroy, which builds the bundle for the na and nd it
  // finds and leaves both numbers alone.
  na = natoms;
  nd = nangles;
  dstroy();
  // dstroy keeps the library and its counts, so they are cleared by hand here; the alolib call
  // with five zeros then takes away the arrays and the spectrum types of an earlier case.
  naa = nattyp = maxat = maxdih = 0;
  spectradata::nspec = 0;
  alolib(0, 0, 0, 0, 0);
  nr = 0;
  tf = 0.0;
  i0styp = 1;
}

// A failing ASSERT inside a case returns from that case's body only, so the loop goes on with the
// next one. That is harmless because fresh() rebuilds the 4 atoms and 3 angles before each body
// and nothing is handed from case to case.
void runall(const groupcase* cases, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    SCOPED_TRACE(cases[k].what);
    fresh(4, 3);
    cases[k].run();
  }
}

// ---- Restraints ------------------------------------------------------------------------

// Distance restraint i filled with values that differ from entry to entry.
void filldco(int i) {
  idcoa(1, i) = 10 * i + 1;
  idcoa(2, i) = 10 * i + 2;
  // The fractions are sums of powers of two and so exact in binary, which lets the checks use
  // plain equality. Entry 2 gets 2.5, 2.25, 2.125, 2.0625 and 2.75, so a value copied from the
  // wrong field or the wrong entry shows.
  dco(i) = i + 0.5;
  weidco(i) = i + 0.25;
  supdco(i) = i + 0.125;
  qfdco(i) = i + 0.0625;
  indco(i) = -i;
  idcpk(i) = 100 + i;
  dcocap(i) = i + 0.75;
  icombi(i) = 7 * i;
  dcosel(i) = i % 2 == 0;
}

// The first index is the source and the second the copy, in the order copdco takes them. The check
// only means something if the two entries differed before the copy, as filldco makes them do.
void samedco(int i, int j) {
  EXPECT_EQ(idcoa(1, j), idcoa(1, i));
  EXPECT_EQ(idcoa(2, j), idcoa(2, i));
  EXPECT_EQ(dco(j), dco(i));
  EXPECT_EQ(weidco(j), weidco(i));
  EXPECT_EQ(supdco(j), supdco(i));
  EXPECT_EQ(qfdco(j), qfdco(i));
  EXPECT_EQ(indco(j), indco(i));
  EXPECT_EQ(idcpk(j), idcpk(i));
  EXPECT_EQ(dcocap(j), dcocap(i));
  EXPECT_EQ(icombi(j), icombi(i));
  EXPECT_EQ(dcosel(j), dcosel(i));
}

// Every distance-restraint array holds exactly n entries.
void dcosize(int n) {
  // The atoms of a restraint form the first dimension and the restraint number the last, so only
  // the second extent follows n.
  EXPECT_EQ(idcoa.extent(1), 2);
  EXPECT_EQ(idcoa.extent(2), n);
  for (int s : {dco.size(), weidco.size(), supdco.size(), qfdco.size(), indco.size(),
                idcpk.size(), dcocap.size(), icombi.size(), dcosel.size()})
    EXPECT_EQ(s, n);
}

// The second argument of the sizing calls decides what happens. With 0 the arrays get exactly n
// entries, even if that drops some. With a positive spare they stay as they are while n fits, and
// otherwise grow to n plus the spare.
const groupcase restraintcases[] = {
    {"alodco (3000, 1000) on 5000 entries changes nothing",
     [] {
       alodco(5000, 0);
       for (int i = 1; i <= 5000; ++i) filldco(i);
       alodco(3000, 1000);
       dcosize(5000);
       EXPECT_EQ(dco(5000), 5000.5);
     }},
    {"alodco (6000, 1000) on 5000 entries grows to 7000 and keeps 1 to 5000",
     [] {
       alodco(5000, 0);
       for (int i = 1; i <= 5000; ++i) filldco(i);
       alodco(6000, 1000);
       dcosize(7000);
       for (int i = 1; i <= 5000; ++i) {
         ASSERT_EQ(idcoa(2, i), 10 * i + 2) << i;
         ASSERT_EQ(dcocap(i), i + 0.75) << i;
         ASSERT_EQ(dcosel(i), i % 2 == 0) << i;
       }
     }},
    {"alodco (n, 0): the same n keeps everything, a smaller one the first n",
     [] {
       alodco(10, 0);
       for (int i = 1; i <= 10; ++i) filldco(i);
       alodco(10, 0);
       dcosize(10);
       EXPECT_EQ(indco(10), -10);
       alodco(4, 0);
       dcosize(4);
       for (int i = 1; i <= 4; ++i) EXPECT_EQ(idcpk(i), 100 + i);
     }},
    {"alodco (0, 0) leaves allocated arrays of size 0",
     [] {
       // The spare makes 1010 entries out of the 10 asked for. The next call must bring them down
       // to none and still leave the arrays allocated, which is a different state from released.
       alodco(10, 1000);
       alodco(0, 0);
       EXPECT_TRUE(dco.allocated());
       EXPECT_TRUE(idcoa.allocated());
       dcosize(0);
     }},
    {"inidco makes the empty restraint, single-precision markers included",
     [] {
       alodco(3, 0);
       // The entry is dirtied first, so that the values found below are the work of inidco and not
       // what the allocation happened to leave.
       filldco(2);
       inidco(2);
       EXPECT_EQ(idcoa(1, 2), 9999999);
       EXPECT_EQ(idcoa(2, 2), 9999999);
       // This is 99999.9 rounded to single precision and then widened to double. The literal
       // 99999.9 would not compare equal, and code that tests a bound for being empty depends on
       // the exact value.
       EXPECT_EQ(dco(2), 99999.8984375);
       EXPECT_EQ(weidco(2), 1.0);
       EXPECT_EQ(supdco(2), 0.0);
       EXPECT_EQ(idcpk(2), 0);
       EXPECT_EQ(qfdco(2), 1.0);
       EXPECT_EQ(indco(2), 1);
       // 1e20 in single precision, widened to double, again written out because the comparison is
       // exact.
       EXPECT_EQ(dcocap(2), 100000002004087734272.0);
       EXPECT_EQ(icombi(2), 0);
       EXPECT_TRUE(dcosel(2));
     }},
    {"copdco copies every field, the counter unchanged; (i, i) changes nothing",
     [] {
       alodco(6, 0);
       for (int i = 1; i <= 6; ++i) filldco(i);
       indco(3) = 3;  // the first of an ambiguous group of three
       copdco(3, 6);
       samedco(3, 6);
       EXPECT_EQ(indco(6), 3);
       EXPECT_EQ(dco(3), 3.5);  // the source is unchanged
       EXPECT_EQ(dco(5), 5.5);  // and so is every other entry
       // A copy onto itself must not clear the entry before reading it: the value set by filldco,
       // 7 * 4 = 28, is still there.
       copdco(4, 4);
       EXPECT_EQ(icombi(4), 28);
     }},
    {"copaco, copcco, coprdc and coppcs copy every field of their class",
     [] {
       aloaco(2, 0);
       iacod(1) = 5, aco(1, 1) = 0.5, aco(2, 1) = 6.0, inaco(1) = 2, acowid(1) = 0.4;
       weiaco(1) = 3.0, iactyp(1) = 2;
       copaco(1, 2);
       EXPECT_EQ(iacod(2), 5);
       EXPECT_EQ(aco(1, 2), 0.5);
       EXPECT_EQ(aco(2, 2), 6.0);
       EXPECT_EQ(inaco(2), 2);
       EXPECT_EQ(acowid(2), 0.4);
       EXPECT_EQ(weiaco(2), 3.0);
       EXPECT_EQ(iactyp(2), 2);

       alocco(2, 0);
       iccoa(1, 1) = 3, iccoa(2, 1) = 4, cco(1) = 7.5, incco(1) = -1, tolcco(1) = 0.5;
       weicco(1) = 2.0, ckar(1, 1) = 6.4, ckar(2, 1) = -1.4, ckar(3, 1) = 1.9, ccosel(1) = false;
       // The target's flag is set to the opposite of the source's, so that a copy which forgot the
       // flag would leave true behind and fail the last check of this block.
       ccosel(2) = true;
       copcco(1, 2);
       EXPECT_EQ(iccoa(1, 2), 3);
       EXPECT_EQ(iccoa(2, 2), 4);
       EXPECT_EQ(cco(2), 7.5);
       EXPECT_EQ(incco(2), -1);
       EXPECT_EQ(tolcco(2), 0.5);
       EXPECT_EQ(weicco(2), 2.0);
       EXPECT_EQ(ckar(1, 2), 6.4);
       EXPECT_EQ(ckar(2, 2), -1.4);
       EXPECT_EQ(ckar(3, 2), 1.9);
       EXPECT_FALSE(ccosel(2));

       alordc(2, 0);
       irdca(1, 1) = 8, irdca(2, 1) = 9, rdc(1) = -12.0, inrdc(1) = 1, tolrdc(1) = 1.5;
       weirdc(1) = 0.5, rdcsca(1) = 2.25, irdct(1) = 3, rdcsel(1) = true;
       coprdc(1, 2);
       EXPECT_EQ(irdca(1, 2), 8);
       EXPECT_EQ(irdca(2, 2), 9);
       EXPECT_EQ(rdc(2), -12.0);
       EXPECT_EQ(inrdc(2), 1);
       EXPECT_EQ(tolrdc(2), 1.5);
       EXPECT_EQ(weirdc(2), 0.5);
       EXPECT_EQ(rdcsca(2), 2.25);
       EXPECT_EQ(irdct(2), 3);
       EXPECT_TRUE(rdcsel(2));

       alopcs(2, 0);
       ipcsa(1) = 11, pcs(1) = 0.3, inpcs(1) = 2, tolpcs(1) = 0.05, weipcs(1) = 4.0;
       ipcst(1) = 2, pcssel(1) = true;
       coppcs(1, 2);
       EXPECT_EQ(ipcsa(2), 11);
       EXPECT_EQ(pcs(2), 0.3);
       EXPECT_EQ(inpcs(2), 2);
       EXPECT_EQ(tolpcs(2), 0.05);
       EXPECT_EQ(weipcs(2), 4.0);
       EXPECT_EQ(ipcst(2), 2);
       EXPECT_TRUE(pcssel(2));
     }},
    {"a reader's growth with spare 1000 and trim with 0 keeps every entry",
     [] {
       // Entry 1 finds no room and gets 1001 entries, entry 1002 makes that 2002 and entry 2003
       // makes it 3003. The 2500 calls thus allocate three times, and each time the entries read
       // so far have to move along.
       for (int n = 1; n <= 2500; ++n) {
         alordc(n, 1000);
         rdc(n) = n;
       }
       EXPECT_EQ(rdc.size(), 3003);  // grown at entries 1, 1002 and 2003
       alordc(2500, 0);
       EXPECT_EQ(rdcsel.size(), 2500);
       EXPECT_EQ(irdca.extent(2), 2500);
       for (int n = 1; n <= 2500; ++n) ASSERT_EQ(rdc(n), n);
     }},
};

TEST(DataStore, RestraintGroups) { runall(restraintcases, std::size(restraintcases)); }

// ---- Peaks and peak lists --------------------------------------------------------------

void fillpik(int i) {
  npk(i) = 10 + i;
  ipkl(i) = 2;
  for (int k = 1; k <= 8; ++k) {
    // Products with 0.1 are not exact in binary, but a copy has to reproduce the same bits, so
    // samepik may still compare for equality.
    ppm(k, i) = i + 0.1 * k;
    ipa(k, i) = 100 * i + k;
    iparef(k, i) = 200 * i + k;
  }
  vol(i) = 1.0e6 + i;
  icolor(i) = 3;
  ipmap(i) = i + 1;
  qf(i) = 0.5;
  suppik(i) = 0.25;
  pupl(i) = 4.5;
  volcon(i) = 0.75;
  intmod(i) = "m";
  inpk(i) = -1;
  // This flag, like volcol below, is the opposite of what inipik sets. A row filled here and then
  // emptied therefore shows whether inipik really wrote them.
  psel(i) = false;
  istat(i) = 4;
  nvpeak(i).width[7] = 0.5f * i;
  nvpeak(i).volcol = false;
  nvpeak(i).txt16 = "column" + std::to_string(i);
  nvpeak(i).intread = 2.0 * i;
  nvpeak(i).flag0 = i;
}

// Row i is the source and row j the copy. The record in nvpeak is compared member by member next
// to the plain columns, because it has to travel with its row.
void samepik(int i, int j) {
  EXPECT_EQ(npk(j), npk(i));
  EXPECT_EQ(ipkl(j), ipkl(i));
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(ppm(k, j), ppm(k, i)) << k;
    EXPECT_EQ(ipa(k, j), ipa(k, i)) << k;
    EXPECT_EQ(iparef(k, j), iparef(k, i)) << k;
  }
  EXPECT_EQ(vol(j), vol(i));
  EXPECT_EQ(icolor(j), icolor(i));
  EXPECT_EQ(ipmap(j), ipmap(i));
  EXPECT_EQ(qf(j), qf(i));
  EXPECT_EQ(suppik(j), suppik(i));
  EXPECT_EQ(pupl(j), pupl(i));
  EXPECT_EQ(volcon(j), volcon(i));
  EXPECT_EQ(intmod(j), intmod(i));
  EXPECT_EQ(inpk(j), inpk(i));
  EXPECT_EQ(psel(j), psel(i));
  EXPECT_EQ(istat(j), istat(i));
  EXPECT_EQ(nvpeak(j).width, nvpeak(i).width);
  EXPECT_EQ(nvpeak(j).volcol, nvpeak(i).volcol);
  EXPECT_EQ(nvpeak(j).txt16, nvpeak(i).txt16);
  EXPECT_EQ(nvpeak(j).intread, nvpeak(i).intread);
  EXPECT_EQ(nvpeak(j).flag0, nvpeak(i).flag0);
}

// Adds one peak list, as the readers do: raise npkl, then alopkl.
void addlist() {
  // The count is raised before the call because alopkl takes no argument and sizes the per-list
  // arrays from npkl. In the other order the new list would have no column yet.
  ++npkl;
  alopkl();
}

// The shifts of list l of atom a.
void setshifts(int l, double base) {
  // The values depend on the atom, the array and the base, so lists with different bases can be
  // told apart: with base 20, atom 3 has 23 in shift and 50 in shiftr. The loop uses the current
  // na, so the arrays must already be sized for it.
  for (int a = 1; a <= na; ++a) {
    shift(a, l) = base + a;
    shiftr(a, l) = base + 10 * a;
    dshift(a, l) = 0.01 * a;
    iprot(a, l) = a;
    iprotr(a, l) = -a;
    acal(a, l) = base / 2;
  }
  cslnam(l) = "shifts" + std::to_string(l);
}

void sameshifts(int l, int m) {
  for (int a = 1; a <= na; ++a) {
    // Atoms are compared by index within each list, with names included, so this holds only for a
    // true copy of the whole list and not for one that was merely sized.
    EXPECT_EQ(shift(a, l), shift(a, m)) << a;
    EXPECT_EQ(shiftr(a, l), shiftr(a, m)) << a;
    EXPECT_EQ(dshift(a, l), dshift(a, m)) << a;
    EXPECT_EQ(iprot(a, l), iprot(a, m)) << a;
    EXPECT_EQ(iprotr(a, l), iprotr(a, m)) << a;
    EXPECT_EQ(acal(a, l), acal(a, m)) << a;
  }
  EXPECT_EQ(cslnam(l), cslnam(m));
}

void emptyshifts(int l) {
  for (int a = 1; a <= na; ++a) {
    // Empty does not mean zero throughout: both shift arrays carry 999.0, while the other arrays
    // are zero and the name is blank.
    EXPECT_EQ(shift(a, l), 999.0) << a;
    EXPECT_EQ(shiftr(a, l), 999.0) << a;
    EXPECT_EQ(dshift(a, l), 0.0) << a;
    EXPECT_EQ(iprot(a, l), 0) << a;
    EXPECT_EQ(iprotr(a, l), 0) << a;
    EXPECT_EQ(acal(a, l), 0.0) << a;
  }
  EXPECT_EQ(cslnam(l), "");
}

// The row arrays follow the peak rows and are sized by alopik; the arrays per list and atom follow
// npkl and na and are sized by alopkl. The first cases below deal with the rows, the later ones
// with the lists.
const groupcase peakcases[] = {
    {"alopik (n, 1000) on fewer rows grows to n + 1000 and keeps every row",
     [] {
       alopik(5, 0);
       for (int i = 1; i <= 5; ++i) fillpik(i);
       alopik(8, 1000);
       EXPECT_EQ(npk.size(), 1008);
       EXPECT_EQ(ppm.extent(1), 8);
       EXPECT_EQ(ppm.extent(2), 1008);
       EXPECT_EQ(nvpeak.size(), 1008);
       EXPECT_EQ(intmod.size(), 1008);
       for (int i = 1; i <= 5; ++i) {
         // The record holds strings, so growing has to move or copy it as an object. A string with
         // the row number in it shows that each record stayed with its row.
         EXPECT_EQ(nvpeak(i).txt16, "column" + std::to_string(i));
         EXPECT_EQ(ipa(8, i), 100 * i + 8);
       }
     }},
    {"alopik (0, 0) leaves rows of size 0",
     [] {
       alopik(5, 10);
       alopik(0, 0);
       EXPECT_TRUE(npk.allocated());
       EXPECT_EQ(npk.size(), 0);
       EXPECT_EQ(ppm.extent(2), 0);
       EXPECT_EQ(nvpeak.size(), 0);
     }},
    {"inipik makes the empty row: selected, alone, in no list, unassigned",
     [] {
       alopik(2, 0);
       fillpik(2);
       inipik(2);
       for (int k = 1; k <= 8; ++k) {
         // 999.9 in single precision, widened to double; the plain double literal would fail the
         // comparison.
         EXPECT_EQ(ppm(k, 2), 999.9000244140625) << k;
         EXPECT_EQ(ipa(k, 2), 0) << k;
         EXPECT_EQ(iparef(k, 2), 0) << k;
       }
       EXPECT_EQ(npk(2), 999999);
       EXPECT_EQ(ipkl(2), 0);
       EXPECT_EQ(vol(2), 0.0);
       EXPECT_EQ(icolor(2), 1);
       EXPECT_EQ(ipmap(2), 0);
       EXPECT_EQ(qf(2), 1.0);
       EXPECT_EQ(suppik(2), 0.0);
       EXPECT_EQ(pupl(2), 1.0e10);
       EXPECT_EQ(volcon(2), 1.0);
       EXPECT_EQ(intmod(2), "e");
       EXPECT_EQ(inpk(2), 1);
       EXPECT_TRUE(psel(2));
       EXPECT_EQ(istat(2), 0);
       const nvpeakrec& r = nvpeak(2);
       for (int k = 0; k < 8; ++k) {
         EXPECT_EQ(r.width[k], 0.0f);
         EXPECT_EQ(r.bound[k], 0.0f);
       }
       EXPECT_TRUE(r.volcol);
       // The joined text is empty only if all three strings are, so one check covers them.
       EXPECT_EQ(r.txt1 + r.txt16 + r.txt3, "");
       EXPECT_EQ(r.volread, 0.0);
       EXPECT_EQ(r.intread, 0.0);
       EXPECT_EQ(r.flag0, 0);
     }},
    {"coppik copies every field of a row, its record included, and raises the stamp",
     [] {
       alopik(3, 0);
       fillpik(1);
       fillpik(3);
       // The stamp is read just before the copy and compared by size only, because earlier cases
       // have raised it too and its absolute value carries no meaning here.
       const int stamp = pkstamp;
       coppik(1, 3);
       samepik(1, 3);
       EXPECT_EQ(vol(1), 1.0e6 + 1);
       // Row 3 names another peak now; a row copied onto itself moves nothing.
       EXPECT_GT(pkstamp, stamp);
       const int moved = pkstamp;
       coppik(2, 2);
       EXPECT_EQ(pkstamp, moved);
     }},
    {"the first list starts empty, the second with the shifts of the first",
     [] {
       addlist();
       EXPECT_EQ(ndim.size(), 1);
       EXPECT_EQ(shift.extent(1), 4);
       emptyshifts(1);
       setshifts(1, 100.0);
       addlist();
       EXPECT_EQ(iperm.extent(2), 2);
       EXPECT_EQ(lab.extent(2), 2);
       sameshifts(2, 1);
       // 100 + 4 for atom 4. The arrays were enlarged to hold the second list, and the first list
       // had to survive that move.
       EXPECT_EQ(shift(4, 1), 104.0);  // list 1 itself is unchanged
     }},
    {"alopkl with the same lists and atoms changes nothing",
     [] {
       addlist();
       addlist();
       setshifts(1, 10.0);
       setshifts(2, 20.0);
       pklnam(2) = "noesy.peaks";
       // The count is not raised this time, so the call finds its arrays in the right shape. It
       // must not copy list 1 over list 2, or shift(3, 2) would become 13 instead of 23.
       alopkl();
       EXPECT_EQ(shift(3, 2), 23.0);
       EXPECT_EQ(shift(3, 1), 13.0);
       EXPECT_EQ(pklnam(2), "noesy.peaks");
     }},
    {"lowering npkl drops the last lists; raising it copies the list then last",
     [] {
       addlist();
       addlist();
       addlist();
       setshifts(1, 10.0);
       setshifts(2, 20.0);
       setshifts(3, 30.0);
       // Lowering the count alone frees nothing; the alopkl call after it makes the arrays follow.
       npkl = 1;
       alopkl();
       EXPECT_EQ(ndim.size(), 1);
       EXPECT_EQ(shift.extent(2), 1);
       addlist();
       // 12 is the value of list 1, 10 + 2. A 22 here would mean that the dropped second list had
       // come back from leftover storage.
       EXPECT_EQ(shift(2, 2), 12.0);
       sameshifts(2, 1);
     }},
    {"a shift list read before any peak list is kept by the first peak list",
     [] {
       npkl = 1;
       alopkl();
       // Only the count goes back to 0, without a call of alopkl, so one column of shifts stays
       // allocated while no peak list exists. The next addlist raises the count to 1, finds arrays
       // that already fit and therefore keeps the shifts.
       npkl = 0;
       setshifts(1, 50.0);
       addlist();  // the peak list read next is list 1, and m = 1
       EXPECT_EQ(shift(2, 1), 52.0);
       EXPECT_EQ(cslnam(1), "shifts1");
     }},
    {"a change of the number of atoms keeps the shifts of the common atoms",
     [] {
       addlist();
       setshifts(1, 10.0);
       na = 6;
       alopkl();
       EXPECT_EQ(shift.extent(1), 6);
       // The atom is the first index, so a longer first dimension changes where list and atom lie
       // in storage. The shifts must be carried over by index, not as one flat run.
       for (int a = 1; a <= 4; ++a) EXPECT_EQ(shift(a, 1), 10.0 + a);
     }},
};

TEST(DataStore, PeakGroups) { runall(peakcases, std::size(peakcases)); }

// ---- Structure bundle ------------------------------------------------------------------

// A bundle of n stored structures of na atoms and nd angles with values naming their place.
void bundle(int n) {
  // Slot 0 is the current structure and 1 to n are the stored ones, laid end to end. Atom a of
  // structure s is column s * na + a, and angle d is element s * nd + d. With 4 atoms and 3
  // angles, atom 3 of structure 2 is column 11 with x = 2031, and angle 2 of structure 2 is
  // element 8 with 202.
  alostr(n, 0);
  for (int s = 0; s <= n; ++s) {
    for (int a = 1; a <= na; ++a) {
      for (int x = 1; x <= 3; ++x) coo(x, s * na + a) = 1000 * s + 10 * a + x;
      // Each atom points to the next one of its own structure and the last points back to the
      // first. With 4 atoms, structure 1 gets 6, 7, 8, 5. The values are absolute positions, so
      // they show from which slot they came.
      ias(s * na + a) = s * na + (a % na) + 1;
    }
    for (int d = 1; d <= nd; ++d) dval(s * nd + d) = 100 * s + d;
    target(s) = 10.0 * s;
    istyp(s) = s % 2 + 1;
  }
  // The seven elements in front of the first angle, and column 0 of the coordinates, exist once
  // for the whole bundle and not once per structure, so they are filled outside the loop.
  for (int d = -6; d <= 0; ++d) dval(d) = 0.5 * d;
  for (int x = 1; x <= 3; ++x) coo(x, 0) = -x;
}

// The array starts at 0 for the current structure, so its upper bound is the number of stored
// ones.
int nslots() { return target.ubound(); }

// Structure s of the bundle still holds the values bundle() gave it.
void intact(int s) {
  // The check uses the current na and nd, so it holds only while the molecule has the size it had
  // when bundle() ran. An ASSERT here leaves this function only; the caller continues with its
  // next check.
  for (int a = 1; a <= na; ++a) {
    for (int x = 1; x <= 3; ++x) ASSERT_EQ(coo(x, s * na + a), 1000 * s + 10 * a + x) << s;
    ASSERT_EQ(ias(s * na + a), s * na + (a % na) + 1) << s;
  }
  for (int d = 1; d <= nd; ++d) ASSERT_EQ(dval(s * nd + d), 100 * s + d) << s;
  ASSERT_EQ(target(s), 10.0 * s) << s;
  ASSERT_EQ(istyp(s), s % 2 + 1) << s;
}

// The bundle has exactly n slots sized for the current molecule.
void sized(int n) {
  ASSERT_EQ(target.lbound(), 0);
  ASSERT_EQ(nslots(), n);
  EXPECT_EQ(istyp.lbound(), 0);
  EXPECT_EQ(istyp.ubound(), n);
  // Selection flags and the order list exist for stored structures only. They have n entries,
  // where target and istyp have n + 1.
  EXPECT_EQ(ssel.size(), n);
  EXPECT_EQ(isstr.size(), n);
  EXPECT_EQ(coo.extent(1), 3);
  EXPECT_EQ(coo.lbound(2), 0);
  // The current structure takes room as well, hence n + 1 blocks. With 4 atoms, 3 angles and 20
  // stored structures the coordinates end at column 84 and the angles at element 63, with column 0
  // and elements -6 to 0 in front of them.
  EXPECT_EQ(coo.ubound(2), na * (n + 1));
  EXPECT_EQ(dval.lbound(), -6);
  EXPECT_EQ(dval.ubound(), nd * (n + 1));
  EXPECT_EQ(ias.size(), na * (n + 1));
}

const groupcase bundlecases[] = {
    {"alostr (0, 0) on 20 structures leaves the current one only, free and of type 1",
     [] {
       bundle(20);
       alostr(0, 0);
       sized(0);
       // bundle() gave slot 0 the target 0.0, so the current slot was set up anew and not just
       // kept. This differs from shrinking to 10 further down, where slot 0 stays intact.
       EXPECT_EQ(target(0), -1.0);
       EXPECT_EQ(istyp(0), 1);
     }},
    {"alostr (25, 0) on 20 keeps 0 to 20 and adds five free, selected slots",
     [] {
       bundle(20);
       // Both arrays get values that bundle() does not set, since intact() does not look at them
       // and their survival has to be checked separately.
       ssel(7) = false;
       isstr(1) = 7;
       alostr(25, 0);
       sized(25);
       for (int s = 0; s <= 20; ++s) intact(s);
       EXPECT_FALSE(ssel(7));
       EXPECT_EQ(isstr(1), 7);
       for (int s = 21; s <= 25; ++s) {
         EXPECT_EQ(target(s), -1.0);
         EXPECT_EQ(istyp(s), 1);
         EXPECT_TRUE(ssel(s));
       }
       for (int d = -6; d <= 0; ++d) EXPECT_EQ(dval(d), 0.5 * d);
       EXPECT_EQ(coo(2, 0), -2.0);
     }},
    {"alostr (10, 0) on 20 keeps 0 to 10 and drops the others",
     [] {
       bundle(20);
       alostr(10, 0);
       sized(10);
       for (int s = 0; s <= 10; ++s) intact(s);
     }},
    {"alostr with a spare grows only: (n, -1) exactly n, (n, 5) n + 5 when fewer",
     [] {
       bundle(20);
       // A request below the present 20 leaves the bundle alone, because -1 asks for at least n.
       // Then 22 gives exactly 22, 30 with spare 5 gives 35, and 31 already fits into those 35.
       alostr(15, -1);
       sized(20);
       alostr(22, -1);
       sized(22);
       alostr(30, 5);
       sized(35);
       alostr(31, 5);
       sized(35);
       for (int s = 0; s <= 20; ++s) intact(s);
     }},
    {"copstr (0, 21) on 20 grows to exactly 21 and stores the current structure there",
     [] {
       bundle(20);
       // Target and type of the current structure are taken from these two variables, not from
       // slot 0. bundle() left 0.0 in target(0), yet 42.0 has to arrive in slot 21 and in slot 0
       // as well.
       tf = 42.0;
       i0styp = 2;
       copstr(0, 21);
       sized(21);
       EXPECT_EQ(target(21), 42.0);
       EXPECT_EQ(istyp(21), 2);
       EXPECT_EQ(target(0), 42.0);
       for (int a = 1; a <= na; ++a) {
         for (int x = 1; x <= 3; ++x) EXPECT_EQ(coo(x, 21 * na + a), 10 * a + x);
         EXPECT_EQ(ias(21 * na + a), (a % na) + 1);
       }
       for (int d = 1; d <= nd; ++d) EXPECT_EQ(dval(21 * nd + d), d);
       EXPECT_EQ(tf, 42.0);
       EXPECT_EQ(i0styp, 2);
       // Slot 0 is left out of this loop because its target is now 42.0 and no longer the value
       // bundle() gave it.
       for (int s = 1; s <= 20; ++s) intact(s);
     }},
    {"copstr (3, 0) makes structure 3 current, with unit rigid-body parameters",
     [] {
       bundle(20);
       copstr(3, 0);
       for (int a = 1; a <= na; ++a) {
         for (int x = 1; x <= 3; ++x) EXPECT_EQ(coo(x, a), 3000 + 10 * a + x);
         // The pointers are copied as stored and not shifted to the new slot: atom 1 of the
         // current structure now holds 3 * 4 + 2 = 14, a position inside structure 3.
         EXPECT_EQ(ias(a), 3 * na + (a % na) + 1);
       }
       for (int d = 1; d <= nd; ++d) EXPECT_EQ(dval(d), 300 + d);
       // The seven leading values for elements -6 to 0, so element d is found at index d + 6.
       // bundle() had put 0.5 * d there, which shows that copstr really overwrites them.
       const double lead[] = {0, 0, 0, 0, 0, 0, 1};
       for (int d = -6; d <= 0; ++d) EXPECT_EQ(dval(d), lead[d + 6]) << d;
       EXPECT_EQ(coo(1, 0), -1.0);  // column 0 is not copied
       EXPECT_EQ(tf, 30.0);
       EXPECT_EQ(i0styp, 2);
       EXPECT_EQ(target(0), 30.0);
       for (int s = 1; s <= 20; ++s) intact(s);
     }},
    {"copstr (5, 5) and copstr (30, 1) on 20 change nothing",
     [] {
       bundle(20);
       tf = 99.0;
       copstr(5, 5);
       // Only a target beyond the bundle makes it grow. A source beyond it, here 30 of 20, has
       // nothing to offer, and structure 1 must not be touched.
       copstr(30, 1);
       sized(20);
       for (int s = 0; s <= 20; ++s) intact(s);
       EXPECT_EQ(tf, 99.0);
     }},
    {"keepcur puts back the whole current structure after stored ones were copied into it",
     [] {
       bundle(3);
       tf = 7.5;
       i0styp = 1;
       {
         // The constructor saves the current structure and the destructor puts it back, so the
         // inner braces decide when that happens. The object must be created before the first copy
         // into slot 0.
         keepcur cur;
         copstr(3, 0);
         EXPECT_EQ(tf, 30.0);
         EXPECT_EQ(i0styp, 2);
         EXPECT_EQ(ias(1), 3 * na + 2);
       }
       EXPECT_EQ(tf, 7.5);
       EXPECT_EQ(i0styp, 1);
       // Slot 0 is included here: target(0) is back at the 0.0 of bundle() while tf is back at
       // 7.5. The two are saved separately and need not agree.
       for (int s = 0; s <= 3; ++s) intact(s);
       for (int d = -6; d <= 0; ++d) EXPECT_EQ(dval(d), 0.5 * d) << d;
       for (int x = 1; x <= 3; ++x) EXPECT_EQ(coo(x, 0), -x);
     }},
    {"keepcur puts nothing back into a molecule that changed meanwhile",
     [] {
       bundle(1);
       {
         keepcur cur;
         // The saved copy is for 4 atoms and the bundle is rebuilt for 5 while it is held. Putting
         // it back would overwrite the 5.0 below with the old 11.0.
         na += 1;
         alostr(0, 0);
         coo(1, 1) = 5.0;
       }
       EXPECT_EQ(coo(1, 1), 5.0);
       na -= 1;
     }},
    {"alostr keeps the bundle only while it fits the molecule",
     [] {
       bundle(3);
       // The number of structures stays at 3, so comparing counts alone would find nothing to do.
       // The arrays have 16 atom columns while 24 are needed. As the order is flat, old column 5,
       // the first atom of structure 1, now belongs to atom 5 of the current structure.
       na = 6;  // a new molecule without the reset: the next sizing rebuilds
       alostr(3, 0);
       sized(3);
       EXPECT_EQ(coo(1, 1), 11.0);  // the flat order is kept, as far as it reaches
     }},
};

TEST(DataStore, StructureBundle) { runall(bundlecases, std::size(bundlecases)); }

// The work copy of stswap lives for the whole run, so each case uses a molecule size of its
// own: its first call then saves.
TEST(DataStore, StswapExchangesWithItsWorkCopy) {
  // Seven atoms and two angles occur in no other case, so the work copy cannot match this molecule
  // yet and the first call saves instead of exchanging.
  fresh(7, 2);
  bundle(2);
  stswap();  // saves
  intact(0);
  stswap();  // no change in between: the same structure comes back
  intact(0);
  stswap();
  // Current structure and work copy are equal up to here. The changes touch the current one alone,
  // so each later call shows which of the two is in slot 0.
  coo(1, 3) = -9.0;
  dval(2) = -8.0;
  dval(-6) = 5.0;
  target(0) = -7.0;
  stswap();  // brings the saved structure back, keeps the changed one
  intact(0);
  // 0.5 * -6, the value from bundle(). intact() does not look at the elements in front of the
  // first angle, so they need a check of their own.
  EXPECT_EQ(dval(-6), -3.0);
  stswap();  // the changed one again
  EXPECT_EQ(coo(1, 3), -9.0);
  EXPECT_EQ(dval(2), -8.0);
  EXPECT_EQ(dval(-6), 5.0);
  EXPECT_EQ(target(0), -7.0);
  for (int s = 1; s <= 2; ++s) intact(s);

  // After a change of the number of atoms the next call saves instead of exchanging.
  na = 8;
  alostr(0, 0);
  bundle(0);
  coo(1, 8) = 77.0;
  stswap();
  EXPECT_EQ(coo(1, 8), 77.0);
  // The 77.0 is in the work copy by now. Clearing the current value first makes the exchange
  // visible, since the number can only come back from there.
  coo(1, 8) = 0.0;
  stswap();
  EXPECT_EQ(coo(1, 8), 77.0);
}

// ---- Residue library -------------------------------------------------------------------

// Residue type t with k atoms and k - 1 angles, values naming their place.
void filltype(int t, int k) {
  // The values are tracers and not a real residue: angle 3 of a type with 4 atoms names atoms 3 to
  // 6. Names join type and atom, so A23 is atom 3 of type 2, which stays unique as long as a type
  // has fewer than ten atoms.
  aatyp(t) = "RESID";
  aanam(t) = "R" + std::to_string(t);
  aanaml(t) = "L" + std::to_string(t);
  nat(t) = k;
  ndih(t) = k - 1;
  ifirat(t) = 1;
  lasat(t) = k;
  for (int a = 1; a <= k; ++a) {
    atnam(a, t) = "A" + std::to_string(10 * t + a);
    atnaml(a, t) = "B" + std::to_string(10 * t + a);
    iattyp(a, t) = a;
    ipatom(a, t) = a - 1;
    ncstab(a, t) = 5 + a;
    for (int m = 1; m <= 3; ++m) coord(m, a, t) = 100 * t + 10 * a + m;
    for (int m = 1; m <= 4; ++m) {
      icon(m, a, t) = (a + m) % k;
      cstab(m, a, t) = 0.5 * (t + a + m);
    }
  }
  for (int d = 1; d < k; ++d) {
    dihnam(d, t) = "D" + std::to_string(10 * t + d);
    dinaml(d, t) = "E" + std::to_string(10 * t + d);
    for (int m = 1; m <= 4; ++m) idihat(m, d, t) = d + m - 1;
    ldihat(d, t) = k;
  }
}

// t is the source, u the copy and k the number of atoms of the source. Only k atoms and k - 1
// angles are compared, because copaa leaves what lies beyond them in the target slot.
void sametype(int t, int u, int k) {
  EXPECT_EQ(aatyp(u), aatyp(t));
  EXPECT_EQ(aanam(u), aanam(t));
  EXPECT_EQ(aanaml(u), aanaml(t));
  EXPECT_EQ(nat(u), nat(t));
  EXPECT_EQ(ndih(u), ndih(t));
  EXPECT_EQ(ifirat(u), ifirat(t));
  EXPECT_EQ(lasat(u), lasat(t));
  for (int a = 1; a <= k; ++a) {
    EXPECT_EQ(atnam(a, u), atnam(a, t));
    EXPECT_EQ(atnaml(a, u), atnaml(a, t));
    EXPECT_EQ(iattyp(a, u), iattyp(a, t));
    EXPECT_EQ(ipatom(a, u), ipatom(a, t));
    EXPECT_EQ(ncstab(a, u), ncstab(a, t));
    for (int m = 1; m <= 3; ++m) EXPECT_EQ(coord(m, a, u), coord(m, a, t));
    for (int m = 1; m <= 4; ++m) EXPECT_EQ(icon(m, a, u), icon(m, a, t));
    for (int m = 1; m <= 4; ++m) EXPECT_EQ(cstab(m, a, u), cstab(m, a, t));
  }
  for (int d = 1; d < k; ++d) {
    EXPECT_EQ(dihnam(d, u), dihnam(d, t));
    EXPECT_EQ(dinaml(d, u), dinaml(d, t));
    EXPECT_EQ(ldihat(d, u), ldihat(d, t));
    for (int m = 1; m <= 4; ++m) EXPECT_EQ(idihat(m, d, u), idihat(m, d, t));
  }
}

// A library of three types (4, 3 and 2 atoms) and two spectrum types.
void library() {
  // The counts are atom types, residue types, angles per type, atoms per type and spectrum types,
  // in this order. The sizes must cover the largest type filled below, which has 4 atoms and 3
  // angles.
  alolib(2, 3, 3, 4, 2);
  attyp(1) = "H", attyp(2) = "C";
  atrad(2) = 1.7;
  filltype(1, 4);
  filltype(2, 3);
  filltype(3, 2);
  spectradata::spec(1).name = "N15NOESY";
  spectradata::spec(1).npath = 1;
  // Only the first spectrum type gets an array of paths, so the cases can tell whether a resize
  // carries nested storage along and whether a new record comes without any.
  alo(spectradata::spec(1).path, 1, 0);
  spectradata::spec(1).path(1).npa = 3;
  spectradata::spec(2).name = "HSQC";
}

// Every array of the library has exactly the shapes of the given counts.
void libsize(int ntyp, int ntypes, int ndihed, int natoms) {
  for (int s : {attyp.size(), atrad.size(), iatel.size(), iathb.size()}) EXPECT_EQ(s, ntyp);
  for (int s : {aatyp.size(), aanam.size(), aanaml.size(), nat.size(), ndih.size(),
                ifirat.size(), lasat.size()})
    EXPECT_EQ(s, ntypes);
  EXPECT_EQ(dihnam.extent(1), ndihed);
  EXPECT_EQ(dihnam.extent(2), ntypes);
  EXPECT_EQ(idihat.extent(1), 4);
  EXPECT_EQ(idihat.extent(2), ndihed);
  EXPECT_EQ(ldihat.extent(1), ndihed);
  EXPECT_EQ(atnaml.extent(1), natoms);
  EXPECT_EQ(coord.extent(1), 3);
  EXPECT_EQ(coord.extent(2), natoms);
  EXPECT_EQ(coord.extent(3), ntypes);
  EXPECT_EQ(cstab.extent(1), 4);
  EXPECT_EQ(icon.extent(3), ntypes);
  EXPECT_EQ(ncstab.extent(2), ntypes);
}

const groupcase librarycases[] = {
    {"one more residue type keeps every type at its index",
     [] {
       library();
       alolib(2, 4, 3, 4, 2);
       libsize(2, 4, 3, 4);
       EXPECT_EQ(aanam(3), "R3");
       // 100 * 3 + 10 * 2 + 3, coordinate 3 of atom 2 of type 3.
       EXPECT_EQ(coord(3, 2, 3), 323.0);
       EXPECT_EQ(attyp(2), "C");
       copaa(2, 4);
       sametype(2, 4, 3);
     }},
    {"more atoms per type keep atom k of type t at (k, t)",
     [] {
       library();
       // Both inner dimensions grow, from 3 to 5 angles and from 4 to 9 atoms, so nearly all
       // elements change their place in storage. The checks at the far end of a type, such as 100
       // + 40 + 1 = 141, would catch a flat copy.
       alolib(2, 3, 5, 9, 2);
       libsize(2, 3, 5, 9);
       EXPECT_EQ(atnam(4, 1), "A14");
       EXPECT_EQ(coord(1, 4, 1), 141.0);
       EXPECT_EQ(cstab(4, 3, 2), 4.5);
       EXPECT_EQ(dihnam(3, 1), "D13");
       EXPECT_EQ(idihat(4, 2, 2), 5);
     }},
    {"the same counts change nothing and keep the spectrum types",
     [] {
       library();
       alolib(2, 3, 3, 4, 2);
       libsize(2, 3, 3, 4);
       EXPECT_EQ(aanaml(1), "L1");
       ASSERT_EQ(spectradata::spec.size(), 2);
       EXPECT_EQ(spectradata::spec(1).name, "N15NOESY");
       ASSERT_TRUE(spectradata::spec(1).path.allocated());
       EXPECT_EQ(spectradata::spec(1).path(1).npa, 3);
     }},
    {"fewer spectrum types free the records beyond; new ones are empty",
     [] {
       library();
       alolib(2, 3, 3, 4, 1);
       ASSERT_EQ(spectradata::spec.size(), 1);
       EXPECT_EQ(spectradata::spec(1).path(1).npa, 3);
       alolib(2, 3, 3, 4, 2);
       // The second record was called HSQC before it was dropped. The one that appears in its
       // place must be new and not the old one uncovered again.
       EXPECT_EQ(spectradata::spec(2).name, "");
       EXPECT_EQ(spectradata::spec(2).npath, 0);
       EXPECT_FALSE(spectradata::spec(2).path.allocated());
       alolib(2, 3, 3, 4, 0);
       // With no spectrum types the array is released, unlike the restraint arrays, which stay
       // allocated with size 0.
       EXPECT_FALSE(spectradata::spec.allocated());
     }},
    {"copaa (i, i) leaves the type as it was",
     [] {
       library();
       copaa(2, 2);
       EXPECT_EQ(nat(2), 3);
       EXPECT_EQ(atnam(3, 2), "A23");
       EXPECT_EQ(coord(2, 1, 2), 212.0);
     }},
    {"copaa (i, j) copies type i's fields; slot j keeps what lies beyond them",
     [] {
       library();
       copaa(3, 1);
       sametype(3, 1, 2);
       EXPECT_EQ(aanam(1), "R3");
       EXPECT_EQ(atnam(4, 1), "A14");     // atom 4 of type 1 lies beyond type 3's atoms
       EXPECT_EQ(dihnam(3, 1), "D13");    // and so does angle 3
       EXPECT_EQ(aanam(3), "R3");         // the source is unchanged
     }},
};

TEST(DataStore, ResidueLibrary) { runall(librarycases, std::size(librarycases)); }

// ---- Reset -----------------------------------------------------------------------------

// A library, a sequence of two residues, a molecule of 4 atoms and 3 angles with restraints,
// peaks in two lists, a bundle of 20 structures, and changed settings.
void everything() {
  library();
  // alolib sizes the arrays but the counts in use are set by the caller, so they are given here to
  // match library().
  naa = 3, nattyp = 2, maxdih = 3, maxat = 4, spectradata::nspec = 2;
  nr = 2;
  salo(rnam, 2, 0);
  salo(rnum, 2, 0);
  rnam(1) = "ALA", rnam(2) = "GLY";
  rnum(1) = "1", rnum(2) = "2";
  ialo(irlib, 2, 0);
  irlib(1) = 1, irlib(2) = 2;
  salo(anam, na, 0);
  anam(1) = "N";
  ialo2l(ida, 4, -1, nd, 0, 0);
  ialol(iprev, -1, 2, 0);
  ndfree = 2;
  ralo2l(g1, 4, -1, 2, 0, 0);
  ralo2l(coo0, 3, 0, na, 0, 0);
  // Array and count are set together, here and for the groups that follow. Most contents do not
  // matter, since the reset cases look at counts and allocation.
  alodco(5, 0), ndco = 5, indcap = 1;
  aloaco(2, 0), naco = 2;
  alocco(2, 0), ncco = 2;
  alordc(3, 0), nrdc = 3;
  ralo(rdcmag, 1, 0), nrten = 1;
  alopcs(1, 0), npcs = 1;
  ialo2(ided, 2, 1, 0, 0), nide = 1;
  ialol(nagyr, 0, 1, 0), ngyr = 1;
  ncsa = 2, ntensor = 1;
  alopik(3, 0), npeaks = 3;
  addlist();
  addlist();
  setshifts(1, 10.0);
  refcsl = true;
  bundle(20);
  ralo(dsq, 7, 0), nvdw = 7, jvdw = 2;
  ialo(iaswap, 1, 0), naswap = 1;
  nsstr = 4;
  nsel = 3;
  aloset();
  // Values that stand for the settings, which the reset of the data must leave alone.
  wupl = 3.0;
  korvadata::cut(4) = 7.5;
  iseed = 11;
}

const groupcase resetcases[] = {
    {"dstroy keeps the library, the sequence, na, nd and the settings",
     [] {
       everything();
       na = 6, nd = 4;  // the new molecule's numbers, set by the caller first
       dstroy();
       libsize(2, 3, 3, 4);
       EXPECT_EQ(naa, 3);
       EXPECT_EQ(aanam(2), "R2");
       EXPECT_EQ(coord(3, 4, 1), 143.0);
       ASSERT_EQ(spectradata::spec.size(), 2);
       EXPECT_EQ(spectradata::spec(1).path(1).npa, 3);
       EXPECT_EQ(nr, 2);
       EXPECT_EQ(rnam(2), "GLY");
       EXPECT_EQ(rnum(1), "1");
       EXPECT_EQ(irlib(2), 2);
       EXPECT_EQ(na, 6);
       EXPECT_EQ(nd, 4);
       EXPECT_EQ(wupl, 3.0);
       EXPECT_EQ(korvadata::cut(4), 7.5);
       EXPECT_EQ(iseed, 11);
       EXPECT_EQ(tolppm(1), 0.02);
     }},
    {"dstroy zeroes every count with the arrays it empties",
     [] {
       everything();
       dstroy();
       const std::pair<const char*, int> counts[] = {
           {"ndco", ndco},   {"naco", naco},     {"ncco", ncco},     {"nrdc", nrdc},
           {"nrten", nrten}, {"npcs", npcs},     {"nide", nide},     {"ngyr", ngyr},
           {"ncsa", ncsa},   {"ntensor", ntensor}, {"indcap", indcap}, {"npeaks", npeaks},
           {"npkl", npkl},   {"nsstr", nsstr},   {"nsel", nsel},     {"ndfree", ndfree},
           {"nvdw", nvdw},   {"jvdw", jvdw},     {"naswap", naswap}};
       for (auto& [name, c] : counts) EXPECT_EQ(c, 0) << name;
       EXPECT_FALSE(refcsl);
       // Emptied arrays come in two kinds. Those with one entry per restraint or peak stay
       // allocated with size 0, so their size can still be asked for; the arrays in the list below
       // are released altogether.
       dcosize(0);
       EXPECT_EQ(aco.extent(2), 0);
       EXPECT_EQ(cco.size(), 0);
       EXPECT_EQ(rdcsel.size(), 0);
       EXPECT_EQ(pcs.size(), 0);
       EXPECT_EQ(npk.size(), 0);
       EXPECT_EQ(nvpeak.size(), 0);
       const std::pair<const char*, bool> released[] = {
           {"anam", anam.allocated()},     {"ida", ida.allocated()},
           {"iprev", iprev.allocated()},   {"g1", g1.allocated()},
           {"coo0", coo0.allocated()},     {"ndim", ndim.allocated()},
           {"shift", shift.allocated()},   {"iprot", iprot.allocated()},
           {"rdcmag", rdcmag.allocated()}, {"ided", ided.allocated()},
           {"nagyr", nagyr.allocated()},   {"dsq", dsq.allocated()},
           {"iaswap", iaswap.allocated()}};
       for (auto& [name, a] : released) EXPECT_FALSE(a) << name;
     }},
    {"dstroy rebuilds the bundle with the current structure only, for the new molecule",
     [] {
       everything();
       na = 6, nd = 4;
       dstroy();
       sized(0);
       EXPECT_EQ(target(0), -1.0);
       EXPECT_EQ(istyp(0), 1);
     }},
    {"after dstroy a new peak list is a first list again",
     [] {
       everything();
       dstroy();
       addlist();
       ASSERT_EQ(npkl, 1);
       // everything() had given list 1 shifts from base 10. They have to be gone, because alopkl
       // would otherwise keep a column that still fits, as it does for a shift list read before
       // the peaks.
       emptyshifts(1);
     }},
    {"dstroy before any molecule leaves a bundle for 0 atoms and 0 angles",
     [] {
       library();
       na = 0, nd = 0;
       dstroy();
       // With no atoms and no angles the coordinates consist of column 0 alone and the angle array
       // of elements -6 to 0.
       sized(0);
       libsize(2, 3, 3, 4);
       EXPECT_EQ(aanaml(3), "L3");
     }},
    {"dstroy twice in a row is harmless",
     [] {
       everything();
       dstroy();
       dstroy();
       sized(0);
       EXPECT_EQ(ndco, 0);
       EXPECT_EQ(aanam(1), "R1");
     }},
    {"dstroy runs the resets of the modules above, the CSA one with the restraints, and "
     "releases the expected peaks between the grid search and the assignment problem",
     [] {
       // The hooks capture nothing, so the log has to be static to be reachable from them. It then
       // outlives the case and must be cleared for a repeated run.
       static std::string order;
       order.clear();
       // Each hook checks the state it finds and logs its word with a question mark if that is
       // wrong, so the final comparison covers both the order and the state. This one has to run
       // while the peaks and all 20 structures are still there.
       dshook.alocsa = [] { order += npeaks != 0 && target.ubound() == 20 ? "csa " : "csa? "; };
       // By now the bundle must be down to the current structure, while the expected peaks are not
       // yet released.
       dshook.griini = [] {
         order += target.ubound() == 0 && spectradata::expik.allocated() ? "grid " : "grid? ";
       };
       dshook.asncln = [] {
         order += spectradata::expik.allocated() ? "exppeaks? " : "exppeaks ";
         order += "assigncs";
       };
       everything();
       alo(spectradata::expik, 2, 0);
       alo(spectradata::explists, 1, 0);
       spectradata::nexp = 2;
       spectradata::nplists = 1;
       ralo(spectradata::pobs, 4, 0);
       lalo(spectradata::qasel, 4, 0);
       dstroy();
       EXPECT_EQ(order, "csa grid exppeaks assigncs");
       EXPECT_EQ(spectradata::nexp, 0);
       EXPECT_EQ(spectradata::nplists, 0);
       EXPECT_FALSE(spectradata::explists.allocated());
       EXPECT_FALSE(spectradata::pobs.allocated());
       EXPECT_FALSE(spectradata::qasel.allocated());
       EXPECT_EQ(spectradata::nspec, 2);  // the spectrum types belong to the library
       // The hooks are taken out again so that a later test that calls dstroy does not run them.
       dshook = dstroyhooks{};
     }},
};

TEST(DataStore, Reset) { runall(resetcases, std::size(resetcases)); }

// ---- The field lists of the groups ------------------------------------------------------

template <class T>
void give(Array<T>& a) {
  alo(a, 1, 0);
}
template <class T, int R>
void give(ArrayN<T, R>& a) {
  // One element in each dimension and no spare, whatever the rank. That is enough to tell a
  // released array from an emptied or a kept one.
  int n[R], s[R];
  for (int d = 0; d < R; ++d) n[d] = 1, s[d] = 0;
  aloN(a, n, s);
}

// Tells array fields from counts at compile time: an array field has a pointer a to something with
// allocated(), while a count has a pointer v.
template <class F>
constexpr bool isarray = requires(const F& f) { f.a->allocated(); };

// A value of a count other than the one the reset gives it.
template <class T>
T other(T r) {
  // A flag needs its own branch: true + 7 turned back into bool is true again, so the reset would
  // have nothing to change.
  if constexpr (std::is_same_v<T, bool>)
    return !r;
  else
    return r + 7;
}

// Every array of the lists is given an element and every count another value; after the
// reset an entry array is allocated without entries, a held one released, a kept one
// untouched, and every count holds its reset value.
template <class G>
void resetsall(void (*reset)(), const G& group) {
  // Runs before the reset and makes each count wrong and each array non-empty, so that a field the
  // reset skips cannot pass by accident. A preset array falls through to the last branch, as its
  // default is a list and not a single value.
  auto prime = [](const auto& f) {
    using F = std::decay_t<decltype(f)>;
    if constexpr (F::what == fields::onreset::preset && !isarray<F>)
      *f.v = other(*f.def);
    else if constexpr (F::what == fields::onreset::value)
      *f.v = other(f.r);
    else if constexpr (isarray<F>)
      give(*f.a);
  };
  // The group is a tuple of lists: apply walks the lists, and fields::each walks the fields of one
  // list.
  std::apply([&](const auto&... l) { (fields::each(l, prime), ...); }, group);
  reset();
  int n = 0;
  auto check = [&n](const auto& f) {
    using F = std::decay_t<decltype(f)>;
    ++n;
    if constexpr (F::what == fields::onreset::preset && !isarray<F>) {
      EXPECT_EQ(*f.v, *f.def) << f.name();
    } else if constexpr (F::what == fields::onreset::preset) {
      // This stops the check of the field if the size is wrong, because the loop below reads f.n
      // elements.
      ASSERT_EQ(f.a->size(), f.n) << f.name();
      for (int i = 1; i <= f.n; ++i) EXPECT_EQ((*f.a)(i), f.def[i - 1]) << f.name();
    } else if constexpr (F::what == fields::onreset::value) {
      EXPECT_EQ(*f.v, f.r) << f.name();
    } else if constexpr (isarray<F>) {
      // Block fields of the bundle are recognised by having fits(). They are never empty after a
      // reset, so they are asked whether they fit zero stored structures.
      if constexpr (requires { f.fits(0); }) {
        EXPECT_TRUE(f.fits(0)) << f.name();  // a bundle keeps the current structure
      } else if constexpr (F::what == fields::onreset::empty) {
        EXPECT_TRUE(f.a->allocated()) << f.name();
        EXPECT_EQ(f.a->size(), 0) << f.name();
      } else {
        // What is left is kept or released: a kept array still has the element given to it, and
        // the others must have no storage.
        EXPECT_EQ(f.a->allocated(), F::what == fields::onreset::keep) << f.name();
      }
    }
  };
  std::apply([&](const auto&... l) { (fields::each(l, check), ...); }, group);
  // Guards against a group without fields, which would pass with nothing checked.
  EXPECT_GT(n, 0);
}

// The lists of each group of the reset.
const auto rstlists = std::tie(dcofields, acofields, ccofields, rdcfields, pcsfields, csafields,
                               csatfields, rtenfields, ptenfields, symfields, gyrfields, acsfields);
// The tuples hold references to the lists, so the reset tests and the name check work on the same
// lists as the store.
const auto peaklists = std::tie(pikfields, pklfields, cslfields, cufields);
const auto liblists = std::tie(attfields, aafields, aadfields, aaafields);
// Library and settings are left out because dstroy keeps them; resetsall would find their changed
// counts and report them.
const auto allgroups =
    std::tuple_cat(std::tie(molfields, trmfields), rstlists, peaklists, std::tie(strfields));

TEST(DataStore, DelrstResetsEveryRestraintField) {
  fresh(4, 3);
  // fresh() has just cleared the hooks, so the CSA one is put back first: the CSA lists are part
  // of rstlists and are checked with the others.
  dshook.alocsa = [] { alocsa(0, 0); };  // as the CSA module installs it
  resetsall(delrst, rstlists);
  dshook = {};
}

TEST(DataStore, DstroyResetsEveryFieldOfTheGroups) {
  fresh(4, 3);
  dshook.alocsa = [] { alocsa(0, 0); };
  resetsall(dstroy, allgroups);
  dshook = {};
}

// The settings: every one back at the value it is declared with, the arrays at their
// default arrays; the reset of the data store leaves them alone.
TEST(DataStore, DefsetGivesEverySettingItsDefault) {
  resetsall(defset, std::tie(setfields));
  // resetsall compares each setting with the default held in the list itself, so it cannot notice
  // a default that was changed. These literals pin some of them down.
  EXPECT_EQ(wvdw, 2.0);
  EXPECT_EQ(iseed, 3771);
  EXPECT_EQ(nuv, 2);
  EXPECT_EQ(uplval(2), 5.5);
  EXPECT_EQ(tolppm(3), 0.4);
  wvdw = 4.0;
  tolppm(1) = 0.5;
  dstroy();
  EXPECT_EQ(wvdw, 4.0);
  EXPECT_EQ(tolppm(1), 0.5);
  defset();
}

// The settings as numbers: what putset writes, getset gives back exactly, with a list of
// another length; difset marks the numbers of the settings that differ, and setnames names
// their system variables.
TEST(DataStore, SettingsAsNumbersGoAndComeBack) {
  testsupport::store();
  defset();
  std::vector<double> start;
  // A snapshot of the defaults, against which difset compares the current settings twice below.
  putset(start);
  wvdw = 0.1234567891;
  iseed = 17;
  korvadata::cut(4) = 9.0;
  // Count and array go together: the default has two values, so the numbers written by putset
  // become longer than those in start.
  nuv = 3;
  ralo(uplval, 3, 0);
  uplval(1) = 1.0, uplval(2) = 2.0, uplval(3) = 3.0;
  std::vector<double> b;
  putset(b);
  std::vector<int> d;
  difset(start, d);
  // The names come in the order of the settings list and not in the order of the assignments
  // above: cut_aco stands before seed although the seed was changed first.
  EXPECT_EQ(setnames(start, d),
            (std::vector<std::string>{"weight_vdw", "cut_aco", "seed", "upl_values"}));
  defset();
  difset(start, d);
  EXPECT_EQ(std::count(d.begin(), d.end(), 1), 0);
  getset(b);
  EXPECT_EQ(wvdw, 0.1234567891);
  EXPECT_EQ(iseed, 17);
  EXPECT_EQ(korvadata::cut(4), 9.0);
  ASSERT_EQ(nuv, 3);
  ASSERT_EQ(uplval.size(), 3);
  EXPECT_EQ(uplval(3), 3.0);
  // The variable shows six decimals while wvdw came back with all its digits, so the exact round
  // trip runs through the numbers and not through this text.
  EXPECT_EQ(getval("weight_vdw"), "0.123457");  // the variables of the changed settings
  EXPECT_EQ(getval("upl_values"), "1.0,2.0,3.0");
  defset();
  testsupport::store();
}

// The names a header of the store declares with "inline constinit" in namespace
// korvadata, in order.
std::vector<std::string> declared(const std::string& header) {
  // The headers are read as text when the test runs, from the source tree the build names in
  // KORVA_SOURCE_DIR, so that tree has to be present.
  std::ifstream in(std::string(KORVA_SOURCE_DIR "/src/core/") + header);
  EXPECT_TRUE(in) << header;
  std::vector<std::string> names;
  const std::string key = "inline constinit ";
  bool store = false;
  for (std::string l; std::getline(in, l);) {
    // The namespace lines have to match from the first column, closing comment included. If one is
    // written differently, its declarations are skipped or foreign ones are taken in.
    if (l.rfind("namespace korva::korvadata {", 0) == 0) store = true;
    if (l.rfind("}  // namespace korva::korvadata", 0) == 0) store = false;
    if (!store || l.rfind(key, 0) != 0) continue;
    // Only text up to the semicolon on the same line is read, so a declaration must begin in the
    // first column and fit on one line. From int ndco = 0, naco = 0; the loop takes ndco and naco.
    // It splits at commas, so an initialiser must not contain one.
    std::string d = l.substr(key.size(), l.find(';') - key.size());
    // The type: a word, or an array type up to its closing bracket.
    std::size_t p = d.rfind("Array", 0) == 0 ? d.find('>') + 1 : d.find(' ');
    for (std::size_t q; p < d.size(); p = q + 1) {
      q = std::min(d.find(',', p), d.size());
      std::size_t b = d.find_first_not_of(' ', p);
      std::size_t e = d.find_first_of(" ={", b);
      names.push_back(d.substr(b, e - b));
    }
  }
  return names;
}

// Duplicates are kept, which lets the caller find a field that was listed twice.
template <class G>
std::vector<std::string> listed(const G& group) {
  std::vector<std::string> names;
  auto add = [&](const auto& f) { names.emplace_back(f.name()); };
  std::apply([&](const auto&... l) { (fields::each(l, add), ...); }, group);
  return names;
}

// The names of a that b lacks.
std::vector<std::string> lacking(std::vector<std::string> a, std::vector<std::string> b) {
  // set_difference needs sorted input, so both lists are taken by value and sorted here. It also
  // counts repeats: a name that stands twice in a and once in b is reported once.
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  std::vector<std::string> d;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(d));
  return d;
}

// Every field a group's header declares stands in the group's lists once, under the name
// of its variable; a field left out of the lists would escape the reset and the copies.
TEST(DataStore, FieldListsNameEveryFieldOfTheirGroup) {
  // The change stamps of the peak rows and of the interaction list stand outside the lists
  // on purpose: no reset may lower them.
  std::vector<std::string> peaks = listed(peaklists);
  peaks.insert(peaks.end(), {"pkstamp", "pkwhat", "pkact"});
  std::vector<std::string> terms = listed(std::tie(trmfields));
  terms.push_back("ilstamp");
  const std::pair<const char*, std::vector<std::string>> groups[] = {
      {"korvadata_molecule.h", listed(std::tie(molfields))},
      {"korvadata_terms.h", terms},
      {"korvadata_restraints.h", listed(rstlists)},
      {"korvadata_peaks.h", peaks},
      {"korvadata_settings.h", listed(std::tie(setfields))},
      {"korvadata_library.h", listed(liblists)},
      {"korvadata_structures.h", listed(std::tie(strfields))}};
  for (auto& [header, names] : groups) {
    SCOPED_TRACE(header);
    const std::vector<std::string> d = declared(header);
    // If the layout of a header changes so that declared() recognises next to nothing, this says
    // so directly, beside the long list of names reported as missing.
    EXPECT_GT(d.size(), 10u);
    EXPECT_EQ(lacking(d, names), std::vector<std::string>{}) << "declared, not listed";
    EXPECT_EQ(lacking(names, d), std::vector<std::string>{}) << "listed, not declared";
    EXPECT_EQ(names.size(), d.size()) << "a field listed twice";
  }
}

// A field added to a list is sized, copied, emptied and reset with the group, by the list
// alone: here a scratch array of rank 2 with its own empty value and a held work array.
constinit Array2<double> scratch{"scratch"};
// Both scratch arrays are unknown to the resets of the store; only the list built in the test
// reaches them.
constinit Array<int> scratchw{"scratchw"};

TEST(DataStore, AFieldAddedToAListNeedsNoOtherLine) {
  fresh(4, 3);
  // The fields hold pointers to their arrays, so the joined list acts on the real restraint arrays
  // as well: dco follows its sizes. The added entry has 3 values per restraint and 2.5 as its
  // empty value.
  const auto list = std::tuple_cat(
      dcofields, std::tuple{fields::entry(scratch, 3, 2.5), fields::held(scratchw)});
  fields::resize(list, 5, 0);
  ASSERT_EQ(scratch.extent(1), 3);
  ASSERT_EQ(scratch.extent(2), 5);
  EXPECT_EQ(dco.size(), 5);
  for (int i = 1; i <= 5; ++i) {
    filldco(i);
    for (int k = 1; k <= 3; ++k) scratch(k, i) = 10 * i + k;
  }
  fields::copy(list, 2, 4);
  samedco(2, 4);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(scratch(k, 4), 20 + k);
  fields::init(list, 3);
  EXPECT_EQ(dco(3), nobnd);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(scratch(k, 3), 2.5);
  fields::resize(list, 6, 1000);
  // 6 + 1000, because the five entries present do not hold 6. The value 51 of entry 5 is carried
  // over.
  EXPECT_EQ(scratch.extent(2), 1006);
  EXPECT_EQ(scratch(1, 5), 51.0);
  // A held array is not sized with the entries, so it gets its storage by hand here; the reset
  // must then release it, where the entry array only goes down to size 0.
  ialo(scratchw, 2, 0);
  ndco = 5;
  fields::reset(list);
  EXPECT_EQ(ndco, 0);
  EXPECT_TRUE(scratch.allocated());
  EXPECT_EQ(scratch.extent(2), 0);
  EXPECT_FALSE(scratchw.allocated());
}

// The same for a field of parts, sized with the residue types and copied for the parts a
// type uses, and for a block field of the bundle, kept by the resizing and copied with a
// structure.
constinit Array3<int> scratchp{"scratchp"};
constinit Array<double> scratchb{"scratchb"};

TEST(DataStore, APartOrBlockFieldAddedToAListNeedsNoOtherLine) {
  fresh(4, 3);
  // Two values per part, with nat telling how many parts a type uses. The copy below therefore
  // needs nat filled first, which filltype does.
  const auto parts = std::tuple_cat(aaafields, std::tuple{fields::part(scratchp, 2, nat)});
  alolib(2, 3, 3, 4, 0);
  fields::resize(parts, 3, 0, 4);
  ASSERT_EQ(scratchp.extent(2), 4);
  ASSERT_EQ(scratchp.extent(3), 3);
  filltype(1, 4);
  filltype(2, 3);
  for (int t = 1; t <= 2; ++t)
    for (int k = 1; k <= 4; ++k) scratchp(2, k, t) = 10 * t + k;
  fields::copy(parts, 2, 1);  // type 2 uses 3 atoms: atom 4 of type 1 is left
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(scratchp(2, k, 1), 20 + k) << k;
  EXPECT_EQ(scratchp(2, 4, 1), 14);
  // The atom names came along in the same call, so the real fields of the list and the added one
  // are copied together.
  EXPECT_EQ(atnam(3, 1), "A23");

  const auto bundle = std::tuple_cat(strfields, std::tuple{fields::block(scratchb, 1, nd)});
  // nd is 3, so two stored structures and the current one take 9 elements. There is nothing to
  // keep yet.
  fields::reslot(bundle, 2, -1);
  ASSERT_TRUE(fields::fits(bundle, 2));
  for (int e = 1; e <= 9; ++e) scratchb(e) = e;
  fields::reslot(bundle, 4, 2);
  // Four stored structures and the current one, 3 * 5 = 15, so the 2 in the call is no spare.
  // Slots 0 to 2, elements 1 to 9, keep their values, and the next element starts at zero.
  ASSERT_EQ(scratchb.ubound(), 15);
  for (int e = 1; e <= 9; ++e) EXPECT_EQ(scratchb(e), e);
  EXPECT_EQ(scratchb(10), 0.0);
  fields::copy(bundle, 1, 3);
  // Structure 1 holds 4, 5 and 6 in elements 4 to 6; its copy in slot 3 starts behind 3 * 3 = 9
  // elements.
  for (int d = 1; d <= 3; ++d) EXPECT_EQ(scratchb(9 + d), 3.0 + d);
  fields::reset(bundle);
  EXPECT_TRUE(fields::fits(bundle, 0));
  // The reset leaves room for the current structure only, which is nd = 3 elements.
  EXPECT_EQ(scratchb.ubound(), 3);
  // The scratch arrays lie outside the store, so no later dstroy would free them.
  scratchp.release();
  scratchb.release();
}

}  // namespace
}  // namespace korva
