#include "lang/params.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "../support/capture.h"
#include "base/msg.h"
#include "lang/vars.h"

namespace korva {
namespace {

// Runs params over the words and returns what it printed (empty on success); kept words
// come back in kept.
std::string parse(std::initializer_list<const char*> ws, const char* spec,
                  std::string* kept = nullptr, std::string prefix = "") {
  Array<std::string> w{"w"};
  salo(w, static_cast<int>(ws.size()) + 1, 0);
  int n = 0;
  for (const char* s : ws) w(++n) = s;
  setcmd(prefix);
  clrerr();
  testsupport::capture cap;
  params(w, n, spec);
  std::string out = cap.stop();
  if (kept) {
    kept->clear();
    for (int i = 1; i <= n; ++i) *kept += (i > 1 ? " " : "") + w(i);
  }
  EXPECT_EQ(haverr(), !out.empty()) << out;
  clrerr();
  return out;
}

void setv(const char* name, const char* value) {
  clrerr();
  setvar(name, value, 0);
  ASSERT_FALSE(haverr());
}

TEST(Params, DefaultsBoundsAndAbbreviations) {
  EXPECT_EQ(parse({}, "steps=0<=@i=100 level=@i=0"), "");
  EXPECT_EQ(getpar("steps"), "100");
  EXPECT_EQ(iparam("steps"), 100);
  EXPECT_FALSE(havpar("steps"));
  EXPECT_EQ(parse({"s=5"}, "steps=0<=@i=100 level=@i=0"), "");  // an unambiguous prefix
  EXPECT_EQ(iparam("steps"), 5);
  EXPECT_TRUE(havpar("steps"));
  EXPECT_EQ(parse({"steps=-1"}, "steps=0<=@i=100"),
            "*** ERROR: Illegal value \"-1\" for parameter \"steps\". It takes an integer of at least 0.\n");
  struct {
    const char* v;
    bool ok;
  } link[] = {{"0", false}, {"1", true}, {"2", true}, {"3", false}};
  for (auto& c : link) {
    std::string w = std::string("link=") + c.v;
    EXPECT_EQ(parse({w.c_str()}, "link=0<@i<3=1").empty(), c.ok) << c.v;
  }
  // A text after the type code that is no "<" bound sets no bound.
  EXPECT_EQ(parse({"weight=-2"}, "weight=@r>=0.0=1.0"), "");
  EXPECT_DOUBLE_EQ(rparam("weight"), -2.0);
  EXPECT_EQ(getpar("weight"), "-2.0");
}

TEST(Params, Ranges) {
  EXPECT_EQ(parse({"levels=5.."}, "levels=@ii=-99999..99999"), "");
  int lo, hi;
  irange("levels", lo, hi);
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(hi, 99999);
  EXPECT_EQ(getpar("levels"), "5,99999");
  EXPECT_EQ(parse({"r=..5"}, "r=@ii=1..10"), "");
  EXPECT_EQ(getpar("r"), "1,5");
  EXPECT_EQ(parse({"r=7..3"}, "r=@ii=1..10"),
            "*** ERROR: Illegal value \"7..3\" for parameter \"r\". It takes a range of integers lo..hi.\n");
  EXPECT_EQ(parse({"x=0.5..2"}, "x=@rr=0.0..10.0"), "");
  double a, b;
  rrange("x", a, b);
  EXPECT_DOUBLE_EQ(a, 0.5);
  EXPECT_DOUBLE_EQ(b, 2.0);
}

// A range of one value is a range; the bounds of the format apply to its two ends.
TEST(Params, RangesOfOneValueAndBounds) {
  struct {
    const char* word;
    const char* spec;
    bool ok;
    const char* text;  // the normalised value when ok
  } cases[] = {
      {"r=5..5", "r=@ii=1..10", true, "5,5"},
      {"r=5", "r=@ii=1..10", true, "5,5"},
      {"r=5-5", "r=@ii=1..10", true, "5,5"},
      {"r=5..5", "r=5<=@ii<=5", true, "5,5"},
      {"r=4..5", "r=5<=@ii<=5", false, ""},
      {"r=5..6", "r=5<=@ii<=5", false, ""},
      {"r=5..5", "r=5<@ii<=9", false, ""},
      {"r=9..9", "r=5<@ii<9", false, ""},
      {"r=-7..-7", "r=@ii=-99999..99999", true, "-7,-7"},
      {"x=2.5..2.5", "x=@rr=0.0..10.0", true, "2.5,2.5"},
      {"x=2.5..2.5", "x=2.5<=@rr<=2.5", true, "2.5,2.5"},
  };
  for (auto& c : cases) {
    std::string want =
        c.ok ? "" : std::string("*** ERROR: Illegal value \"") + (std::strchr(c.word, '=') + 1) +
                        "\" for parameter \"" + std::string(c.word, std::strchr(c.word, '=')) + "\".";
    const std::string got = parse({c.word}, c.spec);
    EXPECT_EQ(c.ok ? got : got.substr(0, want.size()), want) << c.word << " " << c.spec;
    if (!c.ok) EXPECT_NE(got.find(". It takes a range of "), std::string::npos) << got;
    if (c.ok) {
      EXPECT_EQ(getpar(std::string(c.word, std::strchr(c.word, '='))), c.text) << c.word;
    }
  }
  EXPECT_EQ(parse({"r=5..5"}, "r=@ii=1..10"), "");
  int lo = 0, hi = 0;
  irange("r", lo, hi);
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(hi, 5);
}

// An illegal value is reported with what the entry takes: its keywords, its type and its
// bounds as the format writes them.
TEST(Params, IllegalValueNamesWhatTheParameterTakes) {
  struct {
    const char* word;
    const char* spec;
    const char* takes;
  } cases[] = {
      {"action=foo", "action=insert|mean|list=list", "one of insert, mean, list"},
      {"n=x", "n=@i=1", "an integer"},
      {"n=-1", "n=0<=@i=1", "an integer of at least 0"},
      {"n=0", "n=0<@i<3=1", "an integer above 0 and below 3"},
      {"p=2", "p=0.0<@r<=1.0=1.0", "a real number above 0.0 and at most 1.0"},
      {"p=1", "p=@r<=0.67=0.0", "a real number of at most 0.67"},
      {"r=9..1", "r=@rr=0.0..4.0", "a range of reals lo..hi"},
      {"w=-1", "w=@r>=0.0=1.0", ""},  // no bound: accepted
      {"e=x", "e=", "no value"},
  };
  for (auto& c : cases) {
    const std::string name(c.word, std::strchr(c.word, '='));
    const std::string want =
        *c.takes ? "*** ERROR: Illegal value \"" + std::string(std::strchr(c.word, '=') + 1) +
                       "\" for parameter \"" + name + "\". It takes " + c.takes + ".\n"
                 : "";
    EXPECT_EQ(parse({c.word}, c.spec), want) << c.word << " " << c.spec;
  }
}

TEST(Params, PositionalWordsFillEntriesByPositionAmongAllWords) {
  EXPECT_EQ(parse({"a", "x=1", "b"}, "u=* x=* w=*"), "");
  EXPECT_EQ(getpar("u"), "a");
  EXPECT_EQ(getpar("x"), "1");
  EXPECT_EQ(getpar("w"), "b");
  EXPECT_EQ(parse({"x=1", "a", "b"}, "u=* x=* w=*"), "*** ERROR: Duplicate parameter \"x\".\n");
  EXPECT_EQ(parse({"a", "b"}, "file=@f.grf"), "*** ERROR: Illegal parameter \"b\".\n");
  EXPECT_EQ(parse({"demo"}, "file=@f.grf"), "");
  EXPECT_EQ(getpar("file"), "demo.grf");
}

TEST(Params, ChoicesOptionsAndKeptWords) {
  EXPECT_EQ(parse({"autoscale=x"}, "autoscale=on|off|x|y|x,y=on"), "");
  EXPECT_EQ(iparam("autoscale"), 3);
  EXPECT_EQ(parse({"autoscale=x,"}, "autoscale=on|off|x|y|x,y=on"), "");
  EXPECT_EQ(getpar("autoscale"), "x,y");
  EXPECT_EQ(iparam("autoscale"), 5);
  EXPECT_EQ(parse({"autoscale=o"}, "autoscale=on|off|x|y|x,y=on"),
            "*** ERROR: Illegal value \"o\" for parameter \"autoscale\". It takes one of on, off, x, y, x,y.\n");
  EXPECT_EQ(parse({"delete", "list"}, "delete|list"),
            "*** ERROR: Duplicate or contradicting option \"list\".\n");
  EXPECT_EQ(parse({"appe"}, "append"), "");
  EXPECT_TRUE(option("append"));
  EXPECT_EQ(parse({"app"}, "append"), "*** ERROR: Illegal parameter \"app\".\n");
  std::string kept;
  EXPECT_EQ(parse({"a", "info=full", "inf=full", "info", "b=2"}, "** info*==*=", &kept), "");
  EXPECT_EQ(getpar("info"), "full");
  EXPECT_EQ(kept, "a inf=full info b=2");
  EXPECT_EQ(parse({"q=1"}, "p=*"), "*** ERROR: Unknown parameter name \"q\".\n");
  EXPECT_EQ(parse({"p"}, "p=*"), "*** ERROR: Missing value for parameter \"p\".\n");
  EXPECT_EQ(parse({"opt=1"}, "p=* opt"), "*** ERROR: Option \"opt\" must not have a value.\n");
  EXPECT_EQ(parse({}, "p=@i"), "*** ERROR: Missing parameter \"p\".\n");
}

TEST(Params, DefaultsFromVariables) {
  setv("md_temperature", "300.0");
  EXPECT_EQ(parse({}, "temperature=@r=100.0", nullptr, "md"), "");
  EXPECT_DOUBLE_EQ(rparam("temperature"), 300.0);
  EXPECT_TRUE(havpar("temperature"));
  setv("md_temperature", "hot");
  EXPECT_EQ(parse({}, "temperature=@r=100.0", nullptr, "md"),
            "*** ERROR: Illegal value \"hot\" for parameter \"temperature\" from variable "
            "\"md_temperature\". It takes a real number.\n");
  setv("read_seq_verbose", "1");
  EXPECT_EQ(parse({}, "verbose", nullptr, "read seq"), "");
  EXPECT_TRUE(option("verbose"));
}

// The less common forms of an entry text, one row each: the words, the entry text,
// what params prints, and the value one entry then has ("" for no check).
TEST(Params, FormsOfTheSpecification) {
  setv("hd_temperature", "300.0");
  setv("t_delete", "1");
  setv("t_quiet", "0");
  setv("u_verbose", "abc");
  struct {
    std::initializer_list<const char*> words;
    const char* spec;
    const char* prefix;
    const char* out;
    const char* entry;
    const char* value;
  } cases[] = {
      // An extension taken from an earlier entry, after a text or alone.
      {{"seq", "x"}, "action=pdb|seq=pdb file=@f.$action", "", "", "file", "x.seq"},
      {{"file=data"}, "ext=*=.dat file=@f$ext", "", "", "file", "data.dat"},
      {{"x"}, "file=@f$nope", "", "*** ERROR: Illegal use of \"$\" in format.\n", "", ""},
      {{"x"}, "file=@f$ext ext=*=.dat", "", "*** ERROR: Illegal use of \"$\" in format.\n", "",
       ""},
      {{"al=1"}, "alpha=* alps=*", "", "*** ERROR: Ambiguous parameter name \"al\".\n", "", ""},
      // A head sets the prefix; a ":" after an "=" is no head.
      {{}, "hd:temperature=@r=1.0", "", "", "temperature", "300.0"},
      {{}, "x=*=a:b", "", "", "x", "a:b"},
      // Entries never matched by name: a name=value word naming one is kept under "**".
      {{"1", "2", "x=5"}, "*x=@r *y=@r **", "", "", "y", "2.0"},
      // A blank default stays blank; an empty format takes only an empty value.
      {{}, "significant=@i=", "", "", "significant", ""},
      {{"e="}, "e=", "", "", "e", ""},
      {{"e=x"}, "e=", "", "*** ERROR: Illegal value \"x\" for parameter \"e\". It takes no value.\n", "", ""},
      // A positional word that falls on an option entry gives the option.
      {{"a", "b"}, "u=* opt", "", "*** ERROR: Illegal parameter \"b\".\n", "", ""},
      // Option defaults: a true variable gives its option and closes its group, a false one
      // changes nothing, one that is no logical expression is an error.
      {{}, "delete|list quiet", "t", "", "", ""},
      {{}, "verbose", "u",
       "*** ERROR: Illegal value \"abc\" for option \"verbose\" from variable \"u_verbose\".\n",
       "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spec);
    EXPECT_EQ(parse(c.words, c.spec, nullptr, c.prefix), c.out);
    if (*c.entry) EXPECT_EQ(getpar(c.entry), c.value);
  }
  std::string kept;
  EXPECT_EQ(parse({"1", "2", "x=5"}, "*x=@r *y=@r **", &kept), "");
  EXPECT_EQ(getpar("x"), "1.0");
  EXPECT_EQ(kept, "x=5");
  EXPECT_EQ(parse({"a", "b"}, "u=* opt *"), "");
  EXPECT_TRUE(option("opt"));
  EXPECT_EQ(parse({}, "delete|list quiet", nullptr, "t"), "");
  EXPECT_TRUE(option("delete"));
  EXPECT_FALSE(option("list"));
  EXPECT_FALSE(option("quiet"));
}

TEST(Params, SetcmdPrefix) {
  setcmd("read seq");
  EXPECT_EQ(paramdata::prefix, "read_seq_");
  setcmd("a=b");
  EXPECT_EQ(paramdata::prefix, "");
  setcmd(std::string(32, 'x'));
  EXPECT_EQ(paramdata::prefix, std::string(32, 'x'));
}

TEST(Params, TooManyEntriesAreReported) {
  std::string spec;
  for (int i = 1; i <= 101; ++i) spec += "o" + std::to_string(i) + " ";
  EXPECT_EQ(parse({}, spec.c_str()), "*** ERROR: Too many parameter entries.\n");
}

TEST(ParamsDeathTest, UnknownNameIsFatal) {
  parse({}, "p=@i=1");
  EXPECT_DEATH(
      {
        testsupport::stdout_to_stderr();
        iparam("nope");
      },
      "Illegal parameter \"nope\"");
}

}  // namespace
}  // namespace korva
