// The main program of Korva.
#include "lang/msg.h"

int main() { return 0; }
