/*
 * Copies the geometry tables of the four-colour board into one description, built on first use and
 * then shared read-only; seat changes work on a copy of it. A place is looked up in two steps: its
 * kind picks the table and, for column and finish, a formula with the colour picks the entry, with
 * separate formulas for points and z-orders. Crowding is kept apart from places: stackSlot joins a
 * fixed table of offsets with the reductions that the board carries itself.
 */
#include "rules/LudoBoard.h"

#include "tools/board_geometry.h"

namespace ludo {
namespace {

namespace b4 = board_geometry::board4;

Point toPoint(board_geometry::BoardPoint p) { return {p.x, p.y}; }

// A description counts squares, colours, steps and tokens from 1, the geometry tables from 0,
// hence the - 1 in the table reads.
BoardDescription makeFourColourBoard() {
    BoardDescription board;
    board.colours = b4::kColours;
    board.trackLength = b4::kTrackLength;
    for (int s = 1; s <= b4::kTrackLength; ++s) {
        board.squarePos[s] = toPoint(b4::kTrack[s - 1]);
        board.squareZOrder[s] = b4::kTrackZ[s - 1];
    }
    for (int square : b4::kSafeSquares) board.safe[square] = true;
    for (int c = 1; c <= b4::kColours; ++c) {
        board.startSquare[c] = b4::kStartSquare[c - 1];
        board.lastSquare[c] = b4::kLastSquare[c - 1];
        for (int t = 1; t <= kColumnSteps; ++t) {
            // With the default bases, colour 1 has its column steps at 101..105 and its finishing
            // spots at 106..109, and colour 2 starts at 121, so the rows do not overlap. The
            // z-order bases lie 20 higher, so there colour 1 starts at 121; the two kinds of index
            // must not be mixed.
            board.squarePos[board.columnPosIndex(c, t)] = toPoint(b4::kHomeColumn[c - 1][t - 1]);
            board.squareZOrder[board.columnZIndex(c, t)] = b4::kHomeColumnZ[c - 1][t - 1];
        }
        for (int n = 1; n <= kTokens; ++n) {
            board.squarePos[board.finishPosIndex(c, n)] = toPoint(b4::kFinish[c - 1][n - 1]);
            board.squareZOrder[board.finishZIndex(c, n)] = b4::kFinishZ[c - 1][n - 1];
        }
        for (int k = 1; k <= kTokens; ++k) board.cookeryBasePos[c][k] = toPoint(b4::kBase[c - 1][k - 1]);
        board.dicePos[c] = toPoint(b4::kDice[c - 1]);
        board.panelPos[c] = toPoint(b4::kPanel[c - 1]);
        board.namePos[c] = toPoint(b4::kName[c - 1]);
        board.crownPos[c] = toPoint(b4::kCrown[c - 1]);
    }
    // Base z-order depends on the token alone, so withSeats has nothing of it to move.
    for (int k = 1; k <= kTokens; ++k) board.baseZOrder[k] = 1;
    fillClassicStackReduction(board);
    return board;
}

// Offsets by crowd size; a larger crowd reuses the first rows of a smaller pattern and adds
// its own last row, as drawn in the table below.
struct Offset {
    int8_t x, y;
};
// The row is the crowd size, the column the token's number in the crowd less one. Entries a row
// leaves out are zero, so stackSlot tests i against the count before it reads.
constexpr Offset kStack[kMaxStack + 1][kMaxStack] = {
    {},
    {{0, 0}},
    {{-10, 0}, {10, 0}},
    {{-12, 0}, {0, 0}, {12, 0}},
    {{0, 10}, {-12, -10}, {0, -10}, {12, -10}},
    {{-10, 10}, {10, 10}, {-12, -10}, {0, -10}, {12, -10}},
    {{-12, 10}, {0, 10}, {12, 10}, {-12, -10}, {0, -10}, {12, -10}},
    {{-12, 12}, {0, 12}, {12, 12}, {-12, 0}, {0, 0}, {12, 0}, {0, -12}},
    {{-12, 12}, {0, 12}, {12, 12}, {-12, 0}, {0, 0}, {12, 0}, {-10, -12}, {10, -12}},
    {{-12, 12}, {0, 12}, {12, 12}, {-12, 0}, {0, 0}, {12, 0}, {-12, -12}, {0, -12}, {12, -12}},
    {{-13, 14}, {0, 14}, {13, 14}, {-13, 6}, {0, 6}, {13, 6}, {-13, -4}, {0, -4}, {13, -4}, {0, -14}},
    {{-13, 14}, {0, 14}, {13, 14}, {-13, 6}, {0, 6}, {13, 6}, {-13, -4}, {0, -4}, {13, -4}, {-10, -14}, {10, -14}},
    {{-13, 14}, {0, 14}, {13, 14}, {-13, 6}, {0, 6}, {13, 6}, {-13, -4}, {0, -4}, {13, -4}, {-13, -14}, {0, -14},
     {13, -14}},
    {{-13, 14}, {0, 14}, {13, 14}, {-13, 7}, {0, 7}, {13, 7}, {-13, 0}, {0, 0}, {13, 0}, {-13, -7}, {0, -7},
     {13, -7}, {0, -14}},
    {{-13, 14}, {0, 14}, {13, 14}, {-13, 7}, {0, 7}, {13, 7}, {-13, 0}, {0, 0}, {13, 0}, {-13, -7}, {0, -7},
     {13, -7}, {-10, -14}, {10, -14}},
    {{-13, 14}, {0, 14}, {13, 14}, {-13, 7}, {0, 7}, {13, 7}, {-13, 0}, {0, 0}, {13, 0}, {-13, -7}, {0, -7},
     {13, -7}, {-13, -14}, {0, -14}, {13, -14}},
    // The sixteenth shares the fifteenth's place.
    {{-13, 14}, {0, 14}, {13, 14}, {-13, 7}, {0, 7}, {13, 7}, {-13, 0}, {0, 0}, {13, 0}, {-13, -7}, {0, -7},
     {13, -7}, {-13, -14}, {0, -14}, {13, -14}, {13, -14}},
};

}  // namespace

// The colour plays no part for a track square. The index is not checked here, so it has to fit the
// kind: a token for Base, a square for Track, a step or spot for the others.
Point BoardDescription::pointOf(int colour, Place place) const {
    switch (place.kind) {
    case Place::Base: return cookeryBasePos[colour][place.index];
    case Place::Track: return squarePos[place.index];
    case Place::Column: return squarePos[columnPosIndex(colour, place.index)];
    case Place::Finish: return squarePos[finishPosIndex(colour, place.index)];
    }
    return {};
}

int BoardDescription::zOrderOf(int colour, Place place) const {
    switch (place.kind) {
    case Place::Base: return baseZOrder[place.index];
    case Place::Track: return squareZOrder[place.index];
    case Place::Column: return squareZOrder[columnZIndex(colour, place.index)];
    case Place::Finish: return squareZOrder[finishZIndex(colour, place.index)];
    }
    return 0;
}

const BoardDescription& fourColourBoard() {
    // The static is built by the first call and lives until the program ends, so callers may keep
    // the reference.
    static const BoardDescription board = makeFourColourBoard();
    return board;
}

// Reads come from `board` and writes go to `seated`, so seats can be exchanged: with seat 3 for
// colour 1 and seat 1 for colour 3, colour 3 still gets the untouched row of colour 1.
BoardDescription withSeats(const BoardDescription& board, const int seatOfColour[kSlots]) {
    BoardDescription seated = board;
    for (int c = 1; c <= board.colours; ++c) {
        const int s = seatOfColour[c];
        // A seat outside 1..colours counts like 0: the colour keeps the rows it got with the copy.
        if (s < 1 || s > board.colours || s == c) continue;
        seated.startSquare[c] = board.startSquare[s];
        seated.lastSquare[c] = board.lastSquare[s];
        for (int k = 1; k <= kTokens; ++k) seated.cookeryBasePos[c][k] = board.cookeryBasePos[s][k];
        for (int t = 1; t <= kColumnSteps; ++t) {
            seated.squarePos[board.columnPosIndex(c, t)] = board.squarePos[board.columnPosIndex(s, t)];
            seated.squareZOrder[board.columnZIndex(c, t)] = board.squareZOrder[board.columnZIndex(s, t)];
        }
        for (int n = 1; n <= kTokens; ++n) {
            seated.squarePos[board.finishPosIndex(c, n)] = board.squarePos[board.finishPosIndex(s, n)];
            seated.squareZOrder[board.finishZIndex(c, n)] = board.squareZOrder[board.finishZIndex(s, n)];
        }
        seated.dicePos[c] = board.dicePos[s];
        seated.panelPos[c] = board.panelPos[s];
        seated.namePos[c] = board.namePos[s];
        seated.crownPos[c] = board.crownPos[s];
    }
    return seated;
}

StackSlot stackSlot(const BoardDescription& board, int count, int i) {
    StackSlot slot;
    if (count < 1) return slot;
    // Crowds of 17 and more share entry 17, so the index stays inside the table however large the
    // count is.
    slot.reduction = board.stackReduction[count > kMaxStack ? kMaxStack + 1 : count];
    // On the classic table the third of three tokens gets offset (12, 0) and reduction 0.34. An i
    // outside 1..count keeps the zero offset but still gets the reduction.
    if (count <= kMaxStack && i >= 1 && i <= count) {
        slot.offset = {static_cast<float>(kStack[count][i - 1].x), static_cast<float>(kStack[count][i - 1].y)};
    }
    return slot;
}

void fillClassicStackReduction(BoardDescription& board) {
    // Indexed by crowd size: a single token has no reduction, sixteen have 0.48, and the closing 0
    // is what stackSlot returns for larger crowds.
    const float byCount[kMaxStack + 2] = {0,    0,    0.2f, 0.34f, 0.34f, 0.34f, 0.34f, 0.36f, 0.36f,
                                          0.36f, 0.38f, 0.38f, 0.38f, 0.44f, 0.44f, 0.44f, 0.48f, 0};
    for (int n = 0; n < kMaxStack + 2; ++n) board.stackReduction[n] = byCount[n];
}

}  // namespace ludo
