// The computer's choice of token in Ludo: one fixed strategy that looks no further than the
// current roll, shared by the board against the computer and the online board's auto-play.
// The first rule that finds a movable token decides, the lowest-numbered token within a rule:
//   1. capture: the token's stored position stepped `dice` times round the track (52 followed
//      by 1) equals the position of a token of one of the opponents;
//   2. exact home: a token in the home column whose tag plus the roll makes 6;
//   3. column: any token in the home column;
//   4. leave base: with a six, a token in base;
//   5. any: token numbers drawn from 1 to 4 until a movable one comes up.
// The capture estimate is kept as simple as the game has always played it: it ignores the
// entry to the start square, the turn into the column and safe squares, so a base token with
// a six "aims" at square 6 and a column token with a one at 0, the position of a base token.
// Pure: reads the state, draws only in rule 5, never writes.
#pragma once

#include "rules/LudoRules.h"

namespace computer {

// `offered` holds the movable tokens as bits 1 << k (k = 1..4), as ludo::offerTokens gives
// them; `opponents` the colours whose tokens rule 1 looks at, as bits 1 << c (the human's
// colour against the computer, every other seat online). Returns the chosen token, or 0 when
// none is offered.
int chooseCookery(const ludo::GameState& state, int colour, int opponents, int dice, int offered,
                  ludo::RandomSource& random, int trackLength = 52);

// Every colour 1..colours but `colour`, as bits 1 << c.
int otherColours(int colours, int colour);

// Rule 1's estimate for a token standing at `position`.
int estimatedLanding(int position, int dice, int trackLength = 52);

}  // namespace computer
