/*
 * Turns a roll and a mask of movable tokens into one token number by running the rules as separate
 * passes over tokens 1 to 4, so an earlier rule beats a lower token number. The helpers supply the
 * landing square and the mask of opponents; the game state is only read.
 */
#include "rules/ComputerPlayer.h"

namespace computer {

namespace {
bool isOffered(int offered, int token) { return (offered & (1 << token)) != 0; }
}  // namespace

// Walks square by square so that the wrap needs no arithmetic: from 50 with a four on 52 squares
// it passes 51, 52 and 1 and returns 2.
int estimatedLanding(int position, int dice, int trackLength) {
    int square = position;
    for (int i = 0; i < dice; ++i) square = square >= trackLength ? 1 : square + 1;
    return square;
}

int otherColours(int colours, int colour) {
    int bits = 0;
    for (int c = 1; c <= colours && c < ludo::kSlots; ++c)
        if (c != colour) bits |= 1 << c;
    return bits;
}

int chooseCookery(const ludo::GameState& state, int colour, int opponents, int dice, int offered,
                  ludo::RandomSource& random, int trackLength) {
    // Clearing the other bits before the zero test is what lets the drawing loop at the end
    // finish: at least one number it can draw is then offered.
    offered &= 0x1e;  // tokens 1..4
    if (offered == 0 || colour < 1 || colour >= ludo::kSlots) return 0;
    const int (&own)[ludo::kSlots] = state.cookery_current[colour];
    const int (&tags)[ludo::kSlots] = state.cookery_tag[colour];

    for (int k = 1; k <= ludo::kTokens; ++k) {
        if (!isOffered(offered, k)) continue;
        const int estimate = estimatedLanding(own[k], dice, trackLength);
        for (int e = 1; e < ludo::kSlots; ++e) {
            if (e == colour || !(opponents & (1 << e))) continue;
            for (int h = 1; h <= ludo::kTokens; ++h)
                if (state.cookery_current[e][h] == estimate) return k;
        }
    }
    for (int k = 1; k <= ludo::kTokens; ++k)
        if (isOffered(offered, k) && tags[k] >= 1 && tags[k] + dice == 6) return k;
    for (int k = 1; k <= ludo::kTokens; ++k)
        if (isOffered(offered, k) && tags[k] >= 1) return k;
    if (dice == 6) {
        for (int k = 1; k <= ludo::kTokens; ++k)
            if (isOffered(offered, k) && own[k] == 0) return k;
    }
    for (;;) {
        const int k = random.nextInt(1, ludo::kTokens);
        if (isOffered(offered, k)) return k;
    }
}

}  // namespace computer
