// A Ludo board as plain data: how many colours, how long the track is, each colour's start and
// last squares, the safe squares, where every place lies and the z-order a token gets there,
// and how tokens crowd on one square. No engine types; every board of the family (four, five
// and six colours, the board against the computer, the online board) is one of these.
// Guarantees:
// - Everything is indexed by colour 1..colours and token 1..4; slot 0 and slots past the
//   colour count are never read. Nothing is derived from the colour number: a board that
//   seats colours elsewhere (withSeats) only rewrites the per-colour rows.
// - squarePos / squareZOrder use the place indices of the board (columnPosIndex ...), so a
//   board's index formulas live in four numbers of its description.
#pragma once

#include <cstdint>

namespace ludo {

constexpr int kSlots = 10;       // per-colour and per-token arrays keep ten slots
constexpr int kTokens = 4;
constexpr int kColumnSteps = 5;
constexpr int kMaxColours = 6;
constexpr int kMaxTrack = 78;
constexpr int kPlaceSlots = 280;  // room for every place index of every board
constexpr int kMaxStack = 16;     // tokens on one square that still get their own offset

struct Point {
    float x = 0;
    float y = 0;
};

// Where a token stands: in base, on a track square, on a home-column step, on a finishing spot.
struct Place {
    enum Kind : uint8_t { Base, Track, Column, Finish };
    Kind kind = Base;
    int8_t index = 0;  // token (base), square (track), step 1..5 (column), spot 1..4 (finish)
};

struct BoardDescription {
    int colours = 4;
    int trackLength = 52;
    int startSquare[kSlots] = {};
    int lastSquare[kSlots] = {};
    bool safe[kMaxTrack + 1] = {};   // by square; the home column (-1) is always safe
    Point cookeryBasePos[kSlots][kSlots] = {};
    int baseZOrder[kSlots] = {};     // by token: z-order of a token resting in its base
    // Place tables: track square s at s; column step t of colour c at columnPosIndex(c, t) ...
    Point squarePos[kPlaceSlots] = {};
    int squareZOrder[kPlaceSlots] = {};
    int columnPosBase = 80;   // step t of colour c: columnPosBase + 20c + t
    int finishPosBase = 85;   // n-th finishing spot of colour c: finishPosBase + 20c + n
    int columnZBase = 100;
    int finishZBase = 105;
    // Resting-scale reduction by the number of tokens on one square (index 1..kMaxStack + 1;
    // the last entry serves every larger crowd, which stands on the square without offsets).
    float stackReduction[kMaxStack + 2] = {};
    // Places around the board by colour, in design units of the board layer.
    Point dicePos[kSlots] = {};
    Point panelPos[kSlots] = {};
    Point namePos[kSlots] = {};
    Point crownPos[kSlots] = {};

    int columnPosIndex(int colour, int step) const { return columnPosBase + 20 * colour + step; }
    int finishPosIndex(int colour, int spot) const { return finishPosBase + 20 * colour + spot; }
    int columnZIndex(int colour, int step) const { return columnZBase + 20 * colour + step; }
    int finishZIndex(int colour, int spot) const { return finishZBase + 20 * colour + spot; }

    bool isSafe(int position) const {
        return position == -1 || (position >= 1 && position <= trackLength && safe[position]);
    }
    int nextSquare(int square) const { return square >= trackLength ? 1 : square + 1; }
    int previousSquare(int square) const { return square <= 1 ? trackLength : square - 1; }

    // Position and resting z-order of a place of colour c (token k for a base place).
    Point pointOf(int colour, Place place) const;
    int zOrderOf(int colour, Place place) const;
};

// The classic cross board of four colours, with its geometry from tools/board_geometry.h.
const BoardDescription& fourColourBoard();

// A copy of `board` in which colour c takes every per-colour value of seat seatOfColour[c]
// (start and last squares, base spots, column steps, finishing spots and their z-orders, the
// places around the board); a colour whose seat is 0 keeps its own. The track is untouched.
BoardDescription withSeats(const BoardDescription& board, const int seatOfColour[kSlots]);

// The i-th (1-based) of `count` tokens sharing one square: its offset from the square's point
// and the reduction of its resting scale. Crowds above kMaxStack stand on the point itself.
struct StackSlot {
    Point offset;
    float reduction = 0;
};
StackSlot stackSlot(const BoardDescription& board, int count, int i);

// The reductions of the four-colour board (also the five-colour board's).
void fillClassicStackReduction(BoardDescription& board);

}  // namespace ludo
