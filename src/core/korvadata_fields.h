// The field lists of the groups of the central data store (base/fields.h): every array and
// count of a group with what the reset does to it, and the empty entry of the entry arrays.
// The group's routines (resizing, the empty entry, copying an entry, the reset) iterate its
// list, and so do the tests of the store; a new field of a group is declared in the group's
// header and listed here, and needs no other line. A test checks that each list names every
// field its group's header declares. The lists stand apart from the group headers so that
// the many includers of the store do not compile them.
#pragma once

#include <tuple>

#include "base/fields.h"
#include "base/limits.h"
#include "core/korvadata_library.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_peaks.h"
#include "core/korvadata_restraints.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "core/korvadata_terms.h"

namespace korva::korvadata {

// The molecule. The building of a molecule sizes the held arrays; the reset (delmol)
// releases them and keeps the sequence and the other kept fields.
inline constexpr auto molfields = std::tuple{
    // Sequence and residues.
    fields::kept(nr, "nr"), fields::kept(rnam), fields::kept(rnum), fields::kept(cis),
    fields::kept(irlib), fields::held(rnaml), fields::kept(ifira), fields::kept(ifird),
    fields::held(ichain), fields::held(irlev), fields::kept(leveli, "leveli"),
    fields::held(irmol), fields::count(nmol, "nmol"), fields::kept(nlink, "nlink"),
    fields::kept(nlink0, "nlink0"), fields::kept(ialink),
    // Atoms.
    fields::kept(na, "na"), fields::held(iar), fields::held(anam), fields::held(anaml),
    fields::held(anamo), fields::held(iatyp), fields::held(iael), fields::held(iaq),
    fields::held(joffst), fields::held(amass), fields::kept(masmod, "masmod"),
    fields::kept(totmas, "totmas"), fields::held(arad0), fields::held(arad),
    fields::held(iavgrp), fields::held(asel), fields::held(adisp), fields::held(iamol),
    fields::held(iasym), fields::held(ipp), fields::count(ippmax, "ippmax"), fields::held(iah),
    fields::held(iqa), fields::held(nqa), fields::held(nqa1), fields::held(numpro),
    fields::held(pacorr), fields::held(iap), fields::held(iapg), fields::held(iap1),
    // Bonds, links and hydrogen-bond labels.
    fields::held(nbond), fields::held(ibond), fields::held(nalik), fields::count(malik, "malik"),
    fields::held(isbond), fields::held(icntct), fields::held(ihbond),
    // Torsion angles.
    fields::kept(nd, "nd"), fields::held(idr), fields::held(dnam), fields::held(dnaml),
    fields::held(ida), fields::held(lda), fields::held(idord), fields::held(dval0),
    fields::held(dinvbl), fields::held(drigid), fields::held(dsel), fields::held(idsym),
    fields::kept(mdihat, "mdihat"), fields::kept(ndihat, "ndihat"), fields::kept(ida1, "ida1"),
    fields::kept(dcorr1, "dcorr1"), fields::kept(ida4, "ida4"), fields::kept(dcorr4, "dcorr4"),
    fields::held(coo0),
    // The torsion-angle tree.
    fields::count(ndfree, "ndfree"), fields::held(iprev), fields::held(iaunit),
    fields::held(iarb), fields::held(idgen), fields::held(ndgen), fields::count(ngen, "ngen"),
    fields::held(g1), fields::held(g2), fields::held(g3), fields::held(tinert), fields::held(com),
    fields::held(r0), fields::held(iallow),
    // Chemical-shift statistics and the last selection.
    fields::held(ncstat), fields::held(cstat), fields::count(nsel, "nsel")};

// The term lists of the target function: the reset (deltrm) releases the arrays and sets the
// counts; the evaluation settings of the optimisers are kept.
inline constexpr auto trmfields = std::tuple{
    // Steric atoms and pairs.
    fields::count(navdw, "navdw"), fields::held(iavdw), fields::held(javdw),
    fields::held(ifirav), fields::count(vdwcut, "vdwcut", -1.0),
    fields::count(nvdwty, "nvdwty"), fields::held(ivdwty), fields::held(ivdwun),
    fields::held(vdwtyl), fields::held(ivdwsf), fields::held(ivdwsq), fields::held(vdwspl),
    fields::count(nsvw0, "nsvw0"), fields::count(nsvw, "nsvw"), fields::held(isvwa),
    fields::held(svw),
    // The interaction list.
    fields::count(nupl, "nupl"), fields::count(nlol, "nlol"), fields::count(nvdws, "nvdws"),
    fields::count(nvdw, "nvdw"), fields::count(mupl1, "mupl1"), fields::count(mupl, "mupl"),
    fields::count(mlol1, "mlol1"), fields::count(mlol, "mlol"), fields::held(ia1),
    fields::held(ia2), fields::held(bound), fields::held(bound2), fields::held(weight),
    fields::held(inbd), fields::held(idco), fields::held(iac), fields::count(irvdw, "irvdw"),
    // The evaluation period.
    fields::count(nfcn, "nfcn"), fields::count(nvfcn, "nvfcn"), fields::count(nlvw, "nlvw"),
    fields::count(nswa, "nswa"), fields::kept(nvrep, "nvrep"), fields::kept(minrep, "minrep"),
    fields::kept(ddev, "ddev"),
    // Violations.
    fields::count(jupl1, "jupl1"), fields::count(jupl, "jupl"), fields::count(jlol1, "jlol1"),
    fields::count(jlol, "jlol"), fields::count(jvdw, "jvdw"), fields::held(dsq),
    fields::held(dsq0), fields::held(iviol), fields::held(viol), fields::held(sviol),
    fields::held(qviol), fields::held(tviol), fields::count(jaco, "jaco"),
    fields::count(jcco, "jcco"), fields::count(jrdc, "jrdc"), fields::count(jcsa, "jcsa"),
    fields::count(jpcs, "jpcs"), fields::count(jide, "jide"), fields::count(jsyd, "jsyd"),
    fields::count(jgyr, "jgyr"), fields::count(jgyra, "jgyra"), fields::count(jacs, "jacs"),
    fields::count(jacsa, "jacsa"), fields::held(idviol), fields::held(dviol),
    fields::held(dviopr), fields::held(faco), fields::held(gaco), fields::held(icviol),
    fields::held(cviol), fields::held(coscco), fields::held(sincco),
    // Stereospecific swapping.
    fields::count(naswap, "naswap"), fields::count(jaswap, "jaswap"), fields::held(iaswap),
    fields::held(niacsw), fields::held(tfdiff), fields::held(iacsw)};

// The restraint classes, each with its entry arrays, and the tensors, work arrays and the
// restraints of multimers, gyration and accessibility. The reset (delrst) empties the entry
// arrays and releases the others.
inline constexpr auto dcofields = std::tuple{
    fields::entry(idcoa, 2, noatom), fields::entry(dco, nobnd),  fields::entry(weidco, 1.0),
    fields::entry(supdco, 0.0),      fields::entry(qfdco, 1.0),  fields::entry(indco, 1),
    fields::entry(idcpk, 0),         fields::entry(dcocap, nocap), fields::entry(icombi, 0),
    fields::entry(dcosel, true),     fields::count(ndco, "ndco"), fields::count(indcap, "indcap")};
inline constexpr auto acofields = std::tuple{
    fields::entry(iacod),  fields::entry(aco, 2),    fields::entry(inaco),
    fields::entry(acowid), fields::entry(weiaco),    fields::entry(iactyp),
    fields::count(naco, "naco")};
inline constexpr auto ccofields = std::tuple{
    fields::entry(iccoa, 2), fields::entry(cco),    fields::entry(incco),
    fields::entry(tolcco),   fields::entry(weicco), fields::entry(ckar, 3),
    fields::entry(ccosel),   fields::count(ncco, "ncco")};
inline constexpr auto rdcfields = std::tuple{
    fields::entry(irdca, 2), fields::entry(rdc),    fields::entry(inrdc),
    fields::entry(tolrdc),   fields::entry(weirdc), fields::entry(rdcsca),
    fields::entry(irdct),    fields::entry(rdcsel), fields::count(nrdc, "nrdc")};
inline constexpr auto pcsfields = std::tuple{
    fields::entry(ipcsa),  fields::entry(pcs),    fields::entry(inpcs),
    fields::entry(tolpcs), fields::entry(weipcs), fields::entry(ipcst),
    fields::entry(pcssel), fields::count(npcs, "npcs")};
// The CSA restraints; their tensors and work arrays follow in csatfields.
inline constexpr auto csafields = std::tuple{
    fields::entry(icsaa, 3), fields::entry(csa),    fields::entry(tolcsa),
    fields::entry(weicsa),   fields::entry(icsat),  fields::entry(csasel),
    fields::count(ncsa, "ncsa")};
inline constexpr auto csatfields = std::tuple{
    fields::held(csamag),     fields::held(csarho), fields::held(tenatoms),
    fields::held(tennormals), fields::held(csae),   fields::held(csaf),
    fields::held(iaviol),     fields::held(aviol),  fields::count(ntensor, "ntensor")};
inline constexpr auto rtenfields = std::tuple{
    fields::held(irten),  fields::held(rdcmag), fields::held(rdcrho),
    fields::held(irtena), fields::held(rtene),  fields::held(rdce),
    fields::held(rdcf),   fields::held(irviol), fields::held(rviol),
    fields::count(nrten, "nrten"), fields::kept(useten, "useten")};
inline constexpr auto ptenfields = std::tuple{
    fields::held(ipgrp), fields::held(pcsmag), fields::held(pcsrho), fields::held(iptena),
    fields::held(ptene), fields::held(pcsd),   fields::held(pcse),   fields::held(pcsf),
    fields::held(ipviol), fields::held(pviol), fields::count(npten, "npten")};
inline constexpr auto symfields = std::tuple{
    fields::held(ided),  fields::held(diviol), fields::count(nide, "nide"),
    fields::held(isyda), fields::held(dsyd),   fields::held(syviol),
    fields::count(nsyd, "nsyd")};
inline constexpr auto gyrfields = std::tuple{
    fields::held(gyr),   fields::held(nagyr), fields::held(iagyr),  fields::held(ngyra),
    fields::held(igyra), fields::held(dgyr),  fields::held(igviol), fields::held(gyviol),
    fields::count(ngyr, "ngyr")};
inline constexpr auto acsfields = std::tuple{
    fields::held(iaacs), fields::held(acs),    fields::held(nacsa),  fields::held(iacsa),
    fields::held(dacs),  fields::held(isviol), fields::held(acviol), fields::count(nacs, "nacs")};

// The peak rows with the empty row.
inline constexpr auto pikfields = std::tuple{
    fields::entry(npk, nopeak),   fields::entry(ipkl, 0),      fields::entry(ppm, 8, nopos),
    fields::entry(ipa, 8, 0),     fields::entry(iparef, 8, 0), fields::entry(vol, 0.0),
    fields::entry(icolor, 1),     fields::entry(ipmap, 0),     fields::entry(qf, 1.0),
    fields::entry(suppik, 0.0),   fields::entry(pupl, noupl),  fields::entry(volcon, 1.0),
    fields::entry(intmod, 'e'),   fields::entry(inpk, 1),      fields::entry(psel, true),
    fields::entry(istat, 0),      fields::entry(nvpeak),       fields::count(npeaks, "npeaks")};
// The peak lists 1..npkl and their per-atom columns (a, l): alopkl sizes them, the reset
// (delpik) releases them. A new list starts with these fields value-initialised.
inline constexpr auto pklfields = std::tuple{
    fields::count(npkl, "npkl"),
    fields::released(fields::entry(ndim)),    fields::released(fields::entry(iperm, 8)),
    fields::released(fields::entry(ipel, 8)), fields::released(fields::entry(tolpkl, 8)),
    fields::released(fields::entry(pklnam)),  fields::released(fields::entry(ipspec)),
    fields::released(fields::entry(specnam)), fields::released(fields::entry(sw, 8)),
    fields::released(fields::entry(sf, 8)),   fields::released(fields::entry(lab, 8)),
    fields::released(fields::part(aobs, na))};
// The shift columns of each list, sized and released with the lists: a new list starts
// with those of the list before it, the first one with these empty values.
inline constexpr auto cslfields = std::tuple{
    fields::released(fields::entry(cslnam)),
    fields::released(fields::part(acal, na, 0.0)),
    fields::released(fields::part(iprot, na, 0)),
    fields::released(fields::part(shift, na, noshft)),
    fields::released(fields::part(dshift, na, 0.0)),
    fields::released(fields::part(iprotr, na, 0)),
    fields::released(fields::part(shiftr, na, noshft)),
    fields::count(refcsl, "refcsl")};
// The shift-entry list and the calibration constant, which the reset keeps.
inline constexpr auto cufields = std::tuple{
    fields::kept(ncu, "ncu"), fields::kept(iacu), fields::kept(cu), fields::kept(dcu),
    fields::kept(calcon, "calcon")};

// The settings with their defaults: the reset (defset) gives every one of them back the
// value it is declared with, the array settings their default arrays. The data store's
// reset leaves them alone.
inline constexpr auto setfields = std::tuple{
    // Weights.
    fields::setting<&wupl>("wupl"), fields::setting<&wlol>("wlol"),
    fields::setting<&wvdw>("wvdw"), fields::setting<&waco>("waco"),
    fields::setting<&wcco>("wcco"), fields::setting<&wrdc>("wrdc"),
    fields::setting<&wcsa>("wcsa"), fields::setting<&wpcs>("wpcs"),
    fields::setting<&wide>("wide"), fields::setting<&wsyd>("wsyd"),
    fields::setting<&wgyr>("wgyr"), fields::setting<&wacs>("wacs"),
    // Form of the target function.
    fields::setting<&nactyp>("nactyp"), fields::setting<&corr14>("corr14"),
    fields::setting<&level>("level"), fields::setting<&modetf>("modetf"),
    fields::setting<&nvpowr>("nvpowr"), fields::setting<&tfasym>("tfasym"),
    fields::setting<&tfoffs>("tfoffs"), fields::setting<&viocap>("viocap"),
    fields::setting<&irsvd>("irsvd"),
    // Cut-offs, seed, upper-limit values, swapping and pseudo atoms, tolerances.
    fields::setting(cut, cutdef), fields::setting<&cutloc>("cutloc"),
    fields::setting<&iseed>("iseed"), fields::setting<&nuv>("nuv"),
    fields::setting(uplval, upldef), fields::setting<&iswap>("iswap"),
    fields::setting<&iexpnd>("iexpnd"), fields::setting<&ipseud>("ipseud"),
    fields::setting(tolppm, toldef), fields::setting(tolpik, toldef)};
// The residue library, which survives the reset: the atom types 1..nattyp, the residue
// types 1..naa, and per type its angles (k, t), k = 1..ndih(t), and its atoms (k, t),
// k = 1..nat(t). alolib sizes the lists, copaa copies a type through them.
inline constexpr auto attfields = std::tuple{
    fields::kept(nattyp, "nattyp"), fields::entry(attyp), fields::entry(atrad),
    fields::entry(iatel),           fields::entry(iathb)};
inline constexpr auto aafields = std::tuple{
    fields::kept(naa, "naa"),       fields::kept(maxat, "maxat"), fields::kept(maxdih, "maxdih"),
    fields::kept(libdir, "libdir"), fields::kept(im, "im"),       fields::entry(aatyp),
    fields::entry(aanam),           fields::entry(aanaml),        fields::entry(nat),
    fields::entry(ndih),            fields::entry(ifirat),        fields::entry(lasat)};
inline constexpr auto aadfields = std::tuple{
    fields::part(dihnam, ndih), fields::part(dinaml, ndih), fields::part(idihat, 4, ndih),
    fields::part(ldihat, ndih)};
inline constexpr auto aaafields = std::tuple{
    fields::part(atnam, nat),  fields::part(atnaml, nat),   fields::part(iattyp, nat),
    fields::part(coord, 3, nat), fields::part(icon, 4, nat), fields::part(ipatom, nat),
    fields::part(ncstab, nat), fields::part(cstab, 4, nat)};

// The structure bundle: the slots 0..nstr of the structures with their selection marks,
// the current structure's target value and type, and the figures of the last dynamics
// run, which live as long as the program. The reset (delstr) leaves the current structure
// only, sized for the current na and nd.
inline constexpr auto strfields = std::tuple{
    fields::block(coo, 3, 0, na),     fields::block(dval, -6, nd), fields::block(ias, 1, na),
    fields::slot(iasdef, 0, false),   fields::slot(target, 0, freestr),
    fields::slot(istyp, 0, 1),        fields::mark(ssel, 1, true),
    fields::mark(isstr, 1),           fields::count(nsstr, "nsstr"), fields::kept(tf, "tf"),
    fields::kept(i0styp, "i0styp"),   fields::kept(dt, "dt"),      fields::kept(ek, "ek"),
    fields::kept(emean, "emean"),     fields::kept(erms, "erms"),  fields::kept(ekmean, "ekmean"),
    fields::kept(ekrms, "ekrms"),     fields::kept(derms, "derms"),
    fields::kept(stprms, "stprms"),   fields::kept(stpmax, "stpmax")};

}  // namespace korva::korvadata
