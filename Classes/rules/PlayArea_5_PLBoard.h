// The five- and six-colour star boards as plain data for the Ludo rules: 13 track squares per
// colour (65 or 78 in all), start square 13 (c - 1) + 1, last square two before it, safe
// squares at every start and eight after it, every place a token can stand with its z-order,
// and the crowd reductions of each size. No engine types, so the rules bench can use it too.
#pragma once

#include "rules/LudoBoard.h"

namespace ludo {

// The star board of `colours` (5 or 6; any other value gives the five-colour board).
BoardDescription starBoard(int colours);

}  // namespace ludo
