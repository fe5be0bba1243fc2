/*
 * Builds message text in two steps. The storing routines put values in the next slots of printdata
 * and return placeholders such as "%Ad", which the caller joins into its message; fmtstr later
 * puts the formatted slot values in their place. As a placeholder carries the letter of its slot,
 * the parts of a message may be evaluated in any order. fmtstr leaves the slot count alone, so
 * narg has to go back to 0 between messages or the slots run out.
 */
#include "base/printarg.h"

#include <cmath>
#include <cstdio>

#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/text.h"

namespace korva {

namespace {

constexpr std::size_t maxmsg = maxval;

// Slots count from 1, which is why the slot arrays have maxarg + 1 elements.
int nextslot() {
  if (printdata::narg >= printdata::maxarg) fatmsg("Too many print arguments.");
  return ++printdata::narg;
}

// fmtstr undoes this by subtracting 64, so the two must change together.
char letter(int k) { return static_cast<char>(64 + k); }

// An integer right-aligned in the given number of columns.
std::string cols(int v, int w) {
  std::string s = std::to_string(v);
  return s.size() >= static_cast<std::size_t>(w) ? s : std::string(w - s.size(), ' ') + s;
}

// The slot gets its own copy, so the caller's text may be gone when the message is expanded.
std::string keep(std::string_view t) { return std::string(t.substr(0, maxmsg)); }

}  // namespace

std::string intp(int value) {
  int k = nextslot();
  printdata::iarg[k] = value;
  return std::string{'%', letter(k), 'd'};
}

// The width travels inside the placeholder: width 4 in slot A gives "%A  4d".
std::string intn(int value, int width) {
  int k = nextslot();
  printdata::iarg[k] = value;
  return std::string{'%', letter(k)} + cols(width, 3) + "d";
}

// The number before "r" is a count of digits for numstr, not a column width.
std::string realp(double value, int digits) {
  int k = nextslot();
  printdata::rarg[k] = value;
  return std::string{'%', letter(k)} + cols(digits, 3) + "r";
}

std::string realf(double value, int width, int decimals) {
  int k = nextslot();
  printdata::rarg[k] = value;
  return std::string{'%', letter(k)} + cols(width, 3) + "." + cols(decimals, 2) + "f";
}

std::string reale(double value, int width, int decimals) {
  int k = nextslot();
  printdata::rarg[k] = value;
  return std::string{'%', letter(k)} + cols(width, 3) + "." + cols(decimals, 2) + "e";
}

std::string strp(std::string_view text) {
  int k = nextslot();
  printdata::sarg[k] = keep(text);
  return std::string{'%', letter(k), 's'};
}

// Four columns leave room for a sign: width -10 is written " -10", and fmtstr then aligns the text
// left.
std::string strn(std::string_view text, int width) {
  int k = nextslot();
  printdata::sarg[k] = keep(text);
  return std::string{'%', letter(k)} + cols(width, 4) + "s";
}

std::string strq(std::string_view text) {
  int k = nextslot();
  printdata::sarg[k] = keep(text);
  return std::string{'"', '%', letter(k), 's', '"'};
}

// Takes two slots, one for the count and one for the noun. Every count but 1 gets the plural, 0
// included. The "s" is added first and irregular endings are mended after it: "entry" becomes
// "entrys", then "entries".
std::string plural(int count, std::string_view noun) {
  int k1 = nextslot();
  int k2 = nextslot();
  printdata::iarg[k1] = count;
  std::string s(rtrim(noun));
  if (count != 1) {
    s += 's';
    for (auto [from, to] : {std::pair<const char*, const char*>{"entrys", "entries"},
                            {"childs", "children"}}) {
      std::size_t p = s.find(from);
      if (p != std::string::npos) s = s.substr(0, p) + to;
    }
  }
  printdata::sarg[k2] = keep(s);
  return std::string{'%', letter(k1), 'd', ' ', '%', letter(k2), 's'};
}

namespace {

// Integer of a field piece, blanks ignored; 0 when it is none.
int fieldint(std::string_view t) {
  long long v = 0;
  if (!readint(t.substr(0, 5), v)) return 0;
  return static_cast<int>(v);
}

// The e, f and g forms are made in 20 columns and lose their leading blanks, so the field width is
// left for fmtstr to apply.
std::string valuetext(char conv, int slot, int width, int prec) {
  using namespace printdata;
  if (prec > 9) prec = 9;
  if (prec < 0) prec = 0;
  switch (conv) {
    case 'd':
      return std::to_string(iarg[slot]);
    case 'r':
      return numstr(rarg[slot], width);
    case 'e':
      return std::string(ltrim(fmte(rarg[slot], 20, prec, 0, 1)));
    case 'f':
      return std::string(ltrim(fmtf(rarg[slot], 20, prec)));
    case 'g':
      return std::string(ltrim(fmtg(rarg[slot], 20, prec, 0, 1)));
    default:
      return sarg[slot];
  }
}

}  // namespace

std::string fmtstr(std::string_view text) {
  text = rtrim(text);
  std::string out;
  out.reserve(std::min<std::size_t>(maxmsg, text.size() + 64));
  int prev = 0;
  std::size_t i = 0, n = text.size();
  auto put = [&](std::string_view s) {
    if (out.size() < maxmsg) out.append(s.substr(0, maxmsg - out.size()));
  };
  while (i < n && out.size() < maxmsg) {
    char c = text[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    // The field runs up to the next conversion letter or "%". Slot names are capitals, "[", "\" or
    // "]", so none of them ends it early.
    while (j < n && text[j] != '%' && std::string_view("drefgs").find(text[j]) == std::string_view::npos)
      ++j;
    if (j >= n) break;  // a "%" without conversion letter is dropped with the rest
    // "%%" prints one "%"; anything between the two signs is dropped.
    if (text[j] == '%') {
      out += '%';
      i = j + 1;
      continue;
    }
    char conv = text[j];
    std::size_t p = i + 1;
    int slot;
    if (p < j && text[p] >= 'A' && text[p] <= 'A' + printdata::maxarg - 1) {
      slot = text[p] - 64;
      ++p;
    } else {
      // Without a letter the slot after the last one used is taken, so a leading "%d" reads slot
      // 1.
      slot = prev + 1;
    }
    prev = slot;
    std::string_view fld = text.substr(p, std::min<std::size_t>(j - p, 10));
    int width = 0, prec = 0;
    std::size_t dot = fld.find('.');
    if (dot != std::string_view::npos) {
      prec = fieldint(fld.substr(dot + 1));
      width = dot == 0 ? 0 : fieldint(fld.substr(0, dot));
    } else {
      width = fieldint(fld);
    }
    if (slot < 1 || slot > printdata::maxarg) {
      i = j + 1;
      continue;
    }
    // The value goes straight to the output and is not scanned again, so a "%" in a string
    // argument prints as it stands.
    std::string v = valuetext(conv, slot, width, prec);
    // The width was the digit count here; kept, it would pad or cut the number.
    if (conv == 'r') width = 0;
    std::size_t len = rtrim(v).size();
    std::size_t aw = static_cast<std::size_t>(std::abs(width));
    if (width == 0) {
      put(std::string_view(v).substr(0, len));
    } else if (len > aw) {
      // An integer too wide for its field is printed whole, as 12345 in width 3; other values lose
      // their right end.
      put(std::string_view(v).substr(0, conv == 'd' ? len : aw));
    } else if (width > 0) {
      put(std::string(aw - len, ' '));
      put(std::string_view(v).substr(0, len));
    } else {
      put(std::string_view(v).substr(0, len));
      put(std::string(aw - len, ' '));
    }
    i = j + 1;
  }
  if (out.size() > maxmsg) out.resize(maxmsg);
  return out;
}

}  // namespace korva
