// The plot folder's part in the statement table and the slot of the expression evaluator.
#pragma once

namespace korva {

// Enters the built-in plot statement, installs the plot values of expressions and marks no
// plot file open; the main program calls it once at start-up.
void regplot();

}  // namespace korva
