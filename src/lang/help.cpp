// The help statement: topics listed from the help topics list, topic texts and the "## "
// help lines of macros.
#include "base/msg.h"
#include "base/ossvc.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "lang/builtins.h"
#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {

namespace {

void show(std::string_view line) { putlin(2, strp(line.empty() ? std::string_view(" ") : line)); }

// The part of a line after its first ":", left-adjusted, when a " - " follows that ":".
std::string afterhead(std::string_view l) {
  // Without a " - " after the first ":", the colon may belong to the text itself, so the line is
  // returned whole.
  std::size_t c = l.find(':');
  if (c != std::string_view::npos && l.find(" - ", c) != std::string_view::npos)
    return std::string(ltrim(l.substr(c + 1)));
  return std::string(l);
}

// The topic name of a topics-list line: between its first ":" and its first " - ".
std::string topicname(std::string_view l) {
  // For example "Files: read data - reads a file" has its ":" at 5 and its " - " at 16, which
  // gives "read data" and then "read_data", the form in which cmdhlp joins the words of a request.
  // A " - " standing before the ":" gives an empty name.
  std::size_t c = l.find(':');
  std::size_t s = c == std::string_view::npos ? 0 : c + 1;
  std::size_t d = l.find(" - ");
  if (d == std::string_view::npos || d < s) return "";
  std::string t(rtrim(ltrim(l.substr(s, d - s))));
  for (char& ch : t)
    if (ch == ' ') ch = '_';
  return t;
}

bool namesmacro(std::string_view l) {
  std::size_t b = l.rfind('|');
  if (b == std::string_view::npos) return false;
  // The blank after the extension, together with the one added to the end of the part, makes the
  // extension count only at the end of a word, also when that word ends the line.
  std::string key = vardata::extnsn + " ";
  std::string part(l.substr(b + 1));
  part += ' ';
  return part.find(key) != std::string::npos;
}

// Shows the "## " lines of a macro file; false when it has none or cannot be opened.
bool macrohelp(const std::string& file, int iu) {
  chknam(file);  // in safe mode the help of a macro is read only where macros may be read
  if (!units::open(iu, file, units::mode::snapshot)) return false;
  std::string line;
  int shown = 0;
  while (units::getline(iu, line)) {
    if (line.compare(0, 3, "## ") != 0) continue;
    std::string_view t = rtrim(std::string_view(line).substr(3));
    if (shown++ == 0) {
      show(" ");
      show(afterhead(t));
    } else {
      show(t);
    }
  }
  units::close(iu);
  if (shown > 0) show(" ");
  return shown > 0;
}

// The outcome steers cmdhlp: after notfound it goes on to the listing by words, after nolist it
// stops with an error.
enum class look { shown, notfound, nolist };

// Shows the topic (steps 3 to 6): from a macro file, the topics list, or a macro on "path".
look showtopic(const std::string& topic, std::string_view dir, int iu) {
  // A topic written as a path names a macro file directly; neither the topics list nor "path" is
  // tried for it.
  if (topic.find_first_of("/]") != std::string::npos) {
    std::string f = topic + vardata::extnsn;
    return fexist(f) && macrohelp(f, iu) ? look::shown : look::notfound;
  }
  std::string list = std::string(dir) + "/topics";
  if (!fexist(list)) return look::nolist;
  if (!units::open(iu, list, units::mode::read)) return look::notfound;
  std::string line, file;
  bool found = false;
  while (!found && units::getline(iu, line)) {
    std::string_view l = rtrim(line);
    // Entries that name a macro are passed over here, so such a topic is looked up through "path"
    // below.
    if (l.find('|') == std::string_view::npos || namesmacro(l)) continue;
    if (topicname(l) == topic) {
      file = std::string(dir) + "/" + std::string(rtrim(ltrim(l.substr(l.rfind('|') + 1))));
      found = true;
    }
  }
  // The list is closed before the topic text is opened, as both use unit iu.
  units::close(iu);
  if (found) {
    if (!units::open(iu, file, units::mode::snapshot)) return look::notfound;
    show(" ");
    bool first = true;
    while (units::getline(iu, line)) {
      std::string_view l = rtrim(line);
      // Only the first line of a topic text loses its head, but the topic "topics" loses it on
      // every line.
      if (first || topic == "topics") {
        show(afterhead(l));
      } else {
        show(l);
      }
      first = false;
    }
    units::close(iu);
    show(" ");
    return look::shown;
  }
  int ip = ivar("path", vardata::var, vardata::nvar);
  if (ip == 0) return look::notfound;
  std::string_view p = rtrim(vardata::vardef(ip));
  while (!p.empty()) {
    std::size_t c = p.find(',');
    std::string_view d = rtrim(ltrim(p.substr(0, c)));
    if (!d.empty()) {
      std::string f = std::string(d) + "/" + topic + vardata::extnsn;
      // The first directory that holds the file decides: if that macro has no help lines, later
      // directories are not tried.
      if (fexist(f)) return macrohelp(f, iu) ? look::shown : look::notfound;
    }
    if (c == std::string_view::npos) break;
    p = p.substr(c + 1);
  }
  return look::notfound;
}

bool isletter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

void cmdhlp(const words_t& w, int n, std::string_view dir) {
  // The file unit is the one above the current macro level, so the level must still be below
  // iumax.
  int iu = vardata::iunit + 1;
  if (vardata::iunit >= vardata::iumax) {
    errmsg("Too many open files.");
    return;
  }
  std::string topic;
  for (int i = 1; i <= n; ++i) {
    if (i > 1) topic += '_';
    topic += rtrim(w(i));
  }
  if (n > 0) {
    look r = showtopic(topic, dir, iu);
    if (r == look::shown) return;
    if (r == look::nolist) {
      errmsg("Help topics list cannot be opened.");
      return;
    }
  }
  // The listing: every line of the topics list that holds all the words.
  std::string list = std::string(dir) + "/topics";
  if (!fexist(list) || !units::open(iu, list, units::mode::snapshot)) {
    errmsg("Help topics list cannot be opened.");
    return;
  }
  std::string line, held, heldhead, prevhead, name;
  int nmatch = 0;
  while (units::getline(iu, line)) {
    std::size_t b = line.rfind('|');
    // A line without "|" becomes empty: it matches when help is given no words, but no nonblank
    // word can be found in it.
    std::string l = b == std::string::npos ? std::string() : std::string(rtrim(line.substr(0, b)));
    bool all = true;
    for (int i = 1; i <= n && all; ++i) all = l.find(rtrim(w(i))) != std::string::npos;
    if (!all) continue;
    std::string head;
    std::size_t d = l.find(" - ");
    std::size_t c = l.find(':');
    // A ":" counts as the end of a heading only when it stands before the " - "; a later one is
    // part of the description.
    if (c != std::string::npos && (d == std::string::npos || c < d)) {
      std::string_view hp = std::string_view(l).substr(0, c);
      // Characters other than letters are cut from both ends of the heading: "1. Files" becomes
      // "Files".
      std::size_t f = 0, e = hp.size();
      while (f < e && !isletter(hp[f])) ++f;
      while (e > f && !isletter(hp[e - 1])) --e;
      head = std::string(hp.substr(f, e - f));
      l = std::string(ltrim(std::string_view(l).substr(c + 1)));
      d = l.find(" - ");
    }
    // Short names are padded so that the descriptions line up: in "read - x" the " - " stands at
    // 4, so 7 blanks move it to 11.
    if (d != std::string::npos && d < 11) l = l.substr(0, d) + std::string(11 - d, ' ') + l.substr(d);
    ++nmatch;
    // The first match is held back, since its line is printed only if a second one follows; a lone
    // match shows the topic text instead. Its name ends at the first comma or " - ", whichever
    // comes first, and the trim also removes the padding added above.
    if (nmatch == 1) {
      held = l;
      heldhead = head;
      std::size_t e = held.find(" - ");
      std::size_t cm = held.find(',');
      if (cm != std::string::npos && (e == std::string::npos || cm < e)) e = cm;
      name = std::string(rtrim(held.substr(0, e)));
      name.assign(ltrim(name));
      for (char& ch : name)
        if (static_cast<unsigned char>(ch) <= ' ') ch = '_';
      prevhead = head;
      continue;
    }
    if (nmatch == 2) {
      putlin(2, "Help topics:");
      if (!heldhead.empty()) {
        show(" ");
        show(heldhead);
      }
      show(held);
    }
    // A heading is printed only where it differs from that of the match before, so neighbouring
    // topics share one.
    if (head != prevhead) {
      show(" ");
      if (!head.empty()) show(head);
    }
    show(l);
    prevhead = head;
  }
  units::close(iu);
  if (nmatch == 0) {
    errmsg("No help about the topic " + strq(topic) + ".");
    return;
  }
  // The list was closed above, which leaves unit iu free for showtopic.
  if (nmatch == 1) {
    if (showtopic(name, dir, iu) != look::shown) errmsg("Help topics list is not up to date.");
  }
}

}  // namespace korva
