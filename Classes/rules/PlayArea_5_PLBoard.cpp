/*
 * Builds a whole board description by copying constant geometry tables into the engine-free
 * structure the rules read. A traits struct per board size gathers that size's tables, and one
 * template walks them square by square and then colour by colour. The caller then gets the result
 * by value with its crowd reductions filled in last, from a local table or the shared classic
 * ones. No state is kept between calls.
 */
#include "rules/PlayArea_5_PLBoard.h"

#include "tools/board_geometry.h"

namespace ludo {

namespace {

namespace bg = board_geometry;

ludo::Point point(bg::BoardPoint p) { return {p.x, p.y}; }

// Reductions of a crowd on one square of the six-colour board; the five-colour board keeps the
// classic ones. Seventeen or more stand full-size on the square itself, as the game always did.
const float kSixColourReduction[ludo::kMaxStack + 2] = {0,    0,    0.3f,  0.44f, 0.44f, 0.44f, 0.44f, 0.46f, 0.46f,
                                                        0.46f, 0.48f, 0.48f, 0.48f, 0.54f, 0.54f, 0.54f, 0.58f, 0};

// The geometry of one star board, gathered for starDescription().
#define STAR_BOARD_TRAITS(Name, ns)                                            \
    struct Name {                                                              \
        static constexpr int kColours = ns::kColours;                          \
        static constexpr int kTrackLength = ns::kTrackLength;                  \
        static constexpr const auto& kTrack = ns::kTrack;                      \
        static constexpr const auto& kTrackZOrder = ns::kTrackZOrder;          \
        static constexpr const auto& kHomeColumn = ns::kHomeColumn;            \
        static constexpr const auto& kHomeColumnZOrder = ns::kHomeColumnZOrder; \
        static constexpr const auto& kFinish = ns::kFinish;                    \
        static constexpr const auto& kFinishZOrder = ns::kFinishZOrder;        \
        static constexpr const auto& kBase = ns::kBase;                        \
        static constexpr const auto& kNamePlate = ns::kNamePlate;              \
        static constexpr const auto& kCrown = ns::kCrown;                      \
        static constexpr bg::BoardPoint kDice = ns::kDice;                     \
    };
// Each struct only holds references to the tables of its namespace, so both boards go through one
// template. A further board size needs a namespace with every table named in the macro.
STAR_BOARD_TRAITS(FiveColours, bg::board5)
STAR_BOARD_TRAITS(SixColours, bg::board6)
#undef STAR_BOARD_TRAITS

template <typename G> ludo::BoardDescription starDescription() {
    ludo::BoardDescription b;
    b.colours = G::kColours;
    b.trackLength = G::kTrackLength;
    b.columnPosBase = 100;
    b.finishPosBase = 105;
    b.columnZBase = 100;
    b.finishZBase = 105;
    for (int s = 1; s <= G::kTrackLength; ++s) {
        // Squares count from 1 and the tables from 0: square 1 reads kTrack[0]. The same shift
        // applies below to colours, tokens, column steps and finish spots.
        b.squarePos[s] = point(G::kTrack[s - 1]);
        b.squareZOrder[s] = G::kTrackZOrder[s - 1];
        b.safe[s] = bg::starIsSafe(s);
    }
    for (int k = 1; k <= ludo::kTokens; ++k) b.baseZOrder[k] = k;
    for (int c = 1; c <= G::kColours; ++c) {
        b.startSquare[c] = bg::starStartSquare(c);
        // The track length is needed for the wrap: colour 1 starts on square 1, so two squares
        // before it is 64 on a 65-square track.
        b.lastSquare[c] = bg::starLastSquare(c, G::kTrackLength);
        for (int k = 1; k <= ludo::kTokens; ++k) b.cookeryBasePos[c][k] = point(G::kBase[c - 1][k - 1]);
        for (int t = 1; t <= ludo::kColumnSteps; ++t) {
            b.squarePos[b.columnPosIndex(c, t)] = point(G::kHomeColumn[c - 1][t - 1]);
            b.squareZOrder[b.columnZIndex(c, t)] = G::kHomeColumnZOrder[c - 1][t - 1];
        }
        for (int n = 1; n <= ludo::kTokens; ++n) {
            b.squarePos[b.finishPosIndex(c, n)] = point(G::kFinish[c - 1][n - 1]);
            b.squareZOrder[b.finishZIndex(c, n)] = G::kFinishZOrder[c - 1][n - 1];
        }
        // One dice point serves every colour, while name plates and crowns have their own; the
        // panel sits on the name plate.
        b.dicePos[c] = point(G::kDice);
        b.namePos[c] = point(G::kNamePlate[c - 1]);
        b.panelPos[c] = b.namePos[c];
        b.crownPos[c] = point(G::kCrown[c - 1]);
    }
    return b;
}

}  // namespace

BoardDescription starBoard(int colours) {
    if (colours == 6) {
        ludo::BoardDescription b = starDescription<SixColours>();
        // The index is the number of tokens on the square: 2 give 0.3, 16 give 0.58, and the final
        // entry 17 gives 0.
        for (int n = 0; n < ludo::kMaxStack + 2; ++n) b.stackReduction[n] = kSixColourReduction[n];
        return b;
    }
    ludo::BoardDescription b = starDescription<FiveColours>();
    ludo::fillClassicStackReduction(b);
    return b;
}

}  // namespace ludo
