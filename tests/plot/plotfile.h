// The plot tests' fixture: plot statements run as the interpreter runs them, the texts of a
// fresh file's header and trailer, and the file's body read back once it is closed. Every
// PostScript file a test writes must render in a PostScript interpreter without a message.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/store.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "lang/hooks.h"
#include "lang/vars.h"
#include "plot/grafdata.h"
#include "plot/plot.h"
#include "plot/psfile.h"
#include "plot/register.h"

namespace korva::testsupport {

namespace fs = std::filesystem;
using lines_t = std::vector<std::string>;

// The header, prolog and setup of a portrait file, up to the empty line after the graphics
// comment.
inline const lines_t header = {
    "%!PS-Adobe-3.0 EPSF-3.0",
    "%%Creator: Vantel",
    "%%Pages: 1",
    "%%DocumentFonts: (atend)",
    "%%BoundingBox: 40 40 540 790",
    "%%EndComments",
    "%%BeginProlog",
    "%",
    "% ------ Definitions ------",
    "%",
    "/vanteldict 20 dict def",
    "vanteldict begin",
    "/font { exch findfont exch scalefont setfont } def",
    "/arcpath { /te exch def /tb exch def /b exch def",
    "           /a exch def /y exch def /x exch def newpath",
    "           x y translate 1 b a div scale 0 0 a tb te arc",
    "           1 a b div scale 0 x sub 0 y sub translate",
    "           te tb sub 359.9 ge { closepath } if } def",
    "/rect { newpath 4 copy moveto pop exch lineto 3 copy",
    "        pop lineto exch lineto pop closepath } def",
    "/area { fillmode } def",
    "/borderarea { gsave fillmode grestore stroke } def",
    "/paint { gsave /sat exch def currentrgbcolor sat add",
    "         exch sat add 3 -1 roll sat add 3 1 roll exch",
    "         setrgbcolor fill grestore } def",
    "/hatch { gsave /angle exch def /spacing exch def ",
    "         setlinewidth clip pathbbox",
    "         2 { 3 index 2 index add 2 div } repeat",
    "         translate angle rotate",
    "         2 { 3 index 2 index sub } repeat",
    "         dup mul exch dup mul add sqrt 2 div ",
    "         /delta exch def pop pop pop pop",
    "         delta -1 mul spacing delta {",
    "         newpath dup delta -1 mul exch moveto",
    "         delta exch lineto stroke } for grestore } def",
    "end",
    "%%EndProlog",
    "%%BeginSetup",
    "",
    "% ------ Initializations ------",
    "",
    "1 setlinejoin",
    "300 425 translate",
    "0 0 0 setrgbcolor",
    "1 setlinewidth",
    "[ ] 0 setdash",
    "/fillmode { } def",
    "%%EndSetup",
    "%%Page: 1 1",
    "/saveobj save def",
    "vanteldict begin",
    "",
    "% ------ Graphics ------",
    "",
};

// The trailer of a file without text.
inline const lines_t trailer = {"",        "% ------ Trailer ------", "", "end", "saveobj restore",
                         "showpage", "%%Trailer",              "%%DocumentFonts: "};

inline lines_t readlines(const fs::path& p) {
  std::ifstream f(p);
  lines_t l;
  for (std::string s; std::getline(f, s);) l.push_back(s);
  return l;
}

inline void expectlines(const lines_t& want, const lines_t& got) {
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    EXPECT_EQ(i < want.size() ? want[i] : "(none)", i < got.size() ? got[i] : "(none)")
        << "line " << i + 1;
  }
}

// The plot statement with words split at blanks; what it printed, the error flag cleared.
inline std::string plot(const std::string& stmt) {
  Array<std::string> w{"w"};
  salo(w, 50, 0);
  int n = 0;
  std::istringstream in(stmt);
  for (std::string s; in >> s;) w(++n) = s;
  testsupport::capture c;
  cmdplo(w, n);
  if (!haverr()) getgrf(w, n);
  std::string out = c.stop();
  clrerr();
  return out;
}

class plotfile : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::store();
    inivar();
    clrerr();
    msgdata::infos = msgdata::infof = 3;
    regplot();  // the plot values of expressions
    ginit();
    char tmpl[] = "/tmp/korva-plot-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    if (!grafdata::grf.closed) gclose();
    clrerr();
    // Every file written renders without an error.
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().extension() != ".ps") continue;
      const std::string cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage '" +
                              e.path().string() + "' > '" + (dir / "gs.log").string() + "' 2>&1";
      EXPECT_EQ(std::system(cmd.c_str()), 0) << e.path() << " does not render";
      std::ifstream log(dir / "gs.log");
      std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
      EXPECT_EQ(text, "") << e.path();
    }
    fs::remove_all(dir);
  }

  // A fresh file, its text unrotated (opening a file keeps the rotation of the last one).
  std::string open(const std::string& name = "t") {
    grafdata::grf.rotate = false;
    return plot("ps " + (dir / name).string());
  }

  // The lines between the setup and the trailer of the file name.ps, once it is closed.
  lines_t body(const std::string& name = "t") {
    if (!grafdata::grf.closed) plot("close");
    lines_t l = readlines(dir / (name + ".ps"));
    if (l.size() < header.size() + trailer.size()) return {"(short file)"};
    return lines_t(l.begin() + static_cast<long>(header.size()),
                   l.end() - static_cast<long>(trailer.size()));
  }

  fs::path dir;
};

}  // namespace korva::testsupport
