// The built-in statements of the language in the statement table. The words of the block
// structure (if, else, end, go to) are no entries: what they mean depends on their words
// and on the skip state, so the dispatch recognises them before it consults the table.
#include "base/msg.h"
#include "lang/builtins.h"
#include "lang/stmttab.h"
#include "lang/vantel.h"
#include "lang/vantel_int.h"
#include "lang/vanteldata.h"
#include "lang/vars.h"

namespace korva {

namespace {

using sv = std::string_view;
using namespace stmtflag;

void cmdquit(sv, const words_t&, int n) {
  if (n > 0) errmsg("Illegal number of parameters.");
}

void cmdsafe(sv, const words_t&, int) {
  safeon();
  putlin(2, "Running in safe mode. File access restriced.");
}

constexpr stmtent builtins[] = {
    {"parameter", [](sv, const words_t& w, int n) { cmdpar(w, n); }, decl},
    {"var", [](sv, const words_t& w, int n) { cmdvar(w, n); }, decl},
    {"quit", cmdquit, noploop | quit},
    {"abort", [](sv, const words_t&, int) { fatmsg("Program aborted."); }},
    {"safe", cmdsafe},
    {"do", [](sv, const words_t& w, int n) { cmddo(w, n); }},
    {"goto", [](sv, const words_t& w, int n) { cmdgoto(w, n); }},
    {"break", [](sv, const words_t&, int n) { cmdbrk(n); }},
    {"return", [](sv c, const words_t&, int n) { cmdret(c, n); }},
    {"exit", [](sv c, const words_t&, int n) { cmdret(c, n); }},
    {"ask", [](sv, const words_t& w, int n) { cmdask(w, n); }, noploop},
    {"command", cmdsub},
    {"subroutine", cmdsub},
    {"eval", cmdset},
    {"set", cmdset},
    {"show", cmdset},
    {"unset", cmdset},
    {"external", cmdset},
    {"global", cmdset},
    {"syntax", [](sv, const words_t& w, int n) { cmdsyn(w, n); }},
    {"alias", [](sv, const words_t& w, int n) { cmdali(w, n); }},
    {"print", cmdpri},
    {"error", cmdpri},
    {"readline", [](sv, const words_t& w, int n) { cmdrln(w, n); }},
    {"type", [](sv, const words_t& w, int n) { cmdtyp(w, n); }},
    {"help", [](sv, const words_t& w, int n) { cmdhlp(w, n, vanteldata::helpfile); }},
    {"remove", [](sv, const words_t& w, int n) { cmdrem(w, n); }},
    {"system", [](sv, const words_t& w, int n) { cmdsys(w, n); }, nosafe, "system call"},
    {"sleep", [](sv, const words_t& w, int n) { cmdslp(w, n); }},
    {"chdir", [](sv, const words_t& w, int n) { cmdcd(w, n); }, nosafe, "directory change"},
    {"cd", [](sv, const words_t& w, int n) { cmdcd(w, n); }, nosafe, "directory change"},
    {"synchronize", [](sv, const words_t&, int) { cmdsyc(); }, noploop},
};

}  // namespace

void reglang() {
  static bool done = false;
  if (done) return;
  done = true;
  for (const stmtent& e : builtins) addbuilt(e);
}

}  // namespace korva
