/*
 * Formats messages, splits them into lines and sends these to the screen, the protocol file or a
 * redirection target according to their level. The message functions lead to writer, which hands
 * finished lines to emit; levels, redirection unit and error flag are shared through msgdata. A
 * failed file write is only noted while a message is being written and is reported afterwards as
 * an error, which passes through writer again.
 */
#include "base/msg.h"

#include <cstdio>

#include "base/msgdata.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"

namespace korva {

namespace {

void writeout(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

// Units whose write failed while a line was written, reported once the line is done.
int failed[2];
// A line or a flush touches at most the redirection and the protocol unit, so two entries are
// enough until reportfailed empties the list.
int nfailed = 0;

// Writes a line to a redirection or protocol unit. A unit that failed before drops it (its
// failure has been reported); a new failure is noted for the report.
void toit(int iu, std::string_view line) {
  if (!units::isopen(iu) || units::bad(iu) || units::putline(iu, line, msgdata::flush)) return;
  if (nfailed < 2) failed[nfailed++] = iu;
}

// Writes one finished line to the destinations its information level n reaches.
void emit(int n, std::string_view line) {
  using namespace msgdata;
  if (line.empty()) line = " ";
  if (iured > 0) {
    if (n <= infos) toit(iured, line);
    // Redirected information stops here, but errors and warnings (n < 0) go on to the screen and
    // the protocol as well, so redirection cannot hide them.
    if (n >= 0) return;
  }
  if (n <= infos) writeout(line);
  if (units::isopen(units::iuprot) && n <= infof) toit(units::iuprot, line);
}

// The error of a written file that failed, once per file.
void wrterr(int iu, const std::string& name) {
  // Marked before the message is written, so that closeu and commitu, which ask told, do not
  // report the same file again.
  units::settold(iu);
  errmsg("Cannot write to file " + strq(name) + ".");
}

void reportfailed() {
  while (nfailed > 0) {
    // The entry is removed before it is reported, because errmsg runs writer and so reenters this
    // function; an entry still listed would be reported again without end.
    int iu = failed[--nfailed];
    wrterr(iu, units::name(iu));
  }
}

void flushu(int iu) {
  if (units::isopen(iu) && !units::bad(iu) && !units::flush(iu) && nfailed < 2)
    failed[nfailed++] = iu;
}

void writer(int level, std::string_view text) {
  using namespace msgdata;
  printdata::narg = 0;
  if (level == 0) {
    // The text "noflush" turns flushing after lines off; any other text turns it on and flushes
    // both units now.
    flush = rtrim(text) != "noflush";
    if (flush) {
      if (iured > 0) flushu(iured);
      flushu(units::iuprot);
      reportfailed();
    }
    return;
  }
  if (!(icrank == 0 || iploop != 0 || infos == 5)) {
    // A process that prints nothing still records the error, so haverr answers correctly there.
    if (level == -2) erflag = true;
    return;
  }
  std::string buf;
  if (text.substr(0, 2) == "@_") {
    buf = fmtstr(text.substr(2));
    squeze(buf, 1);
  } else {
    buf = fmtstr(text);
  }
  // Levels from 10 up carry their information level plus 10: putstr(3, ...) arrives as 13 and is
  // filtered as level 3, without the four blanks.
  int n = level < 10 ? level : level - 10;
  const char* prefix = "";
  std::size_t indent = 0;
  switch (level) {
    case -3: prefix = "*** FATAL ERROR: "; indent = 17; break;
    case -2: prefix = "*** ERROR: "; indent = 11; break;
    case -1: prefix = "*** WARNING: "; indent = 13; break;
    default: indent = level >= 1 && level <= 9 ? 4 : 0; break;
  }
  if (level == -2) erflag = true;
  std::string_view rest = rtrim(buf);
  std::string line;
  bool first = true;
  for (;;) {
    std::size_t p = rest.find("@/");
    std::string_view part = p == std::string_view::npos ? rest : rest.substr(0, p);
    line.clear();
    if (first && level < 0) {
      line = prefix;
    } else {
      line.assign(indent, ' ');
    }
    line.append(part);
    emit(n, rtrim(line));
    first = false;
    if (p == std::string_view::npos) break;
    // The search goes on behind the two marker characters. A marker at the very end leaves an
    // empty rest, which emit prints as a blank line.
    rest = rest.substr(p + 2);
  }
  // Reported only now, so that the error does not land between the lines of this message.
  reportfailed();
}

}  // namespace

void putlin(int level, std::string_view text) { writer(level, text); }

void putstr(int level, std::string_view text) { writer(level > 0 ? level + 10 : level, text); }

void doecho(std::string_view command, const Array<std::string>& params, int count,
            const Array<int>& lines, int iunit, const Array<std::string>& filnam) {
  using namespace msgdata;
  int mode = iecho < 0 ? -iecho : iecho;
  std::string e;
  if (iunit < 11) {
    e = command;
  } else {
    std::string f(rtrim(filnam(iunit)));
    if (mode != 3) {
      std::size_t s = f.find_last_of("/]");
      if (s != std::string::npos) f = f.substr(s + 1);
    } else {
      f += "(" + std::to_string(lines(iunit));
      if (icrank != 0) f += "#" + std::to_string(icrank);
      f += ")";
    }
    e = f + ": " + std::string(command);
  }
  for (int i = 1; i <= count; ++i) {
    std::string_view p = rtrim(params(i));
    e += ' ';
    if (p.find(' ') != std::string_view::npos) {
      e += '"';
      e += p;
      e += '"';
    } else {
      e += p;
    }
  }
  int saved = iured;
  // The echo uses the target held in iured0, not the current one; on leaving, iured0 takes the
  // current unit for the next echo. A change of iured alone thus shows one echo later.
  iured = iured0;
  bool prints = icrank == 0 || iploop != 0 || infos == 5;
  if (mode == 4 && prints) putstr(1, " ");
  putstr(1, "  - " + strp(e.substr(0, 79)));
  // An echo of 200 characters is cut into 79, 75 and 46. The later pieces have level 2, so with
  // infos = 1 only the first is shown on the screen.
  for (std::size_t k = 79; k < e.size(); k += 75) putlin(2, "    " + strp(e.substr(k, 75)));
  if (mode == 4 && prints) putstr(1, " ");
  iured = saved;
  iured0 = saved;
}

void errmsg(std::string_view text) { putlin(-2, text); }

void wrnmsg(std::string_view text) { putlin(-1, text); }

void fatmsg(std::string_view text) {
  putlin(-3, text);
  stopit(1);
}

void aloerr(const std::string& file, int line) {
  fatmsg("Memory allocation error in line " + intp(line) + " of " + strq(file) + ".");
}

bool haverr() { return msgdata::erflag; }

void seterr() { msgdata::erflag = true; }

void clrerr() { msgdata::erflag = false; }

int inflev() { return std::max(msgdata::infos, msgdata::infof); }

void notavl(std::string_view what) { errmsg(strp(what) + " is not available."); }

void flushout() { std::fflush(stdout); }

bool closeu(int iu) {
  if (!units::isopen(iu)) return true;
  // Both are read before the close, since the report needs the name afterwards. A failure already
  // told gives true, as false means one reported just now.
  bool was = units::told(iu);
  std::string nm = units::name(iu);
  if (units::close(iu) || was) return true;
  wrterr(iu, nm);
  return false;
}

bool printsto(std::string_view file) {
  return (msgdata::iured > 0 && units::writes(msgdata::iured, file)) ||
         units::writes(units::iuprot, file);
}

bool commitu(int iu) {
  if (!units::isopen(iu) || units::told(iu)) return true;
  if (units::commit(iu)) return true;
  wrterr(iu, units::name(iu));
  return false;
}

void closefiles() {
  msgdata::iured = 0;  // what is reported now goes to the screen
  for (int iu = 0; iu <= units::maxunit; ++iu) closeu(iu);
}

}  // namespace korva
