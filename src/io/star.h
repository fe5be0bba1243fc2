// STAR text (NMR-STAR, NEF) for the readers of such files, one line at a time: the words of
// a line, quoted values as one word, and what the line is among data blocks, save frames,
// loops and text fields.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/array.h"

namespace korva {

constexpr std::size_t lentag = 80;  // tags are longer than the words of a row

// What a line of STAR text is.
enum class starkind {
  none,  // blank, a delimiter of a text field or a line inside one
  head,  // data_, save_ or global_: a data block or save frame begins or ends
  loop,  // loop_: a loop begins, its tags follow
  stop,  // stop_: the open loop ends
  tag,   // a tag of the open loop, its column starlex::ntag
  row,   // values of the open loop
  item,  // a tag outside a loop, with its value where the line gives it
  other  // any other line outside a loop
};

// Where the lines read so far have left the reader.
struct starlex {
  bool text = false;    // inside a text field between lines opening with ";"
  bool inloop = false;  // a loop is open
  bool rows = false;    // the open loop has had values
  int ntag = 0;         // tags of the open loop
};

// Splits a line (leading blanks ignored) into words w(1..nw), at most maxw, each cut to len
// characters, and says what it is. A word that opens with a single or double quote runs to
// the same quote followed by a blank or the end of the line, and is taken without its quotes;
// a word that opens with "#" begins a comment to the end of the line. A line opening with
// ";" opens or closes a text field. An open loop ends at stop_, at a data block or save
// frame, and at a tag after its values (a loop without stop_); w must hold maxw elements.
starkind starlin(starlex& lx, std::string_view line, Array<std::string>& w, int& nw, int maxw,
                 std::size_t len);

}  // namespace korva
